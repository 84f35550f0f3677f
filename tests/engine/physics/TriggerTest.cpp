#include <gtest/gtest.h>

#include <functional>

#include <algorithm>

#include "tests/engine/physics/PhysicsTestKit.h"

namespace evac::physics_test {
namespace {

using Log = std::vector<std::string>;

// A static trigger zone at the origin and a body (Rigidbody + solid sphere) far away; both listen.
struct ZoneAndMover : PhysicsWorld {
  GameObject* zone = Object("zone", {0, 0, 0});
  GameObject* mover = Object("mover", {10, 0, 0});
  BoxCollider* zoneBox = Box(zone, {2, 2, 2}, true);
  SphereCollider* moverSphere = Sphere(mover, 0.5f);
  ZoneAndMover() {
    mover->AddComponent<Rigidbody>();
    Listen(zone);
    Listen(mover);
  }
};

TEST(PhysicsTriggers, EnterThenStayEveryStepThenExitOnLeaving) {
  ZoneAndMover w;
  w.Step();
  EXPECT_TRUE(w.TakeLog().empty());
  w.mover->transform().SetPosition({1.4f, 0, 0});  // sphere reaches into the box by 0.1
  w.Step();
  EXPECT_EQ(w.TakeLog(), (Log{"zone enter mover", "mover enter zone"}));
  w.Step(3);
  EXPECT_EQ(w.TakeLog(), (Log{"zone stay mover", "mover stay zone", "zone stay mover", "mover stay zone",
                              "zone stay mover", "mover stay zone"}));
  w.mover->transform().SetPosition({1.6f, 0, 0});  // 0.1 clear of the face
  w.Step();
  EXPECT_EQ(w.TakeLog(), (Log{"zone exit mover", "mover exit zone"}));
  w.Step();
  EXPECT_TRUE(w.TakeLog().empty());
  EXPECT_EQ(w.physics().triggerContactCount(), 0u);
}

TEST(PhysicsTriggers, LeavingByDisableDeactivateOrDestroyDeliversOneExit) {
  struct Case {
    const char* name;
    void (*leave)(ZoneAndMover&);
    Log expected;
  };
  const Case cases[] = {
      // The zone's object stays active, so both sides hear it.
      {"disable zone collider", [](ZoneAndMover& w) { w.zoneBox->SetEnabled(false); },
       {"zone exit mover", "mover exit zone"}},
      {"disable mover collider", [](ZoneAndMover& w) { w.moverSphere->SetEnabled(false); },
       {"zone exit mover", "mover exit zone"}},
      // An object going inactive hears nothing; its partner does.
      {"deactivate zone", [](ZoneAndMover& w) { w.zone->SetActive(false); }, {"mover exit zone"}},
      {"deactivate mover", [](ZoneAndMover& w) { w.mover->SetActive(false); }, {"zone exit mover"}},
      {"destroy zone", [](ZoneAndMover& w) { w.world.Destroy(w.zone); }, {"mover exit zone"}},
      {"destroy mover", [](ZoneAndMover& w) { w.world.Destroy(w.mover); }, {"zone exit mover"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZoneAndMover w;
    w.mover->transform().SetPosition({0.5f, 0, 0});
    w.Step(2);
    w.TakeLog();
    c.leave(w);
    w.Step(3);
    // A destroy takes effect at the end of the frame, after that frame's stays.
    EXPECT_EQ(w.TakeTransitions(), c.expected);
    EXPECT_EQ(w.physics().triggerContactCount(), 0u);
  }
}

TEST(PhysicsTriggers, ReenablingEntersAgain) {
  ZoneAndMover w;
  w.mover->transform().SetPosition({0.5f, 0, 0});
  w.Step();
  w.zoneBox->SetEnabled(false);
  w.zoneBox->SetEnabled(true);
  w.Step();
  EXPECT_EQ(w.TakeLog(), (Log{"zone enter mover", "mover enter zone", "zone exit mover", "mover exit zone",
                              "zone enter mover", "mover enter zone"}));
}

TEST(PhysicsTriggers, StaticVolumesNeverPair) {
  PhysicsWorld w;
  GameObject* a = w.Object("a", {0, 0, 0});
  GameObject* b = w.Object("b", {0.5f, 0, 0});
  w.Box(a, {2, 2, 2}, true);
  w.Sphere(b, 1, true);
  w.Listen(a);
  w.Listen(b);
  w.Box(w.Object("solid", {0, 0.5f, 0}), {1, 1, 1});
  w.Step(3);
  EXPECT_TRUE(w.TakeLog().empty());
  EXPECT_EQ(w.physics().triggerContactCount(), 0u);
}

TEST(PhysicsTriggers, RigidbodyOnAParentMakesTheChildABody) {
  PhysicsWorld w;
  GameObject* zone = w.Object("zone", {0, 0, 0});
  w.Sphere(zone, 1, true);
  w.Listen(zone);
  GameObject* player = w.Object("player", {5, 0, 0});
  player->AddComponent<Rigidbody>();
  w.Listen(player);
  GameObject* feet = w.Object("feet", {5, 0, 0}, &player->transform());
  w.Sphere(feet, 0.5f);
  w.Step();
  player->transform().SetPosition({1, 0, 0});
  w.Step();
  // The collider's own object has no listener; the body's object is told.
  EXPECT_EQ(w.TakeLog(), (Log{"zone enter feet", "player enter zone"}));
}

TEST(PhysicsTriggers, ARigidbodyAddedLaterStartsEvents) {
  PhysicsWorld w;
  GameObject* zone = w.Object("zone", {0, 0, 0});
  w.Sphere(zone, 1, true);
  w.Listen(zone);
  GameObject* crate = w.Object("crate", {0.5f, 0, 0});
  w.Box(crate, {1, 1, 1});
  w.Step();
  EXPECT_TRUE(w.TakeLog().empty());
  crate->AddComponent<Rigidbody>();
  w.Step();
  EXPECT_EQ(w.TakeLog(), (Log{"zone enter crate"}));
}

TEST(PhysicsTriggers, CallbackDeactivatingItsOwnObjectIsSafe) {
  PhysicsWorld w;
  GameObject* first = w.Object("first", {-0.5f, 0, 0});
  w.Sphere(first, 1, true);
  w.Listen(first);
  GameObject* second = w.Object("second", {0.5f, 0, 0});
  w.Sphere(second, 1, true);
  w.Listen(second);
  GameObject* mover = w.Object("mover", {0, 0, 0});
  mover->AddComponent<Rigidbody>();
  w.Sphere(mover, 0.5f);
  w.Listen(mover)->deactivateSelfOnEnter = true;
  w.Step();
  // The mover leaves while its first enter is being delivered: the pair it entered gets its
  // exit, the pair it never entered is dropped silently.
  EXPECT_EQ(w.TakeLog(), (Log{"first enter mover", "mover enter first", "first exit mover"}));
  w.Step(2);
  EXPECT_TRUE(w.TakeLog().empty());
}

TEST(PhysicsTriggers, ControllerIsABodyAndColliderFollowsScale) {
  PhysicsWorld w;
  GameObject* zone = w.Object("zone", {0, 0, 0});
  w.Box(zone, {1, 1, 1}, true);
  w.Listen(zone);
  GameObject* hero = w.Object("hero", {3, 0, 0});
  hero->AddComponent<CharacterController>();  // radius 0.5
  w.Step();
  EXPECT_TRUE(w.TakeLog().empty());
  zone->transform().SetLocalScale({4, 1, 1});  // box now reaches x = 2, the capsule x = 2.5
  w.Step();
  EXPECT_TRUE(w.TakeLog().empty());
  zone->transform().SetLocalScale({6, 1, 1});
  w.Step();
  EXPECT_EQ(w.TakeLog(), (Log{"zone enter hero"}));
}

TEST(PhysicsTriggers, ControllerBodyIsItsOwnCapsuleOnly) {
  // A melee cone under the character must not report the character's zones twice.
  PhysicsWorld w;
  GameObject* zone = w.Object("zone", {0, 0, 0});
  w.Box(zone, {6, 2, 6}, true);
  w.Listen(zone);
  GameObject* hero = w.Object("hero", {0, 0, 0});
  hero->AddComponent<CharacterController>();
  GameObject* cone = w.Object("cone", {0, 0, 1}, &hero->transform());
  w.Box(cone, {1, 1, 1}, true);
  w.Step();
  EXPECT_EQ(w.TakeLog(), (Log{"zone enter hero"})) << "the static cone meets the static zone: nothing";
}


// A pair is tested again only when one side changed; every kind of change must count, whichever
// side it is on, including a static side the body rests against.
TEST(PhysicsTriggers, AChangeOnEitherSideOfARestingPairIsSeen) {
  struct Case {
    const char* name;
    Vector3 moverAt;
    void (*change)(ZoneAndMover&);
    Log expected;
  };
  const Case cases[] = {
      {"the zone moves onto the body", {3, 0, 0}, [](ZoneAndMover& w) { w.zone->transform().SetPosition({2, 0, 0}); },
       {"zone enter mover", "mover enter zone"}},
      {"the zone moves off the body", {1.4f, 0, 0}, [](ZoneAndMover& w) { w.zone->transform().SetPosition({-2, 0, 0}); },
       {"zone exit mover", "mover exit zone"}},
      {"the zone grows to reach the body", {3, 0, 0}, [](ZoneAndMover& w) { w.zoneBox->size = {6, 2, 2}; },
       {"zone enter mover", "mover enter zone"}},
      {"the zone shrinks away from the body", {1.4f, 0, 0}, [](ZoneAndMover& w) { w.zoneBox->center = {-1, 0, 0}; },
       {"zone exit mover", "mover exit zone"}},
      {"the zone turns solid against the solid body", {1.4f, 0, 0}, [](ZoneAndMover& w) { w.zoneBox->isTrigger = false; },
       {"zone exit mover", "mover exit zone"}},
      {"the body grows into the zone", {3, 0, 0}, [](ZoneAndMover& w) { w.moverSphere->radius = 2.5f; },
       {"zone enter mover", "mover enter zone"}},
      {"the body turns trigger, still inside", {1.4f, 0, 0}, [](ZoneAndMover& w) { w.moverSphere->isTrigger = true; }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZoneAndMover w;
    w.mover->transform().SetPosition(c.moverAt);
    w.Step(3);
    w.TakeLog();
    c.change(w);
    w.Step();
    EXPECT_EQ(w.TakeTransitions(), c.expected);
  }
}

// Two bodies of three trigger volumes each: every cross pair is one contact whichever of them
// moved into the other (the volumes of one body share a look at the grid), and none inside a body.
TEST(PhysicsTriggers, EveryCrossPairOfTwoManyVolumeBodiesIsOneContact) {
  struct Case {
    const char* name;
    Vector3 a, b;  // where the bodies go (they start at x -5 and 5)
  };
  const Case cases[] = {
      {"the first moves in", {4.8f, 0, 0}, {5, 0, 0}},
      {"the second moves in", {-5, 0, 0}, {-4.8f, 0, 0}},
      {"both move in", {-0.2f, 0, 0}, {0.2f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    GameObject* bodies[2] = {w.Object("a", {-5, 0, 0}), w.Object("b", {5, 0, 0})};
    for (GameObject* body : bodies) {
      body->AddComponent<Rigidbody>();
      w.Listen(body);
      const float x = body->transform().position().x;
      for (float z : {-0.2f, 0.0f, 0.2f}) w.Box(w.Object("part", {x, 0, z}, &body->transform()), {1, 1, 1}, true);
    }
    w.Step();
    bodies[0]->transform().SetPosition(c.a);
    bodies[1]->transform().SetPosition(c.b);
    w.Step();
    EXPECT_EQ(w.physics().triggerContactCount(), 9u);
    const auto enters = [](const Log& log) {
      return std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find(" enter ") != std::string::npos; });
    };
    EXPECT_EQ(enters(w.log), 18);
    EXPECT_EQ(w.log.size(), 18u);
    w.TakeLog();
    w.Step();  // nothing moves: the contacts stand and stay
    EXPECT_EQ(w.physics().triggerContactCount(), 9u);
    EXPECT_EQ(w.TakeLog().size(), 18u);
  }
}

// Volumes of two bodies made turn about (so neither body's slots sit in a row), more of them
// than one visit of the grid takes: still every cross pair once, and none inside a body.
TEST(PhysicsTriggers, InterleavedVolumesOfLargeBodiesMeetEveryCrossPairOnce) {
  PhysicsWorld w;
  GameObject* bodies[2] = {w.Object("a", {-5, 0, 0}), w.Object("b", {5, 0, 0})};
  for (GameObject* body : bodies) body->AddComponent<Rigidbody>();
  constexpr int kParts = 11;
  for (int i = 0; i < kParts; ++i)
    for (GameObject* body : bodies)
      w.Box(w.Object("part", body->transform().position() + Vector3{0, 0, 0.05f * static_cast<float>(i)}, &body->transform()),
            {1, 1, 1}, true);
  w.Step();
  EXPECT_EQ(w.physics().triggerContactCount(), 0u);
  bodies[0]->transform().SetPosition({4.9f, 0, 0});
  w.Step();
  EXPECT_EQ(w.physics().triggerContactCount(), static_cast<size_t>(kParts * kParts));
  bodies[0]->transform().SetPosition({4.8f, 0, 0});  // both still inside each other
  bodies[1]->transform().SetPosition({5.1f, 0, 0});
  w.Step();
  EXPECT_EQ(w.physics().triggerContactCount(), static_cast<size_t>(kParts * kParts));
  bodies[1]->transform().SetPosition({9, 0, 0});
  w.Step();
  EXPECT_EQ(w.physics().triggerContactCount(), 0u);
}

// A turned upright box (a zombie's) on an unturned floor box: where it stands within the floor's
// plan only the heights decide, touching included; past the edge the shapes decide.
TEST(PhysicsTriggers, AnUprightBoxOnAFloorMeetsItByHeightWithinThePlanAndByShapeBeyond) {
  struct Case {
    const char* name;
    Vector3 at;  // the box's centre; the floor's top is y = 0, its plan x and z from -5 to 5
    float yaw;
    bool meets;
  };
  const Case cases[] = {
      {"standing on the floor, turned", {1, 0.5f, 1}, 30, true},
      {"just above the floor", {1, 0.51f, 1}, 30, false},
      {"sunk halfway in", {1, 0, 1}, 30, true},
      {"below the floor", {1, -1.52f, 1}, 30, false},
      {"over the edge, a corner still on the floor", {5.6f, 0.5f, 0}, 45, true},
      {"past the corner, only the boxes' bounds meeting", {5.6f, 0.5f, 5.6f}, 45, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    GameObject* floor = w.Object("floor", {0, -0.5f, 0});
    w.Box(floor, {10, 1, 10});
    GameObject* walker = w.Object("walker", c.at);
    walker->transform().SetRotation(Quaternion::Euler(0, c.yaw, 0));
    w.Box(walker, {1, 1, 1}, true);
    walker->AddComponent<Rigidbody>();
    w.Listen(walker);
    w.Step();
    EXPECT_EQ(w.TakeLog(), c.meets ? (Log{"walker enter floor"}) : Log{});
  }
}


// A part sitting at its parent's origin is where its parent is; moved off it, or given another
// parent, it is where its own pose says.
TEST(PhysicsTriggers, APartAtItsParentsOriginFollowsItUntilMovedOffOrGivenAnotherParent) {
  PhysicsWorld w;
  GameObject* zone = w.Object("zone", {0, 0, 0});
  w.Box(zone, {2, 2, 2}, true);
  w.Listen(zone);
  GameObject* mover = w.Object("mover", {10, 0, 0});
  mover->AddComponent<Rigidbody>();
  GameObject* other = w.Object("other", {20, 0, 0});
  other->AddComponent<Rigidbody>();
  GameObject* part = w.Object("part", {10, 0, 0}, &mover->transform());
  w.Sphere(part, 0.5f);
  w.Step();
  struct Case {
    const char* name;
    void (*act)(GameObject* mover, GameObject* other, GameObject* part);
    Log expected;
  };
  const Case cases[] = {
      {"parent moves in", [](GameObject* m, GameObject*, GameObject*) { m->transform().SetPosition({0.5f, 0, 0}); },
       {"zone enter part"}},
      {"part moved off the parent's origin",
       [](GameObject*, GameObject*, GameObject* p) { p->transform().SetLocalPosition({10, 0, 0}); }, {"zone exit part"}},
      {"part back at the origin", [](GameObject*, GameObject*, GameObject* p) { p->transform().SetLocalPosition({}); },
       {"zone enter part"}},
      {"part given a far parent, at its origin",
       [](GameObject*, GameObject* o, GameObject* p) { p->transform().SetParent(&o->transform(), false); },
       {"zone exit part"}},
      {"the new parent moves in", [](GameObject*, GameObject* o, GameObject*) { o->transform().SetPosition({-0.5f, 0, 0}); },
       {"zone enter part"}},
      {"the old parent moving changes nothing",
       [](GameObject* m, GameObject*, GameObject*) { m->transform().SetPosition({30, 0, 0}); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act(mover, other, part);
    w.Step();
    EXPECT_EQ(w.TakeTransitions(), c.expected);
  }
}


// Two parts deep at the body's origin, a volume is where the body is; the middle part moved off
// (and back), or its parent changed, moves the volume with it at the next step.
TEST(PhysicsTriggers, AVolumeTwoPartsDownFollowsTheMiddlePart) {
  PhysicsWorld w;
  GameObject* zone = w.Object("zone", {0, 0, 0});
  w.Box(zone, {2, 2, 2}, true);
  w.Listen(zone);
  GameObject* body = w.Object("body", {0.5f, 0, 0});
  body->AddComponent<Rigidbody>();
  GameObject* far = w.Object("far", {20, 0, 0});
  far->AddComponent<Rigidbody>();
  GameObject* mid = w.Object("mid", {0.5f, 0, 0}, &body->transform());
  GameObject* part = w.Object("part", {0.5f, 0, 0}, &mid->transform());
  w.Sphere(part, 0.5f);
  w.Step();
  EXPECT_EQ(w.TakeLog(), Log{"zone enter part"});
  struct Case {
    const char* name;
    std::function<void()> act;
    Log expected;
  };
  const Case cases[] = {
      {"the middle part moved off", [&] { mid->transform().SetLocalPosition({10, 0, 0}); }, {"zone exit part"}},
      {"the body brings the moved part back", [&] { body->transform().SetPosition({-10, 0, 0}); }, {"zone enter part"}},
      {"the middle part back at the origin", [&] { mid->transform().SetLocalPosition({}); }, {"zone exit part"}},
      {"the body moves in", [&] { body->transform().SetPosition({0.5f, 0, 0}); }, {"zone enter part"}},
      {"the middle part given a far parent, at its origin",
       [&] { mid->transform().SetParent(&far->transform(), false); }, {"zone exit part"}},
      {"the far parent moves in", [&] { far->transform().SetPosition({0, 0, 0}); }, {"zone enter part"}},
      {"the old body moving changes nothing", [&] { body->transform().SetPosition({30, 0, 0}); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    w.Step();
    EXPECT_EQ(w.TakeTransitions(), c.expected);
  }
}


// Volumes creeping a few centimetres a step (well inside the margin the pair scan keeps its
// candidates by), growing and shrinking (to a room's size, where bodies look for pairs on
// their own), jumping, or a static zone sliding over a resting body: at every step the contact
// is there exactly when the boxes overlap, with one enter, one stay a step, one exit.
TEST(PhysicsTriggers, ContactsFollowTheVolumesStepByStepHoweverTheyMove) {
  struct Case {
    const char* name;
    bool zoneIsBody;   // the zone on a Rigidbody of its own
    bool moverIsBody;  // the other box on one
    // Where the zone and the mover stand, and the mover's scale, at step i of 120.
    void (*at)(int i, Vector3& zone, Vector3& mover, float& scale);
    // The mover's turn about the vertical (degrees) and its box's fields at step i, when set.
    void (*box)(int i, float& yaw, Vector3& center, Vector3& size) = nullptr;
  };
  const Case cases[] = {
      {"a body creeps through a static zone", false, true,
       [](int i, Vector3& z, Vector3& m, float& s) { z = {}, m = {-3.0f + 0.05f * i, 0, 0}, s = 1; }},
      {"a static zone slides over a resting body", false, true,
       [](int i, Vector3& z, Vector3& m, float& s) { z = {3.0f - 0.05f * i, 0, 0}, m = {}, s = 1; }},
      {"two bodies close in and part", true, true,
       [](int i, Vector3& z, Vector3& m, float& s) {
         const float d = 2.5f - 0.04f * static_cast<float>(i < 60 ? i : 120 - i);
         z = {-d, 0, 0}, m = {d, 0, 0}, s = 1;
       }},
      {"a body beside the zone grows into it and shrinks out", false, true,
       [](int i, Vector3& z, Vector3& m, float& s) {
         z = {}, m = {2.2f, 0.3f, 0}, s = 0.2f + 0.03f * static_cast<float>(i < 60 ? i : 120 - i);
       }},
      {"a body shrinks, the zone comes close, the body grows back into it", false, true,
       [](int i, Vector3& z, Vector3& m, float& s) {
         s = i < 10 ? 1.0f : (i < 20 ? 0.2f : std::min(1.5f, 0.2f + 0.13f * static_cast<float>(i - 20)));
         z = {i < 20 ? 9.0f : (i < 31 ? 1.95f : 1.7f), 0, 0}, m = {};
       }},
      {"a body grows to a room's size over the zone and back", false, true,
       [](int i, Vector3& z, Vector3& m, float& s) {
         z = {}, m = {1.2f, 0, 0}, s = 1.0f + 0.1f * static_cast<float>(i < 60 ? i : 120 - i);
       }},
      {"a body jumps in and out", false, true,
       [](int i, Vector3& z, Vector3& m, float& s) { z = {}, m = {(i / 10) % 2 ? 0.5f : 9.0f, 0, 0}, s = 1; }},
      // Quarter turns keep the box square to the zone, so its bounds say exactly when they meet;
      // its centre off the pivot swings with each turn, and the fields change while it walks on
      // unturned.
      {"a body walks through turning its off-centre box, which changes on the way", false, true,
       [](int i, Vector3& z, Vector3& m, float& s) { z = {}, m = {-3.0f + 0.05f * i, 0, 0}, s = 1; },
       [](int i, float& yaw, Vector3& c, Vector3& size) {
         yaw = 90.0f * static_cast<float>((i / 20) % 4);
         c = {0, 0, i < 70 ? 0.8f : 0.3f};
         size = i < 90 ? Vector3{1, 1, 1} : Vector3{0.6f, 1, 1.4f};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    GameObject* zone = w.Object("zone", {});
    GameObject* mover = w.Object("mover", {});
    if (c.zoneIsBody) zone->AddComponent<Rigidbody>();
    if (c.moverIsBody) mover->AddComponent<Rigidbody>();
    BoxCollider* zoneBox = w.Box(zone, {2, 2, 2}, true);
    BoxCollider* moverBox = w.Box(mover, {1, 1, 1});
    w.Listen(zone);
    bool wasIn = false;
    for (int i = 0; i < 120; ++i) {
      Vector3 z, m;
      float s = 1;
      c.at(i, z, m, s);
      zone->transform().SetPosition(z);
      mover->transform().SetPosition(m);
      mover->transform().SetLocalScale({s, s, s});
      if (c.box) {
        float yaw = 0;
        c.box(i, yaw, moverBox->center, moverBox->size);
        mover->transform().SetRotation(Quaternion::Euler({0, yaw, 0}));
      }
      w.Step();
      const bool in = zoneBox->bounds().Intersects(moverBox->bounds());
      const Log expected = in && wasIn ? Log{"zone stay mover"}
                           : in          ? Log{"zone enter mover"}
                           : wasIn       ? Log{"zone exit mover"}
                                         : Log{};
      ASSERT_EQ(w.TakeLog(), expected) << "step " << i;
      ASSERT_EQ(w.physics().triggerContactCount(), in ? 1u : 0u) << "step " << i;
      wasIn = in;
    }
  }
}

// A small body creeping about inside a room-sized zone keeps its contact without a test while
// it stays within its margin box and the zone stays as it is; whatever the zone does (moves
// off, shrinks away, turns, turns solid) or the body does (walks out) ends it at that step.
TEST(PhysicsTriggers, ABodyRestingInsideARoomSizedZoneLeavesItTheStepEitherSideChanges) {
  struct Case {
    const char* name;
    float walk;  // [Units: m] the body's step along x, from x = 5
    void (*change)(GameObject& zone, BoxCollider& box);  // at step 60
    bool inAfter;  // still overlapping after the change (the walk alone decides, when set)
  };
  const Case cases[] = {
      {"the body walks out", 0.05f, [](GameObject&, BoxCollider&) {}, true},
      {"the zone jumps away", 0.01f, [](GameObject& z, BoxCollider&) { z.transform().SetPosition({100, 0, 0}); }, false},
      {"the zone shrinks away", 0.01f, [](GameObject&, BoxCollider& b) { b.center = {-8, 0, 0}, b.size = {1, 4, 1}; }, false},
      {"the zone turns about the body", 0.01f,
       [](GameObject& z, BoxCollider& b) {
         b.size = {30, 4, 2};
         z.transform().SetRotation(Quaternion::Euler({0, 90, 0}));
       },
       false},
      {"the zone turns solid", 0.01f, [](GameObject&, BoxCollider& b) { b.isTrigger = false; }, false},
  };
  // Made in either order, so either side's test of the pair comes first.
  for (const bool zoneFirst : {true, false})
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (zoneFirst ? ", zone made first" : ", body made first"));
    PhysicsWorld w;
    GameObject* zone = zoneFirst ? w.Object("zone", {}) : nullptr;
    GameObject* mover = w.Object("mover", {5, 0, 0});
    if (!zoneFirst) zone = w.Object("zone", {});
    mover->AddComponent<Rigidbody>();
    BoxCollider* zoneBox = w.Box(zone, {20, 4, 20}, true);
    BoxCollider* moverBox = w.Box(mover, {1, 1, 1});
    w.Listen(zone);
    bool wasIn = false;
    for (int i = 0; i < 140; ++i) {
      if (i == 60) c.change(*zone, *zoneBox);
      mover->transform().SetPosition({5 + c.walk * static_cast<float>(i), 0, 0});
      w.Step();
      const bool in = zoneBox->isTrigger && zoneBox->bounds().Intersects(moverBox->bounds()) && (i < 60 || c.inAfter);
      const Log expected = in && wasIn ? Log{"zone stay mover"}
                           : in          ? Log{"zone enter mover"}
                           : wasIn       ? Log{"zone exit mover"}
                                         : Log{};
      ASSERT_EQ(w.TakeLog(), expected) << "step " << i;
      wasIn = in;
    }
    EXPECT_FALSE(wasIn);
  }
}

}  // namespace
}  // namespace evac::physics_test
