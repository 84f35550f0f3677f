// Mathf: the scalar helpers gameplay code reaches for every frame (clamping, easing, angle
// arithmetic in degrees, rounding the way the game's displays round).
#pragma once

#include <cmath>
#include <initializer_list>
#include <limits>

namespace evac {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive float (a denormal), as game engines define it: `Abs(x) < Epsilon`
    // means "x is exactly zero". Use Approximately for tolerance comparisons.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static constexpr float Abs(float v) { return v < 0.0f ? -v : v; }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr float Min(std::initializer_list<float> values) {
        float best = Infinity;
        for (float v : values) best = v < best ? v : best;
        return best;
    }
    static constexpr float Max(std::initializer_list<float> values) {
        float best = NegativeInfinity;
        for (float v : values) best = v > best ? v : best;
        return best;
    }
    // Zero counts as positive, so a facing or a knockback direction derived from it never vanishes.
    static constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

    static constexpr float Clamp(float v, float min, float max) {
        return v < min ? min : (v > max ? max : v);
    }
    static constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // 0 when a == b, so a degenerate range never yields NaN.
    static constexpr float InverseLerp(float a, float b, float v) {
        return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
    }

    static constexpr float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }

    // Wraps t into [0, length).
    static float Repeat(float t, float length) {
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    // Bounces t between 0 and length.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }

    // Shortest signed difference from current to target in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }
    // Like MoveTowards but along the shorter way round; lands on target exactly when within the step.
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) return target;
        return MoveTowards(current, current + delta, maxDelta);
    }
    static float LerpAngle(float a, float b, float t) {
        return a + DeltaAngle(a, b) * Clamp01(t);
    }

    // Relative tolerance scaled to the operands, with a floor for values near zero.
    static constexpr float Approximately(float a, float b) {
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    static float Sqrt(float v) { return std::sqrt(v); }
    static float Sin(float radians) { return std::sin(radians); }
    static float Cos(float radians) { return std::cos(radians); }
    static float Tan(float radians) { return std::tan(radians); }
    static float Asin(float v) { return std::asin(v); }
    static float Acos(float v) { return std::acos(v); }
    static float Atan(float v) { return std::atan(v); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Pow(float v, float p) { return std::pow(v, p); }
    static float Exp(float v) { return std::exp(v); }
    static float Log(float v) { return std::log(v); }
    static float Floor(float v) { return std::floor(v); }
    static float Ceil(float v) { return std::ceil(v); }

    // Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4), matching how the game's counters
    // display. Done by hand so a changed FPU rounding mode cannot change the result.
    static float Round(float v) {
        float down = std::floor(v);
        float fraction = v - down;  // exact for floats
        if (fraction > 0.5f) return down + 1.0f;
        if (fraction < 0.5f) return down;
        return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
    }
    // Whole floats beyond the int range saturate and a NaN gives 0: converting them directly
    // is undefined behaviour.
    static int ToIntSaturated(float whole) {
        if (whole != whole) return 0;
        if (whole >= 2147483648.0f) return 2147483647;
        if (whole < -2147483648.0f) return -2147483647 - 1;
        return static_cast<int>(whole);
    }
    static int RoundToInt(float v) { return ToIntSaturated(Round(v)); }
    static int FloorToInt(float v) { return ToIntSaturated(std::floor(v)); }
    static int CeilToInt(float v) { return ToIntSaturated(std::ceil(v)); }

    // Hermite ease between from and to; t is clamped.
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = t * t * (3.0f - 2.0f * t);
        return from + (to - from) * t;
    }

    // Critically damped spring towards target (camera follow, UI easing); velocity is the caller's
    // state between frames. smoothTime [Units: s] [Limit: > 0].
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float deltaTime, float maxSpeed = Infinity) {
        smoothTime = Max(0.0001f, smoothTime);
        float omega = 2.0f / smoothTime;
        float x = omega * deltaTime;
        float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        float maxChange = maxSpeed * smoothTime;
        float change = Clamp(current - target, -maxChange, maxChange);
        float clampedTarget = current - change;
        float temp = (velocity + omega * change) * deltaTime;
        velocity = (velocity - omega * temp) * decay;
        float result = clampedTarget + (change + temp) * decay;
        // Never overshoot the target.
        if ((target - current > 0.0f) == (result > target)) {
            result = target;
            velocity = 0.0f;
        }
        return result;
    }
};

}  // namespace evac
