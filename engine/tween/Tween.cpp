/*
 * Turns handle calls into reads and writes on the tween's slot in the TweenSystem. Each method
 * looks the slot up afresh, so a handle may outlive its tween. Plain settings are written straight
 * into the slot, while Kill and Complete go through the system, which also has to run callbacks
 * and mark a sequence's entries dead.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/tween/TweenSystem.h"

namespace evac {

// Every handle call resolves through the current World's system; a stale handle finds nothing.
#define EVAC_TWEEN_SLOT(slot)                                  \
  TweenSystem* system = TweenSystem::Current();                \
  auto* slot = system ? system->Find(*this) : nullptr;         \
  (void)system

bool TweenHandle::IsActive() const {
  EVAC_TWEEN_SLOT(slot);
  return slot != nullptr;
}

bool TweenHandle::IsPlaying() const {
  EVAC_TWEEN_SLOT(slot);
  return slot && !slot->paused && !slot->completed;
}

// A top-level tween is killed right after the step that completes it, so outside callbacks this is
// true mainly for entries resting inside a sequence.
bool TweenHandle::IsComplete() const {
  EVAC_TWEEN_SLOT(slot);
  return slot && slot->completed;
}

float TweenHandle::Elapsed(bool includeLoops) const {
  EVAC_TWEEN_SLOT(slot);
  if (!slot) return 0;
  double local = std::max(0.0, slot->elapsed - slot->delay);
  if (slot->loops > 0) local = std::min(local, static_cast<double>(slot->duration) * slot->loops);
  // With a duration of 2 and 5 s played, two loops are complete, leaving 5 - 4 = 1 s in the
  // current one.
  if (!includeLoops) local = std::max(0.0, local - static_cast<double>(slot->duration) * slot->completedLoops);
  // Once the tween is complete the subtraction has removed every loop, so the last one is reported
  // as full.
  if (!includeLoops && slot->completed) local = slot->duration;
  return static_cast<float>(local);
}

float TweenHandle::Duration(bool includeLoops) const {
  EVAC_TWEEN_SLOT(slot);
  if (!slot) return 0;
  if (!includeLoops) return slot->duration;
  return slot->loops < 0 ? -1.0f : slot->duration * static_cast<float>(slot->loops);
}

int TweenHandle::CompletedLoops() const {
  EVAC_TWEEN_SLOT(slot);
  return slot ? slot->completedLoops : 0;
}

void TweenHandle::Kill(bool complete) const {
  EVAC_TWEEN_SLOT(slot);
  // An entry of a sequence is killed without completing, because its time belongs to the sequence.
  if (slot) system->KillSlot(index_, complete && slot->parent == TweenSystem::kNone);
}

void TweenHandle::Complete() const {
  EVAC_TWEEN_SLOT(slot);
  if (slot) system->CompleteSlot(index_);
}

void TweenHandle::Pause() const {
  EVAC_TWEEN_SLOT(slot);
  if (slot) slot->paused = true;
}

void TweenHandle::Play() const {
  EVAC_TWEEN_SLOT(slot);
  if (slot) slot->paused = false;
}

// The ease is read at every step, so a change to a running tween shows from its next step.
void TweenHandle::DoSetEase(Ease ease, float overshootOrAmplitude, float period) const {
  EVAC_TWEEN_SLOT(slot);
  if (!slot) return;
  slot->ease = ease;
  slot->easeParams = {overshootOrAmplitude, period};
}

void TweenHandle::DoSetDelay(float seconds) const {
  EVAC_TWEEN_SLOT(slot);
  // The delay is part of the elapsed time, so changing it after the start would make the value
  // jump.
  if (slot && !slot->started) slot->delay = std::max(0.0f, seconds);
}

// A count of 0 reads as one play.
void TweenHandle::DoSetLoops(int count, LoopType type) const {
  EVAC_TWEEN_SLOT(slot);
  if (!slot) return;
  // Inside a sequence an endless entry would never let the sequence end.
  slot->loops = count < 0 ? (slot->parent == TweenSystem::kNone ? -1 : 1) : std::max(1, count);
  slot->loopType = type;
}

// Step reads this for top-level tweens only; an entry follows the clock of its sequence.
void TweenHandle::DoSetUpdate(bool ignoreTimeScale) const {
  EVAC_TWEEN_SLOT(slot);
  if (slot) slot->ignoreTimeScale = ignoreTimeScale;
}

void TweenHandle::DoSetRelative(bool relative) const {
  EVAC_TWEEN_SLOT(slot);
  if (slot && !slot->started) slot->relative = relative;
}

void TweenHandle::DoSetTarget(const Object* target) const {
  EVAC_TWEEN_SLOT(slot);
  if (!slot) return;
  // Null clears both fields, but the object the tween drives is stored separately, so a transform
  // tween still ends with its Transform.
  slot->key = slot->link = target ? target->id() : ObjectId{};
}

void TweenHandle::DoSetId(std::string id) const {
  EVAC_TWEEN_SLOT(slot);
  if (slot) slot->id = std::move(id);
}

void TweenHandle::DoOnUpdate(std::function<void()> callback) const {
  EVAC_TWEEN_SLOT(slot);
  if (slot) slot->onUpdate = std::move(callback);
}

void TweenHandle::DoOnComplete(std::function<void()> callback) const {
  EVAC_TWEEN_SLOT(slot);
  if (slot) slot->onComplete = std::move(callback);
}

void TweenHandle::DoOnKill(std::function<void()> callback) const {
  EVAC_TWEEN_SLOT(slot);
  if (slot) slot->onKill = std::move(callback);
}

#undef EVAC_TWEEN_SLOT

}  // namespace evac
