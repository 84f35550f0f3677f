// How a surface looks: a colour and two flags. Materials are small values, authored inline
// ({"color": [1, 1, 1]}) on renderers and on the components that swap them (a zombie's white
// flash and grey death are two Material fields assigned to its renderer). The platform
// renderer batches instances by (mesh, material), so equal materials share draw calls.
#pragma once

#include "engine/math/Color.h"

namespace evac {

template <class T>
class TypeBuilder;

struct Material {
  static constexpr bool kReflected = true;

  Color color = Color::white();  // [Limit: each channel in 0..1] alpha is used when transparent
  bool unlit = false;             // true: the colour as is, no light or shade
  bool transparent = false;       // true: alpha-blended, drawn after the opaque pass

  friend bool operator==(const Material&, const Material&) = default;

  static void Reflect(TypeBuilder<Material>& t);
};

}  // namespace evac
