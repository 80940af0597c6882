// Registry values in their SQLite store: missing keys and values, nested
// keys made on write, names with quotes, letter case, a 40 KB value read
// back whole, roots that are not predefined, two processes writing at the
// same time without losing a value, processes that open a new store at the
// same moment all writing, and writes going on after a failed commit.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "RegistryStore.h"
#include "TestFiles.h"

namespace {

const uint32_t kCurrentUser = 0x80000001u;
const uint32_t kLocalMachine = 0x80000002u;

class RegistryStoreTest : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  std::string database() { return scratch / "registry.db"; }
};

TEST_F(RegistryStoreTest, ReadsBackWhatWasWritten) {
  RegistryStore store(database());
  const std::string big(40 * 1024, 'v');
  struct Write {
    uint32_t root;
    const char* path;
    const char* name;
    std::string value;
  } writes[] = {
      {kCurrentUser, "Software\\Veldra\\Game", "user", "alice"},
      {kCurrentUser, "Software\\Veldra", "it's \"quoted\"; DROP TABLE reg_values;--", "q"},
      {kCurrentUser, "Software\\Veldra\\Big", "blob", big},
      {kLocalMachine, "Software\\Veldra\\Game", "user", "machine"},
      {kCurrentUser, "Software\\Veldra\\Game", "", "default value"},
  };
  for (const Write& w : writes) ASSERT_TRUE(store.write(w.root, w.path, w.name, w.value)) << w.name;

  struct Read {
    uint32_t root;
    const char* path;
    const char* name;
    bool found;
    std::string value;
  } reads[] = {
      {kCurrentUser, "Software\\Veldra\\Game", "user", true, "alice"},
      {kCurrentUser, "SOFTWARE\\veldra\\GAME", "USER", true, "alice"},  // letter case does not matter
      {kCurrentUser, "Software\\Veldra\\Game\\", "user", true, "alice"},
      {kLocalMachine, "Software\\Veldra\\Game", "user", true, "machine"},
      {kCurrentUser, "Software\\Veldra", "it's \"quoted\"; DROP TABLE reg_values;--", true, "q"},
      {kCurrentUser, "Software\\Veldra\\Big", "blob", true, big},
      {kCurrentUser, "Software\\Veldra\\Game", "", true, "default value"},
      {kCurrentUser, "Software\\Veldra\\Game", "missing", false, ""},
      {kCurrentUser, "Software\\Nowhere", "user", false, ""},
      {kCurrentUser, "Software\\\\Veldra\\Game", "user", false, ""},  // an empty key name
      {0x12345678u, "Software\\Veldra\\Game", "user", false, ""},     // not a predefined root
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(std::string(r.path) + " " + r.name);
    std::string value;
    EXPECT_EQ(store.read(r.root, r.path, r.name, value), r.found);
    if (r.found) {
      EXPECT_EQ(value, r.value);
    }
  }
  EXPECT_FALSE(store.write(0x12345678u, "Software", "x", "y"));

  ASSERT_TRUE(store.write(kCurrentUser, "software\\veldra\\game", "User", "bob"));  // replaces, whatever the case
  std::string value;
  ASSERT_TRUE(store.read(kCurrentUser, "Software\\Veldra\\Game", "user", value));
  EXPECT_EQ(value, "bob");
}

TEST_F(RegistryStoreTest, TwoWritingProcessesLoseNothing) {
  const int kValues = 150;
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      RegistryStore store(database());
      bool ok = true;
      for (int i = 0; i < kValues; ++i)
        ok = store.write(kCurrentUser, "Software\\Writer" + std::to_string(w), "v" + std::to_string(i),
                         std::to_string(i * 7)) && ok;
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t writer : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  RegistryStore store(database());
  for (int w = 0; w < 2; ++w) {
    for (int i = 0; i < kValues; ++i) {
      std::string value;
      ASSERT_TRUE(store.read(kCurrentUser, "Software\\Writer" + std::to_string(w), "v" + std::to_string(i), value));
      EXPECT_EQ(value, std::to_string(i * 7));
    }
  }
}

TEST_F(RegistryStoreTest, ProcessesOpeningANewStoreTogetherAllWrite) {
  // Every round several processes open a new file at the same moment, so
  // they prepare it (WAL, tables) together: none of them may be refused.
  const int kRounds = 20;
  const int kWriters = 4;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    const std::string path = scratch / ("new-" + std::to_string(round) + ".db");
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t writers[kWriters];
    for (int w = 0; w < kWriters; ++w) {
      writers[w] = fork();
      ASSERT_GE(writers[w], 0);
      if (writers[w] == 0) {
        close(start[1]);
        char ignored;
        while (read(start[0], &ignored, 1) < 0) {
        }  // ends when the parent closes its end: all start together
        RegistryStore store(path);
        _exit(store.write(kCurrentUser, "Software\\Round", "w" + std::to_string(w), "x") ? 0 : 1);
      }
    }
    close(start[0]);
    close(start[1]);
    for (int w = 0; w < kWriters; ++w) {
      int status = 0;
      ASSERT_EQ(waitpid(writers[w], &status, 0), writers[w]);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer " << w;
    }
    RegistryStore store(path);
    for (int w = 0; w < kWriters; ++w) {
      std::string value;
      EXPECT_TRUE(store.read(kCurrentUser, "Software\\Round", "w" + std::to_string(w), value)) << "writer " << w;
    }
  }
}

// Turns foreign keys on in every connection opened while it lives, the
// store's own among them, so that a deferred foreign key can make a COMMIT
// fail: SQLite checks it only then, and the transaction stays open.
class ForeignKeysInEveryConnection {
 public:
  ForeignKeysInEveryConnection() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&turnOn)); }
  ~ForeignKeysInEveryConnection() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&turnOn)); }
  ForeignKeysInEveryConnection(const ForeignKeysInEveryConnection&) = delete;
  ForeignKeysInEveryConnection& operator=(const ForeignKeysInEveryConnection&) = delete;

 private:
  static int turnOn(sqlite3* db, const char**, const sqlite3_api_routines*) {
    return sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
  }
};

TEST_F(RegistryStoreTest, WritesGoOnAfterAFailedCommit) {
  ForeignKeysInEveryConnection foreignKeys;
  RegistryStore store(database());
  ASSERT_TRUE(store.write(kCurrentUser, "Software\\Veldra", "before", "1"));  // makes the tables
  // A value named "refused" breaks a deferred foreign key: its COMMIT fails.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(database().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE parents(id INTEGER PRIMARY KEY);"
                         "CREATE TABLE orphans(parent REFERENCES parents(id) DEFERRABLE INITIALLY DEFERRED);"
                         "CREATE TRIGGER refuse AFTER INSERT ON reg_values WHEN NEW.name = 'refused'"
                         " BEGIN INSERT INTO orphans VALUES(1); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);

  EXPECT_FALSE(store.write(kCurrentUser, "Software\\Veldra", "refused", "x"));
  EXPECT_TRUE(store.write(kCurrentUser, "Software\\Veldra", "after", "2"));
  RegistryStore other(database());
  EXPECT_TRUE(other.write(kCurrentUser, "Software\\Veldra", "another", "3"));  // no lock left behind
  std::string value;
  EXPECT_FALSE(store.read(kCurrentUser, "Software\\Veldra", "refused", value));
  EXPECT_TRUE(store.read(kCurrentUser, "Software\\Veldra", "after", value));
  EXPECT_EQ(value, "2");
}

}  // namespace
