/*
 * Tests ReadDataFile and ReadStandardInput on real files made in a temporary folder: each test
 * writes its input, reads it back and checks the FileBytes it gets, both the bytes and the error.
 * Paths reach the reader as GBK text, so the fixture writes under UTF-8 names and converts them
 * through test_files::GbkPath. What cannot be a saved page (a folder, a device, a file larger than
 * kMaxDataFileSize) must be refused with an empty buffer. A FIFO or a pipe on standard input must
 * be read until its writer closes it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/codepage.h"
#include "platform/core/file.h"
#include "support/test_files.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
 protected:

  // Writes bytes to a file named by a UTF-8 name; returns its path as GBK.
  Text Write(const std::string& utf8Name, const std::string& bytes) {
    const fs::path path = dir_ / utf8Name;
    std::ofstream(path, std::ios::binary) << bytes;
    return test_files::GbkPath(path);
  }

  // A file of the given size that holds no data (it takes no disk).
  Text Sparse(const std::string& name, off_t size) {
    const fs::path path = dir_ / name;
    // Sets the length with ftruncate instead of writing data, so even the 64 GiB case below is
    // made at once.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    return test_files::GbkPath(path);
  }

  support::TemporaryFolder dir_{"file"};
};

// Counts the process's open descriptors by listing /proc/self/fd, so this works only where that
// directory exists. The iterator's own descriptor is counted alike in every call, so two counts
// compare fairly.
std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Holds CR LF, a NUL, a 0x1A byte and two high bytes, then a bare LF. Any text-mode translation or
// any stop at NUL or 0x1A would change what is read back. The explicit length 11 keeps the NUL and
// everything after it.
const std::string kBytes = std::string("line\r\n\0\x1A\xD6\xD0\r\n", 11) + "\n";

TEST_F(FileTest, ReadsEveryByteUnchanged) {
  FileBytes read = ReadDataFile(Write("page.html", kBytes));
  EXPECT_TRUE(read.Read());
  EXPECT_EQ(read.bytes, kBytes);
  std::string big(300000, 'x');
  // Every seventh byte becomes its index modulo 256, so a chunk read twice, skipped or reordered
  // shows as a mismatch.
  for (std::size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>(i);
  EXPECT_EQ(ReadDataFile(Write("big", big)).bytes, big);
  EXPECT_TRUE(ReadDataFile(Write("empty", "")).Read()) << "an empty page is a page";
}

TEST_F(FileTest, GbkPathNamesTheUtf8File) {
  const Text gbkPath = Write("\xE8\xAF\x95\xE9\xA2\x98.html", kBytes);  // 试题.html
  ASSERT_NE(gbkPath.find("\xCA\xD4\xCC\xE2"), std::string::npos) << "path arrives as GBK";
  EXPECT_EQ(ReadDataFile(gbkPath).bytes, kBytes);
}

// Only what can be a saved page is read; the rest is refused without reading.
TEST_F(FileTest, WhatIsNoPageIsRefusedUnread) {
  struct Case {
    const char* name;
    Text path;
    FileError error;
  };
  // A missing file and the empty path both give CannotOpen. /dev/null is refused as a device even
  // though reading it would give nothing.
  const Case cases[] = {
      {"missing", Text(dir_.Path().string()) + "/missing", FileError::CannotOpen},
      {"no name", "", FileError::CannotOpen},
      {"directory", Text(dir_.Path().string()), FileError::IsFolder},
      {"endless device", "/dev/zero", FileError::IsDevice},
      {"empty device", "/dev/null", FileError::IsDevice},
      {"one byte past 1 GiB", Sparse("big", static_cast<off_t>(kMaxDataFileSize) + 1), FileError::TooLarge},
      {"64 GiB", Sparse("huge", off_t{64} << 30), FileError::TooLarge},
  };
  for (const Case& c : cases) {
    FileBytes read = ReadDataFile(c.path);
    EXPECT_EQ(read.error, c.error) << c.name;
    EXPECT_TRUE(read.bytes.empty()) << c.name;
    // A capacity under 1 MiB shows that no buffer was sized for the file. So /dev/zero and the
    // sparse files were refused before any read.
    EXPECT_LT(read.bytes.capacity(), std::size_t{1} << 20) << c.name << ": nothing was read";
  }
}

TEST_F(FileTest, AFifoIsReadAsItsWriterSendsIt) {
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing blocks until a reader opens it, so the writer must run on its own
  // thread while ReadDataFile opens the read end.
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << kBytes << kBytes; });
  FileBytes read = ReadDataFile(test_files::GbkPath(fifo));
  writer.join();
  EXPECT_TRUE(read.Read());
  EXPECT_EQ(read.bytes, kBytes + kBytes);

  std::thread silent([&] { std::ofstream(fifo, std::ios::binary); });  // opens and closes
  // A writer that sends nothing gives end of file at once, and that must count as a successful
  // read of zero bytes.
  FileBytes nothing = ReadDataFile(test_files::GbkPath(fifo));
  silent.join();
  EXPECT_TRUE(nothing.Read());
  EXPECT_EQ(nothing.bytes, "");
}

TEST_F(FileTest, StandardInputIsReadWhole) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  // Standard input is swapped for the pipe's read end and restored afterwards, so the process's
  // real input is left as it was found.
  const int savedInput = ::dup(STDIN_FILENO);
  ASSERT_EQ(::dup2(pipeEnds[0], STDIN_FILENO), STDIN_FILENO);
  ::close(pipeEnds[0]);
  std::thread writer([&] {
    // 1000 writes of the 12-byte kBytes give 12000 bytes. Closing the write end is what lets
    // ReadStandardInput see end of file and return.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(::write(pipeEnds[1], kBytes.data(), kBytes.size()), ssize_t(kBytes.size()));
    ::close(pipeEnds[1]);
  });
  FileBytes read = ReadStandardInput();
  writer.join();
  ::dup2(savedInput, STDIN_FILENO);
  ::close(savedInput);
  EXPECT_TRUE(read.Read());
  EXPECT_EQ(read.bytes.size(), 1000 * kBytes.size());
  EXPECT_EQ(read.bytes.substr(0, kBytes.size()), kBytes);
}

TEST_F(FileTest, NoDescriptorIsLeft) {
  const Text path = Write("counted", "x");
  // Each round opens a file, a folder and a device. After three rounds the descriptor count must
  // be where it started.
  const std::size_t before = OpenDescriptors();
  for (int i = 0; i < 3; ++i) {
    ReadDataFile(path);
    ReadDataFile(Text(dir_.Path().string()));
    ReadDataFile("/dev/zero");
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
