#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/LoadError.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/World.h"

namespace evac {
namespace {

// Receives the rig's clip events; can be told to hit a missing reference mid-handler.
struct AnimEventProbe : Behaviour {
  int ticks = 0;
  std::vector<int> footsteps;
  bool throwMissing = false;
  std::function<void()> onFootstep;  // runs once, at the next footstep
  void Tick() {
    ++ticks;
    if (throwMissing) throw MissingReference();
  }
  void Footstep(int foot) {
    footsteps.push_back(foot);
    if (onFootstep) std::exchange(onFootstep, nullptr)();
  }
  static void Reflect(TypeBuilder<AnimEventProbe>& t) {
    t.Method("Tick", &AnimEventProbe::Tick);
    t.Method("Footstep", &AnimEventProbe::Footstep);
  }
};

constexpr const char* kRig = "tests/assets/anim/rig.json";
constexpr const char* kRigLimp = "tests/assets/anim/rig_limp.json";

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEngineTypes();
    if (!TypeRegistry::Instance().Find("AnimEventProbe")) RegisterComponent<AnimEventProbe, Behaviour>("AnimEventProbe");
    world = std::make_unique<World>(World::Config{.buildFile = ""});
    hero = world->CreateGameObject("Hero");
    body = &world->CreateGameObject("Body", &hero->transform())->transform();
    arm = &world->CreateGameObject("ArmR", body)->transform();
    probe = hero->AddComponent<AnimEventProbe>();
    animator = hero->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(AnimatorControllerRef::Load(kRig));
  }
  void Frames(int count, double dt = 1.0 / 64) {
    for (int i = 0; i < count; ++i) world->RunFrame(dt);
  }
  float StateTime(int layer = 0) const { return animator->GetCurrentStateInfo(layer).normalizedTime; }

  std::unique_ptr<World> world;
  GameObject* hero = nullptr;
  Transform* body = nullptr;
  Transform* arm = nullptr;
  AnimEventProbe* probe = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ParametersByNameAndByHashAgree) {
  constexpr int kRun = Animator::StringToHash("Run");
  animator->SetBool("Run", true);
  EXPECT_TRUE(animator->GetBool(kRun));
  animator->SetBool(kRun, false);
  EXPECT_FALSE(animator->GetBool("Run"));
  animator->SetFloat(Animator::StringToHash("Horizontal"), -2.5f);
  EXPECT_FLOAT_EQ(animator->GetFloat("Horizontal"), -2.5f);
  // Unknown names and the wrong type change nothing.
  animator->SetFloat("Run", 1);
  animator->SetBool("Nope", true);
  EXPECT_FALSE(animator->GetBool("Run"));
  EXPECT_FALSE(animator->GetBool("Nope"));
  EXPECT_NE(Animator::StringToHash("Run"), Animator::StringToHash("run"));
}

TEST_F(AnimatorTest, LayerWeightIsClampedAndTheClampedValueReadsBack) {
  struct Case { float set, read; };
  for (Case c : {Case{-0.5f, 0}, Case{0.25f, 0.25f}, Case{100, 1}, Case{1, 1}}) {
    animator->SetLayerWeight(1, c.set);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), c.read) << "set " << c.set;
  }
  animator->SetLayerWeight(7, 1);  // no such layer: ignored
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(7), 0);
}

