// The bit reader: fields taken from the low end of each word upwards,
// fields that cross into the next word, whole words at any position, and
// bit counts outside 1-31 refused without moving.

#include "QXMain/QXBitReader.h"

#include <gtest/gtest.h>

#include <string>

#include "QXCore/IAssertionHandler.h"

namespace {

class BitReaderAssertions : public IAssertionHandler {
 public:
  int ReportAssertion(const char*, int, const char* message) override {
    m_last = message != nullptr ? message : "";
    ++m_count;
    return 0;
  }
  std::string m_last;
  int m_count = 0;
};

}  // namespace

TEST(QXBitReader, FieldsAndWordsAcrossWordBoundaries) {
  const uint32_t words[3] = {0xA1234567u, 0x89ABCDEFu, 0x13579BDFu};
  struct Case {
    uint32_t position;
    uint32_t count;
    uint32_t value;
    uint32_t wordAfter;
    uint32_t positionAfter;
  };
  const Case cases[] = {
      {28, 8, 0xFA, 1, 4},   // 4 bits of the first word, 4 of the second
      {24, 8, 0xA1, 1, 0},   // exactly to the end of the word
      {0, 4, 0x7, 0, 4},
      {4, 31, 0x7A123456u, 1, 3},
      {31, 1, 0x1, 1, 0},
  };
  for (const Case& c : cases) {
    QXBitReader reader(words, c.position);
    EXPECT_EQ(reader.Read(c.count), c.value) << c.position << " " << c.count;
    EXPECT_EQ(reader.GetWord(), words + c.wordAfter) << c.position << " " << c.count;
    EXPECT_EQ(reader.GetBitPosition(), c.positionAfter) << c.position << " " << c.count;
  }
  QXBitReader aligned(words, 0);
  EXPECT_EQ(aligned.ReadWord(), 0xA1234567u);
  EXPECT_EQ(aligned.GetWord(), words + 1);
  EXPECT_EQ(aligned.GetBitPosition(), 0u);
  QXBitReader shifted(words, 5);
  EXPECT_EQ(shifted.ReadWord(), (0xA1234567u >> 5) | (0x89ABCDEFu << 27));
  EXPECT_EQ(shifted.GetWord(), words + 1);
  EXPECT_EQ(shifted.GetBitPosition(), 5u);
}

TEST(QXBitReader, CountsOutsideOneToThirtyOneAssertAndReadNothing) {
  BitReaderAssertions assertions;
  InstallAssertionHandler(&assertions);
  const uint32_t words[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  for (uint32_t count : {0u, 32u, 40u}) {
    QXBitReader reader(words, 3);
    EXPECT_EQ(reader.Read(count), 0u) << count;
    EXPECT_EQ(reader.GetWord(), words) << count;
    EXPECT_EQ(reader.GetBitPosition(), 3u) << count;
    EXPECT_EQ(assertions.m_last, "Invalid bit count in QXBitReader::Read");
  }
  EXPECT_EQ(assertions.m_count, 3);
  RemoveAssertionHandler(&assertions);
}
