#include "engine/platform/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClips.h"

namespace evac {

namespace {
constexpr int kMaxVoices = 32;  // past this, the oldest voice gives way
}

SdlAudioBackend::SdlAudioBackend() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{}, have{};
  want.freq = AudioClips::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &SdlAudioBackend::Callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  outputRate_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

uint32_t SdlAudioBackend::Play(SoundEffect clip, float volume, float pitch, bool loop) {
  const std::vector<float>& samples = AudioClips::Get(clip);
  std::lock_guard lock(mutex_);
  const uint32_t id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  const float step = std::max(pitch, 0.01f) * AudioClips::kSampleRate / static_cast<float>(outputRate_);
  voices_.push_back({id, &samples, 0.0, std::clamp(volume, 0.0f, 1.0f), step, loop});
  return id;
}

void SdlAudioBackend::Stop(uint32_t voice) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void SdlAudioBackend::SetMuted(bool muted) {
  std::lock_guard lock(mutex_);
  muted_ = muted;
}

void SdlAudioBackend::Callback(void* self, uint8_t* stream, int bytes) {
  static_cast<SdlAudioBackend*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void SdlAudioBackend::Mix(float* out, int frames) {
  std::memset(out, 0, sizeof(float) * frames);
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    const std::vector<float>& s = *v.samples;
    const double length = static_cast<double>(s.size());
    for (int i = 0; i < frames && length > 1; ++i) {
      if (v.position >= length - 1) {
        if (!v.loop) break;
        v.position = std::fmod(v.position, length - 1);
      }
      const size_t k = static_cast<size_t>(v.position);
      const float t = static_cast<float>(v.position - k);
      out[i] += (s[k] + (s[k + 1] - s[k]) * t) * v.volume;
      v.position += v.step;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.samples->size()) - 1; });
  // Muted voices keep their place (a sound switched back on mid-clip resumes in step).
  for (int i = 0; i < frames; ++i) out[i] = muted_ ? 0.0f : std::tanh(out[i]);
}

}  // namespace evac
