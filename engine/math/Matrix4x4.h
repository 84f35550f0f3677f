// Matrix4x4: a 4x4 transform (object-to-world, view and projection) acting on column vectors.
// Storage is column-major, m[col * 4 + row], so `m` can go to glUniformMatrix4fv untransposed.
//
// Camera convention: view space is left-handed like the world (+x right, +y up, the camera looks
// down +z); there is no z flip in the view matrix. Perspective and Ortho map that view space to
// OpenGL clip space (NDC z from -1 at near to +1 at far, clip w = view z). Nothing is mirrored
// between world and screen, so a triangle's winding on screen is the one seen from the camera.
#pragma once

#include <iosfwd>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace evac {

struct Matrix4x4 {
    float m[16] = {};  // column-major; default is the zero matrix

    static constexpr Matrix4x4 identity() {
        Matrix4x4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }

    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }

    constexpr Vector4 GetColumn(int col) const {
        return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]};
    }
    constexpr void SetColumn(int col, Vector4 v) {
        m[col * 4] = v.x; m[col * 4 + 1] = v.y; m[col * 4 + 2] = v.z; m[col * 4 + 3] = v.w;
    }
    constexpr Vector4 GetRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
    constexpr void SetRow(int row, Vector4 v) {
        m[row] = v.x; m[4 + row] = v.y; m[8 + row] = v.z; m[12 + row] = v.w;
    }
    // The translation part of an affine transform.
    constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    // Translate * Rotate * Scale: scales first, then rotates, then moves.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static constexpr Matrix4x4 Translate(Vector3 v) {
        Matrix4x4 r = identity();
        r.m[12] = v.x; r.m[13] = v.y; r.m[14] = v.z;
        return r;
    }
    static Matrix4x4 Rotate(Quaternion q) { return TRS(Vector3::zero(), q, Vector3::one()); }
    static constexpr Matrix4x4 Scale(Vector3 v) {
        Matrix4x4 r;
        r.m[0] = v.x; r.m[5] = v.y; r.m[10] = v.z; r.m[15] = 1.0f;
        return r;
    }
    // fovY [Units: deg] [Limit: (0, 180)], aspect = width / height [Limit: > 0],
    // 0 < zNear < zFar [Units: m].
    static Matrix4x4 Perspective(float fovY, float aspect, float zNear, float zFar);
    static constexpr Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear,
                                     float zFar) {
        Matrix4x4 r;
        r.m[0] = 2.0f / (right - left);
        r.m[5] = 2.0f / (top - bottom);
        r.m[10] = 2.0f / (zFar - zNear);
        r.m[12] = -(right + left) / (right - left);
        r.m[13] = -(top + bottom) / (top - bottom);
        r.m[14] = -(zFar + zNear) / (zFar - zNear);
        r.m[15] = 1.0f;
        return r;
    }
    // World-to-view matrix of a camera at eye looking at target (see the convention above).
    // A target at eye looks along +z; an up parallel to the view direction is replaced.
    static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::up());

    constexpr Matrix4x4 operator*(const Matrix4x4& b) const {
        Matrix4x4 r;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                float s = 0.0f;
                for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * b.m[col * 4 + k];
                r.m[col * 4 + row] = s;
            }
        return r;
    }
    constexpr Vector4 operator*(Vector4 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
                m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
                m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
                m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
    }
    // Full transform of a point with the perspective divide.
    constexpr Vector3 MultiplyPoint(Vector3 p) const {
        Vector4 r = *this * Vector4{p, 1.0f};
        float inv = r.w != 0.0f ? 1.0f / r.w : 1.0f;
        return {r.x * inv, r.y * inv, r.z * inv};
    }
    // Affine transform of a point (ignores the bottom row; faster for object transforms).
    constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Direction: no translation.
    constexpr Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z,
                m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    float determinant() const;
    // The zero matrix when this one is singular.
    Matrix4x4 inverse() const;
    constexpr Matrix4x4 transpose() const {
        Matrix4x4 r;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) r.m[row * 4 + col] = m[col * 4 + row];
        return r;
    }
};

constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}
constexpr bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);

}  // namespace evac
