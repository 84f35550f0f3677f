#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/NavWalkable.h"
#include "engine/scene/World.h"

namespace evac {
namespace {

constexpr double kFrame = 1.0 / 60;
// The 20 m floor's mesh ends an agent radius (and a cell or two of rounding) inside its edge.
constexpr float kEdge = 9.2f;
constexpr float kEdgeTolerance = 0.35f;

// A 20 x 20 m floor (top at y = 0) built in code; obstacles and agents are added per test.
class NavWorld : public ::testing::Test {
 protected:
  World world{World::Config{.buildFile = ""}};
  NavSystem* nav = world.systemAs<NavSystem>(SystemSlot::Navigation);

  GameObject* Box(const char* name, Vector3 center, Vector3 size) {
    GameObject* go = world.CreateGameObject(name);
    go->transform().SetPosition(center);
    go->transform().SetLocalScale(size);
    return go;
  }
  void Ground(Vector3 center, Vector3 size) { Box("Ground", center, size)->AddComponent<NavWalkable>(); }
  void Obstacle(Vector3 center, Vector3 size) { Box("Obstacle", center, size)->AddComponent<NavObstacle>(); }
  void Floor() { Ground({0, -0.5f, 0}, {20, 1, 20}); }
  NavMeshAgent* Agent(Vector3 at) {
    GameObject* go = world.CreateGameObject("Agent");
    go->transform().SetPosition(at);
    return go->AddComponent<NavMeshAgent>();
  }
  // Runs frames until `done` holds (checked after each frame) or `seconds` pass.
  bool RunUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& eachFrame = {}) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      world.RunFrame(kFrame);
      if (eachFrame) eachFrame();
      if (done()) return true;
    }
    return false;
  }
  void Run(double seconds) { RunUntil([] { return false; }, seconds); }
  static Vector3 Pos(const NavMeshAgent* a) { return a->transform().position(); }
  static float FlatDistance(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }
};

TEST(NavScene, LoadingASceneBakesItsGroundAroundItsObstacles) {
  World world(World::Config{.buildFile = "tests/assets/nav/nav_build.json"});
  world.LoadScene(0);
  world.RunFrame(kFrame);
  auto* nav = world.systemAs<NavSystem>(SystemSlot::Navigation);
  ASSERT_TRUE(nav->hasNavMesh());
  EXPECT_TRUE(nav->warning().empty());
  const std::vector<NavTriangle> tris = nav->DebugTriangles();
  ASSERT_FALSE(tris.empty());
  for (const NavTriangle& t : tris) {
    for (Vector3 v : {t.a, t.b, t.c}) {
      EXPECT_NEAR(v.y, 0.0f, 0.15f);
      EXPECT_LE(std::max(std::abs(v.x), std::abs(v.z)), 10.0f);
    }
    const Vector3 mid = (t.a + t.b + t.c) / 3.0f;
    EXPECT_FALSE(std::abs(mid.x) < 2.2f && std::abs(mid.z) < 2.2f) << "triangle inside the pillar at " << mid;
  }
  // The pillar's middle is not on the mesh; the nearest mesh point keeps an agent radius away.
  Vector3 hit;
  ASSERT_TRUE(nav->SamplePosition({0, 0, 1}, 10, hit));
  EXPECT_GE(std::max(std::abs(hit.x), std::abs(hit.z)), 2.3f);
  // The authored agent stood on the ground and was put on the mesh.
  auto* walker = GameObject::Find("Walker")->GetComponent<NavMeshAgent>();
  EXPECT_TRUE(walker->isOnNavMesh());
}

TEST(NavScene, NoWalkableGroundWarnsWithTheSceneNameAndAgentsStayPut) {
  World world(World::Config{.buildFile = "tests/assets/nav/nav_build.json"});
  world.LoadScene(1);
  world.RunFrame(kFrame);
  auto* nav = world.systemAs<NavSystem>(SystemSlot::Navigation);
  EXPECT_FALSE(nav->hasNavMesh());
  EXPECT_NE(nav->warning().find("no_ground"), std::string::npos) << nav->warning();
  auto* walker = GameObject::Find("Walker")->GetComponent<NavMeshAgent>();
  EXPECT_FALSE(walker->SetDestination({-5, 0, -5}));
  for (int i = 0; i < 60; ++i) world.RunFrame(kFrame);
  EXPECT_EQ(walker->transform().position(), (Vector3{3, 0, 2}));
  EXPECT_FALSE(walker->hasPath());
  // The next scene with ground bakes again and clears the warning.
  world.LoadScene(0);
  world.RunFrame(kFrame);
  EXPECT_TRUE(nav->hasNavMesh());
  EXPECT_TRUE(nav->warning().empty());
}

