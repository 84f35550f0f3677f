// Seedable random source (xoshiro128**): integers in a half-open range, floats in a closed
// range. The world owns one, seeded by the scenario, so headless runs repeat exactly.
#pragma once

#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace evac {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // [min, max) for integers; min when max <= min.
  int Range(int min, int max);
  // [min, max] for floats.
  float Range(float min, float max);
  float value() { return Range(0.0f, 1.0f); }
  // The mapping behind Range(float), exposed so its ends can be checked: raw bits to [0, 1],
  // then [0, 1] onto [min, max] with t = 1 giving max exactly.
  static float UnitFloat(uint32_t bits);
  static float Lerp(float min, float max, float t);
  Vector3 insideUnitSphere();
  Vector2 insideUnitCircle();
  Vector3 onUnitSphere();

 private:
  uint32_t s_[4];
};

// The game's view (static, on the current World's source).
struct Random {
  static int Range(int min, int max);
  static float Range(float min, float max);
  static float value();
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  static Vector3 onUnitSphere();
  static void InitState(uint64_t seed);
};

}  // namespace evac
