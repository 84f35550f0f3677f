// Vector4: a homogeneous point or a matrix row/column (renderer and Matrix4x4 maths).
#pragma once

#include <iosfwd>

#include "engine/base/Bug.h"
#include "engine/math/Vector3.h"

namespace evac {

// Default construction zeroes w too, so the result is not the point at the origin, which needs w =
// 1.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Pass w = 1 for a point, which a translation moves, or 0 for a direction, which it leaves
    // alone.
    constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
    static constexpr Vector4 one() { return {1, 1, 1, 1}; }

    // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6), not (1, 2, 3).
    constexpr Vector3 xyz() const { return {x, y, z}; }

    constexpr float& operator[](int i) {
        EVAC_ASSERT(i >= 0 && i < 4, "component index out of range");
        // Picks members by name because constant expressions cannot step a pointer from x to y.
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    constexpr float operator[](int i) const {
        EVAC_ASSERT(i >= 0 && i < 4, "component index out of range");
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }

    // Counts w as well: (1, 2, 2, 1) gives 10, not 9.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    static constexpr float Dot(Vector4 a, Vector4 b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
};

constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vector4 operator*(float s, Vector4 a) { return a * s; }
// Scales w too, so dividing by a non-zero v.w leaves w = 1.
constexpr Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
// Exact comparison: rounding differences count, and a NaN component makes a vector unequal to
// itself.
constexpr bool operator==(Vector4 a, Vector4 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, Vector4 v);

}  // namespace evac
