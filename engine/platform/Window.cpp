/*
 * Owns SDL video, the window and its GL context, acquired in that order and released in reverse.
 * The constructor also rejects invisible drivers and contexts below OpenGL 3.3. Since a destructor
 * does not run when its constructor throws, the failure paths undo by hand what was already
 * started.
 */
#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace evac {

namespace {

// SDL reads these attributes when it creates the window and context, so they must be set first.
// They persist between calls, which is why both multisample values are written even for 0 samples.
// Returns null on failure.
SDL_Window* Create(const WindowOptions& o, int samples) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  return SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
}

}  // namespace

Window::Window(const WindowOptions& options) {
  // Touches are delivered as touches only; the renderer does the scaling, not SDL.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
  // Without a display SDL falls back to drivers that show nothing; a game nobody can see would
  // run until killed. Asking for one by name (SDL_VIDEODRIVER) is still allowed.
  const char* driver = SDL_GetCurrentVideoDriver();
  // The fallback is accepted only if the variable names exactly that driver: "dummy" asked and
  // "dummy" found passes, while an unset variable throws.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(asked && std::strcmp(asked, driver) == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error(std::string("no display to open a window on (SDL found only its \"") + driver +
                             "\" driver; is DISPLAY set?); use --headless to run without a window");
  }
  // Edges stay clean with 4x multisampling; fall back to none where the driver refuses it.
  for (int samples : {4, 0}) {
    window_ = Create(options, samples);
    if (!window_) continue;
    context_ = SDL_GL_CreateContext(window_);
    if (context_) break;
    // The sample count belongs to the window's pixel format, so a failed context needs a new
    // window, not just another context.
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!window_ || !context_) {
    // Copied before shutting down, as later SDL calls may change the error text.
    std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("cannot open an OpenGL 3.3 core window: " + reason);
  }
  SDL_GL_MakeCurrent(window_, context_);
  // epoxy needs a current context to answer, so this follows MakeCurrent. It encodes the version
  // as major * 10 + minor: 31 is reported as "3.1".
  if (epoxy_gl_version() < 33) {
    const int version = epoxy_gl_version();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("OpenGL 3.3 is needed, the driver gives " + std::to_string(version / 10) + "." +
                             std::to_string(version % 10));
  }
  glEnable(GL_MULTISAMPLE);
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vector2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vector2 Window::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// A 540-point width with 1080 pixels gives 2. A zero window size gives 1 instead of dividing by
// zero.
Vector2 Window::pixelScale() const {
  const Vector2 d = drawableSize(), w = windowSize();
  return {w.x > 0 ? d.x / w.x : 1, w.y > 0 ? d.y / w.y : 1};
}

void Window::SetSwapInterval(int interval) {
  // Reduced to 0 or 1 before comparing, so -1 and 1 count as the same setting. swapInterval_
  // starts at -2, which matches neither, so the first call always reaches SDL.
  interval = interval != 0 ? 1 : 0;
  if (interval == swapInterval_) return;
  swapInterval_ = interval;
  SDL_GL_SetSwapInterval(interval);
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace evac
