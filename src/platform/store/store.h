#pragma once
// The settings store: integers, floats and texts by key, kept in one SQLite file. Every write is
// its own transaction and is on disk when the call returns, so nothing needs saving at shutdown
// and a crash loses no write that had returned. A damaged or unreadable file is moved aside
// (NAME.damaged-N, kept for inspection), a warning is logged and the game starts with empty settings.
// A sound file the user cannot write (it or its folder is read-only) is read as it is: every saved
// value holds, and changes are refused with a logged error.
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/engine.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ph {

class Store : public System {
 public:
  Store();  // in memory only, for tests: nothing outlives the object
  // The settings file (empty: defaultPath()), made with its folder when absent.
  explicit Store(const std::string& path);
  ~Store() override;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // SDL's preference folder for the app plus "settings.db"; "" when the platform has none.
  static std::string defaultPath();
  // The engine's store, added when it is missing: in memory, or on the settings file `path`
  // (empty: defaultPath(), in memory when there is none). Call before the first frame.
  static Store& install(Engine& engine);
  static Store& install(Engine& engine, const std::string& path);
  static Store* current();  // the running engine's store service, or null

  const std::string& path() const { return path_; }  // "" when the store lives in memory
  bool onDisk() const { return !path_.empty(); }

  // Reading a key that is absent or stored with another type gives the default.
  int getInt(const std::string& key, int fallback = 0) const;
  float getFloat(const std::string& key, float fallback = 0) const;
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  bool hasKey(const std::string& key) const;  // stored with any type
  std::vector<std::string> keys() const;      // sorted

  // Each returns true once the change is durable; on a failed write the error is logged and the
  // value still holds for this run, so the game behaves the same until it ends.
  bool setInt(const std::string& key, int value);
  bool setFloat(const std::string& key, float value);
  bool setString(const std::string& key, const std::string& value);
  bool deleteKey(const std::string& key);
  bool deleteAll();  // tests and resets

  // The "store" section: {key: value}.
  void dumpState(Json& root, const WriteContext& ctx) const override;

 private:
  using Value = std::variant<long long, double, std::string>;
  bool open(std::string& reason, bool& damaged);
  bool openFile(const std::string& file, std::string& reason, bool& damaged);  // a name or URI for SQLite
  void close();
  bool moveAside(const std::string& reason);
  bool write(const std::string& key, const Value& v);
  bool run(sqlite3_stmt* st, const std::string& what);

  std::string path_;
  bool readOnly_ = false;  // the file or its folder cannot be written: read, never changed
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* removeAll_ = nullptr;
  std::map<std::string, Value, std::less<>> values_;  // every stored value; reads never touch the file
};

// The game's calls, on the engine's store service. Without one, reads give the default and writes
// are dropped (with one warning).
namespace store {
int getInt(const std::string& key, int fallback = 0);
float getFloat(const std::string& key, float fallback = 0);
std::string getString(const std::string& key, const std::string& fallback = "");
bool hasKey(const std::string& key);
bool setInt(const std::string& key, int value);
bool setFloat(const std::string& key, float value);
bool setString(const std::string& key, const std::string& value);
bool deleteKey(const std::string& key);
bool deleteAll();
// Tests: asked instead of the file system whether the store may write `path` (a file or a folder);
// as root every path is writable. Empty restores the file system's answer.
void setWritableCheck(std::function<bool(const std::string& path)> check);
}  // namespace store

}  // namespace ph
