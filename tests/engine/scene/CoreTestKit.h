// Shared fixtures for the engine core tests: a behaviour that logs every callback it gets (and
// runs optional hooks), logging stand-ins for the engine systems, and a bug handler that
// records instead of aborting.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/TemplateCodec.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Guard.h"
#include "engine/scene/World.h"

namespace evac::coretest {

inline std::vector<std::string>& Log() {
  static std::vector<std::string> lines;
  return lines;
}
inline void Note(std::string line) { Log().push_back(std::move(line)); }

// Logs "name.Callback" for every callback. Hooks run after the line is logged.
class CoreProbe : public Behaviour {
 public:
  using Hook = std::function<void(CoreProbe&)>;
  int value = 0;    // a plain authored field for loader tests
  float speed = 1;  // [Units: m/s] [Limit: > 0]
  Ref<GameObject> other;
  Ref<Transform> place;
  TemplateRef prefab;  // a template-valued field, as a pool's prefab is
  Hook onAwake, onEnable, onStart, onUpdate, onLateUpdate, onFixedUpdate, onDisable, onDestroy;
  int updates = 0;

  // Runs in every probe's Awake, for probes made from files (reset it after use).
  static Hook& AnyAwake() {
    static Hook hook;
    return hook;
  }
  void Awake() override {
    Run("Awake", onAwake);
    if (AnyAwake()) AnyAwake()(*this);
  }
  void OnEnable() override { Run("OnEnable", onEnable); }
  void Start() override { Run("Start", onStart); }
  void Update() override {
    ++updates;
    Run("Update", onUpdate);
  }
  void LateUpdate() override { Run("LateUpdate", onLateUpdate); }
  void FixedUpdate() override { Run("FixedUpdate", onFixedUpdate); }
  void OnDisable() override { Run("OnDisable", onDisable); }
  void OnDestroy() override { Run("OnDestroy", onDestroy); }

  static void Reflect(TypeBuilder<CoreProbe>& t) {
    t.Field("value", &CoreProbe::value);
    t.Field("speed", &CoreProbe::speed).Positive();
    t.Field("other", &CoreProbe::other);
    t.Field("place", &CoreProbe::place);
    t.Field("prefab", &CoreProbe::prefab);
  }

 private:
  void Run(const char* what, const Hook& hook) {
    Note(gameObject().name + "." + what);
    if (hook) hook(*this);
  }
};

// Overrides nothing: must never appear in a per-frame list.
class CoreInert : public Behaviour {};

inline void RegisterCoreTestTypes() {
  RegisterEngineTypes();
  static bool done = false;
  if (done) return;
  done = true;
  RegisterComponent<CoreProbe, Behaviour>("CoreProbe");
  RegisterComponent<CoreInert, Behaviour>("CoreInert");
}

// Logs "Slot.Step" and "Slot.SceneLoaded" in place of a real engine system.
class LogSystem final : public EngineSystem {
 public:
  explicit LogSystem(std::string name) : name_(std::move(name)) {}
  void SceneLoaded(Scene&) override { Note(name_ + ".SceneLoaded"); }
  void Step(float) override { Note(name_ + ".Step"); }

 private:
  std::string name_;
};

inline void InstallLogSystems(World& world) {
  const char* names[] = {"Physics", "Input", "Tweens", "Animation", "Particles", "Navigation", "Render"};
  for (int i = 0; i < static_cast<int>(SystemSlot::Count); ++i)
    world.SetSystem(static_cast<SystemSlot>(i), std::make_unique<LogSystem>(names[i]));
}

struct ReportedBug {
  std::string path, callback, message;
};
inline std::vector<ReportedBug>& Bugs() {
  static std::vector<ReportedBug> bugs;
  return bugs;
}

// Records bugs for the life of a test, then restores the previous handler.
class BugRecorder {
 public:
  BugRecorder() {
    Bugs().clear();
    previous_ = SetBugHandler([](const std::string& path, const char* callback, const char* message) {
      Bugs().push_back({path, callback, message});
    });
  }
  ~BugRecorder() { SetBugHandler(previous_); }
  BugRecorder(const BugRecorder&) = delete;
  BugRecorder& operator=(const BugRecorder&) = delete;

 private:
  BugHandler previous_;
};

inline World::Config NoScenes() {
  RegisterCoreTestTypes();
  return World::Config{.buildFile = ""};
}

// A world without scenes, a fresh log and recorded bugs.
class CoreFixture : public ::testing::Test {
 protected:
  CoreFixture() { Log().clear(); }
  // A probe on a new object that is still inactive, so hooks can be set before it wakes.
  CoreProbe* Probe(const std::string& name, Transform* parent = nullptr) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->SetActive(false);
    return go->AddComponent<CoreProbe>();
  }
  std::vector<std::string> TakeLog() { return std::exchange(Log(), {}); }
  void Frame(double dt = 1.0 / 60) { world.RunFrame(dt); }

  BugRecorder bugs;
  World world{NoScenes()};
};

using Lines = std::vector<std::string>;

}  // namespace evac::coretest
