#include <gtest/gtest.h>

#include "tests/engine/scene/CoreTestKit.h"

namespace evac::coretest {
namespace {

class RefAndGuard : public CoreFixture {};

TEST_F(RefAndGuard, HandlesToDestroyedObjectsReadEmptyAndThrowOnUse) {
  GameObject* go = world.CreateGameObject("Doomed");
  auto* probe = go->AddComponent<CoreProbe>();
  Ref<GameObject> goRef = go;
  Ref<CoreProbe> probeRef = probe;
  Ref<Behaviour> asBase = probeRef;  // a handle converts to a handle of a base
  Ref<Transform> transformRef = &go->transform();
  EXPECT_EQ(goRef->name, "Doomed");
  EXPECT_EQ(asBase.Get(), probe);

  world.Destroy(go);
  Frame();
  EXPECT_FALSE(goRef);
  EXPECT_FALSE(probeRef);
  EXPECT_FALSE(asBase);
  EXPECT_FALSE(transformRef);
  EXPECT_TRUE(goRef == nullptr);
  EXPECT_THROW((void)goRef->name, MissingReference);
  EXPECT_THROW((void)*probeRef, MissingReference);
  EXPECT_THROW(Deref(static_cast<GameObject*>(nullptr)), MissingReference);
  EXPECT_FALSE(Ref<GameObject>());
}

TEST_F(RefAndGuard, ReusedSlotsNeverReviveAStaleHandle) {
  std::vector<Ref<GameObject>> stale;
  std::vector<uint32_t> staleSlots;
  for (int i = 0; i < 50; ++i) {
    GameObject* go = world.CreateGameObject("Old");
    stale.emplace_back(go);
    staleSlots.push_back(go->id().index);
    world.Destroy(go);
  }
  Frame();
  bool reused = false;
  for (int i = 0; i < 50; ++i) {
    GameObject* go = world.CreateGameObject("New");
    reused = reused || std::find(staleSlots.begin(), staleSlots.end(), go->id().index) != staleSlots.end();
  }
  EXPECT_TRUE(reused) << "the test needs slots to be recycled";
  for (const Ref<GameObject>& r : stale) EXPECT_EQ(r.Get(), nullptr);
}

// The table grows a chunk at a time: a crowd bigger than a chunk keeps every handle valid
// (no slot moves), costs no more than the chunks its count needs, and slots freed by a
// destroyed crowd are taken again before the table grows.
TEST_F(RefAndGuard, TheTableGrowsByChunksAndReusesFreedSlotsFirst) {
  const size_t chunk = ObjectTable::kChunkSlots;
  const size_t count = chunk + chunk / 2;
  std::vector<Ref<GameObject>> crowd;
  for (size_t i = 0; i < count; ++i) crowd.emplace_back(world.CreateGameObject("Crowd"));
  const size_t live = ObjectTable::LiveCount();
  EXPECT_GE(ObjectTable::SlotCapacity(), live);
  EXPECT_LT(ObjectTable::SlotCapacity(), live + chunk) << "at most one part-filled chunk";
  for (const Ref<GameObject>& r : crowd) ASSERT_EQ(r->name, "Crowd");
  for (const Ref<GameObject>& r : crowd) world.Destroy(r.Get());
  Frame();
  for (const Ref<GameObject>& r : crowd) EXPECT_FALSE(r);
  const size_t capacity = ObjectTable::SlotCapacity();
  for (size_t i = 0; i < count; ++i) (void)world.CreateGameObject("Again")->id();
  EXPECT_EQ(ObjectTable::SlotCapacity(), capacity) << "the freed slots were enough";
  for (const Ref<GameObject>& r : crowd) EXPECT_FALSE(r) << "a recycled slot never revives an old handle";
}

// An object takes a slot only once something asks for its handle, so the parts nothing names
// cost the table nothing; an object made while no World exists never gets one.
TEST_F(RefAndGuard, ObjectsTakeASlotWhenTheirHandleIsFirstAskedFor) {
  const size_t before = ObjectTable::LiveCount();
  GameObject* go = world.CreateGameObject("Quiet");
  GameObject* child = world.CreateGameObject("Part", &go->transform());
  EXPECT_EQ(ObjectTable::LiveCount(), before) << "going live asks for no handle";
  Ref<Transform> part = &child->transform();
  EXPECT_EQ(ObjectTable::LiveCount(), before + 1);
  EXPECT_EQ(part.Get(), &child->transform());
  EXPECT_EQ(child->transform().id(), part.id()) << "the same slot when asked again";
  world.Destroy(go);
  Frame();
  EXPECT_FALSE(part);
  EXPECT_EQ(ObjectTable::LiveCount(), before);

  ObjectTable* table = ObjectTable::MakeCurrent(nullptr);
  auto orphan = std::make_unique<CoreProbe>();
  ObjectTable::MakeCurrent(table);
  EXPECT_FALSE(orphan->id()) << "made with no World, it never joins a table";
  EXPECT_FALSE(Ref<CoreProbe>(orphan.get()));
  EXPECT_EQ(ObjectTable::LiveCount(), before);
}

// Each World keeps its own table; a handle kept past its World (a static reference the game
// held) must not name an object of the next World that took the same slot.
TEST_F(RefAndGuard, HandlesNeverReachIntoAnotherWorld) {
  Ref<GameObject> outer = world.CreateGameObject("Outer");
  Ref<GameObject> fromEarlier;
  {
    World earlier(NoScenes());
    fromEarlier = earlier.CreateGameObject("Earlier");
    EXPECT_EQ(fromEarlier->name, "Earlier");
    EXPECT_FALSE(outer) << "handles resolve through the current World";
  }
  ASSERT_TRUE(outer) << "the outer World is current again";
  EXPECT_EQ(outer->name, "Outer");
  World later(NoScenes());
  GameObject* newcomer = later.CreateGameObject("Later");
  EXPECT_EQ(newcomer->id().index, fromEarlier.id().index) << "the test needs the slot taken again";
  EXPECT_EQ(fromEarlier.Get(), nullptr);
}

TEST_F(RefAndGuard, MissingReferenceEndsOnlyTheCallbackThatHitIt) {
  CoreProbe* a = Probe("A");
  CoreProbe* b = Probe("B");
  a->onUpdate = [](CoreProbe& self) {
    Note("A.before");
    (void)self.other->name;  // never assigned
    Note("A.after");
  };
  a->gameObject().SetActive(true);
  b->gameObject().SetActive(true);
  TakeLog();
  Frame(0.01);
  Frame(0.005);
  EXPECT_EQ(TakeLog(), (Lines{"A.Start", "B.Start", "A.Update", "A.before", "B.Update", "A.LateUpdate", "B.LateUpdate",
                              "A.Update", "A.before", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
  EXPECT_TRUE(Bugs().empty()) << "a missing reference is not a bug";
}

TEST_F(RefAndGuard, OtherExceptionsGoToTheBugHandlerWithPathAndCallback) {
  GameObject* parent = world.CreateGameObject("Level");
  CoreProbe* a = Probe("Thrower", &parent->transform());
  CoreProbe* b = Probe("B");
  a->onUpdate = [](CoreProbe&) { throw std::runtime_error("broken invariant"); };
  a->onLateUpdate = [](CoreProbe&) { throw 42; };
  a->gameObject().SetActive(true);
  b->gameObject().SetActive(true);
  Frame(0.01);
  ASSERT_EQ(Bugs().size(), 2u);
  EXPECT_EQ(Bugs()[0].path, "Level/Thrower:CoreProbe");
  EXPECT_EQ(Bugs()[0].callback, "Update");
  EXPECT_EQ(Bugs()[0].message, "broken invariant");
  EXPECT_EQ(Bugs()[1].callback, "LateUpdate");
  EXPECT_EQ(b->updates, 1) << "the frame goes on";
}

}  // namespace
}  // namespace evac::coretest
