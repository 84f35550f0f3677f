#include <gtest/gtest.h>

#include <sstream>

#include "engine/assets/JsonText.h"
#include "engine/assets/LoadError.h"
#include "engine/scenario/Scenario.h"

namespace evac {
namespace {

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

const std::string kBuild = R"("build": "tests/assets/scenario/build.json")";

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

TEST(Scenario, WaitUntilFailsAfterWithinFrames) {
  std::string out;
  ScenarioResult r = RunText("{" + kBuild + R"(, "steps": [{"wait_until": {"scene:index": 1}, "within": 5},
                                                 {"after": 0, "expect": {"frame": 5}}]})",
                         &out);
  EXPECT_EQ(r.failed, 1) << out;
  EXPECT_EQ(r.passed, 1) << out;  // the step after a failed wait runs in the next frame
}

TEST(Scenario, SceneLoadTakesEffectNextFrame) {
  ScenarioResult r = RunText("{" + kBuild + R"(, "steps": [
      {"frame": 2, "call": "Level/Box:GameObject.SetActive", "args": [false]},
      {"frame": 2, "expect": {"Level/Box:GameObject.activeSelf": false}}]})");
  EXPECT_EQ(r.exitCode, 0);
}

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
