#include "engine/audio/AudioClips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace evac {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Deterministic white noise in [-1, 1] (the game's random source is for gameplay only).
class Noise {
 public:
  float Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }

 private:
  uint32_t state_ = 0x2545F491u;
};

// A sine oscillator whose frequency may change every sample (chirps stay click-free).
class Oscillator {
 public:
  float Sine(double hz) {
    phase_ += kTwoPi * hz / AudioClips::kSampleRate;
    return static_cast<float>(std::sin(phase_));
  }
  // Band-limited enough for short effects: a few odd harmonics.
  float Squarish(double hz) {
    phase_ += kTwoPi * hz / AudioClips::kSampleRate;
    return static_cast<float>(std::sin(phase_) + std::sin(3 * phase_) / 3 + std::sin(5 * phase_) / 5);
  }
  float Triangle(double hz) {
    phase_ += kTwoPi * hz / AudioClips::kSampleRate;
    double p = std::fmod(phase_ / kTwoPi, 1.0);
    return static_cast<float>(4 * std::fabs(p - 0.5) - 1);
  }

 private:
  double phase_ = 0;
};

float Decay(float t, float tau) { return std::exp(-t / tau); }
// Linear rise over `attack` seconds, so notes do not start with a click.
float Attack(float t, float attack) { return t < attack ? t / attack : 1.0f; }

// A played note: pitch, start and length within the clip.
struct Note {
  float hz, start, length;
};

float Notes(const Note* notes, size_t count, float t, std::array<Oscillator, 8>& osc, float tau) {
  float s = 0;
  for (size_t i = 0; i < count && i < osc.size(); ++i) {
    float local = t - notes[i].start;
    if (local < 0 || local > notes[i].length) continue;
    float env = Attack(local, 0.008f) * Decay(local, tau) * std::min(1.0f, (notes[i].length - local) / 0.03f);
    s += env * (osc[i].Sine(notes[i].hz) + 0.3f * osc[i].Sine(notes[i].hz * 2 + 0.5));
  }
  return s;
}

