// libFuzzer target: a scenario file's text through the JSON reader and the scenario parser.
// Every input must end in a parsed scenario or a ScenarioError / LoadError, nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/assets/JsonText.h"
#include "engine/assets/LoadError.h"
#include "engine/scenario/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    evac::Scenario::Parse(evac::JsonText::Parse(text, "fuzz.json"), "fuzz.json");
  } catch (const evac::LoadError&) {
  } catch (const evac::ScenarioError&) {
  }
  return 0;
}
