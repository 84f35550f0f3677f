// Color: a linear RGBA colour with float channels in [0, 1] (materials, UI tints, particles).
#pragma once

#include <cstdint>
#include <iosfwd>

#include "engine/math/Mathf.h"

namespace evac {

// Nothing here clamps a channel: the constructors and operators keep whatever they compute, so a
// sum can pass 1 and a difference can fall below 0. A default colour is opaque black, because
// alpha starts at 1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_), a(1) {}
    constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // The warm yellow artists expect from a named yellow, not pure (1, 1, 0).
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color gray() { return grey(); }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    // 0xRRGGBBAA, as colour pickers print it: FromHex(0xFF8000FF) is opaque orange.
    static constexpr Color FromHex(uint32_t rgba) {
        // Each byte is divided by 255, so 0x80 becomes about 0.502 and 0xFF exactly 1. The alpha
        // byte must be present: 0xFF8000 without it reads as red 0, green 1, blue 0.502, alpha 0.
        return {static_cast<float>((rgba >> 24) & 0xFFu) / 255.0f,
                static_cast<float>((rgba >> 16) & 0xFFu) / 255.0f,
                static_cast<float>((rgba >> 8) & 0xFFu) / 255.0f,
                static_cast<float>(rgba & 0xFFu) / 255.0f};
    }

    // A t outside [0, 1] extrapolates, alpha included: from 0.2 to 0.6, t = 1.5 gives 0.8.
    static constexpr Color LerpUnclamped(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
    static constexpr Color Lerp(Color x, Color y, float t) {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }

    // Same colour with another alpha (fading UI and particles).
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// Alpha is scaled too: half of opaque white is (0.5, 0.5, 0.5, 0.5). Use WithAlpha afterwards to
// keep the opacity.
constexpr Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(float s, Color c) { return c * s; }
// Component-wise tint.
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
// Alpha adds as well, so two opaque colours sum to alpha 2.
constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
// Divides alpha too; s must not be 0.
constexpr Color operator/(Color c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
// Exact comparison: channels that differ only by rounding make the colours unequal, and a NaN
// channel equals nothing.
constexpr bool operator==(Color x, Color y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(Color x, Color y) { return !(x == y); }

std::ostream& operator<<(std::ostream& os, Color c);

}  // namespace evac