TEST_F(NavWorld, AgentArrivesAndStopsWithinStoppingDistanceFacingItsWay) {
  Floor();
  ASSERT_TRUE(nav->Bake("floor"));
  for (float stopping : {0.0f, 2.0f}) {
    SCOPED_TRACE(stopping);
    NavMeshAgent* a = Agent({-7, 0, -7});
    a->stoppingDistance = stopping;
    const Vector3 goal{7, 0, 7};
    EXPECT_TRUE(a->SetDestination(goal));
    world.RunFrame(kFrame);
    EXPECT_TRUE(a->hasPath());
    Run(1.0);
    // Turned toward its motion (north-east) from facing +z.
    EXPECT_GT(Vector3::Dot(a->transform().forward(), Vector3{1, 0, 1}.normalized()), 0.95f);
    ASSERT_TRUE(RunUntil([&] { return !a->hasPath(); }, 15));
    const float left = Vector3::Distance(Pos(a), goal);
    EXPECT_LE(left, std::max(stopping, 0.05f) + 1e-3f);
    EXPECT_GE(left, stopping - 0.2f);  // stopped at the distance, not at the goal
    const Vector3 stoppedAt = Pos(a);
    Run(1.0);
    EXPECT_LT(Vector3::Distance(Pos(a), stoppedAt), 1e-3f);
    EXPECT_LT(a->velocity().magnitude(), 1e-3f);
    a->gameObject().SetActive(false);
  }
}

