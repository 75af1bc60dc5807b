#include "common/files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using vaun::client::read_file;
using vaun::client::write_file_atomic;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  vaun::test::TempDir dir;
};

TEST_F(FilesTest, ReadsBinaryBytesExactly) {
  const std::string bytes("a\0b\r\n\xff", 6);
  ASSERT_TRUE(write_file_atomic(dir / "bin", bytes));
  auto back = read_file(dir / "bin");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, bytes);
  EXPECT_FALSE(read_file(dir / "missing"));
}

TEST_F(FilesTest, AtomicWriteCreatesFoldersAndLeavesNoTemporary) {
  fs::path target = dir / "a" / "b" / "c.json";
  ASSERT_TRUE(write_file_atomic(target, "{}"));
  EXPECT_EQ(*read_file(target), "{}");
  ASSERT_TRUE(write_file_atomic(target, "[1]"));
  EXPECT_EQ(*read_file(target), "[1]");
  EXPECT_FALSE(fs::exists(dir / "a" / "b" / "c.json.tmp"));
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFile) {
  fs::path target = dir / "keep.txt";
  ASSERT_TRUE(write_file_atomic(target, "old"));
  // The temporary path is taken by a folder, so the write cannot start.
  fs::create_directories(dir / "keep.txt.tmp");
  EXPECT_FALSE(write_file_atomic(target, "new"));
  EXPECT_EQ(*read_file(target), "old");
}

TEST_F(FilesTest, FailedRenameKeepsTheTargetAndRemovesTheTemporary) {
  // A non-empty folder where the file should go: the rename must fail.
  fs::path target = dir / "slot";
  fs::create_directories(target / "inside");
  EXPECT_FALSE(write_file_atomic(target, "data"));
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  EXPECT_FALSE(fs::exists(dir / "slot.tmp"));
}

}  // namespace
