// Position, rotation and scale of a GameObject relative to its parent, plus the ordered list
// of children. World values are worked out lazily, only when read after a change up the chain.
// A set marks the part and those below it that were clean (the marks stop at parts already
// marked, so a root moved every frame whose parts nobody reads marks almost nothing), and a
// clean part's read touches nothing but itself.
//
// Only a part with children keeps its world values (its children read them); a leaf works its
// own out from its parent's when asked, which spares the many model pieces at the ends of a
// tree forty bytes each. Transforms live in the World's TransformPool, so the parts of one
// object tree made together sit together. A part whose local pose is the identity takes its
// world values straight from its parent, and one whose ancestors all sit at the world origin
// unturned and unscaled takes its local values as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace evac {

struct Scene;

enum class Space { World, Self };

class Transform final : public Component {
 public:
  // From the current World's TransformPool; given back to whichever pool made it.
  static void* operator new(size_t size);
  static void operator delete(void* slot) noexcept;
  ~Transform() override;

  Vector3 localPosition() const noexcept { return local_.position; }
  Quaternion localRotation() const noexcept { return local_.rotation; }
  Vector3 localScale() const noexcept { return local_.scale; }
  Vector3 localEulerAngles() const { return local_.rotation.eulerAngles(); }
  void SetLocalPosition(Vector3 value);
  void SetLocalRotation(Quaternion value);
  void SetLocalScale(Vector3 value);
  // Both local values with one mark: a walker's root gets both every frame, and each set on its
  // own walks the marks again.
  void SetLocalPositionAndRotation(Vector3 position, Quaternion rotation);
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

  Vector3 position() const {
    Refresh();
    if (branch_) return branch_->world.position;
    if (localIsWorld_) return local_.position;
    return LeafPosition();
  }
  Quaternion rotation() const { return WorldValues().rotation; }
  Vector3 lossyScale() const { return WorldValues().scale; }
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetPosition(Vector3 value);
  void SetRotation(Quaternion value);
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  void SetPositionAndRotation(Vector3 position, Quaternion rotation);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(Vector3 direction) { SetRotation(Quaternion::LookRotation(direction)); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const;
  Vector3 TransformVector(Vector3 local) const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  // Differs from any earlier value read whenever the world pose may have moved since (a set
  // here or on any ancestor, or a new parent). Never 0, so a reader may start from 0 to mean
  // "never seen". Lets a system copy a pose only when it changed.
  uint64_t poseVersion() const {
    Refresh();
    return poseVersion_;
  }
  // The whole world pose after one refresh, for a system that copies it every step (reading
  // position, rotation and lossyScale one by one refreshes three times).
  struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    uint64_t version = 0;  // as poseVersion()
  };
  WorldPose worldPose() const {
    const Pose world = WorldValues();
    return {world.position, world.rotation, world.scale, poseVersion_};
  }
  // True when every ancestor sits at its own parent's origin unturned and unscaled (or there is
  // none): the local values are then exactly the world ones, and a caller may read and write
  // those and skip the parent's inverse. Kept with the pose, so asking costs a flag or two
  // unless something up the chain moved since it was last asked.
  // A reader that stands in this part's pose by an ancestor's (its local values being the
  // identity) pins it: from then on any set of its local values, or a new parent, counts in its
  // pool's pinnedMoves(), so the reader learns its shortcut may no longer hold without reading
  // the part again. The pin stays for the part's life.
  void PinLocalPose() const noexcept { pinned_ = true; }
  bool localIsWorld() const {
    if (!parent_) return true;
    parent_->Refresh();
    return parent_->localIsWorld_ && parent_->plain_;
  }

  void Translate(Vector3 delta, Space relativeTo = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
  void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());

