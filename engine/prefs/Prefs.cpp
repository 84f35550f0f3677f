#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <limits>
#include <system_error>
#include <utility>

namespace evac {

namespace {

constexpr int kSchemaVersion = 1;
constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
    " ivalue INTEGER, fvalue REAL) WITHOUT ROWID";

constexpr int kKindInt = 1;
constexpr int kKindFloat = 2;

struct ExpectedColumn {
  const char* name;
  const char* type;
  int notNull;
  int primaryKey;
};
constexpr ExpectedColumn kColumns[] = {
    {"key", "TEXT", 1, 1},
    {"kind", "INTEGER", 1, 0},
    {"ivalue", "INTEGER", 0, 0},
    {"fvalue", "REAL", 0, 0},
};

// Resets the cached statement on every way out, so the next call finds it ready and no read
// transaction is left open.
class StatementUse {
public:
  explicit StatementUse(sqlite3_stmt* statement) : statement(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

private:
  sqlite3_stmt* statement;
};

void BindKey(sqlite3_stmt* statement, std::string_view key) {
  // SQLITE_STATIC: the statement is reset before `key` can go away. A null pointer would bind
  // NULL, not the empty key.
  sqlite3_bind_text64(statement, 1, key.data() ? key.data() : "", key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string Describe(const std::filesystem::path& path) {
  return path.empty() ? std::string("in-memory preferences") : "preferences file " + path.string();
}

// The file is there but is not a store we can use: moving it aside is the cure. Everything
// else (permissions, locks, I/O) is an error for the caller.
bool IsUnreadableContent(int resultCode) {
  const int primary = resultCode & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Either an open, verified connection, or why the file's content is unusable.
struct Attempt {
  sqlite3* db = nullptr;
  std::string unreadableReason;
};

class Connection {
public:
  Connection(const std::filesystem::path& path, const std::string& sqlitePath) : path(path) {
    const int rc = sqlite3_open_v2(sqlitePath.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
      const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close(db);
      throw PrefsError("cannot open " + Describe(path) + ": " + reason);
    }
    sqlite3_extended_result_codes(db, 1);
    // Another process (a `--reset-progress` run beside the game) may hold the write lock briefly.
    sqlite3_busy_timeout(db, 2000);
  }
  ~Connection() { sqlite3_close(db); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* Release() { return std::exchange(db, nullptr); }

  [[noreturn]] void Fail(const std::string& what) const {
    throw PrefsError("cannot " + what + " " + Describe(path) + ": " + sqlite3_errmsg(db));
  }

  // Runs `sql`, handing each row to `onRow`. Returns the SQLite result code instead of
  // throwing, so the caller can tell unreadable content from other failures.
  template <typename OnRow>
  int Query(const char* sql, OnRow&& onRow) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (rc == SQLITE_OK) {
      const int step = sqlite3_step(statement);
      if (step == SQLITE_ROW) {
        onRow(statement);
      } else {
        rc = step == SQLITE_DONE ? SQLITE_OK : step;
        break;
      }
    }
    sqlite3_finalize(statement);
    return rc;
  }
  int Exec(const char* sql) { return Query(sql, [](sqlite3_stmt*) {}); }

  void ExecOrFail(const char* sql, const std::string& what) {
    if (Exec(sql) != SQLITE_OK)
      Fail(what);
  }

  // Empty when the content is usable (our schema, or a brand new file); otherwise why not.
  // Throws PrefsError for failures that are not about the content.
  std::string CheckContent(bool& isFresh) {
    std::string problem;
    auto check = [&](int rc) {
      if (rc == SQLITE_OK)
        return true;
      if (!IsUnreadableContent(rc))
        Fail("read");
      problem = sqlite3_errmsg(db);
      return false;
    };

    if (!check(Query("PRAGMA quick_check", [&](sqlite3_stmt* s) {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
          const std::string line = text ? text : "";
          if (line != "ok" && problem.empty())
            problem = "integrity check failed: " + line;
        })))
      return problem;
    if (!problem.empty())
      return problem;

    int version = -1;
    int objects = 0;
    if (!check(Query("PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); })) ||
        !check(Query("SELECT count(*) FROM sqlite_master", [&](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); })))
      return problem;

    // A store killed before its schema was written is still just new.
    isFresh = version == 0 && objects == 0;
    if (isFresh)
      return {};
    if (version != kSchemaVersion)
      return "unknown schema version " + std::to_string(version);

    size_t column = 0;
    bool columnsMatch = true;
    if (!check(Query("PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
          const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
          const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
          if (column >= std::size(kColumns)) {
            columnsMatch = false;
          } else {
            const ExpectedColumn& expected = kColumns[column];
            columnsMatch = columnsMatch && name && type && std::string_view(name) == expected.name &&
                           sqlite3_stricmp(type, expected.type) == 0 &&
                           sqlite3_column_int(s, 3) == expected.notNull &&
                           sqlite3_column_int(s, 5) == expected.primaryKey;
          }
          ++column;
        })))
      return problem;
    if (!columnsMatch || column != std::size(kColumns))
      return "the prefs table has the wrong columns";
    return {};
  }

  // Opens the connection's store for use: verified, durable, schema in place.
  std::string Prepare(bool inMemory) {
    if (!inMemory && sqlite3_db_readonly(db, "main") == 1)
      throw PrefsError("cannot write " + Describe(path) + ": the file is read-only");

    bool isFresh = false;
    std::string problem = CheckContent(isFresh);
    if (!problem.empty())
      return problem;

    if (!inMemory) {
      // Durability: WAL with synchronous=FULL. Each commit appends its pages to the -wal file and
      // fsyncs it before sqlite3_step returns, and SQLite fsyncs the directory when it creates the
      // -wal, so a committed value survives both a kill and a power loss; a torn tail of the WAL is
      // rejected by its checksums on recovery, so the file never corrupts. The rollback journal with
      // FULL is atomic but not durable on power loss: its commit point is the unlink of the journal,
      // and without a directory fsync (only done with EXTRA) the unlink can be lost and the last
      // commit rolled back. WAL also costs one fsync per commit instead of several.
      std::string mode;
      const int rc = Query("PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        mode = text ? text : "";
      });
      if (rc != SQLITE_OK) {
        if (IsUnreadableContent(rc))
          return sqlite3_errmsg(db);
        Fail("set up");
      }
      if (sqlite3_stricmp(mode.c_str(), "wal") != 0)
        throw PrefsError("cannot set up " + Describe(path) +
                         ": write-ahead logging is unavailable (is the directory writable?)");
      ExecOrFail("PRAGMA synchronous=FULL", "set up");
    }

    if (isFresh) {
      // One transaction, so a kill leaves either no schema (fresh again) or the whole schema.
      const std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateSql +
                                 "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT";
      if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string reason = sqlite3_errmsg(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw PrefsError("cannot create " + Describe(path) + ": " + reason);
      }
    }
    return {};
  }

private:
  const std::filesystem::path& path;
  sqlite3* db = nullptr;
};

Attempt TryOpen(const std::filesystem::path& path, bool inMemory) {
  std::string sqlitePath = inMemory ? std::string(":memory:") : path.string();
  if (!inMemory && sqlitePath == ":memory:")
    sqlitePath = "./:memory:"; // a file that happens to have that name
  Connection connection(path, sqlitePath);
  Attempt attempt;
  attempt.unreadableReason = connection.Prepare(inMemory);
  if (attempt.unreadableReason.empty())
    attempt.db = connection.Release();
  return attempt;
}

void SyncDirectory(const std::filesystem::path& directory) {
  const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

std::string FloatText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// Moves the unreadable store, with its WAL or journal (which belong to it and must not be
// replayed into the fresh store), to prefs.sqlite.corrupt-<UTC stamp>[-N]. Returns the new path.
std::filesystem::path MoveAside(const std::filesystem::path& path) {
  const std::string base = path.string() + ".corrupt-" + UtcStamp();
  std::filesystem::path aside = base;
  for (int counter = 1; Exists(aside) || Exists(aside.string() + "-wal") || Exists(aside.string() + "-journal");
       ++counter)
    aside = base + "-" + std::to_string(counter);

  std::error_code error;
  std::filesystem::rename(path, aside, error);
  if (error)
    throw PrefsError("cannot move unreadable preferences file " + path.string() + " to " + aside.string() +
                     ": " + error.message());
  for (const char* suffix : {"-wal", "-journal"}) {
    const std::filesystem::path companion = path.string() + suffix;
    if (Exists(companion)) {
      std::filesystem::rename(companion, aside.string() + suffix, error);
      if (error)
        throw PrefsError("cannot move " + companion.string() + " aside: " + error.message());
    }
  }
  std::filesystem::remove(path.string() + "-shm", error); // derived from the WAL, rebuilt on open
  SyncDirectory(path.parent_path());
  return aside;
}

std::filesystem::path HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && *home)
    return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
    return entry->pw_dir;
  throw PrefsError("cannot find a place for the preferences file: HOME is not set");
}

} // namespace

Prefs::OpenResult Prefs::OpenFile(const std::filesystem::path& path) {
  if (path.empty())
    throw PrefsError("cannot open preferences file: the path is empty");

  const std::filesystem::path directory = path.parent_path();
  if (!directory.empty()) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error)
      throw PrefsError("cannot create directory " + directory.string() + " for preferences file " +
                       path.string() + ": " + error.message());
  }

