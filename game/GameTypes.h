// Registers every game component type in the reflection table. Idempotent.
#pragma once

namespace evac {

void RegisterGameTypes();

}  // namespace evac
