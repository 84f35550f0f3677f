// The engine's world: every live object, the loaded scenes, time, the random source, the
// preferences store, the routine scheduler and the engine systems, and the one function that
// runs a frame. One World is current at a time; the static facades (Time, Random, PlayerPrefs,
// SceneManager, GameObject::Find...) read it.
#pragma once

#include <array>
#include <deque>
#include <span>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/event/Event.h"
#include "engine/prefs/Prefs.h"
#include "engine/random/Random.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace evac {

class AssetDatabase;
class Behaviour;
class CallbackList;
class Prefs;
struct TemplateRef;
struct ProjectSettings;

// An engine module that runs at a fixed point of the frame (see World::RunFrame).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // A scene's objects are built and about to go live (no Awake has run yet), the old scene's
  // gone: a system may make room now for what they bring, in one step instead of one growth
  // per object.
  virtual void SceneStaged(std::span<GameObject* const>) {}
  // After a scene's objects were created and enabled, before the game hears of it.
  virtual void SceneLoaded(Scene&) {}
  virtual void Step(float deltaTime) = 0;
};

enum class SystemSlot : int { Physics, Input, Tweens, Animation, Particles, Navigation, Render, Count };

class World {
 public:
  struct Config {
    std::filesystem::path projectRoot;     // holds assets/; default: EVAC_SOURCE_DIR
    std::string buildFile = "assets/build.json";
    uint64_t seed = 1;
    std::unique_ptr<Prefs> prefs;          // default: an in-memory store
  };
  explicit World(Config config);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* TryCurrent() noexcept { return current_; }

