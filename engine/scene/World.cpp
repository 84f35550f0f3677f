#include "engine/scene/World.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/SceneLoader.h"
#include "engine/base/Bug.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Guard.h"
#include "engine/scene/internal/CallbackList.h"

#ifndef EVAC_SOURCE_DIR
#define EVAC_SOURCE_DIR "."
#endif

namespace evac {

World::World(Config config)
    : projectRoot_(config.projectRoot.empty() ? std::filesystem::path(EVAC_SOURCE_DIR) : config.projectRoot),
      assets_(std::make_unique<AssetDatabase>(projectRoot_)),
      random_(config.seed),
      prefs_(config.prefs ? std::move(config.prefs) : Prefs::OpenInMemory()),
      update_(std::make_unique<CallbackList>(0)),
      lateUpdate_(std::make_unique<CallbackList>(1)),
      fixedUpdate_(std::make_unique<CallbackList>(2)) {
  RegisterEngineTypes();
  // The newest live World is current; the older ones wait below it until it goes.
  previous_ = current_;
  current_ = this;
  ObjectTable::MakeCurrent(&objects_);
  persistent_.name = "DontDestroyOnLoad";
  const ProjectSettings& project = assets_->project();
  time_.SetFixedDeltaTime(project.fixedDeltaTime);
  if (!config.buildFile.empty()) buildScenes_ = assets_->LoadBuildList(config.buildFile);
  InstallEngineSystems(*this);
}

World::~World() {
  // Its own components' OnDisable/OnDestroy reach World::Current() and resolve handles, so
  // they see this World even when a newer one is still alive.
  World* const newest = current_;
  current_ = this;
  ObjectTable::MakeCurrent(&objects_);
  // Tear down as a scene unload would, so OnDisable/OnDestroy run and systems see it.
  UnloadScene(active_);
  UnloadScene(persistent_);
  for (auto& s : systems_) s.reset();
  locals_.clear();
  eventSlots_.clear();
  // Leave the stack of live Worlds wherever this one stands in it, so that an older World
  // destroyed before a newer one can never become current again.
  if (newest == this) {
    current_ = previous_;
  } else {
    current_ = newest;
    for (World* w = newest; w; w = w->previous_) {
      if (w->previous_ == this) {
        w->previous_ = previous_;
        break;
      }
    }
  }
  ObjectTable::MakeCurrent(current_ ? &current_->objects_ : nullptr);
}

World& World::Current() {
  EVAC_ASSERT(current_, "no World exists");
  return *current_;
}

const ProjectSettings& World::project() const { return assets_->project(); }

void World::SetPrefs(std::unique_ptr<Prefs> prefs) { prefs_ = std::move(prefs); }

void World::SetSystem(SystemSlot slot, std::unique_ptr<EngineSystem> system) {
  systems_[static_cast<int>(slot)] = std::move(system);
}

// --- objects ---------------------------------------------------------------------------

size_t World::CountTree(const GameObject& root) {
  size_t count = 1;
  for (const Transform* c : root.transform().children()) count += CountTree(c->gameObject());
  return count;
}

GameObject* World::NewDetachedObject(std::string name) {
  auto* go = new GameObject();
  go->name = std::move(name);
  ++objectCount_;
  return go;
}

void World::DestroyDetached(GameObject* object) {
  if (!object) return;
  object->transform().Detach();
  objectCount_ -= CountTree(*object);
  delete object;
}

void World::AddRoot(GameObject& object, bool persistent) {
  Scene& scene = persistent ? persistent_ : active_;
  object.persistent_ = persistent;
  auto mark = [&](auto& self, GameObject& g) -> void {
    g.inScene_ = true;
    g.persistent_ = persistent;
    for (Transform* c : g.transform().children()) self(self, c->gameObject());
  };
  mark(mark, object);
  scene.roots.push_back(&object);
}

void World::RemoveRoot(GameObject& object) {
  for (Scene* scene : {&persistent_, &active_}) {
    auto& roots = scene->roots;
    auto it = std::find(roots.begin(), roots.end(), &object);
    if (it != roots.end()) {
      roots.erase(it);
      return;
    }
  }
}

void World::AttachLive(GameObject& object, Transform* parent) {
  if (parent) {
    object.transform().SetParent(parent, false);  // activates when the parent is live
    if (!parent->gameObject().inScene_) return;
  } else {
    AddRoot(object, false);
    if (object.activeSelf()) ActivateTree(object);
  }
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
  GameObject* go = NewDetachedObject(std::move(name));
  AttachLive(*go, parent);
  return go;
}

GameObject* World::Instantiate(const TemplateRef& source, Transform* parent) {
  if (!source) throw MissingReference("instantiate of an empty template");
  GameObject* go = SceneLoader::StageTemplate(*this, source);
  AttachLive(*go, parent);
  return go;
}

GameObject* World::Instantiate(const TemplateRef& source, Vector3 position, Quaternion rotation, Transform* parent) {
  if (!source) throw MissingReference("instantiate of an empty template");
  GameObject* go = SceneLoader::StageTemplate(*this, source);
  // The pose is set while the copy is still detached, so its Awake and OnEnable already see it.
  Transform& t = go->transform();
  if (parent) {
    t.SetLocalPosition(parent->InverseTransformPoint(position));
    t.SetLocalRotation(Quaternion::Inverse(parent->rotation()) * rotation);
  } else {
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
  }
  AttachLive(*go, parent);
  return go;
}

void World::Destroy(Object* target) {
  if (!target) return;
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    if (go->destroyQueued_) return;
    go->destroyQueued_ = true;
  } else if (auto* c = dynamic_cast<Component*>(target)) {
    if (c->destroyQueued_ || dynamic_cast<Transform*>(c)) return;
    c->destroyQueued_ = true;
  }
  pendingDestroy_.push_back(target->id());
}