// A bake from the boxes of the last one keeps its mesh: what comes out must be what a fresh
// bake makes, and any change (a moved obstacle, another setting) must bake afresh.
TEST_F(NavWorld, BakingAgainGivesWhatAFreshBakeOfTheSameBoxesGives) {
  struct Layout {
    Vector3 wallAt;
    float radius;
  };
  auto bake = [](World& w, NavSystem& n, const Layout& layout, GameObject** wall) {
    auto box = [&](const char* name, Vector3 at, Vector3 size) {
      GameObject* go = w.CreateGameObject(name);
      go->transform().SetPosition(at);
      go->transform().SetLocalScale(size);
      return go;
    };
    box("Ground", {0, -0.5f, 0}, {20, 1, 20})->AddComponent<NavWalkable>();
    *wall = box("Wall", layout.wallAt, {14, 2, 1});
    (*wall)->AddComponent<NavObstacle>();
    n.settings.agentRadius = layout.radius;
    return n.Bake("fresh");
  };
  auto sameMesh = [](const NavSystem& x, const NavSystem& y) {
    const std::vector<NavTriangle> a = x.DebugTriangles(), b = y.DebugTriangles();
    if (a.empty() || a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].a != b[i].a || a[i].b != b[i].b || a[i].c != b[i].c) return false;
    std::vector<Vector3> p, q;
    return x.CalculatePath({1, 0, -5}, {-1, 0, 5}, p) && y.CalculatePath({1, 0, -5}, {-1, 0, 5}, q) && p == q;
  };
  GameObject* wall = nullptr;
  ASSERT_TRUE(bake(world, *nav, {{0, 1, 0}, 0.5f}, &wall));
  NavMeshAgent* a = Agent({1, 0, -5});
  world.RunFrame(kFrame);
  const struct {
    const char* what;
    Layout layout;
  } cases[] = {
      {"the same boxes", {{0, 1, 0}, 0.5f}},
      {"the wall moved", {{0, 1, 3}, 0.5f}},
      {"a wider agent", {{0, 1, 3}, 0.8f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    wall->transform().SetPosition(c.layout.wallAt);
    nav->settings.agentRadius = c.layout.radius;
    ASSERT_TRUE(nav->Bake(c.what));
    world.RunFrame(kFrame);
    EXPECT_TRUE(a->isOnNavMesh());
    {
      World fresh(World::Config{.buildFile = ""});
      auto* freshNav = fresh.systemAs<NavSystem>(SystemSlot::Navigation);
      GameObject* freshWall = nullptr;
      ASSERT_TRUE(bake(fresh, *freshNav, c.layout, &freshWall));
      EXPECT_TRUE(sameMesh(*nav, *freshNav));
    }
    // The agent walks the mesh it has.
    a->SetDestination({-1, 0, -8});
    EXPECT_TRUE(RunUntil([&] { return !a->hasPath(); }, 20));
    a->Warp({1, 0, -5});
  }
}

TEST_F(NavWorld, PathGoesAroundAWallNeverThroughIt) {
  Floor();
  Obstacle({0, 1, 0}, {14, 2, 1});  // a wall across the middle, open at both ends
  ASSERT_TRUE(nav->Bake("wall"));
  NavMeshAgent* a = Agent({1, 0, -5});
  a->SetDestination({-1, 0, 5});
  float widest = 0;
  const bool arrived = RunUntil([&] { return !a->hasPath(); }, 20, [&] {
    const Vector3 p = Pos(a);
    EXPECT_FALSE(std::abs(p.x) < 7.0f && std::abs(p.z) < 0.5f) << "inside the wall at " << p;
    widest = std::max(widest, std::abs(p.x));
  });
  EXPECT_TRUE(arrived);
  EXPECT_GT(widest, 7.0f);  // it went round an end
  EXPECT_LT(FlatDistance(Pos(a), {-1, 0, 5}), 0.1f);
}

TEST_F(NavWorld, DestinationOffTheMeshGoesToItsNearestPoint) {
  Floor();
  ASSERT_TRUE(nav->Bake("floor"));
  NavMeshAgent* a = Agent({0, 0, 0});
  a->SetDestination({30, 3, 1});
  world.RunFrame(kFrame);
  EXPECT_NEAR(a->destination().x, kEdge, kEdgeTolerance);
  EXPECT_NEAR(a->destination().z, 1.0f, 0.3f);
  ASSERT_TRUE(RunUntil([&] { return !a->hasPath(); }, 10));
  EXPECT_NEAR(Pos(a).x, kEdge, kEdgeTolerance);
  EXPECT_NEAR(Pos(a).z, 1.0f, 0.3f);
  EXPECT_NEAR(Pos(a).y, 0.0f, 0.15f);
}

TEST_F(NavWorld, UnreachableDestinationTakesTheAgentAsNearAsTheMeshAllows) {
  Floor();
  // A walled-off pen around (5, 5): 4 m inside, 0.5 m walls.
  Obstacle({5, 1, 2.75f}, {5, 2, 0.5f});
  Obstacle({5, 1, 7.25f}, {5, 2, 0.5f});
  Obstacle({2.75f, 1, 5}, {0.5f, 2, 5});
  Obstacle({7.25f, 1, 5}, {0.5f, 2, 5});
  ASSERT_TRUE(nav->Bake("pen"));
  NavMeshAgent* a = Agent({-5, 0, -5});
  a->SetDestination({5, 0, 5});
  ASSERT_TRUE(RunUntil([&] { return !a->hasPath(); }, 15));
  EXPECT_TRUE(a->pathPartial());
  const Vector3 p = Pos(a);
  EXPECT_FALSE(p.x > 2.5f && p.x < 7.5f && p.z > 2.5f && p.z < 7.5f) << p;
  // Just outside the pen: half its inside + wall + agent radius, about 3 m from the middle.
  EXPECT_LT(FlatDistance(p, {5, 0, 5}), 3.6f);
}

TEST_F(NavWorld, DisabledAgentLeavesTheCrowdAndRejoinsWhereItsObjectStands) {
  Floor();
  ASSERT_TRUE(nav->Bake("floor"));
  NavMeshAgent* a = Agent({-8, 0, 0});
  a->SetDestination({8, 0, 0});
  Run(0.5);
  a->SetEnabled(false);
  EXPECT_FALSE(a->isOnNavMesh());
  const Vector3 frozen = Pos(a);
  Run(0.5);
  EXPECT_EQ(Pos(a), frozen);
  a->transform().SetPosition({0, 0, 6});  // moved while off the crowd
  a->SetEnabled(true);
  world.RunFrame(kFrame);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_LT(FlatDistance(Pos(a), {0, 0, 6}), 0.2f);
  ASSERT_TRUE(RunUntil([&] { return !a->hasPath(); }, 10));
  EXPECT_LT(FlatDistance(Pos(a), {8, 0, 0}), 0.1f);
}

TEST_F(NavWorld, MovedOrWarpedAwayFromItsPathTheAgentCarriesOnFromThere) {
  Floor();
  ASSERT_TRUE(nav->Bake("floor"));
  struct Case {
    const char* what;
    Vector3 to;         // where code puts the object mid-path
    Vector3 expected;   // where the agent stands right after
    bool warp;
  };
  const Case cases[] = {
      {"knocked back on the mesh", {-6, 0, 4}, {-6, 0, 4}, false},
      {"pushed off the edge", {14, 0, 3}, {kEdge, 0, 3}, false},
      {"dropped below the floor", {2, -6, -2}, {2, 0, -2}, false},
      {"warped off the mesh", {-3, 0, -25}, {-3, 0, -kEdge}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshAgent* a = Agent({-8, 0, -8});
    a->SetDestination({8, 0, 8});
    Run(0.5);
    if (c.warp) {
      EXPECT_TRUE(a->Warp(c.to));
      EXPECT_LT(Vector3::Distance(Pos(a), c.expected), kEdgeTolerance);  // at once
    } else {
      a->transform().SetPosition(c.to);
    }
    world.RunFrame(kFrame);
    EXPECT_LT(Vector3::Distance(Pos(a), c.expected), kEdgeTolerance);
    ASSERT_TRUE(RunUntil([&] { return !a->hasPath(); }, 15));
    EXPECT_LT(FlatDistance(Pos(a), {8, 0, 8}), 0.1f);
    a->gameObject().SetActive(false);
  }
}

// Agents' objects usually sit under a group (a phase): the agent walks in world space whatever
// the group's pose, and the group moved by code moves the agent with it.
TEST_F(NavWorld, AgentUnderAMovedGroupWalksInWorldSpaceAndCarriesOnFromWhereTheGroupTookIt) {
  Floor();
  ASSERT_TRUE(nav->Bake("floor"));
  struct Case {
    const char* what;
    Vector3 position, scale;
    float yaw;  // [Units: deg]
  };
  const Case cases[] = {
      {"at the origin", {0, 0, 0}, {1, 1, 1}, 0},
      {"offset", {3, 0, -2}, {1, 1, 1}, 0},
      {"turned and scaled", {-1, 0, 2}, {2, 2, 2}, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* group = world.CreateGameObject("Group");
    group->transform().SetPosition(c.position);
    group->transform().SetLocalScale(c.scale);
    group->transform().SetLocalEulerAngles({0, c.yaw, 0});
    NavMeshAgent* a = Agent({-8, 0, -8});
    a->transform().SetParent(&group->transform());
    a->SetDestination({8, 0, 8});
    Run(1.0);
    const Vector3 before = Pos(a);
    EXPECT_GT(Vector3::Dot(a->transform().forward(), Vector3(1, 0, 1).normalized()), 0.95f);  // faces its way
    group->transform().SetPosition(c.position + Vector3{0, 0, 3});
    world.RunFrame(kFrame);
    EXPECT_LT(FlatDistance(Pos(a), before + Vector3{0, 0, 3}), 0.2f);
    ASSERT_TRUE(RunUntil([&] { return !a->hasPath(); }, 15));
    EXPECT_LT(FlatDistance(Pos(a), {8, 0, 8}), 0.1f);
    group->SetActive(false);
  }
}

TEST_F(NavWorld, StoppedAgentHaltsKeepsItsPathAndWalksOnWhenReleased) {
  Floor();
  ASSERT_TRUE(nav->Bake("floor"));
  NavMeshAgent* a = Agent({-8, 0, 0});
  a->SetDestination({8, 0, 0});
  Run(0.5);
  ASSERT_GT(a->velocity().magnitude(), 1.0f);
  a->SetIsStopped(true);
  for (int frame = 0; frame < 2; ++frame) {  // at once, whether or not the crowd steps this frame
    world.RunFrame(kFrame);
    EXPECT_LT(a->velocity().magnitude(), 1e-3f) << "frame " << frame;
  }
  const Vector3 halted = Pos(a);
  Run(1.0);
  EXPECT_LT(Vector3::Distance(Pos(a), halted), 0.05f);
  EXPECT_TRUE(a->hasPath());
  a->SetIsStopped(false);
  ASSERT_TRUE(RunUntil([&] { return !a->hasPath(); }, 10));
  EXPECT_LT(FlatDistance(Pos(a), {8, 0, 0}), 0.1f);
}

TEST_F(NavWorld, ChasersSettingTheirDestinationEveryFrameCatchAMovingTarget) {
  Floor();
  Obstacle({0, 1, 0}, {3, 2, 3});
  ASSERT_TRUE(nav->Bake("chase"));
  std::vector<NavMeshAgent*> chasers;
  for (int i = 0; i < 8; ++i) {
    chasers.push_back(Agent({-8.0f + 2.0f * static_cast<float>(i), 0, -8}));
    chasers.back()->stoppingDistance = 1.5f;
    chasers.back()->speed = 5;
  }
  double t = 0;
  Vector3 target;
  float worst = 0, total = 0;
  // The target circles the pillar at 1.8 m/s; after 10 s the pack is on its heels.
  RunUntil([&] { return t > 10; }, 11, [&] {
    t += kFrame;
    target = {6.0f * std::cos(static_cast<float>(t) * 0.3f), 0, 6.0f * std::sin(static_cast<float>(t) * 0.3f)};
    for (NavMeshAgent* c : chasers) c->SetDestination(target);
  });
  for (NavMeshAgent* c : chasers) {
    worst = std::max(worst, FlatDistance(Pos(c), target));
    total += FlatDistance(Pos(c), target);
  }
  EXPECT_LT(worst, 7.0f);  // nobody left on a stale path (those at the back are held up by the front)
  EXPECT_LT(total / 8, 3.0f);
}

// The crowd steers a few dozen times a second and the agents coast at their velocity between
// its steps: the walk round a wall is the one a crowd stepped every frame makes, the object
// moves every frame on the way, and two agents crossing each other's way still keep apart.
TEST_F(NavWorld, CrowdSteppedLessOftenThanFramesWalksTheSameWayMovingEveryFrame) {
  Floor();
  Obstacle({0, 1, 0}, {14, 2, 1});
  ASSERT_TRUE(nav->Bake("wall"));
  struct Walk {
    std::vector<Vector3> trail;
    int arrivedAt = -1;
  };
  auto walk = [&](float interval) {
    nav->crowdStepInterval = interval;
    Walk w;
    NavMeshAgent* a = Agent({1, 0, -5});
    a->SetDestination({-1, 0, 5});
    for (int frame = 0; frame < 20 * 60 && w.arrivedAt < 0; ++frame) {
      world.RunFrame(kFrame);
      w.trail.push_back(Pos(a));
      if (!a->hasPath()) w.arrivedAt = frame;
    }
    a->gameObject().SetActive(false);
    return w;
  };
  const Walk everyFrame = walk(0);
  const Walk stepped = walk(1.0f / 30);
  ASSERT_GT(everyFrame.arrivedAt, 0);
  ASSERT_GT(stepped.arrivedAt, 0);
  EXPECT_NEAR(stepped.arrivedAt, everyFrame.arrivedAt, 6);
  float worst = 0;
  for (size_t i = 0; i < std::min(everyFrame.trail.size(), stepped.trail.size()); ++i)
    worst = std::max(worst, FlatDistance(everyFrame.trail[i], stepped.trail[i]));
  EXPECT_LT(worst, 0.25f);
  // Under way (past the start, short of the end) the object moves every frame, not by fits:
  // each frame's step is about as long as the one before.
  for (size_t i = 10; i + 10 < static_cast<size_t>(stepped.arrivedAt); ++i) {
    const float now = FlatDistance(stepped.trail[i], stepped.trail[i - 1]);
    const float before = FlatDistance(stepped.trail[i - 1], stepped.trail[i - 2]);
    EXPECT_GT(now, 0.5f * before) << "frame " << i;
    EXPECT_GT(now, 1e-4f) << "frame " << i;
  }

  NavMeshAgent* east = Agent({-7, 0, 4});
  NavMeshAgent* west = Agent({7, 0, 4.2f});
  east->SetDestination({7, 0, 4});
  west->SetDestination({-7, 0, 4});
  float closest = 1e9f;
  RunUntil([&] { return !east->hasPath() && !west->hasPath(); }, 15,
           [&] { closest = std::min(closest, FlatDistance(Pos(east), Pos(west))); });
  EXPECT_GT(closest, 0.8f);  // two radii of 0.5, give or take a little squeeze
  EXPECT_LT(FlatDistance(Pos(east), {7, 0, 4}), 0.2f);
  EXPECT_LT(FlatDistance(Pos(west), {-7, 0, 4}), 0.2f);
}

// A pack closing on one point, as chasers close on the character: it packs round the point
// without anybody standing inside another, going through the pillar in the way or leaving the
// floor, and those held up at the back keep pressing in rather than giving up.
TEST_F(NavWorld, PackClosingOnOnePointKeepsApartRoundItAndOffTheWalls) {
  Floor();
  Obstacle({0, 1, 0}, {2, 2, 2});
  ASSERT_TRUE(nav->Bake("pillar"));
  std::vector<NavMeshAgent*> pack;
  for (int i = 0; i < 36; ++i) {
    pack.push_back(Agent({-8.0f + 1.1f * static_cast<float>(i % 6), 0, -8.0f + 1.1f * static_cast<float>(i / 6)}));
    pack.back()->radius = 0.45f;
    pack.back()->stoppingDistance = 1.3f;
  }
  const Vector3 goal{5, 0, 5};  // beyond the pillar, seen from the pack
  RunUntil([] { return false; }, 12, [&] {
    for (NavMeshAgent* a : pack) {
      a->SetDestination(goal);
      const Vector3 p = Pos(a);
      ASSERT_FALSE(std::abs(p.x) < 1.2f && std::abs(p.z) < 1.2f) << "inside the pillar at " << p;
      ASSERT_LE(std::max(std::abs(p.x), std::abs(p.z)), 9.6f) << "off the floor at " << p;
    }
  });
  float closest = 1e9f, nearest = 1e9f, farthest = 0;
  for (size_t i = 0; i < pack.size(); ++i) {
    nearest = std::min(nearest, FlatDistance(Pos(pack[i]), goal));
    farthest = std::max(farthest, FlatDistance(Pos(pack[i]), goal));
    for (size_t j = i + 1; j < pack.size(); ++j) closest = std::min(closest, FlatDistance(Pos(pack[i]), Pos(pack[j])));
  }
  EXPECT_GT(closest, 0.7f);            // two radii of 0.45, give or take the squeeze of the press
  EXPECT_LT(nearest, 1.3f + 0.3f);     // the front reached its stopping distance
  EXPECT_LT(farthest, 6.0f);           // the back packed in behind it, nobody stalled on the way
}

// Agents standing together and sent to one point in the same frame take their paths from one
// another's plan rather than each searching the mesh, and every one of them still gets round
// the wall to the far side.
TEST_F(NavWorld, PackSentToOnePointSharesItsPlansAndAllGetRound) {
  Floor();
  Obstacle({0, 1, 0}, {14, 2, 1});
  ASSERT_TRUE(nav->Bake("wall"));
  std::vector<NavMeshAgent*> pack;
  for (int i = 0; i < 10; ++i) {
    pack.push_back(Agent({-2.0f + 1.1f * static_cast<float>(i % 5), 0, -6.0f + 1.1f * static_cast<float>(i / 5)}));
    pack.back()->stoppingDistance = 2.5f;
  }
  const Vector3 goal{0, 0, 5};
  for (NavMeshAgent* a : pack) a->SetDestination(goal);
  world.RunFrame(kFrame);
  EXPECT_EQ(nav->pathsPlannedLastStep(), static_cast<int>(pack.size()));
  EXPECT_LT(nav->pathSearchesLastStep(), nav->pathsPlannedLastStep());
  Run(12);
  for (NavMeshAgent* a : pack) {
    EXPECT_GT(Pos(a).z, 0.5f) << a->gameObject().name << " at " << Pos(a);
    EXPECT_LT(FlatDistance(Pos(a), goal), 5.0f) << Pos(a);
  }
}

// The agent keeps its object turned toward its motion even when code turns it meanwhile.
TEST_F(NavWorld, AgentTurnedByCodeTurnsBackTowardItsMotion) {
  Floor();
  ASSERT_TRUE(nav->Bake("floor"));
  NavMeshAgent* a = Agent({-8, 0, 0});
  a->angularSpeed = 360;
  a->SetDestination({8, 0, 0});
  Run(1.0);
  ASSERT_GT(Vector3::Dot(a->transform().forward(), Vector3::right()), 0.99f);
  a->transform().SetForward(Vector3::left());
  Run(1.0);  // half a turn takes half a second at 360 degrees a second
  EXPECT_GT(Vector3::Dot(a->transform().forward(), Vector3::right()), 0.99f);
}

// The crowd is made with room for the agents there are at the bake and grows as more join:
// the one already walking carries on at its speed along its path (no new plan), and every
// newcomer walks too.
TEST_F(NavWorld, CrowdGrowsAsAgentsJoinAndNobodyStallsOrPlansAgain) {
  Floor();
  Obstacle({0, 1, -7}, {2, 2, 6});  // the first agent's path bends round it
  nav->crowdCapacity = 1;
  NavMeshAgent* first = Agent({-7, 0, -7});
  ASSERT_TRUE(nav->Bake("floor"));
  ASSERT_LT(nav->crowdRoom(), 4);
  first->SetDestination({7, 0, -7});
  Run(1.0);
  const Vector3 velocity = first->velocity();
  ASSERT_GT(velocity.magnitude(), 1.0f);
  std::vector<NavMeshAgent*> joined;
  for (int i = 0; i < 12; ++i) {
    const float x = -6.0f + static_cast<float>(i);
    joined.push_back(Agent({x, 0, 7}));
    joined.back()->SetDestination({x, 0, 0});
  }
  world.RunFrame(kFrame);
  EXPECT_GE(nav->crowdRoom(), nav->agentCount());
  EXPECT_EQ(nav->pathsPlannedLastStep(), static_cast<int>(joined.size()));  // the newcomers only
  EXPECT_LT(Vector3::Distance(first->velocity(), velocity), 0.5f);
  EXPECT_TRUE(first->hasPath());
  ASSERT_TRUE(RunUntil([&] {
    return !first->hasPath() && std::none_of(joined.begin(), joined.end(), [](NavMeshAgent* a) { return a->hasPath(); });
  }, 15));
  EXPECT_LT(FlatDistance(Pos(first), {7, 0, -7}), 0.2f);
  for (NavMeshAgent* a : joined) EXPECT_LT(Pos(a).z, 0.5f) << a->gameObject().name;
}

// A path query (what the autoplay bot steers by) bends round a wall's end, and one into a
// walled pen stops outside it.
TEST_F(NavWorld, CalculatedPathTurnsRoundAWallAndStopsOutsideAPen) {
  Floor();
  Obstacle({0, 1, 0}, {14, 2, 1});
  Obstacle({5, 1, 2.75f}, {5, 2, 0.5f});
  Obstacle({5, 1, 7.25f}, {5, 2, 0.5f});
  Obstacle({2.75f, 1, 5}, {0.5f, 2, 5});
  Obstacle({7.25f, 1, 5}, {0.5f, 2, 5});
  ASSERT_TRUE(nav->Bake("wall and pen"));
  std::vector<Vector3> corners;
  ASSERT_TRUE(nav->CalculatePath({1, 0, -5}, {-1, 0, 5}, corners));
  ASSERT_GE(corners.size(), 3u);
  EXPECT_LT(FlatDistance(corners.front(), {1, 0, -5}), 0.1f);
  EXPECT_LT(FlatDistance(corners.back(), {-1, 0, 5}), 0.1f);
  float widest = 0;
  for (const Vector3& c : corners) widest = std::max(widest, std::abs(c.x));
  EXPECT_GT(widest, 7.0f);  // a corner at an end of the wall

  ASSERT_TRUE(nav->CalculatePath({-5, 0, -5}, {5, 0, 5}, corners));
  const Vector3 end = corners.back();
  EXPECT_FALSE(end.x > 2.5f && end.x < 7.5f && end.z > 2.5f && end.z < 7.5f) << end;
  EXPECT_LT(FlatDistance(end, {5, 0, 5}), 3.6f);
}

}  // namespace
}  // namespace evac
