/*
 * Pins down how the three string classes own, grow, cut and terminate their buffers. The two
 * growing strings are bounded by a 16-bit capacity and the fixed one by its inline buffer; text
 * that does not fit is shortened and a warning is sent, without an assertion report.
 * WarningCapture counts those warnings, so it is created before the call that may cut. Appending
 * or setting a string from its own buffer is covered as well, because growth could otherwise leave
 * the source pointer dangling.
 */
#include "QXCore/QXString.h"
#include "QXCore/QXFixedBufferString.h"
#include "QXCore/QXWideString.h"

#include "AssertionCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Records warnings as well as assertion reports.
class WarningCapture : public AssertionCapture {
 public:
  int Warning(const char* text) override {
    m_warnings.push_back(text ? text : "");
    return 0;
  }
  // Compares by content with the one cut message, so other warnings do not disturb the counts;
  // each match adds 1.
  int CountCutWarnings() const {
    int count = 0;
    for (const std::string& text : m_warnings) count += text == kStringCutWarning;
    return count;
  }
  std::vector<std::string> m_warnings;
};

TEST(QXString, SetCopiesTheTextUpToTheMaximumLength) {
  struct Case {
    const char* text;
    uint32_t maxLength;
    const char* expected;
    bool result;
    uint32_t minimumCapacity;
  };
  // A maximum of 0 means no limit. The capacity follows the limit when one is given, not the text:
  // "abc" with limit 10 asks for 11 bytes. Empty and null text return false yet still leave a
  // terminated buffer.
  const Case cases[] = {
      {"abcdef", 0, "abcdef", true, 7},
      {"abcdef", 3, "abc", true, 4},
      {"abc", 10, "abc", true, 11},
      {"", 0, "", false, 1},
      {nullptr, 0, "", false, 1},
  };
  for (const Case& c : cases) {
    QXString text;
    EXPECT_EQ(text.Set(c.text, c.maxLength), c.result) << c.expected;
    ASSERT_NE(text.GetData(), nullptr);
    EXPECT_STREQ(text.GetData(), c.expected);
    EXPECT_EQ(text.GetLength(), std::strlen(c.expected));
    EXPECT_GE(text.GetCapacity(), c.minimumCapacity);
    EXPECT_LT(text.GetLength(), text.GetCapacity());
  }
}

TEST(QXString, NullTextOnAnEmptyStringAllocatesAOneByteBuffer) {
  QXString text;
  // GetData shows the missing buffer as null, while c_str substitutes an empty text, so callers
  // that print should use c_str.
  EXPECT_EQ(text.GetData(), nullptr);
  EXPECT_STREQ(text.c_str(), "");
  text.Set(nullptr, 0);
  EXPECT_EQ(text.GetCapacity(), 1u);
  EXPECT_STREQ(text.GetData(), "");
  QXString constructed(static_cast<const char*>(nullptr));
  EXPECT_EQ(constructed.GetCapacity(), 1u);
}

TEST(QXString, BufferGrowsButNeverShrinks) {
  QXString text("a long enough text");
  const char* before = text.GetData();
  uint32_t capacity = text.GetCapacity();
  text = "short";
  // The same pointer proves that the six bytes of "short" went into the existing buffer.
  EXPECT_EQ(text.GetData(), before);
  EXPECT_EQ(text.GetCapacity(), capacity);
  EXPECT_STREQ(text.c_str(), "short");
  text.Free();
  EXPECT_EQ(text.GetData(), nullptr);
  EXPECT_EQ(text.GetLength(), 0u);
}

TEST(QXString, TextsAtTheSixteenBitBoundAreKeptOrCutWithAWarning) {
  struct Case {
    uint32_t length;
    uint32_t kept;
    int warnings;
  };
  // The capacity includes the terminator and ends at 65535, so 65534 characters is the longest
  // text. A source of 65535 loses one character and warns.
  const Case cases[] = {{65533, 65533, 0}, {65534, 65534, 0}, {65535, 65534, 1}, {70000, 65534, 1}};
  for (const Case& c : cases) {
    WarningCapture capture;
    std::string source(c.length, 'x');
    QXString text;
    EXPECT_TRUE(text.Set(source.c_str(), 0));
    EXPECT_EQ(text.GetLength(), c.kept) << c.length;
    EXPECT_EQ(std::strlen(text.GetData()), c.kept);
    EXPECT_LE(text.GetCapacity(), 0xFFFFu);
    EXPECT_EQ(capture.CountCutWarnings(), c.warnings) << c.length;
    EXPECT_TRUE(capture.Reports().empty());
  }
}

TEST(QXString, MaximumLengthBeyondSixteenBitsIsCutWithAWarning) {
  WarningCapture capture;
  QXString text;
  // The limit itself is cut, not the text. Adding a terminator to 0xFFFFFFFF would wrap to 0 in 32
  // bits; cut to 65534 it gives a capacity of 65535 even for three characters.
  text.Set("abc", 0xFFFFFFFFu);
  EXPECT_STREQ(text.c_str(), "abc");
  EXPECT_EQ(text.GetCapacity(), 0xFFFFu);
  EXPECT_EQ(capture.CountCutWarnings(), 1);
}

