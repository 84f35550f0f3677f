/*
 * Turns Play requests into voices and sums them into mono float output when Mix is called. Play,
 * Stop and Mix can run on different threads, so the voice list, mute flag and voice ids are
 * touched under one mutex. Each voice carries a fractional position in its clip, which Mix moves
 * on by the voice's step.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClips.h"

namespace evac {

AudioMixer::AudioMixer(int outputRate) : outputRate_(std::max(outputRate, 1)) { voices_.reserve(kMaxVoices); }

uint32_t AudioMixer::Play(SoundEffect clip, float volume, float pitch, bool loop) {
  const std::vector<float>& samples = AudioClips::Get(clip);
  std::lock_guard lock(mutex_);
  const uint32_t id = nextId_++;
  // Ids skip 0 on wrap-around, because AudioSource uses 0 for having no voice.
  if (nextId_ == 0) nextId_ = 1;
  // New voices are appended, so the front one is the oldest.
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  // With equal clip and output rates, pitch 2 gives step 2, so the clip ends in half the time.
  const float step = std::max(pitch, 0.01f) * AudioClips::kSampleRate / static_cast<float>(outputRate_);
  voices_.push_back({id, clip, &samples, 0.0, std::clamp(volume, 0.0f, 1.0f), step, loop});
  return id;
}

void AudioMixer::Stop(uint32_t voice) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::StopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

void AudioMixer::SetMuted(bool muted) {
  std::lock_guard lock(mutex_);
  muted_ = muted;
}

void AudioMixer::SetOutputRate(int outputRate) {
  std::lock_guard lock(mutex_);
  // Going from 44100 to 22050 gives scale 2: half as many output samples per second, each stepping
  // twice as far, keeps the pitch.
  const float scale = static_cast<float>(outputRate_) / static_cast<float>(std::max(outputRate, 1));
  outputRate_ = std::max(outputRate, 1);
  for (Voice& v : voices_) v.step *= scale;
}

size_t AudioMixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

bool AudioMixer::IsPlaying(SoundEffect clip) const {
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(), [clip](const Voice& v) { return v.clip == clip; });
}

bool AudioMixer::muted() const {
  std::lock_guard lock(mutex_);
  return muted_;
}

void AudioMixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames));
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    const std::vector<float>& s = *v.samples;
    const double length = static_cast<double>(s.size());
    for (int i = 0; i < frames && length > 1; ++i) {
      // Interpolation reads sample k + 1, so the position must stay below length - 1. A looping
      // clip of 5 samples at 4.5 wraps to 0.5, keeping the fraction.
      if (v.position >= length - 1) {
        if (!v.loop) break;
        v.position = std::fmod(v.position, length - 1);
      }
      const size_t k = static_cast<size_t>(v.position);
      const float t = static_cast<float>(v.position - static_cast<double>(k));
      out[i] += (s[k] + (s[k + 1] - s[k]) * t) * v.volume;
      v.position += v.step;
    }
  }
  // The size becomes a double before 1 is subtracted, so an empty clip gives -1 and its voice is
  // dropped.
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.samples->size()) - 1; });
  // Muting comes after the positions have advanced; tanh bends loud sums into range.
  for (int i = 0; i < frames; ++i) out[i] = muted_ ? 0.0f : std::tanh(out[i]);
}

}  // namespace evac
