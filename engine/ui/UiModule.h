// Entry points of the ui module, called only by the engine's top target (engine/EngineModules.cpp),
// which is the one place that knows every module.
#pragma once

namespace evac {

void RegisterUiTypes();

}  // namespace evac
