// libFuzzer target: a scene or template file's text through the loader, with the game's types
// and the shipped templates it may name. Staged as a scene and as a template, then thrown
// away; every input must end in staged objects or a LoadError, nothing else.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/SceneLoader.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"
#include "engine/scene/internal/WorldInternals.h"

namespace {

evac::World& FuzzWorld() {
  static std::unique_ptr<evac::World> world = [] {
    evac::RegisterGameTypes();
    return std::make_unique<evac::World>(evac::World::Config{.buildFile = ""});
  }();
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  evac::World& world = FuzzWorld();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    world.assets().ReplaceText("fuzz/scene.json", text);
    for (evac::GameObject* root : evac::SceneLoader::StageScene(world, "fuzz/scene.json")) evac::WorldInternals::DestroyDetached(world, root);
  } catch (const evac::LoadError&) {
  }
  try {
    world.assets().ReplaceText("fuzz/template.json", text);
    world.assets().LoadTemplate("fuzz/template.json");
  } catch (const evac::LoadError&) {
  }
  return 0;
}
