// A camera position the game can switch to by priority: the CameraBrain on the main camera
// shows the live virtual camera with the highest priority and blends when that changes. With
// a `follow` target it keeps `followOffset` (world axes) from it, easing in over `damping`;
// with a `lookAt` target it turns to face it; otherwise its own authored pose is used (the
// chase view: follow the character from above at a fixed tilt).
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;

class VirtualCamera : public Behaviour {
 public:
  int priority = 10;                       // the highest live one is shown
  Ref<Transform> follow;                   // optional
  Ref<Transform> lookAt;                   // optional
  Vector3 followOffset{0, 12, -8};         // [Units: m] camera position minus the follow target's
  float damping = 0.0f;                    // [Units: s] [Limit: >= 0] time to close ~63% of a gap; 0 = rigid
  float fieldOfView = 60.0f;               // [Units: deg] [Limit: (0, 180)]

  // Moves this object to where the camera should be now (the brain calls it each LateUpdate).
  void UpdatePose(float deltaTime);
  Vector3 position() const { return transform().position(); }
  Quaternion rotation() const { return transform().rotation(); }

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<VirtualCamera>& t);

 private:
  bool hasPose_ = false;  // false: the next update snaps instead of easing
};

}  // namespace evac