TEST_F(AnimatorTest, PlayOfTheCurrentStateContinuesAndOfAnotherRestarts) {
  animator->Play("Swing");
  Frames(8);  // 0.125 s of a 0.5 s clip
  EXPECT_NEAR(StateTime(), 0.25f, 1e-4f);
  animator->Play("Swing");
  Frames(8);
  EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Swing"));
  EXPECT_NEAR(StateTime(), 0.5f, 1e-4f);  // went on, not back to the start
  EXPECT_NEAR(arm->localEulerAngles().y, 45.0f, 0.01f);
  animator->Play("Idle");
  animator->Play("Swing");
  EXPECT_FLOAT_EQ(StateTime(), 0);
  // The exit-time transition takes the swing back to idle after one pass.
  Frames(40);
  EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, KeyframesInterpolateLinearlyAndLoop) {
  animator->SetBool("Run", true);  // else Run goes back to Idle
  animator->Play("Run");
  Frames(16);  // 0.25 s into a 1 s clip from y 0 to 2
  EXPECT_NEAR(body->localPosition().y, 0.5f, 1e-4f);
  Frames(64);  // one more pass: same place
  EXPECT_NEAR(body->localPosition().y, 0.5f, 1e-3f);

  AnimationTrack track;
  track.times = {0, 1, 3};
  track.values = {{0, 0, 0}, {10, 0, 0}, {10, 0, 40}};
  EXPECT_EQ(track.Sample(-1), (Vector3{0, 0, 0}));
  EXPECT_EQ(track.Sample(0.5f), (Vector3{5, 0, 0}));
  EXPECT_EQ(track.Sample(2), (Vector3{10, 0, 20}));
  EXPECT_EQ(track.Sample(9), (Vector3{10, 0, 40}));
}

TEST_F(AnimatorTest, UpperLayerBlendsByWeightOnlyWithinItsMask) {
  animator->Play("Aim", 1);
  animator->SetLayerWeight(1, 0.5f);
  Frames(1);
  EXPECT_NEAR(arm->localPosition().y, 2.0f, 1e-4f);  // halfway from idle's 0 to aim's 4
  EXPECT_EQ(body->localScale(), (Vector3{1, 1, 1}));  // Body is outside the layer's mask
  animator->SetLayerWeight(1, 0);
  Frames(1);
  EXPECT_NEAR(arm->localPosition().y, 0.0f, 1e-4f);
}

TEST_F(AnimatorTest, BlendStatesFollowTheirFloatParameters) {
  struct Case { const char* state; float x, y; Vector3 body; };
  for (Case c : {Case{"Walk", 0.5f, 0, {2, 0, 0}}, Case{"Walk", 4, 0, {3, 0, 0}},
                 Case{"Strafe", 0, 5, {3, 0, 0}},  // beyond the outer clip: all of it
                 Case{"Strafe", 0.5f, 0, {0.5f, 0, 2.5f}}}) {
    animator->Play(c.state);
    animator->SetFloat(c.state[0] == 'W' ? "Speed" : "Horizontal", c.x);
    animator->SetFloat("Vertical", c.y);
    Frames(1);
    EXPECT_TRUE(Vector3::Approximately(body->localPosition(), c.body, 1e-4f))
        << c.state << " " << c.x << "," << c.y << " gave " << body->localPosition();
  }
}

TEST_F(AnimatorTest, BoolTransitionCrossFadesAndReturns) {
  animator->SetBool("Run", true);
  Frames(1);
  EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Run"));
  EXPECT_TRUE(animator->IsInTransition(0));
  Frames(16);
  EXPECT_FALSE(animator->IsInTransition(0));
  animator->SetBool(Animator::StringToHash("Run"), false);
  Frames(1);
  EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, OverrideSetSwapsAClipAndKeepsTheState) {
  animator->SetBool("Run", true);
  animator->SetLayerWeight(1, 0.75f);
  Frames(1);
  animator->Play("Idle");
  animator->SetRuntimeAnimatorController(AnimatorControllerRef::Load(kRigLimp));
  // Same base controller: parameters and weights carry over, only the clip changed.
  EXPECT_TRUE(animator->GetBool("Run"));
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.75f);
  animator->SetBool("Run", false);
  Frames(1);
  EXPECT_NEAR(body->localPosition().y, -1.0f, 1e-4f);
  // Loaded once per world.
  EXPECT_EQ(AnimatorControllerRef::Load(kRigLimp).asset, animator->runtimeAnimatorController().asset);
}

