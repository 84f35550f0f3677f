#include "engine/render/Sprites.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Color.h"

namespace evac {
namespace {

// A shape is a colour function over the box [-aspect, aspect] x [-1, 1] (y up); alpha 0 is
// outside. Edges come out smooth from supersampling, so the functions can be hard-edged.
using ShapeFn = Color (*)(float x, float y);

constexpr Color kNone = Color::clear();

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Signed distance to a rounded box of half size (hx, hy) and corner radius r.
float RoundBox(float x, float y, float hx, float hy, float r) {
  float qx = std::fabs(x) - hx + r, qy = std::fabs(y) - hy + r;
  return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Inside the triangle (a, b, c), either winding.
bool InTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
  auto side = [](float x0, float y0, float x1, float y1, float x, float y) {
    return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
  };
  float d1 = side(ax, ay, bx, by, px, py), d2 = side(bx, by, cx, cy, px, py), d3 = side(cx, cy, ax, ay, px, py);
  bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

bool InQuad(float px, float py, float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy) {
  return InTriangle(px, py, ax, ay, bx, by, cx, cy) || InTriangle(px, py, ax, ay, cx, cy, dx, dy);
}

// Distance to the segment a-b: a stroke with round caps is "SegmentDistance(...) <= halfWidth".
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
  const float t = std::clamp((wx * vx + wy * vy) / std::max(vx * vx + vy * vy, 1e-9f), 0.0f, 1.0f);
  return Length(wx - vx * t, wy - vy * t);
}

constexpr float kPi = 3.14159265f;

// Angle of (x, y) about the origin in degrees, 0..360 counter-clockwise from +x.
float AngleDeg(float x, float y) {
  float a = std::atan2(y, x) * 180.0f / kPi;
  return a < 0 ? a + 360.0f : a;
}

float Smoothstep(float e0, float e1, float v) {
  const float t = std::clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

const Color kWhite = Color::white();
// Details on white icons: a light grey keeps them visible after tinting.
const Color kDetail{0.72f, 0.72f, 0.74f};

Color Circle(float x, float y) { return Length(x, y) <= 0.96f ? kWhite : kNone; }

Color Ring(float x, float y) {
  float r = Length(x, y);
  return r <= 0.96f && r >= 0.7f ? kWhite : kNone;
}

// A solid core fading to nothing at the rim: particles and glows.
Color SoftCircle(float x, float y) {
  const float a = Smoothstep(0.0f, 1.0f, (1.0f - Length(x, y)) / 0.6f);
  return a > 0 ? Color{1, 1, 1, a} : kNone;
}

Color Square(float x, float y) { return RoundBox(x, y, 0.96f, 0.96f, 0.12f) <= 0 ? kWhite : kNone; }

// Panels for nine-slicing: the corner radius stays inside the registry's border (a quarter of
// the side), so stretching never bends a corner.
Color Rounded(float x, float y) { return RoundBox(x, y, 0.99f, 0.99f, 0.42f) <= 0 ? kWhite : kNone; }

Color Coin(float x, float y) {
  const Color gold{1.0f, 0.82f, 0.22f}, rim{0.86f, 0.58f, 0.1f}, mark{0.78f, 0.5f, 0.06f};
  float r = Length(x, y);
  if (r > 0.96f) return kNone;
  if (r > 0.8f) return rim;
  if (r > 0.68f && r < 0.73f) return rim;
  // A $: two point-symmetric half-open loops and a bar through them.
  if (std::fabs(x) < 0.05f && std::fabs(y) < 0.56f) return mark;
  auto loop = [](float lx, float ly) {
    if (std::fabs(Length(lx, ly) - 0.2f) > 0.065f) return false;
    const float a = AngleDeg(lx, ly);
    return !(a > 260.0f || a < 25.0f);  // open on the right, below the top
  };
  if (loop(x, y - 0.19f) || loop(-x, -(y + 0.19f))) return mark;
  return gold;
}

// Two units wide, one tall: [-2, 2] x [-1, 1].
Color Banknote(float x, float y) {
  const Color paper{0.42f, 0.74f, 0.38f}, border{0.28f, 0.56f, 0.27f}, mark{0.3f, 0.6f, 0.3f};
  float d = RoundBox(x, y, 1.92f, 0.9f, 0.12f);
  if (d > 0) return kNone;
  if (d > -0.12f) return border;
  const float oval = Length(x / 0.62f, y / 0.5f);
  if (oval < 1.0f) return oval < 0.78f ? paper : mark;
  if (std::fabs(std::fabs(x) - 1.4f) < 0.14f && std::fabs(y) < 0.42f) return mark;
  return paper;
}

Color Arrow(float x, float y) {
  if (InTriangle(x, y, 0.0f, 0.96f, -0.8f, 0.1f, 0.8f, 0.1f)) return kWhite;
  if (std::fabs(x) <= 0.3f && y <= 0.12f && y >= -0.96f) return kWhite;
  return kNone;
}

// Flags are 1.5 wide: [-1.5, 1.5] x [-1, 1]. The cloth colour comes from (u, v) over the cloth,
// u from the pole out, v from the bottom up.
enum class FlagKind { White, Red, Blue, Green, Yellow, Striped, Cross, Disc, Upright, Halves, Diagonal };

template <FlagKind kind>
Color FlagOf(float x, float y) {
  const Color pole{0.35f, 0.35f, 0.38f};
  if (Length(x + 1.27f, y - 0.86f) <= 0.11f) return pole;
  if (x >= -1.34f && x <= -1.2f && y >= -0.96f && y <= 0.86f) return pole;
  // The cloth waves a little so it does not read as a plain rectangle.
  const float wave = 0.07f * std::sin((x + 1.2f) * 3.2f);
  const float bottom = -0.3f + wave, top = 0.78f + wave;
  if (x <= -1.2f || x > 1.42f || y < bottom || y > top) return kNone;
  const float u = (x + 1.2f) / 2.62f, v = (y - bottom) / (top - bottom);
  switch (kind) {
    case FlagKind::White: return kWhite;
    case FlagKind::Red: return Color{0.88f, 0.2f, 0.2f};
    case FlagKind::Blue: return Color{0.2f, 0.4f, 0.88f};
    case FlagKind::Green: return Color{0.2f, 0.68f, 0.3f};
    case FlagKind::Yellow: return Color{1.0f, 0.84f, 0.2f};
    case FlagKind::Striped:
      return v > 0.667f ? Color{0.88f, 0.2f, 0.2f} : v > 0.333f ? kWhite : Color{0.2f, 0.4f, 0.88f};
    case FlagKind::Cross:
      return std::fabs(u - 0.36f) < 0.07f || std::fabs(v - 0.5f) < 0.1f ? kWhite : Color{0.2f, 0.4f, 0.88f};
    case FlagKind::Disc:
      return Length((u - 0.5f) * 1.5f, v - 0.5f) < 0.28f ? Color{0.86f, 0.16f, 0.2f} : kWhite;
    case FlagKind::Upright:
      return u < 0.333f ? Color{0.16f, 0.6f, 0.32f} : u < 0.667f ? kWhite : Color{1.0f, 0.55f, 0.15f};
    case FlagKind::Halves:
      return v > 0.5f ? Color{0.3f, 0.6f, 0.95f} : Color{1.0f, 0.84f, 0.2f};
    case FlagKind::Diagonal:
      if (std::fabs(u - v) < 0.12f) return Color{1.0f, 0.84f, 0.2f};
      return u > v ? Color{0.1f, 0.1f, 0.12f} : Color{0.2f, 0.68f, 0.3f};
  }
  return kNone;
}

Color Heart(float x, float y) {
  // (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, scaled into the box.
  float hx = x * 1.2f, hy = y * 1.25f + 0.2f;
  float a = hx * hx + hy * hy - 1.0f;
  return a * a * a - hx * hx * hy * hy * hy <= 0 ? Color{0.92f, 0.22f, 0.28f} : kNone;
}

// Five points: straight edges from each tip to the notches either side of it.
Color Star(float x, float y) {
  const float outer = 0.98f, inner = 0.42f, cy = -0.06f;  // centred on the box, tips reaching its edge
  for (int i = 0; i < 10; ++i) {
    const float a0 = kPi / 2 + i * kPi / 5, a1 = a0 + kPi / 5;
    const float r0 = i % 2 ? inner : outer, r1 = i % 2 ? outer : inner;
    if (InTriangle(x, y, 0, cy, r0 * std::cos(a0), cy + r0 * std::sin(a0), r1 * std::cos(a1), cy + r1 * std::sin(a1)))
      return kWhite;
  }
  return kNone;
}

// [-0.125, 0.125] x [-1, 1]: a gauge needle pointing up with a round hub at the bottom.
Color Needle(float x, float y) {
  if (InTriangle(x, y, 0.0f, 0.97f, -0.09f, -0.8f, 0.09f, -0.8f)) return kWhite;
  return Length(x, y + 0.85f) <= 0.115f ? kWhite : kNone;
}

// [-0.75, 0.75] x [-1, 1].
Color Lock(float x, float y) {
  const float body = RoundBox(x, y + 0.36f, 0.66f, 0.57f, 0.14f);
  if (body <= 0) {
    const bool keyhole = Length(x, y + 0.24f) <= 0.13f || InTriangle(x, y, 0.0f, -0.3f, -0.09f, -0.64f, 0.09f, -0.64f);
    return keyhole ? kNone : kWhite;
  }
  if (y >= 0.3f) return std::fabs(Length(x, y - 0.3f) - 0.4f) <= 0.095f ? kWhite : kNone;
  return std::fabs(std::fabs(x) - 0.4f) <= 0.095f && y > 0.1f ? kWhite : kNone;
}

// [-2, 2] x [-1, 1]: a pistol facing right.
Color Gun(float x, float y) {
  if (RoundBox(x - 0.1f, y - 0.38f, 1.6f, 0.3f, 0.08f) <= 0) {
    // A groove along the slide keeps it from reading as a plain bar.
    return std::fabs(y - 0.44f) < 0.05f && x > -1.1f && x < 1.35f ? kDetail : kWhite;
  }
  if (x > 1.35f && x < 1.55f && y > 0.6f && y < 0.78f) return kWhite;  // front sight
  if (InQuad(x, y, -1.42f, 0.12f, -1.72f, -0.92f, -0.92f, -0.92f, -0.62f, 0.12f)) return kWhite;
  if (y < 0.1f && std::fabs(Length(x + 0.2f, y - 0.1f) - 0.3f) <= 0.07f) return kWhite;  // trigger guard
  if (SegmentDistance(x, y, -0.28f, 0.05f, -0.34f, -0.12f) <= 0.05f) return kWhite;    // trigger
  return kNone;
}

// [-0.5, 0.5] x [-1, 1]: blade up.
Color Sword(float x, float y) {
  const bool blade = (std::fabs(x) <= 0.13f && y >= -0.36f && y <= 0.74f) ||
                     InTriangle(x, y, -0.13f, 0.74f, 0.13f, 0.74f, 0.0f, 0.97f);
  if (blade) return std::fabs(x) < 0.025f && y > -0.3f && y < 0.8f ? kDetail : kWhite;
  if (RoundBox(x, y + 0.42f, 0.42f, 0.07f, 0.05f) <= 0) return kDetail;
  if (std::fabs(x) <= 0.07f && y >= -0.86f && y <= -0.42f) return kDetail;
  return Length(x, y + 0.87f) <= 0.1f ? kDetail : kNone;
}

// [-1.25, 1.25] x [-1, 1]: a quadcopter seen from above.
Color Drone(float x, float y) {
  if (RoundBox(x, y, 0.38f, 0.28f, 0.12f) <= 0) return Length(x, y + 0.04f) <= 0.1f ? kDetail : kWhite;
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f}) {
      const float cx = 0.82f * sx, cy = 0.55f * sy;
      const float r = Length(x - cx, y - cy);
      if (r <= 0.1f) return kWhite;
      if (std::fabs(r - 0.3f) <= 0.06f) return kWhite;
      if (r < 0.3f) return Color{1, 1, 1, 0.3f};  // the blur of the blades
      if (SegmentDistance(x, y, 0, 0, cx, cy) <= 0.06f) return kWhite;
    }
  return kNone;
}

// [-0.75, 0.75] x [-1, 1]: a person with a rope round the middle.
Color Hostage(float x, float y) {
  if (Length(x, y - 0.56f) <= 0.3f) return kWhite;
  if (RoundBox(x, y + 0.5f, 0.56f, 0.45f, 0.34f) <= 0)
    return std::fabs(y + 0.5f) < 0.065f ? kDetail : kWhite;
  return kNone;
}

Color Gift(float x, float y) {
  const Color box{0.9f, 0.26f, 0.32f}, ribbon{1.0f, 0.84f, 0.26f};
  const bool lid = RoundBox(x, y - 0.36f, 0.88f, 0.16f, 0.06f) <= 0;
  const bool body = RoundBox(x, y + 0.26f, 0.76f, 0.62f, 0.08f) <= 0;
  if (lid || body) {
    if (std::fabs(x) < 0.13f) return ribbon;
    return lid ? Color{0.96f, 0.36f, 0.4f} : box;
  }
  // The bow: two loops over the lid.
  for (float s : {-1.0f, 1.0f}) {
    const float e = Length((x - 0.25f * s) / 0.27f, (y - 0.69f) / 0.19f);
    if (e <= 1.0f) return e < 0.45f ? kNone : ribbon;
  }
  return kNone;
}

Color JoystickBase(float x, float y) {
  const float r = Length(x, y);
  if (r > 0.96f) return kNone;
  if (r >= 0.82f) return Color{1, 1, 1, 0.9f};
  return Color{1, 1, 1, 0.3f};
}

Color JoystickHandle(float x, float y) {
  const float r = Length(x, y);
  if (r > 0.96f) return kNone;
  return std::fabs(r - 0.64f) < 0.04f ? Color{0.86f, 0.86f, 0.88f} : kWhite;
}

// The speaker shared by the sound icons, left of centre.
bool Speaker(float x, float y) {
  if (x >= -0.8f && x <= -0.42f && std::fabs(y) <= 0.26f) return true;
  return InQuad(x, y, -0.5f, 0.26f, -0.08f, 0.64f, -0.08f, -0.64f, -0.5f, -0.26f);
}

Color IconSoundOn(float x, float y) {
  if (Speaker(x, y)) return kWhite;
  const float r = Length(x + 0.1f, y), a = std::fabs(std::atan2(y, x + 0.1f)) * 180.0f / kPi;
  if (a < 48.0f && (std::fabs(r - 0.38f) <= 0.075f || std::fabs(r - 0.7f) <= 0.075f)) return kWhite;
  return kNone;
}

Color IconSoundOff(float x, float y) {
  if (Speaker(x, y)) return kWhite;
  if (SegmentDistance(x, y, 0.2f, -0.28f, 0.76f, 0.28f) <= 0.085f) return kWhite;
  if (SegmentDistance(x, y, 0.2f, 0.28f, 0.76f, -0.28f) <= 0.085f) return kWhite;
  return kNone;
}

// A phone with its screen cut out, centred.
bool Phone(float x, float y) {
  return RoundBox(x, y, 0.36f, 0.64f, 0.13f) <= 0 && RoundBox(x, y - 0.03f, 0.22f, 0.43f, 0.04f) > 0;
}

Color IconVibrationOn(float x, float y) {
  if (Phone(x, y)) return kWhite;
  for (float s : {-1.0f, 1.0f}) {
    if (SegmentDistance(x, y, 0.54f * s, -0.32f, 0.54f * s, 0.32f) <= 0.065f) return kWhite;
    if (SegmentDistance(x, y, 0.76f * s, -0.18f, 0.76f * s, 0.18f) <= 0.065f) return kWhite;
  }
  return kNone;
}

Color IconVibrationOff(float x, float y) {
  // The slash cuts a gap through the phone so both stay readable when small.
  const float slash = SegmentDistance(x, y, -0.72f, -0.76f, 0.72f, 0.76f);
  if (slash <= 0.085f) return kWhite;
  if (slash <= 0.19f) return kNone;
  return Phone(x, y) ? kWhite : kNone;
}

Color IconSettings(float x, float y) {
  const float r = Length(x, y);
  if (r <= 0.3f) return kNone;
  const float teeth = std::cos(8.0f * std::atan2(y, x));
  return r <= (teeth > 0.25f ? 0.94f : 0.7f) ? kWhite : kNone;
}

Color IconClose(float x, float y) {
  const bool cross = SegmentDistance(x, y, -0.62f, -0.62f, 0.62f, 0.62f) <= 0.14f ||
                     SegmentDistance(x, y, -0.62f, 0.62f, 0.62f, -0.62f) <= 0.14f;
  return cross ? kWhite : kNone;
}

// A clockwise circular arrow: the ring opens at the top right, the head points into the gap.
Color IconRestart(float x, float y) {
  const float a = AngleDeg(x, y);
  if (std::fabs(Length(x, y) - 0.6f) <= 0.12f && !(a > 32.0f && a < 90.0f)) return kWhite;
  return InTriangle(x, y, -0.02f, 0.94f, -0.02f, 0.26f, 0.38f, 0.6f) ? kWhite : kNone;
}

Color IconPlay(float x, float y) {
  return InTriangle(x, y, -0.44f, 0.76f, -0.44f, -0.76f, 0.86f, 0.0f) ? kWhite : kNone;
}

// Two chevrons up.
Color IconUpgrade(float x, float y) {
  for (float dy : {0.3f, -0.3f}) {
    if (SegmentDistance(x, y, -0.62f, dy - 0.3f, 0.0f, dy + 0.3f) <= 0.13f) return kWhite;
    if (SegmentDistance(x, y, 0.62f, dy - 0.3f, 0.0f, dy + 0.3f) <= 0.13f) return kWhite;
  }
  return kNone;
}

// A film camera with a play mark cut out of its body.
Color IconVideo(float x, float y) {
  if (RoundBox(x + 0.22f, y, 0.6f, 0.44f, 0.12f) <= 0)
    return InTriangle(x, y, -0.42f, 0.2f, -0.42f, -0.2f, -0.08f, 0.0f) ? kNone : kWhite;
  return InQuad(x, y, 0.32f, 0.16f, 0.9f, 0.46f, 0.9f, -0.46f, 0.32f, -0.16f) ? kWhite : kNone;
}


// --- the level-complete screen ---

// [-1.25, 1.25] x [-1, 1]: the multiplier dial, a fan 35 degrees either side of straight up
// around a hub at the bottom centre (where the needle turns). Bands from the centre out: x5
// gold, x4 green, x3 blue, x2 red, with dark seams between them.
Color Dial(float x, float y) {
  const float cx = 0.0f, cy = -0.92f;
  const float r = Length(x - cx, y - cy);
  if (r > 1.86f || r < 0.55f) return kNone;
  const float phi = std::fabs(std::atan2(x - cx, y - cy)) * 180.0f / kPi;  // from straight up
  if (phi > 35.0f) return kNone;
  const Color seam{0.1f, 0.1f, 0.16f};
  if (r > 1.78f || r < 0.62f) return seam;
  for (float edge : {5.0f, 10.0f, 20.0f})
    if (std::fabs(phi - edge) * kPi / 180.0f * r < 0.025f) return seam;
  if (phi < 5.0f) return Color{1.0f, 0.82f, 0.2f};
  if (phi < 10.0f) return Color{0.3f, 0.8f, 0.35f};
  if (phi < 20.0f) return Color{0.25f, 0.55f, 0.95f};
  return Color{0.92f, 0.3f, 0.28f};
}

// A burst of twelve rays round a bright core, white for tinting; the rays fade at their tips.
Color Rays(float x, float y) {
  const float r = Length(x, y);
  if (r > 0.98f) return kNone;
  if (r < 0.3f) return kWhite;
  const float phase = std::fmod(AngleDeg(x, y), 30.0f);  // one ray and one gap per 30 degrees
  if (std::fabs(phase - 15.0f) > 6.0f + 4.0f * r) return kNone;
  return Color{1, 1, 1, Smoothstep(0.0f, 1.0f, (0.98f - r) / 0.35f)};
}

// [-3, 3] x [-1, 1]: the end screen's button, a pill with a mark at its right end.
bool Pill(float x, float y) { return RoundBox(x, y, 2.95f, 0.94f, 0.9f) <= 0; }

Color ButtonNext(float x, float y) {
  if (!Pill(x, y)) return kNone;
  const bool chevron = SegmentDistance(x, y, 1.95f, 0.42f, 2.35f, 0.0f) <= 0.12f ||
                       SegmentDistance(x, y, 1.95f, -0.42f, 2.35f, 0.0f) <= 0.12f;
  if (chevron) return kWhite;
  return y > 0.35f ? Color{0.36f, 0.86f, 0.45f} : Color{0.2f, 0.72f, 0.33f};
}

Color ButtonClaim(float x, float y) {
  if (!Pill(x, y)) return kNone;
  // A small gift at the right end.
  const Color gift = Gift((x - 2.15f) / 0.62f, y / 0.62f);
  if (gift.a > 0) return gift;
  return y > 0.35f ? Color{1.0f, 0.74f, 0.24f} : Color{0.98f, 0.55f, 0.12f};
}

// The prizes: [-1, 1] x [-1, 1], in their own colours.
Color PrizeRocket(float x, float y) {
  const Color body{0.94f, 0.94f, 0.97f}, red{0.9f, 0.24f, 0.24f}, glass{0.35f, 0.7f, 0.95f};
  const Color flame{1.0f, 0.66f, 0.15f};
  if (InTriangle(x, y, -0.28f, -0.45f, -0.6f, -0.78f, -0.28f, -0.05f)) return red;  // fins
  if (InTriangle(x, y, 0.28f, -0.45f, 0.6f, -0.78f, 0.28f, -0.05f)) return red;
  if (InTriangle(x, y, -0.16f, -0.62f, 0.16f, -0.62f, 0.0f, -0.98f)) return flame;
  const float bodyShape = Length(x / 0.3f, (y - 0.05f) / 0.85f);
  if (bodyShape <= 1.0f && y > -0.62f) {
    if (Length(x, y - 0.18f) <= 0.14f) return glass;
    if (Length(x, y - 0.18f) <= 0.19f) return red;
    return y > 0.62f ? red : body;
  }
  return kNone;
}

Color PrizeCar(float x, float y) {
  const Color paint{0.95f, 0.3f, 0.25f}, glass{0.55f, 0.82f, 1.0f}, tyre{0.15f, 0.15f, 0.18f};
  for (float wx : {-0.52f, 0.52f}) {
    const float r = Length(x - wx, y + 0.32f);
    if (r <= 0.1f) return Color{0.8f, 0.8f, 0.84f};
    if (r <= 0.24f) return tyre;
  }
  if (RoundBox(x, y + 0.1f, 0.92f, 0.22f, 0.12f) <= 0) return paint;
  if (InQuad(x, y, -0.55f, 0.1f, -0.32f, 0.5f, 0.36f, 0.5f, 0.6f, 0.1f)) {
    const bool window = InQuad(x, y, -0.44f, 0.14f, -0.27f, 0.42f, 0.0f, 0.42f, 0.0f, 0.14f) ||
                        InQuad(x, y, 0.06f, 0.14f, 0.06f, 0.42f, 0.31f, 0.42f, 0.48f, 0.14f);
    return window ? glass : paint;
  }
  return kNone;
}

Color PrizeCrown(float x, float y) {
  const Color gold{1.0f, 0.8f, 0.2f}, shade{0.88f, 0.6f, 0.1f}, gem{0.85f, 0.15f, 0.35f};
  if (RoundBox(x, y + 0.5f, 0.8f, 0.14f, 0.05f) <= 0) return Length(x, y + 0.5f) < 0.09f ? gem : shade;
  // Five points over the band.
  const bool points = InQuad(x, y, -0.8f, -0.36f, -0.8f, 0.4f, 0.8f, 0.4f, 0.8f, -0.36f) &&
                      !InTriangle(x, y, -0.8f, 0.41f, -0.4f, -0.05f, 0.0f, 0.41f) &&
                      !InTriangle(x, y, 0.0f, 0.41f, 0.4f, -0.05f, 0.8f, 0.41f) &&
                      !InTriangle(x, y, -0.4f, 0.41f, -0.2f, 0.1f, 0.0f, 0.41f) &&
                      !InTriangle(x, y, 0.0f, 0.41f, 0.2f, 0.1f, 0.4f, 0.41f);
  if (points) return gold;
  for (float px : {-0.8f, -0.4f, 0.0f, 0.4f, 0.8f})
    if (Length(x - px, y - 0.46f) <= 0.09f) return gold;
  return kNone;
}

Color PrizeTrophy(float x, float y) {
  const Color gold{1.0f, 0.78f, 0.18f}, shade{0.86f, 0.56f, 0.08f}, base{0.45f, 0.3f, 0.2f};
  if (RoundBox(x, y + 0.82f, 0.5f, 0.12f, 0.04f) <= 0) return base;
  if (RoundBox(x, y + 0.62f, 0.3f, 0.08f, 0.03f) <= 0) return shade;
  if (std::fabs(x) <= 0.08f && y > -0.56f && y < -0.1f) return shade;
  // The cup: a bowl under a flat rim, with two handles.
  if (y <= 0.7f && y >= -0.1f && Length(x / 0.55f, (y - 0.7f) / 0.8f) <= 1.0f) return std::fabs(x + 0.2f) < 0.07f ? Color{1, 0.92f, 0.55f} : gold;
  for (float s : {-1.0f, 1.0f})
    if (std::fabs(Length(x - 0.55f * s, y - 0.38f) - 0.2f) <= 0.06f && x * s > 0.5f) return gold;
  return kNone;
}

Color PrizeHelicopter(float x, float y) {
  const Color body{0.3f, 0.62f, 0.36f}, glass{0.6f, 0.85f, 1.0f}, dark{0.2f, 0.22f, 0.26f};
  if (std::fabs(y - 0.52f) <= 0.045f && std::fabs(x) <= 0.92f) return dark;   // rotor
  if (std::fabs(x + 0.05f) <= 0.05f && y > 0.3f && y < 0.52f) return dark;
  if (std::fabs(y + 0.62f) <= 0.045f && x > -0.6f && x < 0.5f) return dark;  // skids
  if (std::fabs(x + 0.35f) <= 0.04f && y > -0.62f && y < -0.3f) return dark;
  if (std::fabs(x - 0.25f) <= 0.04f && y > -0.62f && y < -0.3f) return dark;
  const float cabin = Length((x + 0.05f) / 0.5f, (y + 0.02f) / 0.36f);
  if (cabin <= 1.0f) return (x < -0.12f && y > -0.05f) ? glass : body;
  if (x > 0.3f && x < 0.95f && std::fabs(y - 0.05f) < 0.09f) return body;  // tail
  if (x > 0.82f && x < 0.95f && y > 0.05f && y < 0.3f) return body;
  return kNone;
}

// A prize's silhouette: its outline filled with one dark colour.
template <ShapeFn fn>
Color Silhouette(float x, float y) {
  const Color c = fn(x, y);
  return c.a > 0 ? Color{0.34f, 0.38f, 0.52f, c.a} : kNone;
}

struct Shape {
  std::string_view name;
  int width, height;  // [Units: px] native size; the aspect is width / height
  ShapeFn fn;
  float aspect() const { return static_cast<float>(width) / static_cast<float>(height); }
};

// The same names and native sizes as the UI's sprite registry. "confetti" (16 x 24) is left out:
// it is a plain rectangle, which the renderer draws for a name it does not know, and its
// aspect cannot be kept exactly at every raster height.
constexpr Shape kShapes[] = {
    {"square", 64, 64, Square},
    {"rounded", 128, 128, Rounded},
    {"rounded_small", 64, 64, Rounded},
    {"circle", 128, 128, Circle},
    {"ring", 128, 128, Ring},
    {"soft_circle", 128, 128, SoftCircle},
    {"coin", 128, 128, Coin},
    {"banknote", 192, 96, Banknote},
    {"flag", 96, 64, FlagOf<FlagKind::White>},
    {"flag_red", 96, 64, FlagOf<FlagKind::Red>},
    {"flag_blue", 96, 64, FlagOf<FlagKind::Blue>},
    {"flag_green", 96, 64, FlagOf<FlagKind::Green>},
    {"flag_yellow", 96, 64, FlagOf<FlagKind::Yellow>},
    {"flag_striped", 96, 64, FlagOf<FlagKind::Striped>},
    {"flag_cross", 96, 64, FlagOf<FlagKind::Cross>},
    {"star", 128, 128, Star},
    {"heart", 128, 128, Heart},
    {"arrow", 128, 128, Arrow},
    {"needle", 32, 256, Needle},
    {"lock", 96, 128, Lock},
    {"gun", 192, 96, Gun},
    {"sword", 96, 192, Sword},
    {"drone", 160, 128, Drone},
    {"hostage", 96, 128, Hostage},
    {"gift", 128, 128, Gift},
    {"joystick_base", 256, 256, JoystickBase},
    {"joystick_handle", 128, 128, JoystickHandle},
    {"icon_sound_on", 96, 96, IconSoundOn},
    {"icon_sound_off", 96, 96, IconSoundOff},
    {"icon_vibration_on", 96, 96, IconVibrationOn},
    {"icon_vibration_off", 96, 96, IconVibrationOff},
    {"icon_settings", 96, 96, IconSettings},
    {"icon_close", 96, 96, IconClose},
    {"icon_restart", 96, 96, IconRestart},
    {"icon_play", 96, 96, IconPlay},
    {"icon_upgrade", 96, 96, IconUpgrade},
    {"icon_video", 96, 96, IconVideo},
    {"flag_disc", 96, 64, FlagOf<FlagKind::Disc>},
    {"flag_upright", 96, 64, FlagOf<FlagKind::Upright>},
    {"flag_halves", 96, 64, FlagOf<FlagKind::Halves>},
    {"flag_diagonal", 96, 64, FlagOf<FlagKind::Diagonal>},
    {"dial", 640, 512, Dial},
    {"rays", 256, 256, Rays},
    {"button_next", 384, 128, ButtonNext},
    {"button_claim", 384, 128, ButtonClaim},
    {"prize_rocket", 256, 256, PrizeRocket},
    {"prize_rocket_shadow", 256, 256, Silhouette<PrizeRocket>},
    {"prize_car", 256, 256, PrizeCar},
    {"prize_car_shadow", 256, 256, Silhouette<PrizeCar>},
    {"prize_crown", 256, 256, PrizeCrown},
    {"prize_crown_shadow", 256, 256, Silhouette<PrizeCrown>},
    {"prize_trophy", 256, 256, PrizeTrophy},
    {"prize_trophy_shadow", 256, 256, Silhouette<PrizeTrophy>},
    {"prize_helicopter", 256, 256, PrizeHelicopter},
    {"prize_helicopter_shadow", 256, 256, Silhouette<PrizeHelicopter>},
};

const Shape* FindShape(std::string_view name) {
  for (const Shape& s : kShapes)
    if (s.name == name) return &s;
  return nullptr;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

bool Sprites::Has(std::string_view name) { return FindShape(name) != nullptr; }

const std::vector<std::string_view>& Sprites::Names() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const Shape& s : kShapes) out.push_back(s.name);
    return out;
  }();
  return names;
}

