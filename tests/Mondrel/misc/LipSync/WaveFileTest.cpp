// Voice wave files: the resource fallback read from memory, the format's
// extra bytes, an unfinished file, the bad layouts that fail, and the
// conversion to 16 kHz mono for the facial-animation analysis.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Mondrel/misc/LipSync/LipSyncTestSupport.h"
#include "Mondrel/misc/LipSync/ResampleVoiceFile.h"
#include "Mondrel/misc/LipSync/WaveFile.h"
#include "Mondrel/misc/LipSync/TempDialogueRecorder.h"
#include "Platform/Win32/Win32Resources.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/TemporaryWorkingFolder.h"

using namespace LipSyncTest;

namespace {

class WaveFileTest : public ::testing::Test {
 protected:
  TemporaryWorkingFolder folder;
  ReportCapture reports;
};

std::string ReadAll(WaveFile& file) {
  std::string back(file.GetDataSize() + 8, '\0');
  uint32_t got = 0;
  EXPECT_EQ(file.Read(reinterpret_cast<uint8_t*>(back.data()), uint32_t(back.size()), &got), S_OK);
  return back.substr(0, got);
}

uint32_t U32At(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint32_t(uint8_t(bytes[at + 2])) << 16 |
         uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// A 16-bit mono file at the rate, with its samples.
std::string Wave(const std::string& samples, uint32_t rate) { return WaveBytes(samples, 1, 1, rate, 16); }

// Reads a written file's format and samples back.
// The packed format first, so that its 32-bit fields lie on their own alignment.
struct ReadBack {
  WAVEFORMATEX format = {};
  bool opened = false;
  std::string data;
};
ReadBack ReadWave(const char* path) {
  ReadBack back;
  WaveFile file;
  back.opened = file.Open(path, nullptr, WaveFile::kModeRead) == S_OK;
  if (back.opened) {
    back.format = file.GetFormat();
    back.data = ReadAll(file);
  }
  return back;
}

}  // namespace

TEST_F(WaveFileTest, ANameThatIsNoFileIsReadFromAWaveOrWavResource) {
  const std::string tone = Tone(300, 22050, 5000.0);
  const std::string other = Tone(200, 11025, 7000.0);
  ASSERT_TRUE(Win32RegisterResourceData("Sounds\\Greeting.wav", "WAVE", Wave(tone, 22050).data(),
                                        DWORD(Wave(tone, 22050).size())));
  ASSERT_TRUE(Win32RegisterResourceData("OLDSOUND", "WAV", Wave(other, 11025).data(), DWORD(Wave(other, 11025).size())));
  struct Case {
    const char* name;
    uint32_t rate;
    std::string samples;
  };
  for (const Case& c : {Case{"sounds\\greeting.WAV", 22050, tone}, Case{"OldSound", 11025, other}}) {
    const ReadBack back = ReadWave(c.name);
    ASSERT_TRUE(back.opened) << c.name;
    EXPECT_EQ(back.format.nSamplesPerSec, c.rate) << c.name;
    EXPECT_EQ(back.data, c.samples) << c.name;
  }
  // A file of that name comes first; without file or resource nothing opens.
  folder.Write("OldSound", Wave(tone, 44100));
  EXPECT_EQ(ReadWave("OldSound").format.nSamplesPerSec, 44100u);
  EXPECT_FALSE(ReadWave("NoSuchSound").opened);
  // A cut resource fails like a cut file.
  const std::string cut = Wave(tone, 22050).substr(0, 60);
  ASSERT_TRUE(Win32RegisterResourceData("CutSound", "WAVE", cut.data(), DWORD(cut.size())));
  EXPECT_FALSE(ReadWave("CutSound").opened);
  for (const char* name : {"Sounds\\Greeting.wav", "CutSound"}) Win32RegisterResourceData(name, "WAVE", nullptr, 0);
  Win32RegisterResourceData("OLDSOUND", "WAV", nullptr, 0);
  EXPECT_FALSE(ReadWave("CutSound").opened);
}

TEST_F(WaveFileTest, AnOtherFormatKeepsItsExtraBytesAndBadFormatChunksFail) {
  // Tag 2 with four extra bytes, then a chunk of another kind before the data.
  auto file = [](uint16_t formatSize, uint16_t extraCount, bool withData) {
    std::string body = "WAVE";
    body += "fmt ";
    PutU32(body, formatSize);
    PutU16(body, 2);
    PutU16(body, 1);
    PutU32(body, 22050);
    PutU32(body, 11025);
    PutU16(body, 512);
    PutU16(body, 4);
    PutU16(body, extraCount);
    body += std::string("\x01\x02\x03\x04", 4).substr(0, formatSize - 18);
    body += "JUNK";
    PutU32(body, 3);
    body += "abc";
    body += '\0';
    if (withData) {
      body += "data";
      PutU32(body, 6);
      body += "sixbyt";
    }
    std::string out = "RIFF";
    PutU32(out, uint32_t(body.size()));
    return out + body;
  };
  folder.Write("Adpcm.wav", file(22, 4, true));
  WaveFile reader;
  ASSERT_EQ(reader.Open("Adpcm.wav", nullptr, WaveFile::kModeRead), S_OK);
  EXPECT_EQ(reader.GetFormat().wFormatTag, 2);
  EXPECT_EQ(reader.GetFormat().cbSize, 4);
  EXPECT_EQ(reader.GetExtraBytes(), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(ReadAll(reader), "sixbyt");
  reader.Close();
  // An extra count past the chunk, a block without its count, no data chunk.
  for (const std::string& bad : {file(22, 5, true), file(16, 0, true), file(22, 4, false)}) {
    folder.Write("Bad.wav", bad);
    WaveFile failing;
    EXPECT_EQ(failing.Open("Bad.wav", nullptr, WaveFile::kModeRead), E_FAIL) << bad.size();
  }
}

TEST_F(WaveFileTest, AFileNotClosedKeepsMinusOneAndItsUnfinishedSizes) {
  const std::string tone = Tone(101, 44100, 9000.0);
  const WAVEFORMATEX format = TempDialogueRecorder::BuildFormat(5);
  WaveFile writer;
  ASSERT_EQ(writer.Open("Open.wav", &format, WaveFile::kModeWrite), S_OK);
  uint32_t written = 0;
  ASSERT_EQ(writer.Write(uint32_t(tone.size()), reinterpret_cast<const uint8_t*>(tone.data()), &written), S_OK);
  const std::string unfinished = folder.Read("Open.wav");
  ASSERT_EQ(unfinished.size(), 56 + tone.size());
  EXPECT_EQ(U32At(unfinished, 4), 0u);  // RIFF size
  EXPECT_EQ(unfinished.substr(36, 4), "fact");
  EXPECT_EQ(U32At(unfinished, 44), 0xFFFFFFFFu);
  EXPECT_EQ(U32At(unfinished, 52), 0u);  // data size
  EXPECT_FALSE(ReadWave("Open.wav").opened);
  ASSERT_EQ(writer.Close(), S_OK);
  const std::string finished = folder.Read("Open.wav");
  EXPECT_EQ(U32At(finished, 44), 0u);
  EXPECT_EQ(U32At(finished, 52), tone.size());
  EXPECT_EQ(U32At(finished, 4), finished.size() - 8);
}

TEST_F(WaveFileTest, VoiceFilesBecomeSixteenKilohertzMono) {
  struct Case {
    uint32_t rate;
    uint32_t sampleCount;
    uint32_t expectedBytes;
  };
  // 44.1 kHz: 88,200 bytes give 32,000; 48 kHz: 2,002 bytes give 667, a final half sample.
  for (const Case& c : {Case{44100, 44100, 32000}, Case{48000, 1001, 667}, Case{8000, 4000, 16000}}) {
    SCOPED_TRACE(c.rate);
    folder.Write("Source.wav", Wave(Tone(c.sampleCount, c.rate, 8000.0, 300.0), c.rate));
    ASSERT_TRUE(ResampleVoiceFile("Source.wav", "Out.wav", false));
    const ReadBack back = ReadWave("Out.wav");
    ASSERT_TRUE(back.opened);
    EXPECT_EQ(back.format.nSamplesPerSec, 16000u);
    EXPECT_EQ(back.format.nAvgBytesPerSec, 32000u);
    EXPECT_EQ(back.format.nChannels, 1);
    EXPECT_EQ(back.data.size(), c.expectedBytes);
    // The tone is still there at its level: the middle's loudest sample near 8,000.
    int peak = 0;
    for (size_t i = back.data.size() / 4; i + 1 < back.data.size() * 3 / 4; i += 2) {
      peak = std::max(peak, std::abs(int(int16_t(uint16_t(uint8_t(back.data[i]) | uint8_t(back.data[i + 1]) << 8)))));
    }
    EXPECT_NEAR(peak, 8000, 400);
  }
  EXPECT_EQ(reports.Count("Facial anim"), 0);
  // A 16 kHz source is copied byte for byte, header and all.
  const std::string exact = Wave(Tone(999, 16000, 3000.0), 16000) + "tail";
  folder.Write("Exact.wav", exact);
  ASSERT_TRUE(ResampleVoiceFile("Exact.wav", "Out.wav", false));
  EXPECT_EQ(folder.Read("Out.wav"), exact);
}

TEST_F(WaveFileTest, AFullScaleSourceStaysOnItsSideAndWrongFormatsWriteNothing) {
  // A full-scale 100 Hz square wave: the filter's overshoot past 32,767 at
  // each edge must stay at the top, not wrap to the other sign.
  std::string square;
  for (uint32_t i = 0; i < 44100; ++i) {
    const int16_t value = (i / 220) % 2 == 0 ? 32767 : -32768;
    square.push_back(char(uint16_t(value) & 0xFF));
    square.push_back(char(uint16_t(value) >> 8));
  }
  folder.Write("Square.wav", Wave(square, 44100));
  ASSERT_TRUE(ResampleVoiceFile("Square.wav", "Out.wav", false));
  const std::string out = ReadWave("Out.wav").data;
  ASSERT_EQ(out.size(), 32000u);
  int wrongSide = 0;
  int atTop = 0;
  for (uint32_t i = 0; i < 16000; ++i) {
    const int sample = int16_t(uint16_t(uint8_t(out[2 * i]) | uint8_t(out[2 * i + 1]) << 8));
    // Where the source holds a level (4 output samples from its edges), the output has its sign.
    const double at = i * 44100.0 / 16000.0;
    const double intoHalf = std::fmod(at, 220.0);
    if (intoHalf < 11.0 || intoHalf > 209.0 || i < 20 || i > 15980) continue;
    const bool high = int(at / 220.0) % 2 == 0;
    if ((sample > 0) != high) ++wrongSide;
    if (sample == 32767) ++atTop;
  }
  EXPECT_EQ(wrongSide, 0);
  EXPECT_GT(atTop, 0);

  // Stereo and 8-bit sources: the format warning naming bits and channels, no file.
  std::filesystem::remove(folder.GetPath() / "Out.wav");
  folder.Write("Stereo.wav", WaveBytes(Tone(100, 44100, 1000.0), 1, 2, 44100, 16));
  folder.Write("Eight.wav", WaveBytes(std::string(100, '\x80'), 1, 1, 44100, 8));
  EXPECT_FALSE(ResampleVoiceFile("Stereo.wav", "Out.wav", false));
  EXPECT_FALSE(ResampleVoiceFile("Eight.wav", "Out.wav", false));
  EXPECT_FALSE(ResampleVoiceFile("Missing.wav", "Out.wav", false));
  EXPECT_FALSE(std::filesystem::exists(folder.GetPath() / "Out.wav"));
  EXPECT_EQ(reports.Count("Facial animations - Sound format error: Bits per sample = 16 (should be 16) Channels = 2 "
                          "(should be 1) in file Stereo.wav.",
                          int(WarningCategory::Dialogue)),
            1);
  EXPECT_EQ(reports.Count("Bits per sample = 8 (should be 16) Channels = 1 (should be 1) in file Eight.wav."), 1);
  EXPECT_EQ(reports.Count("Facial animations - Could not open file Missing.wav."), 1);
}
