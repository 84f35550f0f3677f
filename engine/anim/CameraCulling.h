// The main camera's view volume as of one moment, for cheap "could the player see this?"
// tests: a sphere against the view's side, near and far planes in camera space. Work nobody
// sees (posing an off-screen animator, turning a bar to the lens) asks it first. Without a
// camera nothing is seen.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"

namespace evac {

class Camera;

class CameraCulling {
 public:
  // The view of `camera` (the main camera when left out; nothing is seen when there is none).
  static CameraCulling Of(const Camera* camera);
  static CameraCulling OfMain();

  // Everything a view is worked out from. Equal lenses give the same view, so a caller may keep
  // a view while the lens stays the same (reading one costs far less than the view's trigonometry).
  struct Lens {
    ObjectId camera;  // empty: no camera
    uint64_t poseVersion = 0;
    float fieldOfView = 0, orthographicSize = 0, aspect = 0, nearClip = 0, farClip = 0;
    bool orthographic = false;
    friend bool operator==(const Lens&, const Lens&) = default;
  };
  // `aspect` is the camera's width / height (Camera::aspect, asked once by the caller: finding
  // the picture's size costs more than the rest of the lens).
  static Lens LensOf(const Camera* camera, float aspect);
  static CameraCulling Of(const Camera* camera, float aspect);

  bool hasCamera() const noexcept { return camera_; }
  // The same view in the local space of a transform whose world pose is `position`, `rotation`
  // and a uniform `scale` (> 0): a point given in that space, with its radius divided by
  // `scale`, is seen exactly when the world point is. A crowd under one parent is tested
  // against this without working out each member's world position.
  CameraCulling InLocalSpace(Vector3 position, Quaternion rotation, float scale) const;
  // Whether any of the sphere may be in view; false only when all of it is surely outside.
  // Inline: a crowd asks it once per member per frame.
  bool Sees(Vector3 center, float radius) const {
    if (!camera_) return false;
    const Vector3 d = center - position_;
    const float z = Vector3::Dot(d, forward_);
    if (z < near_ - radius || z > far_ + radius) return false;
    const float x = std::fabs(Vector3::Dot(d, right_)), y = std::fabs(Vector3::Dot(d, up_));
    if (orthographic_) return x <= halfX_ + radius && y <= halfY_ + radius;
    return x - z * halfX_ <= radius * secX_ && y - z * halfY_ <= radius * secY_;
  }

 private:
  bool camera_ = false;
  bool orthographic_ = false;
  Vector3 position_;
  Vector3 right_, up_, forward_;  // the camera's axes in the world: a point's camera-space x, y, z are dots with them
  float halfX_ = 0, halfY_ = 0;  // the view's half size at distance 1 (perspective) or in metres
  float secX_ = 1, secY_ = 1;    // 1 / cos of a side plane's tilt, for the sphere's reach
  float near_ = 0, far_ = 0;     // [Units: m]
};

}  // namespace evac
