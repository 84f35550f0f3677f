/*
 * Turns the autoplay flags into options and plays the bot through its range without a window.
 * ParseAutoplayArgs reads flag and value pairs; RunAutoplayHeadless opens one world from the
 * result and steps it until the bot is finished. In each step the bot queues its input, the world
 * runs the frame and the bot then looks at the outcome, so input is always in place before the
 * frame that consumes it.
 */
#include "app/autoplay/AutoplayRun.h"

#include <charconv>
#include <chrono>
#include <ostream>

#include "engine/base/UsageError.h"
#include "engine/prefs/Prefs.h"
#include "engine/scenario/GameSession.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"

namespace evac {

AutoplayRunOptions ParseAutoplayArgs(const std::vector<std::string>& args) {
  AutoplayRunOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // An unknown flag in last place is reported as unknown, not as lacking a value.
    if (i + 1 >= args.size()) throw UsageError(flag == "--levels" || flag == "--seed" ? flag + " needs a value" : "unknown option " + flag);
    const std::string& value = args[++i];
    if (flag == "--levels") {
      ParseLevelRange(value, o.play);
    } else if (flag == "--seed") {
      // from_chars stops at the first non-digit, so "12x" leaves end short of the value's end and
      // is refused; "-1" and numbers too big for 64 bits fail through ec.
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), o.seed);
      if (ec != std::errc() || end != value.data() + value.size() || o.seed == 0)
        throw UsageError("--seed expects a whole number >= 1, got \"" + value + "\"");
    } else {
      throw UsageError("unknown option " + flag);
    }
  }
  return o;
}

int RunAutoplayHeadless(const AutoplayRunOptions& options, std::ostream& out, std::ostream& err) {
  SessionOptions session;
  session.registerTypes = RegisterGameTypes;
  session.seed = options.seed;
  session.inMemoryPrefs = true;
  auto world = OpenSession(session, err);
  // Starting later in the campaign is a save with that many levels behind it, nothing more.
  if (options.play.firstLevel > 1) world->prefs().SetInt("Level", options.play.firstLevel - 1);
  AutoPlayer bot(*world, options.play, out);
  const auto started = std::chrono::steady_clock::now();
  while (!bot.finished()) {
    bot.BeforeFrame();
    world->RunFrame(1.0 / 60.0);
    bot.AfterFrame();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  out << "autoplay: " << bot.levelsCompleted() << " level(s) completed in " << world->time().time() << " s of game time ("
      << seconds << " s real)" << (bot.exitCode() == 0 ? "" : "; a level could not be completed") << "\n";
  return bot.exitCode();
}

}  // namespace evac
