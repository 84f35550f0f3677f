/*
 * Converts points between world, viewport and pixel coordinates, builds the view and projection
 * matrices, and keeps the camera listed in a RenderView while it is enabled. The screen methods
 * only scale by pixelSize and leave the projection to the viewport methods. Those take the lens
 * from HalfExtents, so a change there moves picking and projected points together.
 */
#include "engine/render/Camera.h"
#include "engine/reflect/TypeBuilder.h"

#include <cmath>

#include "engine/render/RenderView.h"
#include "engine/scene/World.h"

namespace evac {

Camera* Camera::main() {
  RenderView* view = RenderView::Find(World::Current());
  if (!view) return nullptr;
  for (Camera* c : view->cameras())
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

Vector2 Camera::pixelSize() const { return RenderView::Current().screenSize(); }

float Camera::aspect() const {
  Vector2 size = pixelSize();
  return size.y > 0 ? size.x / size.y : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // The object's own scale is left out so that it cannot distort the view; WorldToViewportPoint
  // likewise uses just position and rotation.
  return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    Vector2 half = HalfExtents();
    return Matrix4x4::Ortho(-half.x, half.x, -half.y, half.y, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector2 Camera::HalfExtents() const {
  // A perspective angle of 90 degrees at aspect 1 gives 1 by 1, to be multiplied by depth. An
  // orthographicSize of 5 at aspect 2 gives 10 by 5 at every depth.
  float halfHeight = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  return {halfHeight * aspect(), halfHeight};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform& t = transform();
  Vector3 v = Quaternion::Inverse(t.rotation()) * (world - t.position());
  Vector2 half = HalfExtents();
  float scale = 1.0f;
  if (!orthographic) {
    // Points behind the camera mirror through it, as the projection does; z keeps the sign.
    float z = std::fabs(v.z) < 1e-6f ? (v.z < 0 ? -1e-6f : 1e-6f) : v.z;
    scale = 1.0f / z;
  }
  // In perspective with half extents of 1, the view-space point (1, 0, 2) has scale 0.5 and lands
  // at (0.75, 0.5, 2).
  return {0.5f + 0.5f * v.x * scale / half.x, 0.5f + 0.5f * v.y * scale / half.y, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 p = WorldToViewportPoint(world);
  Vector2 size = pixelSize();
  return {p.x * size.x, p.y * size.y, p.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  Vector2 half = HalfExtents();
  // Undoes the divide by depth: with half extents of 1, (0.75, 0.5, 2) goes back to view-space (1,
  // 0, 2).
  float scale = orthographic ? 1.0f : viewport.z;
  Vector3 v{(viewport.x * 2 - 1) * half.x * scale, (viewport.y * 2 - 1) * half.y * scale, viewport.z};
  const Transform& t = transform();
  return t.position() + t.rotation() * v;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  Vector2 size = pixelSize();
  // A view without size maps to 0, the left or bottom edge, instead of dividing by zero.
  return ViewportToWorldPoint({size.x > 0 ? screen.x / size.x : 0, size.y > 0 ? screen.y / size.y : 0, screen.z});
}

Camera::Ray Camera::ViewportPointToRay(Vector2 viewport) const {
  // The perspective direction depends on nearClipPlane being above 0; at 0 this point would
  // coincide with the camera and leave nothing to normalize.
  Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  Vector3 direction = orthographic ? transform().forward()
                                   : (nearPoint - transform().position()).normalized();
  return {nearPoint, direction};
}

Camera::Ray Camera::ScreenPointToRay(Vector2 screen) const {
  Vector2 size = pixelSize();
  return ViewportPointToRay({size.x > 0 ? screen.x / size.x : 0, size.y > 0 ? screen.y / size.y : 0});
}

void Camera::OnEnable() { RenderView::Current().Add(*this); }

void Camera::OnDisable() {
  if (RenderView* view = RenderView::Find(World::Current())) view->Remove(*this);
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
  // The maximum keeps half the angle below 90 degrees, where the tangent in HalfExtents grows
  // without bound.
  t.Field("fieldOfView", &Camera::fieldOfView).Positive().Max(179.9);
  t.Field("nearClipPlane", &Camera::nearClipPlane).Positive();
  t.Field("farClipPlane", &Camera::farClipPlane).Positive();
  t.Field("orthographic", &Camera::orthographic);
  t.Field("orthographicSize", &Camera::orthographicSize).Positive();
  t.Field("backgroundColor", &Camera::backgroundColor).Range(0, 1);
}

}  // namespace evac
