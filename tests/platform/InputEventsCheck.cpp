// Plays the start of level 1 in the real window with SDL mouse and touch events pushed into
// SDL's own event queue, so they take the same road as a player's: the window's event pump,
// SdlInput, the UI's hit testing, then the joystick. Checks, in order:
//   1. under the start menu a touch on the playfield holds no joystick and moves no one;
//   2. a mouse click on TAP TO START starts the level (and does not reload it);
//   3. a touch on the playfield shows the joystick where it landed, and dragging it up runs
//      the character up the screen; lifting lets go;
//   4. a mouse click on the sound switch works the switch and neither holds the joystick nor
//      moves the character.
// Usage: evac_input_events_check SOURCE_DIR [WIDTH HEIGHT]. Exit 0 when every check passed,
// 1 when one failed (each failure is printed), 2 when the window cannot be had.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/Joystick.h"
#include "engine/platform/PlatformApp.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/core/UIManager.h"

namespace evac {
namespace {

constexpr Vector2 kReference{1080, 1920};  // the interface's layout resolution
constexpr int kPatience = 600;              // [Units: frames] how long one stage may wait

// Reference-resolution points of the game's own layout (from the top-left, like the window).
constexpr Vector2 kStartButton{540, 1446};
constexpr Vector2 kSoundButton{985, 120};
constexpr Vector2 kPlayfield{800, 1690};  // clear of the weapon panel and the buttons

GameObject* Player() { return GameObject::FindWithTag("Player"); }

class Script {
 public:
  explicit Script(Vector2 window) : window_(window) {}

  int failures = 0;
  bool finished = false;

  bool Frame(World&, int64_t frame) {
    frame_ = frame;
    if (stage_ >= stages_.size()) {
      finished = true;
      return false;
    }
    if (frame - stageStart_ > kPatience) {
      Fail(stages_[stage_].name + ": did not happen within " + std::to_string(kPatience) + " frames");
      return false;
    }
    if (stages_[stage_].step(frame - stageStart_)) {
      std::printf("ok: %s\n", stages_[stage_].name.c_str());
      ++stage_;
      stageStart_ = frame + 1;
    }
    return true;
  }

  // A stage runs once a frame with the frames since it began, until it returns true.
  void Stage(std::string name, std::function<bool(int64_t)> step) { stages_.push_back({std::move(name), std::move(step)}); }

  void Fail(const std::string& what) {
    ++failures;
    std::printf("FAIL frame %lld: %s\n", static_cast<long long>(frame_), what.c_str());
  }
  void Expect(bool holds, const std::string& what) {
    if (!holds) Fail(what);
  }

  // Window points of a reference-resolution point.
  Vector2 At(Vector2 reference) const {
    return {reference.x / kReference.x * window_.x, reference.y / kReference.y * window_.y};
  }

  void Mouse(Uint32 type, Vector2 reference) {
    const Vector2 p = At(reference);
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = WindowId();
      e.motion.x = static_cast<Sint32>(p.x);
      e.motion.y = static_cast<Sint32>(p.y);
    } else {
      e.button.windowID = WindowId();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = static_cast<Sint32>(p.x);
      e.button.y = static_cast<Sint32>(p.y);
    }
    Push(e);
  }

  void Finger(Uint32 type, Vector2 reference) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 7;
    e.tfinger.x = reference.x / kReference.x;
    e.tfinger.y = reference.y / kReference.y;
    e.tfinger.pressure = 1;
    e.tfinger.windowID = WindowId();
    Push(e);
  }

 private:
  struct Entry {
    std::string name;
    std::function<bool(int64_t)> step;
  };
  static Uint32 WindowId() {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    return w ? SDL_GetWindowID(w) : 0;
  }
  void Push(SDL_Event& e) {
    if (SDL_PushEvent(&e) < 0) Fail(std::string("SDL_PushEvent: ") + SDL_GetError());
  }

  Vector2 window_;
  std::vector<Entry> stages_;
  size_t stage_ = 0;
  int64_t stageStart_ = 0;
  int64_t frame_ = 0;
};

float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }

