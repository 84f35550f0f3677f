// RectTransform: where a UI element sits in its parent's rectangle (anchors, pivot, anchored
// position, size delta; all in canvas units). It lives beside the object's Transform, which
// stays the one source of the element's pose:
//  - layout writes the Transform's local x and y (z is left alone) as
//    anchor reference point + anchoredPosition, so the renderer, world-space canvases and tweens
//    of the Transform all see one position;
//  - the Transform's local scale and rotation apply to the element as they are;
//  - when something else moves the Transform (a position tween, SetParent keeping the world
//    pose), the next layout adopts the move into anchoredPosition instead of undoing it;
//  - when the parent rectangle changes size, anchoredPosition is kept and the local position follows.
#pragma once

#include <array>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Rect.h"

namespace evac {

template <class T>
class TypeBuilder;

class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  Vector2 anchorMin() const noexcept { return anchorMin_; }
  Vector2 anchorMax() const noexcept { return anchorMax_; }
  Vector2 pivot() const noexcept { return pivot_; }
  Vector2 anchoredPosition() const;
  Vector2 sizeDelta() const noexcept { return sizeDelta_; }
  void SetAnchorMin(Vector2 value);
  void SetAnchorMax(Vector2 value);
  void SetPivot(Vector2 value);
  void SetAnchoredPosition(Vector2 value);
  void SetSizeDelta(Vector2 value);

  // The element's rectangle in its own local space (the pivot at the origin).
  Rect rect() const;
  Vector2 size() const;
  // Sets the size along one axis, keeping the anchors (sizeDelta absorbs the difference).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Bottom-left, top-left, top-right, bottom-right in world space: for screen-space canvases
  // that is screen pixels (origin bottom-left, y up); for world-space canvases, metres.
  std::array<Vector3, 4> GetWorldCorners() const;
  // Screen-space hit test: is the screen point inside this rectangle (rotation and scale included)?
  // A rectangle squashed to nothing on screen (a zero scale here or above) contains no point.
  bool ContainsScreenPoint(Vector2 screenPoint) const;
  // Local point (this element's space) of a world point, in canvas units.
  Vector2 WorldToLocal(Vector3 world) const;

  // The RectTransform on `object`, or null. Found by the registered type, not a dynamic cast,
  // as the layout pass asks this of every element every frame.
  static RectTransform* On(const GameObject& object);
  // The RectTransform on the parent object, or null.
  RectTransform* parentRect() const;

  // The parent's rectangle size, zero when the parent has none.
  Vector2 ParentSize() const;
  // The size this element has inside a parent rectangle of `parentSize`.
  Vector2 SizeIn(Vector2 parentSize) const noexcept {
    return Vector2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
  }
  // The point the anchors name inside the parent rectangle, in the parent's local space.
  Vector2 AnchorReferencePoint() const;

  // Brings the Transform's local position in line with the layout fields (see the header note).
  void ApplyLayout();
  // ApplyLayout on this element and every RectTransform below it.
  void ApplyLayoutTree();
  // Applies the ancestors first, so world-space reads are fresh even between layout passes.
  void EnsureLayout() const;
  // Whether ApplyLayout would change nothing, given the parent rect (null for none) and its
  // size: laid out before, not moved or re-parented since, and the anchors' reference point in
  // the parent is where it was. Costs a few compares, so a pass can skip what did not change.
  bool LayoutCurrent(const RectTransform* parent, Vector2 parentSize) const;

  static void Reflect(TypeBuilder<RectTransform>& t);

 private:
  friend class Canvas;
  friend class VerticalLayoutGroup;
  // Layout drivers (canvas root, layout groups) set fields without the eager re-layout.
  void Drive(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta);
  // The same, for a driver that knows the parent rect's size (a layout group driving its children).
  void DriveIn(Vector2 parentSize, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
               Vector2 sizeDelta);
  void SettleMoves();  // adopts an outside move of the Transform before a field changes
  void Changed(bool sizeMayChange);
  Vector2 ReferenceIn(const RectTransform* parent, Vector2 parentSize) const noexcept;
  // EnsureLayout that hands back this element's size, so the chain costs one walk.
  Vector2 EnsureLayoutSized() const;

  Vector2 anchorMin_{0.5f, 0.5f};   // [Units: fraction of the parent rect] [Limit: 0..1]
  Vector2 anchorMax_{0.5f, 0.5f};   // [Units: fraction of the parent rect] [Limit: 0..1]
  Vector2 pivot_{0.5f, 0.5f};       // [Units: fraction of own rect]
  Vector2 anchoredPosition_;        // [Units: canvas units] pivot relative to the anchor reference point
  Vector2 sizeDelta_{100, 100};     // [Units: canvas units] size minus the anchors' span

  // What the last layout wrote, to tell outside moves from layout moves.
  bool synced_ = false;
  Vector2 writtenLocal_;
  Vector2 writtenReference_;
  ObjectId writtenParent_;
};

}  // namespace evac