TEST_F(AnimatorTest, ClipEventFiresOncePerPassAtItsTime) {
  struct Case { double dt; int frames; int ticks; };
  // Tick is 0.25 s long with its event at 0.125 s; big steps skip whole passes.
  for (Case c : {Case{1.0 / 64, 64, 4}, Case{0.3, 4, 5}, Case{0.1, 10, 4}}) {
    animator->Play("Idle");
    animator->Play("Tick");
    probe->ticks = 0;
    Frames(c.frames, c.dt);
    EXPECT_EQ(probe->ticks, c.ticks) << "dt " << c.dt;
  }
  animator->Play("Idle");
  animator->Play("Tick");
  probe->ticks = 0;
  Frames(7);  // 0.109 s: not yet
  EXPECT_EQ(probe->ticks, 0);
  Frames(1);  // 0.125 s
  EXPECT_EQ(probe->ticks, 1);

  animator->SetBool("Run", true);
  animator->Play("Run");
  Frames(40);
  EXPECT_EQ(probe->footsteps, std::vector<int>{7});  // the event's argument reaches the method
}

TEST_F(AnimatorTest, MissingReferenceInAnEventHandlerEndsOnlyThatCall) {
  auto* second = hero->AddComponent<AnimEventProbe>();
  probe->throwMissing = true;
  animator->Play("Tick");
  Frames(64);
  EXPECT_EQ(probe->ticks, 4);
  EXPECT_EQ(second->ticks, 4);  // receivers after the failing one still hear it
  EXPECT_NEAR(StateTime(), 4.0f, 1e-3f);
}

TEST_F(AnimatorTest, DisabledAnimatorFreezesItsPose) {
  animator->SetBool("Run", true);
  animator->Play("Run");
  Frames(16);
  const Vector3 pose = body->localPosition();
  const float time = StateTime();
  animator->SetEnabled(false);
  Frames(20);
  EXPECT_EQ(body->localPosition(), pose);
  EXPECT_FLOAT_EQ(StateTime(), time);
  EXPECT_TRUE(probe->footsteps.empty());
  animator->SetEnabled(true);
  Frames(16);
  EXPECT_NEAR(StateTime(), time + 0.25f, 1e-4f);
  EXPECT_EQ(world->systemAs<AnimationSystem>(SystemSlot::Animation)->animatorCount(), 1u);
}

TEST_F(AnimatorTest, CulledAnimatorKeepsTimeAndEventsAndPosesOnlyWhenSeen) {
  animator->SetCullingMode(AnimatorCullingMode::CullUpdateTransforms);
  animator->SetBool("Run", true);
  animator->Play("Run");
  // No camera: nothing is seen, yet the clip runs on and its event fires at 0.5 s.
  Frames(40);
  EXPECT_EQ(body->localPosition(), Vector3{});
  EXPECT_NEAR(StateTime(), 40.0f / 64, 1e-4f);
  EXPECT_EQ(probe->footsteps, std::vector<int>{7});

  GameObject* camera = world->CreateGameObject("Cam");
  camera->SetTag("MainCamera");
  auto* lens = camera->AddComponent<Camera>();
  // Where the side of the view passes 1 m from the hero, 10 m in front of the lens.
  const float side = 10 * std::tan(lens->fieldOfView * 0.5f * Mathf::Deg2Rad) * lens->aspect() + 1;
  struct Case { Vector3 position, euler; bool seen; float radius = 2; };
  // In front of the lens, behind it, and just off the side with only the radius reaching in
  // (and a radius, changed while animating, that no longer reaches).
  for (Case c : {Case{{0, 0, -10}, {0, 0, 0}, true}, Case{{0, 0, 10}, {0, 0, 0}, false},
                 Case{{0, 0, -10}, {0, 180, 0}, false}, Case{{side, 0, -10}, {0, 0, 0}, true},
                 Case{{side + 3, 0, -10}, {0, 0, 0}, false}, Case{{side, 0, -10}, {0, 0, 0}, false, 0.5f}}) {
    animator->SetCullingRadius(c.radius);
    camera->transform().SetPosition(c.position);
    camera->transform().SetEulerAngles(c.euler);
    body->SetLocalPosition({0, -9, 0});
    Frames(16);  // the pass is at 0.875 s or later: its value is never -9
    EXPECT_EQ(body->localPosition().y != -9, c.seen) << c.position.x << " " << c.position.z << " " << c.euler.y;
  }
  // A narrower lens at the same pose no longer reaches the hero at the side.
  animator->SetCullingRadius(2);
  camera->transform().SetPosition({side, 0, -10});
  camera->transform().SetEulerAngles({});
  for (float fov : {60.0f, 20.0f}) {
    lens->fieldOfView = fov;
    body->SetLocalPosition({0, -9, 0});
    Frames(16);
    EXPECT_EQ(body->localPosition().y != -9, fov == 60) << "field of view " << fov;
  }
  // Always animating, a part is posed with no camera at all.
  world->Destroy(camera);
  animator->SetCullingMode(AnimatorCullingMode::AlwaysAnimate);
  body->SetLocalPosition({0, -9, 0});
  Frames(1);
  EXPECT_NE(body->localPosition().y, -9);
}

