// An entity of the scene graph: name, one tag, one layer, an active flag, a Transform and an
// ordered list of components. Created and destroyed through the World.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentList.h"
#include "engine/scene/NameTable.h"
#include "engine/scene/Transform.h"

namespace evac {

struct Scene;
class World;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  // Shared with every object of the same name (NameTable.h).
  Name name;
  uint8_t layer = 0;  // 0-31, a bit of the physics masks
  const std::string& tag() const noexcept { return *tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const noexcept { return *tag_ == tag; }

  bool activeSelf() const noexcept { return activeSelf_; }
  bool activeInHierarchy() const noexcept { return activeInHierarchy_; }
  // Changes whenever a component is added or removed or a behaviour on this object is enabled
  // or disabled, so systems can remember what they worked out from the components.
  uint32_t behaviourEpoch() const noexcept { return behaviourEpoch_; }
  void TouchBehaviours() noexcept { ++behaviourEpoch_; }
  // Runs OnEnable/OnDisable on the affected behaviours; deactivation stops their routines.
  void SetActive(bool value);

  // The first component, always.
  Transform& transform() const noexcept { return *static_cast<Transform*>(components_.front().get()); }
  // The current World's scene the object lives in; null while it is in none (a template, a
  // detached object).
  const Scene* scene() const noexcept;
  bool persistent() const noexcept { return persistent_; }

  const ComponentList& components() const noexcept { return components_; }
  // Room for `more` components beyond those attached (the loader knows how many are coming).
  void ReserveComponents(size_t more) { components_.Reserve(components_.size() + more); }
  // Adds a registered component type; on an object already live it wakes and enables at once.
  template <class T> T* AddComponent();
  Component* AddComponent(const TypeInfo& type);

  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // The same components in the same order, handed to `visit` without building a list (for
  // per-frame paths). `visit` must not add or remove objects or components.
  template <class T, class F> void ForEachComponentInChildren(bool includeInactive, F&& visit) const;
  template <class T> T* GetComponentInParent() const;
  Component* GetComponent(const TypeInfo& type) const;

  // "Root/Child/Object" from the scene root.
  std::string Path() const;

  // Objects live in the object store (ObjectStore.h).
  static void* operator new(size_t size) { return ObjectStore::Take(size); }
  static void operator delete(void* slot, size_t size) noexcept { ObjectStore::Give(slot, size); }

  // Finding, in hierarchy order (persistent objects first, then the active scene).
  // Walks the whole scene (FindWithTag looks only at the objects carrying the tag).
  static void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out);
  // Lookup order: persistent objects first, then hierarchy order.
  static bool ComesBefore(const GameObject* a, const GameObject* b);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  static GameObject* Find(std::string_view path);

 private:
  friend class World;
  friend class Transform;
  GameObject();
  void AttachComponent(std::unique_ptr<Component> component, const TypeInfo& type);
  static const std::string& Untagged();
  template <class F> void ForEachInHierarchy(bool includeInactive, F&& visit) const;

  // A horde holds tens of thousands of objects, so the fields are packed: 64 bytes in all.
  // The flags share a byte with the layer above; which scene an object is in needs no pointer,
  // as a World has two and the persistent flag tells them apart.
  bool activeSelf_ : 1 = true;
  bool activeInHierarchy_ : 1 = false;  // true once the object is live in a scene
  bool persistent_ : 1 = false;
  bool destroyQueued_ : 1 = false;
  bool inScene_ : 1 = false;
  uint32_t behaviourEpoch_ = 1;
  // Tags come from a short list, so each object points at the World's one copy of its tag.
  const std::string* tag_;
  [[no_unique_address]] ComponentList components_;
};

template <class T>
T* GameObject::AddComponent() {
  return static_cast<T*>(AddComponent(TypeOf<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* hit = dynamic_cast<T*>(c.get())) return hit;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* hit = dynamic_cast<T*>(c.get())) out.push_back(hit);
  return out;
}

template <class F>
void GameObject::ForEachInHierarchy(bool includeInactive, F&& visit) const {
  if (!includeInactive && !activeInHierarchy_) return;
  if (!visit(*this)) return;
  for (Transform* child : transform().children()) {
    child->gameObject().ForEachInHierarchy(includeInactive, visit);
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  ForEachInHierarchy(includeInactive, [&](const GameObject& go) {
    if (!found) found = go.GetComponent<T>();
    return found == nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  ForEachInHierarchy(includeInactive, [&](const GameObject& go) {
    for (const auto& c : go.components_)
      if (auto* hit = dynamic_cast<T*>(c.get())) out.push_back(hit);
    return true;
  });
  return out;
}

template <class T, class F>
void GameObject::ForEachComponentInChildren(bool includeInactive, F&& visit) const {
  ForEachInHierarchy(includeInactive, [&](const GameObject& go) {
    for (const auto& c : go.components_)
      if (auto* hit = dynamic_cast<T*>(c.get())) visit(*hit);
    return true;
  });
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (T* hit = t->gameObject().GetComponent<T>()) return hit;
  return nullptr;
}

inline Transform& Component::transform() const noexcept { return gameObject_->transform(); }
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

}  // namespace evac
