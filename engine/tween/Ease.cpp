/*
 * Maps linear tween time to eased progress with functions that keep no state. EvaluateEase settles
 * the ends first, then picks the curve by its enum value. Curve families are written as an
 * ease-out, from which In and InOut derive the other shapes, save for a few closed forms; the
 * flash family goes through FlashCurve, which joins several runs end to end. Back and elastic
 * curves may leave the range 0..1 on the way.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace evac {
namespace {

constexpr float kHalfPi = Mathf::PI * 0.5f;

float OutBounce(float t) {
  // Four parabolic bounces of decreasing height; 7.5625 and 2.75 make them meet at 1.
  constexpr float k = 7.5625f, d = 2.75f;
  // The first arc reaches 1 at t = 1/2.75, as 7.5625 is 2.75 squared. Each later arc is centred on
  // its own low point: the second dips to 0.75 at 1.5/2.75 and is back at 0.25 + 0.75 = 1 at
  // 2/2.75.
  if (t < 1.0f / d) return k * t * t;
  if (t < 2.0f / d) { t -= 1.5f / d; return k * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return k * t * t + 0.9375f; }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}

float OutElastic(float t, float amplitude, float period) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  float p = period > 0.0f ? period : 0.3f;
  // asin below takes nothing above 1, so an amplitude under 1 would turn the curve into NaN.
  float a = amplitude < 1.0f ? 1.0f : amplitude;
  // The phase shift makes the curve start at 0: at t = 0 the sine is -1/a, the product is -1, and
  // the added 1 cancels it.
  float shift = p / (2.0f * Mathf::PI) * std::asin(1.0f / a);
  return a * std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * (2.0f * Mathf::PI) / p) + 1.0f;
}

// Mirrors an ease-out into the matching ease-in.
template <class F> float In(F out, float t) { return 1.0f - out(1.0f - t); }
// Each half runs the ease-out at double speed and half height, mirrored in the first half. With
// OutQuad, t = 0.25 gives 0.5 * (1 - 0.75) = 0.125, and the halves meet at 0.5.
template <class F> float InOut(F out, float t) {
  return t < 0.5f ? 0.5f * (1.0f - out(1.0f - 2.0f * t)) : 0.5f * (1.0f + out(2.0f * t - 1.0f));
}

// The flash family: the value runs between the start and the end `count` times, each run
// shaped by `shape`, so an odd count finishes at the end value and an even count at the start.
// A non-zero period weakens the flashes: the turning points away from the finishing value are
// pulled towards it, more towards the end of the tween (period > 0) or towards its start (< 0).
template <class Shape> float FlashCurve(float t, EaseParams params, Shape shape) {
  // The default of 1.70158 rounds to 2, so a flash ease without a count of its own ends at the
  // start value.
  int count = static_cast<int>(std::lround(params.overshootOrAmplitude));
  if (count < 1) count = 1;
  const float rest = count % 2 == 1 ? 1.0f : 0.0f;
  const float period = Mathf::Clamp(params.period, -1.0f, 1.0f);
  // Height of turning point j. With count 4 and period 1 the finishing value is 0, and the peaks
  // at j = 1 and j = 3 are pulled by 0.25 and 0.75, down to 0.75 and 0.25.
  auto level = [&](int j) {
    if (j == 0) return 0.0f;
    if (j >= count) return rest;
    float nominal = j % 2 == 1 ? 1.0f : 0.0f;
    if (nominal == rest || period == 0.0f) return nominal;
    float along = static_cast<float>(j) / static_cast<float>(count);
    float pull = Mathf::Abs(period) * (period > 0.0f ? along : 1.0f - along);
    return nominal + (rest - nominal) * pull;
  };
  float scaled = t * static_cast<float>(count);
  int run = static_cast<int>(scaled);
  // At t = 1 the product equals count; the last run takes it with u = 1.
  if (run >= count) run = count - 1;
  float u = scaled - static_cast<float>(run);
  float a = level(run), b = level(run + 1);
  // A falling run plays the shape backwards from its lower end, so rises and falls follow the same
  // curve.
  return b >= a ? a + (b - a) * shape(u) : b + (a - b) * shape(1.0f - u);
}

}  // namespace

float EvaluateEase(Ease ease, float t, EaseParams params) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) {
    // Relies on the flash members standing last in the enum. They go on to their curve, since an
    // even count must end at 0.
    if (ease < Ease::Flash) return 1.0f;
    t = 1.0f;
  }
  const float s = params.overshootOrAmplitude;
  auto quad = [](float u) { return u * (2.0f - u); };
  auto cubic = [](float u) { float v = u - 1.0f; return v * v * v + 1.0f; };
  auto quart = [](float u) { float v = u - 1.0f; return 1.0f - v * v * v * v; };
  auto quint = [](float u) { float v = u - 1.0f; return v * v * v * v * v + 1.0f; };
  auto sine = [](float u) { return std::sin(u * kHalfPi); };
  // The power alone would stop about 0.001 short of 1.
  auto expo = [](float u) { return u >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * u); };
  auto circ = [](float u) { return std::sqrt(Mathf::Max(0.0f, u * (2.0f - u))); };
  auto back = [s](float u) { float v = u - 1.0f; return v * v * ((s + 1.0f) * v + s) + 1.0f; };
  auto elastic = [&](float u) { return OutElastic(u, s, params.period); };
  auto bounce = [](float u) { return OutBounce(u); };
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return In(sine, t);
    case Ease::OutSine: return sine(t);
    case Ease::InOutSine: return 0.5f * (1.0f - std::cos(Mathf::PI * t));
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return quad(t);
    case Ease::InOutQuad: return InOut(quad, t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return cubic(t);
    case Ease::InOutCubic: return InOut(cubic, t);
    case Ease::InQuart: return In(quart, t);
    case Ease::OutQuart: return quart(t);
    case Ease::InOutQuart: return InOut(quart, t);
    case Ease::InQuint: return In(quint, t);
    case Ease::OutQuint: return quint(t);
    case Ease::InOutQuint: return InOut(quint, t);
    case Ease::InExpo: return In(expo, t);
    case Ease::OutExpo: return expo(t);
    case Ease::InOutExpo: return InOut(expo, t);
    case Ease::InCirc: return In(circ, t);
    case Ease::OutCirc: return circ(t);
    case Ease::InOutCirc: return InOut(circ, t);
    case Ease::InElastic: return In(elastic, t);
    case Ease::OutElastic: return elastic(t);
    case Ease::InOutElastic: return InOut(elastic, t);
    case Ease::InBack: return In(back, t);
    case Ease::OutBack: return back(t);
    case Ease::InOutBack: return InOut(back, t);
    case Ease::InBounce: return In(bounce, t);
    case Ease::OutBounce: return bounce(t);
    case Ease::InOutBounce: return InOut(bounce, t);
    case Ease::Flash: return FlashCurve(t, params, [](float u) { return u; });
    case Ease::InFlash: return FlashCurve(t, params, [](float u) { return u * u; });
    case Ease::OutFlash: return FlashCurve(t, params, quad);
    case Ease::InOutFlash: return FlashCurve(t, params, [&](float u) { return InOut(quad, u); });
  }
  return t;
}

}  // namespace evac
