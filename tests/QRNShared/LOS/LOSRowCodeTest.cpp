// Line-of-sight rows: the run code's exact bits, the choice of orders, the
// decode of every encoded string, and rows cut short or corrupt refused
// without reading past the blob.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "QRNShared/LOS/VLTLOSBitWriter.h"
#include "QRNShared/LOS/VLTLOSBits.h"
#include "QRNShared/LOS/VLTLOSData.h"
#include "QRNShared/LOS/VLTLOSGenGridConstructor.h"
#include "QRNShared/LOS/VLTLOSQuadGridDefault.h"
#include "QXCore/AssertionCapture.h"

namespace {

// A bit string from "1 1 0"-style text.
std::vector<uint8_t> Bits(const std::string& text, uint32_t& n) {
  std::vector<uint8_t> bits(text.size() / 8 + 2, 0);
  n = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    SetBit(bits.data(), n++, c == '1');
  }
  return bits;
}

// The stream bits (after the header byte) of an encoded row as text.
std::string StreamBits(const uint8_t* row, uint32_t sizeInBits) {
  std::string text;
  for (uint32_t i = 8; i < sizeInBits; ++i) text += GetBit(row, i) ? '1' : '0';
  return text;
}

// A data object holding one row at offset 0, for a grid of count groups.
NiPointer<VLTLOSData> OneRow(const uint8_t* row, uint32_t bytes, uint16_t groups) {
  std::unique_ptr<uint8_t[]> blob(new uint8_t[bytes]);
  std::memcpy(blob.get(), row, bytes);
  NiPointer<VLTLOSData> data = new VLTLOSData();
  data->SetRows(std::move(blob), bytes, groups);
  return data;
}

std::vector<uint8_t> Decode(const VLTLOSData& data, uint32_t count, bool& ok) {
  std::vector<uint8_t> bitmap(count / 8 + 1, 0);
  ok = data.DecodeRow(0, bitmap.data(), 0, count);
  return bitmap;
}

}  // namespace

TEST(LOSRowCode, CodesHaveTheirExactBits) {
  struct Case {
    const char* string;
    uint8_t k0, k1;
    const char* stream;
    uint32_t bytes;
  };
  const Case cases[] = {
      // One zero: NOT b0 = 1, then the code of length 1 (b = 1): "1".
      {"0", 0, 0, "11", 2},
      // 1 1 0: NOT 1, the run of two ones (b = 2: 0 1 then bit 0 of b), the run of one zero.
      {"110", 0, 0, "00101", 2},
      // Four zeros at order 0: b = 4, j = 3: 0 0 1, then bits 0-1 of b (0 0).
      {"0000", 0, 0, "100100", 2},
      // The same at order 2: b = 1: the 1, then the two low bits of L - 1 = 3.
      {"0000", 2, 0, "1111", 2},
      // Eight ones at order 1: b = ((7 >> 1) + 1) = 4, j = 3: 0 0 1, bit 1 of 7, bits 0-1 of 4.
      {"11111111", 0, 1, "0001100", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.string);
    uint32_t n = 0;
    const std::vector<uint8_t> bits = Bits(c.string, n);
    uint8_t out[64] = {};
    const uint8_t orders[2] = {c.k0, c.k1};
    const uint32_t size = VLTLOSGenGridConstructor::EncodeRow(bits.data(), n, out, sizeof(out), orders);
    EXPECT_EQ(out[0], uint8_t(c.k0 | (c.k1 << 4)));
    EXPECT_EQ(StreamBits(out, size), c.stream);
    EXPECT_EQ((size + 7) / 8, c.bytes);
  }
}

TEST(LOSRowCode, ARunOfZerosIsOneCodeOfItsLengthLessOne) {
  for (uint32_t n : {1u, 2u, 5u, 100u, 4096u}) {
    for (uint8_t k0 : {uint8_t(0), uint8_t(3)}) {
      SCOPED_TRACE(std::to_string(n) + " zeros, order " + std::to_string(k0));
      std::vector<uint8_t> bits(n / 8 + 1, 0);
      std::vector<uint8_t> out(n / 8 + 1024, 0);
      const uint8_t orders[2] = {k0, 0};
      const uint32_t size = VLTLOSGenGridConstructor::EncodeRow(bits.data(), n, out.data(), uint32_t(out.size()), orders);
      // Header, NOT b0, then one code of value n - 1: j - 1 zeros, 1, k0 bits, j - 1 bits.
      uint32_t b = ((n - 1) >> k0) + 1, j = 0;
      while (b != 0) ++j, b >>= 1;
      EXPECT_EQ(size, 8 + 1 + (j - 1) + 1 + k0 + (j - 1));
      // One run of n zeros and nothing after it.
      AssertionCapture capture;
      NiPointer<VLTLOSData> data = OneRow(out.data(), (size + 7) / 8, uint16_t(n + 2));
      bool ok = false;
      const std::vector<uint8_t> decoded = Decode(*data, n, ok);
      EXPECT_TRUE(ok);
      EXPECT_EQ(std::count(decoded.begin(), decoded.end(), 0), std::ptrdiff_t(decoded.size()));
      EXPECT_EQ(capture.Count("Line-of-sight row data is corrupt"), 0);
    }
  }
}