void Synthesize(SoundEffect effect, std::vector<float>& out) {
  Noise noise;
  std::array<Oscillator, 8> osc{};
  float lowpass = 0;
  const float dt = 1.0f / AudioClips::kSampleRate;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) * dt;
    float s = 0;
    switch (effect) {
      case SoundEffect::Shot: {
        // A noise crack over a falling low thump.
        lowpass += 0.35f * (noise.Next() - lowpass);
        s = 0.9f * lowpass * Decay(t, 0.035f) + 0.6f * osc[0].Sine(50 + 90 * Decay(t, 0.03f)) * Decay(t, 0.06f);
        break;
      }
      case SoundEffect::Hit: {
        lowpass += 0.2f * (noise.Next() - lowpass);
        s = 0.8f * osc[0].Sine(90 + 120 * Decay(t, 0.02f)) * Decay(t, 0.045f) + 0.5f * lowpass * Decay(t, 0.02f);
        break;
      }
      case SoundEffect::Coin: {
        // Two bright steps up, the classic pickup.
        double hz = t < 0.07f ? 987.77 : 1318.51;
        s = 0.5f * osc[0].Squarish(hz) * Attack(t, 0.004f) * Decay(t, t < 0.07f ? 1.0f : 0.12f);
        break;
      }
      case SoundEffect::CashIn: {
        // A rising chirp with a fifth above it: money counted in.
        double hz = 600 + 1200 * std::min(1.0f, t / 0.35f);
        s = (0.6f * osc[0].Sine(hz) + 0.3f * osc[1].Sine(hz * 1.5)) * Attack(t, 0.01f) * Decay(t, 0.2f);
        break;
      }
      case SoundEffect::Door: {
        // A low creak: a wobbling buzz that swells and fades.
        double hz = 70 + 25 * t + 6 * std::sin(kTwoPi * 11 * t);
        lowpass += 0.08f * (osc[0].Squarish(hz) - lowpass);
        s = 1.5f * lowpass * std::sin(3.14159265f * t / 0.6f) + 0.05f * noise.Next() * Decay(t, 0.1f);
        break;
      }
      case SoundEffect::LevelComplete: {
        static constexpr Note notes[] = {{523.25f, 0.0f, 0.3f}, {659.25f, 0.15f, 0.3f}, {783.99f, 0.3f, 0.3f}, {1046.5f, 0.45f, 0.75f}};
        s = 0.45f * Notes(notes, 4, t, osc, 0.35f);
        break;
      }
      case SoundEffect::LevelFailed: {
        // Falling steps, the last one sagging with a slow vibrato.
        static constexpr float pitch[] = {392.0f, 369.99f, 349.23f, 329.63f};
        int step = std::min(3, static_cast<int>(t / 0.2f));
        double hz = pitch[step] * (step == 3 ? 1.0 + 0.015 * std::sin(kTwoPi * 5 * t) - 0.05 * (t - 0.6) : 1.0);
        float local = t - 0.2f * static_cast<float>(step);
        s = 0.5f * osc[0].Triangle(hz) * Attack(local, 0.01f) * (step == 3 ? Decay(local, 0.25f) : 1.0f);
        break;
      }
      case SoundEffect::Click: {
        s = 0.7f * osc[0].Sine(2000) * Decay(t, 0.005f) + 0.3f * noise.Next() * Decay(t, 0.002f);
        break;
      }
      case SoundEffect::Death: {
        // A sagging groan under a soft thud: lower and longer than a hit.
        double hz = 160 * (1.0 - 0.55 * std::min(1.0f, t / 0.45f)) + 4 * std::sin(kTwoPi * 7 * t);
        lowpass += 0.12f * (noise.Next() - lowpass);
        s = (0.7f * osc[0].Squarish(hz) * 0.5f + 0.5f * lowpass) * Attack(t, 0.01f) * Decay(t, 0.18f) +
            0.6f * osc[1].Sine(60 + 60 * Decay(t, 0.03f)) * Decay(t, 0.08f);
        break;
      }
      case SoundEffect::Purchase: {
        // Register bell: two quick rising notes with a ringing top.
        static constexpr Note notes[] = {{880.0f, 0.0f, 0.12f}, {1318.51f, 0.08f, 0.4f}};
        s = 0.6f * Notes(notes, 2, t, osc, 0.15f);
        break;
      }
      case SoundEffect::Refused: {
        // Two low buzzes: a plain "no".
        const bool on = t < 0.09f || (t > 0.13f && t < 0.22f);
        const float local = t < 0.11f ? t : t - 0.13f;
        s = on ? 0.5f * osc[0].Squarish(155) * Attack(local, 0.005f) * std::min(1.0f, (0.09f - local) / 0.01f) : 0.0f;
        break;
      }
      case SoundEffect::Cage: {
        // A metal latch: a sharp clank with inharmonic ringing partials.
        lowpass += 0.5f * (noise.Next() - lowpass);
        s = 0.5f * lowpass * Decay(t, 0.01f) +
            (0.4f * osc[0].Sine(523) + 0.3f * osc[1].Sine(1187) + 0.2f * osc[2].Sine(2064)) * Attack(t, 0.002f) * Decay(t, 0.12f);
        break;
      }
      case SoundEffect::Saved: {
        // A bright three-note rise: one more person safe.
        static constexpr Note notes[] = {{659.25f, 0.0f, 0.15f}, {830.61f, 0.09f, 0.15f}, {987.77f, 0.18f, 0.32f}};
        s = 0.5f * Notes(notes, 3, t, osc, 0.2f);
        break;
      }
      case SoundEffect::Helicopter: {
        // Rotor blades: noise chopped at a rate that climbs as the engine spools up.
        lowpass += 0.15f * (noise.Next() - lowpass);
        const double rate = 9 + 9 * std::min(1.0f, t / 1.2f);
        double chop = 0.5 + 0.5 * std::sin(kTwoPi * rate * t);
        chop = chop * chop * chop;
        const float swell = std::min(1.0f, t / 0.3f) * std::min(1.0f, (1.8f - t) / 0.5f);
        s = swell * (1.4f * lowpass * static_cast<float>(chop) + 0.25f * osc[0].Sine(48 + 10 * t));
        break;
      }
    }
    out[i] = s;
  }
  // A 5 ms fade to silence so no clip ends on a step, then a common peak level.
  const size_t fade = std::min(out.size(), static_cast<size_t>(0.005f * AudioClips::kSampleRate));
  for (size_t k = 0; k < fade; ++k) out[out.size() - 1 - k] *= static_cast<float>(k) / static_cast<float>(fade);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  if (peak > 0)
    for (float& v : out) v *= 0.9f / peak;
}

}  // namespace

float AudioClips::Duration(SoundEffect effect) {
  switch (effect) {
    case SoundEffect::Shot: return 0.22f;
    case SoundEffect::Hit: return 0.15f;
    case SoundEffect::Coin: return 0.3f;
    case SoundEffect::CashIn: return 0.5f;
    case SoundEffect::Door: return 0.6f;
    case SoundEffect::LevelComplete: return 1.2f;
    case SoundEffect::LevelFailed: return 1.0f;
    case SoundEffect::Click: return 0.03f;
    case SoundEffect::Death: return 0.5f;
    case SoundEffect::Purchase: return 0.48f;
    case SoundEffect::Refused: return 0.24f;
    case SoundEffect::Cage: return 0.45f;
    case SoundEffect::Saved: return 0.5f;
    case SoundEffect::Helicopter: return 1.8f;
  }
  return 0;
}

std::vector<float> AudioClips::Generate(SoundEffect effect) {
  std::vector<float> out(static_cast<size_t>(std::lround(Duration(effect) * kSampleRate)));
  Synthesize(effect, out);
  return out;
}

const std::vector<float>& AudioClips::Get(SoundEffect effect) {
  // Immutable once made; the mixer reads them from its own thread.
  static const std::array<std::vector<float>, kSoundEffectCount> clips = [] {
    std::array<std::vector<float>, kSoundEffectCount> all;
    for (int i = 0; i < kSoundEffectCount; ++i) all[static_cast<size_t>(i)] = Generate(static_cast<SoundEffect>(i));
    return all;
  }();
  return clips[static_cast<size_t>(effect)];
}

}  // namespace evac
