/*
 * Translates SDL events and polled key or stick state into calls on the world's InputSystem.
 * Handle deals with pointers and controller changes as events arrive, while UpdateAxis samples the
 * held state and sends only changes. The window is held by reference for its sizes and must
 * outlive this object.
 */
#include "engine/platform/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/input/InputSystem.h"
#include "engine/platform/Window.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"

namespace evac {

namespace {
constexpr float kStickDeadZone = 0.2f;  // [Limit: 0..1] of the stick's travel; worn sticks rest off centre
}

SdlInput::SdlInput(Window& window) : window_(window) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
      if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
  }
}

SdlInput::~SdlInput() {
  if (controller_) SDL_GameControllerClose(controller_);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Zeroing lastAxis_ makes a key that is still held count as a change, so the new world receives
// it.
void SdlInput::Reset() {
  fingers_.clear();
  nextFinger_ = 0;
  lastAxis_ = {};
}

Vector2 SdlInput::ToScreen(float x, float y) const {
  return InputSystem::WindowToScreen({x, y}, window_.windowSize(), window_.drawableSize());
}

void SdlInput::Handle(const SDL_Event& e, World& world) {
  // May be null; pointer events are then dropped, but controllers are still opened and closed.
  InputSystem* input = InputSystem::Find(world);
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (!input || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        const Vector2 p = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        input->PointerDown(UiSystem::kMousePointer, p.x, p.y);
      } else {
        const Vector2 p = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        input->PointerUp(UiSystem::kMousePointer, p.x, p.y);
      }
      break;
    case SDL_MOUSEMOTION:
      if (!input || e.motion.which == SDL_TOUCH_MOUSEID) break;
      {
        const Vector2 p = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        input->PointerMove(UiSystem::kMousePointer, p.x, p.y);
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (!input) break;
      // A touch comes in 0..1 of the window.
      const Vector2 p = InputSystem::WindowToScreen({e.tfinger.x, e.tfinger.y}, {1, 1}, window_.drawableSize());
      const float x = p.x, y = p.y;
      auto it = fingers_.find(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        // A repeated down for a known finger keeps its pointer id.
        if (it == fingers_.end()) it = fingers_.emplace(e.tfinger.fingerId, nextFinger_++).first;
        input->PointerDown(it->second, x, y);
      } else if (it != fingers_.end()) {
        // Motion or release of a finger with no recorded press is ignored, such as one still held
        // across Reset.
        if (e.type == SDL_FINGERMOTION) {
          input->PointerMove(it->second, x, y);
        } else {
          input->PointerUp(it->second, x, y);
          fingers_.erase(it);
          // Ids restart only once no finger is left. If finger 0 lifts while 1 stays down, the
          // next touch becomes 2, so an id in use is not handed out twice.
          if (fingers_.empty()) nextFinger_ = 0;
        }
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (input && e.window.event == SDL_WINDOWEVENT_LEAVE) input->PointerExit(UiSystem::kMousePointer);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device, which is a device index; for a removed one it is an instance id,
      // hence the different lookup below.
      if (!controller_) controller_ = SDL_GameControllerOpen(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
      }
      break;
    default: break;
  }
}

void SdlInput::UpdateAxis(World& world) {
  // SDL refreshes this array while pumping events, so poll events before calling this.
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  Vector2 axis = InputSystem::KeyAxis(keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT],
                                      keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT],
                                      keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP],
                                      keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN]);
  // Keys win; the stick counts only when they give a zero axis.
  if (axis.sqrMagnitude() == 0 && controller_) {
    const float x = SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
    // SDL reports stick down as positive, the engine wants up positive.
    const float y = -SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
    // The raw minimum is -32768, which divides to slightly below -1.
    Vector2 stick{std::clamp(x, -1.0f, 1.0f), std::clamp(y, -1.0f, 1.0f)};
    const float length = stick.magnitude();
    if (length > kStickDeadZone) {
      // Rescale past the dead zone so the stick still reaches full speed smoothly.
      const float scaled = std::min(1.0f, (length - kStickDeadZone) / (1 - kStickDeadZone));
      // Keeps the direction and replaces the length. A push of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5,
      // and a full diagonal of length 1.41 is capped at 1.
      axis = stick * (scaled / length);
    }
  }
  if (axis == lastAxis_) return;
  lastAxis_ = axis;
  if (InputSystem* input = InputSystem::Find(world)) input->SetKeyboardAxis(axis.x, axis.y);
}

}  // namespace evac
