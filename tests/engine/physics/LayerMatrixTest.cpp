// The layer collision matrix: colliders of layers that do not meet are never paired, a layer or
// matrix change ends the contacts it forbids, and the queries see every layer regardless.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/assets/ProjectSettings.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestKit.h"

namespace evac::physics_test {
namespace {

using Log = std::vector<std::string>;

// Layers a test can pair freely: the shipped project leaves them meeting everything.
constexpr int kA = 20, kB = 21, kC = 22, kD = 23;

TEST(PhysicsLayerMatrix, ThePairsOfLayersThatDoNotMeetGetNoContactAndNoEvents) {
  struct Case {
    const char* name;
    const char* bodyLayer;  // names from assets/project.json, or nullptr for layer kA
    const char* zoneLayer;  // or nullptr for layer kB
    bool zoneIsBody;
    bool ignoreAB;  // SetLayersMeet(kA, kB, false) first
    bool meets;
  };
  const Case cases[] = {
      {"a zone and a body whose layers meet", nullptr, nullptr, false, false, true},
      {"a zone and a body of layers set apart", nullptr, nullptr, false, true, false},
      {"two bodies of layers set apart", nullptr, nullptr, true, true, false},
      {"two zombie boxes (the project sets Enemy apart from itself)", "Enemy", "Enemy", true, false, false},
      {"a zombie box and a zombie's sense volume", "Enemy", "EnemySense", true, false, false},
      {"a zombie's sense volume and a cage (a Trigger volume)", "EnemySense", "Trigger", false, false, true},
      {"a zombie box and a bullet", "Enemy", "Bullet", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    auto layer = [&](const char* name, int fallback) {
      const int l = name ? w.world.project().LayerIndex(name) : fallback;
      EXPECT_GE(l, 0) << name;
      return l;
    };
    if (c.ignoreAB) w.physics().SetLayersMeet(kA, kB, false);
    GameObject* zone = w.Object("zone", {0, 0, 0});
    zone->layer = layer(c.zoneLayer, kB);
    w.Box(zone, {2, 2, 2}, true);
    if (c.zoneIsBody) zone->AddComponent<Rigidbody>();
    GameObject* mover = w.Object("mover", {1.4f, 0, 0});
    mover->layer = layer(c.bodyLayer, kA);
    w.Sphere(mover, 0.5f, true);
    mover->AddComponent<Rigidbody>();
    w.Listen(zone);
    w.Listen(mover);
    w.Step();
    EXPECT_EQ(w.physics().LayersMeet(zone->layer, mover->layer), c.meets);
    EXPECT_EQ(w.physics().LayersMeet(mover->layer, zone->layer), c.meets);
    EXPECT_EQ(w.physics().triggerContactCount(), c.meets ? 1u : 0u);
    EXPECT_EQ(w.TakeLog(), c.meets ? (Log{"zone enter mover", "mover enter zone"}) : Log{});
    mover->transform().SetPosition({1.3f, 0, 0});  // moving inside changes nothing
    w.Step();
    EXPECT_EQ(w.TakeLog(), c.meets ? (Log{"zone stay mover", "mover stay zone"}) : Log{});
    mover->transform().SetPosition({5, 0, 0});
    w.Step();
    EXPECT_EQ(w.TakeLog(), c.meets ? (Log{"zone exit mover", "mover exit zone"}) : Log{});
  }
}

// A pair in contact whose layers stop meeting (a layer changed on either side, or the matrix)
// gets its exit at the next step, as if it had been disabled; meeting again enters again.
TEST(PhysicsLayerMatrix, APairThatStopsMeetingMidContactExitsAndEntersWhenItMeetsAgain) {
  struct Case {
    const char* name;
    void (*part)(PhysicsWorld&, GameObject* zone, GameObject* mover);
    void (*meet)(PhysicsWorld&, GameObject* zone, GameObject* mover);
  };
  const Case cases[] = {
      {"the body moves to a layer set apart", [](PhysicsWorld&, GameObject*, GameObject* m) { m->layer = kC; },
       [](PhysicsWorld&, GameObject*, GameObject* m) { m->layer = kA; }},
      {"the static zone moves to a layer set apart", [](PhysicsWorld&, GameObject* z, GameObject*) { z->layer = kC; },
       [](PhysicsWorld&, GameObject* z, GameObject*) { z->layer = kB; }},
      {"the matrix sets the two layers apart", [](PhysicsWorld& w, GameObject*, GameObject*) { w.physics().SetLayersMeet(kB, kA, false); },
       [](PhysicsWorld& w, GameObject*, GameObject*) { w.physics().SetLayersMeet(kA, kB, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    w.physics().SetLayersMeet(kA, kC, false);
    w.physics().SetLayersMeet(kB, kC, false);
    GameObject* zone = w.Object("zone", {0, 0, 0});
    zone->layer = kB;
    w.Box(zone, {2, 2, 2}, true);
    GameObject* mover = w.Object("mover", {1.4f, 0, 0});
    mover->layer = kA;
    w.Sphere(mover, 0.5f);
    mover->AddComponent<Rigidbody>();
    w.Listen(zone);
    w.Listen(mover);
    w.Step(2);
    EXPECT_EQ(w.TakeLog(), (Log{"zone enter mover", "mover enter zone", "zone stay mover", "mover stay zone"}));
    c.part(w, zone, mover);
    w.Step();
    EXPECT_EQ(w.TakeLog(), (Log{"zone exit mover", "mover exit zone"}));
    EXPECT_EQ(w.physics().triggerContactCount(), 0u);
    w.Step();
    EXPECT_TRUE(w.TakeLog().empty());
    c.meet(w, zone, mover);
    w.Step();
    EXPECT_EQ(w.TakeLog(), (Log{"zone enter mover", "mover enter zone"}));
  }
}

TEST(PhysicsLayerMatrix, QueriesAndControllerMovesSeeLayersTheMatrixSetsApart) {
  PhysicsWorld w;
  w.physics().SetLayersMeet(kA, kB, false);
  w.physics().SetLayersMeet(kA, kA, false);
  GameObject* wall = w.Object("wall", {2, 1, 0});
  wall->layer = kB;
  w.Box(wall, {1, 4, 4});
  GameObject* zone = w.Object("zone", {-2, 1, 0});
  zone->layer = kA;
  w.Box(zone, {1, 1, 1}, true);
  GameObject* hero = w.Object("hero", {0, 1, 0});
  hero->layer = kA;
  CharacterController* cc = hero->AddComponent<CharacterController>();  // radius 0.5
  w.Step();

  std::vector<Collider*> hits;
  Physics::OverlapSphere({0, 1, 0}, 3, 1u << kA | 1u << kB, hits);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0]->gameObject().name, "wall");
  EXPECT_EQ(hits[1]->gameObject().name, "zone");
  EXPECT_EQ(hits[2]->gameObject().name, "hero");
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-5, 1, 0}, {1, 0, 0}, 20, 1u << kB, &hit));
  EXPECT_EQ(hit.collider->gameObject().name, "wall");
  ASSERT_TRUE(Physics::Raycast({-5, 1, 0}, {1, 0, 0}, 20, 1u << kA, &hit, true));
  EXPECT_EQ(hit.collider->gameObject().name, "zone");
  // The controller's own sweep: the wall of a layer set apart from the hero's still stops it.
  for (int i = 0; i < 20; ++i) cc->Move({0.2f, 0, 0});
  EXPECT_LT(hero->transform().position().x, 1.5f - 0.5f + 1e-3f);
}

// Many bodies of four layers, some pairs set apart, crowded into a few grid cells (a few of them
// room-sized or wider than any cell), then moved, removed, re-layered and added in a shuffled
// order: the contacts are always exactly the overlapping pairs whose layers meet, and a sphere
// over all of them finds every one.
TEST(PhysicsLayerMatrix, CrowdedCellsOfManyLayersKeepEveryMeetingPairAndNoOther) {
  PhysicsWorld w;
  const int layers[] = {kA, kB, kC, kD};
  w.physics().SetLayersMeet(kA, kA, false);
  w.physics().SetLayersMeet(kA, kB, false);
  w.physics().SetLayersMeet(kC, kD, false);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> at(-3, 3);
  std::uniform_int_distribution<int> pick(0, 3);
  std::uniform_int_distribution<int> size(0, 19);
  struct Item {
    GameObject* go;
    SphereCollider* sphere;
    float radius;
  };
  std::vector<Item> items;
  auto add = [&] {
    GameObject* go = w.Object("b", {at(rng), 0, at(rng)});
    go->layer = layers[pick(rng)];
    go->AddComponent<Rigidbody>();
    const int kind = size(rng);
    const float radius = kind == 0 ? 20.0f : kind < 3 ? 6.0f : 0.6f;
    items.push_back({go, w.Sphere(go, radius, true), radius});
  };
  for (int i = 0; i < 80; ++i) add();
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    size_t expected = 0, live = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      if (!items[i].sphere->enabled()) continue;
      ++live;
      for (size_t j = i + 1; j < items.size(); ++j) {
        if (!items[j].sphere->enabled()) continue;
        const Vector3 d = items[i].go->transform().position() - items[j].go->transform().position();
        const float reach = items[i].radius + items[j].radius;
        if (d.sqrMagnitude() <= reach * reach && w.physics().LayersMeet(items[i].go->layer, items[j].go->layer))
          ++expected;
      }
    }
    EXPECT_EQ(w.physics().triggerContactCount(), expected);
    EXPECT_EQ(static_cast<size_t>(Physics::OverlapSphereCount({0, 0, 0}, 5)), live);
  };
  w.Step();
  check("filed");
  for (int round = 0; round < 6; ++round) {
    std::shuffle(items.begin(), items.end(), rng);
    for (size_t i = 0; i < items.size(); ++i) {
      Item& item = items[i];
      switch ((i + static_cast<size_t>(round)) % 5) {
        case 0: item.go->transform().SetPosition({at(rng), 0, at(rng)}); break;
        case 1: item.sphere->SetEnabled(!item.sphere->enabled()); break;
        case 2: item.go->layer = layers[pick(rng)]; break;
        default: break;
      }
    }
    for (int i = 0; i < 5; ++i) add();
    w.Step();
    check("after a round of changes");
  }
}

}  // namespace
}  // namespace evac::physics_test
