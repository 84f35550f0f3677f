// Sound for one World: the backend sounds go to, and whether anyone is listening. Nothing
// plays unless an AudioListener is live (the game's sound switch disables the one on the main
// camera). The backend is the platform's device when it installed one, otherwise the World's
// own counting NullAudioBackend.
#pragma once

#include <cstdint>

#include "engine/audio/SoundEffect.h"

namespace evac {

class World;
class AudioBackend;
class NullAudioBackend;

struct Audio {
  // The platform's device for `world`; null goes back to the counting null backend. The
  // backend must outlive its use by the World.
  static void SetBackend(World& world, AudioBackend* backend);
  static AudioBackend& backend(World& world);
  static NullAudioBackend& nullBackend(World& world);
  // A live AudioListener exists.
  static bool listening(World& world);
  // Plays on the current World's backend; 0 (nothing) when no listener is live.
  static uint32_t Play(SoundEffect clip, float volume, float pitch, bool loop);
  static void Stop(uint32_t voice);

  // Kept by AudioListener.
  static void ListenerEnabled(World& world);
  static void ListenerDisabled(World& world);
};

}  // namespace evac
