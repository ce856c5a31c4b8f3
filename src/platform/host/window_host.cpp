#include "platform/host/window_host.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <SDL.h>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/render/render_internal.h"

namespace ph {

namespace {

void openWithSdl(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) log::warning("Window: the address cannot be opened: " + std::string(SDL_GetError()));
}

std::optional<Key> keyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_r: return Key::R;
    case SDLK_SPACE: return Key::Space;
    default: return std::nullopt;
  }
}

// Touch-screen fingers get small ids after the mouse's 0, reused once lifted.
class FingerIds {
 public:
  int take(SDL_FingerID f) {
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (!used_[i]) {
        used_[i] = true;
        slots_[i] = f;
        return int(i) + 1;
      }
    return -1;  // more fingers than a phone reports; this one is ignored
  }
  int find(SDL_FingerID f) const {
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (used_[i] && slots_[i] == f) return int(i) + 1;
    return -1;
  }
  void release(int id) {
    if (id >= 1 && id <= int(slots_.size())) used_[std::size_t(id - 1)] = false;
  }
  void clear() { used_.fill(false); }

 private:
  std::array<SDL_FingerID, 9> slots_{};
  std::array<bool, 9> used_{};
};

constexpr int kDesignWidth = 1920, kDesignHeight = 1080;
constexpr const char* kHeadlessHint = "; `playhouse run` plays a scene without a window (see docs/headless.md)";

bool set(const char* name) {
  const char* v = SDL_getenv(name);
  return v && *v;
}

// With the video started: "" when its driver shows windows, or when one was asked for by name.
std::string videoDriverProblem() {
  const char* d = SDL_GetCurrentVideoDriver();
  const std::string driver = d ? d : "";
  if (set("SDL_VIDEODRIVER") || (driver != "offscreen" && driver != "dummy")) return {};
  return "no display to open the window on (SDL found only its \"" + driver + "\" video driver)" +
         std::string(kHeadlessHint);
}

// True when the renderer draws through OpenGL that the processor does in software (Mesa's
// llvmpipe and the like): it spreads each frame over many threads and is slower than SDL's own
// software renderer, which then draws instead.
bool softwareGl(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
  if (!name) return false;
  const std::string gl = reinterpret_cast<const char*>(name);
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"})
    if (gl.find(soft) != std::string::npos) return true;
  return false;
}

// True when the machine plainly has no graphics device, so any OpenGL would run in software: on
// Linux, no render node under /dev/dri. Deciding before a GL context exists saves the one made
// only to be dropped (Mesa's software GL keeps its threads and tens of megabytes once started).
bool noGraphicsDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
  return true;
#else
  return false;
#endif
}

void useSoftwareRenderer() {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the window's pixels go straight to the display
}

std::string rendererName(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(r, &info) == 0 && info.name ? info.name : "an unknown renderer";
}

WindowRect usableArea() {
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0) return {r.x, r.y, r.w, r.h};
  if (SDL_GetDisplayBounds(0, &r) == 0 && r.w > 0 && r.h > 0) return {r.x, r.y, r.w, r.h};
  return {0, 0, kDesignWidth, kDesignHeight};
}

}  // namespace

std::string displayProblem() {
#if defined(__linux__) && !defined(__ANDROID__)
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY"))
    return "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)" + std::string(kHeadlessHint);
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return "no display to open the window on (" + std::string(SDL_GetError()) + ")" + kHeadlessHint;
  std::string problem = videoDriverProblem();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return problem;
}

WindowRect fitWindow(const WindowRect& usable, int width, int height) {
  WindowRect w;
  if (width > 0 && height > 0) {
    w.width = width;
    w.height = height;
  } else {
    const double scale = std::min({1.0, 0.9 * usable.width / kDesignWidth, 0.9 * usable.height / kDesignHeight});
    w.width = std::max(1, int(kDesignWidth * scale));
    w.height = std::max(1, int(kDesignHeight * scale));
  }
  w.x = usable.x + std::max(0, (usable.width - w.width) / 2);
  w.y = usable.y + std::max(0, (usable.height - w.height) / 2);
  return w;
}

