#include "engine/ui/Button.h"

#include "engine/audio/Audio.h"
#include "engine/reflect/TypeBuilder.h"

namespace evac {

bool Button::Press() {
  if (!IsInteractable()) return false;
  onClick.Invoke(this, "onClick");
  // After the calls, so the sound switch turned on answers with its own click.
  if (clickVolume > 0) Audio::Play(SoundEffect::Click, clickVolume, 1.0f, false);
  return true;
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Field("onClick", &Button::onClick);
  t.Field("clickVolume", &Button::clickVolume).Range(0, 1);
  t.Method("Press", &Button::Press);
}

}  // namespace evac
