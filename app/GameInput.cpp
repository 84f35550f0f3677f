#include "app/GameInput.h"

namespace evac {

ScenarioInput GameScenarioInput() {
  ScenarioInput input;
  return input;
}

}  // namespace evac
