// A stream whose bytes are written on a writer thread: the file holds exactly
// what was written, in the order written (patches over earlier bytes
// included), reads see every byte written before them, and a write that the
// system refuses makes the stream fail instead of being lost silently.

#include "QRNShared/FileIO/QRNFileStream.h"

#include <gtest/gtest.h>

#include "QRNShared/FileIO/QRNFileWriteBehind.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>

namespace {

TEST(QRNFileWriteBehind, TheFileHoldsEveryWriteInOrderWithPatchesOverEarlierBytes) {
  TemporaryWorkingFolder folder;
  const uint32_t block = QRNFileWriteBehind::kBlockSize;
  QRNFileStream stream(10240);
  ASSERT_TRUE(stream.Open("Out.qrn", QRNFileStream::Mode::CreateAlways));
  ASSERT_TRUE(stream.SetWriteBehind());

  std::string expected;
  // Small writes, one larger than a block, writes across block boundaries,
  // and enough bytes for the first ones to be on their way to disk before
  // the patches below reach them.
  const size_t sizes[] = {24,  300, 4000, block + 17, 70000, block - 5, 1, 3 * block + 1000, 512,
                          size_t{2 * QRNFileWriteBehind::kWriteBackBytes} + 77};
  uint32_t seed = 1;
  for (size_t size : sizes) {
    const std::string bytes = PatternBytes(size, seed++);
    ASSERT_TRUE(stream.Seek(stream.GetSize()));
    ASSERT_TRUE(stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size())));
    expected += bytes;
  }
  EXPECT_EQ(stream.GetSize(), expected.size());
  // Patches: in the first block, across a block boundary, and the last bytes.
  const std::pair<uint64_t, size_t> patches[] = {{0, 24}, {block - 10, 40}, {expected.size() - 8, 8}, {5, 3}};
  for (const auto& [offset, size] : patches) {
    const std::string bytes = PatternBytes(size, seed++);
    ASSERT_TRUE(stream.Seek(offset));
    ASSERT_TRUE(stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size())));
    expected.replace(offset, size, bytes);
  }
  // A read sees the bytes still on their way.
  std::string read(100, '\0');
  ASSERT_TRUE(stream.Seek(block - 50));
  ASSERT_EQ(stream.Read(read.data(), 100), 100u);
  EXPECT_EQ(read, expected.substr(block - 50, 100));
  // Writing goes on after the read.
  const std::string tail = PatternBytes(2000, seed++);
  ASSERT_TRUE(stream.Seek(stream.GetSize()));
  ASSERT_TRUE(stream.Write(tail.data(), static_cast<uint32_t>(tail.size())));
  expected += tail;
  ASSERT_TRUE(stream.FlushToDisk());
  ASSERT_TRUE(stream.Close());

  const std::string written = folder.Read("Out.qrn");
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
}

TEST(QRNFileWriteBehind, AWriteTheSystemRefusesMakesTheStreamFailWithItsError) {
  TemporaryWorkingFolder folder;
  QRNFileStream stream(0);
  ASSERT_TRUE(stream.Open("Full.qrn", QRNFileStream::Mode::CreateAlways));
  ASSERT_TRUE(stream.SetWriteBehind());

  // No file of the process may grow past 1.5 MiB: the disk is "full".
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = previous;
  limited.rlim_cur = 3 * QRNFileWriteBehind::kBlockSize / 2;
  setrlimit(RLIMIT_FSIZE, &limited);

  const std::string bytes = PatternBytes(64 * 1024, 7);
  bool writesFailed = false;
  for (int i = 0; i < 64 && !writesFailed; ++i) writesFailed = !stream.Write(bytes.data(), uint32_t(bytes.size()));
  const bool flushed = stream.Flush();
  const bool closed = stream.Close();

  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  // 4 MiB were written into 1.5 MiB: a later write or the flush says so.
  EXPECT_FALSE(flushed);
  EXPECT_FALSE(closed);
  EXPECT_NE(stream.GetLastSystemError(), 0u);
  EXPECT_LE(folder.Read("Full.qrn").size(), limited.rlim_cur);
}

}  // namespace
