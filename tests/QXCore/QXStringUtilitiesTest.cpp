#include "QXCore/QXStringUtilities.h"

#include <gtest/gtest.h>

#include <string>

TEST(QXStringUtilities, NumericStringsAllowDigitsOnePointAndALeadingMinus) {
  struct Case {
    const char* text;
    bool numeric;
  };
  // The check looks for forbidden characters and does not require a digit, so null, "", "-" and
  // "." pass. A caller that goes on to convert the text must handle those itself.
  const Case cases[] = {{nullptr, true}, {"", true},     {"-", true},    {".", true},  {"-1.5", true},
                        {"0123", true},  {"1.2.3", false}, {"+1", false}, {"1-", false}, {"12a", false},
                        {" 1", false},   {"--1", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsNumericString(c.text), c.numeric) << (c.text ? c.text : "(null)");
  }
}

TEST(QXStringUtilities, TrimTrailingWhitespaceCutsInPlace) {
  char text[] = " ab \t\r\n ";
  EXPECT_EQ(TrimTrailingWhitespace(text), text);
  EXPECT_STREQ(text, " ab");
  char blank[] = " \r\n";
  EXPECT_STREQ(TrimTrailingWhitespace(blank), "");
  EXPECT_EQ(TrimTrailingWhitespace(nullptr), nullptr);
}

TEST(QXStringUtilities, NonWhitespaceRangeGivesInclusiveIndicesOrLeavesOutputs) {
  uint32_t first = 99;
  uint32_t last = 99;
  EXPECT_TRUE(GetTrimmedRange("  ab  ", first, last));
  EXPECT_EQ(first, 2u);
  EXPECT_EQ(last, 3u);
  EXPECT_TRUE(GetTrimmedRange("x", first, last));
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(last, 0u);
  // An inclusive pair cannot express an empty range, since 0 and 0 already means one character.
  // Blank text is therefore signalled by false alone, and the 99s show that the outputs stay
  // untouched.
  first = last = 99;
  for (const char* text : {static_cast<const char*>(nullptr), "", " \t\r\n"}) {
    EXPECT_FALSE(GetTrimmedRange(text, first, last));
    EXPECT_EQ(first, 99u);
    EXPECT_EQ(last, 99u);
  }
}

TEST(QXStringUtilities, CompareAndCaseInsensitiveSearch) {
  EXPECT_EQ(CompareStrings("a", "b"), -1);
  EXPECT_EQ(CompareStrings("b", "a"), 1);
  EXPECT_EQ(CompareStrings("same", "same"), 0);
  // 0xE9 is 233 unsigned, above 'z' at 122; as a signed char it would be negative and sort first.
  EXPECT_EQ(CompareStrings("\xE9", "z"), 1);  // unsigned characters
  const char* text = "MeshesFoo";
  EXPECT_EQ(FindSubstringNoCase(text, "FOO"), text + 6);
  EXPECT_EQ(FindSubstringNoCase(text, ""), text);
  EXPECT_EQ(FindSubstringNoCase(text, "bar"), nullptr);
  // The text ends in the middle of a match, so the search must stop at its terminator.
  EXPECT_EQ(FindSubstringNoCase("Fo", "foo"), nullptr);
}

TEST(QXStringUtilities, BoundedFormattingAndCopyAlwaysTerminate) {
  char buffer[8];
  EXPECT_EQ(PrintToBuffer(buffer, sizeof(buffer), "%d-%s", 42, "ab"), 5u);
  EXPECT_STREQ(buffer, "42-ab");
  // Returns the 7 characters stored, not the 10 that snprintf would report for the full text.
  EXPECT_EQ(PrintToBuffer(buffer, sizeof(buffer), "%s", "0123456789"), 7u);
  EXPECT_STREQ(buffer, "0123456");
  EXPECT_EQ(CopyString(buffer, sizeof(buffer), "abcdefghij"), buffer);
  EXPECT_STREQ(buffer, "abcdefg");
  CopyString(buffer, sizeof(buffer), "hi");
  EXPECT_STREQ(buffer, "hi");
}

TEST(QXStringUtilities, BitAndByteHelpers) {
  uint8_t bytes[3] = {0, 0, 0};
  SetBitInBytes(bytes, 0, true);
  // Bit 9 is byte 9 / 8 = 1, bit 9 % 8 = 1, hence 0x02; bits count from the lowest upwards.
  SetBitInBytes(bytes, 9, true);
  SetBitInBytes(bytes, 23, true);
  EXPECT_EQ(bytes[0], 0x01);
  EXPECT_EQ(bytes[1], 0x02);
  EXPECT_EQ(bytes[2], 0x80);
  SetBitInBytes(bytes, 9, false);
  EXPECT_EQ(bytes[1], 0x00);
  FillBytes(bytes, 0xAB, 2);
  EXPECT_EQ(bytes[0], 0xAB);
  EXPECT_EQ(bytes[1], 0xAB);
  EXPECT_EQ(bytes[2], 0x80);
  uint32_t word = 0x11223344u;
  SwapBytes32InPlace(word);
  EXPECT_EQ(word, 0x44332211u);
}

namespace {

// Supplies the two members the line functions call. Write appends at the end whatever the
// position, so the position must be set back to 0 before reading.
struct MemoryStream {
  std::string data;
  size_t position = 0;
  uint32_t Write(const void* bytes, uint32_t count) {
    data.append(static_cast<const char*>(bytes), count);
    position += count;
    return count;
  }
  uint32_t Read(void* bytes, uint32_t count) {
    // A request that runs past the end reads nothing and leaves the position alone; there are no
    // partial reads.
    if (position + count > data.size()) {
      return 0;
    }
    data.copy(static_cast<char*>(bytes), count, position);
    position += count;
    return count;
  }
};

}  // namespace

TEST(QXStringUtilities, TextLinesEndInCarriageReturnLineFeedAndReadBack) {
  MemoryStream stream;
  WriteTextLine(stream, "first");
  WriteTextLine(stream, "");
  WriteTextLine(stream, "a longer line");
  EXPECT_EQ(stream.data, "first\r\n\r\na longer line\r\n");
  stream.position = 0;
  // Room for five characters and the terminator. "first" fills it exactly, yet its line ending
  // must still be consumed, or the next read would not start at the empty line.
  char line[6];
  EXPECT_TRUE(ReadTextLine(stream, line, sizeof(line)));
  EXPECT_STREQ(line, "first");
  EXPECT_TRUE(ReadTextLine(stream, line, sizeof(line)));
  EXPECT_STREQ(line, "");
  EXPECT_TRUE(ReadTextLine(stream, line, sizeof(line)));
  EXPECT_STREQ(line, "a lon");  // cut to the buffer, the rest of the line skipped
  EXPECT_FALSE(ReadTextLine(stream, line, sizeof(line)));
}
