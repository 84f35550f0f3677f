/*
 * Keeps the first haptic device that both opens and accepts rumble setup.
 */
#include "engine/platform/SdlHapticsBackend.h"

#include <SDL.h>

namespace evac {

SdlHapticsBackend::SdlHapticsBackend() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  // Tracked apart from haptic_, so the destructor releases the subsystem even when no usable
  // device was found.
  started_ = true;
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    haptic_ = SDL_HapticOpen(i);
    if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
      SDL_HapticClose(haptic_);
      haptic_ = nullptr;
    }
  }
}

SdlHapticsBackend::~SdlHapticsBackend() {
  if (haptic_) SDL_HapticClose(haptic_);
  if (started_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHapticsBackend::Vibrate(int milliseconds) {
  if (haptic_ && milliseconds > 0) SDL_HapticRumblePlay(haptic_, 1.0f, static_cast<Uint32>(milliseconds));
}

}  // namespace evac