  // A device, a directory or a pipe is no place for a store: SQLite would open some of them and
  // leave its journal beside them (/dev/null-journal).
  {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
      throw PrefsError("cannot use " + path.string() + " as the preferences file: it is not a regular file");
  }
  Attempt attempt = TryOpen(path, false);
  OpenResult result;
  if (!attempt.db) {
    const std::filesystem::path aside = MoveAside(path);
    result.message = "Preferences file " + path.string() + " could not be read (" + attempt.unreadableReason +
                     "); moved it to " + aside.string() + " and started a fresh one.";
    attempt = TryOpen(path, false);
    if (!attempt.db)
      throw PrefsError("cannot create preferences file " + path.string() + ": " + attempt.unreadableReason);
  }
  result.prefs.reset(new Prefs(attempt.db, path));
  return result;
}

std::unique_ptr<Prefs> Prefs::OpenInMemory() {
  Attempt attempt = TryOpen({}, true);
  if (!attempt.db)
    throw PrefsError("cannot create in-memory preferences: " + attempt.unreadableReason);
  return std::unique_ptr<Prefs>(new Prefs(attempt.db, {}));
}

std::filesystem::path Prefs::DefaultPath() {
  std::filesystem::path dataHome;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    dataHome = xdg;
  else
    dataHome = HomeDirectory() / ".local" / "share";
  return dataHome / "evac" / "prefs.sqlite";
}

Prefs::Prefs(sqlite3* db, std::filesystem::path path) : db(db), filePath(std::move(path)) {
  try {
    getStatement = Prepare("SELECT kind, ivalue, fvalue FROM prefs WHERE key = ?1");
    setStatement = Prepare(
        "INSERT INTO prefs(key, kind, ivalue, fvalue) VALUES(?1, ?2, ?3, ?4)"
        " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ivalue = excluded.ivalue, fvalue = excluded.fvalue");
    deleteStatement = Prepare("DELETE FROM prefs WHERE key = ?1");
    deleteAllStatement = Prepare("DELETE FROM prefs");
    keysStatement = Prepare("SELECT key FROM prefs ORDER BY key");
  } catch (...) {
    Close();
    throw;
  }
}

Prefs::~Prefs() { Close(); }

void Prefs::Close() {
  for (sqlite3_stmt* statement : {getStatement, setStatement, deleteStatement, deleteAllStatement, keysStatement})
    sqlite3_finalize(statement);
  getStatement = setStatement = deleteStatement = deleteAllStatement = keysStatement = nullptr;
  // The last connection checkpoints the WAL into the main file and removes it.
  sqlite3_close(db);
  db = nullptr;
}

sqlite3_stmt* Prefs::Prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
    Fail("prepare");
  return statement;
}

