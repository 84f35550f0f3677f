// The engine system behind every tween: a pool of tween slots advanced once per frame in the
// Tweens phase (after routines, before animation). Game code does not talk to it; it uses the
// shortcuts (TweenExtensions.h), Tweening (Tweening.h) and the handles (Tween.h, Sequence.h).
//
// Timing. A tween created before the Tweens phase of a frame (in Start, Update or a routine)
// takes its first step in that same phase, by that frame's delta, so its first written value
// is the eased value for one frame of progress, never the start value. A tween created later
// in the frame (LateUpdate, or a tween callback) takes its first step in the next frame. Start
// values are read at the first step after the delay, so a tween queued behind another picks up
// where the first one left off. The step that finishes a tween writes exactly its end value;
// a duration of 0 finishes on the first step.
//
// Storage. Slots live in a stable slot pool (fixed addresses, so callbacks may create tweens
// while a slot is in use) and are recycled through its free list; killed tweens are swept
// after the walk. Once the pool has grown to the game's peak, stepping and recycling allocate nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/containers/SlotPool.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/IColorTarget.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace evac {

class Component;
class Transform;

class TweenSystem final : public EngineSystem {
 public:
  explicit TweenSystem(World& world);
  ~TweenSystem() override;

  // The current World's tween system, or null (no World, or a World built without one).
  static TweenSystem* Current();

  void Step(float deltaTime) override;

  // --- creation (the shortcuts and Tweening call these) -----------------------------------
  enum class TransformChannel { Position, LocalPosition, Scale };
  Tween NewTransformTween(TransformChannel channel, Transform& target, Vector3 end, float duration, bool snapping);
  Tween NewRotate(Transform& target, bool local, Vector3 endEuler, float duration, RotateMode mode);
  Tween NewJump(Transform& target, bool local, Vector3 end, float power, int numJumps, float duration, bool snapping);
  Tween NewColor(IColorTarget& target, Color end, float duration);
  Tween NewFade(IColorTarget& target, float alpha, float duration);
  // Up to four float channels through a getter and a setter (float, Vector3 and Color tweens).
  Tween NewValue(std::function<Vector4()> getter, std::function<void(Vector4)> setter, Vector4 end, float duration);
  Sequence NewSequence();

  // --- bulk control ----------------------------------------------------------------------
  // Each returns the number of tweens killed. Tweens inside sequences go with their sequence.
  int KillTarget(ObjectId target, bool complete);
  int KillId(std::string_view id, bool complete);
  int KillAll(bool complete);
  int ActiveCount() const;
  bool IsTweening(ObjectId target) const;
  size_t PoolSize() const noexcept { return slots_.capacity(); }

 private:
  friend class TweenHandle;
  friend class Sequence;
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  enum class Kind : uint8_t { Value, Position, LocalPosition, Scale, Rotation, LocalRotation, Jump, LocalJump, Color, Fade, Sequence };
  enum class State : uint8_t { Free, Alive, Dead };

  struct SequenceItem {
    uint32_t slot = kNone;     // kNone: a callback entry
    double at = 0;             // [Units: s] from the sequence's start (after its delay)
    std::function<void()> callback;
  };

  // The plain part of a slot, reset by assignment when the slot is reused.
  struct Settings {
    Kind kind = Kind::Value;
    State state = State::Free;
    uint32_t parent = kNone;  // the owning sequence
    float duration = 0;       // one loop; a sequence's timeline length
    float delay = 0;
    int loops = 1;            // -1 endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    EaseParams easeParams;
    RotateMode rotateMode = RotateMode::Fast;
    float jumpPower = 0;
    int numJumps = 1;
    bool ignoreTimeScale = false;
    bool relative = false;
    bool snapping = false;
    bool paused = false;
    bool started = false;
    bool completed = false;
    int completedLoops = 0;
    double elapsed = 0;       // [Units: s] including the delay
    ObjectId object;          // the driven Transform or colour target; its death ends the tween
    ObjectId link;            // SetTarget: ends the tween too when destroyed
    ObjectId key;             // what Tweening::Kill(target) matches
    IColorTarget* colorTarget = nullptr;
    Vector4 endInput, start, end, change;
    // Sequences: where the next Join goes, and the last rendered position and loop.
    double lastInsert = 0;
    double seqPosition = -1;  // -1: nothing rendered in this loop yet
    int seqLoop = 0;
  };

  struct Slot : Settings {
    std::string id;
    std::function<Vector4()> getter;
    std::function<void(Vector4)> setter;
    std::function<void()> onUpdate, onComplete, onKill;
    std::vector<SequenceItem> items;
  };

  Slot* Find(const TweenHandle& handle);
  const Slot* Find(const TweenHandle& handle) const;
  uint32_t Allocate(Kind kind, float duration);
  Tween HandleOf(uint32_t index) const { return Tween(index, slots_.IdAt(index).generation); }
  void Release(uint32_t index);
  void Sweep();

  bool TargetAlive(const Slot& slot) const;
  const Component* Where(const Slot& slot) const;
  void Fire(const Slot& slot, const std::function<void()>& callback, const char* what);

  void Advance(uint32_t index, double delta);
  void GotoTime(uint32_t index, double time, bool toEnd);
  void GotoTween(uint32_t index, double time, bool toEnd);
  void GotoSequence(uint32_t index, double time, bool toEnd);
  bool Startup(uint32_t index);
  void Write(uint32_t index, int loop, float eased);
  void Apply(Slot& slot, Vector4 value);
  float EaseAt(const Slot& slot, int loop, float fraction) const;
  double FullDuration(const Slot& slot) const;
  void RenderSequence(uint32_t index, double position);
  void RewindSequence(uint32_t index);
  void KillSlot(uint32_t index, bool complete);
  void CompleteSlot(uint32_t index);
  void MarkDead(uint32_t index);

  enum class Placement { Append, Join, Insert };
  void SequenceAdd(const TweenHandle& sequence, const TweenHandle& child, Placement placement, double at);
  void SequenceAddCallback(const TweenHandle& sequence, std::function<void()> callback, bool append, double at);
  void SequenceInterval(const TweenHandle& sequence, double seconds, bool prepend);
  Slot* UnstartedSequence(const TweenHandle& sequence);

  World& world_;
  SlotPool<Slot, SlotStorage::Stable> slots_{&generations_};
  std::vector<uint32_t> active_;  // top-level tweens, in creation order
  bool silent_ = false;           // rewinding a sequence: entries move back without callbacks
  bool needsSweep_ = false;
  // Generations come from one counter for the whole process, so a handle kept from an earlier
  // World never names a tween of a later one.
  static inline GenerationSource generations_;
};

}  // namespace evac
