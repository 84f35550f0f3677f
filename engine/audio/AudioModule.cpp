// Entry points of this module (declared in AudioModule.h). Audio has no per-frame
// step: sources hand voices to the backend, which mixes on its own.
#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/TypeBuilder.h"

namespace evac {

void RegisterAudioTypes() {
  RegisterComponent<AudioListener, Behaviour>("AudioListener");
  RegisterComponent<AudioSource, Behaviour>("AudioSource");
}

}  // namespace evac
