/*
 * Steps a World through quarter-second frames and compares what tweens write with values worked
 * out by hand. The tests put tweens on the fixture's object or on local variables captured by
 * reference, run whole frames, then read the value and the state of the handle. A tween made
 * before a frame advances in that frame, so after n frames an undelayed one stands at n/4 seconds.
 * Captured locals have to stay alive for as long as a running tween may still write to them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweening.h"
#include "engine/tween/TweenSystem.h"

namespace evac {
namespace {

// Quarter-second frames keep every expected value exact in binary.
constexpr double kFrame = 0.25;

// A fresh World per test, with one object at the origin, so no tween or clock time carries over
// from another test.
class TweenTest : public ::testing::Test {
 protected:
  // Has to stay the first member: go and tr are initialised from it in declaration order.
  World world{World::Config{.buildFile = ""}};
  GameObject* go = world.CreateGameObject("Mover");
  Transform& tr = go->transform();

  void Frames(int count, double dt = kFrame) {
    for (int i = 0; i < count; ++i) world.RunFrame(dt);
  }
  // A linear 0 -> 1 value tween over one second writing into `value`.
  Tween Value(float& value, float from = 0, float to = 1, float duration = 1) {
    // Written at once, so callers may pass an uninitialised float, and a tween waiting in a
    // sequence already shows its start: c in the sequence test reads 5 a full second before its
    // turn.
    value = from;
    return Tweening::To([&value] { return value; }, [&value](float v) { value = v; }, to, duration)
        .SetEase(Ease::Linear);
  }
};

TEST_F(TweenTest, MoveWritesTheEasedValueFromItsFirstFrameAndEndsExactly) {
  tr.SetPosition({1, 1, 1});
  Tween t = tween::DOMove(tr, {5, 1, -3}, 1).SetEase(Ease::Linear);
  Frames(1);  // created before the frame: already a quarter of the way
  // A quarter of the way: x is 1 + 4 * 0.25 = 2 and z is 1 - 4 * 0.25 = 0.
  EXPECT_EQ(tr.position(), (Vector3{2, 1, 0}));
  Frames(1);
  EXPECT_EQ(tr.position(), (Vector3{3, 1, -1}));
  Frames(2);
  EXPECT_EQ(tr.position(), (Vector3{5, 1, -3}));
  EXPECT_FALSE(t.IsActive());

  // The default ease (OutQuad) gets further than linear by mid-way, and still lands exactly.
  tween::DOLocalMove(tr, {0.3f, 0.7f, 0.1f}, 1);
  Frames(2);
  // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, and y falls from 1 to 0.7, so it reads 1 - 0.3 *
  // 0.75 = 0.775. These decimals are not exact in binary, hence the tolerance here; the landing
  // below is compared exactly because the end value itself is written.
  EXPECT_NEAR(tr.localPosition().y, 1.0f - 0.3f * 0.75f, 1e-5f);
  Frames(2);
  EXPECT_EQ(tr.localPosition(), (Vector3{0.3f, 0.7f, 0.1f}));
}

TEST_F(TweenTest, ZeroDurationCompletesOnItsFirstStep) {
  int completed = 0;
  tween::DOScale(tr, 3, 0).OnComplete([&] { ++completed; });
  // With no duration there is no fraction of the way to work out, so a single step has to write
  // the end value and complete.
  Frames(1);
  EXPECT_EQ(tr.localScale(), (Vector3{3, 3, 3}));
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DelayWaitsAndReadsTheStartAfterIt) {
  Tween t = tween::DOMove(tr, {4, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  Frames(1);
  EXPECT_EQ(tr.position(), Vector3::zero());
  EXPECT_TRUE(t.IsPlaying());
  tr.SetPosition({2, 0, 0});  // moved during the delay: the tween starts from here
  // Now 0.75 seconds in: 0.5 of delay and 0.25 of playing, which is what Elapsed counts. A quarter
  // of the way from 2 to 4 is 2.5; a start read at creation would have given 1.
  Frames(2);
  EXPECT_EQ(tr.position(), (Vector3{2.5f, 0, 0}));
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);
}

// One row of the loop table: a one-second linear 0 to 1 tween, with -1 loops meaning no end, its
// value after atTime seconds and whether it is still alive then. Keep atTime a multiple of kFrame,
// since it is turned into a whole number of frames.
struct LoopCase {
  LoopType type;
  int loops;
  float atTime;
  float expected;
  bool activeAfter;
};

TEST_F(TweenTest, LoopTypesAndCounts) {
  // Yoyo at 1.25 is a quarter into the way back, 1 - 0.25 = 0.75. Counting loops from 0, endless
  // Yoyo at 10.25 is in loop 10, which runs forward and gives 0.25, while at 11.25 it runs back
  // and gives 0.75. Incremental starts a loop where the last one ended, so 5.5 is five whole loops
  // and a half.
  const LoopCase cases[] = {
      {LoopType::Restart, 2, 1.25f, 0.25f, true},
      {LoopType::Restart, 2, 2.0f, 1.0f, false},
      {LoopType::Yoyo, 2, 1.25f, 0.75f, true},
      {LoopType::Yoyo, 2, 2.0f, 0.0f, false},  // an even count of yoyo loops ends at the start
      {LoopType::Yoyo, 3, 3.0f, 1.0f, false},
      {LoopType::Incremental, 3, 1.5f, 1.5f, true},
      {LoopType::Incremental, 3, 3.0f, 3.0f, false},
      {LoopType::Yoyo, -1, 10.25f, 0.25f, true},
      {LoopType::Yoyo, -1, 11.25f, 0.75f, true},
      {LoopType::Incremental, -1, 5.5f, 5.5f, true},
      {LoopType::Restart, -1, 7.75f, 0.75f, true},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " loops " << c.loops << " at " << c.atTime);
    float value = 0;
    int completed = 0;
    Tween t = Value(value).SetLoops(c.loops, c.type).OnComplete([&] { ++completed; });
    Frames(static_cast<int>(c.atTime / kFrame));
    EXPECT_FLOAT_EQ(value, c.expected);
    EXPECT_EQ(t.IsActive(), c.activeAfter);
    Frames(2);  // finished tweens stay finished
    EXPECT_EQ(completed, c.activeAfter ? 0 : 1);
    // Rows that are still running hold references to this pass's value and completed, so they must
    // end before both go out of scope.
    t.Kill();
  }
}

TEST_F(TweenTest, SequenceAppendJoinIntervalCallbackAndInsert) {
  float a, b, c, d;
  std::vector<float> calledAt;
  int completed = 0;
  Sequence s = Tweening::Sequence();
  s.Append(Value(a))                              // 0 .. 1
      .Join(Value(b, 0, 1, 0.5f))                 // 0 .. 0.5
      .AppendInterval(0.5f)                       // 1 .. 1.5
      .AppendCallback([&] { calledAt.push_back(static_cast<float>(world.time().time())); })
      .Append(Value(c, 5, 6))                     // 1.5 .. 2.5
      .Insert(0.25f, Value(d, 0, 1, 0.25f))       // 0.25 .. 0.5
      .OnComplete([&] { ++completed; });
  // a takes 1, the interval 0.5 and c 1. The joined and inserted tweens lie inside a's second and
  // the callback takes no time, so none of them lengthens the sequence.
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);

  Frames(2);  // t = 0.5
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_FLOAT_EQ(d, 1.0f);
  EXPECT_FLOAT_EQ(c, 5.0f);
  Frames(3);  // t = 1.25
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_TRUE(calledAt.empty());
  Frames(1);  // t = 1.5
  // World time equals sequence time here because the sequence was made before the first frame.
  EXPECT_EQ(calledAt, std::vector<float>{1.5f});
  Frames(2);  // t = 2.0
  EXPECT_FLOAT_EQ(c, 5.5f);
  Frames(2);  // t = 2.5
  EXPECT_EQ(c, 6.0f);
  EXPECT_FALSE(s.IsActive());
  // Runs past the end to show that neither the completion nor the callback fires again.
  Frames(2);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(calledAt.size(), 1u);
}

TEST_F(TweenTest, SequencedMovesPickUpWhereThePreviousEnded) {
  // Both moves are made while the object is at the origin, so the second has to read its start
  // when its turn comes. Read at creation, it would be at {1, 0, 2} after 1.5 seconds instead of
  // {2, 0, 2}.
  Tweening::Sequence()
      .Append(tween::DOMove(tr, {2, 0, 0}, 1).SetEase(Ease::Linear))
      .Append(tween::DOMove(tr, {2, 0, 4}, 1).SetEase(Ease::Linear));
  Frames(6);
  // The first move is over and must not write its end again over the second.
  EXPECT_EQ(tr.position(), (Vector3{2, 0, 2}));
  Frames(2);
  EXPECT_EQ(tr.position(), (Vector3{2, 0, 4}));
}

TEST_F(TweenTest, SequenceLoops) {
  struct Case {
    LoopType type;
    float a, b;  // at t = 2.5 of a two-loop, two-entry sequence
  };
  // One loop lasts 2 seconds, so 2.5 is half a second into the second one. Restart plays it
  // forward: a is at 0.5 and b is back at 0. Yoyo plays it backwards from 2 to position 1.5, where
  // a is still 1 and b is at 0.5.
  for (Case c : {Case{LoopType::Restart, 0.5f, 0.0f}, Case{LoopType::Yoyo, 1.0f, 0.5f}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    float a, b;
    int completed = 0;
    Sequence s = Tweening::Sequence().Append(Value(a)).Append(Value(b)).SetLoops(2, c.type).OnComplete([&] { ++completed; });
    Frames(10);
    EXPECT_FLOAT_EQ(a, c.a);
    EXPECT_FLOAT_EQ(b, c.b);
    // Six more frames bring the time to exactly 4, the end of the second loop.
    Frames(6);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(s.IsActive());
  }
}

TEST_F(TweenTest, JumpArcs) {
  struct Case {
    int jumps;
    float atTime;
    Vector3 expected;
  };
  // x runs evenly while y follows a parabola per jump, 4 * height * u * (1 - u). A quarter into a
  // single jump that is 4 * 2 * 0.25 * 0.75 = 1.5. With two jumps, 0.25 is the top of the first
  // and 0.5 the touchdown between them.
  const Case cases[] = {
      {1, 0.25f, {1, 1.5f, 0}}, {1, 0.5f, {2, 2, 0}}, {1, 1.0f, {4, 0, 0}},
      {2, 0.25f, {1, 2, 0}},    {2, 0.5f, {2, 0, 0}}, {2, 1.0f, {4, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.jumps << " jumps at " << c.atTime);
    tr.SetPosition(Vector3::zero());
    Tween t = tween::DOJump(tr, {4, 0, 0}, 2, c.jumps, 1).SetEase(Ease::Linear);
    Frames(static_cast<int>(c.atTime / kFrame));
    EXPECT_TRUE(Vector3::Approximately(tr.position(), c.expected)) << tr.position();
    t.Kill();
  }
  // Local jumps are in the parent's space, and the landing is exact.
  GameObject* child = world.CreateGameObject("Bill", &tr);
  // With the parent away from the origin, a jump worked out in world space would miss the local
  // landing point.
  tr.SetPosition({10, 0, 0});
  tween::DOLocalJump(child->transform(), {0, 1, 3}, 1, 1, 0.5f);
  Frames(2);
  EXPECT_EQ(child->transform().localPosition(), (Vector3{0, 1, 3}));
}

TEST_F(TweenTest, RotateShortestWayVersusBeyond360) {
  struct Case {
    float fromY, toY;
    RotateMode mode;
    float yAtHalf;  // expected yaw after half the duration
  };
  const Case cases[] = {
      {350, 10, RotateMode::Fast, 0},            // 20 degrees through 0
      {350, 10, RotateMode::FastBeyond360, 180},  // the long way: 350 -> 10 is -340
      {0, 720, RotateMode::FastBeyond360, 0},     // a full turn by half-time
      {0, 360, RotateMode::Fast, 0},              // already there the short way: no turn
      {10, 350, RotateMode::Fast, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fromY << " -> " << c.toY << " mode " << static_cast<int>(c.mode));
    tr.SetEulerAngles({0, c.fromY, 0});
    Tween t = tween::DORotate(tr, {0, c.toY, 0}, 1, c.mode).SetEase(Ease::Linear);
    Frames(2);
    // Measures the turn between the rotations instead of comparing Euler values, because 0, 360
    // and 720 degrees are one and the same rotation.
    EXPECT_LT(Quaternion::Angle(tr.rotation(), Quaternion::Euler(0, c.yAtHalf, 0)), 0.01f);
    Frames(2);
    EXPECT_LT(Quaternion::Angle(tr.rotation(), Quaternion::Euler(0, c.toY, 0)), 0.01f);
    t.Kill();
  }
  // The quarter point tells the two turning ways of the 720 case apart from a standstill.
  tr.SetEulerAngles(Vector3::zero());
  tween::DOLocalRotate(tr, {0, 720, 0}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Frames(1);
  // A quarter of 720 is 180, where a standstill would read 0; at half time both would read 0.
  EXPECT_LT(Quaternion::Angle(tr.localRotation(), Quaternion::Euler(0, 180, 0)), 0.01f);
}

TEST_F(TweenTest, IncrementalRotationKeepsSpinning) {
  tr.SetEulerAngles({0, 90, 0});
  tween::DORotate(tr, {0, 0, 0}, 1, RotateMode::Fast).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  Frames(6);  // -90 per loop: 1.5 loops = -135 from 90
  // 90 - 135 = -45. Restart and Yoyo would both stand at 45 here, half-way between 90 and 0.
  EXPECT_LT(Quaternion::Angle(tr.rotation(), Quaternion::Euler(0, -45, 0)), 0.01f);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensSilently) {
  int updates = 0, completes = 0;
  Tween moving = tween::DOMove(tr, {1, 0, 0}, 1).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
  float other;
  // This tween writes a plain float, so SetTarget is what ties its life to the object.
  Tween linked = Value(other).SetTarget(go).OnUpdate([&] { ++updates; });
  float seqValue;
  Tweening::Sequence().Append(tween::DOScale(tr, 2, 1)).Join(Value(seqValue));
  Frames(1);
  EXPECT_EQ(updates, 2);
  world.Destroy(go);  // takes effect at the end of the next frame, which still tweens it
  Frames(1);
  EXPECT_EQ(updates, 4);
  Frames(4);
  EXPECT_EQ(updates, 4);
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(moving.IsActive());
  EXPECT_FALSE(linked.IsActive());
  // The sequence lost one entry; the other still plays to the end.
  EXPECT_EQ(seqValue, 1.0f);
  moving.Kill();  // a dead handle is harmless
  moving.Complete();
  moving.SetEase(Ease::InQuad).SetLoops(3);
}

TEST_F(TweenTest, CompletionRunsOnceWhicheverWayTheTweenEnds) {
  struct Case {
    const char* name;
    // Called after the first frame, when the value is 0.25; completes and value are what must hold
    // six frames later.
    std::function<void(Tween)> end;
    int completes;
    float value;
  };
  // Complete and Kill(true) are called twice so that the second call meets a finished tween and
  // must not run the callback again. A plain Kill leaves the value where it was.
  const Case cases[] = {
      {"plays out", [](Tween) {}, 1, 1},
      {"Complete", [](Tween t) { t.Complete(); t.Complete(); }, 1, 1},
      {"Kill(true)", [](Tween t) { t.Kill(true); t.Kill(true); }, 1, 1},
      {"Kill()", [](Tween t) { t.Kill(); }, 0, 0.25f},
      {"Kill inside OnUpdate", [](Tween) {}, 0, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float value;
    int completes = 0;
    Tween t = Value(value).OnComplete([&] { ++completes; });
    // Attached here because `end` runs after the first frame, too late for this row. The 0.25
    // expected shows that the value is written before OnUpdate runs.
    if (std::string(c.name) == "Kill inside OnUpdate") t.OnUpdate([t] { t.Kill(); });
    Frames(1);
    c.end(t);
    Frames(6);
    EXPECT_EQ(completes, c.completes);
    EXPECT_FLOAT_EQ(value, c.value);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTest, MissingReferenceInACallbackEndsThatCallbackOnly) {
  Ref<Transform> gone;  // empty: dereferencing it throws MissingReference
  float a, b;
  int reachedAfterThrow = 0, completes = 0;
  Value(a).OnUpdate([&] {
    // Throws on every update of the first tween. The exception has to stop at this callback, or it
    // would cut off the tween's own progress and the second tween's step.
    gone->SetPosition(Vector3::zero());
    ++reachedAfterThrow;
  }).OnComplete([&] { ++completes; });
  Value(b).OnComplete([&] { ++completes; });
  Frames(4);
  EXPECT_EQ(reachedAfterThrow, 0);
  EXPECT_EQ(a, 1.0f);  // the failing tween still advanced and finished
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, TimeScaleAndUnscaledTweens) {
  // At half speed a frame advances the scaled tween by 0.125, while SetUpdate(true) keeps the
  // other on the full 0.25. At scale 0 below, the first stands still and the second goes on.
  world.time().SetTimeScale(0.5);
  float scaled, unscaled;
  Value(scaled);
  Value(unscaled).SetUpdate(true);
  Frames(1);
  EXPECT_FLOAT_EQ(scaled, 0.125f);
  EXPECT_FLOAT_EQ(unscaled, 0.25f);
  world.time().SetTimeScale(0);
  Frames(1);
  EXPECT_FLOAT_EQ(scaled, 0.125f);
  EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST_F(TweenTest, PauseKillByTargetAndId) {
  float value;
  Tween t = Value(value);
  Frames(1);
  t.Pause();
  Frames(2);
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  Frames(1);
  EXPECT_FLOAT_EQ(value, 0.5f);

  tween::DOMove(tr, {1, 0, 0}, 1);
  tween::DOScale(tr, 2, 1);
  float tagged;
  Value(tagged).SetId("pulse");
  EXPECT_TRUE(Tweening::IsTweening(tr));
  // Kill returns how many tweens it ended: the move and the scale. `t` has no target, so it is not
  // among them.
  EXPECT_EQ(Tweening::Kill(tr), 2);
  // Passing true completes the tween before it goes, so tagged jumps to 1 without another frame.
  EXPECT_EQ(Tweening::Kill("pulse", true), 1);
  EXPECT_EQ(tagged, 1.0f);
  EXPECT_EQ(Tweening::TotalActiveTweens(), 1);  // only `t` is left
}

TEST_F(TweenTest, ColorTargetsAndGetterSetterOverloads) {
  struct Swatch final : IColorTarget {
    Color color = Color::red();
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
  } swatch;
  tween::DOColor(swatch, Color::blue(), 1).SetEase(Ease::Linear);
  Frames(2);
  EXPECT_FLOAT_EQ(swatch.color.r, 0.5f);
  EXPECT_FLOAT_EQ(swatch.color.b, 0.5f);
  Frames(2);
  EXPECT_EQ(swatch.color, Color::blue());

  // Alpha goes from 1 to 0.5 in two frames. The green set between them survives only if each write
  // takes the current colour and replaces its alpha alone.
  tween::DOFade(swatch, 0, 1).SetEase(Ease::Linear);
  Frames(1);
  swatch.color.g = 1;  // a fade leaves the colour channels to others
  Frames(1);
  EXPECT_EQ(swatch.color, (Color{0, 1, 1, 0.5f}));

  Color tint = Color::white();
  tween::DOFade([&] { return tint; }, [&](Color c) { tint = c; }, 0, 0.5f);
  Vector3 v{1, 1, 1};
  // SetRelative makes the end value an offset from the start: {1, 1, 1} + {3, 1, -1} = {4, 2, 0}.
  Tweening::To([&] { return v; }, [&](Vector3 x) { v = x; }, Vector3{3, 1, -1}, 0.5f).SetRelative();
  Frames(2);
  EXPECT_EQ(tint, Color::white().WithAlpha(0));
  EXPECT_EQ(v, (Vector3{4, 2, 0}));
}

TEST_F(TweenTest, PoolIsReusedInSteadyState) {
  float values[8];
  for (int frame = 0; frame < 200; ++frame) {
    // A float comes round again after eight frames, long after its last tween ended at two, so no
    // two live tweens write to the same one.
    Value(values[frame % 8], 0, 1, 0.5f);
    Frames(1);
  }
  // Each tween lives two frames: the pool holds the few alive at once, not one slot per tween.
  EXPECT_LE(world.systemAs<TweenSystem>(SystemSlot::Tweens)->PoolSize(), 4u);
}

TEST_F(TweenTest, HandlesOutliveTheirWorld) {
  float value;
  Tween t = Value(value);
  {
    World other(World::Config{.buildFile = ""});  // a newer world with its own pool
    float fresh;
    // This is the first tween in its World, as `t` is in the fixture's, so a handle that compared
    // a pool position alone could take this one for its own. That fresh still reaches 0.25 shows
    // the Kill below did not hit it.
    Value(fresh);
    EXPECT_FALSE(t.IsActive());  // the old handle names nothing in the current world
    t.Kill();
    other.RunFrame(kFrame);
    EXPECT_FLOAT_EQ(fresh, 0.25f);
  }
  // The fixture's World is current again once the newer one is gone, and its tween was neither
  // killed nor ended meanwhile.
  EXPECT_TRUE(t.IsActive());
}

}  // namespace
}  // namespace evac
