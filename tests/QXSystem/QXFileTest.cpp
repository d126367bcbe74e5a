/*
 * Runs QXFile against real files in a TemporaryWorkingFolder, which each test declares first so
 * that it outlives the QXFile objects declared after it. Bytes go in through one side,
 * folder.Write or a writing QXFile, and are checked through the other. A writer may still hold
 * bytes in its buffer, so the final contents are read only after its scope has ended or Close was
 * called; one test reads earlier on purpose to see what is still buffered.
 */
#include "QXSystem/QXFile.h"

#include "QXSystem/TemporaryWorkingFolder.h"

#include <gtest/gtest.h>

#include <string>

TEST(QXFile, WritingIntoAnExistingFileChangesItsFirstBytesWithoutTruncating) {
  TemporaryWorkingFolder folder;
  folder.Write("ten.bin", "0123456789");
  {
    // The inner scope matters: three bytes do not fill the 1024-byte buffer, so they are sure to
    // be on disk only once the file object is gone.
    QXFile file("ten.bin", QXFile::kWrite, 1024, false);
    ASSERT_TRUE(file.IsGood());
    EXPECT_EQ(file.Write("abc", 3), 3u);
    EXPECT_EQ(file.GetPosition(), 3u);
  }
  EXPECT_EQ(folder.Read("ten.bin"), "abc3456789");
  // A missing file is created.
  {
    QXFile file("new.bin", QXFile::kWrite, 0, false);
    EXPECT_TRUE(file.IsGood());
    file.Write("xy", 2);
  }
  EXPECT_EQ(folder.Read("new.bin"), "xy");
}

TEST(QXFile, AReadFileForAMissingPathIsNotGoodAndReadsNothing) {
  TemporaryWorkingFolder folder;
  QXFile file("missing.bin", QXFile::kRead, 64, false);
  EXPECT_FALSE(file.IsGood());
  char byte = 0;
  EXPECT_EQ(file.Read(&byte, 1), 0u);
  EXPECT_EQ(file.GetFileSize(), 0u);
  // A path too long for the field is stored empty.
  QXFile longFile(std::string(300, 'a').c_str(), QXFile::kRead, 0, false);
  EXPECT_STREQ(longFile.GetPath(), "");
  EXPECT_FALSE(longFile.IsGood());
}

TEST(QXFile, AWholeFileBufferIsFilledAtOpenAndServesLaterReads) {
  TemporaryWorkingFolder folder;
  folder.Write("Data/whole.txt", "abcdefghij");
  // The path differs from the one written in both letter case and separator, so opening has to
  // resolve "data\\WHOLE.TXT" to "Data/whole.txt".
  QXFile file("data\\WHOLE.TXT", QXFile::kRead, QXFile::kWholeFile, false);
  ASSERT_TRUE(file.IsGood());
  char text[4] = {};
  ASSERT_EQ(file.Read(text, 3), 3u);
  EXPECT_STREQ(text, "abc");
  QXFile::BufferInfo info{};
  file.GetBufferInfo(&info);
  EXPECT_EQ(info.m_bytesInBuffer, 10u);
  EXPECT_EQ(info.m_bufferSize, 10u);
  // The stream position counts what the caller has consumed, 3 bytes, although all 10 are already
  // loaded.
  EXPECT_EQ(info.m_streamPosition, 3u);
  // The disk changes; the reads still come from memory.
  folder.Write("Data/whole.txt", "ZZZZZZZZZZ");
  char rest[8] = {};
  EXPECT_EQ(file.Read(rest, 7), 7u);
  EXPECT_STREQ(rest, "defghij");
  EXPECT_EQ(file.Read(rest, 1), 0u);
}

TEST(QXFile, SeeksFollowTheirOriginThroughASmallBuffer) {
  TemporaryWorkingFolder folder;
  folder.Write("abc.txt", "abcdefghijklmnopqrstuvwxyz");
  QXFile file("abc.txt", QXFile::kRead, 4, false);
  struct Case {
    int32_t offset;
    int32_t origin;
    uint32_t position;
    char next;
  };
  // The rows depend on their order, since each starts where the previous one-byte read ended.
  // After 'x' at 23 the position is 24, so -20 from there gives 4; after 'e' it is 5, so 1 more
  // gives 6.
  const Case cases[] = {
      {10, QXFile::kOriginSet, 10, 'k'},    {-3, QXFile::kOriginEnd, 23, 'x'},
      {-20, QXFile::kOriginCurrent, 4, 'e'}, {1, QXFile::kOriginCurrent, 6, 'g'},
      {0, QXFile::kOriginSet, 0, 'a'},      {7, 9, 1, 'b'},  // an unknown origin keeps the position
  };
  for (const Case& c : cases) {
    file.Seek(c.offset, c.origin);
    EXPECT_EQ(file.GetPosition(), c.position) << c.offset;
    char byte = 0;
    EXPECT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, c.next) << c.offset;
  }
  EXPECT_EQ(file.GetFileSize(), 26u);
}

TEST(QXFile, SeekingToTheCurrentPositionLeavesTheBufferAlone) {
  TemporaryWorkingFolder folder;
  QXFile file("out.bin", QXFile::kWrite, 64, false);
  file.Write("abc", 3);
  file.Seek(3, QXFile::kOriginSet);
  EXPECT_EQ(folder.Read("out.bin"), "");  // still buffered: no seek happened
  file.Seek(1, QXFile::kOriginSet);
  EXPECT_EQ(folder.Read("out.bin"), "abc");  // a real seek writes the buffer out first
  EXPECT_EQ(file.GetPosition(), 1u);
  file.Write("Z", 1);
  // "Z" sits in the buffer until the file is closed. It replaces only the byte at position 1, so
  // "abc" becomes "aZc".
  file.Close();
  EXPECT_EQ(folder.Read("out.bin"), "aZc");
}

