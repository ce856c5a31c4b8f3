#include "platform/store/store.h"

#include <SDL.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/core/codec.h"
#include "platform/core/log.h"

namespace ph {
namespace {

namespace fs = std::filesystem;

enum Kind { kInt = 0, kFloat = 1, kText = 2 };

std::string message(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Failures that say the file itself is bad, as opposed to a busy lock, a full disk or no memory,
// where moving the file aside would throw good settings away. Opened only for reading, a refused
// write or lock says nothing about the file.
bool fileAtFault(sqlite3* db, bool readOnly) {
  if (!db) return false;
  if (readOnly) {
    const int code = sqlite3_errcode(db) & 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
  }
  switch (sqlite3_errcode(db) & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_ERROR:  // a table of the same name that is not ours
      return true;
    default:
      return false;
  }
}

bool exec(sqlite3* db, const char* sql, std::string& reason) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
  reason = err ? err : message(db);
  sqlite3_free(err);
  return false;
}

// The first column of the first row of a pragma, or "" with `reason` set on failure.
bool pragma(sqlite3* db, const char* sql, std::string& out, std::string& reason) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    reason = message(db);
    return false;
  }
  const int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    out = t ? reinterpret_cast<const char*>(t) : "";
  } else if (rc != SQLITE_DONE) {
    reason = message(db);
  }
  sqlite3_finalize(st);
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool warnedNoStore = false;

std::function<bool(const std::string&)>& writableCheck() {
  static std::function<bool(const std::string&)> check;
  return check;
}

bool writable(const std::string& path) {
  if (const auto& check = writableCheck()) return check(path);
  return ::access(path.c_str(), W_OK) == 0;
}

// An SQLite URI naming the file for reading only. `immutable` reads it without locks or a
// shared-memory index, which a folder the user cannot write has no room for.
std::string readOnlyUri(const std::string& path, bool immutable) {
  std::string uri = "file:";
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char ch : path) {
    if (std::isalnum(ch) || ch == '/' || ch == '.' || ch == '_' || ch == '-' || ch == '~') {
      uri += char(ch);
    } else {
      uri += '%';
      uri += hex[ch >> 4];
      uri += hex[ch & 15];
    }
  }
  return uri + (immutable ? "?immutable=1" : "?mode=ro");
}

Store* service() {
  Store* s = Store::current();
  if (!s && !warnedNoStore) {
    log::warning("store: no settings store; settings are not kept");
    warnedNoStore = true;
  }
  return s;
}

}  // namespace

Store::Store() {
  std::string reason;
  bool damaged = false;
  if (!open(reason, damaged)) log::error("store: cannot make a settings store in memory: " + reason);
}

Store::Store(const std::string& path) : path_(path) {
  if (path_.empty()) path_ = defaultPath();
  std::string reason;
  bool damaged = false;
  if (!path_.empty()) {
    std::error_code ec;
    const fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    const bool existed = fs::exists(path_, ec);
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    // The log beside the file needs the folder too.
    readOnly_ = existed && !(writable(path_) && writable(folder));
    if (open(reason, damaged)) {
      if (!existed) log::info("store: no settings file at " + path_ + " yet; the game starts with defaults");
      if (readOnly_)
        log::warning("store: the settings file " + path_ +
                     " cannot be written (it or its folder is read-only); its settings are read, but changes "
                     "will not be kept");
      return;
    }
    if (damaged && fs::exists(path_, ec) && moveAside(reason)) {
      readOnly_ = false;
      if (open(reason, damaged)) return;
    }
    log::warning("store: cannot open the settings file " + path_ + " (" + reason +
                 "); settings are kept only until the game ends");
  }
  path_.clear();
  readOnly_ = false;
  if (!open(reason, damaged)) log::error("store: cannot make a settings store in memory: " + reason);
}

Store::~Store() { close(); }

std::string Store::defaultPath() {
  char* dir = SDL_GetPrefPath("Playhouse", "Playhouse");
  if (!dir) return {};
  std::string p = std::string(dir) + "settings.db";
  SDL_free(dir);
  return p;
}

Store& Store::install(Engine& engine) {
  if (Store* s = engine.system<Store>()) return *s;
  return engine.addSystem(std::make_unique<Store>());
}

Store& Store::install(Engine& engine, const std::string& path) {
  if (Store* s = engine.system<Store>()) return *s;
  return engine.addSystem(std::make_unique<Store>(path));
}

Store* Store::current() { return Engine::hasInstance() ? Engine::get().system<Store>() : nullptr; }

