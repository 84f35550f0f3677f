/*
 * Edits a transform by whole vectors: each position, rotation or scale setter builds a full
 * Vector3 and hands it to one Transform setter. The setters that keep the other axes read the
 * current vector, replace one component through With and write it back in the same space they read
 * from. The SetOnly setters and the resets skip the read, so the previous value has no effect on
 * the result. Nothing is stored here between calls, so setting two axes in turn is two separate
 * rounds of read and write.
 */
#include "game/core/TransformExtension.h"

#include "engine/scene/GameObject.h"

namespace evac {
namespace {

// Takes v by value, so the change lands on a copy and reaches a transform only when the caller
// writes the result back. Axis is 0 for x, 1 for y and 2 for z, with no range check here; With((1,
// 2, 3), 1, 9) gives (1, 9, 3).
Vector3 With(Vector3 v, int axis, float value) {
  v[axis] = value;
  return v;
}

// Starts from zero rather than from a transform: Only(2, 5) gives (0, 0, 5).
Vector3 Only(int axis, float value) { return With(Vector3::zero(), axis, value); }

}  // namespace

void TransformExtension::SetActive(Transform& target, bool value) { target.gameObject().SetActive(value); }

void TransformExtension::ResetGlobalPos(Transform& target) { target.SetPosition(Vector3::zero()); }
void TransformExtension::SetGlobalPosX(Transform& target, float x) { target.SetPosition(With(target.position(), 0, x)); }
void TransformExtension::SetGlobalPosY(Transform& target, float y) { target.SetPosition(With(target.position(), 1, y)); }
void TransformExtension::SetGlobalPosZ(Transform& target, float z) { target.SetPosition(With(target.position(), 2, z)); }

void TransformExtension::ResetLocalPos(Transform& target) { target.SetLocalPosition(Vector3::zero()); }
void TransformExtension::SetLocalPosX(Transform& target, float x) { target.SetLocalPosition(With(target.localPosition(), 0, x)); }
void TransformExtension::SetLocalPosY(Transform& target, float y) { target.SetLocalPosition(With(target.localPosition(), 1, y)); }
void TransformExtension::SetLocalPosZ(Transform& target, float z) { target.SetLocalPosition(With(target.localPosition(), 2, z)); }
void TransformExtension::SetOnlyLocalPosX(Transform& Target, float PosX) { Target.SetLocalPosition(Only(0, PosX)); }
void TransformExtension::SetOnlyLocalPosY(Transform& Target, float PosY) { Target.SetLocalPosition(Only(1, PosY)); }
void TransformExtension::SetOnlyLocalPosZ(Transform& Target, float PosZ) { Target.SetLocalPosition(Only(2, PosZ)); }

void TransformExtension::ResetGlobalRot(Transform& target) { target.SetEulerAngles(Vector3::zero()); }
// The two kept angles are whatever eulerAngles() reports now, and all three are written back
// together, so the outcome depends on that reading.
void TransformExtension::SetGlobalEulerX(Transform& target, float x) { target.SetEulerAngles(With(target.eulerAngles(), 0, x)); }
void TransformExtension::SetGlobalEulerY(Transform& target, float y) { target.SetEulerAngles(With(target.eulerAngles(), 1, y)); }
void TransformExtension::SetGlobalEulerZ(Transform& target, float z) { target.SetEulerAngles(With(target.eulerAngles(), 2, z)); }
void TransformExtension::SetOnlyGlobalEulerX(Transform& target, float x) { target.SetEulerAngles(Only(0, x)); }
void TransformExtension::SetOnlyGlobalEulerY(Transform& target, float y) { target.SetEulerAngles(Only(1, y)); }
void TransformExtension::SetOnlyGlobalEulerZ(Transform& target, float z) { target.SetEulerAngles(Only(2, z)); }

void TransformExtension::ResetLocalRot(Transform& target) { target.SetLocalEulerAngles(Vector3::zero()); }
void TransformExtension::SetLocalEulerX(Transform& target, float x) { target.SetLocalEulerAngles(With(target.localEulerAngles(), 0, x)); }
void TransformExtension::SetLocalEulerY(Transform& target, float y) { target.SetLocalEulerAngles(With(target.localEulerAngles(), 1, y)); }
void TransformExtension::SetLocalEulerZ(Transform& target, float z) { target.SetLocalEulerAngles(With(target.localEulerAngles(), 2, z)); }
void TransformExtension::SetOnlyLocalEulerX(Transform& target, float x) { target.SetLocalEulerAngles(Only(0, x)); }
void TransformExtension::SetOnlyLocalEulerY(Transform& target, float y) { target.SetLocalEulerAngles(Only(1, y)); }
void TransformExtension::SetOnlyLocalEulerZ(Transform& target, float z) { target.SetLocalEulerAngles(Only(2, z)); }

// Rest for a scale is one, not zero: a zero scale would collapse the object to a point.
void TransformExtension::ResetScale(Transform& target) { target.SetLocalScale(Vector3::one()); }
// Writes the local scale too, replacing all three components without a read.
void TransformExtension::SetScale(Transform& target, float x, float y, float z) { target.SetLocalScale({x, y, z}); }
void TransformExtension::SetLocalScaleX(Transform& target, float x) { target.SetLocalScale(With(target.localScale(), 0, x)); }
void TransformExtension::SetLocalScaleY(Transform& target, float y) { target.SetLocalScale(With(target.localScale(), 1, y)); }
void TransformExtension::SetLocalScaleZ(Transform& target, float z) { target.SetLocalScale(With(target.localScale(), 2, z)); }

}  // namespace evac
