// assets/project.json: layer names, tags, which layers' colliders meet in the trigger pass,
// physics step, frame rate, reference resolution and window size.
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
  // By layer: the layers whose colliders it meets in the trigger pass (a bit per layer). Every
  // layer meets every other unless "ignoredLayerPairs" lists the pair; always symmetric.
  std::array<uint32_t, 32> layerCollisions = AllLayersMeet();
  static constexpr double kMinFixedDeltaTime = 0.001;
  static constexpr double kMaxFixedDeltaTime = 1.0;
  static constexpr int kMaxFrameRate = 1000;
  static constexpr double kMaxPixels = 16384;

  double fixedDeltaTime = 0.02;             // [Units: s] [Limit: 0.001 to 1]
  int targetFrameRate = 60;                 // [Units: frames/s] [Limit: -1, or 1 to 1000]
  Vector2 referenceResolution{1080, 1920};  // [Units: px] [Limit: 1 to 16384]
  Vector2 windowSize{540, 960};             // [Units: px] [Limit: 1 to 16384]

  // -1 when there is no such layer.
  int LayerIndex(std::string_view name) const;
  uint32_t LayerMask(std::initializer_list<std::string_view> names) const;
  bool HasTag(std::string_view tag) const;
  bool LayersMeet(int a, int b) const {
    return a >= 0 && a < 32 && b >= 0 && b < 32 && (layerCollisions[static_cast<size_t>(a)] >> b & 1u);
  }
  static constexpr std::array<uint32_t, 32> AllLayersMeet() {
    std::array<uint32_t, 32> rows{};
    for (uint32_t& row : rows) row = ~0u;
    return rows;
  }

  // Throws LoadError naming `file` and the bad key.
  static ProjectSettings FromJson(const nlohmann::json& json, const std::string& file);
};

}  // namespace evac
