#pragma once
// The one place that makes an Engine ready for play: project settings and the build list, the
// platform's and the game's classes, and the engine services in frame order. Both hosts (window
// and headless) and `playhouse check` start from here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/loader.h"

namespace ph {

// Which engine services a Runtime installs; each set keeps the frame order of the full one.
enum class ServiceSet {
  All,   // a playing game: input, UI, physics, tweens, animation, drawing, audio, settings
  Play,  // what play objects use: input, physics, tweens, animation, audio (to tell their share of a frame)
  None,  // classes and content only
};

struct RuntimeOptions {
  std::string contentDir;  // holds project.json, scenes.json, scenes/, templates/
  int screenWidth = 1920;  // pixels
  int screenHeight = 1080;
  std::string prefsFile;   // the settings file; empty: the user's preference folder
  std::uint64_t seed = 1;  // the random source's start
  bool headless = true;    // no window, no sound device
  bool online = true;      // what the network reachability test answers (run --offline: false)
  ServiceSet services = ServiceSet::All;
  std::string adsSimulation;  // --ads: the simulated ad networks' behaviour (a JSON file or key=value,...)
};

class Runtime {
 public:
  // Registers the platform's classes, then the game's through `registerGame`, and sets up the engine.
  Runtime(RuntimeOptions options, std::function<void()> registerGame);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Engine& engine() { return *engine_; }
  ContentLoader& loader() { return *loader_; }
  const RuntimeOptions& options() const { return options_; }
  // What went wrong while setting up (project.json or scenes.json); empty when ready.
  const std::string& error() const { return error_; }

  // A scene by build index ("3"), build-list name or scene file path; -1 with `error` set if none.
  [[nodiscard]] int resolveScene(const std::string& scene, std::string& error);
  // Replaces the current scene now. "" or the content errors (the running scene stays then).
  [[nodiscard]] std::string start(const std::string& scene);
  // Content errors met while running (scene loads and template copies that failed).
  int contentErrors() const { return contentErrors_; }

 private:
  RuntimeOptions options_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<ContentLoader> loader_;
  std::string error_;
  int contentErrors_ = 0;
};

// Registers every class of the engine layer (sprites, colliders, audio sources, ...); idempotent.
void registerPlatformClasses();

}  // namespace ph
