// The windowed game: opens the window, puts the renderer in every World it shows (the Render
// slot, so each frame draws at step 11 of World::RunFrame), and runs the frame loop:
// poll events, RunFrame(real delta), swap, keep the game's frame rate and vsync settings.
// Losing focus pauses (no frames advance) until focus returns; closing the window quits.
// In screenshot mode it runs a fixed number of frames at 60 Hz (through a scenario when one
// is given), writes the last frame as a PNG and returns.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/platform/Window.h"
#include "engine/scenario/GameSession.h"
#include "engine/scenario/Scenario.h"

namespace evac {

class World;

struct PlatformOptions {
  WindowOptions window;
  SessionOptions session;
  bool debugTools = false;               // World::debugTools (the debug level button)
  std::optional<std::string> screenshot;  // PNG path: screenshot mode
  int frames = 60;                       // [Limit: > 0] frames before the screenshot
  int exitAfterFrames = 0;               // windowed play quits after this many frames; 0 = never
  std::optional<std::string> scenario;   // steps applied while the screenshot frames run
  ScenarioInput scenarioInput;           // how scenarios hold the joystick and click
  // Windowed play: called before each frame reads its events (a test pushes SDL events here
  // and looks at the world; the autoplay bot queues its finger); returning false quits.
  std::function<bool(World&, int64_t frame)> beforeFrame;
  // Called once the world exists, before its first frame, in every mode (the app hands the
  // game its launch options here; the autoplay bot starts here).
  std::function<void(World&)> onWorldCreated;
  // Windowed play driven by code (the autoplay bot): called after each frame (returning false
  // quits).
  std::function<bool(World&)> afterFrame;
};

// Returns the process exit status. Throws what OpenSession and the window throw.
int RunPlatform(const PlatformOptions& options);

}  // namespace evac
