/*
 * Moves the character between trigger volumes and steps physics so that enter, stay and exit
 * contacts drive its reactions, then checks events, healing, door weights and station callbacks.
 * MoveTo alone triggers nothing: the contacts arrive in the following Step. Tests go back to the
 * parking spot to end a visit, since a new entry needs an exit first. Small probe components on
 * the character and on a station record what the game calls and when.
 */
#include "game/economy/PlayerInteractions.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/BlendShapes.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/Events.h"
#include "game/economy/IPurchasable.h"
#include "game/enemies/EnemyStateMachine.h"
#include "game/player/EnemyDetector.h"
#include "game/player/PlayerHealthSystem.h"
#include "tests/game/economy/EconomyTestWorld.h"

namespace evac {
namespace {

using namespace economy_test;

// A purchase station: its panel opens and closes as the character comes and goes.
struct CountingStation : Behaviour, IPurchasable {
  // Kept as counts rather than flags, so that a panel opened again on a stay would show up as a
  // wrong number.
  int opened = 0;
  int closed = 0;
  void MakeOpeningAction() override { ++opened; }
  void MakeClosingAction() override { ++closed; }
};

// Sits after PlayerInteractions on the character and reads isOnSafeArea in each reaction.
struct SafeAreaProbe : Behaviour {
  // One entry per callback, so comparing with a one-element vector checks both the value and that
  // the callback came exactly once.
  std::vector<bool> atEnter, atStay;
  void OnTriggerEnter(Collider& other) override {
    if (other.CompareTag("SafeArea")) atEnter.push_back(GetComponent<PlayerInteractions>()->isOnSafeArea);
  }
  void OnTriggerStay(Collider& other) override {
    if (other.CompareTag("SafeArea")) atStay.push_back(GetComponent<PlayerInteractions>()->isOnSafeArea);
  }
};

// The type registry outlives a single test, and two tests call this, so the second call must not
// register again. Looking up one name is enough because both probes are registered together. Call
// it before adding either probe to an object.
void RegisterProbes() {
  RegisterGameTypes();
  if (TypeRegistry::Instance().Find("EconomyTestCountingStation")) return;
  RegisterComponent<CountingStation, Behaviour>("EconomyTestCountingStation");
  RegisterComponent<SafeAreaProbe, Behaviour>("EconomyTestSafeAreaProbe");
}

// Weight of the first blend shape on the door's mesh child: 0 is shut, 100 fully open.
float DoorWeight(const EconomyWorld& w, const char* door) {
  return w.On<BlendShapes>(std::string(door) + "/Mesh").GetBlendShapeWeight(0);
}

TEST(PlayerInteractions, OnlyANewPhaseVolumeRaisesThePhaseChange) {
  EconomyWorld w;
  // Subscribed after the world has booted, so raises during the scene load are not counted.
  EventCount changed(Events::onPhaseChanged);
  PlayerInteractions& pi = w.On<PlayerInteractions>("Player");
  const Collider* phaseA = w.Object("PhaseA").GetComponent<Collider>();
  const Collider* phaseB = w.Object("PhaseB").GetComponent<Collider>();

  // Three steps cover the entry and two stays; the stays must not raise the event again.
  w.MoveTo(kPhaseA);
  w.Step(3);
  EXPECT_EQ(changed.count, 1);
  EXPECT_EQ(pi.lastHitPhase, phaseA);

  w.MoveTo(kParking);
  w.Step();
  w.MoveTo(kPhaseA);
  w.Step(3);
  EXPECT_EQ(changed.count, 1) << "re-entering the same volume";

  w.MoveTo(kPhaseB);
  w.Step(3);
  EXPECT_EQ(changed.count, 2);
  EXPECT_EQ(pi.lastHitPhase, phaseB);
}

TEST(PlayerInteractions, UpgradeZoneOpensOncePerVisitAfterOneSecond) {
  EconomyWorld w;
  EventCount upgrade(Events::onUpgradeSystemEnabled);
  EventCount drone(Events::onDroneUpgradeSystemEnabled);
  const Animator& indicator = w.On<Animator>("UpgradeZone/Indicator");
  const SpriteRenderer& sprite = w.On<SpriteRenderer>("UpgradeZone/Indicator");

  // Each visit: physics steps in the zone (the first is the entry, then 0.02 s per stay), then
  // the openings counted so far.
  struct Visit {
    int steps;
    int openedSoFar;
  };
  // A visit of n steps has n - 1 stays: 50 steps give 49 x 0.02 = 0.98 s and no opening, 51 give
  // 1.00 s and one. The first two visits last 0.90 s and 0.98 s, so the second would open if time
  // carried over between visits. The 150-step visit shows that a long stay opens once, and the
  // 1-step visit is an entry alone.
  const Visit visits[] = {{46, 0}, {50, 0}, {51, 1}, {150, 2}, {1, 2}, {51, 3}};
  for (const Visit& v : visits) {
    w.MoveTo(kUpgradeZone);
    w.Step(v.steps);
    EXPECT_EQ(upgrade.count, v.openedSoFar) << v.steps << " steps";
    // The waiting indicator plays until the panel opens.
    const bool waiting = v.steps <= 50;
    EXPECT_EQ(indicator.enabled(), waiting) << v.steps << " steps";
    EXPECT_EQ(sprite.enabled(), waiting) << v.steps << " steps";
    w.MoveTo(kParking);
    w.Step();
    EXPECT_FALSE(indicator.enabled());
    EXPECT_FALSE(sprite.enabled());
  }
  EXPECT_EQ(drone.count, 0);

  // The drone zone uses the same one-second wait but raises its own event, so the upgrade count
  // stays at 3.
  w.MoveTo(kDroneUpgradeZone);
  w.Step(51);
  EXPECT_EQ(drone.count, 1);
  EXPECT_EQ(upgrade.count, 3);
}

TEST(PlayerInteractions, SafeAreaCountsFromTheEnterHealsFromTheFirstStayAndForgetsTheChasers) {
  RegisterProbes();
  EconomyWorld w;
  GameObject& player = w.player();
  PlayerInteractions& pi = w.On<PlayerInteractions>("Player");
  PlayerHealthSystem& health = w.On<PlayerHealthSystem>("Player");
  EnemyDetector& detector = w.On<EnemyDetector>("Player");
  auto* probe = player.AddComponent<SafeAreaProbe>();

  // Two chasers that never wake: only the list matters here.
  GameObject* zombies = w.world->CreateGameObject("Zombies");
  zombies->SetActive(false);
  for (int i = 0; i < 2; ++i)
    detector.chasingZombies.emplace_back(w.world->CreateGameObject("Zombie", &zombies->transform())->AddComponent<EnemyStateMachine>());
  ASSERT_EQ(health.health, 40);

  w.MoveTo(kSafeArea);
  w.Step();
  // Inside from the enter contact, so the frame before the first stay recruits nobody.
  EXPECT_EQ(probe->atEnter, std::vector<bool>{true});
  EXPECT_TRUE(probe->atStay.empty());
  EXPECT_TRUE(pi.isOnSafeArea);
  EXPECT_TRUE(detector.chasingZombies.empty());
  // The enter contact sets the flag and clears the chasers, but the healing effect waits for the
  // first stay.
  EXPECT_FALSE(health.healthVfx->isPlaying());
  w.Step();
  EXPECT_EQ(probe->atStay, std::vector<bool>{true});
  EXPECT_TRUE(health.healthVfx->isPlaying());

  // With the stay above this makes 100 stays of 0.02 s. Health goes from 40 to 50, which is 0.1
  // per stay; the tolerance absorbs float error from adding up small steps.
  w.Step(99);  // two seconds of stays
  EXPECT_NEAR(health.health, 50, 1e-3);
  EXPECT_NEAR(pi.additionHealth, PlayerInteractions::kHealPerSecond * 0.02f, 1e-6);

  // Leaving clears the flag and the per-step amount and stops the effect, while the health gained
  // is kept.
  w.MoveTo(kParking);
  w.Step();
  EXPECT_FALSE(pi.isOnSafeArea);
  EXPECT_EQ(pi.additionHealth, 0);
  EXPECT_FALSE(health.healthVfx->isPlaying());
  EXPECT_NEAR(health.health, 50, 1e-3);
}

TEST(PlayerInteractions, DoorsOpenOnEnterCloseOnLeaveAndOnlyTheFirstOfTwoOverlapping) {
  EconomyWorld w;
  const PlayerInteractions& pi = w.On<PlayerInteractions>("Player");
  // A second is enough for a door to land on its end weight.
  struct Move {
    Vector3 to;
    float door1, door2;
    bool open;
  };
  // Row order matters, as each move starts from the state the previous one left. The third and
  // fifth rows share a position but differ in result: in the third the character was already
  // inside the second door's volume, so no new enter arrives to open it.
  const Move moves[] = {
      {kDoor1Only, 100, 0, true},
      {kBothDoors, 100, 0, true},   // the second door stays shut while the first is open
      {kDoor2Only, 0, 0, false},    // leaving the first closes it; the second was never entered
      {kParking, 0, 0, false},      // leaving the second closes nothing
      {kDoor2Only, 0, 100, true},
      {kParking, 0, 0, false},
  };
  for (const Move& m : moves) {
    w.MoveTo(m.to);
    w.Step(60);
    EXPECT_EQ(DoorWeight(w, "Door1"), m.door1) << m.to;
    EXPECT_EQ(DoorWeight(w, "Door2"), m.door2) << m.to;
    EXPECT_EQ(pi.doorIsOpen, m.open) << m.to;
  }
}

TEST(DoorController, ADoorLeftEarlyClosesFromItsPartialWeight) {
  EconomyWorld w;
  w.MoveTo(kDoor1Only);
  // Half a second of steps, short enough to catch the door between shut and open; the two
  // assertions below guard that premise.
  w.Step(25);
  const float partial = DoorWeight(w, "Door1");
  ASSERT_GT(partial, 0);
  ASSERT_LT(partial, 100);

  w.MoveTo(kParking);
  float last = partial;
  for (int frame = 0; frame < 60; ++frame) {
    w.Step();
    const float now = DoorWeight(w, "Door1");
    if (frame == 0) {
      EXPECT_EQ(now, partial) << "the first closing frame moves nothing";
    }
    // Equal weights are allowed, but any rise would mean that the closing restarted from fully
    // open instead of from the partial weight.
    EXPECT_LE(now, last) << "frame " << frame;
    last = now;
  }
  EXPECT_EQ(last, 0);
}

TEST(PlayerInteractions, PurchaseZonesAndTheChopperFieldAnswerEveryVisit) {
  RegisterProbes();
  EconomyWorld w;
  EventCount chopper(Events::onPlayerHitChopperField);
  for (const char* tag : {"Pet", "Drone"}) {
    // The station's panel sits on the zone's parent.
    GameObject& zone = w.Volume("Zone", tag, {40, 0, -40}, {4, 4, 4});
    GameObject* station = w.world->CreateGameObject("Station");
    auto* counts = station->AddComponent<CountingStation>();
    zone.transform().SetParent(&station->transform());
    for (int visit = 1; visit <= 2; ++visit) {
      w.MoveTo({40, 0, -40});
      // Five steps include four stays, which must not open the panel again.
      w.Step(5);
      EXPECT_EQ(counts->opened, visit) << tag;
      EXPECT_EQ(counts->closed, visit - 1) << tag;
      w.MoveTo(kParking);
      w.Step();
      EXPECT_EQ(counts->closed, visit) << tag;
    }
    // Both tags use the same spot, so this station and the zone below it are removed before the
    // next volume is placed there.
    w.world->Destroy(station);
    w.Step();
  }

  // Unlike a phase volume, re-entering the same field raises its event again; stays and the exit
  // add nothing.
  for (int visit = 1; visit <= 2; ++visit) {
    w.MoveTo(kChopperField);
    w.Step(5);
    w.MoveTo(kParking);
    w.Step();
    EXPECT_EQ(chopper.count, visit);
  }
}

}  // namespace
}  // namespace evac
