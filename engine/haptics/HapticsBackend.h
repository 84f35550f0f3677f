// The device that vibrates; the platform implements it on an SDL haptic device when one
// exists.
#pragma once

namespace evac {

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void Vibrate(int milliseconds) = 0;
};

}  // namespace evac
