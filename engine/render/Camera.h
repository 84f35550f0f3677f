// A view into the world: where it is comes from its transform (looking along forward), how it
// projects from the lens fields. Screen points are in pixels of RenderView::screenSize with
// the origin at the bottom-left and y up; their z is the distance in metres in front of the
// camera along its forward axis. The matrices follow Matrix4x4.h (view space like the world,
// looking along +z; OpenGL clip space).
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class Camera : public Behaviour {
 public:
  struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
  };

  float fieldOfView = 60.0f;      // [Units: deg] [Limit: (0, 180)] vertical
  float nearClipPlane = 0.3f;     // [Units: m] [Limit: > 0]
  float farClipPlane = 1000.0f;   // [Units: m] [Limit: > nearClipPlane]
  bool orthographic = false;
  float orthographicSize = 5.0f;  // [Units: m] [Limit: > 0] half the view's height
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};  // the clear colour

  // The first live camera tagged "MainCamera", in the order cameras were enabled; or null.
  static Camera* main();

  Vector2 pixelSize() const;
  float pixelWidth() const { return pixelSize().x; }
  float pixelHeight() const { return pixelSize().y; }
  float aspect() const;  // width / height

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  Vector3 WorldToViewportPoint(Vector3 world) const;  // x, y in 0..1 across the view
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // From the near plane through the screen point (parallel rays when orthographic).
  Ray ScreenPointToRay(Vector2 screen) const;
  Ray ViewportPointToRay(Vector2 viewport) const;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Camera>& t);

 private:
  // Half the view's width and height at distance 1 (perspective) or absolute (orthographic).
  Vector2 HalfExtents() const;
};

}  // namespace evac
