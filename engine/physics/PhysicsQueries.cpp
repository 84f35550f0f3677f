// The read-only side of the collision world: sphere overlaps, rays and the debug outline.
#include <algorithm>
#include <cmath>

#include "engine/physics/internal/Overlap.h"
#include "engine/physics/internal/PhysicsImpl.h"

namespace evac {

namespace {

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

}  // namespace

// Appends to out without clearing it, so a caller wanting a fresh list empties it first. Either
// pointer may be null; a call for the count alone marks no hits and gathers no colliders.
void PhysicsSystem::Impl::OverlapSphere(Vector3 center, float radius, uint32_t layerMask,
                                        std::vector<Collider*>* out, int* count) {
  int found = 0;
  const Vector3 r{radius, radius, radius};
  const Vector3 lo = center - r, hi = center + r;
  grid.Visit(lo, hi, [&](const GridBox& box) {
    if (!(box.layerBit & layerMask)) return;
    // The sphere against the box's bounds first: it drops the cube's corners cheaply.
    const Vector3 nearest = Vector3::Min(Vector3::Max(center, box.min), box.max);
    // With radius 1 around the origin, a box whose nearest corner is (0.8, 0.8, 0) meets the cube
    // but is dropped here, as 1.28 > 1. A box at exactly the radius goes on to the exact test.
    if ((nearest - center).sqrMagnitude() > radius * radius) return;
    if (!record(box.slot).Probed().SphereOverlaps(center, radius)) return;
    ++found;
    // Only marked here, because the grid visits boxes in its own order; TakeHits below hands the
    // slots over in the order the ranks keep.
    if (out) ranks.MarkHit(box.slot);
  });
  if (count) *count = found;
  if (!out || found == 0) return;
  // Doubling: callers keep one buffer across frames, and an exact fit would grow it again each
  // time the crowd around them gains one.
  const size_t needed = out->size() + static_cast<size_t>(found);
  // A cleared buffer with room for 100 that needs 101 grows to 200.
  if (out->capacity() < needed) out->reserve(std::max(needed, 2 * out->capacity()));
  ranks.TakeHits([&](int32_t slot) { out->push_back(record(slot).collider); });
}

// Narrows the boxes along the ray to the nearest hit. hit may be null and is written only when the
// result is true.
bool PhysicsSystem::Impl::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                                  RaycastHit* hit, bool hitTriggers) {
  const Vector3 dir = direction.normalized();
  // Written as a negated comparison so that a NaN distance is refused along with zero and negative
  // ones.
  if (dir == Vector3::zero() || !(maxDistance > 0)) return false;
  // Rays longer than the world would lose precision in Bullet's ray tests.
  const float length = std::min(maxDistance, 1e5f);
  const Vector3 end = origin + dir * length;
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin)), to(btQuaternion::getIdentity(), ToBt(end));
  btCollisionWorld::ClosestRayResultCallback closest(from.getOrigin(), to.getOrigin());
  const Vector3 lo = Vector3::Min(origin, end), hi = Vector3::Max(origin, end);
  // Slab test against the box before Bullet's exact test.
  const Vector3 inv{dir.x != 0 ? 1 / dir.x : 1e30f, dir.y != 0 ? 1 / dir.y : 1e30f, dir.z != 0 ? 1 / dir.z : 1e30f};
  grid.Visit(lo, hi, [&](const GridBox& box) {
    if (!(box.layerBit & layerMask) || (box.trigger && !hitTriggers)) return;
    // The far limit shrinks with each closer hit: on a ray of length 10 with a hit at fraction
    // 0.3, boxes entered beyond 3 are skipped.
    float tNear = 0, tFar = closest.m_closestHitFraction * length;
    for (int axis = 0; axis < 3; ++axis) {
      float t0 = (box.min[axis] - origin[axis]) * inv[axis], t1 = (box.max[axis] - origin[axis]) * inv[axis];
      // A negative direction meets the max face first.
      if (t0 > t1) std::swap(t0, t1);
      tNear = std::max(tNear, t0);
      tFar = std::min(tFar, t1);
      if (tNear > tFar) return;
    }
    // Ready() comes before the record's Bullet object and shape are used, as in ShapesOverlap, and
    // only for boxes that passed the slab test.
    const ColliderRecord& r = record(box.slot).Ready();
    btCollisionWorld::rayTestSingle(from, to, r.object.get(), r.shape.get(), r.object->getWorldTransform(), closest);
  });
  if (!closest.hasHit()) return false;
  if (hit) {
    // The Bullet object's user index is its collider's slot.
    hit->collider = record(closest.m_collisionObject->getUserIndex()).collider;
    hit->point = FromBt(closest.m_hitPointWorld);
    hit->normal = FromBt(closest.m_hitNormalWorld).normalized();
    // The fraction is of the clamped length, not of maxDistance: 0.25 of a 40 m ray is 10 m.
    hit->distance = closest.m_closestHitFraction * length;
  }
  return true;
}

