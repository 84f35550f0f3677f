#include "game/enemies/EnemyPatrolState.h"

#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "tests/game/enemies/ZombieRig.h"

namespace evac::test {
namespace {

bool Inside(const Bounds& b, Vector3 p) { return b.Contains(p); }

TEST(EnemyPatrolState, StartsPatrollingWithATargetInsideBothTheAreaAndThePhase) {
  ZombieRig rig;
  // The area sticks out of the phase ground (x up to 10) on the +x side: x in [5, 15].
  Zombie& z = rig.AddZombie({.position = {6, 0, 0}, .patrolCenter = {4, 0, 0}});
  rig.Start();
  ASSERT_TRUE(z.in(*z.machine->EnemyPatrolState));
  EXPECT_FALSE(z.agent->enabled());
  EXPECT_TRUE(z.body->isTrigger);
  const Bounds area = z.patrolArea->bounds(), ground = rig.ground->bounds();
  // Each arrival draws again; every accepted point lies in both boxes, at the start height.
  for (int i = 0; i < 200; ++i) {
    const Vector3 t = z.target();
    ASSERT_TRUE(Inside(ground, t)) << t;
    ASSERT_GE(t.x, area.min().x);
    ASSERT_LE(t.x, area.max().x);
    ASSERT_GE(t.z, area.min().z);
    ASSERT_LE(t.z, area.max().z);
    ASSERT_EQ(t.y, 0);
    z.target() = z.position();
    rig.Frame();
  }
}

TEST(EnemyPatrolState, ATargetWithinHalfAMetreIsReplacedWithoutAStep) {
  struct Case {
    float offset;
    bool moves;
  };
  for (const Case c : {Case{0.5f, false}, Case{0.25f, false}, Case{0.51f, true}}) {
    SCOPED_TRACE(c.offset);
    ZombieRig rig;
    Zombie& z = rig.AddZombie({.position = {1, 0, 1}});
    rig.Start();
    const Vector3 start = z.position();
    const Vector3 near = start + Vector3{c.offset, 0, 0};
    z.target() = near;
    rig.Frame();
    if (c.moves) {
      EXPECT_NEAR(Vector3::Distance(z.position(), start), EnemyPatrolState::kStep, 1e-6f);
      EXPECT_EQ(z.target(), near);
    } else {
      EXPECT_EQ(z.position(), start);
      EXPECT_NE(z.target(), near);
    }
  }
}

// The step is per frame and the turn per second: half the frame rate halves the walk, not the turn.
TEST(EnemyPatrolState, WalksAFixedStepPerFrameButTurnsByFrameTime) {
  struct Case {
    double dt;
    int frames;  // half a second
    float walked;
  };
  for (const Case c : {Case{1.0 / 60, 30, 0.6f}, Case{1.0 / 30, 15, 0.3f}}) {
    SCOPED_TRACE(c.dt);
    ZombieRig rig;
    Zombie& z = rig.AddZombie({.position = {-8, 0, 0}});
    rig.Start();
    const Vector3 start = z.position();
    z.root->transform().SetRotation(Quaternion::identity());  // facing +z, the target is at +x
    z.target() = start + Vector3{15, 0, 0};
    rig.Frames(c.frames, c.dt);
    EXPECT_NEAR(z.position().x - start.x, c.walked, 1e-4f);
    EXPECT_NEAR(z.position().z, start.z, 1e-6f);
    EXPECT_NEAR(z.root->transform().eulerAngles().y, 50, 0.05f);  // 100 degrees per second
  }
}

// A zombie under a plain phase steps in its local values. Under a parent off the origin, turned
// or scaled, it must walk and turn in the world as one under the plain phase does; carried by a
// parent that moves, as one moved by the same amount itself.
TEST(EnemyPatrolState, WalksAndTurnsTheSameInTheWorldWhateverItsParentDoes) {
  struct Case {
    const char* name;
    Vector3 parentPosition;
    float parentYaw;
    float parentScale;
    Vector3 move;  // of the parent (or the lone zombie) half way
  };
  for (const Case c : {Case{"off the origin, turned, scaled", {3, 0, -2}, 90, 2, {}},
                       Case{"plain, then moved", {}, 0, 1, {0, 0, 1}},
                       Case{"turned, then moved", {0, 0, 1}, 30, 1, {1, 0, -1}}}) {
    SCOPED_TRACE(c.name);
    // Walks 30 frames towards a point 15 m along +x from (-8, 0, 0), facing +z at first.
    auto walk = [&](bool underParent) {
      ZombieRig rig;
      GameObject* group = rig.world->CreateGameObject("Group", &rig.phase->transform());
      if (underParent) {
        group->transform().SetPosition(c.parentPosition);
        group->transform().SetRotation(Quaternion::Euler(0, c.parentYaw, 0));
        group->transform().SetLocalScale({c.parentScale, c.parentScale, c.parentScale});
      }
      Zombie& z = rig.AddZombieUnder(group->transform(), {});
      rig.Start();  // its first step goes to a point drawn in its (scaled, turned) area
      z.root->transform().SetPositionAndRotation({-8, 0, 0}, Quaternion::identity());
      z.target() = {7, 0, 0};
      rig.Frames(15);
      Transform& moved = underParent ? group->transform() : z.root->transform();
      moved.SetPosition(moved.position() + c.move);
      rig.Frames(15);
      return std::pair{z.position(), z.root->transform().eulerAngles().y};
    };
    const auto [alone, aloneYaw] = walk(false);
    const auto [carried, carriedYaw] = walk(true);
    EXPECT_LT(Vector3::Distance(alone, carried), 1e-4f) << alone << " " << carried;
    EXPECT_NEAR(aloneYaw, carriedYaw, 0.01f);
    EXPECT_GT(Vector3::Distance(alone, Vector3{-8, 0, 0} + c.move), 0.59f);  // it did walk
  }
}

TEST(EnemyPatrolState, FacesTheTargetExactlyOnceTheTurnLeftIsWithinTheStep) {
  ZombieRig rig;
  Zombie& z = rig.AddZombie({.position = {-8, 0, 0}});
  rig.Start();
  z.root->transform().SetRotation(Quaternion::Euler(0, 89, 0));
  z.target() = z.position() + Vector3{15, 0, 0};
  rig.Frame();  // 1.67 degrees allowed, 1 left
  EXPECT_EQ(z.root->transform().rotation(), Quaternion::LookRotation(Vector3::right()));
}

// The turn about the vertical follows RotateTowards step for step, either way round and across
// the half turn, and ends on the target as given; a tilted rotation takes RotateTowards itself.
TEST(EnemyPatrolState, TurnsAboutTheVerticalAsRotateTowardsDoes) {
  struct Case {
    float fromYaw, toYaw, step;
    Quaternion tilt;
  };
  const Quaternion upright = Quaternion::identity();
  for (const Case c : {Case{0, 90, 1.67f, upright}, Case{90, 0, 1.67f, upright}, Case{170, -170, 3, upright},
                       Case{-30, 150, 5, upright}, Case{10, 10.5f, 1, upright}, Case{0, 179, 100, upright},
                       Case{0, 60, 2, Quaternion::Euler(10, 0, 0)}}) {
    SCOPED_TRACE(::testing::Message() << c.fromYaw << " -> " << c.toYaw << " by " << c.step);
    const Quaternion target = Quaternion::Euler(0, c.toYaw, 0);
    Quaternion mine = c.tilt * Quaternion::Euler(0, c.fromYaw, 0), theirs = mine;
    EnemyPatrolState::YawTurn turn;
    for (int i = 0; i < 200; ++i) {
      mine = turn.Toward(mine, target, c.step);
      theirs = Quaternion::RotateTowards(theirs, target, c.step);
      ASSERT_LT(Quaternion::Angle(mine, theirs), 1e-3f) << i;
    }
    EXPECT_EQ(mine.x, target.x);
    EXPECT_EQ(mine.y, target.y);
    EXPECT_EQ(mine.z, target.z);
    EXPECT_EQ(mine.w, target.w);
  }
}

// A patrol area that misses the phase's ground can never yield a point: the zombie keeps still
// (the draws are bounded per frame) instead of hanging the frame or wandering off.
TEST(EnemyPatrolState, AnAreaOutsideThePhaseKeepsTheZombieWhereItStands) {
  ZombieRig rig;
  Zombie& z = rig.AddZombie({.position = {3, 0, 3}, .patrolCenter = {40, 0, 0}});
  rig.Start();
  const Vector3 start = z.position();
  EXPECT_EQ(z.target(), start);
  rig.Frames(120);
  EXPECT_EQ(z.position(), start);
  EXPECT_EQ(z.target(), start);
  EXPECT_TRUE(z.in(*z.machine->EnemyPatrolState));
}

TEST(EnemyPatrolState, AnObstacleContactMirrorsOnlyThatZombiesTargetThroughTheOrigin) {
  ZombieRig rig;
  Zombie& a = rig.AddZombie({.position = {2, 0, 2}});
  Zombie& b = rig.AddZombie({.position = {-2, 0, -2}});
  rig.Start();
  a.target() = {3, 0, 4};
  b.target() = {-3, 0, 1};
  // Entering patrol again must not subscribe twice (two mirrors would cancel out).
  a.machine->SwitchEnemyState(*a.machine->EnemyPatrolState);
  a.target() = {3, 0, 4};
  Events::onEnemyHitObstacle.Raise(a.machine);
  EXPECT_EQ(a.target(), (Vector3{-3, 0, -4}));
  EXPECT_EQ(b.target(), (Vector3{-3, 0, 1}));
  Events::onEnemyHitObstacle.Raise(a.machine);
  EXPECT_EQ(a.target(), (Vector3{3, 0, 4}));
  EXPECT_EQ(b.target(), (Vector3{-3, 0, 1}));

  // A destroyed zombie's handler is skipped, and dropped at the next subscription.
  rig.world->Destroy(b.root);
  rig.Frames(1);
  Events::onEnemyHitObstacle.Raise(a.machine);
  EXPECT_EQ(a.target(), (Vector3{-3, 0, -4}));
  struct Listener {
    void On(EnemyStateMachine*) {}
  } listener;
  Events::onEnemyHitObstacle.Subscribe(&listener, &Listener::On);
  EXPECT_EQ(Events::onEnemyHitObstacle.subscriberCount(), 2u);
  Events::onEnemyHitObstacle.Unsubscribe(&listener, &Listener::On);
}

TEST(EnemyPatrolState, TouchingABorderOrCageTurnsTheZombieOtherVolumesDoNot) {
  struct Case {
    const char* tag;
    bool mirrors;
  };
  for (const Case c : {Case{"Border", true}, Case{"Cage", true}, Case{"SafeArea", false}}) {
    SCOPED_TRACE(c.tag);
    ZombieRig rig;
    Zombie& z = rig.AddZombie({.position = {5, 0, 0}});
    GameObject* wall = rig.world->CreateGameObject("Wall", &rig.level->transform());
    wall->SetTag(c.tag);
    wall->transform().SetPosition({6.5f, 0, 0});
    ZombieRig::AddBox(*wall, {0, 1, 0}, {1, 2, 10}, false);
    rig.Start();
    z.target() = {9, 0, 0};
    rig.Frames(60);  // about 1.2 m: the body reaches the wall
    EXPECT_EQ(z.target(), (c.mirrors ? Vector3{-9, 0, 0} : Vector3{9, 0, 0}));
  }
}

TEST(EnemyPatrolState, AChaserTouchingABorderKeepsChasingWithItsPatrolTargetMirrored) {
  ZombieRig rig;
  Zombie& z = rig.AddZombie({.position = {5, 0, 0}});
  GameObject* wall = rig.world->CreateGameObject("Wall", &rig.level->transform());
  wall->SetTag("Border");
  wall->transform().SetPosition({20, 0, 0});
  ZombieRig::AddBox(*wall, {0, 1, 0}, {1, 2, 10}, false);
  rig.Start();
  z.target() = {2, 0, 3};
  z.machine->SwitchEnemyState(*z.machine->EnemyChasingState);
  wall->transform().SetPosition({5, 0, 0});
  rig.Frames(3);
  EXPECT_TRUE(z.in(*z.machine->EnemyChasingState));
  EXPECT_EQ(z.target(), (Vector3{-2, 0, -3}));
}

}  // namespace
}  // namespace evac::test
