// Lives on the main camera and puts it where the winning virtual camera is: the live
// VirtualCamera with the highest priority (a tie goes to the one enabled last). When the
// winner changes, the camera eases from where it was to the new one over `blendTime`. Runs in
// LateUpdate, after everything that moves the cameras' targets, headless as well as windowed.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class CameraBrain : public Behaviour {
 public:
  float blendTime = 0.5f;  // [Units: s] [Limit: >= 0] 0 = cut

  VirtualCamera* activeVirtualCamera() const { return active_.Get(); }
  bool isBlending() const noexcept { return blending_; }

  void LateUpdate() override;

  static void Reflect(TypeBuilder<CameraBrain>& t);

 private:
  struct Pose {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60;
  };
  static Pose PoseOf(const VirtualCamera& c) { return {c.position(), c.rotation(), c.fieldOfView}; }
  Pose CurrentPose() const;
  void Apply(const Pose& pose);

  Ref<VirtualCamera> active_;
  bool blending_ = false;
  float blendElapsed_ = 0;
  Ref<VirtualCamera> blendFrom_;  // the outgoing camera, followed live while it stays enabled
  Pose blendFromPose_;            // where the blend began, when the outgoing camera is gone
};

}  // namespace evac