void World::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object.transform().root().gameObject();
  if (root->persistent_) return;
  RemoveRoot(*root);
  AddRoot(*root, true);
}

// --- activation ------------------------------------------------------------------------

// Borrows the list of the current nesting level, cleared; gives it back on scope exit.
template <class T>
class World::Scratch {
 public:
  explicit Scratch(ScratchStack<T>& stack) : stack_(stack) {
    if (stack_.depth == stack_.lists.size()) stack_.lists.emplace_back();
    list_ = &stack_.lists[stack_.depth++];
    list_->clear();
  }
  // A list grown by a whole level's load gives its memory back; the small ones a frame uses
  // keep theirs, so activating a spawned object does not allocate.
  ~Scratch() {
    if (list_->capacity() > kScratchKept) std::vector<T>().swap(*list_);
    --stack_.depth;
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  std::vector<T>& list() { return *list_; }

 private:
  ScratchStack<T>& stack_;
  std::vector<T>* list_;
};

void World::ActivateTree(GameObject& root) {
  GameObject* const roots[] = {&root};
  ActivateTrees(roots);
}

void World::ActivateTrees(std::span<GameObject* const> roots) {
  // Objects are only ever deleted by the end-of-frame flush, an unload or a failed staging of
  // detached copies, never while an Awake or OnEnable runs, so the list holds them directly
  // (and asks no object for a handle it would otherwise never need).
  Scratch<GameObject*> scratch(activateScratch_);
  std::vector<GameObject*>& objects = scratch.list();
  // Marks the objects that become active in the hierarchy, in hierarchy order, before waking any.
  auto mark = [&](auto& self, GameObject& go) -> void {
    if (!go.activeSelf()) return;
    go.activeInHierarchy_ = true;
    objects.push_back(&go);
    for (Transform* child : go.transform().children()) self(self, child->gameObject());
  };
  for (GameObject* root : roots) mark(mark, *root);
  for (size_t k = 0; k < objects.size(); ++k) {
    GameObject* go = objects[k];
    for (size_t i = 0; i < go->components_.size(); ++i) {
      // An earlier Awake or OnEnable may have deactivated this object again: it then wakes
      // only when it is next activated.
      if (!go->activeInHierarchy_) break;
      auto* b = dynamic_cast<Behaviour*>(go->components_[i].get());
      if (!b) continue;
      if (!b->awoken_) {
        b->awoken_ = true;
        Guarded(b, "Awake", [&] { b->Awake(); });
      }
      // Awake may have deactivated the object again.
      if (b->enabled_ && !b->live_ && go->activeInHierarchy_) OnBehaviourEnabled(*b);
    }
  }
}

void World::DeactivateTree(GameObject& root) {
  Scratch<GameObject*> scratch(deactivateScratch_);
  std::vector<GameObject*>& objects = scratch.list();
  auto collect = [&](auto& self, GameObject& go) -> void {
    if (!go.activeInHierarchy_) return;
    objects.push_back(&go);
    for (Transform* child : go.transform().children()) self(self, child->gameObject());
  };
  collect(collect, root);
  for (GameObject* go : objects) go->activeInHierarchy_ = false;
  for (size_t k = 0; k < objects.size(); ++k) {
    GameObject* go = objects[k];
    for (auto& c : go->components_) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (!b) continue;
      b->StopAllCoroutines();
      if (b->live_) OnBehaviourDisabled(*b);
    }
  }
}

