// Keeps a world-space panel (a health bar, a label over a cage) facing the main camera, level
// with the picture and reading left to right, after everything has moved in the frame. Only
// panels the camera may see are turned, and only when a turn would change something.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace evac {

template <class T>
class TypeBuilder;
class Camera;

class CanvasToCamera : public Behaviour {
 public:
  float cullingRadius = 1.5f;  // [Units: m] [Limit: > 0] how far the panel reaches from its centre
  Ref<Camera> _camera;  // the scene's main camera, taken in the first frame

  void Start() override;
  void LateUpdate() override;

  static void Reflect(TypeBuilder<CanvasToCamera>& t);

 private:
  // What the last turn started from and gave: while the lens, the parent and the panel still
  // hold these, the panel already faces the picture and a turn would write the same value.
  bool turned_ = false;
  Quaternion turnedCamera_;
  Quaternion turnedParent_;
  Quaternion turnedLocal_;
};

}  // namespace evac
