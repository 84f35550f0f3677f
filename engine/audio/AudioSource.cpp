/*
 * Ties a component's sound to one backend voice, remembered by id in voice_, where 0 means none.
 * Enabling may start it and disabling stops it. Whether it still plays is worked out from the
 * clock, without asking the backend.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClips.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/World.h"

namespace evac {

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  // Only one id is kept, so the old voice must stop before its id is overwritten.
  Stop();
  voice_ = Audio::Play(clip, volume, pitch, loop);
  startedAt_ = World::Current().time().unscaledTime();
}

void AudioSource::Stop() {
  Audio::Stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const {
  if (voice_ == 0 || !isActiveAndEnabled()) return false;
  if (loop) return true;
  double elapsed = World::Current().time().unscaledTime() - startedAt_;
  // A 1 s clip at pitch 2 counts as playing for 0.5 s of unscaled time.
  return elapsed < AudioClips::Duration(clip) / pitch;
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip);
  t.Field("volume", &AudioSource::volume).Range(0, 1);
  t.Field("pitch", &AudioSource::pitch).Positive();
  t.Field("loop", &AudioSource::loop);
  t.Field("playOnEnable", &AudioSource::playOnEnable);
  t.ReadOnly<bool>("isPlaying", &AudioSource::isPlaying);
  t.Method("Play", &AudioSource::Play);
  t.Method("Stop", &AudioSource::Stop);
}

}  // namespace evac
