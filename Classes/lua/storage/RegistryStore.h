// String values under the Windows registry's key paths, kept in an SQLite
// database in the user's data folder, which several running copies of the
// program may share. Key paths and value names compare without regard to
// letter case, as the registry's do; values are read back whole whatever
// their length. Roots are the predefined HKEY_* numbers.
#pragma once

#include <cstdint>
#include <string>

class RegistryStore {
 public:
  // The database "registry.db" in the engine's writable folder.
  static RegistryStore& shared();
  explicit RegistryStore(const std::string& databasePath);
  ~RegistryStore();
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;

  // False when the key does not exist or has no such value.
  bool read(uint32_t root, const std::string& keyPath, const std::string& name, std::string& value);
  // Creates the key and its missing parents; false when the root is not a
  // predefined one, the path is malformed, or the database refuses.
  bool write(uint32_t root, const std::string& keyPath, const std::string& name, const std::string& value);

 private:
  bool open();

  std::string m_path;
  struct sqlite3* m_db = nullptr;
};

// The script functions: "" and false on any failure.
std::string readRegValueLua(double root, const char* keyPath, const char* name);
bool writeRegValueLua(double root, const char* keyPath, const char* name, const char* text);
