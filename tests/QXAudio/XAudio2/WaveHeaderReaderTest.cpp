#include "QXAudio/XAudio2/WaveHeaderReader.h"

#include "tools/Audio/WaveFileBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct ParsedWave {
  uint8_t format[WAVE_FORMAT_BUFFER_SIZE];
  WaveHeaderInfo info;
  ParsedWave() {
    std::memset(format, 0xCD, sizeof format);
    info.m_format = format;
  }
};

ParsedWave ParseWave(std::vector<uint8_t>& bytes) {
  ParsedWave parsed;
  ParseWaveHeader(bytes.data(), uint32_t(bytes.size()), parsed.info);
  return parsed;
}

uint16_t LittleU16(const std::vector<uint8_t>& bytes, size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }

// An xWMA file with an 18- or 40-byte format, with or without a seek table.
std::vector<uint8_t> XwmaFile(uint32_t formatSize, bool withSeekTable) {
  WaveFileBuilder file(false, "XWMA");
  file.Format(WAVE_FORMAT_WMAUDIO2, formatSize);
  file.Pad(formatSize - 16);
  if (withSeekTable) {
    file.Chunk("dpds", 8);
    file.U32(100);
    file.U32(200);
  }
  file.Chunk("data", 8);
  file.Pad(8, 1);
  return file.Bytes();
}

}  // namespace

TEST(WaveHeaderReaderTest, PcmHeaderFillsTheRecordAndPadsTheFormatWithZeros) {
  WaveFileBuilder file;
  file.Format(WAVE_FORMAT_PCM, 16);
  file.Chunk("data", 8);
  file.Pad(8, 0x11);
  std::vector<uint8_t>& bytes = file.Bytes();
  const std::vector<uint8_t> before = bytes;
  ParsedWave parsed = ParseWave(bytes);
  EXPECT_EQ(parsed.info.m_flags, uint32_t(WAVE_HEADER_VALID | WAVE_HEADER_FORMAT_READ));
  EXPECT_EQ(parsed.info.m_dataOffset, 44u);
  EXPECT_EQ(parsed.info.m_dataSize, 8u);
  EXPECT_EQ(std::memcmp(parsed.format, bytes.data() + 20, 16), 0);
  for (uint32_t at = 16; at < WAVE_FORMAT_BUFFER_SIZE; ++at) EXPECT_EQ(parsed.format[at], 0) << at;
  EXPECT_EQ(bytes, before);  // a little-endian file is not rewritten

  // 46 bytes or fewer: the record is not touched.
  std::vector<uint8_t> short46(bytes.begin(), bytes.begin() + 46);
  ParsedWave untouched;
  untouched.info.m_flags = 0x40;
  ParseWaveHeader(short46.data(), 46, untouched.info);
  EXPECT_EQ(untouched.info.m_flags, 0x40u);
  EXPECT_EQ(untouched.format[0], 0xCD);
}

TEST(WaveHeaderReaderTest, ByteSwappedFilesReadAsLittleEndianAfterwards) {
  // 16-bit: header, chunk headers, format fields and samples reversed.
  WaveFileBuilder swapped(true);
  swapped.Format(WAVE_FORMAT_PCM, 16, 16);
  swapped.Chunk("data", 6);
  swapped.U16(0x1234);
  swapped.U16(0x5678);
  swapped.U16(0x9ABC);
  WaveFileBuilder expected;
  expected.Format(WAVE_FORMAT_PCM, 16, 16);
  expected.Chunk("data", 6);
  expected.U16(0x1234);
  expected.U16(0x5678);
  expected.U16(0x9ABC);
  ParsedWave parsed = ParseWave(swapped.Bytes());
  EXPECT_EQ(parsed.info.m_flags, uint32_t(WAVE_HEADER_VALID | WAVE_HEADER_FORMAT_READ | WAVE_HEADER_SWAPPED));
  EXPECT_EQ(swapped.Bytes(), expected.Bytes());
  EXPECT_EQ(LittleU16(swapped.Bytes(), 34), 16);  // bits per sample
  EXPECT_EQ(parsed.format[0], 1);

  // 24-bit: the format is converted, the samples stay as they were.
  WaveFileBuilder swapped24(true);
  swapped24.Format(WAVE_FORMAT_PCM, 16, 24);
  swapped24.Chunk("data", 6);
  const uint8_t samples[6] = {1, 2, 3, 4, 5, 6};
  for (uint8_t sample : samples) swapped24.U8(sample);
  ParsedWave parsed24 = ParseWave(swapped24.Bytes());
  EXPECT_TRUE(parsed24.info.m_flags & WAVE_HEADER_VALID);
  EXPECT_EQ(LittleU16(swapped24.Bytes(), 34), 24);
  EXPECT_EQ(std::memcmp(swapped24.Bytes().data() + 44, samples, 6), 0);
}