TEST_F(AnimatorTest, CullingFindsTheModelUnderItsMovedTurnedAndScaledParents) {
  animator->SetCullingMode(AnimatorCullingMode::CullUpdateTransforms);
  GameObject* camera = world->CreateGameObject("Cam");
  camera->SetTag("MainCamera");
  auto* lens = camera->AddComponent<Camera>();
  camera->transform().SetPosition({0, 0, -10});  // looking along +z at the origin
  const float side = 10 * std::tan(lens->fieldOfView * 0.5f * Mathf::Deg2Rad) * lens->aspect() + 1;
  GameObject* crowd = world->CreateGameObject("Crowd");
  GameObject* root = world->CreateGameObject("Root", &crowd->transform());
  hero->transform().SetParent(&root->transform(), false);  // the model at its root's origin
  struct Case { Vector3 crowdAt; float crowdYaw; Vector3 crowdScale, rootLocal; bool seen; };
  // The root's world point is what counts; the radius (2 m) stays in metres under a scaled parent.
  for (Case c : {Case{{}, 0, {1, 1, 1}, {}, true}, Case{{100, 0, 0}, 0, {1, 1, 1}, {-100, 0, 0}, true},
                 Case{{}, 180, {1, 1, 1}, {0, 0, -30}, true}, Case{{}, 180, {1, 1, 1}, {0, 0, 30}, false},
                 Case{{}, 0, {0.5f, 0.5f, 0.5f}, {side * 2, 0, 0}, true},
                 Case{{}, 0, {0.5f, 0.5f, 0.5f}, {(side + 3) * 2, 0, 0}, false},
                 Case{{}, 0, {2, 1, 1}, {side / 2, 0, 0}, true}, Case{{}, 0, {2, 1, 1}, {(side + 3) / 2, 0, 0}, false}}) {
    crowd->transform().SetPosition(c.crowdAt);
    crowd->transform().SetEulerAngles({0, c.crowdYaw, 0});
    crowd->transform().SetLocalScale(c.crowdScale);
    root->transform().SetLocalPosition(c.rootLocal);
    animator->Play("Run", 0, 0.25f);
    body->SetLocalPosition({0, -9, 0});
    Frames(1);
    EXPECT_EQ(body->localPosition().y != -9, c.seen)
        << "crowd at " << c.crowdAt << " yaw " << c.crowdYaw << " scale " << c.crowdScale << " root " << c.rootLocal;
  }
}

