// Synthesises the sound effects as mono float PCM at 44.1 kHz, samples within [-1, 1]. The
// platform mixes these buffers; making them here keeps them testable headless. Every clip is
// the same on every run (the noise has a fixed seed).
#pragma once

#include <vector>

#include "engine/audio/SoundEffect.h"

namespace evac {

struct AudioClips {
  static constexpr int kSampleRate = 44100;  // [Units: samples/s]

  // [Units: s] the clip's length.
  static float Duration(SoundEffect effect);
  // A fresh buffer of round(Duration * kSampleRate) samples.
  static std::vector<float> Generate(SoundEffect effect);
  // Generated once and kept (the buffers are read-only).
  static const std::vector<float>& Get(SoundEffect effect);
};

}  // namespace evac
