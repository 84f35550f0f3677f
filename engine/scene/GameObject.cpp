#include "engine/scene/GameObject.h"

#include <map>

#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Guard.h"
#include "engine/scene/World.h"

namespace evac {

GameObject::GameObject() {
  auto transform = std::unique_ptr<Component>(new Transform());
  transform_ = static_cast<Transform*>(transform.get());
  AttachComponent(std::move(transform), TypeOf<Transform>());
}

GameObject::~GameObject() {
  // Children belong to their parent; delete them before our own components go.
  auto children = transform_->children_;
  for (Transform* child : children) {
    child->parent_ = nullptr;
    delete &child->gameObject();
  }
  transform_->children_.clear();
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) it->reset();
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, const TypeInfo& type) {
  component->gameObject_ = this;
  component->type_ = &type;
  components_.push_back(std::move(component));
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.create) throw std::logic_error("type " + type.name + " cannot be added as a component");
  std::unique_ptr<Component> made = type.create();
  Component* raw = made.get();
  AttachComponent(std::move(made), type);
  if (activeInHierarchy_) {
    if (auto* b = dynamic_cast<Behaviour*>(raw)) {
      World& world = World::Current();
      b->awoken_ = true;
      Guarded(b, "Awake", [&] { b->Awake(); });
      if (b->enabled_ && activeInHierarchy_ && !b->live_) world.OnBehaviourEnabled(*b);
    }
  }
  return raw;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (c->type().IsA(type)) return c.get();
  return nullptr;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  World* world = World::TryCurrent();
  if (!world || !scene_) return;
  Transform* parent = transform_->parent();
  const bool parentActive = !parent || parent->gameObject().activeInHierarchy_;
  if (!parentActive) return;
  if (value) world->ActivateTree(*this);
  else world->DeactivateTree(*this);
}

std::string GameObject::Path() const {
  std::string path = name;
  for (Transform* t = transform_->parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

namespace {
template <class F>
bool Walk(GameObject& go, F& visit) {
  if (!visit(go)) return false;
  for (Transform* child : go.transform().children())
    if (!Walk(child->gameObject(), visit)) return false;
  return true;
}
}  // namespace

void GameObject::SetTag(std::string tag) {
  tag_ = std::move(tag);
  if (World* world = World::TryCurrent()) world->TouchHierarchy();
}

void GameObject::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) {
  out.clear();
  auto visit = [&](GameObject& go) {
    if (go.activeInHierarchy() && go.CompareTag(tag)) out.push_back(&go);
    return true;
  };
  World::Current().ForEachRoot([&](GameObject& root) { Walk(root, visit); });
}

namespace {
// What lookups by tag found, remembered until the hierarchy next changes: a scene of
// thousands of zombies that each look up the character when they wake walks the scene once.
struct TagLookups {
  struct Entry {
    uint64_t version = 0;
    std::vector<ObjectId> found;
  };
  std::map<std::string, Entry, std::less<>> byTag;
  std::vector<GameObject*> scratch;

  // The entry for the tag, brought up to date.
  const std::vector<ObjectId>& Find(World& world, std::string_view tag) {
    auto it = byTag.find(tag);
    if (it == byTag.end()) it = byTag.emplace(std::string(tag), Entry{}).first;
    Entry& e = it->second;
    if (e.version != world.hierarchyVersion()) {
      GameObject::FindAllWithTag(tag, scratch);
      e.found.clear();
      for (GameObject* go : scratch) e.found.push_back(go->id());
      e.version = world.hierarchyVersion();
    }
    return e.found;
  }
};
}  // namespace

GameObject* GameObject::FindWithTag(std::string_view tag) {
  World& world = World::Current();
  for (ObjectId id : world.Local<TagLookups>().Find(world, tag))
    if (auto* go = static_cast<GameObject*>(ObjectTable::Find(id))) return go;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  World& world = World::Current();
  std::vector<GameObject*> out;
  for (ObjectId id : world.Local<TagLookups>().Find(world, tag))
    if (auto* go = static_cast<GameObject*>(ObjectTable::Find(id))) out.push_back(go);
  return out;
}

GameObject* GameObject::Find(std::string_view path) {
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  GameObject* found = nullptr;
  World::Current().ForEachRoot([&](GameObject& root) {
    if (found || root.name != rootName) return;
    if (Transform* t = root.transform().Find(rest)) found = &t->gameObject();
  });
  return found;
}

}  // namespace evac
