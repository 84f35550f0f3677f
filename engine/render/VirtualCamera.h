// A camera position the game can switch to by priority: the CameraBrain on the main camera
// shows the live virtual camera with the highest priority and blends when that changes. With
// a `follow` target it keeps `followOffset` (world axes) from it, easing in over `damping`;
// with a `lookAt` target it turns to face it; otherwise its own authored pose is used (the
// chase view: follow the character from above at a fixed tilt). A `confiner` (the level's
// ground) keeps the followed view over the level: the camera stops where the picture's edge
// would pass the ground's edge, and centres on a ground narrower than the picture, but never so
// far that the followed target leaves the inner part of the picture.
#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class MeshRenderer;

class VirtualCamera : public Behaviour {
 public:
  // Share of the picture's half-width and half-height, from its centre, within which a
  // confined view keeps its followed target.
  static constexpr float kKeepInView = 0.75f;

  int priority = 10;                       // the highest live one is shown
  Ref<Transform> follow;                   // optional
  Ref<Transform> lookAt;                   // optional
  Vector3 followOffset{0, 12, -8};         // [Units: m] camera position minus the follow target's
  float damping = 0.0f;                    // [Units: s] [Limit: >= 0] time to close ~63% of a gap; 0 = rigid
  float fieldOfView = 60.0f;               // [Units: deg] [Limit: (0, 180)]
  Ref<MeshRenderer> confiner;              // optional: the ground whose x/z bounds the view keeps to

  // Moves this object to where the camera should be now (the brain calls it each LateUpdate).
  void UpdatePose(float deltaTime);
  Vector3 position() const { return transform().position(); }
  Quaternion rotation() const { return transform().rotation(); }

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<VirtualCamera>& t);

  // The follow point moved as little as needed for a camera at `rotation`, `followOffset`
  // from it, to see only ground inside `area` (x and z; its top is the ground height), with the
  // picture's `aspect` (width / height); but no further than keeps the follow point itself
  // within kKeepInView of the picture. Public for tests.
  Vector3 Confine(Vector3 followPoint, Quaternion rotation, float aspect, const Bounds& area) const;

 private:
  bool hasPose_ = false;  // false: the next update snaps instead of easing
};

}  // namespace evac
