/*
 * Steps the motion coroutines through frames of chosen length and compares the driven object with
 * values worked out here. A routine takes its first step as it is started, and one more in each
 * later frame, so the tests can say which frame should show which progress. Tables of cases put
 * the linear moves and the rising arcs through shared checks, while the child-by-child fades have
 * their own fixture. Bugs reported during a test are collected and make it fail at the end.
 */
#include "game/core/Helper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Guard.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"

namespace evac {
namespace {

// Adds nothing to Behaviour; it exists because a coroutine needs a component to run on.
struct CoreTestRoutineHost : Behaviour {};

// The bug handler is a plain function and cannot capture the fixture, so it finds the current
// test's list through this pointer. It is null between tests.
std::vector<std::string>* gBugs = nullptr;
void RecordBug(const std::string& path, const char* callback, const char* message) {
  if (gBugs) gBugs->push_back(path + " " + callback + ": " + message);
}

bool Near(Vector3 a, Vector3 b, float eps = 1e-4f) { return Vector3::Approximately(a, b, eps); }

// A world with one host that runs the routines. Begin(dt) plays one frame first, so the
// routine's first step (run inside StartCoroutine) sees that frame's time step, as it does
// when a component starts it from Update.
class HelperTest : public ::testing::Test {
 protected:
  HelperTest() {
    RegisterGameTypes();
    // The registry outlives a single test, so the type is registered by the first one and found by
    // the rest.
    if (!TypeRegistry::Instance().Find("CoreTestRoutineHost"))
      RegisterComponent<CoreTestRoutineHost, Behaviour>("CoreTestRoutineHost");
    host = world.CreateGameObject("Host")->AddComponent<CoreTestRoutineHost>();
    gBugs = &bugs;
    previousHandler = SetBugHandler(&RecordBug);
  }
  // The old handler goes back before the members die: the list is destroyed before the world, and
  // a bug raised while the world ends must not be written to it. The message is evaluated only on
  // failure, so front() is not called on an empty list.
  ~HelperTest() override {
    SetBugHandler(previousHandler);
    gBugs = nullptr;
    EXPECT_TRUE(bugs.empty()) << bugs.front();
  }

  // The position is in world space even under a parent; a test that wants local coordinates sets
  // them afterwards.
  GameObject* Make(const char* name, Vector3 position = {}, Transform* parent = nullptr) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->transform().SetPosition(position);
    return go;
  }
  void Begin(Routine routine, double dt) {
    world.RunFrame(dt);
    host->StartCoroutine(std::move(routine));
  }
  // Counts the routines of the whole world, so a test can expect 0 or 1 only while nothing else
  // runs there.
  size_t running() { return world.routines().liveCount(); }

