// evac: the game. Without a window (--headless) it runs the same game for a number of frames.
#include <cstdio>
#include <memory>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/EntryPoint.h"
#include "app/Options.h"
#include "app/autoplay/AutoPlayer.h"
#include "app/autoplay/AutoplayRun.h"
#include "engine/base/UsageError.h"
#include "engine/prefs/Prefs.h"
#include "engine/scenario/GameSession.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"
#include "game/core/LaunchOptions.h"

#ifdef EVAC_HAS_PLATFORM
#include "app/GameInput.h"
#include "engine/platform/PlatformApp.h"
#endif

namespace {

// Lists each saved key with its value before deleting, so the output keeps a record of what was
// lost. An empty store is not an error: it says so and returns 0.
int ResetProgress(const evac::Options& o) {
  auto path = o.prefs ? std::filesystem::path(*o.prefs) : evac::Prefs::DefaultPath();
  evac::Prefs::OpenResult opened = evac::Prefs::OpenFile(path);
  if (!opened.message.empty()) std::cout << "evac: " << opened.message << "\n";
  evac::Prefs& prefs = *opened.prefs;
  // The keys are held in a separate vector, so the count printed after DeleteAll is still the
  // number that was there.
  std::vector<std::string> keys = prefs.Keys();
  if (keys.empty()) {
    std::cout << "No saved progress in " << path.string() << ".\n";
    return 0;
  }
  std::cout << "Deleting saved progress in " << path.string() << ":\n";
  for (const std::string& key : keys) {
    if (prefs.HoldsInt(key)) std::cout << "  " << key << " = " << prefs.GetInt(key) << "\n";
    else std::cout << "  " << key << " = " << prefs.GetFloat(key) << "\n";
  }
  prefs.DeleteAll();
  std::cout << "Deleted " << keys.size() << " key(s).\n";
  return 0;
}

// A level the build does not have is refused before anything opens: folding it into range
// would quietly play some other scene than the one asked for.
void CheckLevel(const evac::Options& o, const evac::SessionOptions& session) {
  if (!o.level) return;
  const int count = evac::SessionSceneCount(session);
  // Handled first because with a count of 0 the message below would offer the range "0 to -1".
  if (count == 0) throw evac::UsageError("--level cannot be used: the build lists no scenes");
  // Scene numbers start at 0: with 3 scenes, 2 passes and 3 is refused.
  if (*o.level >= count)
    throw evac::UsageError("--level expects a scene number from 0 to " + std::to_string(count - 1) + " (the build has " +
                           std::to_string(count) + " scenes), got \"" + std::to_string(*o.level) + "\"");
}

// Without --levels the defaults stand: start at level 1, with lastLevel 0 meaning the whole build.
evac::AutoplayOptions AutoplayRange(const evac::Options& o) {
  evac::AutoplayOptions play;
  if (o.levels) evac::ParseLevelRange(*o.levels, play);
  return play;
}

// Shares its name with the function it ends in; the evac:: on the last call picks the library one.
// Without --seed the bot gets seed 1, so repeated runs start from the same seed.
int RunAutoplayHeadless(const evac::Options& o) {
  if (o.prefs) throw evac::UsageError("--prefs cannot be used with --autoplay --headless (the bot starts from a fresh install)");
  evac::AutoplayRunOptions run;
  run.play = AutoplayRange(o);
  run.seed = o.seed.value_or(1);
  return evac::RunAutoplayHeadless(run, std::cout, std::cerr);
}

// Runs a fixed number of frames and prints where the game ended up. Options that were not given
// leave the session's own defaults in place.
int RunHeadless(const evac::Options& o) {
  evac::SessionOptions session;
  session.registerTypes = evac::RegisterGameTypes;
  if (o.prefs) session.prefsPath = *o.prefs;
  if (o.seed) session.seed = *o.seed;
  CheckLevel(o, session);
  auto world = evac::OpenSession(session, std::cerr);
  // Set before the first RunFrame, so the requested level is already known when the game starts
  // running.
  evac::LaunchOptions::Of(*world).level = o.level;
  world->debugTools = o.debug;
  // The default of 600 frames at 1/60 s each is 10 s of game time.
  const int frames = o.frames.value_or(600);
  for (int i = 0; i < frames; ++i) world->RunFrame(1.0 / 60.0);
  std::cout << "evac: ran " << frames << " frames headless; scene " << world->activeScene().buildIndex << " ("
            << world->activeScene().name << "), " << world->objectCount() << " objects\n";
  return 0;
}

#ifdef EVAC_HAS_PLATFORM
// Fills in the platform options, then lets RunPlatform own the loop. Plain play returns early;
// with --autoplay the bot is attached through the three hooks, which take the place of the
// explicit loop in the headless run.
int RunWindowed(const evac::Options& o) {
  evac::PlatformOptions platform;
  if (o.width) platform.window.width = *o.width;
  if (o.height) platform.window.height = *o.height;
  platform.window.fullscreen = o.fullscreen;
  platform.session.registerTypes = evac::RegisterGameTypes;
  if (o.prefs) platform.session.prefsPath = *o.prefs;
  if (o.seed) platform.session.seed = *o.seed;
  CheckLevel(o, platform.session);
  // The world does not exist yet, so the level travels in a hook that runs once it does.
  if (o.level) platform.onWorldCreated = [level = o.level](evac::World& world) { evac::LaunchOptions::Of(world).level = level; };
  platform.debugTools = o.debug;
  platform.screenshot = o.screenshot;
  if (o.screenshot) platform.frames = o.frames.value_or(60);
  else platform.exitAfterFrames = o.frames.value_or(0);
  platform.scenario = o.scenario;
  platform.scenarioInput = evac::GameScenarioInput();
  if (!o.autoplay) return evac::RunPlatform(platform);
  // The bot plays in the window. Its progress stays in memory unless --prefs names a file, so
  // watching it never touches the player's own saved game.
  if (!o.prefs) platform.session.inMemoryPrefs = true;
  const evac::AutoplayOptions play = AutoplayRange(o);
  // Declared outside the hooks because all three share it, and it can only be built once there is
  // a world to give it. The hooks capture these locals by reference, which holds because
  // RunPlatform is called before this function returns.
  std::unique_ptr<evac::AutoPlayer> bot;
  platform.onWorldCreated = [&](evac::World& world) {
    // Level N is reached by a save with N - 1 levels behind it, so a first level of 3 stores 2. A
    // file named with --prefs keeps its own progress instead.
    if (play.firstLevel > 1 && !o.prefs) world.prefs().SetInt("Level", play.firstLevel - 1);
    bot = std::make_unique<evac::AutoPlayer>(world, play, std::cout);
  };
  platform.beforeFrame = [&](evac::World&, int64_t) {
    bot->BeforeFrame();
    return true;
  };
  platform.afterFrame = [&](evac::World&) {
    bot->AfterFrame();
    return !bot->finished();
  };
  const int status = evac::RunPlatform(platform);
  // A platform failure outranks the bot's result. After this point only the bot's own flags are
  // read, not the world it played in.
  if (status != 0) return status;
  // Closing the window before the range is played is a run that did not finish.
  return bot && bot->finished() ? bot->exitCode() : 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // Parsing happens inside the callback, so a UsageError thrown by it or by any mode passes
  // through RunEntryPoint.
  return evac::RunEntryPoint("evac", evac::kUsage, [&]() -> int {
    const evac::Options options = evac::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::fputs(evac::kUsage, stdout);
      return 0;
    }
    // The order of these tests decides which mode wins: a reset is done alone even if --headless
    // is also given, and the autoplay pair must be tested before --headless by itself, which would
    // otherwise take it.
    if (options.resetProgress) return ResetProgress(options);
    if (options.headless && options.autoplay) return RunAutoplayHeadless(options);
    if (options.headless) return RunHeadless(options);
#ifdef EVAC_HAS_PLATFORM
    return RunWindowed(options);
#else
    std::fprintf(stderr, "evac: this build has no window; use --headless\n");
    return 2;
#endif
  });
}
