// CharacterController.Move: our own capsule sweep-and-slide on Bullet's convex sweeps. A move
// is three passes (up by the step height, across, down by what the up pass rose), each sliding
// along what it hits; the back-off keeps a skin gap, so the next frame's sweep starts clear of
// the surface. A contact test then pushes the capsule out of anything that moved into it.
#include <algorithm>
#include <cmath>

#include "engine/physics/CharacterController.h"
#include "engine/physics/internal/Overlap.h"
#include "engine/physics/internal/PhysicsImpl.h"

namespace evac {

namespace {

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

constexpr float kMinMove = 1e-5f;
constexpr int kSlideIterations = 5;
// [Units: m] How far apart a solid must surely stay for the capsule's sweeps and contact tests
// to leave it out: far beyond Bullet's own tolerances, so its answers stand as they were.
constexpr float kClearance = 0.01f;

// Nearest solid in the way, ignoring surfaces the capsule is leaving (their normal does not
// face the motion): those come from starting in contact and would otherwise pin the capsule.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), dir((to - from).normalized()) {}
  btVector3 dir;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

// The deepest penetration into a solid, as the push that resolves it.
struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
  explicit PenetrationCallback(const btCollisionObject* self_) : self(self_) {}
  const btCollisionObject* self;
  float deepest = 0;
  btVector3 push{0, 0, 0};
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float d = cp.getDistance();
    if (d < deepest) {
      deepest = d;
      // The normal is on B and points at A: push A along it, B against it.
      push = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    }
    return 0;
  }
};

}  // namespace