  World world{World::Config{.buildFile = ""}};
  CoreTestRoutineHost* host = nullptr;
  std::vector<std::string> bugs;
  BugHandler previousHandler = nullptr;
};

// One linear routine: what it drives and the value it should show at progress t.
struct LinearCase {
  const char* name;
  // A factory rather than a routine, because each timing needs a fresh one bound to new objects.
  std::function<Routine(GameObject& moved, GameObject& target, float duration)> make;
  std::function<Vector3(GameObject& moved)> read;
  std::function<Vector3(float t)> expected;
};

// Does not clamp t; callers limit it to 1 themselves.
Vector3 Lerp(Vector3 a, Vector3 b, float t) { return Vector3::LerpUnclamped(a, b, t); }

const Vector3 kMovedStart{1, 2, 3};
const Vector3 kTargetPos{5, 2, -1};

// The target stands still in these cases, so following it must trace the same line as moving to a
// fixed point. Chasing a target that moves has its own test.
std::vector<LinearCase> LinearCases() {
  return {
      {"ScaleChanger",
       [](GameObject& m, GameObject&, float d) { return Helper::ScaleChanger(m, {0.5f, 0.5f, 0.5f}, {2, 3, 4}, d); },
       [](GameObject& m) { return m.transform().localScale(); },
       [](float t) { return Lerp({0.5f, 0.5f, 0.5f}, {2, 3, 4}, t); }},
      // 350 -> 10 goes back through 180, the long way; compare facing, not Euler triples.
      {"RotationChanger",
       [](GameObject& m, GameObject&, float d) { return Helper::RotationChanger(m, {0, 350, 0}, {0, 10, 0}, d); },
       [](GameObject& m) { return m.transform().forward(); },
       [](float t) { return Quaternion::Euler(Lerp({0, 350, 0}, {0, 10, 0}, t)) * Vector3::forward(); }},
      {"MovetoPoint",
       [](GameObject& m, GameObject&, float d) { return Helper::MovetoPoint(m, kTargetPos, d); },
       [](GameObject& m) { return m.transform().position(); },
       [](float t) { return Lerp(kMovedStart, kTargetPos, t); }},
      {"MovetoMovingObject",
       [](GameObject& m, GameObject& target, float d) {
         return Helper::MovetoMovingObject(m.transform(), target.transform(), d);
       },
       [](GameObject& m) { return m.transform().position(); },
       [](float t) { return Lerp(kMovedStart, kTargetPos, t); }},
  };
}

// duration, frame time: even steps; many uneven steps; one frame longer than the whole move.
struct Timing {
  float duration;
  double dt;
};
// The first gives t = 0.25, 0.5, 0.75 and 1. The last has 0.25 s against 0.1 s, a ratio of 2.5,
// which must be cut to 1 in its single step.
constexpr Timing kTimings[] = {{1.0f, 0.25}, {0.7f, 1.0 / 60}, {0.1f, 0.25}};

TEST_F(HelperTest, LinearRoutinesStepByFrameTimeAndEndOnTheFrameAfterTheLast) {
  // A rotated, offset parent makes any local/world mix-up visible.
  GameObject* parent = Make("Parent", {10, 0, 0});
  parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  for (const LinearCase& c : LinearCases()) {
    for (Timing timing : kTimings) {
      SCOPED_TRACE(std::string(c.name) + " duration " + std::to_string(timing.duration));
      GameObject* moved = Make("Moved", kMovedStart, &parent->transform());
      GameObject* target = Make("Target", kTargetPos);
      // The first step is already taken here, so the loop checks before it runs a frame.
      Begin(c.make(*moved, *target, timing.duration), timing.dt);
      float elapsed = 0;
      for (;;) {
        // Summed in float, frame by frame, to collect the same kind of rounding as a routine that
        // adds up frame times.
        elapsed += static_cast<float>(timing.dt);
        float t = std::fmin(elapsed / timing.duration, 1.0f);
        ASSERT_TRUE(Near(c.read(*moved), c.expected(t))) << "t = " << t;
        // The routine is still alive at t = 1; it takes one more frame to find that it is done.
        ASSERT_EQ(running(), 1u);
        // Leaves before running a frame, so that the ending frame is the separate one below.
        if (elapsed >= timing.duration) break;
        world.RunFrame(timing.dt);
      }
      world.RunFrame(timing.dt);
      EXPECT_EQ(running(), 0u);
      EXPECT_TRUE(Near(c.read(*moved), c.expected(1)));
      world.Destroy(moved);
      world.Destroy(target);
    }
  }
}

TEST_F(HelperTest, LinearRoutinesLandExactlyOnTheirEndValue) {
  GameObject* moved = Make("Moved", {0.1f, 0.2f, 0.3f});
  GameObject* target = Make("Target", {0.7f, -1.3f, 2.9f});
  // Numbers such as 0.1 and 0.7 have no exact float form, so start + (end - start) can miss the
  // end by a last bit. The end values are therefore compared without a tolerance.
  Begin(Helper::ScaleChanger(*moved, {0.1f, 0.1f, 0.1f}, {0.7f, 1.3f, 0.9f}, 0.7f), 1.0 / 60);
  // Started directly, because Begin would play another frame and put the two routines out of step.
  host->StartCoroutine(Helper::MovetoMovingObject(moved->transform(), target->transform(), 0.7f));
  for (int i = 0; i < 60; ++i) world.RunFrame(1.0 / 60);
  EXPECT_EQ(running(), 0u);
  EXPECT_EQ(moved->transform().localScale(), (Vector3{0.7f, 1.3f, 0.9f}));
  EXPECT_EQ(moved->transform().position(), (Vector3{0.7f, -1.3f, 2.9f}));
}

TEST_F(HelperTest, ScaleChangerStartsFromItsStartScaleNotTheCurrentOne) {
  GameObject* moved = Make("Moved");
  moved->transform().SetLocalScale({5, 5, 5});
  Begin(Helper::ScaleChanger(*moved, Vector3::zero(), Vector3::one(), 1.0f), 0.1);
  // One step of 0.1 from 0 towards 1 gives 0.1; starting from the current scale of 5 would give
  // 4.6.
  EXPECT_TRUE(Near(moved->transform().localScale(), {0.1f, 0.1f, 0.1f}));
}

TEST_F(HelperTest, MovetoMovingObjectEndsOnTheTargetsLastPosition) {
  GameObject* moved = Make("Moved", {0, 0, 0});
  GameObject* target = Make("Target", {4, 0, 0});
  Begin(Helper::MovetoMovingObject(moved->transform(), target->transform(), 0.5f), 0.1);
  Vector3 last;
  for (int i = 1; running() > 0; ++i) {
    // The target moves before each frame, so each step sees a new position. If the loop ends at i
    // = 5, last is {9, 0, 10} and the object rests at {8, 0, 8}, where the target was one frame
    // earlier.
    last = {4.0f + i, 0, 2.0f * i};
    target->transform().SetPosition(last);
    world.RunFrame(0.1);
    // Turns a routine that never ends into a failure instead of a hang.
    ASSERT_LT(i, 20);
  }
  // The last step read the target after its last move; the frame after only ends the routine.
  EXPECT_TRUE(Near(moved->transform().position(), last - Vector3{1, 0, 2}));
}

// Every motion routine: a non-positive duration ends at the first step and writes nothing.
TEST_F(HelperTest, NonPositiveDurationEndsAtOnceWithoutChange) {
  using Make3 = std::function<Routine(GameObject&, GameObject&, float)>;
  // The motion routines behind one signature; those that need no target ignore it.
  const std::pair<const char*, Make3> routines[] = {
      {"ScaleChanger", [](GameObject& m, GameObject&, float d) { return Helper::ScaleChanger(m, {}, {2, 2, 2}, d); }},
      {"RotationChanger", [](GameObject& m, GameObject&, float d) { return Helper::RotationChanger(m, {}, {0, 90, 0}, d); }},
      {"MovetoPoint", [](GameObject& m, GameObject&, float d) { return Helper::MovetoPoint(m, {9, 9, 9}, d); }},
      {"MovetoMovingObject",
       [](GameObject& m, GameObject& g, float d) { return Helper::MovetoMovingObject(m.transform(), g.transform(), d); }},
      {"MovetoMovingObjectWithRising",
       [](GameObject& m, GameObject& g, float d) { return Helper::MovetoMovingObjectWithRising(m, g.transform(), d); }},
      {"MovetoPointWithRising", [](GameObject& m, GameObject&, float d) { return Helper::MovetoPointWithRising(m, {9, 9, 9}, d); }},
      {"MovetoPointWithRisingLocally",
       [](GameObject& m, GameObject&, float d) { return Helper::MovetoPointWithRisingLocally(m, {9, 9, 9}, d); }},
  };
  for (const auto& [name, make] : routines) {
    for (float duration : {0.0f, -1.0f}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(duration));
      // The position, scale and rotation differ from the start and end values in the table, so any
      // write would show.
      GameObject* moved = Make("Moved", {1, 2, 3});
      moved->transform().SetLocalScale({3, 3, 3});
      moved->transform().SetRotation(Quaternion::Euler(0, 30, 0));
      GameObject* target = Make("Target", {9, 9, 9});
      Begin(make(*moved, *target, duration), 0.1);
      // No frame has run since the start: the routine ended inside StartCoroutine.
      EXPECT_EQ(running(), 0u);
      EXPECT_EQ(moved->transform().position(), (Vector3{1, 2, 3}));
      EXPECT_EQ(moved->transform().localScale(), (Vector3{3, 3, 3}));
      EXPECT_LT(Quaternion::Angle(moved->transform().rotation(), Quaternion::Euler(0, 30, 0)), 1e-3f);
    }
  }
}

