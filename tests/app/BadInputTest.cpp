// Bad input given to the real executables: each is refused with exit status 2 and a message
// naming what is wrong (or, where it is the player's own old file, recovered without loss), and
// none of it crashes, hangs or trips a sanitizer.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/prefs/TempDirectory.h"

namespace evac {
namespace {

// One row of the table. The test writes `files`, runs `program` with `args`, then holds the
// outcome against `exitCode` and `mustSay`. Rows are filled in by position, so moving a field here
// means reordering every row.
struct BadRun {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters and digits.
  const char* name;
  const char* program;  // "evac" or "evac-sim"
  // Pasted unquoted into a shell command, so blanks separate the arguments and shell
  // metacharacters would take effect.
  std::string args;     // "{dir}" is the run's own temporary directory
  // Written there first; "<fifo>" makes a FIFO, "<prefs>" followed by rows makes a store holding them.
  std::vector<std::pair<std::string, std::string>> files;
  // 2 for a refusal; 0 for the rows where the program is expected to carry on, such as a damaged
  // store.
  int exitCode;
  // A fragment, not the whole output. "{dir}" is replaced here as well, since messages name the
  // real path.
  std::string mustSay;  // in stderr (or stdout)
};

// Replaces each occurrence of `from`. The search resumes behind the inserted text, so a `to` that
// contains `from` is not replaced again. `from` must not be empty: it would match at each position
// and the loop would never end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A file that cannot be opened reads as an empty string, so a missing output file shows up as a
// missing message.
std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A small scenario around `steps`, the inside of a JSON array. `more` lands directly after the
// frame count and so must bring its own leading comma: `, "seed": -1` gives `"frames": 4, "seed":
// -1, "steps": []`.
std::string Scenario(const std::string& steps, const std::string& more = "") {
  return R"({"build": "tests/assets/upgrade/build.json", "frames": 4)" + more + R"(, "steps": [)" + steps + "]}";
}

// A store as the game writes it, holding `rows` (key, kind 1 int / 2 float, ivalue, fvalue).
std::string Store(const std::string& rows) { return "<prefs>" + rows; }

// 100000 arrays inside one another, properly closed, so the depth is the only thing wrong with it.
// It has to stay above kRuns, whose initializer copies it: within a file, globals are initialized
// in order.
const std::string kDeep = std::string(100000, '[') + std::string(100000, ']');

// Rows whose message runs on into "\nusage:" also check that the usage text follows the message on
// the very next line. Where the wording depends on the build, as with the highest scene number,
// the fragment stops short of it.
const BadRun kRuns[] = {
    {"UnknownFlag", "evac", "--bogus", {}, 2, "evac: unknown option --bogus"},
    {"AutoplayRangeBackwards", "evac", "--headless --autoplay --levels 7-3", {}, 2,
     "evac: --levels 7-3: the last level comes before the first"},
    {"SimUnknownAutoplayFlag", "evac-sim", "--autoplay --frames 10", {}, 2,
     "evac-sim: unknown option --frames\nusage: evac-sim"},
    {"SimNoScenario", "evac-sim", "", {}, 2, "evac-sim: no scenario file given\nusage: evac-sim"},
    {"SimUnknownFlag", "evac-sim", "--bogus", {}, 2, "evac-sim: unknown option --bogus"},
    {"SimAutoplayFlagAlone", "evac-sim", "--levels 2", {}, 2, "evac-sim: --levels cannot be used without --autoplay"},
    {"SimAutoplayNotFirst", "evac-sim", "--seed 3 --autoplay", {}, 2, "evac-sim: --seed cannot be used without --autoplay"},
    {"SimTwoScenarios", "evac-sim", "{dir}/s.json {dir}/s.json", {{"s.json", Scenario("")}}, 2,
     "evac-sim: expects one scenario file, got 2"},
    {"PrefsValueForgotten", "evac", "--prefs --headless --frames 2", {}, 2,
     "evac: --prefs needs a value, got the option --headless\nusage: evac"},
    {"ScreenshotValueForgotten", "evac", "--screenshot --frames 2", {}, 2,
     "evac: --screenshot needs a value, got the option --frames"},
    {"HugeWindow", "evac", "--width 1000000 --height 960", {}, 2, "--width expects a whole number from 64 to 16384, got \"1000000\""},
    {"FramesBeyondInt", "evac", "--headless --frames 99999999999", {}, 2, "--frames expects a whole number >= 1"},
    {"NegativeSeed", "evac", "--seed -1", {}, 2, "--seed expects a whole number >= 0, got \"-1\""},
    {"HeadlessScreenshot", "evac", "--headless --screenshot {dir}/x.png", {}, 2,
     "--screenshot cannot be used with --headless (there is no window)"},
    {"HeadlessScenario", "evac", "--headless --scenario {dir}/s.json", {}, 2, "--scenario cannot be used with --headless"},
    {"ScenarioWithoutScreenshot", "evac", "--scenario {dir}/s.json", {}, 2,
     "--scenario cannot be used without --screenshot"},
    {"ScenarioWithPrefs", "evac", "--screenshot {dir}/x.png --scenario {dir}/s.json --prefs {dir}/p.sqlite", {}, 2,
     "--prefs cannot be used with --scenario"},
    {"ScenarioWithLevel", "evac", "--screenshot {dir}/x.png --scenario {dir}/s.json --level 1", {}, 2,
     "--level cannot be used with --scenario"},
    {"ScenarioWithSeed", "evac", "--screenshot {dir}/x.png --scenario {dir}/s.json --seed 3", {}, 2,
     "--seed cannot be used with --scenario"},
    {"LevelBeyondTheBuild", "evac", "--headless --frames 2 --level 999 --prefs {dir}/p.sqlite", {}, 2,
     "evac: --level expects a scene number from 0 to "},
    {"LevelBeyondTheBuildWindowed", "evac", "--frames 2 --level 999 --prefs {dir}/p.sqlite", {}, 2,
     "scenes), got \"999\"\nusage: evac"},
    {"ResetWithLevel", "evac", "--reset-progress --level 2 --prefs {dir}/p.sqlite", {}, 2,
     "--level cannot be used with --reset-progress"},
    {"PrefsOnFifo", "evac", "--headless --frames 2 --prefs {dir}/fifo", {{"fifo", "<fifo>"}}, 2,
     "cannot use {dir}/fifo as the preferences file: it is not a regular file"},
    {"PrefsOnDirectory", "evac", "--headless --frames 2 --prefs {dir}", {}, 2, "it is not a regular file"},
    {"PrefsNotADatabase", "evac", "--headless --frames 2 --prefs {dir}/p.sqlite", {{"p.sqlite", "not a database"}}, 0,
     "could not be read (file is not a database); moved it to {dir}/p.sqlite.corrupt-"},
    {"SavedValueOfTheWrongKind", "evac", "--headless --frames 3 --prefs {dir}/p.sqlite",
     {{"p.sqlite", Store("('Level', 2, NULL, 2.5)")}}, 0,
     "evac: saved value \"Level\" in preferences file {dir}/p.sqlite is damaged: found the number 2.5 where a whole "
     "number belongs; using 0 instead."},
    {"SavedUpgradeOutOfRange", "evac", "--headless --frames 3 --prefs {dir}/p.sqlite",
     {{"p.sqlite", Store("('Player_Speed', 1, 9, NULL)")}}, 0,
     "evac: saved value \"Player_Speed\" in preferences file {dir}/p.sqlite is damaged: found level 9 where 1 to 3 "
     "belong; using 3 instead."},
    {"NoDisplay", "evac", "--frames 2 --prefs {dir}/p.sqlite", {}, 2, "use --headless"},
    {"ScenarioNumberRange", "evac-sim", "{dir}/s.json", {{"s.json", R"({"frames": 1e400})"}}, 2,
     "s.json: not valid JSON (a number out of range at line 1, column 12"},
    {"ScenarioDeepArgs", "evac-sim", "{dir}/s.json",
     {{"s.json", Scenario(R"({"frame": 1, "call": "UIManager.ScoreAdd", "args": )" + kDeep + "}")}}, 2,
     "s.json: not valid JSON (nested deeper than 64 levels"},
    {"ScenarioDeepExpect", "evac-sim", "{dir}/s.json",
     {{"s.json", Scenario(R"({"frame": 1, "expect": {"frame": )" + kDeep + "}}")}}, 2, "nested deeper than 64 levels"},
    {"SelectorIndexTooLarge", "evac-sim", "{dir}/s.json",
     {{"s.json", Scenario(R"({"frame": 1, "probe": ["UpgradeSystem.elements.99999999999999999999.value"]})")}}, 2,
     "frame 1: UpgradeSystem.elements.99999999999999999999.value: no element 99999999999999999999"},
    {"ReferenceComponentNumber", "evac-sim", "{dir}/s.json",
     {{"s.json", Scenario(R"({"frame": 1, "set": "UIManager.hudScore", "value": {"ref": "UI/LevelText", "component": 5}})")}}, 2,
     "UIManager.hudScore: expected a component type name in \"component\", got 5"},
    {"AfterOverflow", "evac-sim", "{dir}/s.json",
     {{"s.json", Scenario(R"({"frame": 1, "probe": ["frame"]}, {"after": 9223372036854775807, "probe": ["frame"]})")}}, 2,
     "steps[1].after: expected a whole number >= 0 and <= 1000000000"},
    {"SeedNegative", "evac-sim", "{dir}/s.json", {{"s.json", Scenario("", R"(, "seed": -1)")}}, 2,
     "seed: expected a whole number >= 0"},
    {"NoFadeTime", "evac-sim", "{dir}/s.json",
     {{"s.json", Scenario(R"({"frame": 1, "set": "UIManager.fadeInOutDuration", "value": 0})")}}, 2,
     "frame 1: UIManager.fadeInOutDuration: must be greater than 0"},
    {"FarPosition", "evac-sim", "{dir}/s.json",
     {{"s.json", R"({"frames": 30, "steps": [{"frame": 20, "set": "tag=Player:Transform.position", "value": [3e38, 0, -3e38]},
                   {"frame": 25, "set": "tag=Player:Transform.position", "value": [-3.4e38, 0, 3.4e38]}]})"}}, 0,
     "0 passed, 0 failed"},
};

// GoogleTest finds this through the argument's namespace, so it must stay beside BadRun. Failures
// then show the row's name instead of a dump of the struct's bytes.
void PrintTo(const BadRun& run, std::ostream* os) { *os << run.name; }

class BadInput : public testing::TestWithParam<BadRun> {};

// Each row runs as its own test in its own temporary directory: the input files are laid out
// first, then the program runs to its end, and only then are its status and output looked at.
TEST_P(BadInput, IsRefusedWithAMessageAndNothingCrashes) {
  const BadRun& run = GetParam();
  TempDirectory temp;
  const std::string dir = temp.path().string();
  // "<fifo>" must be the whole content, while "<prefs>" is only a prefix. Other content is written
  // exactly as given.
  for (const auto& [name, content] : run.files) {
    const auto file = temp.path() / name;
    if (content == "<fifo>") {
      // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so
      // a program that simply opened it would hang until the timeout below.
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    } else if (content.starts_with("<prefs>")) {
      // The 7 skipped characters are the "<prefs>" marker; the rest goes straight behind VALUES.
      // For the row with "('Level', 2, NULL, 2.5)" the statement ends in `INSERT INTO prefs VALUES
      // ('Level', 2, NULL, 2.5)`: kind 2 puts the number in fvalue and leaves ivalue null.
      const std::string sql =
          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, fvalue REAL)"
          " WITHOUT ROWID; PRAGMA user_version=1; INSERT INTO prefs VALUES " + content.substr(7);
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
      // Closed before the game starts, so the program finds a finished file with no other
      // connection on it.
      sqlite3_close(db);
    } else {
      // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
      // file before the program reads it.
      std::ofstream(file) << content;
    }
  }
  // The conversion to std::string makes this compare the text rather than two pointers. Any name
  // other than "evac" runs the simulator.
  const std::string program = std::string(run.program) == "evac" ? EVAC_GAME_PATH : EVAC_SIM_PATH;
  // No display for the game (the windowed rows must fail on their flags, or on the missing
  // display, never by opening a window); undefined behaviour stops the run.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "
                              "timeout 60 " + program + " " + Replace(run.args, "{dir}", dir) + " >" + dir +
                              "/out 2>" + dir + "/err";
  // Returns a wait status, not the exit code, hence the macros below. A run longer than 60 s is
  // ended by `timeout`, which then exits with 124, a status no row expects.
  const int status = std::system(command.c_str());
  // WEXITSTATUS means something only after a normal exit, so a run ended by a signal has to stop
  // the test here.
  ASSERT_TRUE(WIFEXITED(status));
  // Both streams are joined, stderr first, so a row need not say which one carries its message,
  // and a failure prints everything the program said.
  const std::string said = Read(temp.path() / "err") + Read(temp.path() / "out");
  EXPECT_EQ(WEXITSTATUS(status), run.exitCode) << said;
  const std::string mustSay = Replace(run.mustSay, "{dir}", dir);
  EXPECT_NE(said.find(mustSay), std::string::npos) << said;
  // A damaged saved value is told once, however often the game reads it.
  if (!run.files.empty() && run.files[0].second.starts_with("<prefs>")) {
    // The second search starts one character past the first match. If the message is missing
    // altogether, npos + 1 wraps to 0 and the search again finds nothing, so only the expectation
    // above fails.
    EXPECT_EQ(said.find(mustSay, said.find(mustSay) + 1), std::string::npos) << said;
  }
  // Nothing is left beside a file the store refused.
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "fifo-journal"));
  // SQLite names its side files by adding "-journal" or "-wal" to the database's name. Only the
  // PrefsOnFifo row has a file called "fifo"; for the other rows these two checks hold trivially.
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "fifo-wal"));
}

// The lambda names each test after its row, as in
// Table/BadInput.IsRefusedWithAMessageAndNothingCrashes/UnknownFlag. Without it the rows would be
// numbered, and inserting one would rename those after it.
INSTANTIATE_TEST_SUITE_P(Table, BadInput, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<BadRun>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace evac
