// How scenarios hold the joystick and click buttons in this build.
#pragma once

#include "engine/scenario/Scenario.h"

namespace evac {

ScenarioInput GameScenarioInput();

}  // namespace evac
