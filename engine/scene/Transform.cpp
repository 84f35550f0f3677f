#include "engine/scene/Transform.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/base/Bug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TransformPool.h"
#include "engine/scene/World.h"
#include "engine/scene/internal/WorldInternals.h"

namespace evac {

static_assert(sizeof(Transform) <= 144, "a horde holds dozens of transforms per member");

void* Transform::operator new(size_t size) {
  EVAC_ASSERT(size == sizeof(Transform), "a transform's slot fits a transform only");
  return World::Current().Local<TransformPool>().Take();
}

void Transform::operator delete(void* slot) noexcept { TransformPool::Give(slot); }

Transform::~Transform() { delete[] children_; }

void Transform::AddChild(Transform& child) { InsertChild(childCount_, child); }

void Transform::InsertChild(size_t index, Transform& child) {
  const uint32_t count = childCount_;
  if (std::has_single_bit(count) || count == 0) {
    // Full by the count's rule: grow to the next power of two.
    auto** grown = new Transform*[count == 0 ? 1 : size_t{count} * 2];
    if (count) std::memcpy(grown, children_, count * sizeof(Transform*));
    delete[] children_;
    children_ = grown;
  }
  index = std::min<size_t>(index, count);
  std::memmove(children_ + index + 1, children_ + index, (count - index) * sizeof(Transform*));
  children_[index] = &child;
  childCount_ = count + 1;
}

void Transform::RemoveChild(const Transform& child) noexcept {
  Transform** end = children_ + childCount_;
  Transform** at = std::find(children_, end, &child);
  if (at == end) return;
  std::memmove(at, at + 1, static_cast<size_t>(end - at - 1) * sizeof(Transform*));
  if (--childCount_ == 0) {
    delete[] children_;
    children_ = nullptr;
  }
}

void Transform::Detach() noexcept {
  if (!parent_) return;
  parent_->RemoveChild(*this);
  parent_ = nullptr;
}

void Transform::DeleteChildObjects() noexcept {
  Transform** children = children_;
  const uint32_t count = childCount_;
  children_ = nullptr;
  childCount_ = 0;
  for (uint32_t i = 0; i < count; ++i) {
    children[i]->parent_ = nullptr;
    delete &children[i]->gameObject();
  }
  delete[] children;
}

void Transform::AssignScene(GameObject& go, Scene* scene, bool persistent) {
  go.scene_ = scene;
  go.persistent_ = persistent;
  for (Transform* child : go.transform().children()) AssignScene(child->gameObject(), scene, persistent);
}

uint32_t Transform::RefreshUnderParent() const {
  const uint32_t seen = parent_->Refresh();
  if (!dirty_ && seen == parentSeen_) return poseVersion_;
  return RecomputeUnderParent(seen);
}

uint32_t Transform::RecomputeUnderParent(uint32_t seen) const {
  const Transform& p = *parent_;
  // Worked out here rather than in each set: the animator rewrites parts nobody reads.
  if (dirty_) NotePlain();
  if (plain_) {
    worldRotation_ = p.worldRotation_;
    worldPosition_ = p.worldPosition_;
    worldScale_ = p.worldScale_;
  } else {
    const Vector3 ps = p.worldScale_;
    worldRotation_ = p.worldRotation_ * localRotation_;
    worldPosition_ = p.worldPosition_ + p.worldRotation_ * Vector3::Scale(ps, localPosition_);
    worldScale_ = Vector3::Scale(ps, localScale_);
  }
  parentSeen_ = seen;
  dirty_ = false;
  return poseVersion_ = NextVersion(poseVersion_);
}

// A part sitting at its parent's origin (an animated model under its moving root) is where the
// parent is: asking where it is need not work out its rotation and scale as well. Those stay
// stale until somebody reads them.
Vector3 Transform::PositionUnderParent() const {
  const uint32_t seen = parent_->Refresh();
  if (!dirty_ && seen == parentSeen_) return worldPosition_;
  if (localPosition_.x == 0 && localPosition_.y == 0 && localPosition_.z == 0) return parent_->worldPosition_;
  RecomputeUnderParent(seen);
  return worldPosition_;
}

void Transform::RecomputeRoot() const {
  worldRotation_ = localRotation_;
  worldPosition_ = localPosition_;
  worldScale_ = localScale_;
  poseVersion_ = NextVersion(poseVersion_);
  dirty_ = false;
}

void Transform::SetLocalPosition(Vector3 value) {
  localPosition_ = value;
  MarkDirty();
}
void Transform::SetLocalRotation(Quaternion value) {
  localRotation_ = value.normalized();
  MarkDirty();
}
void Transform::SetLocalScale(Vector3 value) {
  localScale_ = value;
  MarkDirty();
}

static Vector3 SafeInverseScale(Vector3 s) {
  auto inv = [](float v) { return v == 0.0f ? 0.0f : 1.0f / v; };
  return {inv(s.x), inv(s.y), inv(s.z)};
}

void Transform::SetPosition(Vector3 value) {
  if (parent_) SetLocalPosition(parent_->InverseTransformPoint(value));
  else SetLocalPosition(value);
}

void Transform::SetRotation(Quaternion value) {
  if (parent_) SetLocalRotation(Quaternion::Inverse(parent_->rotation()) * value);
  else SetLocalRotation(value);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
  if (!parent_) {
    localPosition_ = position;
    localRotation_ = rotation.normalized();
      MarkDirty();
    return;
  }
  // SetPosition then SetRotation, with the parent brought up to date and inverted once.
  const Transform& p = *parent_;
  p.Refresh();
  const Quaternion toParent = Quaternion::Inverse(p.worldRotation_);
  localPosition_ = Vector3::Scale(SafeInverseScale(p.worldScale_), toParent * (position - p.worldPosition_));
  localRotation_ = (toParent * rotation).normalized();
  MarkDirty();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Refresh();
  return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Refresh();
  Vector3 d = Quaternion::Inverse(worldRotation_) * (world - worldPosition_);
  return Vector3::Scale(SafeInverseScale(worldScale_), d);
}

Vector3 Transform::InverseTransformDirection(Vector3 world) const {
  return Quaternion::Inverse(rotation()) * world;
}

Vector3 Transform::TransformVector(Vector3 local) const {
  Refresh();
  return worldRotation_ * Vector3::Scale(worldScale_, local);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Refresh();
  return Matrix4x4::TRS(worldPosition_, worldRotation_, worldScale_);
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
  if (relativeTo == Space::Self) SetPosition(position() + TransformDirection(delta));
  else SetPosition(position() + delta);
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
  Quaternion r = Quaternion::Euler(eulerDegrees);
  if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * r);
  else SetRotation(r * rotation());
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
  Vector3 d = worldTarget - position();
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (Transform* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  Vector3 pos = position();
  Quaternion rot = rotation();
  Vector3 scale = lossyScale();
  GameObject& go = gameObject();
  World* world = World::TryCurrent();
  const bool wasActive = go.activeInHierarchy();
  const bool wasRootInScene = !parent_ && go.scene_;

  if (parent_) {
    parent_->RemoveChild(*this);
  } else if (wasRootInScene && world) {
    WorldInternals::RemoveRoot(*world, go);
  }
  Scene* scene = go.scene_;
  parent_ = newParent;
  if (newParent) {
    newParent->AddChild(*this);
    // The whole subtree moves scene: a child that kept a stale (or no) scene would ignore
    // SetActive and survive the wrong scene unload.
    AssignScene(go, newParent->gameObject().scene_, newParent->gameObject().persistent_);
  } else if (scene && world) {
    WorldInternals::AddRoot(*world, go, go.persistent_);
  }
  MarkDirty();  // a new parent: the version seen from the old one means nothing now
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    if (newParent) {
      Vector3 ps = newParent->lossyScale();
      SetLocalScale(Vector3::Scale(SafeInverseScale(ps), scale));
    } else {
      SetLocalScale(scale);
    }
  }
  if (!world || !go.scene_) return;
  const bool nowActive = go.activeSelf() && (!newParent || newParent->gameObject().activeInHierarchy());
  if (wasActive && !nowActive) WorldInternals::DeactivateTree(*world, go);
  else if (!wasActive && nowActive) WorldInternals::ActivateTree(*world, go);
}

Transform& Transform::root() noexcept {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const ChildList s = parent_->children();
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  Transform& p = *parent_;
  p.RemoveChild(*this);
  p.InsertChild(static_cast<size_t>(std::clamp(index, 0, static_cast<int>(p.childCount_))), *this);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : at->children())
      if (child->gameObject().name == name) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

}  // namespace evac
