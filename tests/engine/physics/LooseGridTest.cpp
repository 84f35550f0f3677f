#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/internal/LooseGrid.h"
#include "engine/random/Random.h"

namespace evac {
namespace {

// Boxes wander, crowd into one cell, change width across the levels and leave, filed the way
// the collision world files them (moved in place where the grid allows, set afresh where not);
// every search must find exactly the boxes a plain walk over all of them finds.
TEST(LooseGrid, SearchesFindExactlyTheOverlappingBoxesWhileBoxesMoveCrowdAndLeave) {
  constexpr int kSlots = 64;
  struct Phase {
    const char* name;
    float spread;          // [Units: m] centres within this of the origin (or of the crowd's spot)
    float widest;          // [Units: m] largest half width
    bool onEdges;          // centres on cell edges (multiples of 4 m), just below or exactly
    float leaveChance;     // chance per step that a box is taken out (and filed again later)
  };
  const Phase phases[] = {
      {"scattered, every level", 40, 20, false, 0},
      {"crowding one cell", 1.5f, 0.6f, false, 0},
      {"on cell edges", 12, 1.9f, true, 0},
      {"leaving and coming back", 30, 3, false, 0.2f},
  };
  LooseGrid grid;
  grid.Reserve(kSlots);
  std::vector<Bounds> where(kSlots);
  std::vector<bool> filed(kSlots, false);
  RandomSource random(7);
  auto place = [&](int slot, const Phase& phase) {
    Vector3 c{random.Range(-phase.spread, phase.spread), random.Range(-1.0f, 1.0f),
              random.Range(-phase.spread, phase.spread)};
    if (phase.onEdges) {
      // Exactly on an edge, or the float just below it: the two sides of a cell's window.
      c.x = 4.0f * static_cast<float>(random.Range(-3, 4));
      if (random.Range(0, 2) == 1) c.x = std::nextafter(c.x, -100.0f);
    }
    const Vector3 half{random.Range(0.05f, phase.widest), 0.5f, random.Range(0.05f, phase.widest)};
    const Bounds b(c, half * 2.0f);
    if (!(filed[static_cast<size_t>(slot)] && grid.Move(slot, b))) {
      GridBox box;
      box.min = b.min();
      box.max = b.max();
      box.slot = slot;
      grid.Set(box, b);
    }
    where[static_cast<size_t>(slot)] = b;
    filed[static_cast<size_t>(slot)] = true;
  };
  for (const Phase& phase : phases) {
    SCOPED_TRACE(phase.name);
    for (int step = 0; step < 60; ++step) {
      for (int slot = 0; slot < kSlots; ++slot) {
        if (filed[static_cast<size_t>(slot)] && random.value() < phase.leaveChance) {
          grid.Remove(slot);
          filed[static_cast<size_t>(slot)] = false;
        } else {
          place(slot, phase);
        }
      }
      for (int probe = 0; probe < 8; ++probe) {
        const Vector3 c{random.Range(-phase.spread, phase.spread), 0, random.Range(-phase.spread, phase.spread)};
        const Vector3 reach{random.Range(0.0f, 6.0f), 1, random.Range(0.0f, 6.0f)};
        const Vector3 lo = c - reach, hi = c + reach;
        std::vector<int32_t> found, expected;
        grid.Visit(lo, hi, [&](const GridBox& box) { found.push_back(box.slot); });
        for (int slot = 0; slot < kSlots; ++slot) {
          const Bounds& b = where[static_cast<size_t>(slot)];
          const Vector3 bl = b.min(), bh = b.max();
          if (filed[static_cast<size_t>(slot)] && bl.x <= hi.x && bh.x >= lo.x && bl.y <= hi.y && bh.y >= lo.y &&
              bl.z <= hi.z && bh.z >= lo.z)
            expected.push_back(slot);
        }
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, expected) << "step " << step << " probe " << probe;
      }
    }
  }
}

}  // namespace
}  // namespace evac
