/*
 * Exercises StableList, whose items store their own position, and SlotPool, which hands out
 * handles checked by generation. The list tests edit the list from inside ForEach and compare that
 * walk with the next one, then bound the cost of removal by counting position accesses. The pool
 * tests follow a handle past the removal of its value, into a reused slot, across two pools and
 * through growth.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/containers/SlotPool.h"
#include "engine/containers/StableList.h"

namespace evac {
namespace {

// StableList reaches the position through the friend StableListSlot, found by argument-dependent
// lookup. There is one slot per item, so an item can record its place in one list at a time.
struct Item {
  char name = '?';
  uint32_t slot = StableList<Item>::kNotListed;
  friend uint32_t& StableListSlot(Item& item) { return item.slot; }
};

// Counts every write of an item's position: adds, removals and the moves of compaction.
struct CountingSlot {
  // A pointer, so that the list's copy of the accessor still counts into the test's variable.
  size_t* writes;
  uint32_t& operator()(Item& item) const {
    // Reads count too, since the accessor cannot tell what the caller does with the reference.
    ++*writes;
    return item.slot;
  }
};

template <class List>
std::string Walk(List& list) {
  std::string seen;
  list.ForEach([&](Item& item) { seen += item.name; });
  return seen;
}

// Each item has its own allocation, so its address holds while the vector grows; the lists refer
// to items by address.
std::vector<std::unique_ptr<Item>> MakeItems(const std::string& names) {
  std::vector<std::unique_ptr<Item>> items;
  for (char c : names) items.push_back(std::make_unique<Item>(Item{c}));
  return items;
}

TEST(StableList, RemovalAndReinsertionDuringAWalk) {
  // What a visit to B does to the list, what that walk saw, and what the next walk sees.
  struct Case {
    const char* what;
    void (*onB)(StableList<Item>&, std::vector<std::unique_ptr<Item>>&);
    const char* thisWalk;
    const char* nextWalk;
  };
  // An item removed ahead of the walk is not visited, and one added during the walk waits for the
  // next. In "re-adds one ahead", C leaves ABCD during B's visit and returns behind D: this walk
  // sees ABD, the next ABDC.
  const Case cases[] = {
      {"removes itself", [](auto& l, auto& it) { l.Remove(*it[1]); }, "ABCD", "ACD"},
      {"removes one already visited and one ahead", [](auto& l, auto& it) { l.Remove(*it[0]); l.Remove(*it[2]); }, "ABD", "BD"},
      {"re-adds one ahead", [](auto& l, auto& it) { l.Remove(*it[2]); l.Add(*it[2]); }, "ABD", "ABDC"},
      {"re-adds itself", [](auto& l, auto& it) { l.Remove(*it[1]); l.Add(*it[1]); }, "ABCD", "ACDB"},
      {"adds a new one", [](auto& l, auto& it) { l.Add(*it[4]); }, "ABCD", "ABCDE"},
      {"removes everything", [](auto& l, auto& it) { for (auto& i : it) l.Remove(*i); }, "AB", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto items = MakeItems("ABCDE");
    StableList<Item> list;
    // E stays out for "adds a new one"; "removes everything" also calls Remove on it, which does
    // nothing.
    for (int i = 0; i < 4; ++i) list.Add(*items[i]);
    std::string seen;
    list.ForEach([&](Item& item) {
      seen += item.name;
      if (item.name == 'B') c.onB(list, items);
    });
    EXPECT_EQ(seen, c.thisWalk);
    EXPECT_EQ(Walk(list), c.nextWalk);
    EXPECT_EQ(list.size(), std::string(c.nextWalk).size());
    std::string iterated;
    for (Item* item : list) iterated += item->name;
    EXPECT_EQ(iterated, c.nextWalk) << "iteration skips holes";
  }
}

TEST(StableList, AddTwiceAndRemoveUnlistedChangeNothing) {
  auto items = MakeItems("ABC");
  StableList<Item> list, other;
  EXPECT_TRUE(list.Add(*items[0]));
  EXPECT_TRUE(list.Add(*items[1]));
  EXPECT_FALSE(list.Add(*items[0]));
  EXPECT_FALSE(list.Remove(*items[2]));
  other.Add(*items[2]);
  // C is first in the other list, where this list holds A. Trusting the stored position alone
  // would remove A.
  EXPECT_FALSE(list.Remove(*items[2])) << "an item of another list whose position is in range";
  EXPECT_EQ(Walk(list), "AB");
  list.Remove(*items[0]);
  EXPECT_EQ(list.front(), items[1].get());
  list.Clear();
  EXPECT_TRUE(list.empty());
  // Clear resets the items' positions too, so they can be listed again.
  EXPECT_EQ(items[1]->slot, StableList<Item>::kNotListed);
}

TEST(StableList, RemovingNItemsMovesLinearly) {
  constexpr size_t kN = 20000;
  auto items = MakeItems(std::string(kN, 'x'));
  // Front to back, outside a walk, and all inside one walk.
  for (bool inWalk : {false, true}) {
    SCOPED_TRACE(inWalk ? "inside a walk" : "outside a walk");
    size_t writes = 0;
    StableList<Item, CountingSlot> list(CountingSlot{&writes});
    for (auto& item : items) list.Add(*item);
    // Drops the accesses made by the additions, so that only removal is measured.
    writes = 0;
    if (inWalk) {
      list.ForEach([&](Item&) {
        // The first visit empties the whole list, and the walk must then end without another
        // visit.
        for (auto& item : items) list.Remove(*item);
      });
    } else {
      for (auto& item : items) list.Remove(*item);
    }
    EXPECT_TRUE(list.empty());
    // Each removal reads and clears a position (a few writes); compaction moves at most one
    // survivor per hole it closes.
    EXPECT_LE(writes, 4 * kN);
  }
}

TEST(SlotPool, StaleHandlesStayEmptyWhenSlotsAreReused) {
  SlotPool<std::string> pool;
  // A default handle names no slot, even in an empty pool.
  EXPECT_EQ(pool.Find(SlotId{}), nullptr);
  const SlotId a = pool.Add("alpha");
  const SlotId b = pool.Add("beta");
  EXPECT_EQ(*pool.Find(a), "alpha");
  EXPECT_TRUE(pool.Remove(a));
  EXPECT_FALSE(pool.Remove(a));
  EXPECT_EQ(pool.Find(a), nullptr);
  const SlotId c = pool.Add();
  EXPECT_EQ(c.index, a.index) << "the freed slot is reused";
  EXPECT_NE(c.generation, a.generation);
  EXPECT_EQ(*pool.Find(c), "alpha") << "the value stays for the next owner to reuse";
  EXPECT_EQ(pool.Find(a), nullptr);
  EXPECT_FALSE(pool.Remove(a)) << "a stale handle cannot free the slot's new owner";
  EXPECT_EQ(pool.size(), 2u);
  std::string live;
  pool.ForEach([&](uint32_t, std::string& v) { live += v + ";"; });
  // The walk goes by slot, so the newer value in the reused slot comes before beta.
  EXPECT_EQ(live, "alpha;beta;");
  EXPECT_TRUE(pool.Contains(b));
}

// Both pools use the same slot index. If each counted generations for itself, the handle from the
// first pool could match the second pool's value.
TEST(SlotPool, PoolsSharingAGenerationSourceNeverNameEachOthersSlots) {
  GenerationSource generations;
  SlotId fromFirst;
  {
    SlotPool<int> first(&generations);
    fromFirst = first.Add(1);
  }
  SlotPool<int> second(&generations);
  const SlotId own = second.Add(2);
  EXPECT_EQ(own.index, fromFirst.index);
  EXPECT_EQ(second.Find(fromFirst), nullptr);
  second.Remove(own);
  EXPECT_EQ(second.Find(own), nullptr);
  EXPECT_EQ(second.Find(fromFirst), nullptr);
}

TEST(SlotPool, StableStorageKeepsAddressesWhileGrowing) {
  SlotPool<int, SlotStorage::Stable> pool;
  const SlotId first = pool.Add(7);
  int* at = pool.Find(first);
  // Enough additions to force growth, after which the old pointer must still be good to read.
  for (int i = 0; i < 10000; ++i) pool.Add(i);
  EXPECT_EQ(pool.Find(first), at);
  EXPECT_EQ(*at, 7);
}

}  // namespace
}  // namespace evac
