// RegistryStore; see RegistryStore.h. Keys and values are two tables; every
// statement binds its parameters. WAL and a busy timeout let several
// processes write without failing on each other's locks; preparing the file
// retries where SQLite refuses at once rather than wait (see below).
#include "RegistryStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "CCFileUtils.h"
#include "GameLog.h"

namespace {

// How long a statement waits for the other copies of the program to let go
// of the file. The registry it stands in for never refuses a write because
// another program is writing, so the wait is only a guard against a copy
// that hangs with the file locked: a copy that is merely slow, on a loaded
// machine, is waited for.
const int kBusyTimeoutMs = 60000;

bool isPredefinedRoot(uint32_t root) { return root >= 0x80000000u && root <= 0x80000006u; }

// "A\\B\\" and "A\\B" name the same key; empty parts are malformed.
bool normalisedKeyPath(const std::string& path, std::vector<std::string>& parts) {
  parts.clear();
  std::string part;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') {
      if (part.empty() && i < path.size()) return false;
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += path[i];
    }
  }
  return true;
}

std::string joined(const std::vector<std::string>& parts, size_t count) {
  std::string path;
  for (size_t i = 0; i < count; ++i) path += (i ? "\\" : "") + parts[i];
  return path;
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
  ~Statement() { sqlite3_finalize(m_statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return m_statement != nullptr; }
  Statement& bind(int index, int64_t value) {
    sqlite3_bind_int64(m_statement, index, value);
    return *this;
  }
  Statement& bind(int index, const std::string& text) {
    sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  int step() { return sqlite3_step(m_statement); }
  std::string textColumn(int column) {
    const void* bytes = sqlite3_column_blob(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    return bytes != nullptr ? std::string(static_cast<const char*>(bytes), size) : std::string();
  }

 private:
  sqlite3_stmt* m_statement = nullptr;
};

bool execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Runs `sql`, starting it again while the file is busy, for up to the busy
// timeout. Where two connections would wait on each other, as when both
// switch a new file to WAL or both create its tables, SQLite refuses one of
// them at once instead of calling the busy handler; such a statement has
// done nothing and may simply be run again.
bool executeWhenNotBusy(sqlite3* db, const char* sql) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (;;) {
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) & 0xff;
    if (result != SQLITE_BUSY && result != SQLITE_LOCKED) return result == SQLITE_OK;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

RegistryStore& RegistryStore::shared() {
  static RegistryStore* store =
      new RegistryStore(cocos2d::CCFileUtils::sharedFileUtils()->getWritablePath() + "registry.db");
  return *store;
}

RegistryStore::RegistryStore(const std::string& databasePath) : m_path(databasePath) {}

RegistryStore::~RegistryStore() {
  if (m_db != nullptr) sqlite3_close(m_db);
}

bool RegistryStore::open() {
  if (m_db != nullptr) return true;
  if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    appLog("registry: cannot open " + m_path + ": " + (m_db ? sqlite3_errmsg(m_db) : "out of memory"));
    sqlite3_close(m_db);
    m_db = nullptr;
    return false;
  }
  sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
  const bool ready =
      executeWhenNotBusy(m_db, "PRAGMA journal_mode=WAL") &&
      executeWhenNotBusy(m_db,
              "CREATE TABLE IF NOT EXISTS reg_keys(root INTEGER NOT NULL, path TEXT NOT NULL COLLATE NOCASE,"
              " PRIMARY KEY(root, path));"
              "CREATE TABLE IF NOT EXISTS reg_values(root INTEGER NOT NULL, path TEXT NOT NULL COLLATE NOCASE,"
              " name TEXT NOT NULL COLLATE NOCASE, data BLOB NOT NULL, PRIMARY KEY(root, path, name))");
  if (!ready) {
    appLog("registry: cannot prepare " + m_path + ": " + sqlite3_errmsg(m_db));
    sqlite3_close(m_db);
    m_db = nullptr;
  }
  return ready;
}

bool RegistryStore::read(uint32_t root, const std::string& keyPath, const std::string& name, std::string& value) {
  std::vector<std::string> parts;
  if (!isPredefinedRoot(root) || !normalisedKeyPath(keyPath, parts) || !open()) return false;
  Statement query(m_db, "SELECT data FROM reg_values WHERE root = ?1 AND path = ?2 AND name = ?3");
  if (!query.ok()) return false;
  query.bind(1, root).bind(2, joined(parts, parts.size())).bind(3, name);
  if (query.step() != SQLITE_ROW) return false;
  value = query.textColumn(0);
  return true;
}

bool RegistryStore::write(uint32_t root, const std::string& keyPath, const std::string& name,
                          const std::string& value) {
  std::vector<std::string> parts;
  if (!isPredefinedRoot(root) || !normalisedKeyPath(keyPath, parts) || !open()) return false;
  if (!execute(m_db, "BEGIN IMMEDIATE")) return false;
  bool ok = true;
  for (size_t count = 1; ok && count <= parts.size(); ++count) {
    Statement key(m_db, "INSERT OR IGNORE INTO reg_keys(root, path) VALUES(?1, ?2)");
    ok = key.ok() && key.bind(1, root).bind(2, joined(parts, count)).step() == SQLITE_DONE;
  }
  if (ok) {
    Statement set(m_db, "INSERT OR REPLACE INTO reg_values(root, path, name, data) VALUES(?1, ?2, ?3, ?4)");
    ok = set.ok() &&
         set.bind(1, root).bind(2, joined(parts, parts.size())).bind(3, name).bind(4, value).step() == SQLITE_DONE;
  }
  if (ok && execute(m_db, "COMMIT")) return true;
  appLog(std::string("registry: cannot write a value: ") + sqlite3_errmsg(m_db));
  // A COMMIT that fails may leave the transaction open (a deferred
  // constraint, a busy file): end it, or every later write would be refused.
  if (!sqlite3_get_autocommit(m_db)) execute(m_db, "ROLLBACK");
  return false;
}

namespace {

// The root as the scripts pass it: the low 32 bits of the number's 64-bit value.
uint32_t rootOf(double number) {
  if (!std::isfinite(number) || number >= 9.2e18 || number <= -9.2e18) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(number)));
}

std::string textOf(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

std::string readRegValueLua(double root, const char* keyPath, const char* name) {
  std::string value;
  if (!RegistryStore::shared().read(rootOf(root), textOf(keyPath), textOf(name), value)) return std::string();
  return value.substr(0, value.find('\0'));
}

bool writeRegValueLua(double root, const char* keyPath, const char* name, const char* text) {
  return RegistryStore::shared().write(rootOf(root), textOf(keyPath), textOf(name), textOf(text));
}
