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

Color Circle(float x, float y) { return Length(x, y) <= 0.96f ? Color::white() : kNone; }

Color Ring(float x, float y) {
  float r = Length(x, y);
  return r <= 0.96f && r >= 0.7f ? Color::white() : kNone;
}

Color Square(float x, float y) { return RoundBox(x, y, 0.96f, 0.96f, 0.12f) <= 0 ? Color::white() : kNone; }

Color Coin(float x, float y) {
  const Color gold{1.0f, 0.82f, 0.22f}, rim{0.86f, 0.58f, 0.1f}, shine{1.0f, 0.93f, 0.55f};
  float r = Length(x, y);
  if (r > 0.96f) return kNone;
  if (r > 0.8f) return rim;
  if (r > 0.62f && r < 0.7f) return rim;
  // A small highlight up and to the left reads as a round, shiny face.
  if (Length(x + 0.28f, y - 0.3f) < 0.16f) return shine;
  return gold;
}

// Two units wide, one tall: [-2, 2] x [-1, 1].
Color Banknote(float x, float y) {
  const Color paper{0.42f, 0.74f, 0.38f}, border{0.28f, 0.56f, 0.27f}, mark{0.3f, 0.6f, 0.3f};
  float d = RoundBox(x, y, 1.92f, 0.9f, 0.12f);
  if (d > 0) return kNone;
  if (d > -0.12f) return border;
  if (Length(x, y) < 0.48f) return Length(x, y) < 0.36f ? paper : mark;
  if (std::fabs(std::fabs(x) - 1.4f) < 0.14f && std::fabs(y) < 0.42f) return mark;
  return paper;
}

Color Arrow(float x, float y) {
  if (InTriangle(x, y, 0.0f, 0.96f, -0.8f, 0.1f, 0.8f, 0.1f)) return Color::white();
  if (std::fabs(x) <= 0.3f && y <= 0.12f && y >= -0.96f) return Color::white();
  return kNone;
}

Color Flag(float x, float y) {
  const Color pole{0.35f, 0.35f, 0.38f};
  if (x >= -0.8f && x <= -0.66f && y >= -0.96f && y <= 0.96f) return pole;
  // The cloth waves a little so it does not read as a plain rectangle.
  float wave = 0.06f * std::sin((x + 0.66f) * 5.0f);
  if (x > -0.66f && x <= 0.9f && y <= 0.9f + wave && y >= 0.05f + wave) return Color::white();
  return kNone;
}

Color Heart(float x, float y) {
  // (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, scaled into the box.
  float hx = x * 1.2f, hy = y * 1.25f + 0.2f;
  float a = hx * hx + hy * hy - 1.0f;
  return a * a * a - hx * hx * hy * hy * hy <= 0 ? Color{0.92f, 0.22f, 0.28f} : kNone;
}

Color Star(float x, float y) {
  const float pi = 3.14159265f;
  float angle = std::atan2(x, y);  // 0 straight up
  float sector = 2 * pi / 5;
  float a = std::fmod(angle + 2 * pi + sector / 2, sector) - sector / 2;  // -sector/2..sector/2
  float r = Length(x, y);
  // Between the outer tip (0.96) and the inner notch (0.42), linearly by angle.
  float t = std::fabs(a) / (sector / 2);
  return r <= 0.96f + (0.42f - 0.96f) * t ? Color::white() : kNone;
}

struct Shape {
  std::string_view name;
  float aspect;  // width / height
  ShapeFn fn;
};

constexpr Shape kShapes[] = {
    {"circle", 1, Circle},   {"ring", 1, Ring}, {"square", 1, Square}, {"coin", 1, Coin},
    {"banknote", 2, Banknote}, {"arrow", 1, Arrow}, {"flag", 1, Flag},   {"heart", 1, Heart},
    {"star", 1, Star},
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
  height = shape ? 128 : 0;
  width = shape ? static_cast<int>(std::lround(128 * shape->aspect)) : 0;
}

SpriteImage Sprites::Rasterize(std::string_view name, int height) {
  SpriteImage image;
  const Shape* shape = FindShape(name);
  if (!shape || height <= 0) return image;
  image.height = height;
  image.width = std::max(1, static_cast<int>(std::lround(height * shape->aspect)));
  image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  constexpr int kSub = 4;
  const float pixel = 2.0f / static_cast<float>(height);  // shape units per pixel
  for (int py = 0; py < image.height; ++py)
    for (int px = 0; px < image.width; ++px) {
      // Average premultiplied samples so edge pixels keep the shape's colour, not black.
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          float x = -shape->aspect + (static_cast<float>(px) + (sx + 0.5f) / kSub) * pixel;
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
