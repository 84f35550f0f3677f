/*
 * Tests when routines run and what stops them: the first step inside the start, the frame in which
 * a wait ends, awaited children, failures, and stops by handle, by owner or by deactivation. A
 * component with small coroutine members logs lines stamped with the frame number, while the tests
 * step the world by hand and compare the log and the count of live routines. The frame count is -1
 * until the first frame runs, so a routine started before it logs "@-1" at once and "@0" at its
 * first resume. An awaited child counts as a live routine beside its parent.
 */
#include <gtest/gtest.h>

#include "engine/routine/RoutineReserve.h"
#include "tests/engine/scene/CoreTestKit.h"

namespace evac::coretest {
namespace {

// Routines are member functions taking their arguments by value (never capturing).
class Runner : public Behaviour {
 public:
  std::vector<std::string> log;
  std::vector<int64_t> resumedAt;
  // Nothing assigns this, so the read through it in ChildThatLoses is what ends that routine.
  Ref<GameObject> missing;

  // The frame suffix lets one comparison check both order and timing: "end@1" is a step that ran
  // in frame 1.
  void Mark(std::string what) { log.push_back(std::move(what) + "@" + std::to_string(Time::frameCount())); }

  Routine Wait(WaitKind kind, double seconds) {
    Mark("begin");
    if (kind == WaitKind::ScaledSeconds) co_await WaitForSeconds(seconds);
    else if (kind == WaitKind::RealtimeSeconds) co_await WaitForSecondsRealtime(seconds);
    else co_await NextFrame();
    // Taken right after the wait, so subtracting the frame of the start gives the wait's length in
    // frames.
    resumedAt.push_back(Time::frameCount());
    Mark("end");
  }
  // Marks only after a wait, so starting it logs nothing and each resume adds one line.
  Routine Forever(std::string name) {
    for (;;) {
      co_await NextFrame();
      Mark(name);
    }
  }
  Routine Child(int frames) {
    Mark("child-begin");
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    Mark("child-end");
  }
  Routine Parent(int childFrames) {
    Mark("parent-begin");
    co_await Child(childFrames);
    Mark("parent-after");
    co_await NextFrame();
    Mark("parent-end");
  }
  Routine ParentOfNamed() {
    // Awaits a named routine, where Parent awaits a temporary, so both forms are exercised.
    Routine child = Child(1);
    co_await child;
    Mark("parent-after");
  }
  Routine ChildThatLoses() {
    // Moves the failing read out of the StartCoroutine call and into a later resume by the
    // scheduler.
    co_await NextFrame();
    (void)missing->name;
    Mark("unreachable");
  }
  Routine ParentOfLoser() {
    co_await ChildThatLoses();
    Mark("parent-after");
  }
  Routine LongChild() {
    co_await WaitForSeconds(100);
    Mark("long-child-end");
  }
  // Stays live as two routines for 100 s, which lets the stop tests see that a child goes with its
  // parent.
  Routine ParentOfLong() {
    co_await LongChild();
    Mark("parent-after");
  }
  Routine Deactivator() {
    Mark("a");
    co_await NextFrame();
    // Stops this very routine while it runs: the current step still reaches the next co_await, but
    // nothing resumes it from there.
    gameObject().SetActive(false);
    Mark("same-step");
    co_await NextFrame();
    Mark("never");
  }
  Routine Starter() {
    Mark("outer");
    StartCoroutine(Forever("inner"));
    Mark("outer-after-start");
    co_await NextFrame();
    Mark("outer-resumed");
  }
  Routine Buggy() {
    co_await NextFrame();
    throw std::logic_error("routine bug");
  }
};

class Routines : public CoreFixture {
 protected:
  Routines() {
    // The registry is shared by the whole process while the fixture is built anew for each test,
    // so only the first one may register the type.
    if (!TypeRegistry::Instance().Find("CoreRoutineRunner")) RegisterComponent<Runner, Behaviour>("CoreRoutineRunner");
    runner = world.CreateGameObject("R")->AddComponent<Runner>();
  }
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) world.RunFrame(dt);
  }
  Runner* runner;
};

