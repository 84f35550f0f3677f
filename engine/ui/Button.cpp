#include "engine/ui/Button.h"

#include "engine/reflect/TypeBuilder.h"

namespace evac {

bool Button::Press() {
  if (!IsInteractable()) return false;
  onClick.Invoke(this, "onClick");
  return true;
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Field("onClick", &Button::onClick);
  t.Method("Press", &Button::Press);
}

}  // namespace evac
