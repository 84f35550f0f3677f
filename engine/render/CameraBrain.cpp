/*
 * Moves this object, and the field of view of its Camera if it has one, to the pose of the winning
 * virtual camera. LateUpdate first refreshes the virtual cameras and picks the winner, then starts
 * a blend or cuts if the winner changed, and last applies the pose. The pose applied in one frame
 * is what CurrentPose reads back when a later blend starts.
 */
#include "engine/render/CameraBrain.h"
#include "engine/reflect/TypeBuilder.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderView.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace evac {

CameraBrain::Pose CameraBrain::CurrentPose() const {
  const Camera* camera = GetComponent<Camera>();
  return {transform().position(), transform().rotation(), camera ? camera->fieldOfView : 60.0f};
}

void CameraBrain::Apply(const Pose& pose) {
  transform().SetPositionAndRotation(pose.position, pose.rotation);
  if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = pose.fieldOfView;
}

void CameraBrain::LateUpdate() {
  const float dt = Time::deltaTime();
  const auto& cameras = RenderView::Current().virtualCameras();
  VirtualCamera* winner = nullptr;
  // UpdatePose only moves the camera's own object, so the list cannot change under the walk.
  for (VirtualCamera* c : cameras) {
    c->UpdatePose(dt);
    // Accepting an equal priority lets the later camera in the list win a tie.
    if (!winner || c->priority >= winner->priority) winner = c;
  }
  if (!winner) return;  // nothing to follow: the camera keeps its own pose

  VirtualCamera* previous = active_.Get();
  if (winner != previous) {
    // Without a previous camera, as on the first frame or after it was destroyed, the view cuts
    // straight to the winner.
    if (previous && blendTime > 0) {
      // Switching mid-blend starts the new blend from the in-between pose on screen.
      blendFrom_ = blending_ ? Ref<VirtualCamera>() : Ref<VirtualCamera>(previous);
      blendFromPose_ = CurrentPose();
      blendElapsed_ = 0;
      blending_ = true;
    } else {
      blending_ = false;
    }
    active_ = winner;
  }

  Pose target = PoseOf(*winner);
  if (blending_) {
    blendElapsed_ += dt;
    // This test also protects the division below: if blendTime drops to 0 during a blend, the
    // blend ends here.
    if (blendElapsed_ >= blendTime) {
      blending_ = false;
      blendFrom_.Reset();
    } else {
      VirtualCamera* from = blendFrom_.Get();
      Pose start = from && from->isActiveAndEnabled() ? PoseOf(*from) : blendFromPose_;
      float t = blendElapsed_ / blendTime;
      // With blendTime 0.5 and 0.125 s elapsed, t is 0.25 and eases to 0.0625 * 2.5 = 0.15625.
      t = t * t * (3 - 2 * t);  // ease in and out
      target.position = Vector3::LerpUnclamped(start.position, target.position, t);
      target.rotation = Quaternion::Slerp(start.rotation, target.rotation, t);
      target.fieldOfView = Mathf::LerpUnclamped(start.fieldOfView, target.fieldOfView, t);
    }
  }
  Apply(target);
}

void CameraBrain::Reflect(TypeBuilder<CameraBrain>& t) {
  t.Field("blendTime", &CameraBrain::blendTime).Min(0);
  t.ReadOnly<bool>("isBlending", &CameraBrain::isBlending);
  t.ReadOnly<std::string>("activeVirtualCamera", [](const CameraBrain& b) {
    const VirtualCamera* c = b.activeVirtualCamera();
    return c ? c->gameObject().Path() : std::string();
  });
}

}  // namespace evac