TEST_F(AnimatorTest, ACulledAnimatorKeepsTheClockAndStatesOfOneThatIsSeen) {
  // The zombie's own controller (one layer, no events): culled, it only runs its clock. No
  // camera, so the fixture's animator is never seen; its twin always animates.
  animator->SetCullingMode(AnimatorCullingMode::CullUpdateTransforms);
  animator->SetRuntimeAnimatorController(AnimatorControllerRef::Load("anim/zombie.json"));
  GameObject* other = world->CreateGameObject("Twin");
  auto* twin = other->AddComponent<Animator>();
  twin->SetRuntimeAnimatorController(AnimatorControllerRef::Load("anim/zombie.json"));
  // A third, out of the system, takes every step in full: the seen twin, mostly coasting, must
  // pose its parts to the same bits.
  GameObject* third = world->CreateGameObject("Direct");
  auto* direct = third->AddComponent<Animator>();
  direct->SetEnabled(false);
  direct->SetRuntimeAnimatorController(AnimatorControllerRef::Load("anim/zombie.json"));
  const char* parts[] = {"Body", "Body/Head", "Body/ArmL", "Body/ArmR", "LegL", "LegR"};
  for (GameObject* rig : {other, third}) {
    Transform* rigBody = &world->CreateGameObject("Body", &rig->transform())->transform();
    for (const char* name : {"Head", "ArmL", "ArmR"}) world->CreateGameObject(name, rigBody);
    for (const char* name : {"LegL", "LegR"}) world->CreateGameObject(name, &rig->transform());
  }
  twin->Rebind();
  direct->Rebind();
  const std::function<void(Animator&)> steps[] = {
      [](Animator&) {},
      [](Animator& a) { a.SetBool("Run", true); },
      [](Animator& a) { a.SetSpeed(2.5f); },
      [](Animator& a) { a.SetBool("Run", false); },
      [](Animator& a) { a.Play("Run", 0, 0.75f); },  // "Run" is false: back to walking
      [](Animator& a) { a.SetRuntimeAnimatorController(AnimatorControllerRef::Load("anim/zombie_limp.json")); },
      [](Animator& a) { a.SetBool("Run", true); },
  };
  int frame = 0;
  for (const auto& change : steps) {
    change(*animator);
    change(*twin);
    change(*direct);
    for (int i = 0; i < 50; ++i, ++frame) {
      const double dt = frame % 3 == 0 ? 1.0 / 30 : 1.0 / 61;
      world->RunFrame(dt);
      direct->Advance(static_cast<float>(dt));
      const AnimatorStateInfo culled = animator->GetCurrentStateInfo(0), seen = twin->GetCurrentStateInfo(0);
      ASSERT_EQ(culled.nameHash, seen.nameHash) << "frame " << frame;
      ASSERT_EQ(culled.normalizedTime, seen.normalizedTime) << "frame " << frame;
      ASSERT_EQ(animator->IsInTransition(0), twin->IsInTransition(0)) << "frame " << frame;
      ASSERT_EQ(direct->GetCurrentStateInfo(0).normalizedTime, seen.normalizedTime) << "frame " << frame;
      for (const char* path : parts) {
        const Quaternion a = other->transform().Find(path)->localRotation(), b = third->transform().Find(path)->localRotation();
        ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w) << path << " frame " << frame;
      }
      ASSERT_EQ(other->transform().Find("Body")->localPosition(), third->transform().Find("Body")->localPosition());
    }
  }
  EXPECT_TRUE(twin->GetCurrentStateInfo(0).IsName("Run"));
}

