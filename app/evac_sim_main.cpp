// evac-sim SCENARIO.json: runs a scenario headless (see engine/scenario/Scenario.h).
// evac-sim --autoplay [--levels A-B] [--seed N]: the autoplay bot plays the campaign headless.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/EntryPoint.h"
#include "app/GameInput.h"
#include "app/autoplay/AutoplayRun.h"
#include "engine/base/UsageError.h"
#include "engine/scenario/Scenario.h"
#include "game/GameTypes.h"

namespace {

constexpr const char* kUsage = "usage: evac-sim SCENARIO.json\n       evac-sim --autoplay [--levels A-B] [--seed N]\n";

// Picks the mode from the first argument: --autoplay hands everything after it to
// ParseAutoplayArgs, and otherwise exactly one scenario file is expected.
int Run(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--autoplay") == 0) {
    const auto options = evac::ParseAutoplayArgs(std::vector<std::string>(argv + 2, argv + argc));
    return evac::RunAutoplayHeadless(options, std::cout, std::cerr);
  }
  // Help counts only as the sole argument; "--help x" falls through to the loop below and is
  // refused as an unknown option.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stderr);
    return 0;
  }
  // A mistaken command line is named, not only answered with the usage text.
  if (argc < 2) throw evac::UsageError("no scenario file given");
  // Runs before the count check so that the real mistake is named: "a.json --seed 3" complains
  // about --seed, not about getting three files.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--autoplay") throw evac::UsageError("--autoplay must come first");
    if (arg == "--levels" || arg == "--seed") throw evac::UsageError(arg + " cannot be used without --autoplay");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    if (arg.rfind("--", 0) == 0) throw evac::UsageError("unknown option " + arg);
  }
  // argc includes the program name, hence the - 1: two files give argc 3 and "got 2".
  if (argc > 2) throw evac::UsageError("expects one scenario file, got " + std::to_string(argc - 1));
  evac::Scenario scenario = evac::Scenario::Load(argv[1]);
  evac::ScenarioRunOptions options;
  options.registerTypes = evac::RegisterGameTypes;
  options.input = evac::GameScenarioInput();
  return evac::RunScenario(scenario, options, std::cout, std::cerr).exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  return evac::RunEntryPoint("evac-sim", kUsage, [&] { return Run(argc, argv); });
}
