#pragma once
// The engine's file layer: every read of content, fonts and scripts goes through here, so that
// the rest of the code never opens a path. On a phone the content lives inside the app package,
// where only SDL's file layer can read it and no folder can be listed: the hosts install SDL's
// reader (useSdlFiles in render.h), and a folder that cannot be listed names its files in
// "index.txt". Before that, and in programs without SDL, plain files are read.
#include <string>
#include <vector>

namespace ph::files {

// What a path names.
enum class Kind { None, File, Folder };

// The reader under read() and kind(): the part that differs between platforms.
struct Reader {
  virtual ~Reader() = default;
  virtual bool read(const std::string& path, std::string& bytes) = 0;  // the whole file; false when it cannot be read
  virtual bool opens(const std::string& path) = 0;                      // whether it can be opened for reading
};

// Installs `reader` for every later read (null: plain files again). Not owned; it must outlive its use.
void setReader(Reader* reader);

// Reads the whole file at `path` into `bytes`. False when it is missing, a folder or unreadable.
[[nodiscard]] bool read(const std::string& path, std::string& bytes);

// What is at `path`: a real file or folder, or else one the reader opens (a file, or a folder
// with an "index.txt").
Kind kind(const std::string& path);

// The names in `folder`, sorted: its entries where it can be listed, otherwise the lines of its
// "index.txt" (names with a "/" or ".." in them are skipped). Empty when it has neither.
std::vector<std::string> list(const std::string& folder);

// Whether two paths name the same file (the same real file, or the same path once normalised).
bool same(const std::string& a, const std::string& b);

// A file named `names[i]` (the first name found wins) anywhere below the real folder `root`, or "".
std::string findBelow(const std::string& root, const std::vector<std::string>& names);

// Writes `bytes` as the whole file at `path` (dumps and other output of desktop runs). False when it cannot.
[[nodiscard]] bool write(const std::string& path, const std::string& bytes);

}  // namespace ph::files
