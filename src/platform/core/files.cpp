// The file layer: plain files by default, an installed reader (SDL's) for what is not a plain file.
#include "platform/core/files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace ph::files {
namespace fs = std::filesystem;

namespace {
// Fills the caller's buffer only after the whole file has arrived, so a failed read leaves `bytes`
// as it was.
struct PlainReader final : Reader {
  bool read(const std::string& path, std::string& bytes) override {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string out;
    char buf[65536];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    // A return of 0 from fread means either the end of the file or an error; only the stream's
    // error flag tells them apart, and it must be asked before the stream is closed.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (ok) bytes = std::move(out);
    return ok;
  }
  bool opens(const std::string& path) override {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
  }
};

PlainReader& plain() {
  static PlainReader r;
  return r;
}
// Returns a reference to the pointer itself, so setReader can assign through it. Being set on
// first use, it is valid even for a call made before main.
Reader*& current() {
  static Reader* r = &plain();
  return r;
}

constexpr const char* kIndex = "index.txt";

// With the error code overload a failed lookup does not throw; its status passes neither test and
// comes out as None.
Kind realKind(const std::string& path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (fs::is_directory(status)) return Kind::Folder;
  if (fs::exists(status)) return Kind::File;
  return Kind::None;
}
}  // namespace

void setReader(Reader* reader) { current() = reader ? reader : &plain(); }

bool read(const std::string& path, std::string& bytes) {
  // A folder opens as a stream on some systems and reads as empty.
  if (path.empty() || realKind(path) == Kind::Folder) return false;
  // An installed reader serves real files too; the plain one is no fallback here.
  return current()->read(path, bytes);
}

Kind kind(const std::string& path) {
  if (path.empty()) return Kind::None;
  if (const Kind k = realKind(path); k != Kind::None) return k;
  // Not here as a plain file: an app package's asset, reached only through the reader.
  if (current() == &plain()) return Kind::None;
  if (current()->opens(path)) return Kind::File;
  // A reader cannot see folders, so "levels" counts as one when "levels/index.txt" opens.
  if (current()->opens(path + "/" + kIndex)) return Kind::Folder;
  return Kind::None;
}

std::vector<std::string> list(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  if (fs::is_directory(folder, ec)) {
    // Error codes throughout: a name the system cannot take is skipped, it never ends the listing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      names.push_back(it->path().filename().string());
  } else if (std::string text; read(folder + "/" + kIndex, text)) {
    for (std::size_t at = 0; at < text.size();) {
      // The min covers a last line without a newline. For "a.txt\r\n\nb.txt" the ends are 6, 7 and
      // 13: the first name loses its '\r', the second is empty and skipped, the third is "b.txt".
      const auto end = std::min(text.find('\n', at), text.size());
      std::string name = text.substr(at, end - at);
      at = end + 1;
      while (!name.empty() && (name.back() == '\r' || name.back() == ' ' || name.back() == '\t')) name.pop_back();
      if (name.empty() || name == "." || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        continue;
      names.push_back(std::move(name));
    }
  }
  std::sort(names.begin(), names.end());
  // unique drops only adjacent repeats, so the sort must come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

bool same(const std::string& a, const std::string& b) {
  std::error_code ec;
  // Two real paths match through links as well. Otherwise only the text is compared: "a/./b" and
  // "a/x/../b" both become "a/b".
  if (realKind(a) != Kind::None && realKind(b) != Kind::None) return fs::equivalent(a, b, ec);
  return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

std::string findBelow(const std::string& root, const std::vector<std::string>& names) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return "";
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    // The first matching entry of the walk is returned; the order of `names` does not rank matches
    // in different places.
    for (const auto& name : names)
      if (it->path().filename() == name) return it->path().string();
  }
  return "";
}

bool write(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing flushes buffered bytes and can itself fail, so its result counts. It stands first so
  // that the file is closed even after a short write.
  return std::fclose(f) == 0 && wrote;
}

}  // namespace ph::files
