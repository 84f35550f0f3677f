/*
 * Builds object, projection and view matrices, and inverts or prints any 4x4 matrix. The builders
 * that write m directly treat it as column by column, with the translation in m[12] to m[14], and
 * set only some entries, relying on a default-constructed matrix holding zeros elsewhere. The
 * determinant and the inverse both start from the same set of 2x2 minors, so the order of those
 * minors ties the three functions together.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <ostream>

namespace evac {

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    // The formulas below give a pure rotation only for a unit quaternion; any other length would
    // leak into the scale.
    Quaternion q = rotation.normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    // Each rotation column is multiplied by one scale component, so a point is scaled first, then
    // rotated, then moved. With 90 degrees about y and scale (2, 1, 1), local (1, 0, 0) lands at
    // (0, 0, -2) plus position.
    r.m[0] = (1.0f - 2.0f * (yy + zz)) * scale.x;
    r.m[1] = 2.0f * (xy + wz) * scale.x;
    r.m[2] = 2.0f * (xz - wy) * scale.x;
    r.m[4] = 2.0f * (xy - wz) * scale.y;
    r.m[5] = (1.0f - 2.0f * (xx + zz)) * scale.y;
    r.m[6] = 2.0f * (yz + wx) * scale.y;
    r.m[8] = 2.0f * (xz + wy) * scale.z;
    r.m[9] = 2.0f * (yz - wx) * scale.z;
    r.m[10] = (1.0f - 2.0f * (xx + yy)) * scale.z;
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    r.m[15] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float zNear, float zFar) {
    // fovY is the full vertical angle in degrees; 90 gives f = 1. Depth after the divide by w runs
    // from -1 at zNear to 1 at zFar: with planes 1 and 3, m[10] = 2 and m[14] = -3, so z = 1 gives
    // -1 and z = 3 gives 3 / 3 = 1. The planes must differ and aspect must not be 0.
    float f = 1.0f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    r.m[0] = f / aspect;
    r.m[5] = f;
    r.m[10] = (zFar + zNear) / (zFar - zNear);
    r.m[11] = 1.0f;  // clip w = view z: the camera looks down +z
    r.m[14] = -2.0f * zFar * zNear / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 target, Vector3 up) {
    Vector3 f = (target - eye).normalized();
    // When eye and target coincide there is no direction to normalize, so the view falls back to
    // world forward.
    if (f == Vector3::zero()) f = Vector3::forward();
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Looking straight along up (a top-down camera with up = y): any roll is valid, take the
        // one whose up is world forward, or world up when looking along forward.
        Vector3 fallbackUp = Mathf::Abs(f.z) < 0.9f ? Vector3::forward() : Vector3::up();
        // Looking straight down, f = (0, -1, 0), this gives r = (1, 0, 0), and u below becomes
        // world forward.
        r = Vector3::Cross(fallbackUp, f);
    }
    r = r.normalized();
    // f and r are perpendicular unit vectors, so u needs no normalizing, and up itself need be
    // neither unit length nor perpendicular to f.
    Vector3 u = Vector3::Cross(f, r);
    Matrix4x4 v = identity();
    // The rows are the camera's axes, and the dot products move eye to the origin, so this maps
    // world to view space.
    v.SetRow(0, {r, -Vector3::Dot(r, eye)});
    v.SetRow(1, {u, -Vector3::Dot(u, eye)});
    v.SetRow(2, {f, -Vector3::Dot(f, eye)});
    return v;
}

namespace {

// The 2x2 minors of rows (0,1) and (2,3), shared by the determinant and the inverse.
struct Minors {
    // Indices 0 to 5 stand for the column pairs 01, 02, 03, 12, 13, 23, so a[i] and b[5 - i]
    // always cover complementary columns. Determinant and inverse depend on this order.
    float a[6], b[6];
};

Minors ComputeMinors(const Matrix4x4& mat) {
    auto e = [&](int row, int col) { return mat(row, col); };
    Minors s;
    s.a[0] = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    s.a[1] = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    s.a[2] = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    s.a[3] = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    s.a[4] = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    s.a[5] = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    s.b[0] = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    s.b[1] = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    s.b[2] = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    s.b[3] = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    s.b[4] = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    s.b[5] = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    return s;
}

float Determinant(const Minors& s) {
    // Pairs each upper minor with the lower one on the other two columns. For the identity only
    // a[0] * b[5] = 1 remains.
    return s.a[0] * s.b[5] - s.a[1] * s.b[4] + s.a[2] * s.b[3] + s.a[3] * s.b[2] -
           s.a[4] * s.b[1] + s.a[5] * s.b[0];
}

}  // namespace

float Matrix4x4::determinant() const { return Determinant(ComputeMinors(*this)); }

Matrix4x4 Matrix4x4::inverse() const {
    Minors s = ComputeMinors(*this);
    float det = Determinant(s);
    // Only an exact zero or a non-finite determinant is refused, and the caller gets a
    // default-constructed matrix; a tiny determinant is still inverted.
    if (det == 0.0f || !std::isfinite(det)) return Matrix4x4{};
    float inv = 1.0f / det;
    auto e = [&](int row, int col) { return (*this)(row, col); };
    // Columns 0 and 1 of the result combine rows 1 and 0 with the b minors; columns 2 and 3
    // combine rows 3 and 2 with the a minors.
    Matrix4x4 r;
    // Adjugate by Laplace expansion on the 2x2 minors, scaled by 1 / det.
    r(0, 0) = (e(1, 1) * s.b[5] - e(1, 2) * s.b[4] + e(1, 3) * s.b[3]) * inv;
    r(0, 1) = (-e(0, 1) * s.b[5] + e(0, 2) * s.b[4] - e(0, 3) * s.b[3]) * inv;
    r(0, 2) = (e(3, 1) * s.a[5] - e(3, 2) * s.a[4] + e(3, 3) * s.a[3]) * inv;
    r(0, 3) = (-e(2, 1) * s.a[5] + e(2, 2) * s.a[4] - e(2, 3) * s.a[3]) * inv;
    r(1, 0) = (-e(1, 0) * s.b[5] + e(1, 2) * s.b[2] - e(1, 3) * s.b[1]) * inv;
    r(1, 1) = (e(0, 0) * s.b[5] - e(0, 2) * s.b[2] + e(0, 3) * s.b[1]) * inv;
    r(1, 2) = (-e(3, 0) * s.a[5] + e(3, 2) * s.a[2] - e(3, 3) * s.a[1]) * inv;
    r(1, 3) = (e(2, 0) * s.a[5] - e(2, 2) * s.a[2] + e(2, 3) * s.a[1]) * inv;
    r(2, 0) = (e(1, 0) * s.b[4] - e(1, 1) * s.b[2] + e(1, 3) * s.b[0]) * inv;
    r(2, 1) = (-e(0, 0) * s.b[4] + e(0, 1) * s.b[2] - e(0, 3) * s.b[0]) * inv;
    r(2, 2) = (e(3, 0) * s.a[4] - e(3, 1) * s.a[2] + e(3, 3) * s.a[0]) * inv;
    r(2, 3) = (-e(2, 0) * s.a[4] + e(2, 1) * s.a[2] - e(2, 3) * s.a[0]) * inv;
    r(3, 0) = (-e(1, 0) * s.b[3] + e(1, 1) * s.b[1] - e(1, 2) * s.b[0]) * inv;
    r(3, 1) = (e(0, 0) * s.b[3] - e(0, 1) * s.b[1] + e(0, 2) * s.b[0]) * inv;
    r(3, 2) = (-e(3, 0) * s.a[3] + e(3, 1) * s.a[1] - e(3, 2) * s.a[0]) * inv;
    r(3, 3) = (e(2, 0) * s.a[3] - e(2, 1) * s.a[1] + e(2, 2) * s.a[0]) * inv;
    return r;
}

// Prints by rows whatever the storage order, one per line, with no newline after the closing
// bracket.
std::ostream& operator<<(std::ostream& os, const Matrix4x4& mat) {
    for (int row = 0; row < 4; ++row) {
        os << (row == 0 ? "[" : " ");
        for (int col = 0; col < 4; ++col) os << mat(row, col) << (col < 3 ? ", " : "");
        os << (row < 3 ? "\n" : "]");
    }
    return os;
}

}  // namespace evac
