// Motion and scale routines shared by the UI and the money stack. Each returns a Routine for the
// caller to run with its own StartCoroutine; its first step runs inside that call, in the
// caller's frame. Every routine advances by the scaled frame time, so pausing the game pauses
// it. The driven object is held by a weak handle: once it is destroyed the next step throws
// MissingReference and the routine ends, keeping the values already written.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace evac {

class Helper {
 public:
  Helper() = delete;

  // Local scale, linear from startScale (not the current scale) to finishScale.
  // duration [Units: s]; <= 0 ends at the first step without writing.
  static Routine ScaleChanger(Ref<GameObject> changeScaleObject, Vector3 startScale,
                              Vector3 finishScale, float duration);
  // World rotation as Euler degrees, each angle linear (350 -> 10 turns 340 degrees back).
  static Routine RotationChanger(Ref<GameObject> changeRotationObject, Vector3 startRotation,
                                 Vector3 finishRotation, float duration);
  // World position, linear from the position at the first step to stopPos.
  static Routine MovetoPoint(Ref<GameObject> changePositionObject, Vector3 stopPos, float duration);
  // World position, linear from the position at the first step to where stopPos is each frame.
  static Routine MovetoMovingObject(Ref<Transform> changePositionObject, Ref<Transform> stopPos,
                                    float duration);
  // World position along an arc bowed upwards (centre 1 m below the midpoint) towards a transform
  // that may move; the centre follows the target, the start offset stays the first one.
  static Routine MovetoMovingObjectWithRising(Ref<GameObject> changePositionObject,
                                              Ref<Transform> stopPos, float duration);
  // World position along the rising arc to a fixed point.
  static Routine MovetoPointWithRising(Ref<GameObject> changePositionObject, Vector3 jumpPoint,
                                       float duration);
  // Local position along the rising arc (centre 1 unit below the midpoint on the parent's up).
  static Routine MovetoPointWithRisingLocally(Ref<GameObject> changePositionObject, Vector3 jumpPoint,
                                              float duration);
  // Scales the children of transformObject to targetSize one after another, last child first
  // (showing and hiding alike), with a 0.1 s scaled pause after each. A scale effect, not
  // transparency: (1,1,1) shows a panel, (0,0,0) hides it. fadeInOutDuration [Units: s] per child.
  static Routine FadeIn(Vector3 targetSize, Ref<GameObject> transformObject, float fadeInOutDuration);

  // Starts one scale tween per direct child of panel, all at once, with the tween defaults; returns
  // at once.
  static void FadeInWithTweenar(Vector3 targetSize, Ref<GameObject> panel, float fadeInOutDuration);
};

}  // namespace evac
