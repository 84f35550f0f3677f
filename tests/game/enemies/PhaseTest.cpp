// Phases, the phase register and the fog.
#include "game/enemies/Phase.h"

#include <gtest/gtest.h>

#include "game/enemies/FogInteractions.h"
#include "game/enemies/PhaseSystem.h"
#include "tests/game/enemies/ZombieRig.h"

namespace evac::test {
namespace {

// Registration appends to what the phase already lists and looks only at direct children. Expected
// volumes are therefore the authored one, the rig's ground and Ground2, while Decor is left out
// for want of the tag.
TEST(Phase, RegistersItsDirectChildZombiesAndVolumesInChildOrder) {
  ZombieRig rig;  // the rig's phase already has its ground volume as first child
  Transform& phaseT = rig.phase->transform();
  GameObject* elsewhere = rig.world->CreateGameObject("Elsewhere", &rig.level->transform());
  BoxCollider* authored = ZombieRig::AddBox(*elsewhere, {}, {1, 1, 1}, true);
  // Its object lies outside the phase, so it can only be in the final list if Start keeps existing
  // entries, and keeps them first.
  rig.phase->phaseColliders = {authored};

  Zombie& z1 = rig.AddZombie({.position = {1, 0, 1}});
  Zombie& z2 = rig.AddZombie({.position = {2, 0, 2}});
  GameObject* group = rig.world->CreateGameObject("Group", &phaseT);
  // Created between the second and third zombie, so a search that went deeper than direct children
  // would put it at index 2 in place of z3.
  Zombie& nested = rig.AddZombieUnder(group->transform(), {.position = {3, 0, 3}});
  GameObject* second = rig.world->CreateGameObject("Ground2", &phaseT);
  second->SetTag("PhaseCollider");
  BoxCollider* volume2 = ZombieRig::AddBox(*second, {0, 1, 0}, {4, 4, 4}, true);
  GameObject* untagged = rig.world->CreateGameObject("Decor", &phaseT);
  ZombieRig::AddBox(*untagged, {}, {1, 1, 1}, true);
  Zombie& z3 = rig.AddZombie({.position = {4, 0, 4}});
  // Read before Start, because registration gives the area a new parent and must not shift it in
  // the world.
  const Vector3 areaWorld = z1.patrolArea->transform().position();

  rig.Start();
  ASSERT_EQ(rig.phase->zombies.size(), 3u);
  EXPECT_EQ(rig.phase->zombies[0].Get(), z1.machine);
  EXPECT_EQ(rig.phase->zombies[1].Get(), z2.machine);
  EXPECT_EQ(rig.phase->zombies[2].Get(), z3.machine);
  ASSERT_EQ(rig.phase->phaseColliders.size(), 3u);
  EXPECT_EQ(rig.phase->phaseColliders[0].Get(), authored);
  EXPECT_EQ(rig.phase->phaseColliders[1].Get(), rig.ground);
  EXPECT_EQ(rig.phase->phaseColliders[2].Get(), volume2);

  // Registered zombies leave their patrol areas behind, where they were placed.
  for (Zombie* z : {&z1, &z2, &z3}) EXPECT_EQ(z->patrolArea->transform().parent(), &phaseT);
  EXPECT_EQ(z1.patrolArea->transform().position(), areaWorld);
  // An area still parented to its zombie would move along with it here.
  z1.root->transform().SetPosition({-5, 0, -5});
  EXPECT_EQ(z1.patrolArea->transform().position(), areaWorld);

  // The nested zombie is not the phase's, but still finds it for its own lookups.
  EXPECT_EQ(nested.patrolArea->transform().parent(), &nested.root->transform());
  EXPECT_EQ(nested.machine->phaseOfEnemy.Get(), rig.phase);
}

TEST(PhaseSystem, RegistersActivePhasesAndASecondOneRemovesItsOwnObject) {
  RegisterGameTypes();
  World world(World::Config{.buildFile = ""});
  GameObject* root = world.CreateGameObject("Phases");
  // Kept inactive while the tree is built, so the system wakes with all its phases already in
  // place.
  root->SetActive(false);
  auto* system = root->AddComponent<PhaseSystem>();
  Phase* a = world.CreateGameObject("A", &root->transform())->AddComponent<Phase>();
  GameObject* hidden = world.CreateGameObject("Hidden", &root->transform());
  hidden->AddComponent<Phase>();
  // Switched off itself, so it stays inactive when the root is turned on, and the register leaves
  // it out.
  hidden->SetActive(false);
  GameObject* bGroup = world.CreateGameObject("Group", &root->transform());
  // Two levels below the root and still expected in the register, unlike a nested zombie in a
  // phase.
  Phase* b = world.CreateGameObject("B", &bGroup->transform())->AddComponent<Phase>();
  root->SetActive(true);
  world.RunFrame(kFrame);
  ASSERT_EQ(PhaseSystem::Instance.Get(), system);
  ASSERT_EQ(system->levelPhases.size(), 2u);
  EXPECT_EQ(system->levelPhases[0].Get(), a);
  EXPECT_EQ(system->levelPhases[1].Get(), b);

  // The second system's object is gone after one frame, while Instance still points to the first.
  GameObject* copy = world.CreateGameObject("Copy");
  copy->AddComponent<PhaseSystem>();
  world.RunFrame(kFrame);
  EXPECT_EQ(GameObject::Find("Copy"), nullptr);
  EXPECT_EQ(PhaseSystem::Instance.Get(), system);
}

// A fog effect and the object that clears it; contacts are delivered by hand.
struct Fog {
  // The object stays inactive until the effect has its settings, so FogInteractions wakes with the
  // authored speed of 0.7 already there. The boxes are only passed to the handlers by the tests.
  Fog() {
    RegisterGameTypes();
    GameObject* go = world.CreateGameObject("Fog");
    go->SetActive(false);
    effect = go->AddComponent<ParticleSystem>();
    effect->EditSettings().simulationSpeed = 0.7f;
    // Nothing starts the effect on waking, so isPlaying after an exit shows that the exit started
    // it.
    effect->EditSettings().playOnAwake = false;
    fog = go->AddComponent<FogInteractions>();
    go->SetActive(true);
    GameObject* c = world.CreateGameObject("Clearer");
    c->SetTag("FogClearer");
    clearer = ZombieRig::AddBox(*c, {}, {1, 1, 1}, true);
    other = ZombieRig::AddBox(*world.CreateGameObject("Other"), {}, {1, 1, 1}, true);
  }
  // The default initialisers below run before the constructor body, so the nulls don't overwrite
  // the pointers it sets. They point to objects made in this world and must not be used after it
  // is gone.
  World world{World::Config{.buildFile = ""}};
  ParticleSystem* effect = nullptr;
  FogInteractions* fog = nullptr;
  BoxCollider* clearer = nullptr;
  BoxCollider* other = nullptr;
};

TEST(FogInteractions, ClearsWhileTheClearerIsInsideAndComesBackAtItsAuthoredSpeed) {
  Fog f;
  // The second round fails if the exit leaves any of the speed-up behind: both rounds must go from
  // 0.7 to 10.5 and back to 0.7.
  for (int round = 0; round < 2; ++round) {
    f.fog->OnTriggerEnter(*f.clearer);
    EXPECT_FALSE(f.effect->settings().looping);
    EXPECT_FLOAT_EQ(f.effect->settings().simulationSpeed, 0.7f * 15);
    f.fog->OnTriggerExit(*f.clearer);
    EXPECT_TRUE(f.effect->settings().looping);
    EXPECT_TRUE(f.effect->isPlaying());
    EXPECT_FLOAT_EQ(f.effect->settings().simulationSpeed, 0.7f);
  }
  // A collider without the FogClearer tag changes the speed neither on entering nor on leaving.
  f.fog->OnTriggerEnter(*f.other);
  f.fog->OnTriggerExit(*f.other);
  EXPECT_FLOAT_EQ(f.effect->settings().simulationSpeed, 0.7f);
  f.fog->OnTriggerEnter(*f.clearer);
  // A second enter with no exit between multiplies the current speed, not the authored one: 0.7 x
  // 15 = 10.5, then 10.5 x 15 = 157.5.
  f.fog->OnTriggerEnter(*f.clearer);
  EXPECT_FLOAT_EQ(f.effect->settings().simulationSpeed, 0.7f * 225);
}

}  // namespace
}  // namespace evac::test
