#include "engine/math/Quaternion.h"

#include <algorithm>

#include <ostream>

namespace evac {

namespace {

// Wraps degrees into [0, 360); -1e-6 must not come back as 360.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    if (wrapped >= 360.0f) wrapped -= 360.0f;
    return wrapped;
}

// Orthonormal basis (the images of x, y and z, i.e. the rotation matrix's columns) to a unit
// quaternion, branching on the largest diagonal term for precision.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    float m00 = right.x, m10 = right.y, m20 = right.z;
    float m01 = up.x, m11 = up.y, m21 = up.z;
    float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = 0.5f / std::sqrt(trace + 1.0f);
        q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s};
    } else if (m00 > m11 && m00 > m22) {
        float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    float hx = x * Mathf::Deg2Rad * 0.5f, hy = y * Mathf::Deg2Rad * 0.5f, hz = z * Mathf::Deg2Rad * 0.5f;
    float sx = std::sin(hx), cx = std::cos(hx);
    float sy = std::sin(hy), cy = std::cos(hy);
    float sz = std::sin(hz), cz = std::cos(hz);
    // Expanded product yaw * pitch * roll.
    return {cy * sx * cz + sy * cx * sz,
            sy * cx * cz - cy * sx * sz,
            cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    float length = axis.magnitude();
    if (length < 1e-8f) return identity();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half) / length;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    float length = forward.magnitude();
    if (length < 1e-8f) return identity();
    Vector3 f = forward / length;
    Vector3 r = Vector3::Cross(up, f);
    float rightLength = r.magnitude();
    if (rightLength < 1e-6f) return FromToRotation(Vector3::forward(), f);
    r = r / rightLength;
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    float lengthFrom = from.magnitude(), lengthTo = to.magnitude();
    if (lengthFrom < 1e-8f || lengthTo < 1e-8f) return identity();
    Vector3 a = from / lengthFrom, b = to / lengthTo;
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-7f) return identity();
    if (d <= -1.0f + 1e-6f) {
        // Half a turn about any perpendicular axis; about up when possible, so a ground-plane
        // direction flips around without tipping over.
        Vector3 axis = Vector3::ProjectOnPlane(Vector3::up(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::ProjectOnPlane(Vector3::right(), a);
        axis = axis.normalized();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // Half-way quaternion: (a x b, 1 + a.b) normalised is the rotation by the angle between them.
    Vector3 c = Vector3::Cross(a, b);
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The relative rotation a^-1 * b; atan2 of its vector and scalar parts is accurate for small
    // angles (acos of the dot product is not) and independent of scale.
    Quaternion r = Quaternion{-a.x, -a.y, -a.z, a.w} * b;
    float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(s, Mathf::Abs(r.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    // The game's turning rule, step for step: nearly equal rotations (|dot| above the float
    // nearest 1 - 1e-6) snap to the target, so a turn always ends exactly on it.
    const float c = std::min(Mathf::Abs(Dot(from, to)), 1.0f);
    if (c > 0.99999899f) return to;
    const float angle = 2.0f * std::acos(c) * 57.29578f;
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (t == 1.0f) return b;
    float d = Dot(a, b);
    if (d < 0.0f) {  // the shorter arc
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa, wb;
    if (d > 0.9995f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(Mathf::Min(d, 1.0f));
        float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb}
        .normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    float u = 1.0f - t;
    return Quaternion{a.x * u + b.x * t, a.y * u + b.y * t, a.z * u + b.z * t, a.w * u + b.w * t}
        .normalized();
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    // The rotation matrix entries needed for R = Ry * Rx * Rz:
    //   R12 = -sin(x), R02 = sin(y)cos(x), R22 = cos(y)cos(x), R10 = cos(x)sin(z), R11 = cos(x)cos(z).
    float r02 = 2.0f * (q.x * q.z + q.w * q.y);
    float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float r10 = 2.0f * (q.x * q.y + q.w * q.z);
    float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float r12 = 2.0f * (q.y * q.z - q.w * q.x);
    float cosX = std::sqrt(r10 * r10 + r11 * r11);
    float pitch = std::atan2(-r12, cosX);
    float yaw, roll;
    if (cosX > 1e-3f) {
        yaw = std::atan2(r02, r22);
        roll = std::atan2(r10, r11);
    } else {
        // Gimbal lock: yaw and roll turn about the same axis; put it all in yaw.
        float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        float r20 = 2.0f * (q.x * q.z - q.w * q.y);
        yaw = std::atan2(-r20, r00);
        roll = 0.0f;
    }
    return {WrapDegrees(pitch * Mathf::Rad2Deg), WrapDegrees(yaw * Mathf::Rad2Deg),
            WrapDegrees(roll * Mathf::Rad2Deg)};
}

std::ostream& operator<<(std::ostream& os, Quaternion q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

}  // namespace evac
