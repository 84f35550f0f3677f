#include "engine/anim/CameraCulling.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace evac {

CameraCulling CameraCulling::OfMain() { return Of(Camera::main()); }

CameraCulling CameraCulling::Of(const Camera* camera) {
  CameraCulling v;
  if (!camera) return v;
  v.camera_ = true;
  v.orthographic_ = camera->orthographic;
  v.position_ = camera->transform().position();
  v.toCamera_ = Quaternion::Inverse(camera->transform().rotation());
  const float halfHeight =
      camera->orthographic ? camera->orthographicSize : std::tan(camera->fieldOfView * 0.5f * Mathf::Deg2Rad);
  v.halfY_ = halfHeight;
  v.halfX_ = halfHeight * camera->aspect();
  v.secX_ = std::sqrt(1 + v.halfX_ * v.halfX_);
  v.secY_ = std::sqrt(1 + v.halfY_ * v.halfY_);
  v.near_ = camera->nearClipPlane;
  v.far_ = camera->farClipPlane;
  return v;
}

bool CameraCulling::Sees(Vector3 center, float radius) const {
  if (!camera_) return false;
  const Vector3 p = toCamera_ * (center - position_);
  if (p.z < near_ - radius || p.z > far_ + radius) return false;
  if (orthographic_) return std::fabs(p.x) <= halfX_ + radius && std::fabs(p.y) <= halfY_ + radius;
  return std::fabs(p.x) - p.z * halfX_ <= radius * secX_ && std::fabs(p.y) - p.z * halfY_ <= radius * secY_;
}

}  // namespace evac
