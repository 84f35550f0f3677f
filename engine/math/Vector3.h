// Vector3: a point, direction or scale in the game's world (left-handed: +x right, +y up,
// +z forward).
#pragma once

#include <cmath>
#include <iosfwd>

#include "engine/base/Bug.h"
#include "engine/math/Mathf.h"

namespace evac {

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Ground-plane points are often written with two numbers; z stays 0.
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    constexpr float& operator[](int i) {
        EVAC_ASSERT(i >= 0 && i < 3, "component index out of range");
        return i == 0 ? x : (i == 1 ? y : z);
    }
    constexpr float operator[](int i) const {
        EVAC_ASSERT(i >= 0 && i < 3, "component index out of range");
        return i == 0 ? x : (i == 1 ? y : z);
    }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Zero for vectors too short to carry a direction, so callers need no NaN guard.
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : zero();
    }
    void Normalize() { *this = normalized(); }

    constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Same formula as right-handed maths; in this left-handed world Cross(forward, right) == up.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) {
        return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.magnitude();
    }
    static Vector3 Normalize(Vector3 v) { return v.normalized(); }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Reaches target exactly once it is within maxDistanceDelta.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
        Vector3 d{target.x - current.x, target.y - current.y, target.z - current.z};
        float sqr = d.sqrMagnitude();
        if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
            return target;
        float s = maxDistanceDelta / std::sqrt(sqr);
        return {current.x + d.x * s, current.y + d.y * s, current.z + d.z * s};
    }
    // Direction turns in the plane of a and b by fraction t of the angle between them; the length
    // goes linearly from |a| to |b|. A zero end has no direction, so that case is a straight lerp;
    // opposite directions turn through the horizontal plane when they can (top-down game).
    static Vector3 Slerp(Vector3 a, Vector3 b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);
    // Turns current towards target by at most maxRadiansDelta and changes its length by at most
    // maxMagnitudeDelta; returns target exactly when both are within the step.
    static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Unsigned angle in degrees, [0, 180]; 0 when either vector is zero.
    static float Angle(Vector3 from, Vector3 to) {
        float cross = Cross(from, to).magnitude();
        float dot = Dot(from, to);
        if (cross == 0.0f && dot == 0.0f) return 0.0f;
        // atan2 keeps precision for small angles, where acos of a dot product loses it.
        return std::atan2(cross, dot) * Mathf::Rad2Deg;
    }
    // Angle in degrees, positive when the turn from `from` to `to` is a positive rotation about
    // axis (so SignedAngle(forward, right, up) == +90).
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }
    static constexpr Vector3 Project(Vector3 v, Vector3 onNormal) {
        float sqr = onNormal.sqrMagnitude();
        if (sqr < 1e-15f) return zero();
        float s = Dot(v, onNormal) / sqr;
        return {onNormal.x * s, onNormal.y * s, onNormal.z * s};
    }
    static constexpr Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
        Vector3 p = Project(v, planeNormal);
        return {v.x - p.x, v.y - p.y, v.z - p.z};
    }
    // Mirror of direction in the plane with the given unit normal.
    static constexpr Vector3 Reflect(Vector3 direction, Vector3 normal) {
        float s = -2.0f * Dot(normal, direction);
        return {direction.x + normal.x * s, direction.y + normal.y * s, direction.z + normal.z * s};
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        float sqr = v.sqrMagnitude();
        if (sqr <= maxLength * maxLength) return v;
        float s = maxLength / std::sqrt(sqr);
        return {v.x * s, v.y * s, v.z * s};
    }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // True when a and b are within eps of each other (Euclidean distance).
    static constexpr bool Approximately(Vector3 a, Vector3 b, float eps = 1e-5f) {
        Vector3 d{a.x - b.x, a.y - b.y, a.z - b.z};
        return d.sqrMagnitude() <= eps * eps;
    }
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
// Exact comparison; use Vector3::Approximately for computed values.
constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
constexpr bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, Vector3 v);

}  // namespace evac
