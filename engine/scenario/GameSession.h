// Opens the player's world: registers the types, opens the preferences store (moving an
// unreadable one aside, with a message), creates the World and asks for scene 0.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace evac {

class World;

struct SessionOptions {
  std::filesystem::path projectRoot;            // empty: the built-in source directory
  std::string buildFile = "assets/build.json";
  std::optional<uint64_t> seed;                 // empty: seeded from the clock (a player's run)
  std::optional<std::filesystem::path> prefsPath;  // empty: the default location
  bool inMemoryPrefs = false;
  std::function<void()> registerTypes;
};

// Throws LoadError / PrefsError with a message naming what is wrong.
std::unique_ptr<World> OpenSession(const SessionOptions& options, std::ostream& messages);

// How many scenes the session's build lists, read without opening a World or the preferences
// (so a launch flag can be checked before anything starts). Throws LoadError like OpenSession.
int SessionSceneCount(const SessionOptions& options);

}  // namespace evac
