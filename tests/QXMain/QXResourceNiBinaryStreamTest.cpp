// The kit's binary stream over resource streams.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QXMain/QXResourceNiBinaryStream.h"
#include "QXResource/QXResourceReadBuffer.h"
#include "QXResource/ResourceTestSupport.h"

namespace {

using QXResource::StreamPtr;

// Checks a binary stream layered over a resource stream, which it either receives already open or
// opens itself from a name. The tests put a file into the fixture's folder, wrap it, and compare
// returned byte counts, contents and positions. Where the effect of destroying the wrapper
// matters, it sits in an inner scope and the check follows after that scope.
class QXResourceNiBinaryStreamTest : public ResourceTest::ResourceSystemTest {};

TEST_F(QXResourceNiBinaryStreamTest, AReadOnlyFileInTemporaryMemoryIsReadThroughOnePoolBufferOfItsSize) {
  const std::string data = ResourceTest::Pattern(100000, 3);
  m_folder.Write("meshes/big.nif", data);
  StreamPtr stream;
  ASSERT_EQ(QXResource::OpenStream("meshes\\big.nif", stream, 0), QXResource::kResultSuccess);
  {
    QXResourceNiBinaryStream binary(stream, true, true);
    ASSERT_TRUE(binary.IsValid());
    // The shared pool buffer is taken while the wrapper exists and given back by its destructor,
    // which the check after the scope confirms.
    EXPECT_TRUE(QXResourceReadBuffer::GetSingleton()->IsInUse());
    NiBinaryStream::BufferInfo info;
    binary.GetBufferInfo(info);
    EXPECT_EQ(info.m_uiFileSize, 100000u);
    // The complete file is available before the first Read call.
    EXPECT_EQ(info.m_uiBytesAvailable, 100000u);
    ASSERT_NE(info.m_pBuffer, nullptr);
    EXPECT_EQ(std::memcmp(info.m_pBuffer, data.data(), 100000), 0);

    std::string back(data.size(), '\0');
    EXPECT_EQ(binary.Read(back.data(), 100000), 100000u);
    EXPECT_TRUE(back == data);
    EXPECT_EQ(binary.GetPosition(), 100000u);
  }
  EXPECT_FALSE(QXResourceReadBuffer::GetSingleton()->IsInUse());
}

TEST_F(QXResourceNiBinaryStreamTest, SeekingPastTheEndOfABufferedStreamStopsAtTheEnd) {
  m_folder.Write("a.bin", ResourceTest::Pattern(300, 1));
  StreamPtr stream;
  ASSERT_EQ(QXResource::OpenStream("a.bin", stream, 0), QXResource::kResultSuccess);
  QXResourceNiBinaryStream binary(stream, false, true);
  binary.Seek(290);
  // Seeks are relative to the current position: 290 + 20 would be 310, so the position stops at
  // the file size of 300 and the next read returns 0.
  binary.Seek(20);
  EXPECT_EQ(binary.GetPosition(), 300u);
  char byte = 0;
  EXPECT_EQ(binary.Read(&byte, 1), 0u);
}

TEST_F(QXResourceNiBinaryStreamTest, GetLineStopsAtTheTerminatorAndACapacityOfOneStoresOnlyTheTerminatingZero) {
  m_folder.Write("lines.txt", std::string("first\nsecond"));
  QXResourceNiBinaryStream binary("lines.txt");
  ASSERT_TRUE(binary.IsValid());
  char line[32] = "xyz";
  // With room for the terminating zero alone, no character is consumed and the position stays at
  // 0.
  EXPECT_EQ(binary.GetLine(line, 1, '\n'), 0u);
  EXPECT_EQ(line[0], '\0');
  EXPECT_EQ(binary.GetPosition(), 0u);
  EXPECT_EQ(binary.GetLine(line, sizeof(line), '\n'), 5u);
  EXPECT_STREQ(line, "first");
  // The newline after "first" was consumed but not stored, so this line starts at "second". A
  // capacity of 4 leaves room for three characters and the zero.
  EXPECT_EQ(binary.GetLine(line, 4, '\n'), 3u);
  EXPECT_STREQ(line, "sec");
  EXPECT_EQ(binary.GetLine(nullptr, 8, '\n'), 0u);
  QXResourceNiBinaryStream missing("no such file.nif");
  EXPECT_FALSE(missing.IsValid());
}

TEST_F(QXResourceNiBinaryStreamTest, SwappedWritesReverseEachComponentAndLeaveTheCallersDataAlone) {
  StreamPtr stream;
  ASSERT_EQ(m_location->CreateStream("out.bin", stream, nullptr, 1), QXResource::kResultSuccess);
  uint16_t values[3] = {0x0102, 0x0304, 0x0506};
  // One component size of 2 is repeated over all 6 bytes, so each uint16_t is swapped by itself.
  // On a little-endian machine 0x0102 lies in memory as 02 01 and reaches the file as 01 02.
  const uint32_t sizes[] = {2};
  {
    QXResourceNiBinaryStream binary(stream, false, false);
    binary.SetEndianSwap(true);
    EXPECT_EQ(binary.Write(values, sizeof(values), sizes, 1), 6u);
  }
  EXPECT_EQ(values[0], 0x0102);
  EXPECT_EQ(values[2], 0x0506);
  uint32_t result = 0;
  std::string written = ReadAll("out.bin", &result);
  EXPECT_EQ(written, std::string("\x01\x02\x03\x04\x05\x06", 6));
}

}  // namespace
