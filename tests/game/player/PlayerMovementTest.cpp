/*
 * Checks how the character turns and runs, first on the bare rotation function and then in a
 * PlayerWorld driven by a held joystick. Expected values follow from the frame length: a turn rate
 * divided by 60 gives the degrees per frame, and 3 m/s gives 3 m in 60 frames. The later tests
 * cover the modes that change who moves the character and how fast it turns, namely shooting and
 * the sword.
 */
#include "game/player/PlayerMovement.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/math/Mathf.h"
#include "game/core/ProjectTags.h"
#include "game/player/PlayerMovementValues.h"
#include "tests/game/player/PlayerTestWorld.h"

namespace evac {
namespace {

using test::Arena;
using test::PlayerWorld;

Quaternion Yaw(float degrees) { return Quaternion::Euler(0, degrees, 0); }

TEST(PlayerTurn, StepsAtMostTheRateAndLandsOnTheTarget) {
  // Each row starts at fromYaw and turns toward yaw 0. The angle left is the starting angle less
  // rate times dt, and never below 0: 150 / 60 is 2.5 degrees, so 90 becomes 87.5.
  struct Case {
    float fromYaw, rate, dt, expectedAngleLeft;
  } cases[] = {
      {90, 720, 1.0f / 60, 78},  // 12 degrees of a 90 degree turn
      {10, 720, 1.0f / 60, 0},   // within the step: the target itself
      {-90, 150, 1.0f / 60, 87.5f},
      {0.05f, 720, 0, 0},  // all but equal: taken even with no time to turn
      {30, 720, 0, 30},
  };
  for (const Case& c : cases) {
    const Quaternion result = Quaternion::RotateTowards(Yaw(c.fromYaw), Quaternion::identity(), c.rate * c.dt);
    EXPECT_NEAR(Quaternion::Angle(result, Quaternion::identity()), c.expectedAngleLeft, 0.02f) << c.fromYaw;
    // The turn stays about the vertical and on the shorter side.
    EXPECT_NEAR(Quaternion::Angle(result, Yaw(c.fromYaw)) + c.expectedAngleLeft, Mathf::Abs(c.fromYaw), 0.02f);
  }
}

TEST(PlayerMovement, StickHeldAtTheCentreTurnsTowardWorldForwardAt720DegreesPerSecond) {
  PlayerWorld game(Arena::Gun);
  Transform& t = game.player().transform();
  t.SetRotation(Yaw(90));
  const Vector3 start = t.position();
  // A stick held at zero still counts as held: the character is moving and turns, but its position
  // must not change.
  game.joystick().SetHeld({0, 0});
  game.Run();
  EXPECT_TRUE(game.OnPlayer<PlayerMovementValues>().isMoving);
  EXPECT_NEAR(Quaternion::Angle(t.rotation(), Quaternion::identity()), 78, 0.05f);
  // Six more steps of 12 degrees take 78 down to 6. The step after that is longer than what
  // remains, so it lands exactly on the target and can be compared with plain equality.
  game.Run(6);
  EXPECT_NEAR(Quaternion::Angle(t.rotation(), Quaternion::identity()), 6, 0.05f);
  game.Run();
  EXPECT_EQ(t.rotation(), Quaternion::identity());
  EXPECT_EQ(t.position(), start);
}

TEST(PlayerMovement, AUnitStickRunsAtSpeedFactorTimesPlayerSpeedInWorldAxes) {
  PlayerWorld game(Arena::Gun);
  Transform& t = game.player().transform();
  // speed factor 2 and playerSpeed 1.5 in the test character: 3 m/s for a full stick.
  ASSERT_EQ(game.OnPlayer<PlayerMovementValues>().speed, 2);
  ASSERT_EQ(game.machine().playerSpeed, 1.5f);
  // All of these have length 1, the diagonals included, so each should cover the same 3 m. For
  // {0.6, 0.8} that is 1.8 in x and 2.4 in z.
  const Vector2 sticks[] = {{1, 0}, {0, -1}, {0.6f, 0.8f}, {-0.70710678f, 0.70710678f}};
  for (Vector2 stick : sticks) {
    // Only the position is reset, so each turn starts from the previous facing. Even a half turn
    // takes 15 frames at 12 degrees each, well within the 60 that run.
    t.SetPosition({0, 0, 0});
    game.joystick().SetHeld(stick);
    game.Run(60);
    const Vector3 expected = Vector3(stick.x, 0, stick.y) * (60 * static_cast<float>(test::kFrame) * 3);
    EXPECT_NEAR(Vector3::Distance(t.position(), expected), 0, 2e-3f) << stick.x << "," << stick.y;
    EXPECT_NEAR(Quaternion::Angle(t.rotation(), Quaternion::LookRotation({stick.x, 0, stick.y})), 0, 0.05f);
    EXPECT_TRUE(game.OnPlayer<PlayerMovementValues>().isMoving);
  }
}

TEST(PlayerMovement, HeightIsResetEveryFrameAndAReleasedStickNeitherMovesNorTurns) {
  PlayerWorld game(Arena::Gun);
  Transform& t = game.player().transform();
  Animator& animator = *game.machine()._animator;
  game.joystick().SetHeld({1, 0});
  game.Run(5);
  EXPECT_TRUE(animator.GetBool("Run"));
  // A step the controller climbed is undone within the same frame.
  t.SetPosition({t.position().x, 0.7f, t.position().z});
  game.Run();
  EXPECT_EQ(t.position().y, 0);

  game.joystick().Release();
  game.Run();
  EXPECT_FALSE(game.OnPlayer<PlayerMovementValues>().isMoving);
  EXPECT_FALSE(animator.GetBool("Run"));
  const Vector3 at = t.position();
  // Turned away from the running direction and lifted off the ground, so that any leftover turning
  // would show, while the height must still return to 0.
  t.SetRotation(Yaw(-40));
  t.SetPosition({at.x, 0.4f, at.z});
  game.Run(10);
  EXPECT_EQ(t.position(), Vector3(at.x, 0, at.z));
  EXPECT_EQ(t.rotation(), Yaw(-40));
}

TEST(PlayerMovement, FiringBackwardsStrafesWhileFacingTheTargetAt150DegreesPerSecond) {
  PlayerWorld game(Arena::Gun);
  PlayerStateMachine& machine = game.machine();
  machine.ChangeObject(game.world->assets().LoadTemplate("tests/assets/player/gun.json"));
  game.SpawnZombie({0, 0, 5});
  // Gives the character a few frames to notice the zombie and enter the shooting state, which the
  // asserts below depend on.
  game.Run(3);
  ASSERT_EQ(game.state(), "ShootingState");
  ASSERT_TRUE(game.OnPlayer<PlayerMovement>().isGunModeActive);

  Transform& t = game.player().transform();
  Animator& animator = *machine._animator;
  game.joystick().SetHeld({0, -1});  // straight away from the zombie
  // Twenty frames are a third of a second, about 1 m at 3 m/s, so the check on z below leaves a
  // little slack.
  game.Run(20);
  EXPECT_NEAR(animator.GetFloat("vertical"), -2, 1e-4f);  // unnormalised: carries the factor 2
  EXPECT_NEAR(animator.GetFloat("horizontal"), 0, 1e-4f);
  EXPECT_LT(t.position().z, -0.9f);
  EXPECT_NEAR(Quaternion::Angle(t.rotation(), Quaternion::identity()), 0, 0.01f);
  EXPECT_EQ(animator.GetLayerWeight(ProjectTags::ANIMATOR_GUN_TOP), 1);
  EXPECT_EQ(animator.GetLayerWeight(ProjectTags::ANIMATOR_FULL_BODY), 0);

  // One frame at the slower rate turns 2.5 degrees and leaves 87.5; the usual 720 per second would
  // leave 78.
  t.SetRotation(Yaw(90));
  game.Run();
  EXPECT_NEAR(Quaternion::Angle(t.rotation(), Quaternion::identity()), 87.5f, 0.05f);
}

TEST(PlayerMovement, InMeleeModeOnlyTheSwordStatesMoveTheCharacter) {
  PlayerWorld game(Arena::Gun);
  // Comes before the lift below, while the character still stands at height 0, as the sword run
  // keeps the height it was entered at.
  game.machine().SwordActivated();
  Transform& t = game.player().transform();
  t.SetPosition({0, 0.25f, 0});  // the sword run holds the height it entered at: 0 here
  game.joystick().SetHeld({1, 0});
  game.Run(60);
  EXPECT_EQ(game.state(), "RunWithSwordState");
  EXPECT_NEAR(t.position().x, 3, 2e-3f);  // one mover: 3 m/s, not twice that
  EXPECT_EQ(t.position().y, 0);
}

}  // namespace
}  // namespace evac
