/*
 * Exercises the Prefs store on in-memory databases, on files in temporary directories and through
 * its default path. The file tests follow one pattern: prepare a path with raw bytes, hand-written
 * SQL or an earlier Prefs, open it with OpenFile, then check the values, the message and what lies
 * in the directory afterwards. An empty message means an ordinary open, and a filled one tells of
 * a file moved aside. A store has to be destroyed before a reopen can show what really reached the
 * disk.
 */
#include "engine/prefs/Prefs.h"

#include "tests/engine/prefs/TempDirectory.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace evac {
namespace {

// Matches by name only and returns the paths in no fixed order. A write-ahead log moved along with
// its database is left out, so each move counts as one copy.
std::vector<std::filesystem::path> CorruptCopies(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    if (entry.path().filename().string().starts_with("prefs.sqlite.corrupt-") &&
        !entry.path().filename().string().ends_with("-wal"))
      found.push_back(entry.path());
  return found;
}

// Binary mode keeps every byte, so two results can be compared for identity. A file that cannot be
// opened gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces whatever the file held. The stream is flushed and closed on return, so a caller may
// open the path at once.
void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Builds a database by hand, as some other program (or an older build) would have left it.
void MakeDatabase(const std::filesystem::path& path, const char* sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this helper only; the calling test goes on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(Prefs, ValuesRoundTripAndTheOtherKindReadsAsTheDefault) {
  // Each row sets exactly one of the two optionals. That one picks the setter, and the getter of
  // the other kind must then give its default.
  struct Case {
    const char* key;
    std::optional<int> intValue;
    std::optional<float> floatValue;
  };
  const Case cases[] = {
      {"zero", 0, std::nullopt},
      {"negative", -17, std::nullopt},
      {"intMax", std::numeric_limits<int>::max(), std::nullopt},
      {"intMin", std::numeric_limits<int>::min(), std::nullopt},
      {"fraction", std::nullopt, 0.1f},
      {"negativeZero", std::nullopt, -0.0f},
      {"tiny", std::nullopt, std::numeric_limits<float>::denorm_min()},
      {"huge", std::nullopt, std::numeric_limits<float>::max()},
      {"infinity", std::nullopt, -std::numeric_limits<float>::infinity()},
      {"nan", std::nullopt, std::numeric_limits<float>::quiet_NaN()},
  };
  auto prefs = Prefs::OpenInMemory();
  for (const Case& c : cases) {
    if (c.intValue)
      prefs->SetInt(c.key, *c.intValue);
    else
      prefs->SetFloat(c.key, *c.floatValue);
  }
  // Reads start only after all the writes, so a write that disturbed another key would show here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(prefs->HasKey(c.key));
    if (c.intValue) {
      // The defaults 99 and 2.5 occur nowhere in the table, so a default can't be mistaken for a
      // stored value.
      EXPECT_EQ(prefs->GetInt(c.key, 99), *c.intValue);
      EXPECT_EQ(prefs->GetFloat(c.key, 2.5f), 2.5f);
    } else {
      const float read = prefs->GetFloat(c.key, 2.5f);
      // NaN is unequal even to itself, so EXPECT_EQ would fail on a correct round trip.
      if (std::isnan(*c.floatValue)) {
        EXPECT_TRUE(std::isnan(read));
      } else {
        EXPECT_EQ(read, *c.floatValue);
      }
      EXPECT_EQ(prefs->GetInt(c.key, 99), 99);
    }
  }
  EXPECT_EQ(prefs->GetInt("missing", 7), 7);
  EXPECT_EQ(prefs->GetFloat("missing", 7.5f), 7.5f);
  EXPECT_FALSE(prefs->HasKey("missing"));

  // The last write decides the kind.
  prefs->SetInt("zero", 5);
  prefs->SetFloat("zero", 1.5f);
  // The earlier 5 must not survive beside the float: reading the int now gives the default.
  EXPECT_EQ(prefs->GetInt("zero", -1), -1);
  EXPECT_EQ(prefs->GetFloat("zero"), 1.5f);
}

// A value another program (or a damaged file) left reads as the default and is told once per
// key, naming the key and what was there; the stored value itself is left alone.
TEST(Prefs, ADamagedValueIsReportedOnceNamingTheKeyAndWhatWasFound) {
  TempDirectory temp;
  const auto path = temp.path() / "prefs.sqlite";
  { auto fresh = Prefs::OpenFile(path); }
  // The block above created the table and closed the file, so only rows are added. Kind 1 goes
  // with a whole number in the third column, kind 2 with a fraction in the fourth. SQLite keeps
  // 'abc' as text even in an integer column, which is how such a value can exist at all.
  MakeDatabase(path, "INSERT INTO prefs VALUES('Level', 2, NULL, 2.5), ('Score', 1, 40, NULL),"
                     " ('Huge', 1, 99999999999, NULL), ('Text', 1, 'abc', NULL), ('Fine', 1, 3, NULL)");
  auto prefs = std::move(Prefs::OpenFile(path).prefs);
  std::vector<std::string> told;
  prefs->SetDamageReport([&](const std::string& message) { told.push_back(message); });
  struct Case {
    const char* key;
    bool asInt;
    const char* found;
  };
  const Case cases[] = {
      {"Level", true, "found the number 2.5 where a whole number belongs; using 7 instead."},
      {"Score", false, "found the whole number 40 where a number with a fraction belongs; using 7 instead."},
      {"Huge", true, "found 99999999999, beyond the whole numbers the game keeps; using 7 instead."},
      {"Text", true, "found a value that is not a whole number where a whole number belongs; using 7 instead."},
  };
  // The second pass repeats all four reads and must still get the defaults, but add no message:
  // eight reads, four reports.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      if (c.asInt)
        EXPECT_EQ(prefs->GetInt(c.key, 7), 7);
      else
        EXPECT_EQ(prefs->GetFloat(c.key, 7.0f), 7.0f);
    }
  }
  // A sound value and a missing key are not damage, so neither adds to the count checked below.
  EXPECT_EQ(prefs->GetInt("Fine", 7), 3);
  EXPECT_EQ(prefs->GetInt("Missing", 7), 7);
  // Reports come in the order of the first reads, so message i belongs to case i. This has to be
  // an ASSERT because the loop indexes cases by the size of told.
  ASSERT_EQ(told.size(), std::size(cases));
  for (size_t i = 0; i < told.size(); ++i) {
    EXPECT_NE(told[i].find(std::string("saved value \"") + cases[i].key + "\" in preferences file " + path.string()),
              std::string::npos) << told[i];
    EXPECT_NE(told[i].find(cases[i].found), std::string::npos) << told[i];
  }
  // Nothing was rewritten; asking for the kind does not count as a read.
  EXPECT_TRUE(prefs->HoldsInt("Huge"));
  // HoldsInt is no promise that GetInt can return the value: it is true for "Huge", which is
  // beyond an int, and false for "Level", which holds a fraction.
  EXPECT_FALSE(prefs->HoldsInt("Level"));
  EXPECT_EQ(prefs->GetFloat("Level"), 2.5f);
  EXPECT_EQ(told.size(), std::size(cases));
}

