#include "game/core/Helper.h"

#include "engine/math/Mathf.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenExtensions.h"

namespace evac {
namespace {

// elapsedTime is advanced before t is taken, so no frame shows t = 0 and the step that reaches
// the duration shows t = 1 exactly: the end value needs no separate final write.
float Advance(float& elapsedTime, float duration) {
  elapsedTime += Time::deltaTime();
  return Mathf::Clamp01(elapsedTime / duration);
}

// a + (b - a) * t, except that t = 1 returns b itself: in floats a + (b - a) can miss b by an
// ulp, and callers compare the finished value with their goal.
Vector3 Interpolate(Vector3 a, Vector3 b, float t) { return t >= 1.0f ? b : Vector3::LerpUnclamped(a, b, t); }

constexpr Vector3 kArcDrop{0, 1, 0};  // the arc's centre sits this far below the midpoint

}  // namespace

Routine Helper::ScaleChanger(Ref<GameObject> changeScaleObject, Vector3 startScale,
                             Vector3 finishScale, float duration) {
  float elapsedTime = 0;
  while (elapsedTime < duration) {
    float t = Advance(elapsedTime, duration);
    changeScaleObject->transform().SetLocalScale(Interpolate(startScale, finishScale, t));
    co_await NextFrame();
  }
}

Routine Helper::RotationChanger(Ref<GameObject> changeRotationObject, Vector3 startRotation,
                                Vector3 finishRotation, float duration) {
  float elapsedTime = 0;
  while (elapsedTime < duration) {
    float t = Advance(elapsedTime, duration);
    changeRotationObject->transform().SetEulerAngles(
        Interpolate(startRotation, finishRotation, t));
    co_await NextFrame();
  }
}

Routine Helper::MovetoPoint(Ref<GameObject> changePositionObject, Vector3 stopPos, float duration) {
  float elapsedTime = 0;
  Vector3 startPos = changePositionObject->transform().position();
  while (elapsedTime < duration) {
    float t = Advance(elapsedTime, duration);
    changePositionObject->transform().SetPosition(Interpolate(startPos, stopPos, t));
    co_await NextFrame();
  }
}

Routine Helper::MovetoMovingObject(Ref<Transform> changePositionObject, Ref<Transform> stopPos,
                                   float duration) {
  float elapsedTime = 0;
  Vector3 startPos = changePositionObject->position();
  while (elapsedTime < duration) {
    float t = Advance(elapsedTime, duration);
    changePositionObject->SetPosition(Interpolate(startPos, stopPos->position(), t));
    co_await NextFrame();
  }
}

Routine Helper::MovetoMovingObjectWithRising(Ref<GameObject> changePositionObject,
                                             Ref<Transform> stopPos, float duration) {
  Vector3 position = changePositionObject->transform().position();
  Vector3 centerPoint = (position + stopPos->position()) * 0.5f - kArcDrop;
  Vector3 startRelCenter = position - centerPoint;
  float elapsedTime = 0;
  while (elapsedTime < duration) {
    float t = Advance(elapsedTime, duration);
    Vector3 target = stopPos->position();
    Vector3 center = (position + target) * 0.5f - kArcDrop;
    changePositionObject->transform().SetPosition(
        center + Vector3::Slerp(startRelCenter, target - center, t));
    co_await NextFrame();
  }
}

namespace {
// The fixed-point arc, in world space or in the parent's space: one routine for both variants.
Routine RiseToPoint(Ref<GameObject> changePositionObject, Vector3 jumpPoint, float duration, bool local) {
  Transform* moved = &changePositionObject->transform();
  Vector3 start = local ? moved->localPosition() : moved->position();
  Vector3 centerPoint = (start + jumpPoint) * 0.5f - kArcDrop;
  Vector3 startRelCenter = start - centerPoint;
  Vector3 endRelCenter = jumpPoint - centerPoint;
  float elapsedTime = 0;
  while (elapsedTime < duration) {
    float t = Advance(elapsedTime, duration);
    Vector3 at = centerPoint + Vector3::Slerp(startRelCenter, endRelCenter, t);
    Transform& target = changePositionObject->transform();  // throws once the object is gone
    if (local) target.SetLocalPosition(at);
    else target.SetPosition(at);
    co_await NextFrame();
  }
}
}  // namespace

Routine Helper::MovetoPointWithRising(Ref<GameObject> changePositionObject, Vector3 jumpPoint,
                                      float duration) {
  return RiseToPoint(changePositionObject, jumpPoint, duration, false);
}

Routine Helper::MovetoPointWithRisingLocally(Ref<GameObject> changePositionObject, Vector3 jumpPoint,
                                             float duration) {
  return RiseToPoint(changePositionObject, jumpPoint, duration, true);
}

Routine Helper::FadeIn(Vector3 targetSize, Ref<GameObject> transformObject, float fadeInOutDuration) {
  // The child count is read again at every step, so children added or removed meanwhile shift
  // which child is driven; an index that falls off the end ends the routine (Deref throws).
  // Last child first, showing and hiding alike: panels that must read well while growing are
  // authored with the backdrop last among their children.
  auto childFromEnd = [](const Ref<GameObject>& owner, int i) -> Transform& {
    const Transform& parent = owner->transform();
    const int index = static_cast<int>(parent.childCount()) - 1 - i;
    return Deref(index >= 0 ? parent.GetChild(static_cast<size_t>(index)) : nullptr);
  };
  for (int i = 0; i < static_cast<int>(transformObject->transform().childCount()); ++i) {
    float elapsedTime = 0;
    Vector3 initialSize = childFromEnd(transformObject, i).localScale();
    while (elapsedTime < fadeInOutDuration) {
      float t = Advance(elapsedTime, fadeInOutDuration);
      childFromEnd(transformObject, i).SetLocalScale(Interpolate(initialSize, targetSize, t));
      co_await NextFrame();
    }
    co_await WaitForSeconds(0.1);
  }
}

void Helper::FadeInWithTweenar(Vector3 targetSize, Ref<GameObject> panel, float fadeInOutDuration) {
  // No ease, delay or loop: the panel grows with the tween defaults. The tweens target the
  // children, so they die with them and need no owner of their own.
  for (Transform* child : panel->transform().children())
    tween::DOScale(*child, targetSize, fadeInOutDuration);
}

}  // namespace evac
