// Quaternion: an orientation or a rotation. Angles are in degrees; Euler angles apply Z, then X,
// then Y (roll, pitch, yaw), i.e. Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) *
// AngleAxis(z, forward). Positive angles follow the left-hand rule: +90 about up turns forward
// into right, +90 about right pitches forward down.
#pragma once

#include <cmath>
#include <iosfwd>

#include "engine/math/Vector3.h"

namespace evac {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Identity for a zero axis; the axis need not be unit length.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
    // Identity for a zero forward; when forward is parallel to up, the shortest turn from +z.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // Shortest rotation taking direction `from` to direction `to`; identity if either is zero.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static constexpr Quaternion Inverse(Quaternion q) {
        float n = Dot(q, q);
        if (n <= 0.0f) return identity();
        float s = 1.0f / n;
        return {-q.x * s, -q.y * s, -q.z * s, q.w * s};
    }
    // Angle in degrees, [0, 180], of the rotation taking a to b.
    static float Angle(Quaternion a, Quaternion b);
    // Turns `from` towards `to` by at most maxDegrees along the shorter arc; returns `to` itself
    // when it is within the step or |dot| > 0.99999899 (the character's, zombies' and
    // helicopter's turning rule).
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Normalised linear blend along the shorter arc: cheaper than Slerp, uneven in speed.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion Normalize(Quaternion q) {
        float n = std::sqrt(Dot(q, q));
        if (n < 1e-8f) return identity();
        return {q.x / n, q.y / n, q.z / n, q.w / n};
    }

    Quaternion normalized() const { return Normalize(*this); }
    // Each angle in degrees in [0, 360). Pitch (x) reads back in [0, 90] or [270, 360); at +-90
    // pitch roll is folded into yaw and z reads 0.
    Vector3 eulerAngles() const;

    // Composition: (a * b) * v == a * (b * v), i.e. b is applied first.
    constexpr Quaternion operator*(Quaternion b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y,
                w * b.y - x * b.z + y * b.w + z * b.x,
                w * b.z + x * b.y - y * b.x + z * b.w,
                w * b.w - x * b.x - y * b.y - z * b.z};
    }
    constexpr Quaternion& operator*=(Quaternion b) { return *this = *this * b; }
    // Rotates v (this must be unit length).
    constexpr Vector3 operator*(Vector3 v) const {
        Vector3 q{x, y, z};
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }
};

// Equal as rotations: q and -q are the same orientation.
constexpr bool operator==(Quaternion a, Quaternion b) {
    return Mathf::Abs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f;
}
constexpr bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, Quaternion q);

}  // namespace evac
