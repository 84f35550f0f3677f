// Turns SDL events into the engine's input: mouse and fingers become pointers (screen pixels,
// origin bottom-left), WASD / arrows and a gamepad's left stick become the keyboard axis.
// A touch arrives once, as a finger: SDL's synthetic mouse events for it are dropped.
#pragma once

#include <cstdint>
#include <map>

#include "engine/math/Vector2.h"

union SDL_Event;
struct _SDL_GameController;

namespace evac {

class World;
class Window;

class SdlInput {
 public:
  explicit SdlInput(Window& window);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Feeds one event to the world's input system (pointer events, controllers coming and going).
  void Handle(const SDL_Event& event, World& world);
  // Reads the keys and the stick once per frame and hands the axis on when it changed.
  void UpdateAxis(World& world);
  // The world changed (a scenario run makes its own): forget the pointers of the old one.
  void Reset();

 private:
  Vector2 ToScreen(float windowX, float windowY) const;
  Window& window_;
  std::map<int64_t, int> fingers_;  // SDL finger id -> engine pointer id (0, 1, 2...)
  int nextFinger_ = 0;
  Vector2 lastAxis_;
  _SDL_GameController* controller_ = nullptr;
};

}  // namespace evac
