// Graphic: a UI element that draws (Image, Text, UIParticle) and can catch presses. `color` is
// the authored colour (tweens animate it); `tint` is the interaction tint a Selectable sets
// (hover, pressed, disabled). The renderer draws color x tint.
#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/IColorTarget.h"

namespace evac {

template <class T>
class TypeBuilder;
class RectTransform;

class Graphic : public Behaviour, public IColorTarget {
 public:
  Color color = Color::white();
  bool raycastTarget = true;      // catches presses (and so hides what is under it from them)
  Color tint = Color::white();    // runtime: set by a Selectable

  Color drawColor() const { return color * tint; }
  RectTransform& rectTransform() const;
  // A RectTransform is part of every UI element; one is added when the data left it out.
  void Awake() override;

  // Colour and fade tweens drive `color`.
  Color GetColor() const override { return color; }
  void SetColor(Color value) override { color = value; }

  static void Reflect(TypeBuilder<Graphic>& t);

 protected:
  Graphic() = default;
};

}  // namespace evac
