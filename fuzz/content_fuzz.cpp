// The content checker on a damaged content folder: the first byte of an input picks one file of
// the folder (project.json, scenes.json, sounds.json, a template, a clip or a scene), the rest
// becomes that file's text, and the whole folder is checked. Problems are listed, nothing crashes.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "game/game.h"
#include "platform/host/check.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
  fs::path dir;                    // the working copy
  std::vector<fs::path> files;     // relative, in a fixed order: the first byte's choices
  std::vector<std::string> texts;  // each file as it was
};

Folder& folder() {
  static Folder f = [] {
    Folder out;
    out.dir = ph::fuzz::scratch() / "content";
    fs::copy(ph::fuzz::contentDir(), out.dir, fs::copy_options::recursive);
    for (const auto& e : fs::recursive_directory_iterator(out.dir))
      if (e.is_regular_file() && e.path().extension() == ".json") out.files.push_back(fs::relative(e.path(), out.dir));
    std::sort(out.files.begin(), out.files.end());
    for (const auto& p : out.files) out.texts.push_back(ph::fuzz::readFile(out.dir / p));
    return out;
  }();
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ph::fuzz::quietLog();
  Folder& f = folder();
  // The seed corpus is made with this order: print it so the corpus builder can match it.
  if (std::getenv("PH_FUZZ_LIST_FILES"))
    for (const auto& p : f.files) std::printf("%s\n", p.string().c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ph::fuzz::quietLog();
  Folder& f = folder();
  if (size == 0 || f.files.empty()) return 0;
  const std::size_t pick = data[0] % f.files.size();
  const fs::path target = f.dir / f.files[pick];
  ph::fuzz::writeFile(target, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  (void)ph::checkContent(f.dir.string(), ph::registerGameClasses);
  ph::fuzz::writeFile(target, f.texts[pick]);  // restored: each input damages one file of an intact folder
  return 0;
}