void Prefs::Fail(const char* what) const {
  throw PrefsError(std::string("cannot ") + what + " " + Describe(filePath) + ": " + sqlite3_errmsg(db));
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
  StatementUse use(getStatement);
  BindKey(getStatement, key);
  const int rc = sqlite3_step(getStatement);
  if (rc == SQLITE_DONE)
    return defaultValue;
  if (rc != SQLITE_ROW)
    Fail("read");
  if (sqlite3_column_int(getStatement, 0) != kKindInt || sqlite3_column_type(getStatement, 1) != SQLITE_INTEGER) {
    std::string found = "a value that is not a whole number";
    if (sqlite3_column_int(getStatement, 0) == kKindFloat)
      found = sqlite3_column_type(getStatement, 2) == SQLITE_NULL
                  ? std::string("the number nan")
                  : "the number " + FloatText(sqlite3_column_double(getStatement, 2));
    ReportDamaged(key, found + " where a whole number belongs", std::to_string(defaultValue));
    return defaultValue;
  }
  const sqlite3_int64 value = sqlite3_column_int64(getStatement, 1);
  if (value < INT_MIN || value > INT_MAX) {
    // Not written by us; not representable as asked.
    ReportDamaged(key, std::to_string(value) + ", beyond the whole numbers the game keeps", std::to_string(defaultValue));
    return defaultValue;
  }
  return static_cast<int>(value);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
  StatementUse use(getStatement);
  BindKey(getStatement, key);
  const int rc = sqlite3_step(getStatement);
  if (rc == SQLITE_DONE)
    return defaultValue;
  if (rc != SQLITE_ROW)
    Fail("read");
  if (sqlite3_column_int(getStatement, 0) != kKindFloat) {
    const std::string found = sqlite3_column_int(getStatement, 0) == kKindInt &&
                                      sqlite3_column_type(getStatement, 1) == SQLITE_INTEGER
                                  ? "the whole number " + std::to_string(sqlite3_column_int64(getStatement, 1))
                                  : std::string("a value that is not a number");
    ReportDamaged(key, found + " where a number with a fraction belongs", FloatText(defaultValue));
    return defaultValue;
  }
  // SQLite stores a NaN as NULL; that is the only way a float row has no value.
  if (sqlite3_column_type(getStatement, 2) == SQLITE_NULL)
    return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(sqlite3_column_double(getStatement, 2));
}

