/*
 * Runs a world in a real window, either live until the player or a hook ends it, or for a set
 * number of frames that end in a PNG. One Platform owns the window, renderer, input, audio and
 * haptics for the whole run, and the screenshot option picks which run function receives it.
 * Attach must hook a world to those parts before its first frame. From then on RunFrame draws
 * through the world's Render slot, Swap shows the result, and Pump feeds window events back in.
 */
#include "engine/platform/PlatformApp.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/audio/Audio.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/RenderSystem.h"
#include "engine/platform/SdlAudioBackend.h"
#include "engine/platform/SdlHapticsBackend.h"
#include "engine/platform/SdlInput.h"
#include "engine/render/RenderView.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"

namespace evac {

namespace {

// Member order matters: the window is built first because the renderer needs a current GL context,
// and destruction in reverse order drops the renderer while that context still exists.
struct Platform {
  explicit Platform(const PlatformOptions& o) : options(o), window(o.window), input(window) {
    // EVAC_DEBUG_VIEW=1 starts with the F2 debug view on, so a screenshot run (which takes no
    // keys) can show the navmesh and the collider outlines.
    const char* debug = std::getenv("EVAC_DEBUG_VIEW");
    // Unset, empty and exactly "0" leave the view off; any other value turns it on.
    renderer.SetDebugView(debug && *debug && std::strcmp(debug, "0") != 0);
  }

  // Held by reference, so the caller's options must outlive the Platform.
  const PlatformOptions& options;
  Window window;
  GlRenderer renderer;
  SdlInput input;
  SdlAudioBackend audio;
  SdlHapticsBackend haptics;
  bool showStats = false;
  double frameMs = 0;

  // The world gets a RenderSystem of its own, but the audio and haptics backends stay owned here
  // and are lent as plain pointers. Resized runs last because no size event need arrive before the
  // first frame.
  void Attach(World& world) {
    world.SetSystem(SystemSlot::Render, std::make_unique<RenderSystem>(world, renderer));
    Audio::SetBackend(world, &audio);
    Haptics::SetBackend(world, &haptics);
    input.Reset();
    Resized(world);
  }

  // Clears the lent pointers so that a world being torn down no longer refers to the backends.
  void Detach(World& world) {
    Audio::SetBackend(world, nullptr);
    Haptics::SetBackend(world, nullptr);
  }

  void Resized(World& world) {
    const Vector2 size = window.drawableSize();
    RenderView::For(world).SetScreenSize(size);
    // A world may have no InputSystem; then only the render view learns the new size.
    if (InputSystem* in = InputSystem::Find(world)) in->ui().SetScreenSize(size);
  }

  // Called before RunFrame, so the counts shown are those of the previously drawn frame.
  void UpdateOverlay(World& world) {
    if (!showStats) {
      renderer.SetOverlayText({});
      return;
    }
    const RenderStats s = renderer.stats();
    char text[320];
    std::snprintf(text, sizeof text,
                  "%.1f ms  (%.0f fps)\ndraw calls %zu\nmeshes %zu  sprites %zu  lines %zu\nui %zu  objects %zu\n"
                  "anti-aliasing %s",
                  frameMs, frameMs > 0 ? 1000.0 / frameMs : 0.0, s.drawCalls, s.meshObjects, s.spriteObjects,
                  s.lineObjects, s.uiElements, world.objectCount(), renderer.antiAliasing().c_str());
    renderer.SetOverlayText(text);
  }

  // Returns false when the window was closed.
  bool Pump(World& world, bool& focused, bool interactive) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      // Quitting returns at once and leaves later events in the queue unread.
      if (e.type == SDL_QUIT) return false;
      if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED: Resized(world); break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED: focused = false; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED: focused = true; break;
          default: break;
        }
      }
      // Key repeats are ignored, since holding the key down would otherwise flip the overlay on
      // and off.
      if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F3) showStats = !showStats;
      if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F2)
        renderer.SetDebugView(!renderer.debugView());
      // A screenshot run still drains the queue, for resizes and closing, but its input never
      // reaches the world.
      if (interactive) input.Handle(e, world);
    }
    return true;
  }

  // Must run before Swap, after which the back buffer's contents are undefined. Rows come bottom
  // first.
  std::vector<uint8_t> ReadBack(int& width, int& height) {
    const Vector2 size = window.drawableSize();
    width = static_cast<int>(size.x);
    height = static_cast<int>(size.y);
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    glReadBuffer(GL_BACK);
    // GL pads rows to 4 bytes by default: a 3 pixel wide row would take 12 bytes instead of 9 and
    // overrun the tightly sized vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
  }

  void PrintStats() {
    const RenderStats s = renderer.stats();
    std::cout << "evac: last frame: " << s.drawCalls << " draw calls, " << s.meshObjects << " meshes, "
              << s.spriteObjects << " sprites, " << s.lineObjects << " lines, " << s.uiElements << " ui elements; "
              << "anti-aliasing " << renderer.antiAliasing() << "\n";
  }
};

