// The UI's sprites by name. Sprites are shapes the renderer generates (never image files);
// this table is the contract between data and renderer: the names data may use, their native
// size (SetNativeSize) and, for panels drawn nine-sliced, the border that does not stretch.
#pragma once

#include <span>
#include <string_view>

#include "engine/math/Vector2.h"

namespace evac {

struct SpriteInfo {
  std::string_view name;
  Vector2 size;        // [Units: pixels = canvas units at native size]
  float border = 0;    // [Units: pixels] nine-slice border; 0 = not sliceable
};

struct SpriteRegistry {
  // Null for an unknown name.
  static const SpriteInfo* Find(std::string_view name);
  // For data that names a sprite: throws ValueError naming it unless it is empty or known.
  static void CheckName(std::string_view name);
  static std::span<const SpriteInfo> All();
};

}  // namespace evac
