// Sound out of an SDL audio device: every playing voice reads its generated clip
// (AudioClips::Get) at its own rate (pitch) and volume, mixed in the device callback with a
// soft clip so a burst of shots does not crackle. Without an audio device (a server, CI) it
// stays silent and keeps answering, so the game never notices.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioBackend.h"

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
  struct Voice {
    uint32_t id;
    const std::vector<float>* samples;
    double position;  // [Units: samples of the clip]
    float volume;
    float step;       // clip samples per output sample
    bool loop;
  };
  static void Callback(void* self, uint8_t* stream, int bytes);
  void Mix(float* out, int frames);

  uint32_t device_ = 0;
  int outputRate_ = 44100;
  std::mutex mutex_;
  std::vector<Voice> voices_;
  uint32_t nextId_ = 1;
  bool muted_ = false;
};

}  // namespace evac
