// The game's sprites, drawn in code from simple shapes (nothing is loaded or downloaded): the
// UI's panels, dots, pickups, flags, weapons and icons, under the names and native sizes of the
// UI sprite registry. Shapes meant to be tinted are white (details light grey); the coin, the
// banknote, the heart, the gift, the coloured flags, the multiplier dial, the end screen's
// button faces and the prizes (and their silhouettes) carry their own colours (the renderer's
// colour multiplies them). The platform rasterises each once into a texture for both the UI
// and SpriteRenderer.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace evac {

struct SpriteImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // straight (not premultiplied) alpha, rows from the top
};

struct Sprites {
  static bool Has(std::string_view name);
  static const std::vector<std::string_view>& Names();
  // [Units: px] The size the sprite shows at natively (UI "native size"), from its aspect.
  static void NativeSize(std::string_view name, int& width, int& height);
  // The sprite drawn `height` pixels tall (width from its aspect), antialiased. Empty image
  // for an unknown name.
  static SpriteImage Rasterize(std::string_view name, int height = 128);
};

}  // namespace evac
