// Vibration through SDL's haptic API: the first haptic device (or a gamepad's rumble) plays a
// full-strength rumble for the requested time. With no device it does nothing; the engine has
// already counted the request.
#pragma once

#include "engine/haptics/HapticsBackend.h"

struct _SDL_Haptic;

namespace evac {

class SdlHapticsBackend final : public HapticsBackend {
 public:
  SdlHapticsBackend();
  ~SdlHapticsBackend() override;
  SdlHapticsBackend(const SdlHapticsBackend&) = delete;
  SdlHapticsBackend& operator=(const SdlHapticsBackend&) = delete;

  void Vibrate(int milliseconds) override;

 private:
  _SDL_Haptic* haptic_ = nullptr;
  bool started_ = false;
};

}  // namespace evac