  // --- objects ---------------------------------------------------------------------------
  // A new empty object, live at once, under `parent` or at the root of the active scene.
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  GameObject* Instantiate(const TemplateRef& source, Transform* parent = nullptr);
  GameObject* Instantiate(const TemplateRef& source, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
  // Takes effect at the end of the frame.
  void Destroy(Object* target);
  void DontDestroyOnLoad(GameObject& object);
  // Hierarchy order: persistent objects first, then the active scene.
  template <class F> void ForEachRoot(F&& visit) const {
    for (GameObject* go : persistent_.roots) visit(*go);
    for (GameObject* go : active_.roots) visit(*go);
  }
  template <class T> T* FindObjectOfType(bool includeInactive = false) const;

  // --- scenes ----------------------------------------------------------------------------
  int sceneCount() const noexcept { return static_cast<int>(buildScenes_.size()); }
  const std::vector<std::string>& buildScenes() const noexcept { return buildScenes_; }
  const Scene& activeScene() const noexcept { return active_; }
  const Scene& persistentScene() const noexcept { return persistent_; }
  // Loads at the start of the next frame; the rest of this frame runs in the old scene.
  void LoadScene(int buildIndex);
  bool sceneLoadPending() const noexcept { return pendingScene_ >= 0; }
  Event<const Scene&> sceneLoaded;

  // --- services --------------------------------------------------------------------------
  TimeState& time() noexcept { return time_; }
  RandomSource& random() noexcept { return random_; }
  Prefs& prefs() noexcept { return *prefs_; }
  void SetPrefs(std::unique_ptr<Prefs> prefs);
  RoutineScheduler& routines() noexcept { return routines_; }
  RoutineScheduler::Clock clock() const noexcept {
    return {time_.time(), time_.unscaledTime(), time_.frameCount()};
  }
  AssetDatabase& assets() noexcept { return *assets_; }
  // The one copy of each object name.
  NameTable& names() noexcept { return names_; }
  const ProjectSettings& project() const;
  EngineSystem* system(SystemSlot slot) const noexcept { return systems_[static_cast<int>(slot)].get(); }
  void SetSystem(SystemSlot slot, std::unique_ptr<EngineSystem> system);
  template <class S> S* systemAs(SystemSlot slot) const { return static_cast<S*>(system(slot)); }

  // Per-World state of engine modules that have no frame step (render lists, audio, haptics):
  // made on first use, destroyed with the World after its objects are gone.
  template <class T> T& Local() {
    auto& slot = locals_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<LocalHolder<T>>();
    return static_cast<LocalHolder<T>&>(*slot).value;
  }
  template <class T> T* FindLocal() const {
    auto it = locals_.find(std::type_index(typeid(T)));
    return it == locals_.end() ? nullptr : &static_cast<LocalHolder<T>&>(*it->second).value;
  }

  // --- the frame -------------------------------------------------------------------------
  // Runs one frame of `unscaledDelta` seconds in the documented order.
  void RunFrame(double unscaledDelta);
  // Hook for the input phase (the scenario runner and the window use it).
  std::function<void()> inputPhase;
  // Developer tools a player does not see (the debug level button): on with evac --debug and
  // in scenarios that ask for "debug": true.
  bool debugTools = false;
  size_t objectCount() const noexcept { return objectCount_; }
  // Counts behaviours going live or not and components going away anywhere in this world, so
  // a system that worked something out from components knows when none of it can be stale.
  uint64_t behaviourChanges() const noexcept { return behaviourChanges_; }

 private:
  // The scene module's own calls (engine/scene/internal/WorldInternals.h says what each does).
  friend class WorldInternals;
  void OnBehaviourEnabled(Behaviour& b);
  void OnBehaviourDisabled(Behaviour& b);
  void ActivateTree(GameObject& root);
  void ActivateTrees(std::span<GameObject* const> roots);
  void DeactivateTree(GameObject& root);
  GameObject* NewDetachedObject(std::string name);
  void AttachLive(GameObject& object, Transform* parent);
  void DestroyDetached(GameObject* object);
  void RemoveRoot(GameObject& object);
  void AddRoot(GameObject& object, bool persistent);

  // Reusable lists for activation walks; one per nesting level (an Awake may activate more).
  template <class T>
  struct ScratchStack {
    std::deque<std::vector<T>> lists;
    size_t depth = 0;
  };
  template <class T>
  class Scratch;
  // Entries a reusable list keeps between uses; past this it was grown by a load and is freed.
  static constexpr size_t kScratchKept = 4096;
  // What a loaded level leaves spare in its lists for what play adds (pool spawns, a health
  // bar shown for the first time, nested activations), so steady play allocates nothing.
  static constexpr size_t kSpawnRoom = 256;
  static constexpr size_t kScratchLevels = 4;
  static constexpr size_t kHandleRoom = 1024;
  static size_t WithRoom(size_t size) { return size + size / 2 + kSpawnRoom; }
  void LeaveRoomForPlay();
  static size_t CountTree(const GameObject& root);
  ScratchStack<GameObject*> activateScratch_;
  ScratchStack<GameObject*> deactivateScratch_;
  void ProcessSceneLoad();
  void RunPendingStarts();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void FlushDestroyed();
  void UnloadScene(Scene& scene);

  struct LocalBase {
    virtual ~LocalBase() = default;
  };
  template <class T> struct LocalHolder final : LocalBase {
    T value;
  };

  // The lists behind the static event facades, by facade (WorldEvent), made on first use.
  template <class... Args>
  friend class WorldEvent;
  template <class E> E& EventSlot(uint32_t slot) {
    if (slot >= eventSlots_.size()) eventSlots_.resize(slot + 1);
    auto& held = eventSlots_[slot];
    if (!held) held = std::make_unique<LocalHolder<E>>();
    return static_cast<LocalHolder<E>&>(*held).value;
  }
  template <class E> E* FindEventSlot(uint32_t slot) const {
    if (slot >= eventSlots_.size() || !eventSlots_[slot]) return nullptr;
    return &static_cast<LocalHolder<E>&>(*eventSlots_[slot]).value;
  }

  static inline World* current_ = nullptr;  // the newest live World
  World* previous_ = nullptr;                // the live World made before this one
  // First member: every object (the asset database's templates too) is gone before it.
  ObjectTable objects_;
  NameTable names_;

  std::filesystem::path projectRoot_;
  std::unique_ptr<AssetDatabase> assets_;
  std::vector<std::string> buildScenes_;
  TimeState time_;
  RandomSource random_;
  std::unique_ptr<Prefs> prefs_;
  RoutineScheduler routines_;
  std::array<std::unique_ptr<EngineSystem>, static_cast<size_t>(SystemSlot::Count)> systems_;

  Scene persistent_;
  Scene active_;
  int pendingScene_ = -1;
  // The asset database's text replacements when the active scene was staged (none: it was
  // not staged from a file, or staging it failed).
  std::optional<uint64_t> activeStagedAt_;

  std::unique_ptr<CallbackList> update_;
  std::unique_ptr<CallbackList> lateUpdate_;
  std::unique_ptr<CallbackList> fixedUpdate_;
  std::vector<ObjectId> pendingStarts_;
  std::vector<ObjectId> pendingDestroy_;
  std::vector<ObjectId> destroyBatch_;  // the queue being worked through
  size_t objectCount_ = 0;
  uint64_t behaviourChanges_ = 0;
  std::unordered_map<std::type_index, std::unique_ptr<LocalBase>> locals_;
  std::vector<std::unique_ptr<LocalBase>> eventSlots_;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  ForEachRoot([&](GameObject& root) {
    if (!found) found = root.GetComponentInChildren<T>(includeInactive);
  });
  return found;
}

// Scene control for the game (static, on the current World).
struct SceneManager {
  static int sceneCount();
  static int activeSceneIndex();
  static const Scene& GetActiveScene();
  static void LoadScene(int buildIndex);
};

}  // namespace evac
