/*
 * Turns session options into a World in a fixed order: types first, then the config with its
 * preferences store, then scene 0. Counting scenes takes a separate, lighter path through the
 * build list.
 */
#include "engine/scenario/GameSession.h"

#include <chrono>
#include <ostream>

#include "engine/assets/AssetDatabase.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"

namespace evac {

std::unique_ptr<World> OpenSession(const SessionOptions& options, std::ostream& messages) {
  if (options.registerTypes) options.registerTypes();
  World::Config config;
  config.projectRoot = options.projectRoot;
  config.buildFile = options.buildFile;
  // The test is whether a seed was given, not its value, so a seed of 0 is used as it stands.
  config.seed = options.seed ? *options.seed
                              : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  if (options.inMemoryPrefs) {
    config.prefs = Prefs::OpenInMemory();
  } else {
    Prefs::OpenResult opened = Prefs::OpenFile(options.prefsPath ? *options.prefsPath : Prefs::DefaultPath());
    if (!opened.message.empty()) messages << "evac: " << opened.message << "\n";
    config.prefs = std::move(opened.prefs);
  }
  // The caller's stream outlives the session it opens.
  config.prefs->SetDamageReport([&messages](const std::string& message) { messages << "evac: " << message << "\n"; });
  // The preferences leave with the config here, so the damage report has to be attached before
  // this line.
  auto world = std::make_unique<World>(std::move(config));
  world->LoadScene(0);
  return world;
}

int SessionSceneCount(const SessionOptions& options) {
  if (options.buildFile.empty()) return 0;
  AssetDatabase assets(options.projectRoot.empty() ? std::filesystem::path(EVAC_SOURCE_DIR) : options.projectRoot);
  return static_cast<int>(assets.LoadBuildList(options.buildFile).size());
}

}  // namespace evac