TEST(Prefs, KeysAreDataNotSql) {
  // The last two keys need explicit lengths (3 + 1 + 6 = 10 and 3 + 1 + 5 = 9), or the strings
  // would end at the NUL. They share the prefix "nul", so a store cutting keys there would let the
  // eighth write replace the seventh, and the first of them would read 8 instead of 7.
  const std::string keys[] = {
      "", "'", "a'); DROP TABLE prefs; --", "\"quoted\"", "%_*", "ключ", std::string("nul\0inside", 10),
      std::string("nul\0other", 9),
  };
  auto prefs = Prefs::OpenInMemory();
  int value = 1;
  for (const std::string& key : keys)
    prefs->SetInt(key, value++);
  value = 1;
  for (const std::string& key : keys)
    EXPECT_EQ(prefs->GetInt(key, -1), value++) << key;
  EXPECT_FALSE(prefs->HasKey("nul"));
  std::vector<std::string> sorted(std::begin(keys), std::end(keys));
  // std::string compares unsigned bytes, so Keys() must return byte order: the empty key first,
  // the Cyrillic one last.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(prefs->Keys(), sorted);
}

TEST(Prefs, DeleteOneAndDeleteAll) {
  auto prefs = Prefs::OpenInMemory();
  prefs->SetInt("b", 1);
  prefs->SetFloat("a", 2.0f);
  prefs->SetInt("c", 3);
  prefs->DeleteKey("b");
  // Deleting an absent key is not an error and leaves the others alone.
  prefs->DeleteKey("never there");
  EXPECT_FALSE(prefs->HasKey("b"));
  EXPECT_EQ(prefs->GetInt("b", -1), -1);
  EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"a", "c"}));
  prefs->DeleteAll();
  EXPECT_TRUE(prefs->Keys().empty());
  EXPECT_FALSE(prefs->HasKey("a"));
  prefs->SetInt("a", 4); // still usable afterwards
  EXPECT_EQ(prefs->GetInt("a"), 4);
  // A store in memory has no file, which path() shows by being empty.
  EXPECT_TRUE(prefs->path().empty());
}