void PhysicsSystem::Impl::DebugLines(std::vector<PhysicsDebugLine>& out) const {
  constexpr int kSegments = 16;
  constexpr float kStep = 2.0f * 3.14159265f / kSegments;
  for (int32_t slot = 0; slot < slotCount(); ++slot) {
    const ColliderRecord& r = record(slot);
    // Slots without a collider have nothing to draw.
    if (!r.collider) continue;
    const ColliderShape& s = r.world;
    auto line = [&](Vector3 a, Vector3 b) { out.push_back({a, b, r.trigger, r.body}); };
    // A circle (or an arc from angle a0 over `span`) around c in the plane of u and v.
    auto arc = [&](Vector3 c, Vector3 u, Vector3 v, float r, float a0, float span, int segments) {
      Vector3 prev = c + (u * std::cos(a0) + v * std::sin(a0)) * r;
      for (int i = 1; i <= segments; ++i) {
        float a = a0 + span * static_cast<float>(i) / static_cast<float>(segments);
        Vector3 next = c + (u * std::cos(a) + v * std::sin(a)) * r;
        line(prev, next);
        prev = next;
      }
    };
    const Vector3 x = s.rotation * Vector3::right(), y = s.rotation * Vector3::up(),
                  z = s.rotation * Vector3::forward();
    switch (s.kind) {
      case ColliderShape::Kind::Box: {
        const Vector3 h = s.halfExtents;
        // Bits 0, 1 and 2 of i pick the positive side on x, y and z: corner 5 is +x, -y, +z.
        auto corner = [&](int i) {
          return s.center + x * ((i & 1) ? h.x : -h.x) + y * ((i & 2) ? h.y : -h.y) + z * ((i & 4) ? h.z : -h.z);
        };
        // Joining a corner only to those with one more bit set draws each of the 12 edges once:
        // corner 1 goes to 3 and 5.
        for (int i = 0; i < 8; ++i)
          for (int bit : {1, 2, 4})
            if (!(i & bit)) line(corner(i), corner(i | bit));
        break;
      }
      case ColliderShape::Kind::Sphere:
        arc(s.center, x, y, s.radius, 0, kStep * kSegments, kSegments);
        arc(s.center, y, z, s.radius, 0, kStep * kSegments, kSegments);
        arc(s.center, z, x, s.radius, 0, kStep * kSegments, kSegments);
        break;
      case ColliderShape::Kind::Capsule: {
        const Vector3 a = s.AxisDirection();
        // The two box axes across the capsule's own: y and z for axis 0, x and z for 1, x and y
        // for 2.
        const Vector3 u = s.axis == 0 ? y : x, v = s.axis == 2 ? y : z;
        Vector3 p0, p1;
        s.Segment(p0, p1);
        arc(p0, u, v, s.radius, 0, kStep * kSegments, kSegments);
        arc(p1, u, v, s.radius, 0, kStep * kSegments, kSegments);
        for (Vector3 side : {u, -u, v, -v}) line(p0 + side * s.radius, p1 + side * s.radius);
        // Half circles over each cap, in two planes.
        arc(p1, u, a, s.radius, 0, kStep * kSegments / 2, kSegments / 2);
        arc(p1, v, a, s.radius, 0, kStep * kSegments / 2, kSegments / 2);
        // The negated axis makes this cap bulge the opposite way from the one at p1. Half the turn
        // in half the segments keeps the 22.5 degree step of the full circles.
        arc(p0, u, -a, s.radius, 0, kStep * kSegments / 2, kSegments / 2);
        arc(p0, v, -a, s.radius, 0, kStep * kSegments / 2, kSegments / 2);
        break;
      }
    }
  }
}

}  // namespace evac
