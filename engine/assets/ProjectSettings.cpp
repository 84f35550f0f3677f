/*
 * Turns the project settings JSON into a checked ProjectSettings and answers layer and tag lookups
 * on it. FromJson stops at the first bad value or unknown key with a LoadError naming the file and
 * key. Ignored layer pairs are applied after the key loop, because they need the finished layer
 * names.
 */
#include "engine/assets/ProjectSettings.h"

#include <nlohmann/json.hpp>

#include "engine/assets/LoadError.h"

namespace evac {

namespace {
std::string Number(double v) {
  std::string text = std::to_string(v);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}
}  // namespace

int ProjectSettings::LayerIndex(std::string_view name) const {
  // Unnamed slots are skipped, so an empty name gives -1 instead of the first free slot. If a name
  // occurs twice, the lower index wins.
  for (size_t i = 0; i < layers.size(); ++i)
    if (!layers[i].empty() && layers[i] == name) return static_cast<int>(i);
  return -1;
}

uint32_t ProjectSettings::LayerMask(std::initializer_list<std::string_view> names) const {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    int i = LayerIndex(n);
    // Unknown names add no bit and raise no error. Names at indexes 0 and 3 give 1 | 8 = 9.
    if (i >= 0) mask |= 1u << i;
  }
  return mask;
}

bool ProjectSettings::HasTag(std::string_view tag) const {
  if (tag == "Untagged") return true;
  for (const std::string& t : tags)
    if (t == tag) return true;
  return false;
}

ProjectSettings ProjectSettings::FromJson(const nlohmann::json& json, const std::string& file) {
  ProjectSettings s;
  // Always throws, so the code after each check can rely on the type and range just tested.
  auto fail = [&](const std::string& key, const std::string& what) {
    throw LoadError(file + ": " + key + ": " + what);
  };
  if (!json.is_object()) throw LoadError(file + ": expected a JSON object");
  // Layer names are resolved once all of them are read (the keys come in any order).
  const nlohmann::json* ignoredPairs = nullptr;
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = it.value();
    if (key == "layers") {
      if (!v.is_array() || v.size() > 32) fail(key, "expected a list of at most 32 layer names");
      for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_string()) fail(key, "layer names are strings");
        s.layers[i] = v[i].get<std::string>();
      }
    } else if (key == "tags") {
      if (!v.is_array()) fail(key, "expected a list of tag names");
      for (const auto& t : v) {
        if (!t.is_string()) fail(key, "tag names are strings");
        s.tags.push_back(t.get<std::string>());
      }
    } else if (key == "ignoredLayerPairs") {
      if (!v.is_array()) fail(key, "expected a list of [layer, layer] pairs");
      // Only the address is kept; it stays valid because the caller's json is not changed during
      // this call.
      ignoredPairs = &v;
    } else if (key == "fixedDeltaTime") {
      if (!v.is_number() || !(v.get<double>() >= kMinFixedDeltaTime && v.get<double>() <= kMaxFixedDeltaTime))
        fail(key, "expected seconds from " + Number(kMinFixedDeltaTime) + " to " + Number(kMaxFixedDeltaTime) + ", got " + v.dump());
      s.fixedDeltaTime = v.get<double>();
    } else if (key == "targetFrameRate") {
      // The library stores 60.0 as a floating-point number, so it is refused here while 60 is
      // accepted.
      if (!v.is_number_integer() || !(v.get<int64_t>() == -1 || (v.get<int64_t>() >= 1 && v.get<int64_t>() <= kMaxFrameRate)))
        fail(key, "expected -1 (as fast as the display allows) or frames per second from 1 to " +
                      std::to_string(kMaxFrameRate) + ", got " + v.dump());
      s.targetFrameRate = static_cast<int>(v.get<int64_t>());
    } else if (key == "referenceResolution" || key == "windowSize") {
      // Fractions pass: only the range is checked, and the sides are stored as floats.
      auto side = [](const nlohmann::json& n) {
        return n.is_number() && n.get<double>() >= 1 && n.get<double>() <= kMaxPixels;
      };
      if (!v.is_array() || v.size() != 2 || !side(v[0]) || !side(v[1]))
        fail(key, "expected [width, height] in pixels from 1 to " + std::to_string(static_cast<int>(kMaxPixels)));
      Vector2 size{v[0].get<float>(), v[1].get<float>()};
      (key == "windowSize" ? s.windowSize : s.referenceResolution) = size;
    } else {
      fail(key, "unknown setting");
    }
  }
  // Runs before the pairs are resolved, so a pair may name "Default" even when the file leaves
  // layer 0 unnamed.
  if (s.layers[0].empty()) s.layers[0] = "Default";
  if (ignoredPairs) {
    for (size_t i = 0; i < ignoredPairs->size(); ++i) {
      const nlohmann::json& pair = (*ignoredPairs)[i];
      const std::string entry = "ignoredLayerPairs[" + std::to_string(i) + "]";
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
        fail(entry, "expected a pair of layer names, got " + pair.dump());
      const int a = s.LayerIndex(pair[0].get<std::string>()), b = s.LayerIndex(pair[1].get<std::string>());
      // When both names are unknown, the message shows the first.
      if (a < 0 || b < 0) fail(entry, "unknown layer " + pair[a < 0 ? 0 : 1].dump());
      // Both rows are cleared to keep the table symmetric: for layers 1 and 3, row 1 loses bit 3
      // and row 3 loses bit 1. A pair naming one layer twice clears that layer's bit for itself,
      // and a repeated pair changes nothing more.
      s.layerCollisions[static_cast<size_t>(a)] &= ~(1u << b);
      s.layerCollisions[static_cast<size_t>(b)] &= ~(1u << a);
    }
  }
  return s;
}

}  // namespace evac