TEST(WaveHeaderReaderTest, FormatAndChunkRulesDecideValidity) {
  for (uint32_t formatSize : {18u, 40u}) {
    std::vector<uint8_t> withTable = XwmaFile(formatSize, true);
    ParsedWave parsed = ParseWave(withTable);
    EXPECT_TRUE(parsed.info.m_flags & WAVE_HEADER_VALID) << formatSize;
    EXPECT_EQ(parsed.info.m_seekTableOffset, 20 + formatSize + 8) << formatSize;
    EXPECT_EQ(parsed.info.m_seekTableCount, 2u) << formatSize;
    std::vector<uint8_t> withoutTable = XwmaFile(formatSize, false);
    EXPECT_FALSE(ParseWave(withoutTable).info.m_flags & WAVE_HEADER_VALID) << formatSize;
  }

  // A 14-byte PCM format; data before any format; another form type.
  WaveFileBuilder short14;
  short14.Chunk("fmt ", 14);
  short14.U16(WAVE_FORMAT_PCM);
  short14.Pad(12);
  short14.Chunk("data", 8);
  short14.Pad(8);
  ParsedWave parsed14 = ParseWave(short14.Bytes());
  EXPECT_FALSE(parsed14.info.m_flags & (WAVE_HEADER_VALID | WAVE_HEADER_FORMAT_READ));
  WaveFileBuilder dataFirst;
  dataFirst.Chunk("data", 8);
  dataFirst.Pad(8);
  dataFirst.Format(WAVE_FORMAT_PCM, 16);
  EXPECT_EQ(ParseWave(dataFirst.Bytes()).info.m_flags, 0u);
  WaveFileBuilder otherForm(false, "AVI ");
  otherForm.Format(WAVE_FORMAT_PCM, 16);
  otherForm.Chunk("data", 8);
  otherForm.Pad(8);
  EXPECT_EQ(ParseWave(otherForm.Bytes()).info.m_flags, 0u);

  struct FormatCase {
    uint16_t tag;
    uint32_t size;
    bool supported;
  };
  const FormatCase cases[] = {{1, 13, false},       {1, 14, false},      {1, 16, true},       {1, 18, true},
                              {0x161, 18, true},    {0x161, 40, true},   {0x161, 20, false},  {0x166, 52, true},
                              {0x166, 40, false},   {0xFFFE, 40, true},  {0xFFFE, 64, true},  {0xFFFE, 22, false},
                              {2, 16, false}};
  for (const FormatCase& c : cases) EXPECT_EQ(IsSupportedWaveFormat(c.tag, c.size), c.supported) << c.tag << " " << c.size;
}

TEST(WaveHeaderReaderTest, SamplerLoopsAndOddChunks) {
  // An odd-sized chunk is followed directly by the next header; a "smpl"
  // chunk with no loops leaves the loop bit; one with a loop sets it.
  for (uint32_t loops : {0u, 1u}) {
    WaveFileBuilder file;
    file.Chunk("odd ", 3);
    file.Pad(3, 7);
    file.Format(WAVE_FORMAT_PCM, 16);
    file.Chunk("smpl", 60);
    file.Pad(28);
    file.U32(loops);
    file.Pad(12);
    file.U32(1000);
    file.U32(2000);
    file.Pad(8);
    file.Chunk("data", 4);
    file.Pad(4);
    ParsedWave parsed = ParseWave(file.Bytes());
    EXPECT_TRUE(parsed.info.m_flags & WAVE_HEADER_VALID) << loops;
    EXPECT_EQ(bool(parsed.info.m_flags & WAVE_HEADER_LOOP_READ), loops != 0);
    EXPECT_EQ(parsed.info.m_loopStart, loops ? 1000u : 0u);
    EXPECT_EQ(parsed.info.m_loopEnd, loops ? 2000u : 0u);
    EXPECT_EQ(parsed.info.m_dataOffset, 12 + 11 + 24 + 68 + 8u);
  }
}

