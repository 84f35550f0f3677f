// The player's preferences and progress: integers and floats by string key, kept in a SQLite
// file so that every value whose setter has returned survives a kill of the process (or a power
// loss) at any moment. Not thread-safe; one Prefs per file per process.
#pragma once

#include "engine/prefs/PrefsError.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace evac {

class Prefs {
public:
  struct OpenResult {
    std::unique_ptr<Prefs> prefs;
    std::string message; // non-empty when an unreadable old file was moved aside
  };

  // Opens or creates the store at `path`, creating its directory. An unreadable file (not a
  // database, or not our schema) is moved aside and a fresh store started; `message` says so.
  // Throws PrefsError when nothing usable can be opened or created there.
  static OpenResult OpenFile(const std::filesystem::path& path);
  static std::unique_ptr<Prefs> OpenInMemory();
  // $XDG_DATA_HOME/evac/prefs.sqlite; an unset, empty or relative XDG_DATA_HOME means
  // $HOME/.local/share.
  static std::filesystem::path DefaultPath();

  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // A key stored as the other kind (or an integer beyond int) reads as `defaultValue`, and is
  // reported as damaged (see ReportDamaged). Floats round-trip exactly, except
  // that -0.0 reads back as 0.0 and any NaN as the quiet NaN. Setters and DeleteX are committed
  // when they return (inside a PrefsScope: when the outermost scope ends); they, and reads,
  // throw PrefsError on an I/O failure.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  bool HasKey(std::string_view key) const;
  bool HoldsInt(std::string_view key) const; // false when missing or a float
  void DeleteKey(std::string_view key);
  void DeleteAll();
  std::vector<std::string> Keys() const; // sorted bytewise
  const std::filesystem::path& path() const; // empty for in-memory

  // A saved value the game could not have written (the wrong kind, or out of its range) is
  // told to the player once per key and store, with what was found and what is used instead;
  // nothing is rewritten, so the damaged file stays as it was. By default to stderr.
  using DamageReport = std::function<void(const std::string& message)>;
  void SetDamageReport(DamageReport report);
  void ReportDamaged(std::string_view key, const std::string& found, const std::string& readAs) const;

private:
  friend class PrefsScope;
  Prefs(sqlite3* db, std::filesystem::path path);
  void BeginScope();
  // Commits when the outermost scope ends; `mayThrow` false rolls back a failed commit quietly.
  void EndScope(bool mayThrow);
  sqlite3_stmt* Prepare(const char* sql);
  void Close();
  [[noreturn]] void Fail(const char* what) const;

  sqlite3* db = nullptr;
  std::filesystem::path filePath;
  // Prepared once: scene loads read many keys in a row.
  sqlite3_stmt* getStatement = nullptr;
  sqlite3_stmt* setStatement = nullptr;
  sqlite3_stmt* deleteStatement = nullptr;
  sqlite3_stmt* deleteAllStatement = nullptr;
  sqlite3_stmt* keysStatement = nullptr;
  int scopeDepth = 0;
  DamageReport damageReport;
  mutable std::set<std::string, std::less<>> reportedKeys;
};

} // namespace evac
