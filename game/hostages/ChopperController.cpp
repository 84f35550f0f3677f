/*
 * Takes the helicopter out of the level in two legs that move the same transform one after the
 * other. GoOutFromScene tweens the lift-off, and the completion of that tween starts the
 * StartGoOut coroutine, which steps through rotateLists. Progress is kept in indexOfFollowing,
 * which is not reset here, so waypoints already passed are not flown again.
 */
#include "game/hostages/ChopperController.h"

#include "engine/anim/Animator.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweening.h"
#include "engine/tween/TweenExtensions.h"
#include "game/core/GameSounds.h"

namespace evac {

void ChopperController::Awake() { animator = GetComponentInChildren<Animator>(true); }

void ChopperController::GoOutFromScene() {
  animator->SetEnabled(true);
  GameSounds::Play(SoundEffect::Helicopter);
  Transform& self = transform();
  // Yaw and roll are read before the tween starts and passed back as its targets, so the tilt
  // changes only the pitch.
  const Vector3 euler = self.eulerAngles();
  Tweening::Sequence()
      .Append(tween::DOMove(self, goUpPoint->position(), kLiftOffSeconds))
      .Join(tween::DORotate(self, Vector3(kLiftOffPitch, euler.y, euler.z), kLiftOffSeconds, RotateMode::Fast))
      .SetTarget(self)
      .OnComplete([chopper = Ref<ChopperController>(this)] { chopper->StartCoroutine(chopper->StartGoOut()); });
}

Routine ChopperController::StartGoOut() {
  Transform& self = transform();
  // An empty list ends the flight right after lift-off.
  while (indexOfFollowing < static_cast<int>(rotateLists.size())) {
    const Vector3 w = rotateLists[static_cast<size_t>(indexOfFollowing)]->position();
    if (Vector3::Distance(self.position(), w) <= kArrival) {
      // The next waypoint is tried in this same frame, so one already close is passed at once.
      indexOfFollowing += 1;
      continue;
    }
    // The step is shorter than the arrival radius: from 1 m away the distance goes 0.8, 0.6, 0.4,
    // and the next frame counts the waypoint as passed.
    self.SetPosition(Vector3::MoveTowards(self.position(), w, kStep));
    const Vector3 p = self.position();
    // The x difference is left out, so the helicopter only pitches and turns about its x axis.
    const Quaternion look = Quaternion::LookRotation(Vector3(0, w.y - p.y, w.z - p.z));
    // The turn is scaled by frame time, unlike the step above: a 0.02 s frame turns at most 0.46
    // degrees.
    self.SetRotation(Quaternion::RotateTowards(self.rotation(), look, kTurnRate * Time::deltaTime()));
    co_await NextFrame();
  }
}

void ChopperController::Reflect(TypeBuilder<ChopperController>& t) {
  t.Field("rotateLists", &ChopperController::rotateLists);
  t.Field("goUpPoint", &ChopperController::goUpPoint);
  t.Field("animator", &ChopperController::animator).State();
  t.Field("indexOfFollowing", &ChopperController::indexOfFollowing).State();
  t.Method("GoOutFromScene", &ChopperController::GoOutFromScene);
}

}  // namespace evac