TEST(WaveHeaderReaderTest, ChunksRunningPastTheBufferAreClipped) {
  // A 40-byte extensible format with only 30 bytes left: invalid, the
  // format buffer not written.
  WaveFileBuilder cutFormat;
  cutFormat.Chunk("junk", 8);
  cutFormat.Pad(8);
  cutFormat.Format(WAVE_FORMAT_EXTENSIBLE, 40);
  cutFormat.Pad(14);
  ParsedWave parsedCut = ParseWave(cutFormat.Bytes());
  EXPECT_EQ(parsedCut.info.m_flags, 0u);
  EXPECT_EQ(parsedCut.format[0], 0xCD);

  // A byte-swapped seek table of 1,000 entries in 100 bytes: the entries
  // inside are converted, the count is the file's.
  WaveFileBuilder table(true, "XWMA");
  table.Format(WAVE_FORMAT_WMAUDIO2, 18);
  table.U16(0);
  table.Chunk("data", 4);
  table.Pad(4);
  table.Chunk("dpds", 4000);
  const size_t entries = table.Bytes().size();
  for (uint32_t entry = 0; entry < 25; ++entry) table.U32(entry + 1);
  ParsedWave parsedTable = ParseWave(table.Bytes());
  EXPECT_TRUE(parsedTable.info.m_flags & WAVE_HEADER_VALID);
  EXPECT_EQ(parsedTable.info.m_seekTableCount, 1000u);
  EXPECT_EQ(parsedTable.info.m_seekTableOffset, entries);
  for (uint32_t entry = 0; entry < 25; ++entry) EXPECT_EQ(table.Bytes()[entries + 4 * entry], entry + 1);

  // A data chunk of 0xFFFFFFF0 bytes, swapped 16-bit: recorded as the file
  // says, only the samples inside converted, and the loop ends.
  WaveFileBuilder huge(true);
  huge.Format(WAVE_FORMAT_PCM, 16, 16);
  huge.Chunk("data", 0xFFFFFFF0u);
  huge.U16(0x0102);
  huge.U16(0x0304);
  huge.U8(0xAA);
  ParsedWave parsedHuge = ParseWave(huge.Bytes());
  EXPECT_TRUE(parsedHuge.info.m_flags & WAVE_HEADER_VALID);
  EXPECT_EQ(parsedHuge.info.m_dataSize, 0xFFFFFFF0u);
  EXPECT_EQ(LittleU16(huge.Bytes(), 44), 0x0102);
  EXPECT_EQ(LittleU16(huge.Bytes(), 46), 0x0304);
  EXPECT_EQ(huge.Bytes()[48], 0xAA);

  // A "smpl" chunk whose loop fields lie past the end: invalid.
  WaveFileBuilder cutSampler;
  cutSampler.Format(WAVE_FORMAT_PCM, 16);
  cutSampler.Chunk("data", 4);
  cutSampler.Pad(4);
  cutSampler.Chunk("smpl", 60);
  cutSampler.Pad(28);
  cutSampler.U32(1);
  cutSampler.Pad(4);
  EXPECT_FALSE(ParseWave(cutSampler.Bytes()).info.m_flags & (WAVE_HEADER_VALID | WAVE_HEADER_LOOP_READ));
}

TEST(WaveHeaderReaderTest, FormatSwapsReverseEachFieldByItsWidth) {
  // XMA2: every field reversed but the two single bytes at 48 and 49.
  uint8_t xma[52];
  for (uint8_t at = 0; at < 52; ++at) xma[at] = at;
  SwapWaveFormat(WAVE_FORMAT_XMA2, xma, 52);
  const uint8_t xmaExpected[52] = {1,  0,  3,  2,  7,  6,  5,  4,  11, 10, 9,  8,  13, 12, 15, 14, 17, 16,
                                   19, 18, 23, 22, 21, 20, 27, 26, 25, 24, 31, 30, 29, 28, 35, 34, 33, 32,
                                   39, 38, 37, 36, 43, 42, 41, 40, 47, 46, 45, 44, 48, 49, 51, 50};
  EXPECT_EQ(std::memcmp(xma, xmaExpected, 52), 0);
  // Extensible: the GUID's last eight bytes stay.
  uint8_t extensible[40];
  for (uint8_t at = 0; at < 40; ++at) extensible[at] = at;
  SwapWaveFormat(WAVE_FORMAT_EXTENSIBLE, extensible, 40);
  const uint8_t extensibleExpected[40] = {1,  0,  3,  2,  7,  6,  5,  4,  11, 10, 9,  8,  13, 12,
                                          15, 14, 17, 16, 19, 18, 23, 22, 21, 20, 27, 26, 25, 24,
                                          29, 28, 31, 30, 32, 33, 34, 35, 36, 37, 38, 39};
  EXPECT_EQ(std::memcmp(extensible, extensibleExpected, 40), 0);
  // 32-bit samples are reversed per value; widths below 16 are left.
  uint8_t samples[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  SwapSampleData(samples, 8, 32);
  const uint8_t samplesExpected[8] = {4, 3, 2, 1, 8, 7, 6, 5};
  EXPECT_EQ(std::memcmp(samples, samplesExpected, 8), 0);
  SwapSampleData(samples, 8, 8);
  EXPECT_EQ(std::memcmp(samples, samplesExpected, 8), 0);
}
