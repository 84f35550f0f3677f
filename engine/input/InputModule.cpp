// Entry points of this module (see engine/scene/internal/Modules.h).
#include "engine/input/InputSystem.h"
#include "engine/input/Joystick.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/internal/Modules.h"

namespace evac {

void RegisterInputTypes() { RegisterComponent<Joystick, Behaviour>("Joystick"); }
std::unique_ptr<EngineSystem> CreateInputSystem(World& world) { return std::make_unique<InputSystem>(world); }

}  // namespace evac
