/*
 * Adds a RectTransform on Awake when the object has none, so that rectTransform has one to return,
 * and registers the colour, press and tint fields.
 */
#include "engine/ui/Graphic.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

namespace evac {

RectTransform& Graphic::rectTransform() const { return Deref(GetComponent<RectTransform>()); }

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color);
  t.Field("raycastTarget", &Graphic::raycastTarget);
  t.Field("tint", &Graphic::tint).State();
}

}  // namespace evac