// Steps of 0.25 over 1 s reach 2.5 and then 5. The two frames after the host is switched off would
// have brought 7.5 and 10.
TEST_F(HelperTest, StopsWhereItIsWhenTheHostIsDeactivated) {
  GameObject* moved = Make("Moved", {0, 0, 0});
  Begin(Helper::MovetoPoint(*moved, {10, 0, 0}, 1.0f), 0.25);
  world.RunFrame(0.25);
  host->gameObject().SetActive(false);
  world.RunFrame(0.25);
  world.RunFrame(0.25);
  EXPECT_EQ(running(), 0u);
  EXPECT_TRUE(Near(moved->transform().position(), {5, 0, 0}));
}

// The steps at 0.25 and 0.5 reach x = 1 and x = 2, the second because the target still exists
// during the frame in which it is destroyed. Ending quietly also means that no bug is reported,
// which the fixture checks.
TEST_F(HelperTest, EndsQuietlyWhenTheDrivenObjectIsDestroyed) {
  GameObject* moved = Make("Moved");
  GameObject* target = Make("Target", {4, 0, 0});
  Begin(Helper::MovetoMovingObject(moved->transform(), target->transform(), 1.0f), 0.25);
  world.Destroy(target);
  world.RunFrame(0.25);  // destroyed at the end of this frame
  world.RunFrame(0.25);  // the step that reads the target throws and ends the routine
  EXPECT_EQ(running(), 0u);
  EXPECT_TRUE(Near(moved->transform().position(), {2, 0, 0}));
}

