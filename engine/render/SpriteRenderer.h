// Draws one of the generated sprites (Sprites.h) as a quad at its object: flat in the
// object's xy plane, or turned to face the camera (billboard) for world icons and pickups.
// Sprites are always alpha-blended.
#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/containers/StableList.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/IColorTarget.h"

namespace evac {

template <class T>
class TypeBuilder;

class SpriteRenderer : public Behaviour, public IColorTarget {
 public:
  Color color = Color::white();  // tint, multiplies the sprite's own colours
  Vector2 size{1, 1};            // [Units: m] [Limit: > 0] before the object's scale
  bool billboard = false;        // true: faces the camera, keeping only the object's position and scale
  int sortingOrder = 0;          // higher draws later (on top) among sprites

  const std::string& sprite() const noexcept { return sprite_; }
  // Throws ValueError for a name the sprite registry does not have.
  void SetSprite(const std::string& name);
  Bounds bounds() const;

  // Colour tweens (DOColor, DOFade) drive the tint.
  Color GetColor() const override { return color; }
  void SetColor(Color value) override { color = value; }

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<SpriteRenderer>& t);

 private:
  std::string sprite_ = "circle";
  uint32_t renderSlot_ = StableList<SpriteRenderer>::kNotListed;
  friend uint32_t& StableListSlot(SpriteRenderer& x) { return x.renderSlot_; }
};

}  // namespace evac