TEST_F(AnimatorTest, CoastingClocksKeepTheirOwnPlaceAsOthersLeaveMidStepAndComeBack) {
  // A culled crowd on the zombie controller (no camera: none is ever posed), each at its own
  // speed, so a clock read from another member's place shows.
  const AnimatorControllerRef zombie = AnimatorControllerRef::Load("anim/zombie.json");
  std::vector<Animator*> crowd;
  for (int i = 0; i < 5; ++i) {
    auto* a = world->CreateGameObject("Zombie")->AddComponent<Animator>();
    a->SetCullingMode(AnimatorCullingMode::CullUpdateTransforms);
    a->SetSpeed(1 + 0.25f * i);
    a->SetRuntimeAnimatorController(zombie);
    crowd.push_back(a);
  }
  std::vector<int> steps(crowd.size(), 0);
  auto frames = [&](int count) {
    for (int k = 0; k < count; ++k) {
      Frames(1);
      for (size_t i = 0; i < crowd.size(); ++i) steps[i] += crowd[i]->isActiveAndEnabled();
    }
  };
  auto check = [&](const char* when) {
    for (size_t i = 0; i < crowd.size(); ++i)  // the walk clip is 1.2 s long
      EXPECT_NEAR(crowd[i]->GetCurrentStateInfo(0).normalizedTime, steps[i] / 64.0f * crowd[i]->speed() / 1.2f, 1e-4f)
          << when << ", member " << i;
  };
  // The fixture's animator walks first; its footstep (step 32) takes two members off before
  // their turn in that step.
  probe->onFootstep = [&] {
    crowd[1]->SetEnabled(false);
    crowd[3]->SetEnabled(false);
  };
  animator->SetBool("Run", true);
  animator->Play("Run");
  frames(40);
  EXPECT_EQ(steps[1], 31);
  check("after the footstep");
  crowd[0]->SetEnabled(false);  // half the list is gone: the rest close up
  frames(10);
  check("closed up");
  crowd[3]->SetEnabled(true);
  crowd[1]->SetEnabled(true);
  crowd[4]->SetSpeed(0.5f);
  steps[4] = 0;  // its clock from here on
  const float before = crowd[4]->GetCurrentStateInfo(0).normalizedTime;
  frames(10);
  EXPECT_NEAR(crowd[4]->GetCurrentStateInfo(0).normalizedTime - before, 10 / 64.0f * 0.5f / 1.2f, 1e-4f);
  crowd[4]->Play("Walk", 0, 0);
  steps[4] = 0;
  check("back");
}

TEST_F(AnimatorTest, TransitionsAreLookedAtAgainWhenTheStateChangesUnderUnchangedParameters) {
  animator->SetBool("Run", true);
  Frames(17);
  ASSERT_TRUE(animator->GetCurrentStateInfo(0).IsName("Run"));
  animator->Play("Idle");  // "Run" still holds: back to running on the next step
  Frames(1);
  EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Run"));
  animator->SetBool("Run", true);  // the value it has
  animator->Play("Swing");
  Frames(34);  // the swing's exit time takes it to idle after 32 steps, and "Run" from there
  EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Run"));
  animator->SetBool("Run", false);
  Frames(1);
  EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, APartHeldStillByItsTrackIsWrittenOnlyWhenSomethingMovedIt) {
  Frames(1);  // Idle holds Body at the origin
  const uint64_t still = body->poseVersion();
  Frames(4);
  EXPECT_EQ(body->poseVersion(), still);
  body->SetLocalPosition({0, 5, 0});
  Frames(1);
  EXPECT_EQ(body->localPosition(), Vector3{});
}

TEST_F(AnimatorTest, TurnsMatchEulerAnglesForEveryMixOfTurningAxes) {
  struct Track { const char* path; Vector3 from, mid, to; };  // mid: the key at 0.5 s, or the halfway value
  const Track tracks[] = {{"X", {0, 10, 20}, {45, 10, 20}, {90, 10, 20}},      {"Y", {5, -170, 0}, {5, 0, 0}, {5, 170, 0}},
                          {"Z", {0, 0, 0}, {0, 0, -60}, {0, 0, -120}},         {"XY", {10, 20, 30}, {-15, 50, 30}, {-40, 80, 30}},
                          {"All", {1, 2, 3}, {85.5f, -86.5f, 81.5f}, {170, -175, 160}}, {"Spin", {0, 0, 0}, {360, 0, 0}, {720, 0, 0}},
                          {"Still", {30, 40, 50}, {30, 40, 50}, {30, 40, 50}}};
  std::vector<Transform*> parts;
  for (const Track& t : tracks) parts.push_back(&world->CreateGameObject(t.path, &hero->transform())->transform());
  animator->SetRuntimeAnimatorController(AnimatorControllerRef::Load("tests/assets/anim/turns.json"));
  for (float at : {0.0f, 0.3f, 0.5f, 0.85f, 0.99f}) {  // the clip loops: 1 is 0 again
    animator->Play("Turn", 0, at);
    animator->Advance(0);
    for (size_t i = 0; i < parts.size(); ++i) {
      const Track& t = tracks[i];
      // Piecewise linear through the middle key (the one-segment tracks' middle is their halfway).
      const Vector3 euler = at <= 0.5f ? Vector3::LerpUnclamped(t.from, t.mid, at * 2) : Vector3::LerpUnclamped(t.mid, t.to, at * 2 - 1);
      const Quaternion want = Quaternion::Euler(euler).normalized(), got = parts[i]->localRotation();
      EXPECT_NEAR(got.x, want.x, 2e-6f) << t.path << " at " << at;
      EXPECT_NEAR(got.y, want.y, 2e-6f) << t.path << " at " << at;
      EXPECT_NEAR(got.z, want.z, 2e-6f) << t.path << " at " << at;
      EXPECT_NEAR(got.w, want.w, 2e-6f) << t.path << " at " << at;
    }
  }
  // The still part is written once, and again only after something else turned it.
  Transform* still = parts.back();
  const uint64_t version = still->poseVersion();
  animator->Advance(0.1f);
  EXPECT_EQ(still->poseVersion(), version);
  still->SetLocalRotation(Quaternion::identity());
  animator->Advance(0.1f);
  EXPECT_TRUE(Quaternion::Dot(still->localRotation(), Quaternion::Euler(30, 40, 50)) > 1 - 1e-6f);
}