void World::OnBehaviourEnabled(Behaviour& b) {
  b.gameObject().TouchBehaviours();
  ++behaviourChanges_;
  b.live_ = true;
  const uint32_t calls = b.type().callbacks;
  if (calls & kCallsUpdate) update_->Add(b);
  if (calls & kCallsLateUpdate) lateUpdate_->Add(b);
  if (calls & kCallsFixedUpdate) fixedUpdate_->Add(b);
  if (!b.started_ && !b.startQueued_) {
    if (calls & (kCallsStart | kCallsUpdate | kCallsLateUpdate | kCallsFixedUpdate)) {
      b.startQueued_ = true;
      pendingStarts_.push_back(b.id());
    } else {
      // Nothing would run at its Start or wait for it (a renderer, a collider's listener).
      b.started_ = true;
    }
  }
  Guarded(&b, "OnEnable", [&] { b.OnEnable(); });
}

void World::OnBehaviourDisabled(Behaviour& b) {
  b.gameObject().TouchBehaviours();
  ++behaviourChanges_;
  b.live_ = false;
  update_->Remove(b);
  lateUpdate_->Remove(b);
  fixedUpdate_->Remove(b);
  Guarded(&b, "OnDisable", [&] { b.OnDisable(); });
}

void World::RunPendingStarts() {
  // Start may enable more behaviours; they join this same pass.
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    auto* b = static_cast<Behaviour*>(ObjectTable::Find(pendingStarts_[i]));
    if (!b || b->started_) continue;
    if (!b->live_) {
      b->startQueued_ = false;  // disabled before it started; queued again when enabled
      continue;
    }
    b->started_ = true;
    b->startQueued_ = false;
    Guarded(b, "Start", [&] { b->Start(); });
  }
  pendingStarts_.clear();
  // A level's load queues every behaviour in it; that list is not needed again until the next.
  if (pendingStarts_.capacity() > kScratchKept) {
    std::vector<ObjectId>().swap(pendingStarts_);
    pendingStarts_.reserve(kSpawnRoom);
  }
}

// --- destruction -----------------------------------------------------------------------

void World::DestroyNow(GameObject& object) {
  if (object.activeInHierarchy_) DeactivateTree(object);
  Scratch<GameObject*> scratch(deactivateScratch_);
  std::vector<GameObject*>& all = scratch.list();
  auto collect = [&](auto& self, GameObject& g) -> void {
    all.push_back(&g);
    for (Transform* c : g.transform().children()) self(self, c->gameObject());
  };
  collect(collect, object);
  for (GameObject* go : all) {
    for (auto& c : go->components_) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (b && b->awoken_) Guarded(b, "OnDestroy", [&] { b->OnDestroy(); });
    }
  }
  if (object.transform().parent()) object.transform().Detach();
  else RemoveRoot(object);
  objectCount_ -= all.size();
  delete &object;
}