int runWindow(Engine& engine, int width, int height, const std::string& title,
              const std::function<void()>& beforeFrame) {
  // Touches arrive as touches only: SDL's mouse-from-touch and touch-from-mouse would double them.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // On a phone: the back key comes to the game as a key instead of closing the app, and the game
  // turns only between the two landscapes (as the manifest says).
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log::error(std::string("Window: SDL cannot start the video: ") + SDL_GetError() + kHeadlessHint);
    return 1;
  }
  if (std::string problem = videoDriverProblem(); !problem.empty()) {
    log::error("Window: " + problem);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 1;
  }
#ifdef __ANDROID__
  // A phone's game fills the screen: no title bar, no system bars over it.
  (void)width;
  (void)height;
  SDL_DisplayMode mode{};
  const WindowRect at = SDL_GetDesktopDisplayMode(0, &mode) == 0 ? WindowRect{0, 0, mode.w, mode.h} : usableArea();
  const Uint32 windowFlags = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_SHOWN;
#else
  const WindowRect at = fitWindow(usableArea(), width, height);
  const Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
#endif
  SDL_Window* window = SDL_CreateWindow(title.c_str(), at.x, at.y, at.width, at.height, windowFlags);
  if (!window) {
    log::error(std::string("Window: no window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 1;
  }
  // SDL's software renderer where OpenGL would run in software; a driver named in
  // SDL_RENDER_DRIVER is kept as it is.
  const bool chooseDriver = !set("SDL_RENDER_DRIVER");
  if (chooseDriver && noGraphicsDevice()) useSoftwareRenderer();
  std::unique_ptr<Renderer> renderer = render_detail::windowRenderer(window);
  if (renderer && chooseDriver && softwareGl(render_detail::sdlRenderer(*renderer))) {
    renderer.reset();
    useSoftwareRenderer();
    renderer = render_detail::windowRenderer(window);
  }
  if (!renderer) {
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 1;
  }
  SDL_Renderer* sdl = render_detail::sdlRenderer(*renderer);
  log::info("Window: drawing with " + rendererName(sdl));
  auto syncSize = [&] {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl, &w, &h);
    screen::setSize(w, h);
  };
  syncSize();
  screen::setUrlOpener(&openWithSdl);

  FingerIds fingers;
  bool mouseDown = false;
  bool minimised = false;
  bool sleepAllowed = !screen::sleepAllowed();  // differs, so the first frame applies it
  const std::uint64_t freq = SDL_GetPerformanceFrequency();
  std::uint64_t last = SDL_GetPerformanceCounter();
  std::uint64_t due = last;    // when the next frame starts
  bool mustShow = true;        // the window's pixels were lost (first frame, uncovered, resized)
  bool shownOnce = false;
  bool running = true;

  // A finger that left with the focus or the foreground never comes up: end it the way a phone does.
  auto releaseFingers = [&] {
    if (Input* in = Input::current()) in->cancelAllFingers();
    mouseDown = false;
    fingers.clear();
  };

  while (running && !engine.quitRequested()) {
    Input* input = Input::current();
    const float h = float(screen::height()), w = float(screen::width());
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: running = false; break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
              syncSize();
              mustShow = true;
              break;
            case SDL_WINDOWEVENT_EXPOSED: mustShow = true; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: releaseFingers(); break;
            case SDL_WINDOWEVENT_MINIMIZED:
              if (!minimised) engine.setAppPaused(true);
              minimised = true;
              break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
              if (minimised) engine.setAppPaused(false);
              minimised = false;
              break;
            default: break;
          }
          break;
        case SDL_APP_WILLENTERBACKGROUND:
          // A finger down as the app leaves may never send its up: free its slot as well.
          releaseFingers();
          engine.setAppPaused(true);
          break;
        case SDL_RENDER_DEVICE_RESET:  // the graphics context was lost in the background
        case SDL_RENDER_TARGETS_RESET:
        case SDL_APP_LOWMEMORY:
          renderer->dropTextures();
          mustShow = true;
          break;
        case SDL_APP_DIDENTERFOREGROUND: engine.setAppPaused(false); break;
        case SDL_MOUSEBUTTONDOWN:
          if (input && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !mouseDown) {
            mouseDown = true;
            input->fingerDown(0, float(e.button.x), h - float(e.button.y));
          }
          break;
        case SDL_MOUSEMOTION:
          if (input && mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
            input->fingerMove(0, float(e.motion.x), h - float(e.motion.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (input && mouseDown && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            mouseDown = false;
            input->fingerMove(0, float(e.button.x), h - float(e.button.y));
            input->fingerUp(0);
          }
          break;
        case SDL_FINGERDOWN:
          if (input) {
            int id = fingers.take(e.tfinger.fingerId);
            if (id > 0) input->fingerDown(id, e.tfinger.x * w, (1.0f - e.tfinger.y) * h);
          }
          break;
        case SDL_FINGERMOTION:
          if (input)
            if (int id = fingers.find(e.tfinger.fingerId); id > 0)
              input->fingerMove(id, e.tfinger.x * w, (1.0f - e.tfinger.y) * h);
          break;
        case SDL_FINGERUP:
          if (input)
            if (int id = fingers.find(e.tfinger.fingerId); id > 0) {
              input->fingerMove(id, e.tfinger.x * w, (1.0f - e.tfinger.y) * h);
              input->fingerUp(id);
              fingers.release(id);
            }
          break;
        case SDL_KEYDOWN:
          if (input && !e.key.repeat)
            if (auto k = keyOf(e.key.keysym.sym)) input->keyDown(*k);
          break;
        case SDL_KEYUP:
          if (input)
            if (auto k = keyOf(e.key.keysym.sym)) input->keyUp(*k);
          break;
        default: break;
      }
    }
    if (!running) break;

    if (screen::sleepAllowed() != sleepAllowed) {
      sleepAllowed = screen::sleepAllowed();
      if (sleepAllowed)
        SDL_EnableScreenSaver();
      else
        SDL_DisableScreenSaver();
    }

    const std::uint64_t now = SDL_GetPerformanceCounter();
    // A long stall (a dragged window, a breakpoint) counts as one slow frame, not a jump.
    const float dt = std::min(float(double(now - last) / double(freq)), 0.1f);
    last = now;
    if (beforeFrame) beforeFrame();
    engine.frame(dt);

    // A frame in which nothing drawn changed is neither drawn nor shown again; while minimised
    // nothing is seen at all.
    // Only the changed part of the screen is drawn and shown; the whole of it when the window's
    // pixels were lost.
    if (!minimised) {
      if (mustShow) renderer->invalidate();
      if (renderer->drawFrameIfChanged(engine)) {
        render_detail::present(*renderer);
        mustShow = false;
        if (!shownOnce) log::info("Window: first frame shown");
        shownOnce = true;
      }
    }

    // About 60 frames a second, or the game's target frame rate: the loop sleeps until the next
    // frame is due (vsync may have waited already), and a late frame starts the count again.
    const int fps = screen::targetFrameRate() > 0 ? screen::targetFrameRate() : 60;
    const std::uint64_t budget = freq / std::uint64_t(std::clamp(fps, 1, 1000));
    due += budget;
    const std::uint64_t after = SDL_GetPerformanceCounter();
    if (after >= due) {
      due = after;
    } else {
      const Uint32 ms = Uint32((due - after) * 1000 / freq);
      if (ms > 0) SDL_Delay(ms);
    }
  }

  screen::setUrlOpener(nullptr);
  renderer.reset();  // textures and the SDL renderer go before the window
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return 0;
}

}  // namespace ph