// The game's own zombie clips, posed frame after frame (forwards, backwards, across the loop,
// on the keys), against the plain reading: each track sampled on its own, Euler angles turned
// by Quaternion::Euler.
TEST_F(AnimatorTest, ZombieClipsPoseAsTheirKeysSayFrameAfterFrame) {
  for (const char* name : {"Head", "ArmL"}) world->CreateGameObject(name, body);
  for (const char* name : {"LegL", "LegR"}) world->CreateGameObject(name, &hero->transform());
  const float times[] = {0, 0.01f, 0.02f, 0.25f, 0.2500001f, 0.5f, 0.74f, 0.99f, 1.0f, 1.37f, 0.3f, 0.0f, 2.999f, 0.6f};
  for (const char* file : {"assets/anim/zombie.json", "assets/anim/zombie_limp.json", "assets/anim/zombie_lurch.json"}) {
    animator->SetRuntimeAnimatorController(AnimatorControllerRef::Load(file));
    animator->Rebind();
    const RuntimeAnimatorController& rc = *animator->runtimeAnimatorController().asset;
    for (const char* state : {"Walk", "Run"}) {
      animator->Play(state, 0, 0);
      animator->SetBool("Run", std::string_view(state) == "Run");
      const AnimationClip* playing = nullptr;
      for (const AnimatorState& s : rc.controller->layers[0].states)
        if (s.name == state) playing = rc.clips[s.clip];
      ASSERT_NE(playing, nullptr) << file << " " << state;
      const AnimationClip& clip = *playing;
      for (float at : times) {
        animator->Play(state, 0, at);
        animator->Advance(0);
        const float t = (at - std::floor(at)) * clip.length;
        for (const AnimationTrack& track : clip.tracks) {
          const Transform* part = hero->transform().Find(track.path);
          ASSERT_NE(part, nullptr) << track.path;
          const Vector3 v = track.Sample(t);
          if (track.property == AnimatedProperty::LocalPosition) {
            EXPECT_NEAR(Vector3::Distance(part->localPosition(), v), 0, 1e-6f) << file << " " << state << " " << track.path << " at " << at;
            continue;
          }
          const Quaternion want = Quaternion::Euler(v).normalized(), got = part->localRotation();
          EXPECT_GT(std::fabs(Quaternion::Dot(want, got)), 1 - 1e-6f) << file << " " << state << " " << track.path << " at " << at;
          EXPECT_NEAR(got.x, want.x, 2e-6f) << file << " " << state << " " << track.path << " at " << at;
          EXPECT_NEAR(got.y, want.y, 2e-6f);
          EXPECT_NEAR(got.z, want.z, 2e-6f);
          EXPECT_NEAR(got.w, want.w, 2e-6f);
        }
      }
    }
  }
}