TEST(LOSRowCode, CompressRowTakesTheSmallestOrdersAndTheLowestOnTies) {
  uint32_t n = 0;
  // Long zero runs and single ones: a high k0 pays, k1 stays 0.
  std::string text;
  for (int i = 0; i < 6; ++i) text += std::string(200, '0') + "1";
  const std::vector<uint8_t> bits = Bits(text, n);
  std::vector<uint8_t> out(n / 8 + 1024, 0);
  const uint32_t bytes = VLTLOSGenGridConstructor::CompressRow(bits.data(), n, out.data(), uint32_t(out.size()));
  const uint8_t k0 = out[0] & 0xF, k1 = out[0] >> 4;
  EXPECT_EQ(k1, 0);
  // Every other order of zeros gives more bits (or as many, only above k0).
  std::vector<uint8_t> scratch(out.size());
  const uint8_t chosen[2] = {k0, 0};
  const uint32_t best = VLTLOSGenGridConstructor::EncodeRow(bits.data(), n, scratch.data(), uint32_t(scratch.size()), chosen);
  EXPECT_EQ((best + 7) / 8, bytes);
  for (uint8_t k = 0; k < 16; ++k) {
    const uint8_t orders[2] = {k, 0};
    const uint32_t size = VLTLOSGenGridConstructor::EncodeRow(bits.data(), n, scratch.data(), uint32_t(scratch.size()), orders);
    if (k < k0) EXPECT_GT(size, best) << int(k);
    if (k > k0) EXPECT_GE(size, best) << int(k);
  }
  // A string of one bit has the same size at every order: the lowest (0, 0) wins.
  uint32_t one = 0;
  const std::vector<uint8_t> single = Bits("1", one);
  VLTLOSGenGridConstructor::CompressRow(single.data(), one, out.data(), uint32_t(out.size()));
  EXPECT_EQ(out[0], 0);
}

TEST(LOSRowCode, EveryEncodedStringDecodesBackWhateverItsOrders) {
  std::mt19937 random(2027);
  for (int round = 0; round < 300; ++round) {
    const uint32_t n = 1 + random() % 700;
    // Runs of varied lengths, so that every order has something to win.
    std::vector<uint8_t> bits(n / 8 + 1, 0);
    bool value = (random() & 1) != 0;
    for (uint32_t i = 0; i < n;) {
      const uint32_t run = 1 + random() % (round % 3 == 0 ? 3 : 90);
      for (uint32_t k = 0; k < run && i < n; ++k, ++i) SetBit(bits.data(), i, value);
      value = !value;
    }
    std::vector<uint8_t> out(n / 8 + 1024, 0);
    uint32_t bytes = 0;
    if (round % 2 == 0) {
      bytes = VLTLOSGenGridConstructor::CompressRow(bits.data(), n, out.data(), uint32_t(out.size()));
    } else {
      const uint8_t orders[2] = {uint8_t(random() % 16), uint8_t(random() % 16)};
      bytes = (VLTLOSGenGridConstructor::EncodeRow(bits.data(), n, out.data(), uint32_t(out.size()), orders) + 7) / 8;
    }
    NiPointer<VLTLOSData> data = OneRow(out.data(), bytes, uint16_t(n + 1));
    bool ok = false;
    const std::vector<uint8_t> decoded = Decode(*data, n, ok);
    ASSERT_TRUE(ok) << "round " << round;
    for (uint32_t i = 0; i < n; ++i) {
      ASSERT_EQ(GetBit(decoded.data(), i), GetBit(bits.data(), i)) << "round " << round << " bit " << i;
      if (i % 37 == 0) ASSERT_EQ(data->GetRowBit(0, i), GetBit(bits.data(), i)) << "round " << round << " bit " << i;
    }
  }
}