void Prefs::SetInt(std::string_view key, int value) {
  StatementUse use(setStatement);
  BindKey(setStatement, key);
  sqlite3_bind_int(setStatement, 2, kKindInt);
  sqlite3_bind_int64(setStatement, 3, value);
  sqlite3_bind_null(setStatement, 4);
  if (sqlite3_step(setStatement) != SQLITE_DONE)
    Fail("write");
}

void Prefs::SetFloat(std::string_view key, float value) {
  StatementUse use(setStatement);
  BindKey(setStatement, key);
  sqlite3_bind_int(setStatement, 2, kKindFloat);
  sqlite3_bind_null(setStatement, 3);
  sqlite3_bind_double(setStatement, 4, static_cast<double>(value));
  if (sqlite3_step(setStatement) != SQLITE_DONE)
    Fail("write");
}

bool Prefs::HasKey(std::string_view key) const {
  StatementUse use(getStatement);
  BindKey(getStatement, key);
  const int rc = sqlite3_step(getStatement);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Fail("read");
  return rc == SQLITE_ROW;
}

bool Prefs::HoldsInt(std::string_view key) const {
  StatementUse use(getStatement);
  BindKey(getStatement, key);
  const int rc = sqlite3_step(getStatement);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Fail("read");
  return rc == SQLITE_ROW && sqlite3_column_int(getStatement, 0) == kKindInt;
}

void Prefs::DeleteKey(std::string_view key) {
  StatementUse use(deleteStatement);
  BindKey(deleteStatement, key);
  if (sqlite3_step(deleteStatement) != SQLITE_DONE)
    Fail("write");
}

void Prefs::DeleteAll() {
  StatementUse use(deleteAllStatement);
  if (sqlite3_step(deleteAllStatement) != SQLITE_DONE)
    Fail("write");
}

std::vector<std::string> Prefs::Keys() const {
  StatementUse use(keysStatement);
  std::vector<std::string> keys;
  int rc;
  while ((rc = sqlite3_step(keysStatement)) == SQLITE_ROW) {
    const auto* text = static_cast<const char*>(sqlite3_column_blob(keysStatement, 0));
    keys.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(keysStatement, 0)));
  }
  if (rc != SQLITE_DONE)
    Fail("read");
  return keys;
}

const std::filesystem::path& Prefs::path() const { return filePath; }

void Prefs::SetDamageReport(DamageReport report) { damageReport = std::move(report); }

void Prefs::ReportDamaged(std::string_view key, const std::string& found, const std::string& readAs) const {
  if (!reportedKeys.emplace(key).second)
    return;
  const std::string message = "saved value \"" + std::string(key) + "\" in " + Describe(filePath) +
                              " is damaged: found " + found + "; using " + readAs + " instead.";
  if (damageReport)
    damageReport(message);
  else
    std::cerr << "evac: " << message << "\n";
}

void Prefs::BeginScope() {
  if (scopeDepth == 0 && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    Fail("begin a save in");
  ++scopeDepth;
}

void Prefs::EndScope(bool mayThrow) {
  if (scopeDepth == 0 || --scopeDepth > 0)
    return;
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
    return;
  const std::string reason = sqlite3_errmsg(db);
  // A failed write may have ended the transaction already; then there is nothing to undo.
  if (!sqlite3_get_autocommit(db))
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  if (mayThrow)
    throw PrefsError("cannot save to " + Describe(filePath) + ": " + reason);
}

} // namespace evac