// ---- rising arcs ------------------------------------------------------------------------

using ArcMake = std::function<Routine(GameObject& moved, GameObject& target, Vector3 end)>;
struct ArcCase {
  const char* name;
  ArcMake make;
  // True when the routine works in the parent's space, so the test must parent the object and read
  // its local position.
  bool local;
};
// Each routine lasts 1 s, so frames of 0.25 s give quarter steps.
std::vector<ArcCase> ArcCases() {
  return {
      {"MovetoPointWithRising", [](GameObject& m, GameObject&, Vector3 e) { return Helper::MovetoPointWithRising(m, e, 1.0f); }, false},
      {"MovetoPointWithRisingLocally",
       [](GameObject& m, GameObject&, Vector3 e) { return Helper::MovetoPointWithRisingLocally(m, e, 1.0f); }, true},
      {"MovetoMovingObjectWithRising",
       [](GameObject& m, GameObject& g, Vector3 e) {
         // This routine takes a transform instead of a point, so the target is first put where the
         // arc should end.
         g.transform().SetPosition(e);
         return Helper::MovetoMovingObjectWithRising(m, g.transform(), 1.0f);
       },
       false},
  };
}

TEST_F(HelperTest, RisingArcPeaksAboveTheMidpoint) {
  // Local variant under a parent offset and scaled: the arc is in the parent's units.
  GameObject* parent = Make("Parent", {3, 4, 5});
  parent->transform().SetLocalScale({2, 2, 2});
  // The heights fit a circle through both ends with its centre 1 unit below the midpoint: sqrt((d
  // / 2)^2 + 1) - 1. For d = 2 that is sqrt(2) - 1 = 0.41421, and for d = 0.6 it is sqrt(1.09) - 1
  // = 0.04403.
  const struct { float d, height; } distances[] = {{2.0f, 0.41421f}, {0.6f, 0.04403f}};
  for (const ArcCase& c : ArcCases()) {
    for (auto [d, height] : distances) {
      SCOPED_TRACE(std::string(c.name) + " d = " + std::to_string(d));
      GameObject* moved = Make("Moved", {}, c.local ? &parent->transform() : nullptr);
      // Make placed the object at the world origin, which under this parent is {-1.5, -2, -2.5}
      // locally; the arc has to start at the local origin.
      moved->transform().SetLocalPosition({0, 0, 0});
      GameObject* target = Make("Target");
      auto read = [&] { return c.local ? moved->transform().localPosition() : moved->transform().position(); };
      Begin(c.make(*moved, *target, {d, 0, 0}), 0.25);
      world.RunFrame(0.25);  // t = 0.5
      EXPECT_TRUE(Near(read(), {d / 2, height, 0}, 1e-4f)) << read();
      world.RunFrame(0.25);
      world.RunFrame(0.25);  // t = 1
      EXPECT_TRUE(Near(read(), {d, 0, 0}));
      // The frame after t = 1 moves nothing and ends the routine.
      world.RunFrame(0.25);
      EXPECT_EQ(running(), 0u);
      world.Destroy(moved);
      world.Destroy(target);
    }
  }
}

