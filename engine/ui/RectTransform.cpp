#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace evac {
namespace {
const RectTransform* ParentRect(const Component& c) {
  Transform* parent = c.transform().parent();
  return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}
ObjectId ParentId(const Component& c) {
  Transform* parent = c.transform().parent();
  return parent ? parent->id() : ObjectId{};
}
Vector2 XY(Vector3 v) { return {v.x, v.y}; }
}  // namespace

Vector2 RectTransform::ParentSize() const {
  const RectTransform* parent = ParentRect(*this);
  return parent ? parent->size() : Vector2::zero();
}

Vector2 RectTransform::size() const {
  return Vector2::Scale(ParentSize(), anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
  const Vector2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::AnchorReferencePoint() const {
  const RectTransform* parent = ParentRect(*this);
  if (!parent) return Vector2::zero();
  const Vector2 parentSize = parent->size();
  const Vector2 reference{Mathf::LerpUnclamped(anchorMin_.x, anchorMax_.x, pivot_.x),
                          Mathf::LerpUnclamped(anchorMin_.y, anchorMax_.y, pivot_.y)};
  return Vector2::Scale(parentSize, reference - parent->pivot_);
}

Vector2 RectTransform::anchoredPosition() const {
  if (!synced_) return anchoredPosition_;
  const Vector2 local = XY(transform().localPosition());
  const bool parentChanged = ParentId(*this) != writtenParent_;
  const bool moved = local != writtenLocal_;
  if (!moved) return anchoredPosition_;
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
  writtenLocal_ = local;
  writtenReference_ = reference;
  writtenParent_ = ParentId(*this);
}

void RectTransform::ApplyLayout() {
  SettleMoves();
  const Vector2 reference = AnchorReferencePoint();
  if (!synced_ && !ParentRect(*this)) {
    // A rect without a parent rect (a world-space canvas under a zombie, say) is placed by its
    // Transform: the authored x and y are the truth on its first layout, not an unset
    // anchoredPosition.
    const Vector2 authored = XY(transform().localPosition());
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

void RectTransform::ApplyLayoutTree() {
  ApplyLayout();
  for (Transform* child : transform().children())
    if (auto* rt = child->gameObject().GetComponent<RectTransform>()) rt->ApplyLayoutTree();
}

void RectTransform::EnsureLayout() const {
  std::vector<RectTransform*> chain;
  for (Transform* t = &transform(); t; t = t->parent()) {
    auto* rt = t->gameObject().GetComponent<RectTransform>();
    if (!rt) break;
    chain.push_back(rt);
  }
  for (size_t i = chain.size(); i-- > 0;) chain[i]->ApplyLayout();
}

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
  delta[i] = newSize - ParentSize()[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(delta);
}

void RectTransform::Drive(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                          Vector2 sizeDelta) {
  SettleMoves();
  const bool sizeChanged = anchorMin != anchorMin_ || anchorMax != anchorMax_ || sizeDelta != sizeDelta_ || pivot != pivot_;
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  pivot_ = pivot;
  anchoredPosition_ = anchoredPosition;
  sizeDelta_ = sizeDelta;
  Changed(sizeChanged);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  EnsureLayout();
  const Rect r = rect();
  const Transform& t = transform();
  return {t.TransformPoint({r.xMin(), r.yMin(), 0}), t.TransformPoint({r.xMin(), r.yMax(), 0}),
          t.TransformPoint({r.xMax(), r.yMax(), 0}), t.TransformPoint({r.xMax(), r.yMin(), 0})};
}

Vector2 RectTransform::WorldToLocal(Vector3 world) const { return XY(transform().InverseTransformPoint(world)); }

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  // The inverse of a zero scale maps every point onto the pivot, which would put a shrunk-away
  // panel under every press.
  const Vector3 scale = transform().lossyScale();
  if (scale.x == 0 || scale.y == 0) return false;
  return rect().Contains(WorldToLocal({screenPoint.x, screenPoint.y, 0}));
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Property<Vector2>("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin).Range(0, 1);
  t.Property<Vector2>("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax).Range(0, 1);
  t.Property<Vector2>("pivot", &RectTransform::pivot, &RectTransform::SetPivot);
  t.Property<Vector2>("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
  t.Property<Vector2>("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
  t.ReadOnly<Vector2>("size", &RectTransform::size);
}

}  // namespace evac
