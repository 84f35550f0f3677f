/*
 * Opens a mono float output and lets SDL pull samples from mixer_ through Callback. Play, Stop and
 * SetMuted only forward to the mixer, which Callback reads on SDL's audio thread. A device_ of 0
 * marks the silent state.
 */
#include "engine/platform/SdlAudioBackend.h"

#include <SDL.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "engine/audio/AudioClips.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#define EVAC_CAN_HUSH_STDERR 1
#endif

namespace evac {

namespace {

// The sound libraries under SDL (ALSA above all) print a screen of their own errors when no
// card is present; the player gets our one line instead. Only the opening is hushed.
class HushStderr {
 public:
  HushStderr() {
#ifdef EVAC_CAN_HUSH_STDERR
    // Text already buffered must reach the real stderr before the switch.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int devnull = open("/dev/null", O_WRONLY);
    // Without a saved descriptor stderr could not be restored, so it is then left alone.
    if (saved_ >= 0 && devnull >= 0) dup2(devnull, STDERR_FILENO);
    if (devnull >= 0) close(devnull);
#endif
  }
  ~HushStderr() {
#ifdef EVAC_CAN_HUSH_STDERR
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
#endif
  }
  HushStderr(const HushStderr&) = delete;
  HushStderr& operator=(const HushStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

SdlAudioBackend::SdlAudioBackend() {
  // Declared outside the block so the message is printed after hush has restored stderr.
  std::string reason;
  {
    HushStderr hush;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      reason = SDL_GetError();
    } else {
      SDL_AudioSpec want{}, have{};
      want.freq = AudioClips::kSampleRate;
      want.format = AUDIO_F32SYS;
      want.channels = 1;
      want.samples = 512;
      want.callback = &SdlAudioBackend::Callback;
      want.userdata = this;
      // Only the rate may differ from the request; Callback relies on the format staying mono
      // float.
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
      if (device_ == 0) {
        reason = SDL_GetError();
        // The destructor returns early when device_ is 0, so the subsystem is released here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      } else {
        mixer_.SetOutputRate(have.freq);
      }
    }
  }
  if (device_ == 0) {
    std::cerr << "evac: no audio device (" << (reason.empty() ? "none found" : reason) << "); playing without sound\n";
    return;
  }
  // SDL opens devices paused, so the mixer has its rate before the first callback.
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
  if (device_ == 0) return;
  // Closing stops the callback before mixer_ is destroyed.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

uint32_t SdlAudioBackend::Play(SoundEffect clip, float volume, float pitch, bool loop) {
  return mixer_.Play(clip, volume, pitch, loop);
}

void SdlAudioBackend::Stop(uint32_t voice) { mixer_.Stop(voice); }

void SdlAudioBackend::SetMuted(bool muted) { mixer_.SetMuted(muted); }

void SdlAudioBackend::Callback(void* self, uint8_t* stream, int bytes) {
  static_cast<SdlAudioBackend*>(self)->mixer_.Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

}  // namespace evac
