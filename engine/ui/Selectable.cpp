/*
 * Keeps a graphic's tint in step with the pointer. The handlers record whether the pointer is down
 * and inside, state() derives the state from those flags and the interactable flag, and ApplyTint
 * writes the matching colour. Code that changes a flag must call ApplyTint afterwards, as no
 * per-frame update does it.
 */
#include "engine/ui/Selectable.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Graphic.h"

namespace evac {

void Selectable::SetInteractable(bool value) {
  interactable_ = value;
  ApplyTint();
}

Selectable::State Selectable::state() const {
  // The order of the tests sets the precedence. A held pointer that slides off shows Normal, and
  // shows Pressed again if it returns before release.
  if (!interactable_) return State::Disabled;
  if (pointerDown_ && pointerInside_) return State::Pressed;
  if (pointerInside_) return State::Highlighted;
  return State::Normal;
}

void Selectable::ApplyTint() {
  Graphic* graphic = targetGraphic.Get();
  if (!graphic) graphic = GetComponent<Graphic>();
  if (!graphic) return;
  switch (state()) {
    case State::Normal: graphic->tint = normalColor; break;
    case State::Highlighted: graphic->tint = highlightedColor; break;
    case State::Pressed: graphic->tint = pressedColor; break;
    case State::Disabled: graphic->tint = disabledColor; break;
  }
}

void Selectable::OnPointerDown(const PointerEventData&) {
  pointerDown_ = true;
  ApplyTint();
}
void Selectable::OnPointerUp(const PointerEventData&) {
  pointerDown_ = false;
  ApplyTint();
}
void Selectable::OnPointerEnter(const PointerEventData&) {
  pointerInside_ = true;
  ApplyTint();
}
void Selectable::OnPointerExit(const PointerEventData&) {
  pointerInside_ = false;
  ApplyTint();
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  ApplyTint();
}
void Selectable::OnEnable() { ApplyTint(); }
void Selectable::OnDisable() {
  // Drops both flags so that a press or hover cut short by disabling does not show again on
  // enabling.
  pointerDown_ = pointerInside_ = false;
  ApplyTint();
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  t.Property<bool>("interactable", &Selectable::interactable, &Selectable::SetInteractable);
  t.Field("targetGraphic", &Selectable::targetGraphic);
  t.Field("normalColor", &Selectable::normalColor);
  t.Field("highlightedColor", &Selectable::highlightedColor);
  t.Field("pressedColor", &Selectable::pressedColor);
  t.Field("disabledColor", &Selectable::disabledColor);
}

}  // namespace evac
