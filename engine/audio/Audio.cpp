/*
 * Keeps one AudioState per World and routes sound to the installed backend, or to the state's own
 * null one. Enabled listeners are counted: the first unmutes the backend, the last to leave mutes
 * it, and Play starts nothing while the count is zero.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/scene/WorldLocal.h"
#include "engine/scene/World.h"

namespace evac {
namespace {
struct AudioState {
  NullAudioBackend null;
  AudioBackend* installed = nullptr;
  int listeners = 0;
  AudioBackend& backend() { return installed ? *installed : null; }
};
AudioState& State(World& world) { return WorldLocal<AudioState>::Get(world); }
}  // namespace

void Audio::SetBackend(World& world, AudioBackend* backend) {
  AudioState& s = State(world);
  s.installed = backend;
  // The new backend may have missed earlier listener changes, so it is told the current mute state
  // at once.
  s.backend().SetMuted(s.listeners == 0);
}

AudioBackend& Audio::backend(World& world) { return State(world).backend(); }
NullAudioBackend& Audio::nullBackend(World& world) { return State(world).null; }
bool Audio::listening(World& world) { return State(world).listeners > 0; }

uint32_t Audio::Play(SoundEffect clip, float volume, float pitch, bool loop) {
  AudioState& s = State(World::Current());
  if (s.listeners == 0) return 0;
  return s.backend().Play(clip, volume, pitch, loop);
}

void Audio::Stop(uint32_t voice) {
  if (voice == 0) return;
  // A World tearing down stops its voices; it must not make a state to do so.
  if (World* world = World::TryCurrent())
    if (AudioState* s = WorldLocal<AudioState>::Find(*world)) s->backend().Stop(voice);
}

void Audio::ListenerEnabled(World& world) {
  AudioState& s = State(world);
  if (s.listeners++ == 0) s.backend().SetMuted(false);
}

void Audio::ListenerDisabled(World& world) {
  // Find rather than Get, as in Stop: disabling a listener during teardown must not create a
  // state.
  AudioState* s = WorldLocal<AudioState>::Find(world);
  if (s && s->listeners > 0 && --s->listeners == 0) s->backend().SetMuted(true);
}

}  // namespace evac
