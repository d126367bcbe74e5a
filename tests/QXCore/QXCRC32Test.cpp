/*
 * Checks the CRC-32 functions against fixed values and a slow reference that works bit by bit.
 * Integer, string and mapped inputs are each reduced to the byte sequence they should hash, and
 * the result is compared with the reference or with a plain hash of those bytes. The CRC argument
 * is purely an output: a call overwrites it, so the tests reuse one variable without clearing it.
 */
#include "QXCore/QXCRC32.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Independent bitwise reference: reflected 0xEDB88320, start 0, no inversion.
uint32_t ReferenceCRC32(const std::vector<uint8_t>& bytes) {
  uint32_t crc = 0;
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int bit = 0; bit < 8; ++bit) {
      // Input byte 1 comes out of these eight steps as 0x77073096, the value expected at table[1]
      // further down.
      crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
  }
  return crc;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

TEST(QXCRC32, KnownValuesUseStartZeroAndNoFinalInversion) {
  struct Case {
    const char* text;
    uint32_t expected;
  };
  // "abc" is 0x352441C2 in the common CRC-32; the engine's value differs.
  const Case cases[] = {{"", 0u}, {"abc", 0xCA6598D0u}, {"123456789", 0x2DFD2D88u}};
  for (const Case& c : cases) {
    // A non-zero start value proves that the call overwrites its output instead of continuing from
    // it.
    uint32_t crc = 0xDEADBEEFu;
    CalculateCRC32(crc, c.text, static_cast<uint32_t>(std::strlen(c.text)));
    EXPECT_EQ(crc, c.expected) << c.text;
    EXPECT_EQ(crc, ReferenceCRC32(Bytes(c.text))) << c.text;
  }
}

TEST(QXCRC32, TableDrivenValuesMatchTheBitwiseReferenceForEveryByteValue) {
  std::vector<uint8_t> all;
  for (int i = 0; i < 256; ++i) {
    // The buffer grows from {255} to all 256 values, so lengths 1 to 256 are hashed. Starting with
    // 0 would be a weaker check, as leading zero bytes leave a zero CRC unchanged.
    all.push_back(static_cast<uint8_t>(255 - i));
    uint32_t crc = 0;
    CalculateCRC32(crc, all.data(), static_cast<uint32_t>(all.size()));
    ASSERT_EQ(crc, ReferenceCRC32(all)) << i;
  }
  const uint32_t* table = nullptr;
  GetCRC32Table(table);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[1], 0x77073096u);
  EXPECT_EQ(table[255], 0x2D02EF8Du);
}

TEST(QXCRC32, IntegerKeysHashTheirBytesLowByteFirst) {
  uint32_t crc = 0;
  CalculateCRC32ForUInt32(crc, 1u);
  EXPECT_EQ(crc, 0xB8BC6765u);
  const uint32_t values[] = {0u, 0x12345678u, 0xFFFFFFFFu, 0x80000001u};
  for (uint32_t v : values) {
    CalculateCRC32ForUInt32(crc, v);
    // For 0x12345678 the reference gets 78 56 34 12.
    EXPECT_EQ(crc, ReferenceCRC32({uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}));
  }
  const uint64_t wide = 0x0102030405060708ull;
  CalculateCRC32ForUInt64(crc, wide);
  EXPECT_EQ(crc, ReferenceCRC32({8, 7, 6, 5, 4, 3, 2, 1}));
  for (uint64_t w : {0ull, 0xFFFFFFFFFFFFFFFFull, 0x0000000100000000ull, 0x8000000000000001ull, 0x00010005000000FFull}) {
    CalculateCRC32ForUInt64(crc, w);
    std::vector<uint8_t> bytes;
    // Shifting gives the low byte first whatever the host's byte order: 0x00010005000000FF becomes
    // FF 00 00 00 05 00 01 00.
    for (int b = 0; b < 8; ++b) bytes.push_back(uint8_t(w >> (8 * b)));
    EXPECT_EQ(crc, ReferenceCRC32(bytes)) << std::hex << w;
  }
}

TEST(QXCRC32, StringModesFoldCaseBeforeHashingAndReturnTheLength) {
  uint32_t lower = 0;
  uint32_t plain = 0;
  EXPECT_EQ(CalculateCRC32ForString(lower, "ABC", CRC32StringMode::Lower), 3u);
  CalculateCRC32(plain, "abc", 3);
  EXPECT_EQ(lower, plain);
  uint32_t upper = 0;
  CalculateCRC32ForString(upper, "MeShEs", CRC32StringMode::Upper);
  CalculateCRC32(plain, "MESHES", 6);
  EXPECT_EQ(upper, plain);
  uint32_t asIs = 0;
  CalculateCRC32ForString(asIs, "MeShEs", CRC32StringMode::AsIs);
  EXPECT_EQ(asIs, ReferenceCRC32(Bytes("MeShEs")));
  // Starts at 7 so that the null string must write 0, not just leave the output alone.
  uint32_t none = 7;
  EXPECT_EQ(CalculateCRC32ForString(none, nullptr, CRC32StringMode::Lower), 0u);
  EXPECT_EQ(none, 0u);
  EXPECT_EQ(CalculateCRC32ForString(none, "", CRC32StringMode::AsIs), 0u);
  EXPECT_EQ(none, 0u);
}

TEST(QXCRC32, MappedInputStopsAtTheFirstByteThatMapsToZero) {
  // Map for -128..127: lower-case letters, '/' read as '\', ';' ends the input.
  uint8_t storage[256];
  // Points at the middle of the storage, so map[-128] is storage[0] and map[127] is storage[255].
  uint8_t* map = storage + 128;
  for (int c = -128; c < 128; ++c) {
    // The cast is needed because tolower is undefined for negative values other than EOF.
    map[c] = static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(c)));
  }
  map['/'] = '\\';
  map[';'] = 0;
  const char text[] = "A/B;cd";
  uint32_t crc = 0;
  // 'A', '/' and 'B' are hashed as "a\b"; the ';' is neither hashed nor counted, so the result is
  // 3, not 6.
  EXPECT_EQ(CalculateCRC32Mapped(crc, text, 6, map), 3u);
  EXPECT_EQ(crc, ReferenceCRC32(Bytes("a\\b")));
  // Here the length ends the input before ';' is reached.
  EXPECT_EQ(CalculateCRC32Mapped(crc, text, 2, map), 2u);
  EXPECT_EQ(crc, ReferenceCRC32(Bytes("a\\")));
  // A byte above 127 is read as negative and looked up below the map's centre.
  map[-1] = 'z';
  const char high[] = {'\xFF'};
  EXPECT_EQ(CalculateCRC32Mapped(crc, high, 1, map), 1u);
  EXPECT_EQ(crc, ReferenceCRC32(Bytes("z")));
}