TEST(QXString, AppendGrowsAndCutsAtTheBound) {
  QXString text;
  text.Append(nullptr);
  // Unlike Set, appending null allocates nothing.
  EXPECT_EQ(text.GetData(), nullptr);
  text.Append("abc").Append("").Append("def");
  EXPECT_STREQ(text.c_str(), "abcdef");
  EXPECT_EQ(text.GetLength(), 6u);

  WarningCapture capture;
  std::string big(65530, 'y');
  QXString bounded(big.c_str());
  // 65530 characters leave room for four more, so "0123" is kept and the other six are dropped.
  bounded.Append("0123456789");
  EXPECT_EQ(bounded.GetLength(), 65534u);
  EXPECT_EQ(std::string(bounded.c_str()), big + "0123");
  EXPECT_EQ(capture.CountCutWarnings(), 1);
  bounded.Append("more");
  EXPECT_EQ(bounded.GetLength(), 65534u);
  EXPECT_TRUE(capture.Reports().empty());
}

TEST(QXString, AppendOfTextFromTheStringItselfWorks) {
  QXString text("abc");
  text.Append(text.c_str());  // needs growth: the text lies in the old buffer
  EXPECT_STREQ(text.c_str(), "abcabc");
  // Offset 4 of "abcabc" is "bc", read from the buffer that is being extended.
  text.Append(text.c_str() + 4);
  EXPECT_STREQ(text.c_str(), "abcabcbc");
  // Source and destination overlap here: the five characters from offset 3 move down to the start,
  // so the copy must tolerate overlap.
  text.Set(text.c_str() + 3, 0);  // set from inside the buffer
  EXPECT_STREQ(text.c_str(), "abcbc");
  EXPECT_EQ(text.GetLength(), 5u);
}

TEST(QXString, FormatReturnsTheCountAndKeepsLongOutput) {
  QXString text;
  EXPECT_EQ(text.Format("%s-%d", "x", 42), 4);
  EXPECT_STREQ(text.c_str(), "x-42");
  std::string longText(3000, 'z');
  // The result counts characters without the terminator: 3000 plus the two brackets.
  EXPECT_EQ(text.Format("<%s>", longText.c_str()), 3002);
  EXPECT_EQ(text.GetLength(), 3002u);
  EXPECT_EQ(std::string(text.c_str()), "<" + longText + ">");
}

TEST(QXString, CopiesOwnTheirBuffers) {
  QXString original("first");
  QXString copy(original);
  EXPECT_NE(copy.GetData(), original.GetData());
  original = "second";
  EXPECT_STREQ(copy.c_str(), "first");
  QXString moved(std::move(copy));
  EXPECT_STREQ(moved.c_str(), "first");
  EXPECT_EQ(copy.GetData(), nullptr);  // NOLINT: moved-from state is defined
}

TEST(QXFixedBufferString, SetUsesTheInlineBufferAndCutsAt259) {
  WarningCapture capture;
  QXFixedBufferString text;
  // Capacity reads 0 until the first Set, although the storage is part of the object; afterwards
  // it is 260, terminator included.
  EXPECT_EQ(text.GetCapacity(), 0u);
  EXPECT_STREQ(text.c_str(), "");
  std::string source(300, 'q');
  EXPECT_TRUE(text.Set(source.c_str(), 0));
  EXPECT_EQ(text.GetLength(), 259u);
  EXPECT_EQ(std::strlen(text.c_str()), 259u);
  EXPECT_EQ(text.GetCapacity(), 260u);
  EXPECT_EQ(capture.CountCutWarnings(), 1);
  std::string exact(259, 'e');
  text.Set(exact.c_str(), 0);
  // Exactly 259 characters fit, so the count stays at the one warning from the 300-character text.
  EXPECT_EQ(capture.CountCutWarnings(), 1);
  text.Set("abcdef", 3);
  EXPECT_STREQ(text.c_str(), "abc");
  QXFixedBufferString copy(text);
  text = "changed";
  // The copy has to duplicate the inline characters; sharing them would make it read "changed".
  EXPECT_STREQ(copy.c_str(), "abc");
}

TEST(QXWideString, SetAndAppendCountSixteenBitCharacters) {
  QXWideString text(u"ab\u00e9");
  EXPECT_EQ(text.GetLength(), 3u);
  // The first Append is evaluated before the argument text.c_str(), as the language guarantees
  // since C++17, so the four characters present by then are doubled to eight.
  text.Append(u"\u4e2d").Append(text.c_str());
  EXPECT_EQ(std::u16string(text.c_str()), u"ab\u00e9\u4e2dab\u00e9\u4e2d");
  EXPECT_EQ(text.GetLength(), 8u);

  WarningCapture capture;
  std::u16string big(70000, u'w');
  text.Set(big.c_str(), 0);
  EXPECT_EQ(text.GetLength(), 65534u);
  EXPECT_EQ(capture.CountCutWarnings(), 1);
}

}  // namespace
