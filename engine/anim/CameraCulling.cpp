/*
 * Captures a camera's pose and lens as plain numbers that the sphere test can use without
 * trigonometry, and can re-express them in a parent's local space. Without a camera, the default
 * value is returned, and it sees nothing.
 */
#include "engine/anim/CameraCulling.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace evac {

CameraCulling CameraCulling::OfMain() { return Of(Camera::main()); }

CameraCulling::Lens CameraCulling::LensOf(const Camera* camera, float aspect) {
  if (!camera) return {};
  return {camera->id(), camera->transform().poseVersion(), camera->fieldOfView, camera->orthographicSize,
          aspect,       camera->nearClipPlane,            camera->farClipPlane, camera->orthographic};
}

// The aspect of 1 is only a filler: without a camera the other overload returns before using it.
CameraCulling CameraCulling::Of(const Camera* camera) { return Of(camera, camera ? camera->aspect() : 1.0f); }

CameraCulling CameraCulling::Of(const Camera* camera, float aspect) {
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
  v.halfX_ = halfHeight * aspect;
  // Scales the radius for tilted side planes: 60 degrees at aspect 2 gives halfY 0.577, halfX
  // 1.155 and secX 1.528, so a sphere of radius 1 may sit 1.528 sideways past the edge.
  v.secX_ = std::sqrt(1 + v.halfX_ * v.halfX_);
  v.secY_ = std::sqrt(1 + v.halfY_ * v.halfY_);
  v.near_ = camera->nearClipPlane;
  v.far_ = camera->farClipPlane;
  return v;
}

CameraCulling CameraCulling::InLocalSpace(Vector3 position, Quaternion rotation, float scale) const {
  CameraCulling v = *this;
  if (!camera_) return v;
  const Quaternion inverse = Quaternion::Inverse(rotation);
  const float inv = 1 / scale;
  // Distances shrink by the scale; the axes only turn, so a view's slopes stay as they are.
  v.position_ = inverse * (position_ - position) * inv;
  v.right_ = inverse * right_;
  v.up_ = inverse * up_;
  v.forward_ = inverse * forward_;
  v.near_ = near_ * inv;
  v.far_ = far_ * inv;
  // Orthographic half sizes are lengths, so at scale 2 a half width of 10 becomes 5.
  if (orthographic_) {
    v.halfX_ = halfX_ * inv;
    v.halfY_ = halfY_ * inv;
  }
  return v;
}

}  // namespace evac
