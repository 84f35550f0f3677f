// Command-line options of the evac executable.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace evac {

struct Options {
  bool headless = false;
  bool resetProgress = false;
  bool fullscreen = false;
  bool help = false;
  bool debug = false;  // show the debug level button
  std::optional<int> frames;
  std::optional<int> level;
  std::optional<int> width;
  std::optional<int> height;
  std::optional<unsigned long long> seed;
  std::optional<std::string> prefs;
  std::optional<std::string> screenshot;
  std::optional<std::string> scenario;
  bool autoplay = false;              // the bot plays (evac --autoplay)
  std::optional<std::string> levels;  // with --autoplay: "A-B" or "N"
};

// Throws UsageError with a message naming the bad flag or value.
Options ParseOptions(const std::vector<std::string>& args);
extern const char* const kUsage;

}  // namespace evac