TEST_F(Routines, FirstStepRunsInsideStartCoroutine) {
  Frame();  // frame 0
  runner->StartCoroutine(runner->Wait(WaitKind::NextFrame, 0));
  EXPECT_EQ(runner->log, (Lines{"begin@0"}));
  Frame();
  EXPECT_EQ(runner->log, (Lines{"begin@0", "end@1"}));
}

// A wait ends in the first frame whose summed time reaches it, never earlier and never in the
// starting frame. At 60 fps two frames give 0.0333 s, short of 0.034, so that case takes 3. At
// half speed a frame adds 1/120 s of scaled time, so 0.5 s takes 60 frames, while real time still
// takes 30.
TEST_F(Routines, WaitsEndAtTheFirstFrameThatReachedThem) {
  struct Case {
    const char* name;
    WaitKind kind;
    double seconds;
    double timeScale;
    int64_t framesLater;
  };
  const Case cases[] = {
      {"half a second at 60 fps", WaitKind::ScaledSeconds, 0.5, 1, 30},
      {"zero seconds still waits a frame", WaitKind::ScaledSeconds, 0, 1, 1},
      {"a bit more than 2 frames", WaitKind::ScaledSeconds, 0.034, 1, 3},
      {"scaled time at half speed", WaitKind::ScaledSeconds, 0.5, 0.5, 60},
      {"real time ignores the scale", WaitKind::RealtimeSeconds, 0.5, 0.5, 30},
      {"real time while paused", WaitKind::RealtimeSeconds, 0.1, 0, 6},
      {"next frame", WaitKind::NextFrame, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w(NoScenes());
    auto* r = w.CreateGameObject("R")->AddComponent<Runner>();
    w.time().SetTimeScale(c.timeScale);
    for (int i = 0; i < 7; ++i) w.RunFrame(1.0 / 60);  // start mid-run, away from time 0
    const int64_t startFrame = w.time().frameCount();
    r->StartCoroutine(r->Wait(c.kind, c.seconds));
    // The cap ends the loop if a wait never finishes; the longest case needs 60 frames. The size
    // check below then fails instead of the test hanging.
    for (int i = 0; i < 200 && r->resumedAt.empty(); ++i) w.RunFrame(1.0 / 60);
    ASSERT_EQ(r->resumedAt.size(), 1u);
    EXPECT_EQ(r->resumedAt[0] - startFrame, c.framesLater);
  }
}

// The routine starts in Start of the first frame and first waits there, so that frame's LateUpdate
// still sees 0 lines. In the second frame Update sees 0 and LateUpdate sees 1, which places the
// resume between them.
TEST_F(Routines, RoutinesResumeAfterUpdateAndBeforeLateUpdate) {
  CoreProbe* p = Probe("P");
  p->onStart = [&](CoreProbe&) { runner->StartCoroutine(runner->Forever("tick")); };
  runner->log.clear();
  p->onLateUpdate = [&](CoreProbe&) { Note("late sees " + std::to_string(runner->log.size())); };
  p->onUpdate = [&](CoreProbe&) { Note("update sees " + std::to_string(runner->log.size())); };
  p->gameObject().SetActive(true);
  // Drops the lines logged while the probe was set up and woken, leaving only what the two frames
  // add.
  TakeLog();
  Frames(2, 0.005);
  EXPECT_EQ(TakeLog(), (Lines{"P.Start", "P.Update", "update sees 0", "P.LateUpdate", "late sees 0", "P.Update",
                              "update sees 0", "P.LateUpdate", "late sees 1"}));
}

// The child waits through frames 1 and 2, and the parent goes on in frame 2 without losing a frame
// to the handover. Its own wait then ends in frame 3.
TEST_F(Routines, AwaitedChildRunsToItsEndAndTheParentGoesOnInTheSameFrame) {
  Frame();
  runner->StartCoroutine(runner->Parent(2));
  Frames(4);
  EXPECT_EQ(runner->log, (Lines{"parent-begin@0", "child-begin@0", "child-end@2", "parent-after@2", "parent-end@3"}));
  runner->log.clear();
  runner->StartCoroutine(runner->Parent(0));  // a child with no wait finishes inside the start
  EXPECT_EQ(runner->log, (Lines{"parent-begin@4", "child-begin@4", "child-end@4", "parent-after@4"}));
  runner->log.clear();
  runner->StartCoroutine(runner->ParentOfNamed());
  Frames(1);
  // The "parent-end" line belongs to the Parent(0) started just before, still waiting when the log
  // was cleared. It began waiting first, so it resumes ahead of the named child.
  EXPECT_EQ(runner->log, (Lines{"child-begin@4", "parent-end@5", "child-end@5", "parent-after@5"}));
  EXPECT_EQ(world.routines().liveCount(), 0u);
}

TEST_F(Routines, MissingReferenceEndsTheRoutineQuietlyAndEndsTheAwaitingParentToo) {
  runner->StartCoroutine(runner->ParentOfLoser());
  Frames(3);
  EXPECT_EQ(runner->log, Lines{});
  EXPECT_EQ(world.routines().liveCount(), 0u);
  EXPECT_TRUE(Bugs().empty());

  // The contrast to the missing reference: an ordinary exception is reported once, under the
  // owner's path and the callback name "routine".
  runner->StartCoroutine(runner->Buggy());
  Frames(2);
  ASSERT_EQ(Bugs().size(), 1u);
  EXPECT_EQ(Bugs()[0].callback, "routine");
  EXPECT_EQ(Bugs()[0].path, "R:CoreRoutineRunner");
}

// Owners' routines share one table; starts and ends interleaved between two owners must
// leave each owner stopping exactly its own.
TEST_F(Routines, StoppingOneOwnersRoutinesLeavesAnotherOwnersRunning) {
  Runner* other = world.CreateGameObject("O")->AddComponent<Runner>();
  RoutineHandle a = runner->StartCoroutine(runner->Forever("a"));
  other->StartCoroutine(other->Forever("o1"));
  runner->StartCoroutine(runner->ParentOfLong());
  other->StartCoroutine(other->Forever("o2"));
  runner->StopCoroutine(a);  // out of the middle of the owner's routines
  runner->StartCoroutine(runner->Forever("b"));
  Frames(1);
  // With "a" stopped, the five are o1, o2, b, ParentOfLong and its child; two of them belong to
  // the other owner.
  EXPECT_EQ(world.routines().liveCount(), 5u);
  runner->StopAllCoroutines();
  EXPECT_EQ(world.routines().liveCount(), 2u);
  other->log.clear();
  Frames(1);
  EXPECT_EQ(other->log, (Lines{"o1@1", "o2@1"}));
  other->StopAllCoroutines();
  EXPECT_EQ(world.routines().liveCount(), 0u);
}

TEST_F(Routines, DeactivatingOrDestroyingTheOwnerStopsItsRoutinesForGood) {
  runner->StartCoroutine(runner->Forever("a"));
  runner->StartCoroutine(runner->ParentOfLong());
  Frames(1);
  EXPECT_EQ(world.routines().liveCount(), 3u);  // Forever, ParentOfLong and its child
  runner->gameObject().SetActive(false);
  EXPECT_EQ(world.routines().liveCount(), 0u);
  runner->gameObject().SetActive(true);
  runner->log.clear();
  Frames(3);
  EXPECT_EQ(runner->log, Lines{}) << "stopped routines are not resumed on reactivation";

  EXPECT_TRUE(static_cast<bool>(runner->StartCoroutine(runner->Forever("x"))));
  runner->gameObject().SetActive(false);
  EXPECT_FALSE(static_cast<bool>(runner->StartCoroutine(runner->Forever("y")))) << "an inactive object runs no routines";

  runner->gameObject().SetActive(true);
  runner->StartCoroutine(runner->Forever("b"));
  world.Destroy(runner);
  Frames(1);  // still resumes this frame: the destroy happens at its end
  EXPECT_EQ(world.routines().liveCount(), 0u);
}

TEST_F(Routines, StopCoroutineStopsOneAndStaleHandlesAreHarmless) {
  RoutineHandle a = runner->StartCoroutine(runner->Forever("a"));
  RoutineHandle b = runner->StartCoroutine(runner->Forever("b"));
  // StopCoroutine clears the handle it is given, so the copy is needed to hold on to a stale one.
  RoutineHandle copy = a;
  runner->StopCoroutine(a);
  EXPECT_FALSE(a);
  Frames(1);
  EXPECT_EQ(runner->log, (Lines{"b@0"}));
  runner->StopCoroutine(copy);  // already stopped: a no-op, and b keeps going
  Frames(1);
  EXPECT_EQ(runner->log, (Lines{"b@0", "b@1"}));
  runner->StopAllCoroutines();
  EXPECT_EQ(world.routines().liveCount(), 0u);
  (void)b;
}

TEST_F(Routines, StoppingAParentStopsItsChildAndNeverResumesAnotherRoutine) {
  RoutineHandle parent = runner->StartCoroutine(runner->ParentOfLong());
  EXPECT_EQ(world.routines().liveCount(), 2u);
  runner->StopCoroutine(parent);
  EXPECT_EQ(world.routines().liveCount(), 0u);
  // Reuse the freed slots with routines that must wake only on their own schedule.
  runner->StartCoroutine(runner->Wait(WaitKind::ScaledSeconds, 1000));
  runner->StartCoroutine(runner->Wait(WaitKind::ScaledSeconds, 1000));
  // Wait logs "begin" as it starts, so the log is emptied to leave only lines from a wrong
  // wake-up.
  runner->log.clear();
  // The new waits last 1000 s, so a line here could only come from the stopped child's 100 s wait
  // reaching a reused slot.
  Frames(330, 0.5);  // 110 s of capped frames: long past the old child's 100 s wait
  EXPECT_EQ(runner->log, Lines{});
}

TEST_F(Routines, ARoutineThatDeactivatesItsObjectFinishesThatStepOnly) {
  runner->StartCoroutine(runner->Deactivator());
  Frames(3);
  EXPECT_EQ(runner->log, (Lines{"a@-1", "same-step@0"}));
  EXPECT_EQ(world.routines().liveCount(), 0u);
}

TEST_F(Routines, ARoutineMayStartAnotherRoutine) {
  Frame();
  runner->StartCoroutine(runner->Starter());
  EXPECT_EQ(runner->log, (Lines{"outer@0", "outer-after-start@0"}));
  Frames(2);
  // The inner routine began waiting first, so it resumes first.
  EXPECT_EQ(runner->log, (Lines{"outer@0", "outer-after-start@0", "inner@1", "outer-resumed@1", "inner@2"}));
}

// What the reserves hold is made when they take hold: that many routines of the held kind can
// then start and wait at once without a new frame, and a later reserve reuses the kept frames.
TEST_F(Routines, ReservedFramesServeThatManyRoutinesAtOnceAndAreKept) {
  constexpr uint32_t kHeld = 40;  // more than any first-use growth of one class makes
  // The routine is made only to read its frame's class and is never started. An unpooled frame
  // would make the counts below say nothing about the reserve.
  const uint8_t waitClass = runner->Wait(WaitKind::ScaledSeconds, 1).frameClass();
  ASSERT_NE(waitClass, detail::kUnpooledFrame);
  EXPECT_NE(runner->ParentOfNamed().frameClass(), detail::kUnpooledFrame);
  auto startAll = [&] {
    for (uint32_t i = 0; i < kHeld; ++i) runner->StartCoroutine(runner->Wait(WaitKind::ScaledSeconds, 1000));
  };
  {
    RoutineReserve reserve;
    reserve.Hold(runner->Wait(WaitKind::ScaledSeconds, 1), kHeld);
    EXPECT_GE(detail::ReservedRoutineFrames(), kHeld);
    Frame();  // the scheduler sizes its lists to the reserves here
    // Read after the hold and after a frame, so frames made for either are already counted and any
    // increase comes from starting the 40 routines.
    const size_t made = detail::MadeRoutineFrames();
    startAll();
    Frames(2);
    EXPECT_EQ(world.routines().liveCount(), kHeld);
    EXPECT_EQ(detail::MadeRoutineFrames(), made);
    runner->StopAllCoroutines();
  }
  EXPECT_EQ(detail::ReservedRoutineFrames(), 0u) << "a reserve gives up its hold when it goes";
  // The count stays up after the reserve is gone, since the frames are kept. The second hold and
  // 40 more starts must leave it unchanged.
  const size_t kept = detail::MadeRoutineFrames();
  RoutineReserve again;
  again.Hold(runner->Wait(WaitKind::ScaledSeconds, 1), kHeld);
  startAll();
  EXPECT_EQ(detail::MadeRoutineFrames(), kept);
  runner->StopAllCoroutines();
}

}  // namespace
}  // namespace evac::coretest
