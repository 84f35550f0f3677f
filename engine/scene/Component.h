// Base of everything attached to a GameObject. Components without per-frame callbacks cost
// nothing per frame; behaviours (Behaviour.h) add the enabled flag and the callbacks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/ObjectStore.h"

namespace evac {

class GameObject;
class Transform;
struct TypeInfo;

class Component : public Object {
 public:
  GameObject& gameObject() const noexcept { return *gameObject_; }
  inline Transform& transform() const noexcept;  // defined in GameObject.h, inline for per-frame code
  const TypeInfo& type() const noexcept { return *type_; }
  const std::string& name() const noexcept;
  const std::string& tag() const noexcept;
  bool CompareTag(std::string_view tag) const noexcept;

  // Lookups on the owning object, in component order / hierarchy order (defined in GameObject.h).
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  // "Root/Child/Object:Type" for messages.
  std::string DebugPath() const;

  // Components live in the object store (ObjectStore.h); a transform has its own pool.
  static void* operator new(size_t size) { return ObjectStore::Take(size); }
  static void operator delete(void* slot, size_t size) noexcept { ObjectStore::Give(slot, size); }

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool destroyQueued_ = false;
};

}  // namespace evac