bool Store::open(std::string& reason, bool& damaged) {
  close();
  damaged = false;
  values_.clear();
  if (readOnly_) {
    // With a log left beside it (a crash), the file is read with the log; else, or when that needs
    // what the folder has no room for, as a file that nothing changes.
    std::error_code ec;
    if (fs::exists(path_ + "-wal", ec) && openFile(readOnlyUri(path_, false), reason, damaged)) return true;
    return openFile(readOnlyUri(path_, true), reason, damaged);
  }
  return openFile(path_.empty() ? ":memory:" : path_, reason, damaged);
}

bool Store::openFile(const std::string& file, std::string& reason, bool& damaged) {
  close();
  damaged = false;
  values_.clear();
  const int how = readOnly_ ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (sqlite3_open_v2(file.c_str(), &db_, how | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    reason = message(db_);
    damaged = fileAtFault(db_, readOnly_);
    close();
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);  // a second copy of the game may hold the file for a moment
  sqlite3_extended_result_codes(db_, 1);
  // The file is checked before anything is written to it, so a damaged one is kept as it was.
  std::string check;
  bool ok = pragma(db_, "PRAGMA quick_check", check, reason);
  bool checkFailed = false;
  if (ok && check != "ok") {
    reason = "the file is damaged: " + check;
    ok = false;
    checkFailed = true;
  }
  std::string tables;
  ok = ok && pragma(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'settings'", tables, reason);
  sqlite3_stmt* probe = nullptr;
  if (ok && tables != "0" &&
      sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM settings", -1, &probe, nullptr) != SQLITE_OK) {
    reason = "the settings table is not ours: " + message(db_);
    ok = false;
    checkFailed = true;
  }
  sqlite3_finalize(probe);
  // Durability: WAL with synchronous=FULL syncs the log on every commit, so a write is on disk when
  // its statement returns, at one sync a write (a rollback journal needs two or more). Recovery
  // after a crash replays committed frames of the log and drops a torn one. Where the filesystem
  // cannot share memory for WAL, SQLite stays on its rollback journal, which FULL makes just as
  // durable, only slower.
  std::string mode;
  if (!readOnly_) {
    ok = ok && pragma(db_, "PRAGMA journal_mode=WAL", mode, reason) && exec(db_, "PRAGMA synchronous=FULL", reason);
    ok = ok &&
         exec(db_, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
              reason);
  }

  sqlite3_stmt* all = nullptr;
  const bool table = !readOnly_ || tables != "0";  // a read-only file without settings holds none
  if (ok && table && sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM settings", -1, &all, nullptr) != SQLITE_OK) {
    reason = "the settings table is not ours: " + message(db_);
    ok = false;
  }
  int rc = SQLITE_DONE;
  while (ok && all && (rc = sqlite3_step(all)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(all, 0);
    const std::string key(reinterpret_cast<const char*>(k), std::size_t(sqlite3_column_bytes(all, 0)));
    const int kind = sqlite3_column_int(all, 1);
    const int type = sqlite3_column_type(all, 2);
    if (kind == kInt && type == SQLITE_INTEGER) {
      values_[key] = static_cast<long long>(sqlite3_column_int64(all, 2));
    } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER || type == SQLITE_NULL)) {
      // SQLite stores a NaN as NULL.
      values_[key] = type == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN() : sqlite3_column_double(all, 2);
    } else if (kind == kText && type == SQLITE_TEXT) {
      const unsigned char* t = sqlite3_column_text(all, 2);
      values_[key] = std::string(reinterpret_cast<const char*>(t), std::size_t(sqlite3_column_bytes(all, 2)));
    } else {
      log::warning("store: the setting \"" + key + "\" has a value of an unknown kind; it reads as absent");
    }
  }
  if (ok && rc != SQLITE_DONE) {
    reason = "the file is damaged: " + message(db_);
    ok = false;
  }
  if (!ok && !checkFailed) damaged = fileAtFault(db_, readOnly_);
  if (checkFailed) damaged = true;
  sqlite3_finalize(all);

  // Read only, nothing is prepared for writing: every write is refused with its message.
  if (ok && !readOnly_) {
    ok = sqlite3_prepare_v2(db_,
                            "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                            -1, &upsert_, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &remove_, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_, "DELETE FROM settings", -1, &removeAll_, nullptr) == SQLITE_OK;
  }
  if (!ok) {
    if (reason.empty()) reason = message(db_);
    if (!damaged) damaged = fileAtFault(db_, readOnly_);
    close();
    values_.clear();
  }
  return ok;
}

void Store::close() {
  for (sqlite3_stmt** st : {&upsert_, &remove_, &removeAll_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool Store::moveAside(const std::string& reason) {
  close();
  std::error_code ec;
  int n = 1;
  while (fs::exists(path_ + ".damaged-" + std::to_string(n), ec)) ++n;
  const std::string aside = path_ + ".damaged-" + std::to_string(n);
  fs::rename(path_, aside, ec);
  if (ec) {
    log::warning("store: the settings file " + path_ + " could not be read (" + reason + ") nor moved aside (" +
                 ec.message() + ")");
    return false;
  }
  // The log and journal belong with the file they were written for: left here they would be
  // replayed into the new store.
  for (const char* side : {"-wal", "-journal"})
    if (fs::exists(path_ + side, ec)) fs::rename(path_ + side, aside + side, ec);
  fs::remove(path_ + "-shm", ec);  // only an index of the log, rebuilt on open
  log::warning("store: the settings file " + path_ + " could not be read (" + reason + "); it was moved to " + aside +
               " and the game starts with empty settings");
  return true;
}

bool Store::run(sqlite3_stmt* st, const std::string& what) {
  if (!st) {
    log::error("store: could not save " + what + ": " +
               (readOnly_ ? "the settings file " + path_ + " cannot be written" : std::string("the store is not open")));
    return false;
  }
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  if (rc == SQLITE_DONE) return true;
  log::error("store: could not save " + what + ": " + message(db_));
  return false;
}

bool Store::write(const std::string& key, const Value& v) {
  values_[key] = v;
  if (!upsert_) return run(nullptr, "\"" + key + "\"");
  sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  if (const auto* i = std::get_if<long long>(&v)) {
    sqlite3_bind_int(upsert_, 2, kInt);
    sqlite3_bind_int64(upsert_, 3, *i);
  } else if (const auto* f = std::get_if<double>(&v)) {
    sqlite3_bind_int(upsert_, 2, kFloat);
    sqlite3_bind_double(upsert_, 3, *f);
  } else {
    const std::string& t = std::get<std::string>(v);
    sqlite3_bind_int(upsert_, 2, kText);
    sqlite3_bind_text(upsert_, 3, t.data(), int(t.size()), SQLITE_TRANSIENT);
  }
  return run(upsert_, "\"" + key + "\"");
}

int Store::getInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  const auto* v = it == values_.end() ? nullptr : std::get_if<long long>(&it->second);
  return v ? int(*v) : fallback;
}

float Store::getFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  const auto* v = it == values_.end() ? nullptr : std::get_if<double>(&it->second);
  return v ? float(*v) : fallback;
}

std::string Store::getString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  const auto* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  return v ? *v : fallback;
}

bool Store::hasKey(const std::string& key) const { return values_.count(key) != 0; }

std::vector<std::string> Store::keys() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : values_) out.push_back(k);
  return out;
}

