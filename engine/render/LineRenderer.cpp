/*
 * Stores the points of a line, converts them to world space on request, and keeps the line listed
 * in a RenderView while it is enabled.
 */
#include "engine/render/LineRenderer.h"
#include "engine/reflect/TypeBuilder.h"

#include "engine/render/RenderView.h"
#include "engine/scene/World.h"

namespace evac {

// A negative count empties the line. Shrinking drops points from the end, and growing keeps the
// existing ones.
void LineRenderer::SetPositionCount(int count) { positions_.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vector3::zero();
}

void LineRenderer::SetPositions(const std::vector<Vector3>& points) {
  // Throwing before the assignment leaves the old points in place. SetPositionCount has no such
  // minimum.
  if (points.size() < 2) throw ValueError("a line needs at least 2 points, got " + std::to_string(points.size()));
  positions_ = points;
}

Vector3 LineRenderer::WorldPosition(int index) const {
  Vector3 p = GetPosition(index);
  // In local space an index out of range gives the object's own position, since GetPosition
  // returns zero and that is then transformed.
  return useWorldSpace ? p : transform().TransformPoint(p);
}

void LineRenderer::OnEnable() { RenderView::Current().Add(*this); }

void LineRenderer::OnDisable() {
  if (RenderView* view = RenderView::Find(World::Current())) view->Remove(*this);
}

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
  // A property rather than a plain field, so that reflected writes go through the point count
  // check in SetPositions.
  t.Property<std::vector<Vector3>>("positions", &LineRenderer::positions, &LineRenderer::SetPositions);
  t.Field("width", &LineRenderer::width).Positive();
  t.Field("color", &LineRenderer::color).Range(0, 1);
  t.Field("textureScale", &LineRenderer::textureScale);
  t.Field("useWorldSpace", &LineRenderer::useWorldSpace);
  t.ReadOnly<int>("positionCount", &LineRenderer::positionCount);
  t.Method("SetPositionCount", &LineRenderer::SetPositionCount);
  t.Method("SetPosition", &LineRenderer::SetPosition);
}

}  // namespace evac
