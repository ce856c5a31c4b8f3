#pragma once
// A content folder with a build list of two scenes and two templates, an engine and its loader:
// the loader's tests load scene texts into it.
#include <gtest/gtest.h>

#include "platform/core/probes.h"

namespace ph::test {

class Loading : public ::testing::Test {
 protected:
  void SetUp() override {
    registerProbes();
    log::clearCapture();
    ASSERT_EQ(loader.loadProject(engine), "");
    ASSERT_EQ(loader.loadBuildList(engine), "");
    loader.install(engine);
    content.write("templates/chair.json", R"({"name": "chair", "tag": "Seat", "position": [1, 0, 0],
        "components": [{"type": "Probe", "count": 1, "target": "./seat"}],
        "children": [{"name": "seat", "position": [0, 0.5, 0]}, {"name": "leg"}, {"name": "leg"}]})");
    content.write("templates/far.json", R"({"name": "far", "children": [{"name": "rock", "scale": [1e39, 1, 1]}]})");
  }
  // Loads a scene text as scene 0; the loader's problems joined by lines.
  std::string load(const std::string& objects) {
    content.write("scenes/first.json", R"({"name": "first", "objects": )" + objects + "}");
    return engine.loadSceneNow(0);
  }
  ScratchContent content{"loading"};
  Engine engine;
  ContentLoader loader{content.dir()};
};

}  // namespace ph::test