  Transform* parent() const noexcept { return parent_; }
  // Keeps the world pose by default, as a re-parented object should not jump.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  Transform& root() noexcept;
  size_t childCount() const noexcept { return branch_ ? branch_->count : 0; }
  Transform* GetChild(size_t index) const { return index < childCount() ? branch_->children()[index] : nullptr; }
  // The children in order, read in place: size, [] and range-for as on a list. Valid until the
  // children change; a walk that re-parents as it goes copies it into a std::vector first.
  class ChildList : public std::span<Transform* const> {
   public:
    using std::span<Transform* const>::span;
    operator std::vector<Transform*>() const { return {begin(), end()}; }
  };
  ChildList children() const noexcept {
    return branch_ ? ChildList(branch_->children(), branch_->count) : ChildList();
  }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // Descendant by a "A/B/C" path of names (first match at each level).
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  // Heap bytes held beside the pool's slot (a parent's children and world values), for memory
  // accounts.
  size_t heldBytes() const noexcept;

 private:
  friend class GameObject;
  friend class World;
  struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
  };
  // What only a part with children needs, in one heap block with the children's array after
  // it: the world values its children read, and the children themselves. The array has room
  // for std::bit_ceil(count) entries at least, so the count alone says when to grow.
  struct alignas(Transform*) Branch {
    Pose world;
    uint32_t count = 0;
    // Some child was refreshed since the last marks went down: without one, a mark stops here
    // (a crowd member's parts mostly go unread while its root moves every frame).
    bool cleanChild = false;
    Transform** children() noexcept { return reinterpret_cast<Transform**>(this + 1); }
    static size_t Bytes(uint32_t room) noexcept { return sizeof(Branch) + size_t{room} * sizeof(Transform*); }
  };
  static_assert(sizeof(Branch) % alignof(Transform*) == 0);

  // Brings the version (and a parent's kept world values) up to date.
  void Refresh() const {
    if (stale_) Recompute();
  }
  void Recompute() const;
  // The world values; a leaf works them out from its parent's.
  Pose WorldValues() const {
    Refresh();
    return branch_ ? branch_->world : WorkOut();
  }
  // From the local values and the parent's world ones, both up to date.
  Pose WorkOut() const;
  Vector3 LeafPosition() const;
  // A set of this part's own values: the part and those below it are marked.
  void Moved() noexcept {
    moved_ = true;
    if (pinned_) NotePinnedMove();
    if (!stale_) Spread();
  }
  // Marks this part and every clean one below it. A marked part's parts are all marked already,
  // so the walk stops there.
  void Spread() noexcept;
  void NotePinnedMove() const noexcept;
  // Exact compares: only a pose that really is the identity may skip the arithmetic.
  void NotePlain() const noexcept {
    const Pose& l = local_;
    plain_ = l.rotation.w == 1 && l.rotation.x == 0 && l.rotation.y == 0 && l.rotation.z == 0 && l.position.x == 0 &&
             l.position.y == 0 && l.position.z == 0 && l.scale.x == 1 && l.scale.y == 1 && l.scale.z == 1;
  }
  void AddChild(Transform& child);
  void InsertChild(size_t index, Transform& child);
  void RemoveChild(const Transform& child) noexcept;
  // Drops the link to the parent (the World tearing an object out of its tree).
  void Detach() noexcept;
  // Deletes the objects of every child (the owning GameObject going).
  void DeleteChildObjects() noexcept;
  static uint32_t NextVersion(uint32_t v) noexcept { return v + 1 == 0 ? 1 : v + 1; }  // 0 stays "never seen"
  static void AssignScene(GameObject& go, bool inScene, bool persistent);

  // 96 bytes: a crowd has dozens of these per member. The flags fill the room the base class
  // leaves at its end.
  mutable bool stale_ = true;             // the world values may have moved since last worked out
  mutable bool plain_ = true;             // the local pose is the identity (as of the last refresh)
  mutable bool moved_ : 1 = true;         // the local values changed since plain_ was worked out
  mutable bool localIsWorld_ : 1 = true;  // every ancestor is at the origin (as of the last refresh)
  mutable bool pinned_ : 1 = false;       // see PinLocalPose
  mutable uint32_t poseVersion_ = 0;  // bumped by each refresh that found the part marked
  // Next to the marks: a set writes both, and a slot's first line holds them together more
  // often than not.
  Pose local_;
  Transform* parent_ = nullptr;
  Branch* branch_ = nullptr;  // null while there are no children (most parts are leaves)
};

}  // namespace evac
