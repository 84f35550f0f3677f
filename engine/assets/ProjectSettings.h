// assets/project.json: layer names, tags, physics step, frame rate, reference resolution and
// window size.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Vector2.h"

namespace evac {

struct ProjectSettings {
  std::array<std::string, 32> layers;  // index = layer number; empty = unused
  std::vector<std::string> tags;       // "Untagged" is always valid
  double fixedDeltaTime = 0.02;        // [Units: s] [Limit: > 0]
  int targetFrameRate = 60;
  Vector2 referenceResolution{1080, 1920};
  Vector2 windowSize{540, 960};

  // -1 when there is no such layer.
  int LayerIndex(std::string_view name) const;
  uint32_t LayerMask(std::initializer_list<std::string_view> names) const;
  bool HasTag(std::string_view tag) const;

  // Throws LoadError naming `file` and the bad key.
  static ProjectSettings FromJson(const nlohmann::json& json, const std::string& file);
};

}  // namespace evac
