// The file layer on SDL's files, what the hosts read content through, and the fonts found through it.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/files.h"
#include "platform/render/render_internal.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace {

TEST(SdlFiles, ReadWholeFilesAndNothingFromAFolderOrAMissingFile) {
  useSdlFiles();
  ScratchDir dir;
  std::string big(200000, 'x');  // more than one read of the loop
  big[123456] = '\0';
  std::ofstream(dir.file("big.bin"), std::ios::binary) << big;
  std::ofstream(dir.file("empty.txt"));
  std::string bytes;
  ASSERT_TRUE(files::read(dir.file("big.bin"), bytes));
  EXPECT_EQ(bytes, big);
  ASSERT_TRUE(files::read(dir.file("empty.txt"), bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_FALSE(files::read(dir.file("missing"), bytes));
  EXPECT_FALSE(files::read(dir.path.string(), bytes));
  EXPECT_EQ(files::kind(dir.file("big.bin")), files::Kind::File);
  EXPECT_EQ(files::kind(dir.file("missing")), files::Kind::None);
  files::setReader(nullptr);
}

// A package ships its fonts in the content folder: they win over the system's, even over a name
// that comes earlier in the list.
TEST(Fonts, TheContentFolderComesBeforeTheSystem) {
  const std::string system = textFontPath();
  if (system.empty()) GTEST_SKIP() << "no text font installed";
  const std::string name = std::filesystem::path(system).filename().string();
  ScratchDir content;
  std::filesystem::create_directories(content.path / "fonts");
  std::filesystem::copy_file(system, content.path / "fonts" / "Shipped.ttf");
  const std::string shipped = (content.path / "fonts" / "Shipped.ttf").string();
  EXPECT_EQ(render_detail::findFont(content.path.string(), {name, "Shipped.ttf"}), shipped);
  EXPECT_EQ(render_detail::findFont(content.path.string(), {name}), system);
  EXPECT_EQ(render_detail::findFont("", {"Shipped.ttf", name}), system);
  EXPECT_EQ(render_detail::findFont(content.path.string(), {"NoSuchFont.ttf"}), "");
}

}  // namespace
}  // namespace ph::test
