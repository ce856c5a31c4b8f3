// The file layer's reader on SDL's files (SDL_RWops): plain files on a desktop, and on Android
// also the assets inside the app package, which a relative path names.
#include <SDL.h>

#include "platform/core/files.h"
#include "platform/render/render.h"

namespace ph {
namespace {
struct SdlReader final : files::Reader {
  bool read(const std::string& path, std::string& bytes) override {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    std::string out;
    if (const Sint64 size = SDL_RWsize(rw); size > 0) out.reserve(std::size_t(size));
    char buf[65536];
    std::size_t n = 0;
    while ((n = SDL_RWread(rw, buf, 1, sizeof buf)) > 0) out.append(buf, n);
    // SDL_RWread answers 0 at the end and on an error alike; a short total tells them apart.
    const Sint64 size = SDL_RWsize(rw);
    SDL_RWclose(rw);
    if (size >= 0 && std::size_t(size) != out.size()) return false;
    bytes = std::move(out);
    return true;
  }
  bool opens(const std::string& path) override {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (rw) SDL_RWclose(rw);
    return rw != nullptr;
  }
};
}  // namespace

void useSdlFiles() {
  static SdlReader reader;
  files::setReader(&reader);
}

}  // namespace ph