TEST(QXFile, ReadLineStopsAtTheTerminatorAndConsumesIt) {
  TemporaryWorkingFolder folder;
  folder.Write("lines.txt", "ab\ncd");
  QXFile file("lines.txt", QXFile::kRead, 16, false);
  char line[16];
  // The result counts consumed bytes, terminator included: 'a', 'b' and the newline make 3, while
  // the line holds just "ab". The last line has no terminator and gives 2.
  EXPECT_EQ(file.ReadLine(line, sizeof(line), '\n'), 3u);
  EXPECT_STREQ(line, "ab");
  EXPECT_EQ(file.ReadLine(line, sizeof(line), '\n'), 2u);
  EXPECT_STREQ(line, "cd");
  EXPECT_EQ(file.ReadLine(line, 1, '\n'), 0u);
  EXPECT_STREQ(line, "");
}

TEST(QXFile, ReadStringKeepsToItsBudgetAndJoinsLongStrings) {
  TemporaryWorkingFolder folder;
  const std::string letters = "abcdefghijkl";
  folder.Write("budget.bin", letters + std::string(1, '\0'));
  {
    QXFile file("budget.bin", QXFile::kRead, 0, false);
    QXString text;
    // Ten of the twelve letters fit the budget, and the result is one more than the characters
    // stored.
    EXPECT_EQ(file.ReadString(text, 10), 11u);
    EXPECT_STREQ(text.c_str(), "abcdefghij");
  }
  // A string longer than one 259-character chunk, written and read back.
  std::string longText;
  for (int index = 0; index < 600; ++index) longText += char('a' + index % 26);
  {
    QXFile file("long.bin", QXFile::kWrite, 128, false);
    // 600 characters span three chunks (259 + 259 + 82), and the terminator makes 601. The wide
    // count below is in characters too, not bytes: 4 + 1.
    EXPECT_EQ(file.WriteString(QXString(longText.c_str()), true), 601u);
    EXPECT_EQ(file.WriteWideString(QXWideString(u"wide"), true), 5u);
  }
  QXFile file("long.bin", QXFile::kRead, 128, false);
  QXString text;
  // This read must end exactly behind the terminator, or the wide string that follows would be
  // read from the wrong place.
  EXPECT_EQ(file.ReadString(text, 1000), 601u);
  EXPECT_EQ(std::string(text.c_str()), longText);
  QXWideString wide;
  EXPECT_EQ(file.ReadWideString(wide, 100), 5u);
  EXPECT_EQ(std::u16string(wide.c_str()), u"wide");
}

TEST(QXFile, EndianSwappingReversesEachElement) {
  TemporaryWorkingFolder folder;
  {
    QXFile file("swap.bin", QXFile::kWrite, 0, false);
    file.SetEndianSwap(true);
    EXPECT_TRUE(file.WriteValue(uint32_t(0x11223344)));
    const uint16_t pair[2] = {0xA1B2, 0xC3D4};
    const uint32_t size = 2;
    // The 4 is the total in bytes and the size table has one entry of 2, so each uint16_t is
    // reversed within itself and the pair keeps its order.
    EXPECT_EQ(file.WriteElements(pair, 4, &size, 1), 4u);
    file.SetEndianSwap(false);
    EXPECT_TRUE(file.WriteValue(uint16_t(0x0102)));
  }
  EXPECT_EQ(folder.Read("swap.bin"), std::string("\x11\x22\x33\x44\xA1\xB2\xC3\xD4\x02\x01", 10));
  QXFile file("swap.bin", QXFile::kRead, 0, false);
  file.SetEndianSwap(true);
  uint32_t value = 0;
  EXPECT_TRUE(file.ReadValue(&value));
  EXPECT_EQ(value, 0x11223344u);
}

TEST(QXFile, AppendModeWritesAtTheEndAfterOpenAndFilesAreCounted) {
  TemporaryWorkingFolder folder;
  folder.Write("log.txt", "one");
  const int32_t before = QXFile::GetFileCount();
  {
    QXFile file("log.txt", QXFile::kAppend, 8, false);
    EXPECT_EQ(QXFile::GetFileCount(), before + 1);
    // Constructing in append mode counts the object but does not open the file, so Open has to
    // come before the first write.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Open(0, false));
    file.Write("two", 3);
  }
  EXPECT_EQ(QXFile::GetFileCount(), before);
  EXPECT_EQ(folder.Read("log.txt"), "onetwo");
}

TEST(QXFile, SetBufferSizeIsLimitedByTheFileSizeButAtLeast10240) {
  TemporaryWorkingFolder folder;
  folder.Write("small.bin", std::string(100, 'x') + "y");
  QXFile file("small.bin", QXFile::kRead, 16, false);
  char byte = 0;
  file.Read(&byte, 1);
  // The file has 101 bytes, so the request for 50000 is cut down to that and then raised to the
  // minimum of 10240.
  EXPECT_TRUE(file.SetBufferSize(50000));
  EXPECT_EQ(file.GetBufferSize(), 10240u);
  // Resizing puts the position back to 0 although one byte had been read, so a caller has to seek
  // again.
  EXPECT_EQ(file.GetPosition(), 0u);
  file.Seek(100, QXFile::kOriginSet);
  EXPECT_EQ(file.Read(&byte, 1), 1u);
  EXPECT_EQ(byte, 'y');
}