// With no distance between the ends there is no arc to follow and the height is 0, yet the routine
// must still last its full time and yield no invalid position.
TEST_F(HelperTest, RisingArcWithCoincidingEndsStaysPut) {
  for (const ArcCase& c : ArcCases()) {
    SCOPED_TRACE(c.name);
    GameObject* moved = Make("Moved", {1, 2, 3});
    GameObject* target = Make("Target");
    Begin(c.make(*moved, *target, {1, 2, 3}), 0.25);
    // The four checks see t = 0.25, 0.5, 0.75 and 1; the last frame ends the routine.
    for (int frame = 0; frame < 4; ++frame) {
      EXPECT_TRUE(Near(moved->transform().position(), {1, 2, 3}));
      EXPECT_EQ(running(), 1u);
      world.RunFrame(0.25);
    }
    EXPECT_EQ(running(), 0u);
    world.Destroy(moved);
    world.Destroy(target);
  }
}

TEST_F(HelperTest, RisingArcTowardsAMovingTargetEndsOnIt) {
  GameObject* moved = Make("Moved", {0, 0, 0});
  GameObject* target = Make("Target", {2, 0, 0});
  Begin(Helper::MovetoMovingObjectWithRising(*moved, target->transform(), 0.5f), 0.1);
  Vector3 lastStepTarget = target->transform().position();
  for (int i = 1; running() > 0; ++i) {
    // Saved before the target moves again. On the last pass this is the position that the final
    // step read.
    lastStepTarget = target->transform().position();
    target->transform().SetPosition({2.0f + i, 0, -1.0f * i});
    world.RunFrame(0.1);
    ASSERT_LT(i, 20);
  }
  // The frame that ended the routine moved nothing, so the object sits where the target was
  // at the step before.
  EXPECT_TRUE(Near(moved->transform().position(), lastStepTarget));
}

// ---- FadeIn ---------------------------------------------------------------------------

class FadeInTest : public HelperTest {
 protected:
  // The children start at scales 0.1, 0.2, 0.3 and so on, so starting from another child's scale
  // would show.
  GameObject* Panel(int children) {
    GameObject* panel = Make("Panel");
    for (int i = 0; i < children; ++i) {
      GameObject* child = Make("Child", {}, &panel->transform());
      child->transform().SetLocalScale({0.1f * (i + 1), 0.1f * (i + 1), 0.1f * (i + 1)});
    }
    return panel;
  }
  // Results are in child order, so an index here names the same child as in Panel.
  static std::vector<Vector3> Scales(GameObject& panel) {
    std::vector<Vector3> out;
    for (Transform* child : panel.transform().children()) out.push_back(child->localScale());
    return out;
  }
};

