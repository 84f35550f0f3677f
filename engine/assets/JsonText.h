// Turns the text of a JSON file into a value, refusing what the loaders cannot take safely:
// nesting deeper than our files ever need (a deep tree would overflow the stack of whatever
// walks it) and numbers beyond the range of a double.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace evac {

struct JsonText {
  static constexpr int kMaxDepth = 64;  // [Limit: arrays and objects inside each other]

  // Throws LoadError "<file>: not valid JSON (...)" with the line and column where it can.
  static nlohmann::json Parse(std::string_view text, const std::string& file);
};

}  // namespace evac
