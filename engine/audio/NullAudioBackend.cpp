/*
 * Records requests without sound; voice ids start at 1, so stopping 0 is not counted.
 */
#include "engine/audio/NullAudioBackend.h"

namespace evac {

uint32_t NullAudioBackend::Play(SoundEffect clip, float, float, bool) {
  ++plays_;
  lastClip_ = clip;
  return nextVoice_++;
}

void NullAudioBackend::Stop(uint32_t voice) {
  if (voice != 0) ++stops_;
}

}  // namespace evac
