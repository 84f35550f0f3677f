/*
 * Builds and tears down game objects, switches them on and off, and finds them by tag or path. A
 * behaviour added to an object that is active in the hierarchy wakes at once; otherwise it is only
 * attached. Tag lookups use an index kept with the current World, which SetTag updates and Lookup
 * prunes, while untagged objects are found by walking the scene. The finders and a change of tag
 * go through the current World, whereas scene() and SetActive cope without one.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <map>

#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Guard.h"
#include "engine/scene/World.h"
#include "engine/scene/internal/WorldInternals.h"

namespace evac {

const std::string& GameObject::Untagged() {
  static const std::string untagged = "Untagged";
  return untagged;
}

// Every object of a horde pays each byte added here.
static_assert(sizeof(void*) != 8 || sizeof(GameObject) <= 64, "a new GameObject field costs every object of a horde a bigger block");

// The transform is attached first because transform() casts the front component without a check.
GameObject::GameObject() : tag_(&Untagged()) {
  AttachComponent(std::unique_ptr<Component>(new Transform()), TypeOf<Transform>());
}

GameObject::~GameObject() {
  // Children belong to their parent; delete them before our own components go.
  transform().DeleteChildObjects();
  // Last to first, so the transform at index 0 goes last and stays reachable while the other
  // components are destroyed.
  for (size_t i = components_.size(); i-- > 0;) delete components_.Release(i);
}

const Scene* GameObject::scene() const noexcept {
  const World* world = World::TryCurrent();
  if (!inScene_ || !world) return nullptr;
  return persistent_ ? &world->persistentScene() : &world->activeScene();
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, const TypeInfo& type) {
  TouchBehaviours();
  component->gameObject_ = this;
  component->type_ = &type;
  components_.PushBack(component.release());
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
      // Awake is game code and may disable the behaviour, deactivate the object or have it enabled
      // already, so the flags are tested only now. An exception caught in Awake does not prevent
      // the enabling.
      if (b->enabled_ && activeInHierarchy_ && !b->live_) WorldInternals::OnBehaviourEnabled(world, *b);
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
  if (!world || !inScene_) return;
  // Under an inactive parent only activeSelf_ changes, as the object stays inactive in the
  // hierarchy either way; a root counts as having an active parent.
  Transform* parent = transform().parent();
  const bool parentActive = !parent || parent->gameObject().activeInHierarchy_;
  if (!parentActive) return;
  if (value) WorldInternals::ActivateTree(*world, *this);
  else WorldInternals::DeactivateTree(*world, *this);
}

std::string GameObject::Path() const {
  std::string path = name;
  for (Transform* t = transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

namespace {
// Visits an object before its children, depth first; false from visit ends the whole walk, not
// just that branch.
template <class F>
bool Walk(GameObject& go, F& visit) {
  if (!visit(go)) return false;
  for (Transform* child : go.transform().children())
    if (!Walk(child->gameObject(), visit)) return false;
  return true;
}
}  // namespace

namespace {
// Every object by its tag ("Untagged" is not listed), so a lookup by tag looks at the few
// objects that carry it instead of walking the scene: thousands of zombies that each look up
// the character when they wake would otherwise make loading quadratic.
struct TagIndex {
  // Map nodes never move, so each tag_ can point at its key while other tags are added; a key
  // stays even when its list is empty.
  std::map<std::string, std::vector<ObjectId>, std::less<>> byTag;
  std::vector<GameObject*> found;  // the latest lookup's result

  // The live objects with the tag that are active in the hierarchy, in lookup order.
  const std::vector<GameObject*>& Lookup(std::string_view tag) {
    found.clear();
    auto it = byTag.find(tag);
    if (it == byTag.end()) return found;
    std::vector<ObjectId>& ids = it->second;
    // Compacts the list in place: with ids 4, 7, 9 and 7 destroyed, 4 and 9 move to the front and
    // the resize cuts the list to two. Inactive objects keep their place but are not returned.
    size_t kept = 0;
    for (ObjectId id : ids) {
      auto* go = static_cast<GameObject*>(ObjectTable::Find(id));
      if (!go) continue;  // destroyed: dropped from the list here
      ids[kept++] = id;
      if (go->activeInHierarchy()) found.push_back(go);
    }
    ids.resize(kept);
    if (found.size() > 1) std::sort(found.begin(), found.end(), &GameObject::ComesBefore);
    return found;
  }
};

int Depth(const Transform* t) {
  int depth = 0;
  for (; t->parent(); t = t->parent()) ++depth;
  return depth;
}

template <class List, class T>
size_t IndexIn(const List& list, const T* item) {
  return static_cast<size_t>(std::find(list.begin(), list.end(), item) - list.begin());
}
}  // namespace

void GameObject::SetTag(std::string tag) {
  if (tag == *tag_) return;
  // Objects live in a World: its tag index holds the one copy of each tag name.
  TagIndex& index = World::Current().Local<TagIndex>();
  // Comparing addresses is enough, since an untagged object holds the address of the one static
  // string.
  if (tag_ != &Untagged()) {
    auto it = index.byTag.find(*tag_);
    if (it != index.byTag.end()) std::erase(it->second, id());
  }
  if (tag == Untagged()) {
    tag_ = &Untagged();
    return;
  }
  auto it = index.byTag.try_emplace(std::move(tag)).first;
  it->second.push_back(id());
  tag_ = &it->first;
}

// Lifts the deeper object to the other's level, then climbs both until they share a parent and
// compares their places among its children, or among the scene's roots. With depths 3 and 1, the
// first climbs two steps; if both then meet, one is the other's ancestor and the smaller original
// depth wins.
bool GameObject::ComesBefore(const GameObject* a, const GameObject* b) {
  if (a->persistent_ != b->persistent_) return a->persistent_;
  const Transform* ta = &a->transform();
  const Transform* tb = &b->transform();
  int da = Depth(ta), db = Depth(tb);
  for (; da > db; --da) ta = ta->parent();
  for (; db > da; --db) tb = tb->parent();
  if (ta == tb) return Depth(&a->transform()) < Depth(&b->transform());  // an ancestor comes first
  while (ta->parent() != tb->parent()) {
    ta = ta->parent();
    tb = tb->parent();
  }
  if (const Transform* parent = ta->parent()) return IndexIn(parent->children(), ta) < IndexIn(parent->children(), tb);
  const Scene* scene = ta->gameObject().scene();
  if (!scene) return false;
  return IndexIn(scene->roots, &ta->gameObject()) < IndexIn(scene->roots, &tb->gameObject());
}

void GameObject::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) {
  out.clear();
  auto visit = [&](GameObject& go) {
    if (go.activeInHierarchy() && go.CompareTag(tag)) out.push_back(&go);
    return true;
  };
  World::Current().ForEachRoot([&](GameObject& root) { Walk(root, visit); });
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  if (tag == "Untagged") {
    GameObject* found = nullptr;
    World::Current().ForEachRoot([&](GameObject& root) {
      // The callback returns nothing that could stop ForEachRoot, so the roots after a hit are
      // skipped here.
      if (found) return;
      auto visit = [&](GameObject& go) {
        if (go.activeInHierarchy() && go.CompareTag(tag)) found = &go;
        return found == nullptr;
      };
      Walk(root, visit);
    });
    return found;
  }
  const std::vector<GameObject*>& found = World::Current().Local<TagIndex>().Lookup(tag);
  return found.empty() ? nullptr : found.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  if (tag == "Untagged") FindAllWithTag(tag, out);
  else out = World::Current().Local<TagIndex>().Lookup(tag);
  return out;
}

GameObject* GameObject::Find(std::string_view path) {
  // "A/B/C" splits into root "A" and rest "B/C"; without a slash the rest is empty. If a root of
  // that name lacks the rest, the next root with the same name is tried.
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