int Run(const std::string& source, int width, int height) {
  Script script({static_cast<float>(width), static_cast<float>(height)});
  Vector3 before;
  ObjectId playerId{};

  script.Stage("the level is up under the start menu", [&](int64_t t) {
    UIManager* ui = UIManager::Instance.Get();
    GameObject* player = Player();
    if (t < 30 || !ui || !player || !Joystick::Current()) return false;
    before = player->transform().position();
    playerId = player->id();
    script.Expect(ui->MenusOwnInput(), "the start menu owns the input");
    return true;
  });
  script.Stage("a touch under the start menu holds no joystick", [&](int64_t t) {
    if (t == 0) script.Finger(SDL_FINGERDOWN, kPlayfield);
    if (t == 1) script.Finger(SDL_FINGERMOTION, kPlayfield - Vector2(0, 200));
    if (t < 20) return false;
    script.Expect(!Joystick::Current()->isHeld(), "the joystick is not held");
    script.Expect(Distance(Player()->transform().position(), before) < 1e-3f, "the character has not moved");
    script.Finger(SDL_FINGERUP, kPlayfield - Vector2(0, 200));
    return true;
  });
  script.Stage("a click on TAP TO START starts the level", [&](int64_t t) {
    if (t == 2) {
      script.Mouse(SDL_MOUSEMOTION, kStartButton);
      script.Mouse(SDL_MOUSEBUTTONDOWN, kStartButton);
    }
    if (t == 3) script.Mouse(SDL_MOUSEBUTTONUP, kStartButton);
    UIManager* ui = UIManager::Instance.Get();
    if (t < 4 || !ui->isGameStart) return false;
    script.Expect(!ui->MenusOwnInput(), "the menu has let go of the input");
    script.Expect(Player() && Player()->id() == playerId, "the level was not reloaded");
    before = Player()->transform().position();
    return true;
  });
  script.Stage("a touch on the playfield shows the joystick where it landed", [&](int64_t t) {
    if (t == 0) script.Finger(SDL_FINGERDOWN, kPlayfield);
    if (t < 3) return false;
    Joystick& stick = *Joystick::Current();
    script.Expect(stick.isHeld(), "the joystick is held");
    RectTransform* base = stick.background.Get();
    script.Expect(base && base->gameObject().activeSelf(), "the joystick's base shows");
    // The base's parent fills the screen, so its anchored position is the press in canvas
    // units from the bottom-left.
    const Vector2 expected{kPlayfield.x, kReference.y - kPlayfield.y};
    if (base)
      script.Expect(Vector2::Distance(base->anchoredPosition(), expected) < 4,
                    "the base sits at the touch (" + std::to_string(base->anchoredPosition().x) + ", " +
                        std::to_string(base->anchoredPosition().y) + ")");
    return true;
  });
  script.Stage("dragging the joystick up runs the character up the screen", [&](int64_t t) {
    if (t < 10) script.Finger(SDL_FINGERMOTION, kPlayfield - Vector2(0, 30.0f * static_cast<float>(t + 1)));
    if (t < 40) return false;
    const Vector3 now = Player()->transform().position();
    script.Expect(now.z - before.z > 0.5f, "the character ran forward (dz " + std::to_string(now.z - before.z) + ")");
    script.Expect(std::fabs(now.x - before.x) < 0.2f, "the character kept its line (dx " + std::to_string(now.x - before.x) + ")");
    script.Finger(SDL_FINGERUP, kPlayfield - Vector2(0, 300));
    return true;
  });
  bool soundBefore = true;
  script.Stage("lifting the finger lets go of the joystick", [&](int64_t t) {
    if (t < 3) return false;
    script.Expect(!Joystick::Current()->isHeld(), "the joystick is let go");
    before = Player()->transform().position();
    soundBefore = UIManager::Instance->isSoundEnabled;
    return true;
  });
  script.Stage("a click on the sound switch works it and moves no one", [&](int64_t t) {
    if (t == 0) {
      script.Mouse(SDL_MOUSEMOTION, kSoundButton);
      script.Mouse(SDL_MOUSEBUTTONDOWN, kSoundButton);
    }
    if (t == 2) script.Expect(!Joystick::Current()->isHeld(), "the press on the switch holds no joystick");
    if (t == 3) script.Mouse(SDL_MOUSEBUTTONUP, kSoundButton);
    if (t < 10) return false;
    script.Expect(UIManager::Instance->isSoundEnabled != soundBefore, "the sound switch flipped");
    script.Expect(!Joystick::Current()->isHeld(), "the joystick is not held");
    script.Expect(Distance(Player()->transform().position(), before) < 1e-3f, "the character has not moved");
    return true;
  });

  PlatformOptions options;
  options.window.width = width;
  options.window.height = height;
  options.session.projectRoot = source;
  options.session.inMemoryPrefs = true;
  options.session.seed = 1;
  options.session.registerTypes = RegisterGameTypes;
  options.exitAfterFrames = 5000;  // a stage that hangs is caught by its own patience first
  options.beforeFrame = [&](World& world, int64_t frame) { return script.Frame(world, frame); };
  RunPlatform(options);
  if (!script.finished && script.failures == 0) script.Fail("the window closed before the checks were done");
  std::printf("%s: %d failure(s)\n", script.failures ? "FAILED" : "passed", script.failures);
  return script.failures ? 1 : 0;
}

}  // namespace
}  // namespace evac

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: evac_input_events_check SOURCE_DIR [WIDTH HEIGHT]\n");
    return 2;
  }
  const int width = argc == 4 ? std::atoi(argv[2]) : 540;
  const int height = argc == 4 ? std::atoi(argv[3]) : 960;
  try {
    return evac::Run(argv[1], width, height);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "evac_input_events_check: %s\n", e.what());
    return 2;
  }
}
