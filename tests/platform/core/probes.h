#pragma once
// Small behaviour classes and a scratch content folder for the engine core's tests.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/loader.h"

namespace ph::test {

// Every lifecycle call of every Recorder, as "name:call", in the order they happened.
std::vector<std::string>& journal();

class Recorder : public Behaviour {
  PH_CLASS(Recorder, Behaviour)
  int ticks = 0;
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void onStart() override;
  void update() override;
  void lateUpdate() override;
  void onAppPause(bool paused) override;
  void Ping();
};

enum class Mode { Calm, Busy };

// Carries one field of every kind the codecs read.
class Probe : public Behaviour {
  PH_CLASS(Probe, Behaviour)
  bool flag = false;
  int count = 0;
  float speed = 1.5f;
  std::string label = "none";
  glm::vec2 offset{0.0f};
  Color color{1.0f};
  LayerMask mask;
  std::vector<int> list;
  Mode mode = Mode::Calm;
  Ref<Transform> target;
  Ref<SceneObject> other;
  Ref<Probe> peer;
  std::vector<Ref<Transform>> points;
  TemplateRef spawn;
};

// A Probe whose rule wants a positive count.
class StrictProbe : public Probe {
  PH_CLASS(StrictProbe, Probe)
};

void registerProbes();

// A content folder in the temp directory, removed again with the fixture.
class ScratchContent {
 public:
  explicit ScratchContent(const std::string& tag);
  ~ScratchContent();
  void write(const std::string& relative, const std::string& text) const;
  std::string path(const std::string& relative) const { return (dir_ / relative).string(); }
  std::string dir() const { return dir_.string(); }

 private:
  std::filesystem::path dir_;
};

}  // namespace ph::test

template <>
struct ph::EnumNames<ph::test::Mode> {
  static constexpr std::pair<const char*, ph::test::Mode> values[] = {{"calm", ph::test::Mode::Calm},
                                                                      {"busy", ph::test::Mode::Busy}};
};
