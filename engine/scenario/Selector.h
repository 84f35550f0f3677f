// Reads and writes live values by a selector string, for the scenario runner and the debug
// inspector:  [OBJECT:]Component.field[.sub...]
//   OBJECT    a path of names from a scene root ("Level/Phase1/Zombie2") or tag=TAG (the
//             first object with that tag, hierarchy order); absent: the first component of
//             that type in the loaded scenes, persistent objects first.
//   Component a registered component type, or GameObject / Transform.
//   sub       vector parts (.x .y .z .w, .r .g .b .a), list parts (.length, .0), references
//             (they print as object paths) and fields of referenced components (hudScore.text).
// Specials: prefs:KEY, scene:index, scene:name, scene:count, frame, time, haptics:count,
// haptics:last_ms, and any added with AddSpecial.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/DataError.h"

namespace evac {

class World;

// A selector that cannot be read or written: names what does not exist.
class SelectorError : public DataError {
 public:
  using DataError::DataError;
};

struct Selector {
  static nlohmann::json Get(World& world, std::string_view selector);
  static void Set(World& world, std::string_view selector, const nlohmann::json& value);
  // "[OBJECT:]Component.Method" with a JSON array of arguments.
  static void Call(World& world, std::string_view target, const nlohmann::json& args);
  static void AddSpecial(std::string name, std::function<nlohmann::json(World&)> read);
};

}  // namespace evac
