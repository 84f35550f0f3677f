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
  const Quaternion r = camera->transform().rotation();
  v.right_ = r * Vector3::right();
  v.up_ = r * Vector3::up();
  v.forward_ = r * Vector3::forward();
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

}  // namespace evac