int RunInteractive(Platform& p) {
  auto world = OpenSession(p.options.session, std::cerr);
  world->debugTools = p.options.debugTools;
  p.Attach(*world);
  if (p.options.onWorldCreated) p.options.onWorldCreated(*world);
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  bool focused = true;
  int64_t framesRun = 0;
  for (;;) {
    // Zero or less means no limit. Only drawn frames count, not time spent paused.
    if (p.options.exitAfterFrames > 0 && framesRun >= p.options.exitAfterFrames) break;
    if (!focused) {
      // Paused: sleep on the event queue; the time away does not count as a frame.
      SDL_WaitEventTimeout(nullptr, 100);
      if (!p.Pump(*world, focused, true)) break;
      // Restarting the clock keeps the pause out of the next delta.
      last = SDL_GetPerformanceCounter();
      continue;
    }
    // If focus is lost in the Pump below, no frame is run and the hook is called again later with
    // the same index.
    if (p.options.beforeFrame && !p.options.beforeFrame(*world, framesRun)) break;
    if (!p.Pump(*world, focused, true)) break;
    if (!focused) continue;
    const Uint64 start = SDL_GetPerformanceCounter();
    const double delta = (start - last) / frequency;
    last = start;
    p.frameMs = delta * 1000;
    p.input.UpdateAxis(*world);
    p.window.SetSwapInterval(world->time().vSyncCount);
    p.UpdateOverlay(*world);
    world->RunFrame(delta);
    p.window.Swap();
    ++framesRun;
    if (p.options.afterFrame && !p.options.afterFrame(*world)) break;
    const int target = world->time().targetFrameRate;
    if (target > 0) {
      // Sleep most of what is left of the frame, then spin the last millisecond.
      const double frameEnd = 1.0 / target;
      for (;;) {
        const double spent = (SDL_GetPerformanceCounter() - start) / frequency;
        if (spent >= frameEnd) break;
        const double left = frameEnd - spent;
        // At a target of 60 a frame lasts 16.7 ms; with 5 ms spent, 11.7 are left and the delay is
        // 10 ms. SDL_Delay may oversleep, so the final stretch is polled instead.
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
      }
    }
  }
  p.Detach(*world);
  return 0;
}

int RunScreenshot(Platform& p) {
  const PlatformOptions& o = p.options;
  const int frames = o.frames > 0 ? o.frames : 1;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  bool focused = true, open = true;
  p.window.SetSwapInterval(0);
  // After each frame: the world has drawn itself (Render slot); keep the last one, then swap.
  auto afterFrame = [&](World& world, int64_t frame) {
    // The index starts at 0, so with 3 frames the pixels are read at index 2. Closing the window
    // sooner leaves them empty.
    if (frame + 1 >= frames) pixels = p.ReadBack(width, height);
    p.window.Swap();
    open = p.Pump(world, focused, false);
    return open && frame + 1 < frames;
  };
  int status = 0;
  if (o.scenario) {
    Scenario scenario = Scenario::Load(*o.scenario);
    // The frame count from the options replaces the scenario's own, so that the run and the
    // capture test in afterFrame agree on the last frame.
    scenario.frames = frames;
    ScenarioRunOptions run;
    run.projectRoot = o.session.projectRoot;
    run.registerTypes = o.session.registerTypes;
    run.input = o.scenarioInput;
    World* current = nullptr;
    run.onWorldCreated = [&](World& world) {
      current = &world;
      // Either side can switch the tools on; the option never turns off what the world already
      // has.
      world.debugTools = world.debugTools || o.debugTools;
      p.Attach(world);
      if (o.onWorldCreated) o.onWorldCreated(world);
    };
    run.afterFrame = afterFrame;
    const ScenarioResult result = RunScenario(scenario, run, std::cout, std::cerr);
    // Code 2 ends the run with no image. Other codes are kept in status and returned once the PNG
    // is written.
    if (result.exitCode == 2) return 2;
    status = result.exitCode;
    (void)current;
  } else {
    auto world = OpenSession(o.session, std::cerr);
    world->debugTools = o.debugTools;
    p.Attach(*world);
    if (o.onWorldCreated) o.onWorldCreated(*world);
    for (int64_t frame = 0; frame < frames; ++frame) {
      // A fixed step makes simulated time depend on the frame count alone, not on the machine's
      // speed.
      world->RunFrame(1.0 / 60.0);
      if (!afterFrame(*world, frame)) break;
    }
    p.Detach(*world);
  }
  if (pixels.empty()) {
    std::cerr << "evac: no frame was drawn; no screenshot written\n";
    return 2;
  }
  // GL's first row is the bottom one, while a PNG starts at the top.
  stbi_flip_vertically_on_write(1);
  if (!stbi_write_png(o.screenshot->c_str(), width, height, 3, pixels.data(), width * 3)) {
    std::cerr << "evac: cannot write " << *o.screenshot << "\n";
    return 2;
  }
  p.PrintStats();
  std::cout << "evac: wrote " << *o.screenshot << " (" << width << "x" << height << ")\n";
  return status;
}

}  // namespace

int RunPlatform(const PlatformOptions& options) {
  // Each part quits only its own subsystem; SDL_Quit after them all frees what SDL keeps for
  // the process, on every way out.
  struct QuitSdl {
    // Declared ahead of platform, so it is destroyed after it.
    ~QuitSdl() { SDL_Quit(); }
  } quit;
  Platform platform(options);
#if defined(__SANITIZE_ADDRESS__)
  // SDL unloads the X11 and GL libraries it opened when video quits; what they still held
  // would then be reported as leaked from unknown modules. Under the leak checker they stay
  // loaded until exit, as they would in a process that never quit SDL.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // The main program reports an empty name and is skipped. NOLOAD opens nothing new; it only
        // lets NODELETE be applied to a library already in memory.
        if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
  return options.screenshot ? RunScreenshot(platform) : RunInteractive(platform);
}

}  // namespace evac
