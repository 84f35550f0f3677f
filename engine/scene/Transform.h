// Position, rotation and scale of a GameObject relative to its parent, plus the ordered list
// of children. World values are cached and recomputed lazily, only when read after a change
// up the chain: a set marks this transform alone, so moving a root with dozens of parts
// costs the same as moving a lone box, and parts nobody reads cost nothing.
//
// Transforms live in the World's TransformPool, so the parts of one object tree made together
// sit together. A part whose local pose is the identity (a collider or a model sitting at its
// root) takes its world values straight from its parent.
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

  Vector3 localPosition() const noexcept { return localPosition_; }
  Quaternion localRotation() const noexcept { return localRotation_; }
  Vector3 localScale() const noexcept { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalPosition(Vector3 value);
  void SetLocalRotation(Quaternion value);
  void SetLocalScale(Vector3 value);
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

  Vector3 position() const {
    if (parent_) return PositionUnderParent();
    if (dirty_) RecomputeRoot();
    return worldPosition_;
  }
  Quaternion rotation() const { Refresh(); return worldRotation_; }
  Vector3 lossyScale() const { Refresh(); return worldScale_; }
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
  uint64_t poseVersion() const { Refresh(); return poseVersion_; }
  // The whole world pose after one refresh, for a system that copies it every step (reading
  // position, rotation and lossyScale one by one refreshes three times).
  struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    uint64_t version = 0;  // as poseVersion()
  };
  WorldPose worldPose() const {
    Refresh();
    return {worldPosition_, worldRotation_, worldScale_, poseVersion_};
  }

  void Translate(Vector3 delta, Space relativeTo = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
  void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());

  Transform* parent() const noexcept { return parent_; }
  // Keeps the world pose by default, as a re-parented object should not jump.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  Transform& root() noexcept;
  size_t childCount() const noexcept { return childCount_; }
  Transform* GetChild(size_t index) const { return index < childCount_ ? children_[index] : nullptr; }
  // The children in order, read in place: size, [] and range-for as on a list. Valid until the
  // children change; a walk that re-parents as it goes copies it into a std::vector first.
  class ChildList : public std::span<Transform* const> {
   public:
    using std::span<Transform* const>::span;
    operator std::vector<Transform*>() const { return {begin(), end()}; }
  };
  ChildList children() const noexcept { return ChildList(children_, childCount_); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // Descendant by a "A/B/C" path of names (first match at each level).
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

 private:
  friend class GameObject;
  friend class World;
  // Brings the cached world values up to date and returns their version. A child checks its
  // parent's version against the one it last computed from, so a set never walks down.
  uint32_t Refresh() const {
    if (parent_) return RefreshUnderParent();
    if (dirty_) RecomputeRoot();
    return poseVersion_;
  }
  uint32_t RefreshUnderParent() const;
  uint32_t RecomputeUnderParent(uint32_t parentVersion) const;
  Vector3 PositionUnderParent() const;
  void RecomputeRoot() const;
  void MarkDirty() noexcept { dirty_ = true; }
  // Exact compares: only a pose that really is the identity may skip the arithmetic.
  void NotePlain() const noexcept {
    plain_ = localRotation_.w == 1 && localRotation_.x == 0 && localRotation_.y == 0 && localRotation_.z == 0 &&
             localPosition_.x == 0 && localPosition_.y == 0 && localPosition_.z == 0 && localScale_.x == 1 &&
             localScale_.y == 1 && localScale_.z == 1;
  }
  void AddChild(Transform& child);
  void InsertChild(size_t index, Transform& child);
  void RemoveChild(const Transform& child) noexcept;
  // Drops the link to the parent (the World tearing an object out of its tree).
  void Detach() noexcept;
  // Deletes the objects of every child (the owning GameObject going).
  void DeleteChildObjects() noexcept;
  static uint32_t NextVersion(uint32_t v) noexcept { return v + 1 == 0 ? 1 : v + 1; }  // 0 stays "never seen"
  static void AssignScene(GameObject& go, Scene* scene, bool persistent);

  // Laid out without holes (the first three fill the room the base class leaves at its end):
  // a crowd has dozens of these per member. 144 bytes. What a read of the world pose touches
  // (flags, versions, parent, world values) comes first and spans about one cache line.
  mutable bool dirty_ = true;         // the local values or the parent changed since
  mutable bool plain_ = true;         // the local pose is the identity (as of the last recompute)
  mutable uint32_t poseVersion_ = 0;  // bumped by each recompute of the world values
  mutable uint32_t parentSeen_ = 0;   // the parent's version the world values were made from
  uint32_t childCount_ = 0;
  Transform* parent_ = nullptr;
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable Vector3 worldScale_{1, 1, 1};
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_{1, 1, 1};
  // Room for std::bit_ceil(childCount_) entries at least, so the count alone says when to grow;
  // null while there are none (most parts are leaves).
  Transform** children_ = nullptr;
};

}  // namespace evac
