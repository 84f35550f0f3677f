// Bounds: an axis-aligned box (collider bounds, trigger volumes, culling, spawn areas).
// Points on the boundary are inside, and boxes that only touch intersect.
#pragma once

#include <iosfwd>

#include "engine/math/Vector3.h"

namespace evac {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size [Units: m] [Limit: >= 0 on each axis]

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr void SetSize(Vector3 size) { extents = size * 0.5f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr void SetMinMax(Vector3 min, Vector3 max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }

    constexpr bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    constexpr void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    constexpr void Encapsulate(Bounds b) {
        SetMinMax(Vector3::Min(min(), b.min()), Vector3::Max(max(), b.max()));
    }
    // Grows the size (not the extents) by amount on every axis.
    constexpr void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
    constexpr void Expand(Vector3 amount) { extents += amount * 0.5f; }
    constexpr bool Intersects(Bounds b) const {
        Vector3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
        return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z &&
               hi.z >= blo.z;
    }
    // The point itself when inside.
    constexpr Vector3 ClosestPoint(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y),
                Mathf::Clamp(p.z, lo.z, hi.z)};
    }
    // Squared distance from p to the box; 0 inside.
    constexpr float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }
};

constexpr bool operator==(Bounds a, Bounds b) { return a.center == b.center && a.extents == b.extents; }
constexpr bool operator!=(Bounds a, Bounds b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, Bounds b);

}  // namespace evac
