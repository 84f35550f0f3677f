// evac-sim SCENARIO.json: runs a scenario headless (see engine/scenario/Scenario.h).
#include <cstdio>
#include <cstring>
#include <iostream>

#include "app/GameInput.h"
#include "engine/scenario/Scenario.h"
#include "game/GameTypes.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fprintf(stderr, "usage: evac-sim SCENARIO.json\n");
    return argc == 2 ? 0 : 2;
  }
  try {
    evac::Scenario scenario = evac::Scenario::Load(argv[1]);
    evac::ScenarioRunOptions options;
    options.registerTypes = evac::RegisterGameTypes;
    options.input = evac::GameScenarioInput();
    return evac::RunScenario(scenario, options, std::cout, std::cerr).exitCode;
  } catch (const evac::ScenarioError& e) {
    std::cerr << "evac-sim: " << e.what() << "\n";
    return 2;
  }
}
