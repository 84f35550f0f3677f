/*
 * Checks the engine's frame loop by comparing logs and counts with worked-out expectations. The
 * first test loads a scene with log-writing systems installed and compares two consecutive frames
 * line for line, so a phase that moves, repeats or goes missing fails it. The FixedSteps tests
 * then check how frame time becomes fixed steps: capped, scaled, added to the remainder and spent
 * in whole steps of 0.02 s.
 */
#include <gtest/gtest.h>

#include "tests/engine/scene/CoreTestKit.h"

namespace evac::coretest {
namespace {

// Starts a routine that logs once per frame, and destroys object "B" in its first Update.
class CoreOrderProbe : public CoreProbe {
 public:
  void Start() override {
    CoreProbe::Start();
    // The routine suspends before its first Note, so starting it here adds nothing to this frame's
    // log.
    StartCoroutine(Tick());
  }
  void Update() override {
    CoreProbe::Update();
    // Destruction waits until after Render.Step, so B still gets its LateUpdate in this frame,
    // while its routine never reaches a first Note.
    if (name() == "B") World::Current().Destroy(&gameObject());
  }
  Routine Tick() {
    for (;;) {
      co_await NextFrame();
      Note(name() + ".routine");
    }
  }
};

struct LoadListener {
  void OnLoaded(const Scene& scene) { Note("sceneLoaded:" + scene.name); }
};

void Append(Lines& to, std::initializer_list<const char*> lines) {
  for (const char* l : lines) to.emplace_back(l);
}

TEST(FrameOrder, OneFrameRunsEveryPhaseInTheDocumentedOrder) {
  RegisterCoreTestTypes();
  // The registry is process-wide, so a repeated run finds the type already there.
  if (!TypeRegistry::Instance().Find("CoreOrderProbe")) RegisterComponent<CoreOrderProbe, CoreProbe>("CoreOrderProbe");
  World world(World::Config{.buildFile = "tests/assets/core/order_build.json"});
  InstallLogSystems(world);
  LoadListener listener;
  world.sceneLoaded.Subscribe(&listener, &LoadListener::OnLoaded);
  Log().clear();

  world.LoadScene(0);
  world.RunFrame(0.05);  // 0.05 s of fixed time: two steps, 0.01 s carried over

  Lines first;
  Append(first, {"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "B.Awake", "B.OnEnable"});
  Append(first, {"Physics.SceneLoaded", "Input.SceneLoaded", "Tweens.SceneLoaded", "Animation.SceneLoaded",
                 "Particles.SceneLoaded", "Navigation.SceneLoaded", "Render.SceneLoaded", "sceneLoaded:order"});
  Append(first, {"A.Start", "A1.Start", "B.Start"});
  for (int step = 0; step < 2; ++step) Append(first, {"A.FixedUpdate", "A1.FixedUpdate", "B.FixedUpdate", "Physics.Step"});
  Append(first, {"Input.Step", "A.Update", "A1.Update", "B.Update"});
  // Routines started this frame wait for the next one.
  Append(first, {"Tweens.Step", "Animation.Step", "Particles.Step", "Navigation.Step"});
  Append(first, {"A.LateUpdate", "A1.LateUpdate", "B.LateUpdate", "Render.Step", "B.OnDisable", "B.OnDestroy"});
  EXPECT_EQ(std::exchange(Log(), {}), first);

  world.RunFrame(0.05);  // 0.01 carried + 0.05: three steps
  Lines second;
  for (int step = 0; step < 3; ++step) Append(second, {"A.FixedUpdate", "A1.FixedUpdate", "Physics.Step"});
  // Routines resume between the last Update and Tweens.Step; B is gone, so A and A1 alone log.
  Append(second, {"Input.Step", "A.Update", "A1.Update", "A.routine", "A1.routine"});
  Append(second, {"Tweens.Step", "Animation.Step", "Particles.Step", "Navigation.Step"});
  Append(second, {"A.LateUpdate", "A1.LateUpdate", "Render.Step"});
  EXPECT_EQ(std::exchange(Log(), {}), second);
}

class FixedSteps : public CoreFixture {};

TEST_F(FixedSteps, FixedUpdateRunsOncePerWholeStepOfScaledTime) {
  struct Case {
    const char* name;
    double dt;
    double timeScale;
    // Its length also sets how many frames run. At 1/60 s the first frame holds 0.0167 s and steps
    // zero times, and the sixth reaches 0.1 s, the fifth whole step.
    std::vector<int> stepsPerFrame;
  };
  const Case cases[] = {
      {"exactly one step per frame", 0.02, 1, {1, 1, 1, 1}},
      {"60 fps carries the remainder", 1.0 / 60, 1, {0, 1, 1, 1, 1, 1, 0}},
      {"0.05 s frames alternate two and three", 0.05, 1, {2, 3, 2, 3}},
      {"a long frame is capped at 1/3 s", 1.0, 1, {16, 17, 17}},
      {"half time scale", 0.04, 0.5, {1, 1, 1}},
      {"paused", 0.05, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh World per case starts with no carried remainder.
    World w(NoScenes());
    w.time().SetTimeScale(c.timeScale);
    GameObject* go = w.CreateGameObject("F");
    auto* probe = go->AddComponent<CoreProbe>();
    int fixed = 0;
    probe->onFixedUpdate = [&](CoreProbe&) { ++fixed; };
    std::vector<int> got;
    for (size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
      fixed = 0;
      w.RunFrame(c.dt);
      got.push_back(fixed);
    }
    EXPECT_EQ(got, c.stepsPerFrame);
  }
}

TEST_F(FixedSteps, DeltaTimeIsScaledAndCappedButUnscaledIsNot) {
  // The 1.0 s frame is capped to 1/3 s before the 0.5 scale, giving 1/6 s.
  world.time().SetTimeScale(0.5);
  Frame(1.0);
  EXPECT_DOUBLE_EQ(world.time().deltaTime(), 0.5 / 3.0);
  EXPECT_DOUBLE_EQ(world.time().unscaledDeltaTime(), 1.0);
  EXPECT_DOUBLE_EQ(world.time().time(), 0.5 / 3.0);
  EXPECT_DOUBLE_EQ(world.time().unscaledTime(), 1.0);
  // Inside a fixed step the game sees the step, not the frame.
  CoreProbe* p = Probe("P");
  // Stays -1 if no fixed step runs, which fails the check below.
  double seenDelta = -1;
  p->onFixedUpdate = [&](CoreProbe&) { seenDelta = Time::deltaTime(); };
  p->gameObject().SetActive(true);
  Frame(0.1);
  EXPECT_FLOAT_EQ(static_cast<float>(seenDelta), 0.02f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
}

}  // namespace
}  // namespace evac::coretest
