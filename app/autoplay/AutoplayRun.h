// Runs the autoplay bot headless: a fresh install (in-memory preferences), a fixed seed, frames
// of 1/60 s as fast as the machine goes, until the bot has played its range or given up.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/autoplay/AutoPlayer.h"

namespace evac {

struct AutoplayRunOptions {
  AutoplayOptions play;
  uint64_t seed = 1;
};

// The flags after --autoplay: --levels A-B (or N) and --seed N. Throws UsageError
// naming the bad flag or value.
AutoplayRunOptions ParseAutoplayArgs(const std::vector<std::string>& args);

// Returns the process exit status: 0 when every level of the range was completed.
int RunAutoplayHeadless(const AutoplayRunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace evac
