// What the player asked the game for when starting it, as the app hands it over before the
// first frame of a World (evac --level N). The game's start-up reads it; nothing stores it.
#pragma once

#include <optional>

namespace evac {

class World;

struct LaunchOptions {
  // [Limit: a build index; the app refuses one the build lacks before the World opens] a
  // level to play instead of the saved one, without touching the saved progress
  std::optional<int> level;

  // The options of `world`: empty until the app fills them in.
  static LaunchOptions& Of(World& world);
};

}  // namespace evac
