/*
 * Bakes one font into a single-channel atlas with a table of glyph quads, then answers glyph and
 * width queries from that table. Load fills the whole object in one go, and later calls only read
 * it. DecodeUtf8 turns UTF-8 into the code points that Measure takes.
 */
#include "engine/platform/FontAtlas.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace evac {

std::string FontAtlas::DefaultPath() {
  // An empty EVAC_FONT counts as unset.
  if (const char* env = std::getenv("EVAC_FONT"); env && *env) return env;
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

FontAtlas FontAtlas::Load() {
  const std::string path = DefaultPath();
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened leaves this empty, which the test below turns into the exception.
  std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (file.empty() || !stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0)))
    throw std::runtime_error("cannot read the UI font " + path + " (install fonts-dejavu-core or set EVAC_FONT)");

  FontAtlas atlas;
  atlas.width_ = 1024;
  atlas.height_ = 1024;
  atlas.pixels_.assign(static_cast<size_t>(atlas.width_) * atlas.height_, 0);
  std::vector<stbtt_bakedchar> baked(kCharCount);
  stbtt_BakeFontBitmap(file.data(), 0, kBakeHeight, atlas.pixels_.data(), atlas.width_, atlas.height_, kFirstChar,
                       kCharCount, baked.data());
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // BakeFontBitmap scales so that ascent - descent is the pixel height.
  const float scale = kBakeHeight / static_cast<float>(ascent - descent);
  atlas.ascent_ = ascent * scale;
  atlas.glyphs_.resize(kCharCount);
  for (int i = 0; i < kCharCount; ++i) {
    const stbtt_bakedchar& b = baked[i];
    // Dividing atlas pixels by the atlas size gives texture coordinates: x0 = 512 becomes u0 =
    // 0.5.
    atlas.glyphs_[i] = {b.xoff,
                        b.yoff,
                        b.xoff + (b.x1 - b.x0),
                        b.yoff + (b.y1 - b.y0),
                        b.x0 / static_cast<float>(atlas.width_),
                        b.y0 / static_cast<float>(atlas.height_),
                        b.x1 / static_cast<float>(atlas.width_),
                        b.y1 / static_cast<float>(atlas.height_),
                        b.xadvance};
  }
  return atlas;
}

const FontAtlas::Glyph& FontAtlas::glyph(uint32_t c) const {
  if (c < kFirstChar || c >= kFirstChar + kCharCount) c = '?';
  return glyphs_[c - kFirstChar];
}

float FontAtlas::Measure(std::u32string_view text) const {
  float w = 0;
  for (char32_t c : text) w += glyph(c).advance;
  return w;
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // A bad lead byte, or a sequence cut off by the end of the string, costs one byte and yields
    // one U+FFFD.
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Keeps the lead byte's payload: 0xC3 & 0x1F is 3, and a following 0xA9 makes 3 << 6 | 0x29 =
    // 0xE9.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(s[i + k]);
      if ((cont & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (cont & 0x3F);
    }
    out.push_back(ok ? c : 0xFFFD);
    // After a bad continuation only the lead byte is skipped, so a valid character right behind it
    // is still decoded.
    i += ok ? extra + 1 : 1;
  }
  return out;
}

}  // namespace evac