void Sprites::NativeSize(std::string_view name, int& width, int& height) {
  const Shape* shape = FindShape(name);
  width = shape ? shape->width : 0;
  height = shape ? shape->height : 0;
}

SpriteImage Sprites::Rasterize(std::string_view name, int height) {
  SpriteImage image;
  const Shape* shape = FindShape(name);
  if (!shape || height <= 0) return image;
  image.height = height;
  image.width = std::max(1, static_cast<int>(std::lround(height * shape->aspect())));
  image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  constexpr int kSub = 4;
  const float pixel = 2.0f / static_cast<float>(height);  // shape units per pixel
  for (int py = 0; py < image.height; ++py)
    for (int px = 0; px < image.width; ++px) {
      // Average premultiplied samples so edge pixels keep the shape's colour, not black.
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          float x = -shape->aspect() + (static_cast<float>(px) + (sx + 0.5f) / kSub) * pixel;
          float y = 1.0f - (static_cast<float>(py) + (sy + 0.5f) / kSub) * pixel;
          Color c = shape->fn(x, y);
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
      uint8_t* out = &image.rgba[(static_cast<size_t>(py) * image.width + px) * 4];
      const float n = kSub * kSub;
      out[0] = ToByte(a > 0 ? r / a : 0);
      out[1] = ToByte(a > 0 ? g / a : 0);
      out[2] = ToByte(a > 0 ? b / a : 0);
      out[3] = ToByte(a / n);
    }
  return image;
}

}  // namespace evac
