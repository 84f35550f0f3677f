// Finds and caches the JSON asset files (project settings, build lists, scenes, templates,
// animation controllers). Asset paths are relative to assets/ first, then the project root,
// so "templates/zombie.json" and "tests/assets/build5.json" both work.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/ProjectSettings.h"

namespace evac {

struct TemplateAsset;

// A reference to a template file (authored as {"template": "templates/x.json"}).
struct TemplateRef {
  std::shared_ptr<const TemplateAsset> asset;
  explicit operator bool() const noexcept { return static_cast<bool>(asset); }
  const std::string& path() const;
};

class AssetDatabase {
 public:
  explicit AssetDatabase(std::filesystem::path projectRoot);
  ~AssetDatabase();

  const std::filesystem::path& projectRoot() const noexcept { return root_; }
  // Throws LoadError when no such file exists.
  std::filesystem::path Resolve(std::string_view assetPath) const;
  // Parsed once and cached. Throws LoadError naming the file and the parse position.
  const nlohmann::json& LoadJson(std::string_view assetPath);
  // Parses `text` as the file at `assetPath` without reading any file (tools and fuzzing),
  // dropping what was cached under that path (nothing may still use it). Throws LoadError
  // like LoadJson.
  void ReplaceText(std::string_view assetPath, std::string_view text);
  // How many times ReplaceText has run: a file staged cleanly stages the same way again until
  // this moves.
  uint64_t textReplacements() const noexcept { return textReplacements_; }
  // Keeps a file that nothing points into (a scene once staged) in a compact binary form until
  // it is loaded again, so a level's parsed tree is not held beside the objects built from it.
  // Template files stay parsed (their copies are built from the tree at every spawn).
  void Pack(std::string_view assetPath);
  // The parsed tree of a file, for a caller that takes it apart as it builds from it (a scene's
  // staging frees each object's part once built): the file stays behind in its packed form, so
  // the next load reads it back whole, whether or not the caller got to the end. Throws LoadError
  // like LoadJson.
  std::unique_ptr<nlohmann::json> TakeJson(std::string_view assetPath);
  // Parsed and checked by staging one copy (so a broken template fails at load, not at spawn).
  TemplateRef LoadTemplate(std::string_view assetPath);
  const ProjectSettings& project();
  // A build list: the ordered scene files.
  std::vector<std::string> LoadBuildList(std::string_view assetPath);

 private:
  std::filesystem::path root_;
  uint64_t textReplacements_ = 0;
  std::map<std::string, std::unique_ptr<nlohmann::json>, std::less<>> json_;
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> packed_;  // by Pack, not in json_
  std::map<std::string, std::shared_ptr<TemplateAsset>, std::less<>> templates_;
  std::unique_ptr<ProjectSettings> project_;
  std::vector<std::string> loading_;  // templates being checked, outermost first
};

}  // namespace evac
