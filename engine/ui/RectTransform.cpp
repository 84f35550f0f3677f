/*
 * Computes a UI rect from its parent's rect and keeps the Transform's local x and y at anchor
 * reference point plus anchoredPosition_. Each layout records the position, reference point and
 * parent id it wrote; comparing the Transform with that record tells an outside move from layout's
 * own. Setters therefore settle outside moves first, then store the field, then lay out again.
 * Sizes are not cached but worked out up the parent chain, which is why some methods take the
 * parent's size as an argument.
 */
#include "engine/ui/RectTransform.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/ExactComponent.h"

namespace evac {
namespace {
// An empty ObjectId stands for no parent, the value writtenParent_ also starts with.
ObjectId ParentId(const Component& c) {
  Transform* parent = c.transform().parent();
  return parent ? parent->id() : ObjectId{};
}
Vector2 XY(Vector3 v) { return {v.x, v.y}; }
}  // namespace

RectTransform* RectTransform::On(const GameObject& object) { return ExactComponent<RectTransform>(object); }

RectTransform* RectTransform::parentRect() const {
  Transform* parent = transform().parent();
  return parent ? On(parent->gameObject()) : nullptr;
}

// Recurses through size() up to the first ancestor whose parent has no RectTransform; there the
// parent size is zero and sizeDelta_ alone is the size.
Vector2 RectTransform::ParentSize() const {
  const RectTransform* parent = parentRect();
  return parent ? parent->size() : Vector2::zero();
}

Vector2 RectTransform::size() const { return SizeIn(ParentSize()); }

Rect RectTransform::rect() const {
  const Vector2 s = size();
  // The pivot is the origin: a 100 x 40 rect with pivot (0.5, 0.5) has its minimum corner at (-50,
  // -20).
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::ReferenceIn(const RectTransform* parent, Vector2 parentSize) const noexcept {
  if (!parent) return Vector2::zero();
  // With stretched anchors the pivot picks the point between them. Subtracting the parent's pivot
  // moves the result into the parent's local space: anchors at (1, 1) in a 400 x 200 parent with a
  // centred pivot give (200, 100).
  const Vector2 reference{Mathf::LerpUnclamped(anchorMin_.x, anchorMax_.x, pivot_.x),
                          Mathf::LerpUnclamped(anchorMin_.y, anchorMax_.y, pivot_.y)};
  return Vector2::Scale(parentSize, reference - parent->pivot_);
}

Vector2 RectTransform::AnchorReferencePoint() const {
  const RectTransform* parent = parentRect();
  return parent ? ReferenceIn(parent, parent->size()) : Vector2::zero();
}

// Does not look at anchoredPosition_ or the element's own size, so a caller about to change those
// fields must compare them itself, as DriveIn does.
bool RectTransform::LayoutCurrent(const RectTransform* parent, Vector2 parentSize) const {
  if (!synced_) return false;
  const Transform& t = transform();
  const Transform* p = t.parent();
  if ((p ? p->id() : ObjectId{}) != writtenParent_) return false;
  const Vector3 local = t.localPosition();
  if (local.x != writtenLocal_.x || local.y != writtenLocal_.y) return false;
  return ReferenceIn(parent, parentSize) == writtenReference_;
}

Vector2 RectTransform::anchoredPosition() const {
  if (!synced_) return anchoredPosition_;
  const Vector2 local = XY(transform().localPosition());
  const bool parentChanged = ParentId(*this) != writtenParent_;
  const bool moved = local != writtenLocal_;
  if (!moved) return anchoredPosition_;
  // Reports an outside move before any layout has adopted it, without storing it. With reference
  // 200 and anchored x 30 layout wrote 230; a tween to 250 makes this return 50.
  return local - (parentChanged ? AnchorReferencePoint() : writtenReference_);
}

void RectTransform::SettleMoves() {
  if (!synced_) return;  // never laid out: the authored fields are the truth
  const Vector2 local = XY(transform().localPosition());
  const bool parentChanged = ParentId(*this) != writtenParent_;
  const bool moved = local != writtenLocal_;
  if (!moved && !parentChanged) return;
  // Re-parented without moving (SetParent(p, false), a template instantiated under a parent):
  // keep anchoredPosition. Moved by something else: adopt the move.
  const Vector2 reference = parentChanged ? AnchorReferencePoint() : writtenReference_;
  if (moved) anchoredPosition_ = local - reference;
  // The record must be refreshed here: the setters reach ApplyLayout, which settles again, and a
  // stale record would make it overwrite a newly set anchoredPosition_ with the old move.
  writtenLocal_ = local;
  writtenReference_ = reference;
  writtenParent_ = ParentId(*this);
}

void RectTransform::ApplyLayout() {
  SettleMoves();
  const Vector2 reference = AnchorReferencePoint();
  if (!synced_ && !parentRect()) {
    // A rect without a parent rect (a world-space canvas under a zombie, say) is placed by its
    // Transform: the authored x and y are the truth on its first layout, not an unset
    // anchoredPosition.
    const Vector2 authored = XY(transform().localPosition());
    // A position of (0, 0) counts as unset and leaves the stored anchoredPosition_ in charge.
    if (authored != Vector2::zero()) anchoredPosition_ = authored - reference;
  }
  const Vector3 local = transform().localPosition();
  const Vector2 target = reference + anchoredPosition_;
  if (local.x != target.x || local.y != target.y) transform().SetLocalPosition({target.x, target.y, local.z});
  synced_ = true;
  writtenLocal_ = target;
  writtenReference_ = reference;
  writtenParent_ = ParentId(*this);
}

// Stops at a child without a RectTransform, so rects further below such a child are not reached
// from here.
void RectTransform::ApplyLayoutTree() {
  ApplyLayout();
  for (Transform* child : transform().children())
    if (auto* rt = On(child->gameObject())) rt->ApplyLayoutTree();
}

Vector2 RectTransform::EnsureLayoutSized() const {
  const RectTransform* parent = parentRect();
  // The recursion settles the topmost rect first and hands each size down; asking size() at each
  // level would walk the chain again.
  const Vector2 parentSize = parent ? parent->EnsureLayoutSized() : Vector2::zero();
  // A read may bring the Transform in line with the fields; that is no change the caller sees.
  if (!LayoutCurrent(parent, parentSize)) const_cast<RectTransform*>(this)->ApplyLayout();
  return SizeIn(parentSize);
}

void RectTransform::EnsureLayout() const { EnsureLayoutSized(); }

// Moving an element leaves its children's local positions valid, so only a change of size or pivot
// has to go down the tree.
void RectTransform::Changed(bool sizeMayChange) {
  if (sizeMayChange) ApplyLayoutTree();
  else ApplyLayout();
}

void RectTransform::SetAnchorMin(Vector2 value) {
  SettleMoves();
  anchorMin_ = value;
  Changed(true);
}
void RectTransform::SetAnchorMax(Vector2 value) {
  SettleMoves();
  anchorMax_ = value;
  Changed(true);
}
void RectTransform::SetPivot(Vector2 value) {
  SettleMoves();
  pivot_ = value;
  Changed(true);  // children are placed relative to the pivot
}
void RectTransform::SetAnchoredPosition(Vector2 value) {
  SettleMoves();
  anchoredPosition_ = value;
  Changed(false);
}
void RectTransform::SetSizeDelta(Vector2 value) {
  SettleMoves();
  sizeDelta_ = value;
  Changed(true);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float newSize) {
  const int i = axis == Axis::Horizontal ? 0 : 1;
  Vector2 delta = sizeDelta_;
  // The inverse of SizeIn: for a wanted 300 in a 400 wide parent with anchors 0 and 1, the delta
  // is 300 - 400 = -100.
  delta[i] = newSize - ParentSize()[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(delta);
}

void RectTransform::Drive(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                          Vector2 sizeDelta) {
  const RectTransform* parent = parentRect();
  DriveIn(parent ? parent->size() : Vector2::zero(), anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
}

void RectTransform::DriveIn(Vector2 parentSize, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                            Vector2 anchoredPosition, Vector2 sizeDelta) {
  // The pivot counts as a size change because the children's reference points depend on it.
  const bool sizeChanged = anchorMin != anchorMin_ || anchorMax != anchorMax_ || sizeDelta != sizeDelta_ || pivot != pivot_;
  // Drivers run every frame; unchanged fields on a current layout are nothing to do.
  if (!sizeChanged && anchoredPosition == anchoredPosition_ && LayoutCurrent(parentRect(), parentSize)) return;
  SettleMoves();
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  pivot_ = pivot;
  // Replaces whatever SettleMoves just adopted, so on a rect already laid out the driver's
  // position wins over an outside move.
  anchoredPosition_ = anchoredPosition;
  sizeDelta_ = sizeDelta;
  Changed(sizeChanged);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  // Brings this element and its ancestors up to date, since the corners pass through all their
  // Transforms.
  EnsureLayout();
  const Rect r = rect();
  const Transform& t = transform();
  return {t.TransformPoint({r.xMin(), r.yMin(), 0}), t.TransformPoint({r.xMin(), r.yMax(), 0}),
          t.TransformPoint({r.xMax(), r.yMax(), 0}), t.TransformPoint({r.xMax(), r.yMin(), 0})};
}

// Uses the Transform as it stands and runs no layout; a caller that needs fresh positions calls
// EnsureLayout first.
Vector2 RectTransform::WorldToLocal(Vector3 world) const { return XY(transform().InverseTransformPoint(world)); }

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  // The inverse of a zero scale maps every point onto the pivot, which would put a shrunk-away
  // panel under every press.
  const Vector3 scale = transform().lossyScale();
  if (scale.x == 0 || scale.y == 0) return false;
  // Testing in local space lets an upright rectangle check cover rotated and scaled elements.
  return rect().Contains(WorldToLocal({screenPoint.x, screenPoint.y, 0}));
}

// Writes go through the setters, so a reflected change also lays out again; size is derived and
// therefore read-only.
void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Property<Vector2>("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin).Range(0, 1);
  t.Property<Vector2>("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax).Range(0, 1);
  t.Property<Vector2>("pivot", &RectTransform::pivot, &RectTransform::SetPivot);
  t.Property<Vector2>("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
  t.Property<Vector2>("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
  t.ReadOnly<Vector2>("size", &RectTransform::size);
}

}  // namespace evac
