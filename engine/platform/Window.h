// The game's window: an SDL2 window with an OpenGL 3.3 core context, portrait 540 x 960 by
// default, resizable and high-DPI aware (the drawable size, in pixels, is what the renderer
// and the UI use; SDL reports pointer positions in window points).
#pragma once

#include <string>

#include "engine/math/Vector2.h"

struct SDL_Window;

namespace evac {

struct WindowOptions {
  std::string title = "Evac";
  int width = 540;          // [Units: window points] [Limit: > 0]
  int height = 960;         // [Units: window points] [Limit: > 0]
  bool fullscreen = false;  // desktop fullscreen
  bool hidden = false;      // screenshots do not need to show the window
};

class Window {
 public:
  // Initialises SDL video and makes the context current. Throws std::runtime_error with SDL's reason.
  explicit Window(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* handle() const noexcept { return window_; }
  // [Units: px]
  Vector2 drawableSize() const;
  // [Units: window points]
  Vector2 windowSize() const;
  // Drawable pixels per window point (2 on a typical high-DPI screen).
  Vector2 pixelScale() const;
  // 0 = off, anything else = wait for one vertical blank per frame. Applied only on change.
  void SetSwapInterval(int interval);
  void Swap();

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int swapInterval_ = -2;
};

}  // namespace evac
