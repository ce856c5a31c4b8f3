/*
 * Records what the engine does to behaviours and gives the tests content to load. Recorder's hooks
 * append "name:call" lines to one journal shared by the whole process, so a test clears it before
 * the part it measures. Classes are registered through registerProbes() before content names them,
 * and their reflect() functions bind the field and step names used in scene texts and timed calls.
 * ScratchContent writes a minimal project and build list, which tests then extend or overwrite
 * file by file.
 */
#include "platform/core/probes.h"

#include <unistd.h>

#include <fstream>

#include "platform/core/codec.h"

namespace ph::test {

std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

// Registering Ping as a step is what lets invoke("Ping", ...) find it by its text name.
void Recorder::reflect(ClassBuilder<Recorder>& c) { c.field("ticks", &Recorder::ticks).step("Ping", &Recorder::Ping); }
void Recorder::onCreate() { journal().push_back(name() + ":create"); }
void Recorder::onEnable() { journal().push_back(name() + ":enable"); }
void Recorder::onDisable() { journal().push_back(name() + ":disable"); }
void Recorder::onDestroy() { journal().push_back(name() + ":destroy"); }
void Recorder::onStart() { journal().push_back(name() + ":start"); }
void Recorder::update() {
  ticks++;
  journal().push_back(name() + ":update");
}
void Recorder::lateUpdate() { journal().push_back(name() + ":late"); }
void Recorder::onAppPause(bool paused) { journal().push_back(name() + (paused ? ":pause" : ":resume")); }
void Recorder::Ping() { journal().push_back(name() + ":ping"); }

void Probe::reflect(ClassBuilder<Probe>& c) {
  c.field("flag", &Probe::flag)
      .field("count", &Probe::count)
      .field("speed", &Probe::speed)
      .field("label", &Probe::label)
      .field("offset", &Probe::offset)
      .field("color", &Probe::color)
      .field("mask", &Probe::mask)
      .field("list", &Probe::list)
      .field("mode", &Probe::mode)
      .field("target", &Probe::target)
      .field("other", &Probe::other)
      .field("peer", &Probe::peer)
      .field("points", &Probe::points)
      .field("spawn", &Probe::spawn);
}

// count starts at 0 in Probe, so a StrictProbe that leaves it unset breaks the rule; 1 is the
// lowest value that passes.
void StrictProbe::reflect(ClassBuilder<StrictProbe>& c) {
  c.validate([](const StrictProbe& p, std::vector<std::string>& problems) {
    if (p.count <= 0) problems.push_back("count: must be above 0");
  });
}

void registerProbes() {
  registerClass<Recorder>();
  registerClass<Probe>();
  registerClass<StrictProbe>();
}

// The process id keeps test programs running side by side apart. Leftovers under the same name are
// removed first, so a test starts from just the files written here.
ScratchContent::ScratchContent(const std::string& tag) {
  dir_ = std::filesystem::temp_directory_path() / ("playhouse-test-" + tag + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_ / "scenes");
  std::filesystem::create_directories(dir_ / "templates");
  write("project.json", R"({"physicsLayers": ["Default", "Ignore Raycast", "InteractableObject"]})");
  write("scenes.json", R"({"scenes": ["first", "second"]})");
}

// The error_code form reports a failed removal without throwing, which a destructor must not do.
ScratchContent::~ScratchContent() {
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

// An existing file is replaced whole, which lets a test change a scene between two loads.
void ScratchContent::write(const std::string& relative, const std::string& text) const {
  std::filesystem::create_directories((dir_ / relative).parent_path());
  std::ofstream(dir_ / relative, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace ph::test
