/*
 * Runs the tweens and sequences of one World out of a slot table. Step walks the top-level slots
 * and moves each to a new time: a tween locates its loop, eases the fraction and writes the value,
 * while a sequence passes its own time down to its entries through the same GotoTime call, so
 * sequences nest. Killing only marks a slot dead; Sweep frees dead slots after the walk, so
 * indices stay valid while callbacks run. Since setters and callbacks may kill the tween being
 * stepped, the state is checked again after them.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Guard.h"
#include "engine/scene/Transform.h"

namespace evac {
namespace {

// Float accumulation of frame deltas lands a hair short of a round total now and then; a
// tween of 1 s stepped by exact sixtieths must end on frame 60, not 61.
constexpr double kTimeSlack = 1e-6;
// Loops crossed in one step by a sequence, rendered one by one; beyond this (a tiny timeline
// and a huge step) the rest are skipped so a frame stays bounded.
constexpr int kMaxLoopsPerStep = 64;

// Takes the change rather than the end value, and leaves t unclamped: overshooting eases and
// incremental loops pass values above 1.
Vector4 Lerp4(Vector4 a, Vector4 change, float t) {
  return {a.x + change.x * t, a.y + change.y * t, a.z + change.z * t, a.w + change.w * t};
}

Vector3 Snap(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

}  // namespace

TweenSystem::TweenSystem(World& world) : world_(world) { active_.reserve(64); }
TweenSystem::~TweenSystem() = default;

// Null when no World is current or its tween slot holds no TweenSystem; callers must check.
TweenSystem* TweenSystem::Current() {
  World* world = World::TryCurrent();
  return world ? dynamic_cast<TweenSystem*>(world->system(SystemSlot::Tweens)) : nullptr;
}

// --- slots -----------------------------------------------------------------------------

TweenSystem::Slot* TweenSystem::Find(const TweenHandle& handle) {
  // A killed slot keeps its place until the next Sweep, so the state check is what hides it from
  // handles at once.
  Slot* slot = slots_.Find(SlotId{handle.index(), handle.generation()});
  return slot && slot->state == State::Alive ? slot : nullptr;
}

const TweenSystem::Slot* TweenSystem::Find(const TweenHandle& handle) const {
  return const_cast<TweenSystem*>(this)->Find(handle);
}

uint32_t TweenSystem::Allocate(Kind kind, float duration) {
  const uint32_t index = slots_.Add().index;
  Slot& slot = slots_[index];
  // Resets only the Settings part; Release has already emptied the callbacks, the id and the items
  // of a slot used before.
  static_cast<Settings&>(slot) = Settings{};
  slot.kind = kind;
  slot.state = State::Alive;
  // Negative and NaN durations become 0, which Locate treats as finished at the first step.
  slot.duration = duration > 0 ? duration : 0;
  if (kind == Kind::Sequence) slot.ease = Ease::Linear;
  active_.push_back(index);
  return index;
}

// Frees a sequence together with its entries. Sweep drops entries from the active list without
// freeing them, so this recursion is what returns their slots.
void TweenSystem::Release(uint32_t index) {
  Slot& slot = slots_[index];
  for (SequenceItem& item : slot.items)
    if (item.slot != kNone) Release(item.slot);
  slot.state = State::Free;
  slot.id.clear();
  // Emptying the functions destroys what they captured now, not when the slot is next used.
  slot.getter = nullptr;
  slot.setter = nullptr;
  slot.onUpdate = nullptr;
  slot.onComplete = nullptr;
  slot.onKill = nullptr;
  slot.items.clear();
  slots_.Remove(slots_.IdAt(index));
}

void TweenSystem::Sweep() {
  if (!needsSweep_) return;
  needsSweep_ = false;
  // Compacts the list in place and keeps its order; the write position never passes the read
  // position.
  size_t kept = 0;
  for (uint32_t index : active_) {
    Slot& slot = slots_[index];
    // Skipped even when dead: the owning sequence's Release frees it, and freeing it here too
    // would do so twice.
    if (slot.parent != kNone) continue;  // owned by a sequence now
    if (slot.state == State::Alive) {
      active_[kept++] = index;
    } else if (slot.state == State::Dead) {
      Release(index);
    }
  }
  active_.resize(kept);
}

// A generation of 0 means the id was never set and counts as alive. So a value tween, or a colour
// target that is not an Object, runs unwatched unless SetTarget gives it a link.
bool TweenSystem::TargetAlive(const Slot& slot) const {
  if (slot.object.generation != 0 && !ObjectTable::Find(slot.object)) return false;
  if (slot.link.generation != 0 && !ObjectTable::Find(slot.link)) return false;
  return true;
}

// Picks the component handed to Guarded with a callback: the driven object first, then the linked
// one, with a GameObject represented by its Transform. Null when neither leads to a live
// component.
const Component* TweenSystem::Where(const Slot& slot) const {
  for (ObjectId id : {slot.object, slot.link}) {
    Object* object = ObjectTable::Find(id);
    if (auto* component = dynamic_cast<Component*>(object)) return component;
    if (auto* go = dynamic_cast<GameObject*>(object)) return &go->transform();
  }
  return nullptr;
}

void TweenSystem::Fire(const Slot& slot, const std::function<void()>& callback, const char* what) {
  // silent_ is set while a sequence rewinds, when entries move without the game being told.
  if (!callback || silent_) return;
  Guarded(Where(slot), what, [&] { callback(); });
}

// --- the frame -------------------------------------------------------------------------

void TweenSystem::Step(float deltaTime) {
  const double scaled = deltaTime;
  const double unscaled = world_.time().unscaledDeltaTime();
  // Tweens created from callbacks during this walk wait for the next frame.
  for (size_t i = 0, count = active_.size(); i < count; ++i) {
    // Read by index because a callback that starts a tween may grow the vector, which would
    // invalidate an iterator.
    const uint32_t index = active_[i];
    Slot& slot = slots_[index];
    if (slot.state != State::Alive || slot.parent != kNone || slot.paused) continue;
    // A tween whose target is gone ends without completing, but its OnKill still runs.
    if (!TargetAlive(slot)) {
      KillSlot(index, false);
      continue;
    }
    Advance(index, slot.ignoreTimeScale ? unscaled : scaled);
  }
  // The list is compacted only here, once no walk over it is under way.
  Sweep();
}

void TweenSystem::Advance(uint32_t index, double delta) {
  Slot& slot = slots_[index];
  GotoTime(index, slot.elapsed + delta, false);
  // OnComplete has run inside GotoTime, so OnKill follows it. Entries are not killed on
  // completion, because their sequence may loop and play them again.
  if (slot.state == State::Alive && slot.completed && slot.parent == kNone) KillSlot(index, false);
}

void TweenSystem::GotoTime(uint32_t index, double time, bool toEnd) {
  if (slots_[index].kind == Kind::Sequence)
    GotoSequence(index, time, toEnd);
  else
    GotoTween(index, time, toEnd);
}

// Delay plus all loops, with an endless tween counted as one loop: a delay of 0.5 and three loops
// of 2 s take 6.5 s.
double TweenSystem::FullDuration(const Slot& slot) const {
  int loops = slot.loops < 0 ? 1 : slot.loops;
  return slot.delay + static_cast<double>(slot.duration) * loops;
}

// Where `local` (time after the delay) falls: the loop and the position inside it, or the end.
namespace {
struct LoopPoint {
  bool done;
  int loop;
  double position;
};
LoopPoint Locate(double duration, int loops, double local, bool toEnd) {
  local = local < 0 ? 0 : local;
  // Avoids the division below. Position 0 carries no meaning here; callers use the full fraction
  // for a zero duration.
  if (duration <= 0) return {true, loops > 0 ? loops - 1 : 0, 0};
  if (toEnd) {
    // An endless tween has no last loop, so it ends the current one: a duration of 2 at 5 s gives
    // loop 2.
    int loop = loops > 0 ? loops - 1 : static_cast<int>(std::floor(local / duration));
    return {true, loop, duration};
  }
  // With two loops of 1 s, a local time of 1.9999995 already counts as the end.
  if (loops > 0 && local >= duration * loops - kTimeSlack) return {true, loops - 1, duration};
  int loop = static_cast<int>(std::floor(local / duration));
  double position = local - duration * loop;
  if (position >= duration - kTimeSlack) {
    // A loop boundary within the slack: the next loop starts at its beginning.
    ++loop;
    position = 0;
  }
  return {false, loop, position};
}
}  // namespace

// On odd yoyo loops the time is mirrored before easing, so the way back retraces the same curve.
// At the end of loop 1 the fraction 1 becomes 0, and the tween finishes on its start value.
float TweenSystem::EaseAt(const Slot& slot, int loop, float fraction) const {
  bool backward = slot.loopType == LoopType::Yoyo && loop % 2 == 1;
  return EvaluateEase(slot.ease, backward ? 1.0f - fraction : fraction, slot.easeParams);
}

void TweenSystem::GotoTween(uint32_t index, double time, bool toEnd) {
  Slot& slot = slots_[index];
  slot.elapsed = time;
  const double local = time - slot.delay;
  if (!toEnd && local < 0) {
    // Only a sequence moves a tween back before its delay: show the start again.
    if (slot.started) {
      // Only a started tween has a start value to show; before that the target is left alone.
      Write(index, 0, 0.0f);
      slot.completed = false;
      slot.completedLoops = 0;
    }
    return;
  }
  // Startup waits until the delay is over, so the start value is what the target holds then, not
  // when the tween was created.
  if (!slot.started && !Startup(index)) {
    KillSlot(index, false);
    return;
  }
  const LoopPoint at = Locate(slot.duration, slot.loops, local, toEnd);
  // A zero duration is finished at once and must not reach the division.
  const float fraction = at.done || slot.duration <= 0 ? 1.0f : static_cast<float>(at.position / slot.duration);
  Write(index, at.loop, EaseAt(slot, at.loop, fraction));
  // The setter may have killed this tween, in which case no further callbacks are due.
  if (slot.state != State::Alive) return;
  slot.completedLoops = at.done ? at.loop + 1 : at.loop;
  Fire(slot, slot.onUpdate, "OnUpdate");
  if (slot.state != State::Alive) return;
  // The flag keeps OnComplete from firing again when a sequence revisits the end; stepping back
  // into the middle clears it.
  if (at.done && !slot.completed) {
    slot.completed = true;
    Fire(slot, slot.onComplete, "OnComplete");
  } else if (!at.done) {
    slot.completed = false;
  }
}

bool TweenSystem::Startup(uint32_t index) {
  Slot& slot = slots_[index];
  // The transform cases below use the pointer unchecked. They depend on this test and on the
  // creating functions having set the object id.
  if (!TargetAlive(slot)) return false;
  Vector4 start;
  Transform* transform = dynamic_cast<Transform*>(ObjectTable::Find(slot.object));
  switch (slot.kind) {
    case Kind::Value:
      // If the getter fails there is no start value, so the caller kills the tween instead of
      // writing from a wrong one.
      if (slot.getter && !Guarded(Where(slot), "tween getter", [&] { start = slot.getter(); })) return false;
      break;
    case Kind::Position:
    case Kind::Jump: start = Vector4(transform->position(), 0); break;
    case Kind::LocalPosition:
    case Kind::LocalJump: start = Vector4(transform->localPosition(), 0); break;
    case Kind::Scale: start = Vector4(transform->localScale(), 0); break;
    case Kind::Rotation: start = Vector4(transform->eulerAngles(), 0); break;
    case Kind::LocalRotation: start = Vector4(transform->localEulerAngles(), 0); break;
    case Kind::Color: {
      Color c = slot.colorTarget->GetColor();
      start = {c.r, c.g, c.b, c.a};
      break;
    }
    // A fade keeps its alpha in x, matching NewFade and Apply.
    case Kind::Fade: start.x = slot.colorTarget->GetColor().a; break;
    case Kind::Sequence: break;
  }
  slot.start = start;
  // The offset is taken literally, even for rotations: a relative turn of 720 degrees makes two
  // full turns in either mode.
  if (slot.relative) {
    slot.end = start + slot.endInput;
    slot.change = slot.endInput;
  } else {
    slot.end = slot.endInput;
    slot.change = slot.end - start;
    // From 350 to 10 the change becomes 20, so the angle runs up to 370 instead of back through
    // 180. The final write uses the end value 10, which is the same orientation.
    if ((slot.kind == Kind::Rotation || slot.kind == Kind::LocalRotation) && slot.rotateMode == RotateMode::Fast) {
      slot.change.x = Mathf::DeltaAngle(start.x, slot.end.x);
      slot.change.y = Mathf::DeltaAngle(start.y, slot.end.y);
      slot.change.z = Mathf::DeltaAngle(start.z, slot.end.z);
    }
  }
  slot.started = true;
  return true;
}

void TweenSystem::Write(uint32_t index, int loop, float eased) {
  Slot& slot = slots_[index];
  // Incremental loops add whole changes: with start 0 and change 10, loop 2 at eased 0.5 gives 10
  // * 2.5 = 25.
  const int offset = slot.loopType == LoopType::Incremental ? loop : 0;
  Vector4 value;
  // The exact ends, so a finished tween lands on its end value bit for bit.
  if (offset == 0 && eased == 1.0f)
    value = slot.end;
  else if (offset == 0 && eased == 0.0f)
    value = slot.start;
  else
    value = Lerp4(slot.start, slot.change, static_cast<float>(offset) + eased);
  // The ends are left out so that the exact start and end values stay untouched.
  if ((slot.kind == Kind::Jump || slot.kind == Kind::LocalJump) && eased > 0.0f && eased < 1.0f) {
    // Each hop is the parabola 4u(1 - u) over its share of the progress, `jumpPower` high.
    float hops = eased * static_cast<float>(slot.numJumps);
    // Position inside the current hop. With two jumps and eased 0.25, hops is 0.5 and u is 0.5,
    // which adds the full jumpPower.
    float u = hops - std::floor(hops);
    value.y += slot.jumpPower * 4.0f * u * (1.0f - u);
  }
  Apply(slot, value);
}

void TweenSystem::Apply(Slot& slot, Vector4 value) {
  switch (slot.kind) {
    case Kind::Value:
      // The result is ignored here, so a failing setter does not end the tween, unlike a failing
      // getter in Startup.
      if (slot.setter) Guarded(Where(slot), "tween setter", [&] { slot.setter(value); });
      return;
    case Kind::Color:
    case Kind::Fade: {
      // colorTarget is a raw pointer, so the ids must be checked before it is used; an earlier
      // callback in the same step may have destroyed the target.
      if (!TargetAlive(slot)) return;
      Color c = slot.kind == Kind::Color ? Color(value.x, value.y, value.z, value.w)
                                         : slot.colorTarget->GetColor().WithAlpha(value.x);
      slot.colorTarget->SetColor(c);
      return;
    }
    case Kind::Sequence: return;
    default: break;
  }
  // Looked up by id at every write instead of being cached, so a destroyed Transform reads as
  // null.
  auto* transform = dynamic_cast<Transform*>(ObjectTable::Find(slot.object));
  if (!transform) return;
  Vector3 v = value.xyz();
  switch (slot.kind) {
    case Kind::Position: transform->SetPosition(slot.snapping ? Snap(v) : v); break;
    case Kind::Jump: transform->SetPosition(slot.snapping ? Snap(v) : v); break;
    case Kind::LocalPosition:
    case Kind::LocalJump: transform->SetLocalPosition(slot.snapping ? Snap(v) : v); break;
    case Kind::Scale: transform->SetLocalScale(v); break;
    // Angles become a quaternion only after interpolation; blending quaternions would lose turns
    // beyond 360 degrees.
    case Kind::Rotation: transform->SetRotation(Quaternion::Euler(v)); break;
    case Kind::LocalRotation: transform->SetLocalRotation(Quaternion::Euler(v)); break;
    default: break;
  }
}

// --- sequences -------------------------------------------------------------------------

void TweenSystem::GotoSequence(uint32_t index, double time, bool toEnd) {
  Slot& seq = slots_[index];
  seq.elapsed = time;
  const double local = time - seq.delay;
  if (!toEnd && local < 0) {
    // An outer sequence has moved this one back before its delay, so its started entries return to
    // their start values.
    if (seq.started) RewindSequence(index);
    return;
  }
  if (!seq.started) {
    if (!TargetAlive(seq)) {
      KillSlot(index, false);
      return;
    }
    // From here on UnstartedSequence refuses this sequence, so its item list cannot grow while it
    // is being walked.
    seq.started = true;
    // Entries may have changed their timing since they were placed; the timeline covers them.
    double length = seq.duration;
    for (const SequenceItem& item : seq.items)
      if (item.slot != kNone) length = std::max(length, item.at + FullDuration(slots_[item.slot]));
    seq.duration = static_cast<float>(length);
  }
  const LoopPoint at = Locate(seq.duration, seq.loops, local, toEnd);
  // Maps linear time within a loop to a place on the timeline, mirrored on odd yoyo loops. With an
  // overshooting ease the result can leave the timeline; entries clamp it to their own range.
  auto positionIn = [&](int loop, double linear) {
    if (seq.duration <= 0) return 0.0;
    const bool backward = seq.loopType == LoopType::Yoyo && loop % 2 == 1;
    // Linear (the sequence default) stays in double, so entries start exactly on their times.
    if (seq.ease == Ease::Linear) return backward ? seq.duration - linear : linear;
    return seq.duration * static_cast<double>(EaseAt(seq, loop, static_cast<float>(linear / seq.duration)));
  };
  // Time has moved back into an earlier loop: start over at loop 0 and let the code below play
  // forward to the wanted one.
  if (at.loop < seq.seqLoop) {
    RewindSequence(index);
    seq.seqLoop = 0;
  }
  // Plays each crossed loop to its end, so that its callbacks fire and its entries finish. Going
  // from loop 0 to the middle of loop 2 renders the ends of loops 0 and 1 first, then the middle.
  for (int crossed = 0; seq.seqLoop < at.loop; ++crossed) {
    if (crossed >= kMaxLoopsPerStep) {
      seq.seqLoop = at.loop;
      if (seq.loopType != LoopType::Yoyo) RewindSequence(index);
      break;
    }
    RenderSequence(index, positionIn(seq.seqLoop, seq.duration));
    // A callback on the timeline may have killed the sequence.
    if (seq.state != State::Alive) return;
    ++seq.seqLoop;
    // Yoyo turns round where it is; the other loop types play the timeline again from 0.
    if (seq.loopType != LoopType::Yoyo) RewindSequence(index);
  }
  RenderSequence(index, positionIn(at.loop, at.done ? seq.duration : at.position));
  if (seq.state != State::Alive) return;
  seq.completedLoops = at.done ? at.loop + 1 : at.loop;
  Fire(seq, seq.onUpdate, "OnUpdate");
  if (seq.state != State::Alive) return;
  if (at.done && !seq.completed) {
    seq.completed = true;
    Fire(seq, seq.onComplete, "OnComplete");
  } else if (!at.done) {
    seq.completed = false;
  }
}

// Moves the entries from the last rendered position to a new one and fires the callbacks lying
// between the two. Called in either direction, as yoyo loops run the timeline backwards.
void TweenSystem::RenderSequence(uint32_t index, double position) {
  Slot& seq = slots_[index];
  const double from = seq.seqPosition;
  const bool forward = position >= from;
  const size_t count = seq.items.size();
  for (size_t n = 0; n < count; ++n) {
    // Backwards, later entries move first, so earlier ones have the last word on shared targets.
    SequenceItem& item = seq.items[forward ? n : count - 1 - n];
    if (item.slot == kNone) {
      // The same slack on both ends, so a callback fires once even when the time lands a hair off.
      bool crossed = forward ? (from + kTimeSlack < item.at && item.at <= position + kTimeSlack)
                             : (position - kTimeSlack <= item.at && item.at < from - kTimeSlack);
      if (crossed) Guarded(Where(seq), "AppendCallback", [&] {
          if (!silent_ && item.callback) item.callback();
        });
    } else {
      Slot& child = slots_[item.slot];
      // A killed entry is passed over; the rest of the sequence plays on.
      if (child.state != State::Alive) continue;
      if (!TargetAlive(child)) {
        KillSlot(item.slot, false);
        continue;
      }
      // An entry stays untouched until its time comes, so its start value is read after earlier
      // entries have moved the target.
      if (!child.started && position < item.at) continue;
      const double full = FullDuration(child);
      // Time inside the entry, delay included. An entry at 1 lasting 2 gets 1.5 at position 2.5
      // and stays at 2 from position 3 on, so one jumped over in a long step still reaches its
      // end.
      double local = std::clamp(position - item.at, 0.0, full);
      // Pinning to the exact length lets the equality test below recognise a finished entry.
      if (local >= full - kTimeSlack) local = full;
      // Without this a finished entry would keep overwriting a later one that drives the same
      // target.
      if (child.started && local == child.elapsed) continue;  // resting: leave its target alone
      GotoTime(item.slot, local, false);
    }
    if (seq.state != State::Alive) return;
  }
  seq.seqPosition = position;
}

void TweenSystem::RewindSequence(uint32_t index) {
  Slot& seq = slots_[index];
  // Saved and restored because rewinding a nested sequence comes through here again.
  const bool wasSilent = silent_;
  silent_ = true;
  // Last entry first, so that on a shared target the earliest entry's start value is the one that
  // remains.
  for (size_t n = seq.items.size(); n-- > 0;) {
    const uint32_t child = seq.items[n].slot;
    if (child == kNone) continue;
    Slot& slot = slots_[child];
    if (slot.state != State::Alive || !slot.started || !TargetAlive(slot)) continue;
    GotoTime(child, 0, false);
    // An entry of zero length counts as done even at time 0, so GotoTime alone would leave it
    // completed.
    slot.completed = false;
  }
  silent_ = wasSilent;
  // Lies before every entry, so a callback at time 0 counts as crossed when the timeline plays
  // again.
  seq.seqPosition = -1;
  seq.completed = false;
}

Sequence TweenSystem::NewSequence() {
  uint32_t index = Allocate(Kind::Sequence, 0);
  return Sequence(index, slots_.IdAt(index).generation);
}

// Null for a dead handle, a plain tween or a sequence that has begun; the adding calls then return
// without effect.
TweenSystem::Slot* TweenSystem::UnstartedSequence(const TweenHandle& sequence) {
  Slot* seq = Find(sequence);
  return seq && seq->kind == Kind::Sequence && !seq->started ? seq : nullptr;
}

void TweenSystem::SequenceAdd(const TweenHandle& sequence, const TweenHandle& child, Placement placement, double at) {
  Slot* seq = UnstartedSequence(sequence);
  Slot* entry = Find(child);
  // An entry can have one owner and must not have started, since its start value would already be
  // fixed.
  if (!seq || !entry || entry == seq || entry->parent != kNone || entry->started) return;
  // Climbs through the sequences that own this one. A cycle would make the recursive kill and
  // release run without end.
  for (uint32_t up = seq->parent; up != kNone; up = slots_[up].parent)
    if (up == child.index()) return;  // would contain itself
  // A sequence has an end; an endless entry plays once inside it.
  if (entry->loops < 0) entry->loops = 1;
  // After appending tweens of 1 s and 2 s, lastInsert is 1 and the length is 3. Joining one of 3 s
  // places it at 1 and stretches the length to 4, where the next Append goes.
  if (placement == Placement::Append) at = seq->duration;
  else if (placement == Placement::Join) at = seq->lastInsert;
  at = std::max(0.0, at);
  entry->parent = sequence.index();
  seq->items.push_back({child.index(), at, {}});
  seq->lastInsert = at;
  seq->duration = static_cast<float>(std::max<double>(seq->duration, at + FullDuration(*entry)));
  needsSweep_ = true;  // the entry leaves the top-level list
}

void TweenSystem::SequenceAddCallback(const TweenHandle& sequence, std::function<void()> callback, bool append, double at) {
  Slot* seq = UnstartedSequence(sequence);
  if (!seq) return;
  // lastInsert stays as it was, so a Join after a callback still starts together with the last
  // tween placed.
  seq->items.push_back({kNone, append ? seq->duration : std::max(0.0, at), std::move(callback)});
}

void TweenSystem::SequenceInterval(const TweenHandle& sequence, double seconds, bool prepend) {
  Slot* seq = UnstartedSequence(sequence);
  if (!seq || seconds <= 0) return;
  if (prepend) {
    // Everything already placed moves back: with 0.5 s prepended, entries at 0 and 1 go to 0.5 and
    // 1.5. lastInsert moves along, so a later Join still lines up.
    for (SequenceItem& item : seq->items) item.at += seconds;
    seq->lastInsert += seconds;
  }
  seq->duration = static_cast<float>(seq->duration + seconds);
}

// --- killing ---------------------------------------------------------------------------

void TweenSystem::MarkDead(uint32_t index) {
  Slot& slot = slots_[index];
  slot.state = State::Dead;
  // Entries die with their sequence but get no OnKill of their own; only KillSlot fires it, for
  // the slot it was called on.
  for (const SequenceItem& item : slot.items)
    if (item.slot != kNone && slots_[item.slot].state == State::Alive) MarkDead(item.slot);
  needsSweep_ = true;
}

void TweenSystem::KillSlot(uint32_t index, bool complete) {
  Slot& slot = slots_[index];
  // Makes a repeated kill harmless, such as Kill called from the tween's own OnComplete before
  // Advance kills it.
  if (slot.state != State::Alive) return;
  if (complete && !slot.completed && TargetAlive(slot)) {
    // toEnd skips the delay test, so a tween still waiting is started and jumps to its end. That
    // step can itself kill the slot, hence the second check.
    GotoTime(index, slot.elapsed, true);
    if (slot.state != State::Alive) return;
  }
  // Marked before OnKill runs, so inside the callback the handle already reads as inactive and
  // another Kill does nothing.
  MarkDead(index);
  Fire(slot, slot.onKill, "OnKill");
}

void TweenSystem::CompleteSlot(uint32_t index) {
  Slot& slot = slots_[index];
  // Inside a sequence a tween's time belongs to the sequence.
  if (slot.state != State::Alive || slot.parent != kNone) return;
  KillSlot(index, true);
}

// Matches the key, which SetTarget may have changed from the driven object. Entries of a sequence
// are not matched one by one. The count is fixed up front, so tweens started by the callbacks
// survive.
int TweenSystem::KillTarget(ObjectId target, bool complete) {
  int killed = 0;
  for (size_t i = 0, count = active_.size(); i < count; ++i) {
    const uint32_t index = active_[i];
    const Slot& slot = slots_[index];
    if (slot.state == State::Alive && slot.parent == kNone && slot.key == target) {
      KillSlot(index, complete);
      ++killed;
    }
  }
  return killed;
}

int TweenSystem::KillId(std::string_view id, bool complete) {
  int killed = 0;
  for (size_t i = 0, count = active_.size(); i < count; ++i) {
    const uint32_t index = active_[i];
    const Slot& slot = slots_[index];
    // Tweens without an id are left out, so an empty search string matches nothing.
    if (slot.state == State::Alive && slot.parent == kNone && !slot.id.empty() && slot.id == id) {
      KillSlot(index, complete);
      ++killed;
    }
  }
  return killed;
}

int TweenSystem::KillAll(bool complete) {
  int killed = 0;
  for (size_t i = 0, count = active_.size(); i < count; ++i) {
    const uint32_t index = active_[i];
    if (slots_[index].state == State::Alive && slots_[index].parent == kNone) {
      KillSlot(index, complete);
      ++killed;
    }
  }
  return killed;
}

// The list may still hold dead slots and entries now owned by sequences until the next Sweep, so
// both are filtered out. Paused tweens count.
int TweenSystem::ActiveCount() const {
  int count = 0;
  for (uint32_t index : active_)
    if (slots_[index].state == State::Alive && slots_[index].parent == kNone) ++count;
  return count;
}

// Unlike ActiveCount, this passes over paused tweens.
bool TweenSystem::IsTweening(ObjectId target) const {
  for (uint32_t index : active_) {
    const Slot& slot = slots_[index];
    if (slot.state == State::Alive && slot.parent == kNone && slot.key == target && !slot.paused) return true;
  }
  return false;
}

// --- creation --------------------------------------------------------------------------

Tween TweenSystem::NewTransformTween(TransformChannel channel, Transform& target, Vector3 end, float duration, bool snapping) {
  Kind kind = channel == TransformChannel::Position ? Kind::Position
              : channel == TransformChannel::LocalPosition ? Kind::LocalPosition : Kind::Scale;
  uint32_t index = Allocate(kind, duration);
  Slot& slot = slots_[index];
  // object is what gets written and watched, key is what KillTarget matches; they start out the
  // same.
  slot.object = slot.key = target.id();
  slot.endInput = Vector4(end, 0);
  slot.snapping = snapping;
  return HandleOf(index);
}

Tween TweenSystem::NewRotate(Transform& target, bool local, Vector3 endEuler, float duration, RotateMode mode) {
  uint32_t index = Allocate(local ? Kind::LocalRotation : Kind::Rotation, duration);
  Slot& slot = slots_[index];
  slot.object = slot.key = target.id();
  slot.endInput = Vector4(endEuler, 0);
  slot.rotateMode = mode;
  return HandleOf(index);
}

Tween TweenSystem::NewJump(Transform& target, bool local, Vector3 end, float power, int numJumps, float duration, bool snapping) {
  uint32_t index = Allocate(local ? Kind::LocalJump : Kind::Jump, duration);
  Slot& slot = slots_[index];
  slot.object = slot.key = target.id();
  slot.endInput = Vector4(end, 0);
  slot.jumpPower = power;
  slot.numJumps = numJumps < 1 ? 1 : numJumps;
  slot.snapping = snapping;
  return HandleOf(index);
}

Tween TweenSystem::NewColor(IColorTarget& target, Color end, float duration) {
  uint32_t index = Allocate(Kind::Color, duration);
  Slot& slot = slots_[index];
  slot.colorTarget = &target;
  // The cast succeeds when the concrete class also derives from Object. Otherwise both ids stay
  // empty and the target's lifetime is not watched.
  if (auto* object = dynamic_cast<Object*>(&target)) slot.object = slot.key = object->id();
  slot.endInput = {end.r, end.g, end.b, end.a};
  return HandleOf(index);
}

Tween TweenSystem::NewFade(IColorTarget& target, float alpha, float duration) {
  uint32_t index = Allocate(Kind::Fade, duration);
  Slot& slot = slots_[index];
  slot.colorTarget = &target;
  if (auto* object = dynamic_cast<Object*>(&target)) slot.object = slot.key = object->id();
  slot.endInput = {alpha, 0, 0, 0};
  return HandleOf(index);
}

// No object is set, so the tween runs until it ends or is killed unless SetTarget links it to one.
Tween TweenSystem::NewValue(std::function<Vector4()> getter, std::function<void(Vector4)> setter, Vector4 end, float duration) {
  uint32_t index = Allocate(Kind::Value, duration);
  Slot& slot = slots_[index];
  slot.getter = std::move(getter);
  slot.setter = std::move(setter);
  slot.endInput = end;
  return HandleOf(index);
}

}  // namespace evac
