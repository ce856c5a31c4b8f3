#pragma once
// A small engine with Input and the UI service, a probe behaviour with click steps, and helpers
// to load the fixture scenes beside these tests and to tap the screen.
#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/core/loader.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace ph::test {

// Counts the steps buttons call on it.
class UiProbe : public Behaviour {
  PH_CLASS(UiProbe, Behaviour)
  int hits = 0;
  int total = 0;
  void Hit() { hits++; }
  void Add(int n) { total += n; }
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    registerUiClasses();
    registerClass<UiProbe>();
    screen::setSize(1920, 1080);
    log::clearCapture();
  }
  ~UiTest() override { screen::reset(); }

  void load(const std::string& name) {
    loader.install(engine);
    const int index = loader.addSceneFile(engine, std::string(PH_TEST_DIR) + "/platform/ui/" + name + ".json");
    ASSERT_GE(index, 0);
    ASSERT_EQ(engine.loadSceneNow(index), "");
  }
  void step() { engine.frame(1.0f / 60.0f); }
  void tap(float x, float y) {
    input.fingerDown(0, x, y);
    step();
    input.fingerUp(0);
    step();
  }
  SceneObject& at(const std::string& path) {
    SceneObject* o = findByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  UiProbe& probe(const std::string& path) { return *at(path).getComponent<UiProbe>(); }

  Engine engine;
  Input& input = Input::install(engine);
  UiSystem& uiSystem = UiSystem::install(engine);
  ContentLoader loader{std::string(PH_TEST_DIR) + "/platform/ui"};
};

}  // namespace ph::test
