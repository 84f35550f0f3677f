/*
 * Pins down when a component's callbacks run, from Awake to OnDestroy, as its object is activated,
 * disabled, destroyed or changed in the middle of a frame. Tests set up probes that are still
 * inactive, hang handlers on them, activate them, run frames and compare the log the callbacks
 * leave. TakeLog empties that log, so each comparison covers what happened since the last one.
 * Frame lengths matter too, because they decide whether FixedUpdate lines appear.
 */
#include <gtest/gtest.h>

#include "tests/engine/scene/CoreTestKit.h"

namespace evac::coretest {
namespace {

class Lifecycle : public CoreFixture {};

TEST_F(Lifecycle, AwakeOnceAndEnableDisableFollowActiveAndEnabled) {
  CoreProbe* p = Probe("P");
  GameObject& go = p->gameObject();
  EXPECT_EQ(TakeLog(), Lines{});  // inactive: not even Awake

  go.SetActive(true);
  EXPECT_EQ(TakeLog(), (Lines{"P.Awake", "P.OnEnable"}));

  struct Step {
    const char* what;
    std::function<void()> act;
    Lines expected;
  };
  // The steps share one object and build on each other, so their order matters. A callback is due
  // when "active and enabled" changes as a whole: after "disable while inactive", activating
  // leaves it false and logs nothing, and the later enable logs OnEnable.
  const Step steps[] = {
      {"deactivate", [&] { go.SetActive(false); }, {"P.OnDisable"}},
      {"deactivate again", [&] { go.SetActive(false); }, {}},
      {"disable while inactive", [&] { p->SetEnabled(false); }, {}},
      {"activate while disabled", [&] { go.SetActive(true); }, {}},
      {"enable", [&] { p->SetEnabled(true); }, {"P.OnEnable"}},
      {"enable again", [&] { p->SetEnabled(true); }, {}},
      {"disable", [&] { p->SetEnabled(false); }, {"P.OnDisable"}},
      {"re-enable", [&] { p->SetEnabled(true); }, {"P.OnEnable"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(TakeLog(), s.expected);
  }
  EXPECT_TRUE(p->isActiveAndEnabled());
}

TEST_F(Lifecycle, ObjectUnderAnInactiveParentWakesWhenItFirstBecomesActiveInTheHierarchy) {
  GameObject* parent = world.CreateGameObject("Parent");
  parent->SetActive(false);
  CoreProbe* child = Probe("Child", &parent->transform());
  child->gameObject().SetActive(true);  // active itself, but the parent is not
  Frame();
  EXPECT_EQ(TakeLog(), Lines{});
  EXPECT_FALSE(child->gameObject().activeInHierarchy());

  parent->SetActive(true);
  EXPECT_EQ(TakeLog(), (Lines{"Child.Awake", "Child.OnEnable"}));
  // The second activation must bring OnEnable without another Awake.
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(TakeLog(), (Lines{"Child.OnDisable", "Child.OnEnable"}));
}

TEST_F(Lifecycle, StartRunsOnceBeforeTheFirstUpdate) {
  CoreProbe* p = Probe("P");
  p->gameObject().SetActive(true);
  TakeLog();
  Frame();
  Frame();
  // Toggling after Start has run must not bring a second Start.
  p->SetEnabled(false);
  p->SetEnabled(true);
  Frame();
  // 1/60 s frames: no fixed step in the first frame, one in each of the next two.
  EXPECT_EQ(TakeLog(), (Lines{"P.Start", "P.Update", "P.LateUpdate", "P.FixedUpdate", "P.Update", "P.LateUpdate",
                              "P.OnDisable", "P.OnEnable", "P.FixedUpdate", "P.Update", "P.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledBeforeItsStartGetsStartWhenReEnabled) {
  CoreProbe* p = Probe("P");
  p->gameObject().SetActive(true);
  p->SetEnabled(false);
  Frame();
  Frame();
  EXPECT_EQ(TakeLog(), (Lines{"P.Awake", "P.OnEnable", "P.OnDisable"}));
  p->SetEnabled(true);
  // The two earlier frames used one step and left 0.0133 s, so 0.02 s more makes one fixed step,
  // and Start has to come before it.
  Frame(0.02);
  EXPECT_EQ(TakeLog(), (Lines{"P.OnEnable", "P.Start", "P.FixedUpdate", "P.Update", "P.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
  CoreProbe* a = Probe("A");
  CoreProbe* child = Probe("Child", &a->transform());
  CoreProbe* b = Probe("B");
  // B is enabled last, so A and Child have already updated when B's handler asks for the
  // destruction.
  for (CoreProbe* p : {a, child, b}) p->gameObject().SetActive(true);
  Ref<GameObject> aRef = &a->gameObject();
  Ref<CoreProbe> childRef = child;
  b->onUpdate = [&](CoreProbe&) {
    world.Destroy(aRef.Get());
    EXPECT_TRUE(aRef) << "still there for the rest of the frame";
  };
  const size_t objectsBefore = world.objectCount();
  Frame();
  Lines log = TakeLog();
  // A updated before B asked; its LateUpdate still runs; then it and its child go.
  Lines tail(log.end() - 4, log.end());
  // Both objects are disabled before either gets OnDestroy, and the parent comes before its child
  // in each pass.
  EXPECT_EQ(tail, (Lines{"A.OnDisable", "Child.OnDisable", "A.OnDestroy", "Child.OnDestroy"}));
  EXPECT_NE(std::find(log.begin(), log.end(), "A.LateUpdate"), log.end());
  EXPECT_FALSE(aRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(world.objectCount(), objectsBefore - 2);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
  CoreProbe* p = Probe("P");
  p->gameObject().SetActive(true);
  Ref<CoreProbe> ref = p;
  Ref<GameObject> go = &p->gameObject();
  world.Destroy(p);
  world.Destroy(&go->transform());  // a Transform is never destroyed on its own
  Frame();
  EXPECT_FALSE(ref);
  ASSERT_TRUE(go);
  EXPECT_EQ(go->GetComponent<CoreProbe>(), nullptr);
  // The component keeps its whole first frame, Start included, because the destruction asked for
  // earlier waits for the frame's end.
  EXPECT_EQ(TakeLog(), (Lines{"P.Awake", "P.OnEnable", "P.Start", "P.Update", "P.LateUpdate", "P.OnDisable", "P.OnDestroy"}));
}

// Components added while the object wakes (the list outgrows the room inside it mid-walk)
// each wake once; destroying some keeps the others in order, the transform first.
TEST_F(Lifecycle, ComponentsKeepTheirOrderAsTheListGrowsAndShrinks) {
  CoreProbe* first = Probe("S");
  GameObject& go = first->gameObject();
  first->value = 1;
  // Adds four more probes while the object's components are being woken; they have no handler of
  // their own, so the adding stops there.
  first->onAwake = [&](CoreProbe&) {
    for (int v = 2; v <= 5; ++v) go.AddComponent<CoreProbe>()->value = v;
  };
  go.SetActive(true);
  auto values = [&] {
    std::vector<int> out;
    for (const auto& c : go.components())
      if (auto* p = dynamic_cast<CoreProbe*>(c.get())) out.push_back(p->value);
    return out;
  };
  EXPECT_EQ(values(), (std::vector<int>{1, 2, 3, 4, 5}));
  const Lines log = TakeLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "S.Awake"), 5);
  EXPECT_EQ(std::count(log.begin(), log.end(), "S.OnEnable"), 5);

  // Taken in list order, values 1 to 5; destroying indexes 0, 2 and 4 takes out 1, 3 and 5, which
  // leaves the transform and two probes.
  std::vector<CoreProbe*> probes = go.GetComponents<CoreProbe>();
  world.Destroy(probes[0]);
  world.Destroy(probes[2]);
  world.Destroy(probes[4]);
  Frame();
  EXPECT_EQ(values(), (std::vector<int>{2, 4}));
  ASSERT_EQ(go.components().size(), 3u);
  EXPECT_EQ(go.components()[0].get(), &go.transform());
  go.AddComponent<CoreInert>();
  EXPECT_EQ(go.components().size(), 4u);
  EXPECT_EQ(values(), (std::vector<int>{2, 4}));
}

TEST_F(Lifecycle, UpdateThatDeactivatesItsOwnObjectEndsItsFrameThere) {
  CoreProbe* a = Probe("A");
  CoreProbe* b = Probe("B");
  // A loses its LateUpdate once it goes inactive, while B's frame is unaffected. The two 0.01 s
  // frames add up to one fixed step, which falls in the second and reaches B alone.
  a->onUpdate = [](CoreProbe& self) { self.gameObject().SetActive(false); };
  a->gameObject().SetActive(true);
  b->gameObject().SetActive(true);
  Frame(0.01);
  EXPECT_EQ(TakeLog(), (Lines{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "A.Start", "B.Start", "A.Update",
                              "A.OnDisable", "B.Update", "B.LateUpdate"}));
  Frame(0.01);
  EXPECT_EQ(TakeLog(), (Lines{"B.FixedUpdate", "B.Update", "B.LateUpdate"}));
}

TEST_F(Lifecycle, OnDisableThatDestroysAnotherObjectDefersToTheEndOfTheFrame) {
  CoreProbe* a = Probe("A");
  CoreProbe* b = Probe("B");
  CoreProbe* c = Probe("C");
  Ref<GameObject> cRef = &c->gameObject();
  b->onDisable = [&](CoreProbe&) { world.Destroy(cRef.Get()); };
  // B is switched off inside A's Update, before its own turn, so it gets neither Update nor
  // LateUpdate. Its OnDisable asks for C's destruction, but C still finishes the frame.
  a->onUpdate = [&](CoreProbe&) { b->gameObject().SetActive(false); };
  for (CoreProbe* p : {a, b, c}) p->gameObject().SetActive(true);
  TakeLog();
  Frame(0.01);
  EXPECT_EQ(TakeLog(), (Lines{"A.Start", "B.Start", "C.Start", "A.Update", "B.OnDisable", "C.Update", "A.LateUpdate",
                              "C.LateUpdate", "C.OnDisable", "C.OnDestroy"}));
  EXPECT_FALSE(cRef);
}

TEST_F(Lifecycle, ObjectMadeDuringUpdateWakesAtOnceAndUpdatesFromTheNextFrame) {
  CoreProbe* spawner = Probe("Spawner");
  spawner->onUpdate = [&](CoreProbe& self) {
    // The count already includes the running call, so 1 means the first Update and the second
    // frame spawns nothing.
    if (self.updates != 1) return;
    world.CreateGameObject("New")->AddComponent<CoreProbe>();
  };
  spawner->gameObject().SetActive(true);
  // Two frames of 0.005 s stay under one fixed step, which keeps FixedUpdate out of both logs.
  Frame(0.005);
  EXPECT_EQ(TakeLog(), (Lines{"Spawner.Awake", "Spawner.OnEnable", "Spawner.Start", "Spawner.Update", "New.Awake",
                              "New.OnEnable", "Spawner.LateUpdate"}));
  Frame(0.005);
  EXPECT_EQ(TakeLog(), (Lines{"New.Start", "Spawner.Update", "New.Update", "Spawner.LateUpdate", "New.LateUpdate"}));
}

TEST_F(Lifecycle, UpdateRunsInEnableOrder) {
  CoreProbe* a = Probe("A");
  CoreProbe* b = Probe("B");
  CoreProbe* c = Probe("C");
  for (CoreProbe* p : {c, a, b}) p->gameObject().SetActive(true);
  a->SetEnabled(false);
  a->SetEnabled(true);  // re-enabling moves it to the end
  Frame(0.01);
  Lines updates;
  // The dot in the suffix keeps LateUpdate lines out.
  for (const std::string& line : TakeLog())
    if (line.ends_with(".Update")) updates.push_back(line);
  EXPECT_EQ(updates, (Lines{"C.Update", "B.Update", "A.Update"}));
}

TEST_F(Lifecycle, AwakeThatDeactivatesALaterObjectKeepsThatObjectAsleep) {
  GameObject* root = world.CreateGameObject("Root");
  root->SetActive(false);
  CoreProbe* first = Probe("First", &root->transform());
  CoreProbe* second = Probe("Second", &root->transform());
  first->gameObject().SetActive(true);
  second->gameObject().SetActive(true);
  // Both children are active in themselves and wait for the root. Waking First switches Second
  // off, so the walk must look at Second's state when it gets there, not beforehand.
  first->onAwake = [&](CoreProbe&) { second->gameObject().SetActive(false); };
  root->SetActive(true);
  EXPECT_EQ(TakeLog(), (Lines{"First.Awake", "First.OnEnable"}));
  second->gameObject().SetActive(true);
  EXPECT_EQ(TakeLog(), (Lines{"Second.Awake", "Second.OnEnable"}));
}

TEST_F(Lifecycle, BehaviourThatOverridesNothingIsInNoFrameList) {
  // Observable through cost only; here: it gets no callbacks and the frame does not touch it.
  GameObject* go = world.CreateGameObject("Inert");
  go->AddComponent<CoreInert>();
  // The mask is kept per type. The second check shows that the bits do get set for a type with
  // these callbacks, so a mask stuck at zero would not pass.
  EXPECT_EQ(TypeOf<CoreInert>().callbacks & (kCallsUpdate | kCallsLateUpdate | kCallsFixedUpdate), 0u);
  EXPECT_EQ(TypeOf<CoreProbe>().callbacks & (kCallsUpdate | kCallsLateUpdate | kCallsFixedUpdate),
            kCallsUpdate | kCallsLateUpdate | kCallsFixedUpdate);
}

}  // namespace
}  // namespace evac::coretest
