#include "app/GameInput.h"

#include "engine/input/InputSystem.h"

namespace evac {

ScenarioInput GameScenarioInput() {
  ScenarioInput input;
  input.joystick = &InputSystem::HoldJoystick;
  input.click = &InputSystem::ClickButton;
  input.floatPrefs = {"Score", "PrizeSpritePercentage"};
  return input;
}

}  // namespace evac
