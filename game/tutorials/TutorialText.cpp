/*
 * Endless tween whose target comes from the scale at the call: 2 swings to 2.4.
 */
#include "game/tutorials/TutorialText.h"

#include "engine/scene/Transform.h"
#include "engine/tween/Tweening.h"

namespace evac::tutorial_text {

void Pulse(Transform& text) {
  tween::DOScale(text, text.localScale() * kPulseScale, kPulseSeconds).SetLoops(-1, LoopType::Yoyo);
}

}  // namespace evac::tutorial_text
