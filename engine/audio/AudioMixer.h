// Mixes the playing voices into mono float PCM: every voice reads its generated clip
// (AudioClips::Get) at its own rate (pitch) and volume, summed with a soft clip so a burst of
// shots does not crackle. The platform's device pulls from it on its own thread; headless a
// test installs one as the World's backend and pulls the output into a buffer to hear what the
// game played.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace evac {

class AudioMixer final : public AudioBackend {
 public:
  static constexpr size_t kMaxVoices = 32;  // past this, the oldest voice gives way

  // `outputRate` [Units: samples/s] is the rate Mix writes at (the device's own).
  explicit AudioMixer(int outputRate = 44100);

  uint32_t Play(SoundEffect clip, float volume, float pitch, bool loop) override;
  void Stop(uint32_t voice) override;
  void SetMuted(bool muted) override;
  void StopAll();

  // Writes `frames` samples in [-1, 1] and advances every voice; a finished voice is dropped.
  // Muted output is silence, but the voices keep their place, so a sound switched back on
  // mid-clip resumes in step.
  void Mix(float* out, int frames);

  void SetOutputRate(int outputRate);
  size_t voiceCount() const;
  // A voice of `clip` is still playing.
  bool IsPlaying(SoundEffect clip) const;
  bool muted() const;

 private:
  struct Voice {
    uint32_t id;
    SoundEffect clip;
    const std::vector<float>* samples;
    double position;  // [Units: samples of the clip]
    float volume;
    float step;       // clip samples per output sample
    bool loop;
  };

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  int outputRate_;
  uint32_t nextId_ = 1;
  bool muted_ = false;
};

}  // namespace evac
