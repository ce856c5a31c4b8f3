// A settings file that is not there yet: the game starts with defaults and the log says so, once.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/log.h"
#include "platform/store/store.h"
#include "support/scratch_dir.h"

namespace {

TEST(StoreMissingFile, StartsWithDefaultsAndSaysSoOnlyTheFirstTime) {
  ph::test::ScratchDir dir;
  const std::string path = (dir.path / "settings.db").string();
  ph::log::clearCapture();
  {
    ph::Store st(path);
    EXPECT_TRUE(st.onDisk());
    EXPECT_EQ(st.getInt("volume", 7), 7);
    EXPECT_TRUE(ph::log::contains("no settings file at"));
    EXPECT_TRUE(ph::log::contains("the game starts with defaults"));
    for (const ph::log::Line& l : ph::log::captured()) EXPECT_EQ(l.level, ph::log::Level::Info) << l.text;
    st.setInt("volume", 3);
  }
  ph::log::clearCapture();
  ph::Store again(path);
  EXPECT_EQ(again.getInt("volume", 7), 3);
  EXPECT_FALSE(ph::log::contains("store:"));
}

}  // namespace
