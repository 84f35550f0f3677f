#include "engine/assets/JsonText.h"

#include "engine/assets/LoadError.h"

namespace evac {
namespace {

std::string Place(std::string_view text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The depth is checked before the library parses, so no value deeper than the limit is ever
// built (and nothing recursive ever sees one).
void CheckDepth(std::string_view text, const std::string& file) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > JsonText::kMaxDepth)
        throw LoadError(file + ": not valid JSON (nested deeper than " + std::to_string(JsonText::kMaxDepth) +
                        " levels at " + Place(text, i) + ")");
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
}

}  // namespace

nlohmann::json JsonText::Parse(std::string_view text, const std::string& file) {
  CheckDepth(text, file);
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw LoadError(file + ": not valid JSON (" + e.what() + ")");
  } catch (const nlohmann::json::out_of_range& e) {
    // The library names the number ("number overflow parsing '1e400'") but not where it is.
    std::string what = e.what();
    std::string place;
    const size_t open = what.find('\''), close = what.rfind('\'');
    if (open != std::string::npos && close > open + 1) {
      const size_t at = text.find(std::string_view(what).substr(open + 1, close - open - 1));
      if (at != std::string_view::npos) place = " at " + Place(text, at);
    }
    throw LoadError(file + ": not valid JSON (a number out of range" + place + ": " + what + ")");
  } catch (const nlohmann::json::exception& e) {
    throw LoadError(file + ": not valid JSON (" + e.what() + ")");
  }
}

}  // namespace evac