bool Store::setInt(const std::string& key, int value) { return write(key, static_cast<long long>(value)); }
bool Store::setFloat(const std::string& key, float value) { return write(key, double(value)); }
bool Store::setString(const std::string& key, const std::string& value) { return write(key, value); }

bool Store::deleteKey(const std::string& key) {
  values_.erase(key);
  if (!remove_) return run(nullptr, "the removal of \"" + key + "\"");
  sqlite3_bind_text(remove_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  return run(remove_, "the removal of \"" + key + "\"");
}

bool Store::deleteAll() {
  values_.clear();
  return run(removeAll_, "the removal of every setting");
}

void Store::dumpState(Json& root, const WriteContext&) const {
  Json s = Json::object();
  for (const auto& [k, v] : values_) {
    if (const auto* i = std::get_if<long long>(&v))
      s[k] = *i;
    else if (const auto* f = std::get_if<double>(&v))
      s[k] = std::isfinite(*f) ? Json(*f) : Json(nullptr);
    else
      s[k] = std::get<std::string>(v);
  }
  root["store"] = std::move(s);
}

namespace store {
int getInt(const std::string& key, int fallback) {
  const Store* s = service();
  return s ? s->getInt(key, fallback) : fallback;
}
float getFloat(const std::string& key, float fallback) {
  const Store* s = service();
  return s ? s->getFloat(key, fallback) : fallback;
}
std::string getString(const std::string& key, const std::string& fallback) {
  const Store* s = service();
  return s ? s->getString(key, fallback) : fallback;
}
bool hasKey(const std::string& key) {
  const Store* s = service();
  return s && s->hasKey(key);
}
bool setInt(const std::string& key, int value) {
  Store* s = service();
  return s && s->setInt(key, value);
}
bool setFloat(const std::string& key, float value) {
  Store* s = service();
  return s && s->setFloat(key, value);
}
bool setString(const std::string& key, const std::string& value) {
  Store* s = service();
  return s && s->setString(key, value);
}
bool deleteKey(const std::string& key) {
  Store* s = service();
  return s && s->deleteKey(key);
}
bool deleteAll() {
  Store* s = service();
  return s && s->deleteAll();
}
void setWritableCheck(std::function<bool(const std::string& path)> check) { writableCheck() = std::move(check); }
}  // namespace store

}  // namespace ph
