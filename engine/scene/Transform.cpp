/*
 * Keeps the tree of parts and turns local poses into world ones on demand. A set stores local
 * values and marks the part and its clean descendants stale through Spread; a later read goes
 * through Recompute, which refreshes the ancestors first and then works out this part. So a clean
 * part has only clean ancestors, and every routine here relies on that. World setters convert
 * through the parent's inverse and end in the local ones, while SetParent also keeps the World's
 * root lists, scene flags and activation in step.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "engine/base/Bug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TransformPool.h"
#include "engine/scene/World.h"
#include "engine/scene/internal/WorldInternals.h"

namespace evac {

static_assert(sizeof(Transform) <= 96, "a horde holds dozens of transforms per member");

void* Transform::operator new(size_t size) {
  EVAC_ASSERT(size == sizeof(Transform), "a transform's slot fits a transform only");
  return World::Current().Local<TransformPool>().Take();
}

void Transform::operator delete(void* slot) noexcept { TransformPool::Give(slot); }

// Frees only the block of child pointers and world values; the children's objects go through
// DeleteChildObjects.
Transform::~Transform() { ::operator delete(branch_); }

void Transform::AddChild(Transform& child) { InsertChild(childCount(), child); }

void Transform::InsertChild(size_t index, Transform& child) {
  const uint32_t count = branch_ ? branch_->count : 0;
  // With 4 children the room may be used up, so the fifth moves to a block for 8; with 5 to 7
  // there is still room. Removals never shrink the block, so the rule may grow early but never
  // late.
  if (std::has_single_bit(count) || count == 0) {
    // Full by the count's rule: grow to the next power of two.
    auto* grown = static_cast<Branch*>(::operator new(Branch::Bytes(count == 0 ? 1 : count * 2)));
    if (branch_) {
      // Copies the world values, count and cleanChild flag along with the pointers.
      std::memcpy(static_cast<void*>(grown), branch_, Branch::Bytes(count));
      ::operator delete(branch_);
    } else {
      new (grown) Branch{};
      // A clean part's first child reads world values the part never had to keep till now.
      if (!stale_) grown->world = WorkOut();
    }
    branch_ = grown;
  }
  Transform** children = branch_->children();
  // An index past the end appends.
  index = std::min<size_t>(index, count);
  std::memmove(children + index + 1, children + index, (count - index) * sizeof(Transform*));
  children[index] = &child;
  branch_->count = count + 1;
  // A part can arrive clean, as when SetSiblingIndex puts it back; without the flag the next
  // Spread would stop here and leave it with old world values.
  if (!child.stale_) branch_->cleanChild = true;
}

void Transform::RemoveChild(const Transform& child) noexcept {
  if (!branch_) return;
  Transform** children = branch_->children();
  Transform** end = children + branch_->count;
  Transform** at = std::find(children, end, &child);
  if (at == end) return;
  std::memmove(at, at + 1, static_cast<size_t>(end - at - 1) * sizeof(Transform*));
  if (--branch_->count == 0) {
    ::operator delete(branch_);
    // The part is a leaf again, and its world values are worked out from its parent's when read.
    branch_ = nullptr;
  }
}

void Transform::Detach() noexcept {
  if (!parent_) return;
  parent_->RemoveChild(*this);
  parent_ = nullptr;
}

void Transform::DeleteChildObjects() noexcept {
  Branch* branch = branch_;
  if (!branch) return;
  // The list is taken off first and each child's parent link cleared before its delete, so a
  // Detach on a dying child returns at once instead of editing the array being walked.
  branch_ = nullptr;
  Transform** children = branch->children();
  for (uint32_t i = 0; i < branch->count; ++i) {
    children[i]->parent_ = nullptr;
    delete &children[i]->gameObject();
  }
  ::operator delete(branch);
}

void Transform::AssignScene(GameObject& go, bool inScene, bool persistent) {
  go.inScene_ = inScene;
  go.persistent_ = persistent;
  for (Transform* child : go.transform().children()) AssignScene(child->gameObject(), inScene, persistent);
}

size_t Transform::heldBytes() const noexcept { return branch_ ? Branch::Bytes(std::bit_ceil(branch_->count)) : 0; }

void Transform::Spread() noexcept {
  stale_ = true;
  if (!branch_ || !branch_->cleanChild) return;
  // After the loop no direct child is clean. If only the root is read between two moves, the
  // second move marks the root and stops at this flag.
  branch_->cleanChild = false;
  Transform** children = branch_->children();
  for (uint32_t i = 0, n = branch_->count; i < n; ++i)
    if (!children[i]->stale_) children[i]->Spread();
}

// Counted in the running World's pool: a transform is only set while its World runs.
void Transform::NotePinnedMove() const noexcept {
  if (World* world = World::TryCurrent())
    if (TransformPool* pool = world->FindLocal<TransformPool>()) pool->NotePinnedMove();
}

// The parent comes first because its world values, plain_ and localIsWorld_ all feed this part's.
// Several sets followed by one read raise the version once.
void Transform::Recompute() const {
  if (parent_) {
    parent_->Refresh();
    parent_->branch_->cleanChild = true;
  }
  // Worked out here rather than in each set: the animator rewrites parts nobody reads.
  if (moved_) {
    NotePlain();
    moved_ = false;
  }
  // A parent that is a root at (5, 0, 0) has localIsWorld_ true but plain_ false, so its child
  // gets false. Set before WorkOut, which reads it.
  localIsWorld_ = !parent_ || (parent_->localIsWorld_ && parent_->plain_);
  if (branch_) branch_->world = WorkOut();
  stale_ = false;
  poseVersion_ = NextVersion(poseVersion_);
}

// The parent must be fresh; it has a branch because this part is its child. With an unturned
// parent at (10, 0, 0) of scale 2, a local position of (1, 0, 0) and scale 3 give (12, 0, 0) and
// 6. Scales multiply axis by axis, so skew is not represented.
Transform::Pose Transform::WorkOut() const {
  if (localIsWorld_) return local_;
  const Pose& p = parent_->branch_->world;
  if (plain_) return p;
  const Vector3 ps = p.scale;
  return {p.position + p.rotation * Vector3::Scale(ps, local_.position), p.rotation * local_.rotation,
          Vector3::Scale(ps, local_.scale)};
}

// Where a leaf is, without its rotation and scale (culling asks only that).
Vector3 Transform::LeafPosition() const {
  const Pose& p = parent_->branch_->world;
  if (plain_) return p.position;
  return p.position + p.rotation * Vector3::Scale(p.scale, local_.position);
}

void Transform::SetLocalPosition(Vector3 value) {
  local_.position = value;
  Moved();
}
void Transform::SetLocalRotation(Quaternion value) {
  // Kept at unit length, so repeated Rotate calls, which multiply the stored value, do not let it
  // drift.
  local_.rotation = value.normalized();
  Moved();
}
void Transform::SetLocalPositionAndRotation(Vector3 position, Quaternion rotation) {
  local_.position = position;
  local_.rotation = rotation.normalized();
  Moved();
}
void Transform::SetLocalScale(Vector3 value) {
  local_.scale = value;
  Moved();
}

// A flattened axis gives 0 instead of infinity: (2, 0, 4) becomes (0.5, 0, 0.25).
static Vector3 SafeInverseScale(Vector3 s) {
  auto inv = [](float v) { return v == 0.0f ? 0.0f : 1.0f / v; };
  return {inv(s.x), inv(s.y), inv(s.z)};
}

// Under parents at the origin the world values are the local ones: no inverse to work out.
void Transform::SetPosition(Vector3 value) {
  if (localIsWorld()) SetLocalPosition(value);
  else SetLocalPosition(parent_->InverseTransformPoint(value));
}

void Transform::SetRotation(Quaternion value) {
  if (localIsWorld()) SetLocalRotation(value);
  else SetLocalRotation(Quaternion::Inverse(parent_->rotation()) * value);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
  if (localIsWorld()) {
    local_.position = position;
    local_.rotation = rotation.normalized();
    Moved();
    return;
  }
  // SetPosition then SetRotation, with the parent inverted once (localIsWorld brought it up to
  // date).
  const Pose& p = parent_->branch_->world;
  const Quaternion toParent = Quaternion::Inverse(p.rotation);
  // Undoes WorkOut in reverse: shift, turn, then scale. World (12, 0, 0) under an unturned parent
  // at (10, 0, 0) of scale 2 gives (1, 0, 0).
  local_.position = Vector3::Scale(SafeInverseScale(p.scale), toParent * (position - p.position));
  local_.rotation = (toParent * rotation).normalized();
  Moved();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  const Pose w = WorldValues();
  return w.position + w.rotation * Vector3::Scale(w.scale, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Pose w = WorldValues();
  Vector3 d = Quaternion::Inverse(w.rotation) * (world - w.position);
  return Vector3::Scale(SafeInverseScale(w.scale), d);
}

// Turns only, ignoring position and scale; TransformVector applies scale too.
Vector3 Transform::InverseTransformDirection(Vector3 world) const {
  return Quaternion::Inverse(rotation()) * world;
}

Vector3 Transform::TransformVector(Vector3 local) const {
  const Pose w = WorldValues();
  return w.rotation * Vector3::Scale(w.scale, local);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  const Pose w = WorldValues();
  return Matrix4x4::TRS(w.position, w.rotation, w.scale);
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
  // The delta is turned but not scaled, so its length is in world units even on a scaled part.
  if (relativeTo == Space::Self) SetPosition(position() + TransformDirection(delta));
  else SetPosition(position() + delta);
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
  Quaternion r = Quaternion::Euler(eulerDegrees);
  // Multiplying on the right turns about the part's own axes, on the left about the world's.
  if (relativeTo == Space::Self) SetLocalRotation(local_.rotation * r);
  else SetRotation(r * rotation());
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
  Vector3 d = worldTarget - position();
  // Closer than about 1e-6 there is no usable direction, so the rotation stays.
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (Transform* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Pose and activity are read while the old links still stand; both are compared or restored
  // below.
  const Pose was = WorldValues();
  GameObject& go = gameObject();
  World* world = World::TryCurrent();
  const bool wasActive = go.activeInHierarchy();
  const bool wasRootInScene = !parent_ && go.inScene_;

  if (parent_) {
    parent_->RemoveChild(*this);
  } else if (wasRootInScene && world) {
    WorldInternals::RemoveRoot(*world, go);
  }
  const bool inScene = go.inScene_;
  if (pinned_) NotePinnedMove();
  parent_ = newParent;
  if (newParent) {
    newParent->AddChild(*this);
    // The whole subtree moves scene: a child that kept a stale (or no) scene would ignore
    // SetActive and survive the wrong scene unload.
    AssignScene(go, newParent->gameObject().inScene_, newParent->gameObject().persistent_);
  } else if (inScene && world) {
    WorldInternals::AddRoot(*world, go, go.persistent_);
  }
  // The local values are unchanged, so plain_ still holds and moved_ is not set.
  if (!stale_) Spread();  // a new parent: the world values from the old one mean nothing now
  if (worldPositionStays) {
    SetPosition(was.position);
    SetRotation(was.rotation);
    if (newParent) {
      Vector3 ps = newParent->lossyScale();
      // World scale 6 under a parent of scale 2 becomes local 3.
      SetLocalScale(Vector3::Scale(SafeInverseScale(ps), was.scale));
    } else {
      SetLocalScale(was.scale);
    }
  }
  if (!world || !go.inScene_) return;
  // Activation comes last, so Awake and OnEnable see the final parent and pose.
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
  // Taken out first, so the index counts the others: moving A of A, B, C to 5 clamps to 2 and
  // gives B, C, A. The parent stays the same, so no world values need marking.
  p.RemoveChild(*this);
  p.InsertChild(static_cast<size_t>(std::clamp(index, 0, static_cast<int>(p.childCount()))), *this);
}

// An empty path gives this part. There is no backtracking: if the first A has no B, "A/B" gives
// null even when a second A has one.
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

// A part counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

}  // namespace evac