void World::DestroyComponentNow(Component& component) {
  component.gameObject().TouchBehaviours();
  ++behaviourChanges_;
  GameObject& go = component.gameObject();
  if (auto* b = dynamic_cast<Behaviour*>(&component)) {
    b->StopAllCoroutines();
    if (b->live_) OnBehaviourDisabled(*b);
    if (b->awoken_) Guarded(b, "OnDestroy", [&] { b->OnDestroy(); });
  }
  ComponentList& list = go.components_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &component) {
      list.Erase(i);
      delete &component;
      return;
    }
}

void World::FlushDestroyed() {
  // OnDestroy may destroy more; keep going until the queue is empty.
  while (!pendingDestroy_.empty()) {
    // The two lists trade places, so a frame that destroys things does not allocate.
    std::vector<ObjectId>& batch = destroyBatch_;
    batch.swap(pendingDestroy_);
    pendingDestroy_.clear();
    for (ObjectId id : batch) {
      Object* target = ObjectTable::Find(id);
      if (!target) continue;  // went with its parent
      if (auto* go = dynamic_cast<GameObject*>(target)) DestroyNow(*go);
      else if (auto* c = dynamic_cast<Component*>(target)) DestroyComponentNow(*c);
    }
    batch.clear();
  }
  if (destroyBatch_.capacity() > kScratchKept) std::vector<ObjectId>().swap(destroyBatch_);
  if (pendingDestroy_.capacity() > kScratchKept) std::vector<ObjectId>().swap(pendingDestroy_);
}

// --- scenes ----------------------------------------------------------------------------

void World::LoadScene(int buildIndex) { pendingScene_ = buildIndex; }

void World::UnloadScene(Scene& scene) {
  // OnDisable/OnDestroy may create objects in the scene being unloaded; they go with it.
  for (int pass = 0; pass < 8 && !scene.roots.empty(); ++pass) {
    std::vector<GameObject*> roots = scene.roots;
    for (GameObject* root : roots)
      if (root->activeInHierarchy_) DeactivateTree(*root);
    for (GameObject* root : roots)
      if (std::find(scene.roots.begin(), scene.roots.end(), root) != scene.roots.end()) DestroyNow(*root);
  }
  scene.roots.clear();
}

void World::ProcessSceneLoad() {
  const int index = pendingScene_;
  pendingScene_ = -1;
  if (index < 0 || index >= sceneCount())
    throw LoadError("scene index " + std::to_string(index) + " is outside the build list (" +
                    std::to_string(sceneCount()) + " scenes)");
  const std::string& path = buildScenes_[static_cast<size_t>(index)];
  // Stage first: a broken scene throws here and the old one stays as it was. A reload of the
  // scene that is up (a restart, the saved level at start-up) stages from the same parsed
  // files that built it cleanly, so the old objects go first and the level is never in
  // memory twice.
  const bool reload = activeStagedAt_ && *activeStagedAt_ == assets().textReplacements() &&
                      active_.buildIndex == index && active_.path == path;
  activeStagedAt_.reset();
  if (reload) UnloadScene(active_);
  std::vector<GameObject*> staged = SceneLoader::StageScene(*this, path);
  assets().Pack(path);
  activeStagedAt_ = assets().textReplacements();
  if (!reload) UnloadScene(active_);
  active_.name = std::filesystem::path(path).stem().string();
  active_.path = path;
  active_.buildIndex = index;
  for (GameObject* root : staged) AddRoot(*root, false);
  std::erase_if(staged, [&](GameObject* root) {
    return !ObjectTable::Find(root->id()) || !root->activeSelf() || !root->inScene_ || root->persistent_;
  });
  for (auto& system : systems_)
    if (system) system->SceneStaged(staged);
  ActivateTrees(staged);
  LeaveRoomForPlay();
  for (auto& system : systems_)
    if (system) system->SceneLoaded(active_);
  if (sceneLoaded.HasSubscribers()) Guarded(nullptr, "sceneLoaded", [&] { sceneLoaded.Raise(active_); });
#if defined(__GLIBC__)
  // What the load freed (its parse trees, the old scene, the bake's height fields) goes back
  // to the system; left in the heap it would stay resident beside the level all through play.
  malloc_trim(0);
#endif
}

