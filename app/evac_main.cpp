// evac: the game. Without a window (--headless) it runs the same game for a number of frames.
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/assets/LoadError.h"
#include "engine/prefs/Prefs.h"
#include "engine/scenario/GameSession.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"

namespace {

int ResetProgress(const evac::Options& o) {
  auto path = o.prefs ? std::filesystem::path(*o.prefs) : evac::Prefs::DefaultPath();
  evac::Prefs::OpenResult opened = evac::Prefs::OpenFile(path);
  if (!opened.message.empty()) std::cout << "evac: " << opened.message << "\n";
  evac::Prefs& prefs = *opened.prefs;
  std::vector<std::string> keys = prefs.Keys();
  if (keys.empty()) {
    std::cout << "No saved progress in " << path.string() << ".\n";
    return 0;
  }
  std::cout << "Deleting saved progress in " << path.string() << ":\n";
  for (const std::string& key : keys) {
    bool isInt = prefs.GetInt(key, 0) == prefs.GetInt(key, 1);
    if (isInt) std::cout << "  " << key << " = " << prefs.GetInt(key) << "\n";
    else std::cout << "  " << key << " = " << prefs.GetFloat(key) << "\n";
  }
  prefs.DeleteAll();
  std::cout << "Deleted " << keys.size() << " key(s).\n";
  return 0;
}

int RunHeadless(const evac::Options& o) {
  evac::SessionOptions session;
  session.registerTypes = evac::RegisterGameTypes;
  if (o.prefs) session.prefsPath = *o.prefs;
  if (o.seed) session.seed = *o.seed;
  auto world = evac::OpenSession(session, std::cerr);
  if (o.level) world->launchLevel = *o.level;
  const int frames = o.frames.value_or(600);
  for (int i = 0; i < frames; ++i) world->RunFrame(1.0 / 60.0);
  std::cout << "evac: ran " << frames << " frames headless; scene " << world->activeScene().buildIndex << " ("
            << world->activeScene().name << "), " << world->objectCount() << " objects\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  evac::Options options;
  try {
    options = evac::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "evac: %s\n%s", e.what(), evac::kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(evac::kUsage, stdout);
    return 0;
  }
  try {
    if (options.resetProgress) return ResetProgress(options);
    if (options.headless) return RunHeadless(options);
    std::fprintf(stderr, "evac: this build has no window yet; use --headless\n");
    return 2;
  } catch (const evac::LoadError& e) {
    std::fprintf(stderr, "evac: %s\n", e.what());
    return 2;
  } catch (const evac::PrefsError& e) {
    std::fprintf(stderr, "evac: %s\n", e.what());
    return 2;
  }
}
