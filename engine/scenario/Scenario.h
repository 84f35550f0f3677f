// The headless scenario runner behind evac-sim: presets preferences, runs the real game frame
// by frame at a fixed dt, applies timed steps (joystick, click, call, set), prints probes as
// JSON lines, checks expectations and ends with "N passed, N failed".
//
//   { "build": "assets/build.json", "seed": 1, "dt": 0.016666667, "frames": 600,
//     "prefs": { "Level": 7, "Score": 25.5 },
//     "steps": [ { "frame": 0, "joystick": [0, 1] }, { "after": 90, "joystick": null },
//                { "frame": 100, "click": "Canvas/Menu/StartButton" },
//                { "frame": 110, "call": "UIManager.ScoreAdd", "args": [-10] },
//                { "frame": 120, "set": "tag=Player:PlayerHealthSystem.health", "value": 5 },
//                { "frame": 130, "probe": ["UIManager.score", "prefs:Score"] },
//                { "frame": 140, "expect": { "UIManager.hudScore.text": "16" }, "tolerance": 1e-4 },
//                { "wait_until": { "scene:index": 1 }, "within": 600 } ] }
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Vector2.h"

namespace evac {

class World;

// The scenario file is invalid or names something that does not exist (exit status 2).
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScenarioStep {
  int64_t frame = -1;  // absolute, or -1
  int64_t after = -1;  // frames after the previous step, or -1
  // Actions, applied in the input phase of the step's frame.
  bool hasJoystick = false;
  std::optional<Vector2> joystick;  // empty = release
  std::string click;
  std::string call;
  nlohmann::json args = nlohmann::json::array();
  std::string set;
  nlohmann::json value;
  // Checks, at the end of the step's frame.
  std::vector<std::string> probe;
  nlohmann::ordered_json expect;  // selector -> expected value
  double tolerance = 1e-4;
  nlohmann::ordered_json waitUntil;
  int64_t within = 0;
  bool isWait() const { return !waitUntil.is_null(); }
};

struct Scenario {
  std::string file;
  std::string build = "assets/build.json";
  uint64_t seed = 1;
  double dt = 1.0 / 60.0;
  int64_t frames = 0;
  nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
  std::vector<ScenarioStep> steps;

  // Throws ScenarioError naming the step and key that is wrong.
  static Scenario Parse(const nlohmann::json& json, const std::string& file);
  static Scenario Load(const std::filesystem::path& file);
};

// Hooks the input and UI modules provide to the runner (set once at start-up).
struct ScenarioInput {
  std::function<void(World&, std::optional<Vector2>)> joystick;  // hold a value, or release
  std::function<bool(World&, const std::string& objectPath)> click;  // false: nothing to click
  // Saved keys the game reads as floats: a whole number preset for one ("Score": 100) is
  // stored as a float, or the game would read its default.
  std::vector<std::string> floatPrefs;
};

struct ScenarioRunOptions {
  std::filesystem::path projectRoot;       // empty: the built-in source directory
  std::function<void()> registerTypes;     // the game's types
  ScenarioInput input;
  // Called with the world once it exists, before the first frame (the window uses it to draw).
  std::function<void(World&)> onWorldCreated;
  // Called after every frame (the window draws and may stop the run by returning false).
  std::function<bool(World&, int64_t frame)> afterFrame;
};

struct ScenarioResult {
  int passed = 0;
  int failed = 0;
  int exitCode = 0;  // 0 all passed, 1 some failed, 2 invalid scenario
};

// Runs the scenario, printing probe lines, failures and the summary to `out`, and the reason
// for an invalid scenario to `err`.
ScenarioResult RunScenario(const Scenario& scenario, const ScenarioRunOptions& options, std::ostream& out,
                           std::ostream& err);

}  // namespace evac
