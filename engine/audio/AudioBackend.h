// Where played sounds go. The platform implements it on an SDL audio device that mixes the
// generated clips (AudioClips::Get); headless a NullAudioBackend counts what would be heard.
#pragma once

#include <cstdint>

#include "engine/audio/SoundEffect.h"

namespace evac {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts a voice; returns its id (never 0), which Stop takes. `pitch` scales speed and
  // frequency together (1 = as generated).
  virtual uint32_t Play(SoundEffect clip, float volume, float pitch, bool loop) = 0;
  // A voice that already ended is ignored.
  virtual void Stop(uint32_t voice) = 0;
  // Silences (or restores) everything at once: the listener was switched off (or on).
  virtual void SetMuted(bool muted) = 0;
};

}  // namespace evac
