// Image: a coloured rectangle, or a sprite from the sprite registry tinted by its colour.
// Simple stretches the sprite over the rect, Sliced keeps the sprite's border (panels), Filled
// shows only `fillAmount` of it along `fillMethod` from `fillOrigin` (progress bars, timers).
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/SpriteRegistry.h"

namespace evac {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
template <class E>
struct EnumNames;
template <>
struct EnumNames<ImageType> {
  static constexpr const char* names[] = {"Simple", "Sliced", "Filled"};
};
template <>
struct EnumNames<FillMethod> {
  static constexpr const char* names[] = {"Horizontal", "Vertical", "Radial360"};
};

class Image : public Graphic {
 public:
  ImageType imageType = ImageType::Simple;  // ("type" is the loader's key for the component type)
  FillMethod fillMethod = FillMethod::Vertical;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;            // [Limit: 0..3]
  bool fillClockwise = true;     // Radial360 only
  bool preserveAspect = false;   // fit the sprite inside the rect keeping its proportions

  // Empty = a plain rectangle of `color`.
  std::string_view sprite() const noexcept { return sprite_ ? sprite_->name : std::string_view(); }
  // The registry's entry for the sprite; null for none.
  const SpriteInfo* spriteInfo() const noexcept { return sprite_; }
  // Throws ValueError for a name the registry does not know (bad data is a load error).
  void SetSprite(const std::string& name);
  float fillAmount() const noexcept { return fillAmount_; }
  void SetFillAmount(float value);  // clamped to [0, 1]

  // Sizes the rect to the sprite's native size (nothing without a sprite).
  void SetNativeSize();

  static void Reflect(TypeBuilder<Image>& t);

 private:
  const SpriteInfo* sprite_ = nullptr;  // the registry's entry: the name's text is held there once
  float fillAmount_ = 1;  // [Limit: 0..1]
};

}  // namespace evac
