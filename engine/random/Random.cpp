/*
 * Turns a seeded 128-bit state into repeatable numbers and points. Seed fills the state and
 * NextU32 advances it; the ranges and points all draw through NextU32, so an added or reordered
 * draw shifts later results. The Random statics share the current World's sequence.
 */
#include "engine/random/Random.h"

#include <cmath>

#include "engine/scene/World.h"

namespace evac {
namespace {
// Advances x in place, so the two calls in Seed yield different words.
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void RandomSource::Seed(uint64_t seed) {
  uint64_t a = SplitMix(seed), b = SplitMix(seed);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would stay zero forever, since NextU32 only shifts, rotates and xors it.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t RandomSource::NextU32() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int RandomSource::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first because max - min can overflow int; the span still fits in 32 bits.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Lemire's multiply-shift with rejection: unbiased for any span.
  uint64_t m = static_cast<uint64_t>(NextU32()) * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span: for span 6 it is 4, so draws whose low half is 0 or 2 are repeated.
    const uint32_t threshold = static_cast<uint32_t>((0x100000000ull - span) % span);
    while (low < threshold) {
      m = static_cast<uint64_t>(NextU32()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(min + static_cast<int64_t>(m >> 32));
}

float RandomSource::UnitFloat(uint32_t bits) {
  // The top 24 bits over 2^24 - 1: every value is exact in a float and both ends are reached.
  return static_cast<float>(bits >> 8) / 16777215.0f;
}

float RandomSource::Lerp(float min, float max, float t) {
  // min + (max - min) * t can round past max (or short of it) at t = 1.
  if (t >= 1.0f) return max;
  return min + (max - min) * t;
}

float RandomSource::Range(float min, float max) { return Lerp(min, max, UnitFloat(NextU32())); }

Vector3 RandomSource::insideUnitSphere() {
  for (;;) {
    // Braces evaluate left to right, which fixes the order of the draws. Points outside the sphere
    // are redrawn, not scaled, to keep the density even.
    Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector2 RandomSource::insideUnitCircle() {
  for (;;) {
    Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 RandomSource::onUnitSphere() {
  for (;;) {
    Vector3 p = insideUnitSphere();
    float m = p.magnitude();
    // Redraws near the centre, where dividing by a tiny or zero length would be unreliable.
    if (m > 1e-4f) return p / m;
  }
}

static RandomSource& R() { return World::Current().random(); }
int Random::Range(int min, int max) { return R().Range(min, max); }
float Random::Range(float min, float max) { return R().Range(min, max); }
float Random::value() { return R().value(); }
Vector3 Random::insideUnitSphere() { return R().insideUnitSphere(); }
Vector2 Random::insideUnitCircle() { return R().insideUnitCircle(); }
Vector3 Random::onUnitSphere() { return R().onUnitSphere(); }
void Random::InitState(uint64_t seed) { R().Seed(seed); }

}  // namespace evac
