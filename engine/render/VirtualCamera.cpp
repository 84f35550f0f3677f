#include "engine/render/VirtualCamera.h"
#include "engine/reflect/TypeBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderView.h"
#include "engine/scene/World.h"

namespace evac {

void VirtualCamera::UpdatePose(float deltaTime) {
  Transform& self = transform();
  Vector3 position = self.position();
  // A target that is gone leaves the camera where it is rather than failing the whole brain.
  if (Transform* target = follow.Get()) {
    Vector3 point = target->position();
    if (MeshRenderer* ground = confiner.Get()) {
      const Vector2 screen = RenderView::Current().screenSize();
      const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
      point = Confine(point, self.rotation(), aspect, ground->bounds());
    }
    Vector3 desired = point + followOffset;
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

Vector3 VirtualCamera::Confine(Vector3 followPoint, Quaternion rotation, float aspect, const Bounds& area) const {
  const float tanV = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  const float tanH = tanV * aspect;
  const float height = followPoint.y + followOffset.y - area.max().y;  // above the ground
  if (height <= 0) return followPoint;
  // Where the picture's corners meet the ground, relative to the follow point.
  float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
  bool allCornersOnGround = true;
  for (float sx : {-1.0f, 1.0f}) {
    for (float sy : {-1.0f, 1.0f}) {
      const Vector3 ray = rotation * Vector3(sx * tanH, sy * tanV, 1.0f);
      if (ray.y >= -1e-4f) {  // this corner sees the horizon: nothing to hold on that side
        allCornersOnGround = false;
        continue;
      }
      const Vector3 hit = followOffset + ray * (height / -ray.y);
      minX = std::min(minX, hit.x), maxX = std::max(maxX, hit.x);
      minZ = std::min(minZ, hit.z), maxZ = std::max(maxZ, hit.z);
    }
  }
  // Within [lo, hi] when it fits; a view wider than the ground sits on its middle.
  auto hold = [](float value, float lo, float hi) { return lo <= hi ? std::clamp(value, lo, hi) : 0.5f * (lo + hi); };
  const Vector3 lo = area.min(), hi = area.max();
  Vector3 held = followPoint;
  if (minX <= maxX) held.x = hold(held.x, lo.x - minX, hi.x - maxX);
  if (allCornersOnGround) held.z = hold(held.z, lo.z - minZ, hi.z - maxZ);

  // The ground never wins over the followed target. The picture is widest at its far edge, so
  // holding that edge over the ground can leave the target's own row short of the ground's
  // edge, and a target walking there would leave the picture: the hold gives way as far as it
  // must to keep the target well inside it.
  const Quaternion toView = Quaternion::Inverse(rotation);
  auto seen = [&](float shiftX, float shiftZ) {
    const Vector3 local = toView * (Vector3(-shiftX, 0, -shiftZ) - followOffset);
    return local.z > 0 && std::fabs(local.x) <= kKeepInView * tanH * local.z &&
           std::fabs(local.y) <= kKeepInView * tanV * local.z;
  };
  const float shiftX = held.x - followPoint.x, shiftZ = held.z - followPoint.z;
  if (seen(shiftX, shiftZ) || !seen(0, 0)) return held;
  // The largest share of a shift that still keeps the target in view (seen at 0).
  auto largest = [](auto&& fits) {
    float ok = 0, tooFar = 1;
    for (int i = 0; i < 24; ++i) {
      const float t = 0.5f * (ok + tooFar);
      (fits(t) ? ok : tooFar) = t;
    }
    return ok;
  };
  const float x = shiftX * largest([&](float t) { return seen(shiftX * t, 0); });
  const float z = shiftZ * largest([&](float t) { return seen(x, shiftZ * t); });
  held.x = followPoint.x + x;
  held.z = followPoint.z + z;
  return held;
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
  t.Field("confiner", &VirtualCamera::confiner);
}

}  // namespace evac
