// Vector2: a 2D point or direction (screen and UI space, joystick input, ground-plane maths).
#pragma once

#include <cmath>
#include <iosfwd>

#include "engine/base/Bug.h"
#include "engine/math/Mathf.h"

namespace evac {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    // Index 0 is x and 1 is y; the returned reference lets v[1] = 3 write y.
    constexpr float& operator[](int i) {
        EVAC_ASSERT(i >= 0 && i < 2, "component index out of range");
        return i == 0 ? x : y;
    }
    constexpr float operator[](int i) const {
        EVAC_ASSERT(i >= 0 && i < 2, "component index out of range");
        return i == 0 ? x : y;
    }

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Zero for vectors too short to carry a direction.
    Vector2 normalized() const {
        float m = magnitude();
        // The test is on length, so (3, 4) with length 5 gives (0.6, 0.8). A NaN length fails the
        // comparison and also yields zero.
        return m > 1e-5f ? Vector2{x / m, y / m} : zero();
    }
    void Normalize() { *this = normalized(); }

    constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // s must be non-zero for a finite result.
    constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) {
        float dx = a.x - b.x, dy = a.y - b.y;
        return std::sqrt(dx * dx + dy * dy);
    }
    // t outside [0, 1] extrapolates: from (0, 0) to (10, 0), t = 1.5 gives (15, 0).
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        float sqr = v.sqrMagnitude();
        // Comparing squares avoids the root for short vectors, and a zero vector returns here
        // before the division. For (6, 8) and maxLength 5, 100 > 25, so s = 0.5 and the result is
        // (3, 4).
        if (sqr <= maxLength * maxLength) return v;
        float s = maxLength / std::sqrt(sqr);
        return {v.x * s, v.y * s};
    }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Works per component, so the result can be neither input: (1, 5) and (3, 2) give (1, 2).
    static constexpr Vector2 Min(Vector2 a, Vector2 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
        float dx = target.x - current.x, dy = target.y - current.y;
        float sqr = dx * dx + dy * dy;
        // Returning target itself avoids overshoot and makes arrival exact; sqr == 0 also guards
        // the division below. A negative delta skips the arrival test and moves away from target.
        // From (0, 0) to (10, 0) with delta 4, s = 0.4 and the result is (4, 0).
        if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
            return target;
        float s = maxDistanceDelta / std::sqrt(sqr);
        return {current.x + dx * s, current.y + dy * s};
    }
    // Unsigned angle in degrees; 0 when either vector is zero.
    static float Angle(Vector2 from, Vector2 to) {
        float cross = from.x * to.y - from.y * to.x;
        float dot = Dot(from, to);
        if (cross == 0.0f && dot == 0.0f) return 0.0f;
        // cross and dot carry the same factor |from||to|, so atan2 cancels it and neither input
        // needs normalizing. The absolute value keeps the result in [0, 180]: (1, 0) to (0, 2) has
        // cross 2, dot 0, giving 90.
        return std::atan2(Mathf::Abs(cross), dot) * Mathf::Rad2Deg;
    }
    // Positive when `to` is counter-clockwise from `from` (x right, y up).
    static float SignedAngle(Vector2 from, Vector2 to) {
        float cross = from.x * to.y - from.y * to.x;
        // (1, 0) to (0, -1) has cross -1, giving -90. For exactly opposite vectors cross is 0, so
        // the sign of the 180 depends on Mathf::Sign at zero.
        return Angle(from, to) * Mathf::Sign(cross);
    }
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
// Exact comparison without tolerance; a vector holding NaN is unequal even to itself.
constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, Vector2 v);

}  // namespace evac