void World::LeaveRoomForPlay() {
  for (CallbackList* list : {update_.get(), lateUpdate_.get(), fixedUpdate_.get()}) list->Reserve(WithRoom(list->size()));
  for (Scene* scene : {&persistent_, &active_}) scene->roots.reserve(WithRoom(scene->roots.size()));
  pendingDestroy_.reserve(kSpawnRoom);
  destroyBatch_.reserve(kSpawnRoom);
  // Objects take their handles when first named, so play names some for the first time (a
  // zombie destroyed, a target kept, a collider in its first contact): more in a bigger level.
  ObjectTable::LeaveRoom(kHandleRoom + ObjectTable::LiveCount() / 2);
  auto ready = [](auto& stack) {
    while (stack.lists.size() < kScratchLevels) stack.lists.emplace_back();
    for (auto& list : stack.lists)
      if (list.capacity() < kSpawnRoom) list.reserve(kSpawnRoom);
  };
  ready(activateScratch_);
  ready(deactivateScratch_);
}

// --- the frame -------------------------------------------------------------------------

void World::RunFrame(double unscaledDelta) {
  time_.BeginFrame(unscaledDelta);

  // 1. A scene load requested during the last frame happens now.
  if (pendingScene_ >= 0) ProcessSceneLoad();

  // 2. Start for every behaviour enabled since the last frame.
  RunPendingStarts();

  // 3. Fixed steps: FixedUpdate, then the physics step (trigger enter, stay, exit).
  for (int steps = time_.TakeFixedSteps(); steps > 0; --steps) {
    time_.BeginFixedStep();
    fixedUpdate_->ForEach([](Behaviour& b) {
      if (b.started_) Guarded(&b, "FixedUpdate", [&] { b.FixedUpdate(); });
    });
    if (EngineSystem* physics = system(SystemSlot::Physics)) physics->Step(static_cast<float>(time_.fixedDeltaTime()));
    time_.EndFixedStep();
  }

  // 4. Input: the UI first, then the joystick.
  if (EngineSystem* input = system(SystemSlot::Input)) input->Step(static_cast<float>(time_.unscaledDeltaTime()));
  if (inputPhase) inputPhase();

  // 5. Update, in the order behaviours were enabled.
  RunPendingStarts();  // enabled during fixed steps or input
  update_->ForEach([](Behaviour& b) {
    if (b.started_) Guarded(&b, "Update", [&] { b.Update(); });
  });

  // 6. Routines resume.
  routines_.ResumeDue(clock());

  const float dt = static_cast<float>(time_.deltaTime());
  // 7. Tweens advance.
  if (EngineSystem* tweens = system(SystemSlot::Tweens)) tweens->Step(dt);
  // 8. Animators advance and fire their events; particles simulate.
  if (EngineSystem* animation = system(SystemSlot::Animation)) animation->Step(dt);
  if (EngineSystem* particles = system(SystemSlot::Particles)) particles->Step(dt);
  // 9. Navigation agents move.
  if (EngineSystem* navigation = system(SystemSlot::Navigation)) navigation->Step(dt);

  // 10. LateUpdate.
  lateUpdate_->ForEach([](Behaviour& b) {
    if (b.started_) Guarded(&b, "LateUpdate", [&] { b.LateUpdate(); });
  });

  // 11. Render (windowed only).
  if (EngineSystem* render = system(SystemSlot::Render)) render->Step(static_cast<float>(time_.unscaledDeltaTime()));

  // 12. Destroyed objects are removed.
  FlushDestroyed();
}

// --- static facade ---------------------------------------------------------------------

int SceneManager::sceneCount() { return World::Current().sceneCount(); }
int SceneManager::activeSceneIndex() { return World::Current().activeScene().buildIndex; }
const Scene& SceneManager::GetActiveScene() { return World::Current().activeScene(); }
void SceneManager::LoadScene(int buildIndex) { World::Current().LoadScene(buildIndex); }

}  // namespace evac
