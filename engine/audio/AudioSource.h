// Plays one of the generated effects from its object: on enable (`playOnEnable`, for effect
// templates that are pooled and re-activated) or when game code or data calls Play. It plays
// only while it is live and an AudioListener is; disabling it stops its sound.
#pragma once

#include <cstdint>

#include "engine/audio/SoundEffect.h"
#include "engine/scene/Behaviour.h"

namespace evac {

template <class T>
class TypeBuilder;

class AudioSource : public Behaviour {
 public:
  SoundEffect clip = SoundEffect::Click;
  float volume = 1.0f;       // [Limit: 0..1]
  float pitch = 1.0f;        // [Limit: > 0] 2 = an octave up and twice as fast
  bool loop = false;
  bool playOnEnable = false;

  // Restarts the clip (a sound already playing from this source stops first).
  void Play();
  void Stop();
  // True from Play until the clip ends (looping: until Stop), and while the source stays live.
  bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<AudioSource>& t);

 private:
  uint32_t voice_ = 0;
  double startedAt_ = 0;  // [Units: s] unscaled time of the last Play
};

}  // namespace evac