TEST_F(AnimatorTest, ControllerFieldReadsFromSceneJson) {
  const FieldInfo* field = TypeOf<Animator>().FindField("controller");
  ASSERT_NE(field, nullptr);
  struct NoRefs : ValueContext {
    void ResolveRef(const Json&, std::function<void(GameObject*)>) override {}
  } ctx;
  field->Set(static_cast<Object*>(animator),
             Json{{"controller", kRig}, {"overrides", {{"Run", "Fast"}}}}, ctx);
  animator->SetBool("Run", true);
  animator->Play("Run");
  Frames(1);
  EXPECT_NEAR(body->localPosition().x, 3.0f, 1e-4f);
  try {
    field->Set(static_cast<Object*>(animator), Json{{"controller", "tests/assets/anim/none.json"}}, ctx);
    ADD_FAILURE() << "a missing controller file must fail";
  } catch (const ValueError& e) {
    EXPECT_NE(std::string(e.what()).find("none.json"), std::string::npos) << e.what();
  }
  // The walk's copies of speed and culling follow a set by name; the limits hold.
  for (auto [name, value] : {std::pair{"speed", -1.0f}, std::pair{"cullingRadius", 0.0f}})
    EXPECT_THROW(TypeOf<Animator>().FindField(name)->Set(static_cast<Object*>(animator), Json(value), ctx), ValueError) << name;
  TypeOf<Animator>().FindField("speed")->Set(static_cast<Object*>(animator), Json(2), ctx);
  TypeOf<Animator>().FindField("cullingMode")->Set(static_cast<Object*>(animator), Json("cullUpdateTransforms"), ctx);
  const float before = StateTime();
  body->SetLocalPosition({0, -9, 0});
  Frames(1);  // no camera: not posed
  EXPECT_NEAR(StateTime() - before, 2 / 64.0f / 0.5f, 1e-5f);  // "Fast" is 0.5 s long
  EXPECT_EQ(body->localPosition().y, -9);
}

TEST(AnimatorControllerParse, BadDataNamesTheFileAndTheKey) {
  struct Case { const char* json; const char* key; };
  const Case cases[] = {
      {R"({"layers": [{"name": "B", "states": [{"name": "S", "clip": "Nope"}]}]})", "layers[0].states[0].clip"},
      {R"({"layers": [{"name": "B", "weight": 2, "states": [{"name": "S", "clip": "C"}]}], "clips": {"C": {"length": 1}}})",
       "layers[0].weight"},
      {R"({"layers": [{"name": "B", "states": [{"name": "S", "clip": "C"}]}], "clips": {"C": {"length": 0}}})",
       "clips.C.length"},
      {R"({"layers": [{"name": "B", "states": [{"name": "S", "clip": "C"}]}],
           "clips": {"C": {"length": 1, "tracks": [{"property": "localPosition", "keys": [[0.5, [0,0,0]], [0.2, [0,0,0]]]}]}}})",
       "clips.C.tracks[0].keys[1]"},
      {R"({"parameters": [{"name": "Run", "type": "bool"}],
           "layers": [{"name": "B", "states": [{"name": "S", "clip": "C"}],
                       "transitions": [{"from": "S", "to": "S", "conditions": [{"parameter": "Run", "greater": 1}]}]}],
           "clips": {"C": {"length": 1}}})",
       "layers[0].transitions[0].conditions[0].parameter"},
      {R"({"layers": [{"name": "B", "states": [{"name": "S", "clip": "C", "sped": 2}]}], "clips": {"C": {"length": 1}}})",
       "layers[0].states[0].sped"},
  };
  for (const Case& c : cases) {
    try {
      ParseAnimatorController(nlohmann::json::parse(c.json), "anim/bad.json");
      ADD_FAILURE() << "accepted " << c.key;
    } catch (const LoadError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("anim/bad.json: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.key), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace evac
