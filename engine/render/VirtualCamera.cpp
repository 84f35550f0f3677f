#include "engine/render/VirtualCamera.h"
#include "engine/reflect/TypeBuilder.h"

#include <cmath>

#include "engine/render/RenderView.h"
#include "engine/scene/World.h"

namespace evac {

void VirtualCamera::UpdatePose(float deltaTime) {
  Transform& self = transform();
  Vector3 position = self.position();
  // A target that is gone leaves the camera where it is rather than failing the whole brain.
  if (Transform* target = follow.Get()) {
    Vector3 desired = target->position() + followOffset;
    if (!hasPose_ || damping <= 0) position = desired;
    else position = Vector3::LerpUnclamped(position, desired, 1.0f - std::exp(-deltaTime / damping));
    self.SetPosition(position);
  }
  if (Transform* target = lookAt.Get()) {
    Vector3 toTarget = target->position() - position;
    if (toTarget.sqrMagnitude() > 1e-8f) self.SetRotation(Quaternion::LookRotation(toTarget));
  }
  hasPose_ = true;
}

void VirtualCamera::OnEnable() {
  hasPose_ = false;
  RenderView::Current().Add(*this);
}

void VirtualCamera::OnDisable() {
  if (RenderView* view = RenderView::Find(World::Current())) view->Remove(*this);
}

void VirtualCamera::Reflect(TypeBuilder<VirtualCamera>& t) {
  t.Field("priority", &VirtualCamera::priority);
  t.Field("follow", &VirtualCamera::follow);
  t.Field("lookAt", &VirtualCamera::lookAt);
  t.Field("followOffset", &VirtualCamera::followOffset);
  t.Field("damping", &VirtualCamera::damping).Min(0);
  t.Field("fieldOfView", &VirtualCamera::fieldOfView).Positive().Max(179.9);
}

}  // namespace evac
