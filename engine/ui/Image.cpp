/*
 * Resolves sprite names to registry entries and sizes the rect from them; the entry pointer is the
 * only sprite state, and the name is read back from it.
 */
#include "engine/ui/Image.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRegistry.h"

namespace evac {

void Image::SetSprite(const std::string& name) {
  // Checked before the assignment, so a throw for an unknown name leaves the current sprite in
  // place.
  SpriteRegistry::CheckName(name);
  sprite_ = name.empty() ? nullptr : SpriteRegistry::Find(name);
}

void Image::SetFillAmount(float value) { fillAmount_ = Mathf::Clamp01(value); }

void Image::SetNativeSize() {
  const SpriteInfo* info = sprite_;
  if (!info) return;
  RectTransform& rt = rectTransform();
  // With stretched anchors the native size still wins: sizeDelta absorbs the anchors' span.
  rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, info->size.x);
  // Starts from the sizeDelta the horizontal call stored, so both axes end up set.
  rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, info->size.y);
}

void Image::Reflect(TypeBuilder<Image>& t) {
  // Goes through SetSprite, so a name written by reflection gets the same check.
  t.template Value<std::string>("sprite", [](const Image& i) { return std::string(i.sprite()); }, &Image::SetSprite);
  t.Field("imageType", &Image::imageType);
  t.Field("fillMethod", &Image::fillMethod);
  t.Field("fillOrigin", &Image::fillOrigin).Range(0, 3);
  t.Field("fillClockwise", &Image::fillClockwise);
  t.Property<float>("fillAmount", &Image::fillAmount, &Image::SetFillAmount);
  t.Field("preserveAspect", &Image::preserveAspect);
  t.Method("SetNativeSize", &Image::SetNativeSize);
}

}  // namespace evac
