/*
 * Loads a scene through a real World and runs two frames on it. The checks cover a tagged object
 * whose component got its speed from the loaded data instead of the default 0, one Update per
 * frame, and a nested object's world position.
 */
#include <gtest/gtest.h>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/World.h"

namespace evac {
namespace {

struct SmokeCounter : Behaviour {
  float speed = 0;
  int updates = 0;
  std::vector<std::string>* log = nullptr;
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { ++updates; }
  void Log(const char* what) {
    if (log) log->push_back(what);
  }
  static void Reflect(TypeBuilder<SmokeCounter>& t) { t.Field("speed", &SmokeCounter::speed); }
};

TEST(Smoke, LoadsASceneAndRunsFrames) {
  RegisterEngineTypes();
  // The registry is shared by the whole process, so a repeated run may find the name already
  // there; registering on a failed Find keeps it to one entry.
  if (!TypeRegistry::Instance().Find("SmokeCounter")) RegisterComponent<SmokeCounter, Behaviour>("SmokeCounter");
  World world(World::Config{.buildFile = "tests/assets/smoke_build.json"});
  world.LoadScene(0);
  world.RunFrame(1.0 / 60);
  GameObject* a = GameObject::FindWithTag("Player");
  ASSERT_NE(a, nullptr);
  auto* counter = a->GetComponent<SmokeCounter>();
  ASSERT_NE(counter, nullptr);
  EXPECT_FLOAT_EQ(counter->speed, 2.5f);
  EXPECT_EQ(counter->updates, 1);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(counter->updates, 2);
  EXPECT_EQ(GameObject::Find("A/B")->transform().position(), (Vector3{1, 0, 0}));
}

}  // namespace
}  // namespace evac
