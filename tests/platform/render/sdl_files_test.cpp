// The file layer on SDL's files: what the hosts read content through.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/files.h"
#include "platform/render/render.h"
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

}  // namespace
}  // namespace ph::test
