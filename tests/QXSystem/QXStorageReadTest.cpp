// The storage's typed reads: byte order, and strings whose length the
// storage itself gives.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXMemStorage.h"

TEST(QXStorageRead, NumbersFollowTheStoragesByteOrder) {
  uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
  for (bool bigEndian : {false, true}) {
    QXMemStorage storage(bytes, sizeof(bytes));
    storage.SetBigEndian(bigEndian);
    uint16_t shortValue = 0;
    uint32_t longValue = 0;
    ASSERT_EQ(storage.ReadU16(shortValue), 0u);
    ASSERT_EQ(storage.ReadU32(longValue), 0u);
    EXPECT_EQ(shortValue, bigEndian ? 0x0102u : 0x0201u);
    EXPECT_EQ(longValue, bigEndian ? 0x03040506u : 0x06050403u);
    // Nothing left: refused, the value untouched.
    EXPECT_NE(storage.ReadU16(shortValue), 0u);
    EXPECT_EQ(shortValue, bigEndian ? 0x0102u : 0x0201u);
  }
}

TEST(QXStorageRead, SixteenAndSixtyFourBitFieldsWriteAndReadBackWhole) {
  for (bool bigEndian : {false, true}) {
    uint8_t bytes[10] = {};
    QXMemStorage storage(bytes, sizeof(bytes));
    storage.SetBigEndian(bigEndian);
    ASSERT_EQ(storage.WriteU16(0x0102), 0u);
    ASSERT_EQ(storage.WriteU64(0x030405060708090Aull), 0u);
    EXPECT_NE(storage.WriteU16(1), 0u);  // no room left
    // The 64-bit field is reversed whole in a big-endian storage.
    EXPECT_EQ(bytes[2], bigEndian ? 0x03 : 0x0A);
    EXPECT_EQ(bytes[9], bigEndian ? 0x0A : 0x03);
    EXPECT_EQ(bytes[0], bigEndian ? 0x01 : 0x02);
    QXMemStorage reader(bytes, sizeof(bytes));
    reader.SetBigEndian(bigEndian);
    uint16_t shortValue = 0;
    uint64_t longValue = 0;
    ASSERT_EQ(reader.ReadU16(shortValue), 0u);
    ASSERT_EQ(reader.ReadU64(longValue), 0u);
    EXPECT_EQ(shortValue, 0x0102u);
    EXPECT_EQ(longValue, 0x030405060708090Aull);
    EXPECT_NE(reader.ReadU64(longValue), 0u);
    EXPECT_EQ(longValue, 0x030405060708090Aull);
  }
}

TEST(QXStorageRead, StringsReadTheirLengthThenTheirText) {
  const struct {
    std::vector<uint8_t> bytes;
    bool shortHeader;
    bool bigEndian;
    uint32_t status;
    const char* text;  // null: the output keeps its old value
  } cases[] = {
      {{5, 0, 0, 0, 'H', 'e', 'l', 'l', 'o'}, false, false, 0, "Hello"},
      {{0, 0, 0, 5, 'H', 'e', 'l', 'l', 'o'}, false, true, 0, "Hello"},
      {{3, 0, 'a', 'b', 'c'}, true, false, 0, "abc"},
      {{0, 3, 'a', 'b', 'c'}, true, true, 0, "abc"},
      {{0, 0, 0, 0}, false, false, 0, ""},
      // A length past the end, a huge one and the one that would wrap the buffer size are refused.
      {{6, 0, 0, 0, 'H', 'e', 'l', 'l', 'o'}, false, false, 1, nullptr},
      {{0, 0, 0, 0x40, 'x'}, false, false, 1, nullptr},
      {{0xFF, 0xFF, 0xFF, 0xFF, 'x'}, false, false, 1, nullptr},
      {{4, 0}, true, false, 1, nullptr},
      {{1, 0}, false, false, 1, nullptr},  // the length itself is cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes.size() << " bytes, short " << c.shortHeader << ", big " << c.bigEndian);
    std::vector<uint8_t> bytes = c.bytes;
    QXMemStorage storage(bytes.data(), uint32_t(bytes.size()));
    storage.SetBigEndian(c.bigEndian);
    QXFixedString text("untouched");
    EXPECT_EQ(storage.ReadString(text, c.shortHeader), c.status);
    EXPECT_STREQ(text.c_str(), c.text != nullptr ? c.text : "untouched");
    storage.Seek(0, QXStorage::kBegin);
    QXFixedString fixed("untouched");
    EXPECT_EQ(storage.ReadFixedString(fixed, c.shortHeader), c.status);
    EXPECT_STREQ(fixed.c_str(), c.text != nullptr ? c.text : "untouched");
  }
}
