// Draws a flat strip through two or more points (the tutorials' guide line), facing the
// camera, `width` wide. The texture repeats along the strip `textureScale.x` times (the guide
// line sets it from its length so the dashes keep their size).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/containers/StableList.h"
#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class LineRenderer : public Behaviour {
 public:
  float width = 0.1f;              // [Units: m] [Limit: > 0]
  Color color = Color::white();    // [Limit: each channel in 0..1]
  Vector2 textureScale{1, 1};      // repeats of the line texture along (x) and across (y)
  bool useWorldSpace = true;       // false: points are in the object's local space

  int positionCount() const noexcept { return static_cast<int>(positions_.size()); }
  // New points are at the origin; fewer than two draws nothing.
  void SetPositionCount(int count);
  // Out-of-range indices are ignored (reads give zero), as a line is only ever drawn.
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  const std::vector<Vector3>& positions() const noexcept { return positions_; }
  // Authored lists need two points at least; throws ValueError otherwise.
  void SetPositions(const std::vector<Vector3>& points);
  // Point `index` in world space, whatever useWorldSpace says.
  Vector3 WorldPosition(int index) const;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<LineRenderer>& t);

 private:
  std::vector<Vector3> positions_{Vector3::zero(), Vector3::forward()};
  uint32_t renderSlot_ = StableList<LineRenderer>::kNotListed;
  friend uint32_t& StableListSlot(LineRenderer& x) { return x.renderSlot_; }
};

}  // namespace evac
