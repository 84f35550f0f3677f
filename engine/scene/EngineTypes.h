// Registers the engine's own types (game objects, transforms, behaviours and every engine
// component) in the reflection table. Idempotent; the World calls it on construction.
#pragma once

namespace evac {

void RegisterEngineTypes();

}  // namespace evac
