// Several Worlds alive at once (a tool beside the game, a test beside its fixture): whatever
// order they are destroyed in, the current World and the table handles resolve through are
// always those of the newest one still alive.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "tests/engine/scene/CoreTestKit.h"

namespace evac::coretest {
namespace {

struct Order {
  const char* name;
  std::array<int, 3> destroyed;  // indices into the Worlds made 0, 1, 2
};

const Order kOrders[] = {
    {"NewestFirst", {2, 1, 0}}, {"OldestFirst", {0, 1, 2}}, {"MiddleFirst", {1, 0, 2}},
    {"MiddleThenNewest", {1, 2, 0}}, {"OldestThenNewest", {0, 2, 1}}, {"NewestThenOldest", {2, 0, 1}},
};

void PrintTo(const Order& order, std::ostream* os) { *os << order.name; }

class WorldStack : public testing::TestWithParam<Order> {};

TEST_P(WorldStack, CurrentIsAlwaysTheNewestLiveWorld) {
  std::array<std::unique_ptr<World>, 3> worlds;
  std::array<Ref<GameObject>, 3> marks;
  std::array<const World*, 3> sawInTeardown{};
  for (int i = 0; i < 3; ++i) {
    worlds[i] = std::make_unique<World>(NoScenes());
    GameObject* mark = worlds[i]->CreateGameObject("Mark" + std::to_string(i));
    mark->SetActive(false);
    auto* probe = mark->AddComponent<CoreProbe>();
    probe->onDestroy = [&sawInTeardown, i](CoreProbe&) { sawInTeardown[i] = World::TryCurrent(); };
    mark->SetActive(true);
    marks[i] = mark;
    ASSERT_EQ(World::TryCurrent(), worlds[i].get());
  }
  for (int gone : GetParam().destroyed) {
    const World* dying = worlds[gone].get();
    worlds[gone].reset();
    // Its own components are torn down inside it, even when a newer World is alive.
    EXPECT_EQ(sawInTeardown[gone], dying) << "World " << gone;
    int newest = -1;
    for (int i = 0; i < 3; ++i)
      if (worlds[i]) newest = i;
    if (newest < 0) {
      EXPECT_EQ(World::TryCurrent(), nullptr);
      EXPECT_EQ(ObjectTable::Current(), nullptr);
      continue;
    }
    EXPECT_EQ(World::TryCurrent(), worlds[newest].get()) << "after World " << gone << " went";
    // Handles resolve in the newest live World's table and in no other.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<bool>(marks[i]), i == newest) << "mark " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, WorldStack, testing::ValuesIn(kOrders),
                         [](const testing::TestParamInfo<Order>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace evac::coretest
