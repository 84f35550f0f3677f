// The headless audio backend: plays nothing and counts every voice it was asked for, so tests
// and scenarios can tell whether a sound would have been heard.
#pragma once

#include "engine/audio/AudioBackend.h"

namespace evac {

class NullAudioBackend final : public AudioBackend {
 public:
  uint32_t Play(SoundEffect clip, float volume, float pitch, bool loop) override;
  void Stop(uint32_t voice) override;
  void SetMuted(bool muted) override { muted_ = muted; }

  int playCount() const noexcept { return plays_; }
  int stopCount() const noexcept { return stops_; }
  bool muted() const noexcept { return muted_; }
  SoundEffect lastClip() const noexcept { return lastClip_; }

 private:
  int plays_ = 0;
  int stops_ = 0;
  uint32_t nextVoice_ = 1;
  bool muted_ = false;
  SoundEffect lastClip_ = SoundEffect::Click;
};

}  // namespace evac
