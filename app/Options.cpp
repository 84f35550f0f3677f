/*
 * Turns the argument list into an Options value, or throws UsageError at the first problem it
 * meets. ParseOptions walks the arguments once, left to right, and numeric values go through a
 * range-checked parser as they are read. Once the whole line is read, CheckModes looks at the
 * combination, so the order in which flags were typed does not affect which combinations are
 * refused. Flags that were not given stay empty optionals or false, which is how the mode checks
 * tell "not given" from a value equal to a default.
 */
#include "app/Options.h"

#include <charconv>
#include <limits>
#include "engine/base/UsageError.h"

namespace evac {

// A const at namespace scope is private to its source file by default; the extern declaration in
// the included header is what lets other files link to this one.
const char* const kUsage =
    "usage: evac [options]\n"
    "  --level N            start at scene N of the build (saved progress is not changed)\n"
    "  --prefs PATH         keep saved progress in PATH instead of the default location\n"
    "  --reset-progress     delete all saved progress (prints what it deletes) and exit\n"
    "  --width W --height H window size in pixels (default 540 x 960)\n"
    "  --fullscreen         start in fullscreen\n"
    "  --headless           run without a window (with --frames N, default 600)\n"
    "  --frames N           run N frames and exit\n"
    "  --screenshot FILE    render --frames N frames (default 60) and write the last as PNG\n"
    "  --scenario FILE      apply a scenario's steps while running (with --screenshot)\n"
    "  --seed N             seed the random source (runs repeat exactly)\n"
    "  --debug              show the debug level button (lists every level of the build)\n"
    "  --autoplay           the autoplay bot plays from a fresh install (kept in memory unless\n"
    "                       --prefs is given), one line per level; non-zero exit if it fails\n"
    "  --levels A-B         with --autoplay: play levels A to B (default: all and the first of the loop)\n"
    "  --help               show this text\n";

namespace {
template <class T>
T Number(const std::string& flag, const std::string& text, T min, T max = std::numeric_limits<T>::max()) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "12px" parses as 12 but stops at the "p", so it is refused.
  // Empty text, a leading "+" or space, and a number too large for T are refused here too.
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    std::string range = ">= " + std::to_string(min);
    // An upper limit is mentioned only when the caller narrowed it: --width says "from 64 to
    // 16384", --frames just ">= 1".
    if (max != std::numeric_limits<T>::max()) range = "from " + std::to_string(min) + " to " + std::to_string(max);
    throw UsageError(flag + " expects a whole number " + range + ", got \"" + text + "\"");
  }
  return value;
}
// A flag that the chosen mode would not use is refused: silently ignoring it would run
// something other than what was asked for.
void CheckModes(const Options& o) {
  // Throws at once, so when several flags conflict only the first one checked is reported.
  auto refuse = [](bool given, const char* flag, const std::string& why) {
    if (given) throw UsageError(std::string(flag) + " cannot be used " + why);
  };
  refuse(o.levels.has_value() && !o.autoplay, "--levels", "without --autoplay (it is the bot's range)");
  if (o.autoplay) {
    const std::string why = "with --autoplay (the bot plays its own range from a fresh install)";
    refuse(o.resetProgress, "--reset-progress", why);
    refuse(o.screenshot.has_value(), "--screenshot", why);
    refuse(o.scenario.has_value(), "--scenario", why);
    refuse(o.level.has_value(), "--level", why + "; use --levels");
  }
  // --prefs stays allowed because it selects which saved progress is deleted.
  if (o.resetProgress) {
    const std::string why = "with --reset-progress (it only deletes the saved progress; --prefs says where)";
    refuse(o.headless, "--headless", why);
    refuse(o.fullscreen, "--fullscreen", why);
    refuse(o.frames.has_value(), "--frames", why);
    refuse(o.level.has_value(), "--level", why);
    refuse(o.width.has_value(), "--width", why);
    refuse(o.height.has_value(), "--height", why);
    refuse(o.seed.has_value(), "--seed", why);
    refuse(o.screenshot.has_value(), "--screenshot", why);
    refuse(o.scenario.has_value(), "--scenario", why);
    return;
  }
  // Autoplay also reaches this block, so --autoplay --headless is accepted but adding --width to
  // it is not.
  if (o.headless) {
    const std::string why = "with --headless (there is no window)";
    refuse(o.screenshot.has_value(), "--screenshot", why);
    refuse(o.scenario.has_value(), "--scenario", why + "; run scenarios headless with evac-sim");
    refuse(o.fullscreen, "--fullscreen", why);
    refuse(o.width.has_value(), "--width", why);
    refuse(o.height.has_value(), "--height", why);
  }
  if (o.scenario) {
    // Inside this block a scenario is known to be present, so only the missing screenshot needs
    // testing.
    refuse(!o.screenshot, "--scenario", "without --screenshot (it drives the screenshot frames)");
    const std::string why = "with --scenario (the scenario file sets it)";
    refuse(o.prefs.has_value(), "--prefs", "with --scenario (a scenario keeps its preferences in memory)");
    refuse(o.level.has_value(), "--level", why);
    refuse(o.seed.has_value(), "--seed", why);
  }
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Captures i by reference and steps it onto the value, so the loop's own ++i then moves past
    // it: for "--frames 10" at index 0, i becomes 1 here and 2 on the next round. Call it once per
    // flag at most.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(flag + " needs a value");
      // "--prefs --fullscreen" is a forgotten value, not a file named "--fullscreen" (a file
      // of that name can still be given as ./--fullscreen).
      if (args[i + 1].starts_with("--")) throw UsageError(flag + " needs a value, got the option " + args[i + 1]);
      return args[++i];
    };
    // A repeated flag overwrites the earlier value, so the last one wins.
    if (flag == "--headless") o.headless = true;
    else if (flag == "--reset-progress") o.resetProgress = true;
    else if (flag == "--fullscreen") o.fullscreen = true;
    else if (flag == "--help" || flag == "-h") o.help = true;
    else if (flag == "--debug") o.debug = true;
    else if (flag == "--frames") o.frames = Number<int>(flag, value(), 1);
    else if (flag == "--level") o.level = Number<int>(flag, value(), 0);
    else if (flag == "--width") o.width = Number<int>(flag, value(), 64, 16384);
    else if (flag == "--height") o.height = Number<int>(flag, value(), 64, 16384);
    else if (flag == "--seed") o.seed = Number<unsigned long long>(flag, value(), 0);
    else if (flag == "--prefs") o.prefs = value();
    else if (flag == "--screenshot") o.screenshot = value();
    else if (flag == "--scenario") o.scenario = value();
    else if (flag == "--autoplay") o.autoplay = true;
    else if (flag == "--levels") o.levels = value();
    else throw UsageError("unknown option " + flag);
  }
  CheckModes(o);
  return o;
}

}  // namespace evac
