/*
 * Loads asset files and keeps each parsed tree in json_ or, once packed, as MessagePack bytes in
 * packed_. LoadJson moves a packed file back into json_; Pack and TakeJson go the other way.
 * Templates hold a raw pointer into their json_ tree, so both leave a template's tree where it is.
 * LoadTemplate stages a trial copy before caching a template, and loading_ tracks the nested
 * checks under way.
 */
#include "engine/assets/AssetDatabase.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonText.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/scene/World.h"
#include "engine/scene/internal/WorldInternals.h"

namespace evac {

const std::string& TemplateRef::path() const {
  static const std::string empty;
  return asset ? asset->path : empty;
}

AssetDatabase::AssetDatabase(std::filesystem::path projectRoot) : root_(std::move(projectRoot)) {}
AssetDatabase::~AssetDatabase() = default;

std::filesystem::path AssetDatabase::Resolve(std::string_view assetPath) const {
  std::filesystem::path rel{std::string(assetPath)};
  // An absolute path is tried only as it stands; if it is not a regular file, the search ends in
  // the error below.
  if (rel.is_absolute()) {
    if (std::filesystem::is_regular_file(rel)) return rel;
  } else {
    for (const auto& base : {root_ / "assets", root_}) {
      std::filesystem::path candidate = base / rel;
      if (std::filesystem::is_regular_file(candidate)) return candidate;
    }
  }
  throw LoadError(std::string(assetPath) + ": file not found");
}

// The map owns each tree through a unique_ptr, so the returned reference survives other files
// being loaded. It ends when this path is packed, taken or replaced.
const nlohmann::json& AssetDatabase::LoadJson(std::string_view assetPath) {
  auto it = json_.find(assetPath);
  if (it != json_.end()) return *it->second;
  if (auto packed = packed_.find(assetPath); packed != packed_.end()) {
    // It parsed cleanly before, so the binary form reads back as the same tree.
    auto tree = std::make_unique<nlohmann::json>(nlohmann::json::from_msgpack(packed->second));
    // Copied because the key dies with the erased entry.
    const std::string path = packed->first;
    packed_.erase(packed);
    auto& stored = json_[path];
    stored = std::move(tree);
    return *stored;
  }
  std::filesystem::path file = Resolve(assetPath);
  std::ifstream in(file);
  if (!in) throw LoadError(std::string(assetPath) + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  // Parsed before the map is touched, so a failed parse leaves no null entry behind for the lookup
  // above to dereference.
  auto parsed = std::make_unique<nlohmann::json>(JsonText::Parse(text.str(), std::string(assetPath)));
  auto& stored = json_[std::string(assetPath)];
  stored = std::move(parsed);
  return *stored;
}

void AssetDatabase::Pack(std::string_view assetPath) {
  if (templates_.find(assetPath) != templates_.end()) return;
  auto it = json_.find(assetPath);
  // Nothing to do for a file that was never loaded or is already packed.
  if (it == json_.end()) return;
  std::vector<std::uint8_t> packed = nlohmann::json::to_msgpack(*it->second);
  packed.shrink_to_fit();
  packed_[it->first] = std::move(packed);
  json_.erase(it);
}

std::unique_ptr<nlohmann::json> AssetDatabase::TakeJson(std::string_view assetPath) {
  // The bytes stay in packed_ and the caller gets a fresh tree, so repeated takes neither read the
  // file again nor fill json_.
  if (auto packed = packed_.find(assetPath); packed != packed_.end())
    return std::make_unique<nlohmann::json>(nlohmann::json::from_msgpack(packed->second));
  const nlohmann::json& tree = LoadJson(assetPath);
  // A template's tree is shared by its copies: the caller gets its own.
  if (templates_.find(assetPath) != templates_.end()) return std::make_unique<nlohmann::json>(tree);
  auto it = json_.find(assetPath);
  // Packed while the tree is still whole, since the caller may dismantle what it receives. The key
  // is also still needed here, so the entry is erased last.
  std::vector<std::uint8_t> packed = nlohmann::json::to_msgpack(*it->second);
  packed.shrink_to_fit();
  packed_[it->first] = std::move(packed);
  std::unique_ptr<nlohmann::json> taken = std::move(it->second);
  json_.erase(it);
  return taken;
}

void AssetDatabase::ReplaceText(std::string_view assetPath, std::string_view text) {
  const std::string path(assetPath);
  ++textReplacements_;
  templates_.erase(path);
  json_.erase(path);
  packed_.erase(path);
  // The parse runs before operator[] inserts, so if it throws, the path is in none of the three
  // maps and the next LoadJson goes to the file.
  json_[path] = std::make_unique<nlohmann::json>(JsonText::Parse(text, path));
}

TemplateRef AssetDatabase::LoadTemplate(std::string_view assetPath) {
  auto it = templates_.find(assetPath);
  if (it != templates_.end()) return TemplateRef{it->second};
  // A template reached again while it is still being checked leads back to itself, through a
  // child's "template" or through a template-valued field (a pool's prefab): copying it would
  // never end, so the cycle is refused here, whichever way it closes.
  for (size_t i = 0; i < loading_.size(); ++i)
    if (loading_[i] == assetPath) {
      // The chain starts at the repeated template, not at the outermost one: with x, a, b being
      // checked, reaching a again reports "a -> b -> a".
      std::string chain;
      for (size_t k = i; k < loading_.size(); ++k) chain += loading_[k] + " -> ";
      throw LoadError(std::string(assetPath) + ": the template instantiates itself (" + chain + std::string(assetPath) + ")");
    }
  const nlohmann::json& json = LoadJson(assetPath);
  if (!json.is_object()) throw LoadError(std::string(assetPath) + ": a template is one object");
  auto asset = std::make_shared<TemplateAsset>();
  asset->path = std::string(assetPath);
  // Points into the tree owned by json_, not a copy, which is why that entry must outlive the
  // template.
  asset->json = &json;
  // Staged once now, so a broken template fails at load, not at spawn; only a sound one is
  // kept.
  loading_.push_back(asset->path);
  try {
    World& world = World::Current();
    GameObject* probe = SceneLoader::StageTemplate(world, TemplateRef{asset});
    WorldInternals::DestroyDetached(world, probe);
  } catch (...) {
    // The entry is removed on failure too; otherwise a later attempt at the same template would be
    // reported as a cycle.
    loading_.pop_back();
    throw;
  }
  loading_.pop_back();
  templates_[asset->path] = asset;
  return TemplateRef{asset};
}

const ProjectSettings& AssetDatabase::project() {
  // If loading or checking throws, project_ stays null and the next call tries again.
  if (!project_) project_ = std::make_unique<ProjectSettings>(ProjectSettings::FromJson(LoadJson("project.json"), "assets/project.json"));
  return *project_;
}

std::vector<std::string> AssetDatabase::LoadBuildList(std::string_view assetPath) {
  const nlohmann::json& json = LoadJson(assetPath);
  const nlohmann::json* list = &json;
  // Accepts a bare array or an object with "scenes"; an object without that key fails the array
  // check below.
  if (json.is_object() && json.contains("scenes")) list = &json["scenes"];
  if (!list->is_array()) throw LoadError(std::string(assetPath) + ": scenes: expected a list of scene files");
  std::vector<std::string> scenes;
  for (size_t i = 0; i < list->size(); ++i) {
    if (!(*list)[i].is_string())
      throw LoadError(std::string(assetPath) + ": scenes[" + std::to_string(i) + "]: expected a scene file path");
    scenes.push_back((*list)[i].get<std::string>());
    Resolve(scenes.back());  // a missing scene is reported now, not when it is reached
  }
  return scenes;
}

}  // namespace evac
