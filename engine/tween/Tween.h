// Handles to running tweens and sequences. A handle is a weak (slot, generation) pair into the
// current World's TweenSystem: copy it freely, keep it in a component, kill through it later.
// Every call on a handle whose tween finished or was killed does nothing (queries read as
// "not active"), so game code never checks before calling.
//
// The settings return the handle, so calls chain: DOMove(t, end, 1).SetEase(Ease::Linear)
// .SetLoops(-1, LoopType::Yoyo). They may be changed until the tween's first step; changing the
// timing of a tween already inside a sequence does not move the sequence's later entries.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/tween/Ease.h"

namespace evac {

class Object;
class TweenSystem;

enum class LoopType {
  Restart,      // every loop starts again from the start value
  Yoyo,         // odd loops play backwards, so the value goes back and forth
  Incremental,  // every loop continues from where the last one ended
};

enum class RotateMode {
  Fast,            // each Euler angle takes the shorter way round (350 -> 10 turns 20 degrees)
  FastBeyond360,   // the angles are taken literally (0 -> 720 turns twice)
};

class TweenHandle {
 public:
  TweenHandle() = default;

  bool IsActive() const;
  // Active, not paused and not finished (a tween waiting out its delay is playing).
  bool IsPlaying() const;
  bool IsComplete() const;
  // [Units: s] Time played after the delay; with includeLoops false, inside the current loop.
  float Elapsed(bool includeLoops = true) const;
  // [Units: s] One loop, or all loops (-1 for endless).
  float Duration(bool includeLoops = true) const;
  int CompletedLoops() const;

  // complete: jump to the end first (end value written, OnComplete called).
  void Kill(bool complete = false) const;
  // Jumps to the end, calls OnComplete and kills the tween. An endless tween ends its current loop.
  void Complete() const;
  void Pause() const;
  void Play() const;

  uint32_t index() const noexcept { return index_; }
  uint32_t generation() const noexcept { return generation_; }
  friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

 protected:
  friend class TweenSystem;
  TweenHandle(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}

  void DoSetEase(Ease ease, float overshootOrAmplitude, float period) const;
  void DoSetDelay(float seconds) const;
  void DoSetLoops(int count, LoopType type) const;
  void DoSetUpdate(bool ignoreTimeScale) const;
  void DoSetRelative(bool relative) const;
  void DoSetTarget(const Object* target) const;
  void DoSetId(std::string id) const;
  void DoOnUpdate(std::function<void()> callback) const;
  void DoOnComplete(std::function<void()> callback) const;
  void DoOnKill(std::function<void()> callback) const;

  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0 never names a tween: the empty handle
};

// The fluent settings shared by tweens and sequences; each returns the handle's own type.
template <class Self>
class TweenSettings : public TweenHandle {
 public:
  using TweenHandle::TweenHandle;

  // The default ease is OutQuad for tweens and Linear for sequences.
  Self SetEase(Ease ease) const { return SetEase(ease, EaseParams{}.overshootOrAmplitude, EaseParams{}.period); }
  // Back: overshoot. Elastic: amplitude. Flash family: number of flashes (see EaseParams).
  Self SetEase(Ease ease, float overshootOrAmplitude) const { return SetEase(ease, overshootOrAmplitude, EaseParams{}.period); }
  Self SetEase(Ease ease, float amplitude, float period) const { DoSetEase(ease, amplitude, period); return self(); }
  // [Units: s] [Limit: >= 0] before the first step that moves anything.
  Self SetDelay(float seconds) const { DoSetDelay(seconds); return self(); }
  // count: total plays, -1 endless.
  Self SetLoops(int count, LoopType type = LoopType::Restart) const { DoSetLoops(count, type); return self(); }
  // true: advance by unscaled time (menus while the game is paused).
  Self SetUpdate(bool ignoreTimeScale) const { DoSetUpdate(ignoreTimeScale); return self(); }
  // The end value is an offset from the start value read at the first step.
  Self SetRelative(bool relative = true) const { DoSetRelative(relative); return self(); }
  // The key Tweening::Kill(target) matches. An Object target also ends the tween when it is
  // destroyed (the shortcut tweens set their Transform or colour target themselves).
  Self SetTarget(const Object* target) const { DoSetTarget(target); return self(); }
  Self SetTarget(const Object& target) const { DoSetTarget(&target); return self(); }
  Self SetId(std::string id) const { DoSetId(std::move(id)); return self(); }
  // Called after every step that wrote a value.
  Self OnUpdate(std::function<void()> callback) const { DoOnUpdate(std::move(callback)); return self(); }
  // Called once, when the last loop ends (not when the tween is killed without completing).
  Self OnComplete(std::function<void()> callback) const { DoOnComplete(std::move(callback)); return self(); }
  Self OnKill(std::function<void()> callback) const { DoOnKill(std::move(callback)); return self(); }

 private:
  Self self() const { return Self(index_, generation_); }
};

class Sequence;

class Tween final : public TweenSettings<Tween> {
 public:
  Tween() = default;
  // A sequence kept in a plain Tween field still answers Kill, Pause, IsActive...
  Tween(const TweenHandle& other) : TweenSettings(other.index(), other.generation()) {}

 private:
  friend class TweenSystem;
  friend class TweenSettings<Tween>;
  Tween(uint32_t index, uint32_t generation) : TweenSettings(index, generation) {}
};

}  // namespace evac