CollisionFlags PhysicsSystem::Impl::Move(CharacterController& cc, Vector3 delta) {
  const int32_t selfSlot = cc.slot_;
  Sync(selfSlot);  // the transform may have been set directly since the last step
  ColliderRecord& e = record(selfSlot).Ready();
  btCollisionObject* self = e.object.get();
  auto* shape = static_cast<btConvexShape*>(e.shape.get());
  const Vector3 start = e.world.center;
  Vector3 p = start;
  const float skin = std::max(0.0f, cc.skinWidth);
  const float cosSlope = std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
  CollisionFlags flags = CollisionFlags::None;

  auto placeAt = [&](Vector3 at) {
    self->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(at)));
  };
  const Vector3 reach = e.world.bounds().extents;  // the capsule's half size around its centre
  const float radius = e.world.radius, halfHeight = e.world.halfHeight;
  // Solid colliders whose boxes touch the capsule's box on its way from `from` to `to`, other
  // than this capsule. An upright box the capsule clearly stays away from all the way (a crowd
  // of solid zombies round the character) is left out: Bullet could only find it apart.
  auto forSolids = [&](Vector3 from, Vector3 to, auto&& visit) {
    grid.Visit(Vector3::Min(from, to) - reach, Vector3::Max(from, to) + reach, [&](const GridBox& box) {
      if (box.slot == selfSlot || box.trigger) return;
      ColliderRecord& other = record(box.slot);
      if (other.uprightBox &&
          overlap::StandingCapsulePathClear(other.world, other.yaw, from, to, radius, halfHeight, kClearance))
        return;
      visit(other.Ready());
    });
  };
  auto depenetrate = [&] {
    for (int i = 0; i < 4; ++i) {
      placeAt(p);
      PenetrationCallback cb(self);
      forSolids(p, p, [&](const ColliderRecord& other) { bullet.contactPairTest(self, other.object.get(), cb); });
      if (cb.deepest >= -1e-5f) break;
      p += FromBt(cb.push).normalized() * (-cb.deepest + 1e-4f);
    }
  };
  // A hit: fraction of the way and the surface normal (unit, facing the capsule).
  auto sweep = [&](Vector3 from, Vector3 to, float& fraction, Vector3& normal) {
    SweepCallback cb(ToBt(from), ToBt(to));
    const btTransform tf(btQuaternion::getIdentity(), ToBt(from)), tt(btQuaternion::getIdentity(), ToBt(to));
    forSolids(from, to, [&](const ColliderRecord& other) {
      btCollisionWorld::objectQuerySingle(shape, tf, tt, other.object.get(), other.shape.get(),
                                          other.object->getWorldTransform(), cb, 0);
    });
    if (!cb.hasHit()) return false;
    fraction = cb.m_closestHitFraction;
    normal = FromBt(cb.m_hitNormalWorld).normalized();
    return true;
  };

  enum class Pass { Up, Side, Down };
  auto slide = [&](Vector3 move, Pass pass) {
    const Vector3 wanted = move;
    Vector3 planes[2];
    int planeCount = 0;
    Vector3 remaining = move;
    for (int iteration = 0; iteration < kSlideIterations; ++iteration) {
      const float length = remaining.magnitude();
      if (length < kMinMove) break;
      const Vector3 dir = remaining / length;
      float fraction;
      Vector3 n;
      if (!sweep(p, p + remaining, fraction, n)) {
        p += remaining;
        break;
      }
      if (n.y > 0.5f) flags = flags | CollisionFlags::Below;
      else if (n.y < -0.5f) flags = flags | CollisionFlags::Above;
      else flags = flags | CollisionFlags::Sides;
      // Across, a slope too steep to walk and any overhang block like a vertical wall, so the
      // slide never lifts or presses the character.
      if (pass == Pass::Side && (n.y < 0 || n.y < cosSlope)) {
        Vector3 flat{n.x, 0, n.z};
        n = flat.sqrMagnitude() > 1e-8f ? flat.normalized() : -dir;
      }
      const float facing = std::max(-Vector3::Dot(dir, n), 1e-4f);
      // Back off along the motion so the gap to the surface is the skin (less at grazing angles,
      // where the slide carries the motion anyway).
      const float travel = std::max(0.0f, fraction * length - skin / std::max(facing, 0.2f));
      p += dir * travel;
      remaining -= dir * travel;
      if (pass == Pass::Up) break;  // a ceiling ends the rise
      // Coming down on walkable ground (a slope, a ledge's edge) ends the fall where it is:
      // sliding down along it would pull the character back off every step it climbs.
      if (pass == Pass::Down && n.y >= cosSlope) break;
      if (planeCount == 0) {
        planes[planeCount++] = n;
        remaining = Vector3::ProjectOnPlane(remaining, n);
      } else {
        // Slide along the new plane unless that runs back into the first; then along the crease.
        Vector3 along = Vector3::ProjectOnPlane(remaining, n);
        if (Vector3::Dot(along, planes[0]) >= -1e-6f) {
          planes[0] = n;
          remaining = along;
        } else {
          Vector3 crease = Vector3::Cross(planes[0], n);
          if (crease.sqrMagnitude() < 1e-8f) {
            remaining = along;
          } else {
            crease = crease.normalized();
            remaining = crease * Vector3::Dot(remaining, crease);
          }
          planes[1] = n;
          planeCount = 2;
        }
      }
      // Never turn back against the request: that is what makes corners jitter.
      if (Vector3::Dot(remaining, wanted) <= 0) break;
    }
  };

  depenetrate();
  const Vector3 across{delta.x, 0, delta.z};
  const bool stepping = cc.stepOffset > 0 && cc.isGrounded() && delta.y <= 0 && across.sqrMagnitude() > kMinMove * kMinMove;
  const float rise = std::max(delta.y, 0.0f) + (stepping ? cc.stepOffset : 0.0f);
  float risen = 0;
  if (rise > 0) {
    const float before = p.y;
    slide({0, rise, 0}, Pass::Up);
    risen = p.y - before;
  }
  if (across.sqrMagnitude() > kMinMove * kMinMove) slide(across, Pass::Side);
  const float fall = std::max(-delta.y, 0.0f) + (stepping ? std::max(risen, 0.0f) : 0.0f);
  if (fall > 0) slide({0, -fall, 0}, Pass::Down);
  depenetrate();

  // Where the capsule ends is where others see it at once (sweeps by the next controller).
  ColliderShape moved = e.world;
  moved.center = p;
  ApplyShape(selfSlot, moved);
  Transform& t = cc.transform();
  t.SetPosition(t.position() + (p - start));
  const float dt = static_cast<float>(world.time().deltaTime());
  cc.velocity_ = dt > 0 ? (p - start) / dt : Vector3::zero();
  cc.flags_ = flags;
  return flags;
}

}  // namespace evac
