// The read window of a data file's stream with the bytes held after it: a
// reader of the bytes ahead sees exactly the file's bytes, only while the
// stream holds them, and never bytes a write has made stale.

#include "QRNShared/FileIO/QRNFileStream.h"

#include <gtest/gtest.h>

#include "QXSystem/TemporaryWorkingFolder.h"
#include "QRNShared/DataFilesTestSupport.h"

#include <string>

namespace {

constexpr uint32_t kWindow = 4096;
constexpr size_t kFileSize = 10 * kWindow + 123;

TEST(QRNFileStream, BytesHeldAheadAreTheFilesBytesWhileTheReaderWalksOn) {
  TemporaryWorkingFolder folder;
  const std::string file = PatternBytes(kFileSize, 1);
  folder.Write("Data.qdp", file);
  QRNFileStream stream(1024);
  ASSERT_TRUE(stream.Open("Data.qdp", QRNFileStream::Mode::Read));
  stream.SetReadAhead(kWindow);
  EXPECT_EQ(stream.GetHeldCapacity(), 2u * kWindow);

  // Reads of several sizes, some across the window's end, and one jump back.
  struct Step {
    uint64_t position;
    uint32_t count;
  };
  const Step steps[] = {{0, 24},          {24, 3000},      {3024, 2000},  {kWindow * 2 - 10, 20},
                        {kWindow * 3, 1}, {100, 50},       {kWindow * 9, 3000}, {kFileSize - 5, 5}};
  for (const Step& step : steps) {
    std::string read(step.count, '\0');
    ASSERT_TRUE(stream.Seek(step.position));
    ASSERT_EQ(stream.Read(read.data(), step.count), step.count) << step.position;
    ASSERT_EQ(read, file.substr(step.position, step.count)) << step.position;
    // Whatever is held after what was read is the file; past it nothing is given.
    const uint64_t from = step.position + step.count;
    const uint64_t end = stream.GetHeldEnd();
    ASSERT_GE(end, from);
    ASSERT_LE(end - from, 2u * kWindow);
    if (end < kFileSize) {
      EXPECT_GE(end - from, uint64_t{kWindow});  // the next window is ahead
    }
    std::string held(end - from, '\0');
    ASSERT_TRUE(stream.CopyHeld(from, held.data(), uint32_t(held.size())));
    EXPECT_EQ(held, file.substr(from, held.size())) << step.position;
    char byte = 0;
    EXPECT_FALSE(stream.CopyHeld(end, &byte, 1));
    EXPECT_FALSE(stream.CopyHeld(end - 1, held.data(), 2));
    // An empty record's data: nothing is copied, not even into no buffer.
    EXPECT_TRUE(stream.CopyHeld(from, nullptr, 0));
  }
}

TEST(QRNFileStream, AWriteDropsTheBytesHeldAhead) {
  TemporaryWorkingFolder folder;
  std::string file = PatternBytes(kFileSize, 1);
  folder.Write("Data.qdp", file);
  QRNFileStream stream(1024);
  ASSERT_TRUE(stream.Open("Data.qdp", QRNFileStream::Mode::ReadWrite));
  stream.SetReadAhead(kWindow);
  char byte = 0;
  ASSERT_TRUE(stream.Seek(0));
  ASSERT_EQ(stream.Read(&byte, 1), 1u);
  ASSERT_GE(stream.GetHeldEnd(), uint64_t{2 * kWindow});

  const std::string patch(100, 'x');
  const uint64_t at = kWindow + 50;  // in the bytes held ahead
  ASSERT_TRUE(stream.Seek(at));
  ASSERT_TRUE(stream.Write(patch.data(), uint32_t(patch.size())));
  file.replace(at, patch.size(), patch);
  std::string held(10, '\0');
  EXPECT_FALSE(stream.CopyHeld(at, held.data(), 10));
  // Reading again sees the written bytes, there and in what is held after them.
  std::string read(kWindow / 2, '\0');
  ASSERT_TRUE(stream.Seek(kWindow));
  ASSERT_EQ(stream.Read(read.data(), kWindow / 2), kWindow / 2);
  EXPECT_EQ(read, file.substr(kWindow, kWindow / 2));
  held.resize(200);
  ASSERT_TRUE(stream.CopyHeld(at - 50, held.data(), 200));
  EXPECT_EQ(held, file.substr(at - 50, 200));
  ASSERT_TRUE(stream.Close());
  EXPECT_EQ(folder.Read("Data.qdp"), file);
}

}  // namespace
