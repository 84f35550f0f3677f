// The headless scenario runner behind evac-sim: presets preferences, runs the real game frame
// by frame at a fixed dt, applies timed steps (joystick, click, tap, drag, key, call, set),
// prints probes as JSON lines, checks expectations and ends with "N passed, N failed".
//
//   { "build": "assets/build.json", "seed": 1, "dt": 0.016666667, "frames": 600,
//     "prefs": { "Level": 7, "Score": 25.5 }, "size": [540, 960], "debug": false,
//     "steps": [ { "frame": 0, "joystick": [0, 1] }, { "after": 90, "joystick": null },
//                { "frame": 100, "click": "Canvas/Menu/StartButton" },
//                { "frame": 105, "tap": [270, 723] },
//                { "frame": 106, "drag": { "from": [270, 600], "to": [270, 500], "frames": 10, "hold": 30 } },
//                { "frame": 107, "key": "w", "frames": 30 },
//                { "frame": 110, "call": "UIManager.ScoreAdd", "args": [-10] },
//                { "frame": 120, "set": "tag=Player:PlayerHealthSystem.health", "value": 5 },
//                { "frame": 130, "probe": ["UIManager.score", "prefs:Score"] },
//                { "frame": 140, "expect": { "UIManager.hudScore.text": "16" }, "tolerance": 1e-4 },
//                { "wait_until": { "scene:index": 1 }, "within": 600 } ] }
//
// "joystick" and "click" reach straight into the joystick and the button (no hit testing; a
// joystick a menu has switched off refuses the hold, with a note). "tap", "drag" and "key" act like a player at the window instead: they go
// through the pointer and keyboard path the window feeds, so what covers a button, what is
// hidden and what a menu refuses all count.
//   - Positions are window pixels from the TOP-left (as a screenshot or xdotool counts them) of
//     a window of "size" (default 540 x 960); a run in a window of another size scales them.
//   - "tap": [x, y] presses the mouse in the step's frame and lifts it in the next.
//   - "drag": presses at "from" in the step's frame, moves in a straight line to "to" over
//     "frames" frames (>= 1, one move per frame), stays down "hold" more frames (default 0) and
//     lifts in the frame after. Only one tap or drag is down at a time.
//   - "key": one of w a s d up down left right, held from the step's frame for "frames" frames
//     (>= 1), as if the key were down (keys add up like on a keyboard).
// "debug": true shows the debug level button, as evac --debug does (it is hidden otherwise).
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

#include "engine/base/DataError.h"
#include "engine/math/Vector2.h"

namespace evac {

class World;

// The scenario file is invalid or names something that does not exist (exit status 2).
class ScenarioError : public DataError {
 public:
  using DataError::DataError;
};

// A drag in window pixels (see the top of this file).
struct ScenarioDrag {
  Vector2 from;
  Vector2 to;
  int64_t frames = 1;  // [Limit: >= 1] frames of movement after the press
  int64_t hold = 0;    // [Limit: >= 0] frames it stays down at `to` before it lifts
};

struct ScenarioStep {
  int64_t frame = -1;  // absolute, or -1
  int64_t after = -1;  // frames after the previous step, or -1
  // Actions, applied in the input phase of the step's frame.
  bool hasJoystick = false;
  std::optional<Vector2> joystick;  // empty = release
  std::string click;
  std::optional<Vector2> tap;         // window pixels, top-left origin
  std::optional<ScenarioDrag> drag;
  std::string key;                    // w a s d up down left right
  int64_t keyFrames = 0;              // [Limit: >= 1] how long the key stays down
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
  Vector2 windowSize{540, 960};  // [Units: window pixels] what tap and drag positions refer to
  bool hasWindowSize = false;    // "size" was given: a headless run lays out at that size
  bool debug = false;            // show the debug level button
  std::vector<ScenarioStep> steps;

  // Throws ScenarioError naming the step and key that is wrong.
  static Scenario Parse(const nlohmann::json& json, const std::string& file);
  static Scenario Load(const std::filesystem::path& file);
};

enum class ScenarioPointer { Down, Move, Up };
struct ScenarioKeys {
  bool left = false, right = false, up = false, down = false;
  bool operator==(const ScenarioKeys&) const = default;
};

// Hooks the input and UI modules provide to the runner (set once at start-up).
struct ScenarioInput {
  // Hold a value, or release; false when there is no joystick that takes it (none, or a menu
  // has it switched off).
  std::function<bool(World&, std::optional<Vector2>)> joystick;
  std::function<bool(World&, const std::string& objectPath)> click;  // false: nothing to click
  // The mouse at a window pixel (top-left origin) of a window of `windowSize`, handled at once.
  std::function<void(World&, ScenarioPointer, Vector2 windowPixel, Vector2 windowSize)> pointer;
  // The movement keys now down (sent when they change), handled at once.
  std::function<void(World&, ScenarioKeys)> keys;
  // A headless run lays its screen out at the scenario's "size".
  std::function<void(World&, Vector2 windowSize)> screenSize;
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
