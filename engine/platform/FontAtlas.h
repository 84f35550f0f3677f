// The UI font: DejaVu Sans (or the file named by the EVAC_FONT environment variable) baked
// once by stb_truetype into a single-channel atlas covering Latin-1, with the metrics the UI
// text layout needs. The renderer uploads `pixels` as a texture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace evac {

class FontAtlas {
 public:
  static constexpr int kFirstChar = 32;
  static constexpr int kCharCount = 224;  // 32..255
  static constexpr float kBakeHeight = 64;  // [Units: px] line height the glyphs are baked at

  struct Glyph {
    float x0, y0, x1, y1;  // [Units: px] quad relative to the pen, y down from the baseline
    float u0, v0, u1, v1;
    float advance;         // [Units: px]
  };

  // Throws std::runtime_error naming the font file when it cannot be read.
  static FontAtlas Load();
  static std::string DefaultPath();

  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }
  const std::vector<uint8_t>& pixels() const noexcept { return pixels_; }
  float ascent() const noexcept { return ascent_; }  // [Units: px at kBakeHeight]
  // The glyph of a code point; '?' for one outside the atlas.
  const Glyph& glyph(uint32_t codepoint) const;
  // [Units: px at kBakeHeight]
  float Measure(std::u32string_view text) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  std::vector<Glyph> glyphs_;
  float ascent_ = 0;
};

// UTF-8 to code points (bad bytes become U+FFFD).
std::u32string DecodeUtf8(std::string_view text);

}  // namespace evac