TEST(LOSRowCode, ARowCutShortOrCorruptIsRefusedWithoutReadingPastTheBlob) {
  uint32_t n = 0;
  const std::vector<uint8_t> bits = Bits("0000000000111111111100000000001111111111", n);
  uint8_t out[64] = {};
  const uint8_t orders[2] = {0, 0};
  const uint32_t bytes = (VLTLOSGenGridConstructor::EncodeRow(bits.data(), n, out, sizeof(out), orders) + 7) / 8;
  ASSERT_GT(bytes, 2u);
  AssertionCapture capture;
  for (uint32_t cut = 0; cut < bytes; ++cut) {
    SCOPED_TRACE(cut);
    NiPointer<VLTLOSData> data = OneRow(out, cut, uint16_t(n + 1));
    bool ok = true;
    Decode(*data, n, ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(data->GetRowBit(0, n - 1));
  }
  // A stream of zero bits only: no code ever ends.
  uint8_t zeros[8] = {0x33, 0, 0, 0, 0, 0, 0, 0};
  NiPointer<VLTLOSData> data = OneRow(zeros, sizeof(zeros), 100);
  bool ok = true;
  Decode(*data, 10, ok);
  EXPECT_FALSE(ok);
  // A row offset past the blob.
  EXPECT_FALSE(data->GetRowBit(100, 0));
  EXPECT_GE(capture.Count("Line-of-sight row data is corrupt"), int(bytes) + 2);
}

TEST(LOSRowCode, TheBitWriterReportsEveryBitBeyondItsBuffer) {
  AssertionCapture capture;
  uint8_t buffer[2] = {0, 0};
  VLTLOSBitWriter writer(buffer, 1);
  writer.WriteBits(0x3FF, 10);
  EXPECT_EQ(buffer[0], 0xFF);
  EXPECT_EQ(buffer[1], 0);  // never written
  EXPECT_EQ(capture.Count("Bitwriter is writing outside the buffer"), 2);
  // An output of one byte cannot hold a row.
  uint32_t n = 0;
  const std::vector<uint8_t> bits = Bits("0", n);
  const uint8_t orders[2] = {0, 0};
  capture.Clear();
  EXPECT_EQ(VLTLOSGenGridConstructor::EncodeRow(bits.data(), n, buffer, 1, orders), 10u);
  EXPECT_GE(capture.Count("Bitwriter is writing outside the buffer"), 1);
}

TEST(LOSRowCode, NeighbourIndicesCoverTheFiveByFiveCells) {
  struct Case {
    int32_t dx, dy;
    uint16_t index;
  };
  const Case cases[] = {{-2, -2, 0}, {0, 0, 12}, {2, 2, 24}, {1, -1, 8}, {3, 0, 0xFFFF}, {0, -3, 0xFFFF}};
  for (const Case& c : cases) EXPECT_EQ(GetNeighbourIndex(c.dx, c.dy), c.index) << c.dx << " " << c.dy;
}

TEST(LOSRowCode, AFullRowJoinsEarlierRowsTheGroupItselfAndItsOwnRow) {
  // Four groups: visibility 0-1, 0-3 and 2-3 (rows hold the later groups only).
  const char* rows[] = {"101", "00", "1"};
  std::vector<uint8_t> blob;
  std::vector<VLTLOSQuadInterior> words(4);
  for (uint32_t r = 0; r < 4; ++r) {
    const uint32_t offset = uint32_t(blob.size());
    words[r].Set(0, 64, offset);
    if (r == 3) continue;  // the last group's row is empty
    uint32_t n = 0;
    const std::vector<uint8_t> bits = Bits(rows[r], n);
    std::vector<uint8_t> out(1024, 0);
    const uint32_t bytes = VLTLOSGenGridConstructor::CompressRow(bits.data(), n, out.data(), uint32_t(out.size()));
    blob.insert(blob.end(), out.begin(), out.begin() + bytes);
  }
  NiPointer<VLTLOSQuadGridDefault<VLTLOSQuadInterior>> grid = new VLTLOSQuadGridDefault<VLTLOSQuadInterior>();
  grid->SetGroups(words);
  NiPointer<VLTLOSData> data = OneRow(blob.data(), uint32_t(blob.size()), 4);
  const char* expected[] = {"1101", "1100", "0011", "1011"};
  for (uint32_t g = 0; g < 4; ++g) {
    std::unique_ptr<uint8_t[]> full = DecodeFullLOSRow(g, *grid, *data);
    ASSERT_NE(full, nullptr);
    std::string text;
    for (uint32_t i = 0; i < 4; ++i) text += GetBit(full.get(), i) ? '1' : '0';
    EXPECT_EQ(text, expected[g]) << "group " << g;
  }
  AssertionCapture capture;
  EXPECT_EQ(DecodeFullLOSRow(4, *grid, *data), nullptr);
}
