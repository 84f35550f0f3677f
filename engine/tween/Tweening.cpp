/*
 * Turns the public tween calls into requests to the current World's TweenSystem, which owns the
 * tweens and steps them. Each call looks the system up afresh and keeps no state here, so a call
 * made without a system does nothing and returns an empty handle, 0 or false. Typed getters and
 * setters are wrapped in lambdas that pack their values into a Vector4, so one NewValue path
 * serves float, Vector3 and Color. Transform and IColorTarget shortcuts pass the target itself
 * instead.
 */
#include "engine/tween/Tweening.h"

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace evac {

// The float travels in x and the other three channels stay 0. An empty getter reads as 0 and an
// empty setter drops the value, so neither throws std::bad_function_call. The callables are stored
// and run on later steps, so whatever they capture by reference must outlive the tween.
Tween Tweening::To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
  TweenSystem* system = TweenSystem::Current();
  if (!system) return {};
  return system->NewValue([get = std::move(getter)] { return Vector4(get ? get() : 0.0f, 0, 0, 0); },
                          [set = std::move(setter)](Vector4 v) { if (set) set(v.x); },
                          Vector4(endValue, 0, 0, 0), duration);
}

// Uses x, y and z, with w held at 0 at both ends; an empty getter starts from Vector3{}.
Tween Tweening::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue, float duration) {
  TweenSystem* system = TweenSystem::Current();
  if (!system) return {};
  return system->NewValue([get = std::move(getter)] { return Vector4(get ? get() : Vector3{}, 0); },
                          [set = std::move(setter)](Vector4 v) { if (set) set(v.xyz()); },
                          Vector4(endValue, 0), duration);
}

// Maps r, g, b, a to x, y, z, w and back in the same order, so alpha is tweened along with the
// colour.
Tween Tweening::To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration) {
  TweenSystem* system = TweenSystem::Current();
  if (!system) return {};
  return system->NewValue(
      [get = std::move(getter)] {
        Color c = get ? get() : Color{};
        return Vector4(c.r, c.g, c.b, c.a);
      },
      [set = std::move(setter)](Vector4 v) { if (set) set(Color(v.x, v.y, v.z, v.w)); },
      Vector4(endValue.r, endValue.g, endValue.b, endValue.a), duration);
}

// The return type is qualified because inside Tweening the plain name Sequence finds this
// function, not the handle class.
evac::Sequence Tweening::Sequence() {
  TweenSystem* system = TweenSystem::Current();
  return system ? system->NewSequence() : evac::Sequence();
}

// Matches by the object's id, not its address. The result counts tweens killed, so 0 can mean no
// match or no system.
int Tweening::Kill(const Object& target, bool complete) {
  TweenSystem* system = TweenSystem::Current();
  return system ? system->KillTarget(target.id(), complete) : 0;
}

int Tweening::Kill(std::string_view id, bool complete) {
  TweenSystem* system = TweenSystem::Current();
  return system ? system->KillId(id, complete) : 0;
}

int Tweening::KillAll(bool complete) {
  TweenSystem* system = TweenSystem::Current();
  return system ? system->KillAll(complete) : 0;
}

bool Tweening::IsTweening(const Object& target) {
  TweenSystem* system = TweenSystem::Current();
  return system && system->IsTweening(target.id());
}

int Tweening::TotalActiveTweens() {
  TweenSystem* system = TweenSystem::Current();
  return system ? system->ActiveCount() : 0;
}

namespace tween {
namespace {
using Channel = TweenSystem::TransformChannel;
// Runs make at once, before returning, which is why the callers' lambdas can capture their
// parameters by reference.
template <class F> Tween Make(F&& make) {
  TweenSystem* system = TweenSystem::Current();
  return system ? make(*system) : Tween();
}
}  // namespace

Tween DOMove(Transform& target, Vector3 end, float duration, bool snapping) {
  return Make([&](TweenSystem& s) { return s.NewTransformTween(Channel::Position, target, end, duration, snapping); });
}
Tween DOLocalMove(Transform& target, Vector3 end, float duration, bool snapping) {
  return Make([&](TweenSystem& s) { return s.NewTransformTween(Channel::LocalPosition, target, end, duration, snapping); });
}
// The bool after target is NewJump's local flag: false here, true in DOLocalJump. The two rotate
// shortcuts pass theirs the same way.
Tween DOJump(Transform& target, Vector3 end, float jumpPower, int numJumps, float duration, bool snapping) {
  return Make([&](TweenSystem& s) { return s.NewJump(target, false, end, jumpPower, numJumps, duration, snapping); });
}
Tween DOLocalJump(Transform& target, Vector3 end, float jumpPower, int numJumps, float duration, bool snapping) {
  return Make([&](TweenSystem& s) { return s.NewJump(target, true, end, jumpPower, numJumps, duration, snapping); });
}
Tween DORotate(Transform& target, Vector3 endEuler, float duration, RotateMode mode) {
  return Make([&](TweenSystem& s) { return s.NewRotate(target, false, endEuler, duration, mode); });
}
Tween DOLocalRotate(Transform& target, Vector3 endEuler, float duration, RotateMode mode) {
  return Make([&](TweenSystem& s) { return s.NewRotate(target, true, endEuler, duration, mode); });
}
Tween DOScale(Transform& target, Vector3 end, float duration) {
  return Make([&](TweenSystem& s) { return s.NewTransformTween(Channel::Scale, target, end, duration, false); });
}
// Uniform scale: an end of 2 becomes {2, 2, 2}, even if the current scale differs per axis.
Tween DOScale(Transform& target, float end, float duration) {
  return DOScale(target, Vector3{end, end, end}, duration);
}
Tween DOColor(IColorTarget& target, Color end, float duration) {
  return Make([&](TweenSystem& s) { return s.NewColor(target, end, duration); });
}
Tween DOFade(IColorTarget& target, float endAlpha, float duration) {
  return Make([&](TweenSystem& s) { return s.NewFade(target, endAlpha, duration); });
}
Tween DOColor(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
  return Tweening::To(std::move(getter), std::move(setter), end, duration);
}
// The getter is copied into both lambdas, so it is not moved as in the To overloads. An empty
// getter starts the fade from alpha 1.
Tween DOFade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha, float duration) {
  TweenSystem* system = TweenSystem::Current();
  if (!system) return {};
  // Only alpha is tweened; the colour channels are read afresh at every step.
  return system->NewValue([getter] { return Vector4(getter ? getter().a : 1.0f, 0, 0, 0); },
                          [getter, setter](Vector4 v) {
                            // Needs both callables, since the colour written is built from the one
                            // just read: with (1, 0, 0, 1) read and v.x at 0.25, the setter
                            // receives (1, 0, 0, 0.25).
                            if (getter && setter) setter(getter().WithAlpha(v.x));
                          },
                          Vector4(endAlpha, 0, 0, 0), duration);
}
int DOKill(const Object& target, bool complete) { return Tweening::Kill(target, complete); }

}  // namespace tween
}  // namespace evac