// Showing and hiding alike take the last child first.
TEST_F(FadeInTest, ScalesChildrenOneAfterAnotherLastFirstWhenShowingAndHiding) {
  for (const bool showing : {true, false}) {
    SCOPED_TRACE(showing ? "showing" : "hiding");
    GameObject* panel = Panel(3);
    const Vector3 target = showing ? Vector3{1, 1, 1} : Vector3::zero();
    // 0.25 s per child in 0.125 s frames: two steps, one frame to leave the loop and start the
    // 0.1 s wait, which is over one frame later.
    std::vector<int> changed;  // per frame: the child whose scale moved, -1 for none
    std::vector<Vector3> before = Scales(*panel);
    // Compares with the frame before and notes which child moved, allowing one at most. The first
    // call, right after Begin, catches the step taken at the start.
    auto record = [&] {
      std::vector<Vector3> now = Scales(*panel);
      int which = -1;
      for (int i = 0; i < 3; ++i)
        if (now[i] != before[i]) {
          EXPECT_EQ(which, -1) << "two children moved in one frame";
          which = i;
        }
      changed.push_back(which);
      before = now;
    };
    Begin(Helper::FadeIn(target, *panel, 0.25f), 0.125);
    record();
    while (running() > 0) {
      world.RunFrame(0.125);
      record();
      ASSERT_LT(changed.size(), 20u);
    }
    // Three frames per child: two steps and one without movement. The next child starts in the
    // frame that ends the wait; after the last child that frame has nothing to move, hence the
    // second -1.
    EXPECT_EQ(changed, (std::vector<int>{2, 2, -1, 1, 1, -1, 0, 0, -1, -1}));
    for (Vector3 s : Scales(*panel)) EXPECT_EQ(s, target);
  }
}

TEST_F(FadeInTest, MidwayScaleStartsFromTheChildsOwnScale) {
  GameObject* panel = Panel(1);  // scale 0.1
  Begin(Helper::FadeIn(Vector3::zero(), *panel, 1.0f), 0.25);
  // A quarter of the way from 0.1 to 0 is 0.075; starting from full size would give 0.75.
  EXPECT_TRUE(Near(Scales(*panel)[0], {0.075f, 0.075f, 0.075f}));
}

TEST_F(FadeInTest, WithoutChildrenEndsAtOnce) {
  GameObject* panel = Panel(0);
  Begin(Helper::FadeIn(Vector3::one(), *panel, 0.5f), 0.125);
  // The pause belongs to a child, so an empty panel does not wait even once.
  EXPECT_EQ(running(), 0u);
}

TEST_F(FadeInTest, ZeroDurationChangesNothingButStillWaitsPerChild) {
  GameObject* panel = Panel(2);
  const std::vector<Vector3> before = Scales(*panel);
  // 0.0625 s frames: each 0.1 s wait is over on the second frame after it began.
  Begin(Helper::FadeIn(Vector3::one(), *panel, 0.0f), 0.0625);
  int frames = 0;
  while (running() > 0) {
    world.RunFrame(0.0625);
    ++frames;
    ASSERT_LT(frames, 20);
  }
  // Two children at two frames each: 0.0625 s is short of the 0.1 s wait and 0.125 s is past it.
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(Scales(*panel), before);
}

// Unlike FadeIn, this runs as tweens and not as a routine on the host, so progress is read from
// the scales and not from running().
TEST_F(FadeInTest, TweenarScalesEveryChildAtOnce) {
  GameObject* panel = Panel(3);
  const std::vector<Vector3> before = Scales(*panel);
  world.RunFrame(0.1);
  Helper::FadeInWithTweenar({2, 2, 2}, *panel, 0.5f);
  EXPECT_EQ(Scales(*panel), before);  // nothing runs until the tween phase
  world.RunFrame(0.1);
  for (int i = 0; i < 3; ++i) {
    Vector3 s = Scales(*panel)[i];
    // After 0.1 s of 0.5 s every child must be under way but not finished.
    EXPECT_GT(s.x, before[i].x) << i;
    EXPECT_LT(s.x, 2.0f) << i;
  }
  // Four more frames complete the 0.5 s, and the scales must then equal the target without a
  // tolerance.
  for (int frame = 0; frame < 4; ++frame) world.RunFrame(0.1);
  for (Vector3 s : Scales(*panel)) EXPECT_EQ(s, (Vector3{2, 2, 2}));
}

}  // namespace
}  // namespace evac
