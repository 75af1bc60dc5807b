#include "common/files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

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

// What is not a regular file reads as nothing, never an exception or a wait: a
// folder (which opens as a stream and throws on its first read), a pipe with no
// writer, a link to a folder. A link to a file reads through.
TEST_F(FilesTest, OnlyRegularFilesAreRead) {
  fs::create_directories(dir / "folder");
  fs::create_directory_symlink(dir / "folder", dir / "to_folder");
  ASSERT_TRUE(write_file_atomic(dir / "file", "text"));
  fs::create_symlink(dir / "file", dir / "to_file");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  for (const char* name : {"folder", "to_folder", "pipe", "missing"}) {
    EXPECT_FALSE(read_file(dir / name)) << name;
  }
  EXPECT_EQ(read_file(dir / "to_file").value_or(""), "text");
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
