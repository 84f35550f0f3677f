/*
 * Raises and lowers the current World's listener count as the component is enabled and disabled;
 * it reflects no fields.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/Audio.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/World.h"

namespace evac {

void AudioListener::OnEnable() { Audio::ListenerEnabled(World::Current()); }
void AudioListener::OnDisable() { Audio::ListenerDisabled(World::Current()); }
void AudioListener::Reflect(TypeBuilder<AudioListener>&) {}

}  // namespace evac
