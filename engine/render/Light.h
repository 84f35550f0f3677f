// The scene's directional light: it shines along its object's forward axis. The platform
// uses the first live one; with none, a soft default from above keeps the scene readable.
#pragma once

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/containers/StableList.h"
#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class Light : public Behaviour {
 public:
  Color color = Color::white();  // [Limit: each channel in 0..1]
  float intensity = 1.0f;        // [Limit: >= 0] multiplies the colour
  float ambient = 0.35f;         // [Limit: 0..1] light that reaches faces turned away
  float shadowStrength = 0.5f;   // [Limit: 0..1] darkness of the blob shadows

  // Unit direction the light travels in, world space.
  Vector3 direction() const { return transform().forward(); }
  // A live light of the current World (scenes have one), or null.
  static Light* main();

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Light>& t);

 private:
  uint32_t renderSlot_ = StableList<Light>::kNotListed;
  friend uint32_t& StableListSlot(Light& x) { return x.renderSlot_; }
};

}  // namespace evac
