#pragma once
// A suite that plays one scene headless with one touch script once, for all its cases, which
// then read the dumps the script wrote. Each suite is its own instance (`Suite`), with its own run.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/host/headless.h"
#include "play/play_fixture.h"
#include "support/scratch_dir.h"

namespace playhouse::test {

template <class Suite>
class ReplaySuite : public ::testing::Test {
 protected:
  // Plays `scene` of the shipped content with the script at `scriptPath`; dumps and shots go to
  // the suite's scratch folder, the final dump as "end".
  static void play(const std::string& scene, const std::string& scriptPath) {
    scratch_ = new ph::test::ScratchDir;
    ph::RunOptions o;
    o.runtime.contentDir = PH_CONTENT_DIR;
    o.runtime.prefsFile = (scratch_->path / "prefs.db").string();
    o.scene = scene;
    o.script = scriptPath;
    o.dump = (scratch_->path / "end.json").string();
    o.shots = scratch_->path.string();
    status_ = ph::runHeadless(o, registerGame);
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(status_, 0); }

  static Json dump(const std::string& name) {
    std::ifstream in(scratch_->path / (name + ".json"));
    return in.good() ? Json::parse(in) : Json();
  }
  // The first object of a dump whose path ends in /NAME, or null.
  static const Json* objectNamed(const Json& dump, const std::string& name) {
    for (const Json& o : dump["objects"]) {
      const std::string p = o["path"];
      if (p.size() > name.size() && p.compare(p.size() - name.size() - 1, std::string::npos, "/" + name) == 0)
        return &o;
    }
    return nullptr;
  }

  inline static ph::test::ScratchDir* scratch_ = nullptr;
  inline static int status_ = -1;
};

}  // namespace playhouse::test
