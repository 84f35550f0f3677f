#include "engine/math/Vector3.h"

#include <ostream>

namespace evac {

namespace {

constexpr float kMinLength = 1e-6f;

// A unit vector perpendicular to unit n, used to choose a turning plane when two directions are
// opposite. Prefers the horizontal plane so a character turning round stays upright.
Vector3 AnyPerpendicular(Vector3 n) {
    Vector3 p = Vector3::Cross(Vector3::up(), n);
    if (p.sqrMagnitude() < 1e-8f) p = Vector3::Cross(n, Vector3::right());
    return p.normalized();
}

// Unit direction a turned by `radians` towards unit b (away from it when negative), in the plane
// the two span; the turn may go past b.
Vector3 TurnTowards(Vector3 a, Vector3 b, float radians) {
    // The component of b orthogonal to a. Its float error is about 1e-7 whatever its length, and it
    // is scaled by sin(radians) <= its length, so even nearly (anti)parallel pairs stay accurate.
    Vector3 perpendicular = b - a * Vector3::Dot(a, b);
    float length = perpendicular.magnitude();
    perpendicular = length > 1e-7f ? perpendicular / length : AnyPerpendicular(a);
    return a * std::cos(radians) + perpendicular * std::sin(radians);
}

float AngleRadians(Vector3 a, Vector3 b) {
    return std::atan2(Vector3::Cross(a, b).magnitude(), Vector3::Dot(a, b));
}

}  // namespace

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    // The ends come back bit-exact, so a finished turn compares equal to its goal.
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    float lengthA = a.magnitude();
    float lengthB = b.magnitude();
    if (lengthA < kMinLength || lengthB < kMinLength) return LerpUnclamped(a, b, t);
    Vector3 unitA = a / lengthA;
    Vector3 unitB = b / lengthB;
    float angle = AngleRadians(unitA, unitB);
    Vector3 direction = TurnTowards(unitA, unitB, angle * t);
    return direction * Mathf::LerpUnclamped(lengthA, lengthB, t);
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float lengthC = current.magnitude();
    float lengthT = target.magnitude();
    if (lengthC < kMinLength || lengthT < kMinLength)
        return MoveTowards(current, target, maxMagnitudeDelta);
    Vector3 unitC = current / lengthC;
    Vector3 unitT = target / lengthT;
    float angle = AngleRadians(unitC, unitT);
    float length = Mathf::MoveTowards(lengthC, lengthT, maxMagnitudeDelta);
    if (angle <= maxRadiansDelta) {
        if (length == lengthT) return target;
        return unitT * length;
    }
    return TurnTowards(unitC, unitT, maxRadiansDelta) * length;
}

std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

}  // namespace evac
