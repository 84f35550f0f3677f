// Object names share their text: one copy per distinct name, dropped with its last holder, and
// a name stays readable past the World whose table handed it out.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/engine/scene/CoreTestKit.h"

namespace evac::coretest {
namespace {

TEST(NameTable, SameNamesShareOneTextUntilTheLastHolderGoes) {
  World world(NoScenes());
  const size_t before = world.names().size();
  GameObject* a = world.CreateGameObject("Hand");
  GameObject* b = world.CreateGameObject("Hand");
  EXPECT_EQ(world.names().size(), before + 1);
  EXPECT_EQ(a->name.data(), b->name.data());
  // Renaming one object leaves the other's name alone.
  b->name = "Foot";
  EXPECT_EQ(a->name, "Hand");
  EXPECT_EQ(b->name, "Foot");
  EXPECT_EQ(world.names().size(), before + 2);
  world.Destroy(a);
  world.RunFrame(0.02);
  EXPECT_EQ(world.names().size(), before + 1);
  // A fresh object of a forgotten name gets the text anew.
  GameObject* c = world.CreateGameObject("Hand");
  EXPECT_EQ(c->name + "/" + b->name, "Hand/Foot");
  EXPECT_EQ(GameObject::Find("Hand"), c);
}

TEST(NameTable, NamesOutliveTheWorldThatMadeThem) {
  Name kept;
  auto older = std::make_unique<World>(NoScenes());
  GameObject* old = older->CreateGameObject("Old");
  {
    World newer(NoScenes());
    // Named while a newer World is current: the text comes from the newer table.
    old->name = "Renamed";
    kept = old->name;
  }
  EXPECT_EQ(old->name, "Renamed");
  EXPECT_EQ(old->Path(), "Renamed");
  older.reset();
  EXPECT_EQ(kept, "Renamed");
  EXPECT_EQ(std::string(kept), "Renamed");
}

}  // namespace
}  // namespace evac::coretest
