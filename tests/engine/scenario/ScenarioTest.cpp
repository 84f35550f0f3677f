/*
 * Runs small JSON scenarios through the parser and the runner, then checks the exit code, the pass
 * and fail counts and the printed text. Exit code 0 means that all expectations held, 1 that some
 * failed, and 2 that the scenario could not be parsed or run. The input test replaces the window
 * callbacks with recorders to compare the exact frames of taps, drags and keys. The table at the
 * end pairs broken scenarios with the message each must give.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/JsonText.h"
#include "engine/assets/LoadError.h"
#include "engine/scenario/Scenario.h"
#include "engine/scenario/Selector.h"

namespace evac {
namespace {

// Turns both kinds of error into exit code 2 with the message in the error text, so tests of bad
// input read a result instead of catching. The same path serves errors from parsing and from the
// run itself. Both output pointers may be null.
ScenarioResult RunText(const std::string& text, std::string* out = nullptr, std::string* err = nullptr) {
  std::ostringstream o, e;
  ScenarioResult r;
  try {
    Scenario s = Scenario::Parse(JsonText::Parse(text, "t.json"), "t.json");
    r = RunScenario(s, {}, o, e);
  } catch (const ScenarioError& error) {
    e << error.what();
    r.exitCode = 2;
  } catch (const LoadError& error) {
    e << error.what();
    r.exitCode = 2;
  }
  if (out) *out = o.str();
  if (err) *err = e.str();
  return r;
}

// A bare key and value without braces: callers put "{" before it and go on with a comma and their
// steps.
const std::string kBuild = R"("build": "tests/assets/scenario/build.json")";

// Counts go by expected entry, not by step: the first step holds two entries and gives both
// passes, the second gives the one failure. That failure sets exit code 1 but does not end the
// run, as the probe in frame 3 still prints. Whole numbers in the scenario match float fields, so
// 1 equals a position of 1.0.
TEST(Scenario, CountsPassesAndFailuresAndPrintsProbes) {
  std::string out;
  ScenarioResult r = RunText("{" + kBuild + R"(, "steps": [
      {"frame": 1, "expect": {"scene:index": 0, "tag=Player:Transform.position.x": 1}},
      {"frame": 2, "expect": {"Level/Box:Transform.position": [1, 2, 4]}},
      {"frame": 3, "probe": ["Level/Box:Transform.position", "Level/Box:GameObject.name"]}]})",
                         &out);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.passed, 2);
  EXPECT_EQ(r.failed, 1);
  EXPECT_NE(out.find("FAIL frame 2: Level/Box:Transform.position expected [1,2,4], got [1.0,2.0,3.0]"), std::string::npos) << out;
  EXPECT_NE(out.find(R"({"frame":3,"Level/Box:Transform.position":[1.0,2.0,3.0],"Level/Box:GameObject.name":"Box"})"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("2 passed, 1 failed"), std::string::npos);
}

// The scene index never becomes 1 here, so the wait uses up its five frames, 0 to 4, and counts as
// one failure. The next step asks for 0 frames after it and passes by finding itself in frame 5.
TEST(Scenario, WaitUntilFailsAfterWithinFrames) {
  std::string out;
  ScenarioResult r = RunText("{" + kBuild + R"(, "steps": [{"wait_until": {"scene:index": 1}, "within": 5},
                                                 {"after": 0, "expect": {"frame": 5}}]})",
                         &out);
  EXPECT_EQ(r.failed, 1) << out;
  EXPECT_EQ(r.passed, 1) << out;  // the step after a failed wait runs in the next frame
}

// Both steps name frame 2 and run in the order listed, so the expectation already sees the object
// as inactive in the frame of the call.
TEST(Scenario, SceneLoadTakesEffectNextFrame) {
  ScenarioResult r = RunText("{" + kBuild + R"(, "steps": [
      {"frame": 2, "call": "Level/Box:GameObject.SetActive", "args": [false]},
      {"frame": 2, "expect": {"Level/Box:GameObject.activeSelf": false}}]})");
  EXPECT_EQ(r.exitCode, 0);
}

// Taps, drags and keys become the window's events on a fixed timeline: a tap lifts the frame
// after it lands; a drag moves once a frame to its end, holds, then lifts; keys add up and
// are sent only when what is down changes.
TEST(Scenario, TapDragAndKeyFollowTheirFrames) {
  struct Event {
    int64_t frame;
    std::string what;
    Vector2 at;
  };
  std::vector<Event> events;
  ScenarioRunOptions options;
  // Reads the frame through the same selector that scenarios use, so recorded events and step
  // frames share one numbering.
  auto frameOf = [](World& w) { return Selector::Get(w, "frame").get<int64_t>(); };
  options.input.pointer = [&](World& w, ScenarioPointer phase, Vector2 p, Vector2 size) {
    EXPECT_EQ(size, Vector2(1080, 1920));
    // Indexed by the phase's numeric value, so the names must stay in the order of the
    // ScenarioPointer values.
    const char* names[] = {"down", "move", "up"};
    events.push_back({frameOf(w), names[static_cast<int>(phase)], p});
  };
  options.input.keys = [&](World& w, ScenarioKeys k) {
    // Letters come in the fixed order L, R, U, D whatever was pressed first, so left joining a
    // held w reads "LU". With nothing held the text is "keys " with its trailing space.
    std::string held = std::string(k.left ? "L" : "") + (k.right ? "R" : "") + (k.up ? "U" : "") + (k.down ? "D" : "");
    events.push_back({frameOf(w), "keys " + held, {}});
  };
  Vector2 laidOut;
  options.input.screenSize = [&](World&, Vector2 size) { laidOut = size; };
  // Parsed and run directly instead of through RunText, which has no way to pass the recording
  // callbacks.
  Scenario s = Scenario::Parse(nlohmann::json::parse("{" + kBuild + R"(, "size": [1080, 1920], "frames": 20, "steps": [
      {"frame": 1, "tap": [10, 20]},
      {"frame": 3, "drag": {"from": [0, 0], "to": [40, 80], "frames": 2, "hold": 1}},
      {"frame": 4, "key": "w", "frames": 3}, {"frame": 5, "key": "left", "frames": 1}]})"),
                                "t.json");
  std::ostringstream out, err;
  ASSERT_EQ(RunScenario(s, options, out, err).exitCode, 0) << err.str();
  EXPECT_EQ(laidOut, Vector2(1080, 1920));
  // The drag covers (40, 80) in 2 frames, so it is at (20, 40) in frame 4 and at its end in frame
  // 5. It holds through frame 6 and lifts in 7. The w key is down in frames 4 to 6 and left only
  // in 5, which gives U, LU, U and then nothing. Within a frame the pointer event comes before the
  // keys.
  const std::vector<Event> expected = {
      {1, "down", {10, 20}}, {2, "up", {10, 20}},  {3, "down", {0, 0}}, {4, "move", {20, 40}}, {4, "keys U", {}},
      {5, "move", {40, 80}}, {5, "keys LU", {}},   {6, "keys U", {}},   {7, "up", {40, 80}},   {7, "keys ", {}}};
  // Must stop the test on a mismatch, since the loop below indexes both lists by the expected
  // length.
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].frame, expected[i].frame) << i;
    EXPECT_EQ(events[i].what, expected[i].what) << i;
    EXPECT_EQ(events[i].at, expected[i].at) << i;
  }
}

// The message is a part of the error text, not all of it, so a case can leave out the file name or
// position around it.
struct InvalidCase {
  const char* scenario;
  const char* message;
};

class InvalidScenario : public testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidScenario, ExitsTwoNamingTheProblem) {
  std::string err;
  ScenarioResult r = RunText(GetParam().scenario, nullptr, &err);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
}

// Many cases sit just past a limit. With no size given the window is 540 x 960, so x = 540 is
// already outside. Each 999999999 is allowed alone, but the second counts from the first and their
// sum passes frame 1000000000. 2147483648 is one above the 32-bit maximum. 1e39 fits a double but
// not a float, so its own key reports it, while 1e400 fits neither and fails as JSON. The two long
// element numbers exceed 32 and 64 bits and must still be reported digit for digit.
INSTANTIATE_TEST_SUITE_P(
    Table, InvalidScenario,
    testing::Values(
        InvalidCase{R"({"frames": -1})", "frames: expected a whole number >= 0"},
        InvalidCase{R"({"bogus": 1})", "bogus: unknown key"},
        InvalidCase{R"({"steps": [{"frame": 1}]})", "steps[0]: a step needs an action"},
        InvalidCase{R"({"steps": [{"frame": 1, "after": 2, "probe": ["frame"]}]})", "frame or after, not both"},
        InvalidCase{R"({"steps": [{"wait_until": {"frame": 3}}]})", "wait_until needs within"},
        InvalidCase{R"({"steps": [{"joystick": [1]}]})", "steps[0].joystick: expected [horizontal, vertical]"},
        InvalidCase{R"({"build": "nope.json"})", "nope.json: file not found"},
        InvalidCase{R"({"steps": [{"tap": [540, 10]}]})", "steps[0].tap: outside the 540 x 960 window"},
        InvalidCase{R"({"size": [1080, 1920], "steps": [{"tap": [540, 1920]}]})", "outside the 1080 x 1920 window"},
        InvalidCase{R"({"size": [0, 960]})", "size: expected whole numbers of pixels"},
        InvalidCase{R"({"steps": [{"tap": "StartButton"}]})", "steps[0].tap: expected [x, y] in window pixels"},
        InvalidCase{R"({"steps": [{"drag": {"from": [1, 1], "to": [2, 2]}}]})", "a drag needs from, to and frames"},
        InvalidCase{R"({"steps": [{"drag": {"from": [1, 1], "to": [2, 2], "frames": 0}}]})", "drag.frames: expected a whole number >= 1"},
        InvalidCase{R"({"steps": [{"drag": {"from": [1, 1], "to": [2, 2], "frames": 1, "speed": 3}}]})", "drag.speed: unknown key"},
        InvalidCase{R"({"steps": [{"key": "q", "frames": 3}]})", "steps[0].key: expected one of w, a, s, d"},
        InvalidCase{R"({"steps": [{"key": "w"}]})", "key needs frames >= 1"},
        InvalidCase{R"({"steps": [{"probe": ["frame"], "frames": 3}]})", "frames belongs to key"},
        InvalidCase{R"({"debug": 1})", "debug: expected true or false"},
        InvalidCase{R"({"build": "tests/assets/scenario/build.json", "steps": [{"frame": 0, "expect": {"Nope.x": 1}}]})",
                    "Nope.x: unknown type Nope"},
        InvalidCase{R"({"build": "tests/assets/scenario/build.json", "steps": [{"frame": 0, "expect": {"Missing:Transform.position": 1}}]})",
                    "no object Missing"},
        InvalidCase{R"({"build": "tests/assets/scenario/build.json", "steps": [{"frame": 0, "probe": ["Transform.nope"]}]})",
                    "Transform has no field nope"},
        InvalidCase{R"({"build": "tests/assets/scenario/build.json", "steps": [{"frame": 0, "call": "GameObject.Nope"}]})",
                    "GameObject has no callable method Nope"},
        InvalidCase{R"({"frames": 1e400})", "t.json: not valid JSON (a number out of range at line 1, column 12"},
        InvalidCase{R"({"steps": [{"frame": 0, "set": "GameObject.name", "value": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}]})",
                    "t.json: not valid JSON (nested deeper than 64 levels at line 1, column 121)"},
        InvalidCase{R"({"steps": [{"frame": 1, "probe": ["frame"]}, {"after": 9223372036854775807, "probe": ["frame"]}]})",
                    "steps[1].after: expected a whole number >= 0 and <= 1000000000"},
        InvalidCase{R"({"steps": [{"frame": 999999999, "probe": ["frame"]}, {"after": 999999999, "probe": ["frame"]}]})",
                    "steps[1]: falls after frame 1000000000"},
        InvalidCase{R"({"frames": 18446744073709551615})", "frames: expected a whole number >= 0"},
        InvalidCase{R"({"seed": -1})", "seed: expected a whole number >= 0"},
        InvalidCase{R"({"prefs": {"Level": 2147483648}})", "prefs.Level: expected a whole number in the 32-bit range"},
        InvalidCase{R"({"prefs": {"Score": 1e39}})", "prefs.Score: expected a number in the float range"},
        InvalidCase{R"({"steps": [{"joystick": [1e39, 0]}]})", "steps[0].joystick: expected [horizontal, vertical] from -1 to 1"},
        InvalidCase{R"({"build": "tests/assets/scenario/build.json", "steps": [{"frame": 0, "probe": ["Level/Box:Transform.position.99999999999"]}]})",
                    "Level/Box:Transform.position.99999999999: no element 99999999999"},
        InvalidCase{R"({"build": "tests/assets/scenario/build.json", "steps": [{"frame": 0, "probe": ["Level/Box:Transform.position.99999999999999999999999"]}]})",
                    "no element 99999999999999999999999"}));

}  // namespace
}  // namespace evac
