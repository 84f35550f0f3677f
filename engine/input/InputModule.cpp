// Entry points of this module (declared in InputModule.h).
#include "engine/input/InputModule.h"

#include "engine/input/InputSystem.h"
#include "engine/input/Joystick.h"
#include "engine/reflect/TypeBuilder.h"

namespace evac {

void RegisterInputTypes() { RegisterComponent<Joystick, Behaviour>("Joystick"); }
std::unique_ptr<EngineSystem> CreateInputSystem(World& world) { return std::make_unique<InputSystem>(world); }

}  // namespace evac
