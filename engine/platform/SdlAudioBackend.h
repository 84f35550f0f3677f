// Sound out of an SDL audio device: the device's callback pulls from an AudioMixer. Without an
// audio device (a server, CI) it says so in one line, stays silent and keeps answering, so the
// game never notices.
#pragma once

#include <cstdint>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"

namespace evac {

class SdlAudioBackend final : public AudioBackend {
 public:
  SdlAudioBackend();
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  uint32_t Play(SoundEffect clip, float volume, float pitch, bool loop) override;
  void Stop(uint32_t voice) override;
  void SetMuted(bool muted) override;
  bool hasDevice() const noexcept { return device_ != 0; }

 private:
  static void Callback(void* self, uint8_t* stream, int bytes);

  AudioMixer mixer_;
  uint32_t device_ = 0;
};

}  // namespace evac
