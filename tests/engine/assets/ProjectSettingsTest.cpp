/*
 * Runs project settings JSON through JsonText::Parse and then ProjectSettings::FromJson, and
 * checks which input is refused and with what words. The refused inputs sit in a table that one
 * parameterized test walks through, while a separate test loads a good file and asks it which
 * layers meet. The last test leaves JSON aside and pushes TimeState to its limits, to show that
 * the fixed steps owed by one frame stay bounded.
 */
#include "engine/assets/ProjectSettings.h"

#include <gtest/gtest.h>

#include "engine/assets/JsonText.h"
#include "engine/assets/LoadError.h"
#include "engine/time/Time.h"

namespace evac {
namespace {

// The message is a fragment found by substring search, so a row may leave out the path or the
// offending value.
struct BadSetting {
  const char* json;
  const char* message;
};

class BadProjectSettings : public testing::TestWithParam<BadSetting> {};

// Parsing and reading share the try block, so a row passes whichever of the two throws the
// LoadError.
TEST_P(BadProjectSettings, AreRefusedNamingTheKey) {
  try {
    ProjectSettings::FromJson(JsonText::Parse(GetParam().json, "assets/project.json"), "assets/project.json");
    ADD_FAILURE() << "accepted";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// The index in a message counts pairs from 0: ["Enemy", "Enemy"] is accepted as pair 0, so the
// unknown "Ghost" is reported at ignoredLayerPairs[1].
INSTANTIATE_TEST_SUITE_P(
    Table, BadProjectSettings,
    testing::Values(
        BadSetting{R"({"fixedDeltaTime": 1e-9})", "assets/project.json: fixedDeltaTime: expected seconds from 0.001 to 1, got 1e-09"},
        BadSetting{R"({"fixedDeltaTime": 1e-300})", "fixedDeltaTime: expected seconds from 0.001 to 1"},
        BadSetting{R"({"fixedDeltaTime": 0})", "fixedDeltaTime: expected seconds from 0.001 to 1"},
        BadSetting{R"({"fixedDeltaTime": 1e400})", "assets/project.json: not valid JSON (a number out of range"},
        BadSetting{R"({"targetFrameRate": 10000000000})", "targetFrameRate: expected -1 (as fast as the display allows) or frames per second from 1 to 1000"},
        BadSetting{R"({"targetFrameRate": 0})", "targetFrameRate: expected -1"},
        BadSetting{R"({"windowSize": [1e39, 960]})", "windowSize: expected [width, height] in pixels from 1 to 16384"},
        BadSetting{R"({"referenceResolution": [0, 1920]})", "referenceResolution: expected [width, height]"},
        BadSetting{R"({"layers": ["Default", "Enemy"], "ignoredLayerPairs": [["Enemy", "Enemy"], ["Enemy", "Ghost"]]})",
                   "assets/project.json: ignoredLayerPairs[1]: unknown layer \"Ghost\""},
        BadSetting{R"({"ignoredLayerPairs": [["Default"]]})", "ignoredLayerPairs[0]: expected a pair of layer names, got [\"Default\"]"},
        BadSetting{R"({"ignoredLayerPairs": [["Default", 3]]})", "ignoredLayerPairs[0]: expected a pair of layer names"},
        BadSetting{R"({"ignoredLayerPairs": ["Default", "Default"]})", "ignoredLayerPairs[0]: expected a pair of layer names"},
        BadSetting{R"({"ignoredLayerPairs": {"Default": "Default"}})", "ignoredLayerPairs: expected a list of [layer, layer] pairs"}));

TEST(ProjectSettings, IgnoredLayerPairsLeaveEveryOtherPairMeetingBothWays) {
  // The pairs come before the names they use (keys are read in any order).
  const ProjectSettings s = ProjectSettings::FromJson(
      JsonText::Parse(R"({"ignoredLayerPairs": [["Enemy", "Enemy"], ["Bullet", "Enemy"]],
                          "layers": ["Default", "Enemy", "Bullet"]})",
                      "assets/project.json"),
      "assets/project.json");
  // A layer's number is its place in "layers": Default 0, Enemy 1, Bullet 2. The one pair
  // ["Bullet", "Enemy"] has to clear both (1, 2) and (2, 1).
  EXPECT_FALSE(s.LayersMeet(1, 1));
  EXPECT_FALSE(s.LayersMeet(1, 2));
  EXPECT_FALSE(s.LayersMeet(2, 1));
  EXPECT_TRUE(s.LayersMeet(2, 2));
  EXPECT_TRUE(s.LayersMeet(0, 1));
  EXPECT_TRUE(s.LayersMeet(0, 31)) << "unnamed layers meet everything";
  // A negative number names no layer, so it meets nothing, unlike an unnamed layer within range.
  EXPECT_FALSE(s.LayersMeet(-1, 0));
}

TEST(TimeState, AFrameOwesAtMostAThousandFixedSteps) {
  TimeState time;
  time.SetFixedDeltaTime(1e-300);  // ignored: below the smallest step
  // A refused step leaves the earlier value in place instead of being clamped.
  EXPECT_EQ(time.fixedDeltaTime(), 0.02);
  // The smallest step together with the largest scale gives the most steps a frame can owe.
  time.SetFixedDeltaTime(TimeState::kMinFixedDeltaTime);
  time.SetTimeScale(1e30);
  EXPECT_EQ(time.timeScale(), TimeState::kMaxTimeScale);
  time.BeginFrame(1.0);  // capped to 1/3 s, times 100: 333,333 steps owed
  EXPECT_EQ(time.TakeFixedSteps(), TimeState::kMaxFixedStepsPerFrame);
  EXPECT_EQ(time.TakeFixedSteps(), 0) << "the rest is dropped, not carried into the next frame";
  // NaN compares false with everything, so a plain range check could let it through; the scale
  // must become 0.
  time.SetTimeScale(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(time.timeScale(), 0);
}

}  // namespace
}  // namespace evac