TEST(Prefs, AReopenedFileKeepsItsValuesAndItsDirectoryIsCreated) {
  TempDirectory temp;
  // Neither "deep" nor "er" exists yet, so OpenFile has to create more than one level.
  const auto path = temp.path() / "deep" / "er" / "prefs.sqlite";
  {
    Prefs::OpenResult opened = Prefs::OpenFile(path);
    EXPECT_EQ(opened.message, "");
    EXPECT_EQ(opened.prefs->path(), path);
    opened.prefs->SetInt("level", 12);
    opened.prefs->SetFloat("volume", 0.75f);
    opened.prefs->SetInt("gone", 1);
    opened.prefs->DeleteKey("gone");
  }
  Prefs::OpenResult reopened = Prefs::OpenFile(path);
  EXPECT_EQ(reopened.message, "");
  EXPECT_EQ(reopened.prefs->GetInt("level"), 12);
  EXPECT_EQ(reopened.prefs->GetFloat("volume"), 0.75f);
  EXPECT_EQ(reopened.prefs->Keys(), (std::vector<std::string>{"level", "volume"}));
  EXPECT_TRUE(CorruptCopies(path.parent_path()).empty());
}

TEST(Prefs, AnUnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    void (*make)(const std::filesystem::path&);
  };
  // Damage is caught at several depths: bytes that are no database, a header cut to 15 of its 16
  // bytes, and valid SQLite files whose tables or version don't fit. Version 1 with two columns is
  // refused, and so is version 9 with four.
  const Case cases[] = {
      {"garbage", [](const std::filesystem::path& p) { WriteAll(p, std::string(5000, 'x') + "not a database"); }},
      {"truncated header", [](const std::filesystem::path& p) { WriteAll(p, "SQLite format 3"); }},
      {"wrong columns",
       [](const std::filesystem::path& p) {
         MakeDatabase(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT); PRAGMA user_version=1;");
       }},
      {"foreign database",
       [](const std::filesystem::path& p) { MakeDatabase(p, "CREATE TABLE scores(name TEXT, points INTEGER);"); }},
      {"future version",
       [](const std::filesystem::path& p) {
         MakeDatabase(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER,"
                         " fvalue REAL) WITHOUT ROWID; PRAGMA user_version=9;");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory temp;
    const auto path = temp.path() / "prefs.sqlite";
    c.make(path);
    // Taken before the open, because the copy must match byte for byte: OpenFile may not alter a
    // file it goes on to reject.
    const std::string original = ReadAll(path);

    Prefs::OpenResult opened = Prefs::OpenFile(path);
    ASSERT_TRUE(opened.prefs);
    const auto copies = CorruptCopies(temp.path());
    ASSERT_EQ(copies.size(), 1u);
    const std::string name = copies[0].filename().string();
    // prefs.sqlite.corrupt-20261222T223400Z
    EXPECT_EQ(name.size(), std::string("prefs.sqlite.corrupt-20261222T223400Z").size()) << name;
    EXPECT_EQ(name[name.size() - 1], 'Z') << name;
    // The tail "T223400Z" is eight characters long, which puts the T at size - 8.
    EXPECT_EQ(name[name.size() - 8], 'T') << name;
    EXPECT_EQ(ReadAll(copies[0]), original);
    EXPECT_NE(opened.message.find(copies[0].string()), std::string::npos) << opened.message;
    EXPECT_NE(opened.message.find(path.string()), std::string::npos) << opened.message;

    EXPECT_TRUE(opened.prefs->Keys().empty());
    opened.prefs->SetInt("coins", 30);
    // Closes the fresh store, so the next open reads it from disk and must find it valid rather
    // than move it aside too.
    opened.prefs.reset();
    Prefs::OpenResult again = Prefs::OpenFile(path);
    EXPECT_EQ(again.message, "");
    EXPECT_EQ(again.prefs->GetInt("coins"), 30);
  }
}

// The timestamp in a copy's name goes down to seconds only, and these three opens can fall within
// one second, so the naming has to cope with a clash.
TEST(Prefs, RepeatedMoveAsideNeverOverwritesAnEarlierCopy) {
  TempDirectory temp;
  const auto path = temp.path() / "prefs.sqlite";
  std::set<std::string> contents;
  for (int i = 0; i < 3; ++i) {
    const std::string garbage = "garbage number " + std::to_string(i) + std::string(600, '#');
    WriteAll(path, garbage);
    contents.insert(garbage);
    EXPECT_NE(Prefs::OpenFile(path).message, "");
  }
  // Comparing contents as sets ignores names and order. Each round's text carries its own number,
  // so an overwritten copy would be missing here.
  std::set<std::string> kept;
  for (const auto& copy : CorruptCopies(temp.path()))
    kept.insert(ReadAll(copy));
  EXPECT_EQ(kept, contents);
}

TEST(Prefs, AnUnusableLocationIsAnErrorNamingThePath) {
  TempDirectory temp;
  WriteAll(temp.path() / "plainfile", "x");
  // Here a plain file stands where a parent directory is needed, so the directories can't be
  // created; the other path is itself a directory and can't be opened as a database.
  const std::filesystem::path underAFile = temp.path() / "plainfile" / "evac" / "prefs.sqlite";
  std::filesystem::create_directories(temp.path() / "adirectory");
  const std::filesystem::path aDirectory = temp.path() / "adirectory";

  for (const auto& path : {underAFile, aDirectory}) {
    SCOPED_TRACE(path.string());
    try {
      Prefs::OpenFile(path);
      ADD_FAILURE() << "expected PrefsError";
    } catch (const PrefsError& error) {
      EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
  }
  // A directory in the way is not a corrupt store: it must stay where it is.
  EXPECT_TRUE(std::filesystem::is_directory(aDirectory));
  EXPECT_TRUE(CorruptCopies(temp.path()).empty());
}

// Environment variables belong to the whole process, so the fixture puts both back after each
// test, even a failed one.
class PrefsDefaultPath : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"})
      if (const char* value = std::getenv(name))
        saved[name] = value;
  }
  void TearDown() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      if (auto it = saved.find(name); it != saved.end())
        setenv(name, it->second.c_str(), 1);
      else
        unsetenv(name);
    }
  }
  // Holds copies, since setenv may invalidate the pointer getenv returned. A name absent from the
  // map was unset before the test and is unset again.
  std::map<std::string, std::string> saved;
};

// Unset, empty and relative values all fall back to .local/share under HOME. The expected path
// changes from row to row within one process, so DefaultPath must read the environment on each
// call.
TEST_F(PrefsDefaultPath, FollowsXdgDataHomeOnlyWhenItIsAbsolute) {
  struct Case {
    const char* xdg; // nullptr: unset
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, "/home/player/.local/share/evac/prefs.sqlite"},
      {"", "/home/player/.local/share/evac/prefs.sqlite"},
      {"relative/data", "/home/player/.local/share/evac/prefs.sqlite"},
      {"/srv/data", "/srv/data/evac/prefs.sqlite"},
  };
  setenv("HOME", "/home/player", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    // A null row has to remove the variable, because the previous row's value would otherwise
    // remain; an empty string is a separate case.
    if (c.xdg)
      setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Prefs::DefaultPath(), std::filesystem::path(c.expected));
  }
}

} // namespace
} // namespace evac
