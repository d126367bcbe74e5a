/*
 * Opens wave, xWMA, XMA2 and voice files as data sources and checks what they hold against the
 * bytes that were written. Each test puts a file into the temporary data folder, opens it by
 * resource ID and reads format, samples or loop region from the source. Large xWMA files hold only
 * their head in memory; the remainder is fetched through packets taken from a static pool shared
 * by the tests.
 */
#include "QXAudio/XAudio2/QXXAudio2DataSrc.h"

#include "QXAudio/XAudio2/WaveHeaderReader.h"
#include "QXCore/AssertionCapture.h"
#include "QXMain/GeometryTestSupport.h"
#include "tests/QXAudio/XAudio2/AudioFileTestSupport.h"
#include "tools/Audio/AudioFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using AudioFile::Tone;

class QXXAudio2DataSrcTest : public AudioFileTest::AudioFilesFixture {
 protected:
  void SetUp() override {
    AudioFilesFixture::SetUp();
    InitMessageHandler(true, false, true, true, nullptr);
    // The initial handler is remembered before the capture is made, so that TearDown can delete
    // both, the capture first.
    m_initial = GetMessageHandler();
    m_warnings = new GeometryTest::WarningCapture;
  }
  void TearDown() override {
    delete m_warnings;
    delete m_initial;
    AudioFilesFixture::TearDown();
  }
  // Returns the source even when opening failed, so a test can inspect it; the outcome is in
  // m_opened, which the next call overwrites.
  QXXAudio2DataSrcPtr Open(const char* name, uint32_t threshold = 0) {
    QXXAudio2DataSrcPtr source = new QXXAudio2DataSrc();
    m_opened = source->OpenSync(QXResource::ID(name), threshold);
    return source;
  }

  bool m_opened = false;
  MessageHandler* m_initial = nullptr;
  GeometryTest::WarningCapture* m_warnings = nullptr;
};

std::vector<uint8_t> Resized(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// Writes the value low byte first, as RIFF files store it.
std::vector<uint8_t> WithU16At(std::vector<uint8_t> bytes, size_t at, uint16_t value) {
  bytes[at] = uint8_t(value);
  bytes[at + 1] = uint8_t(value >> 8);
  return bytes;
}

TEST_F(QXXAudio2DataSrcTest, FilesOpenOrFailByTheirHeaders) {
  const std::vector<uint8_t> tone = AudioFile::WriteTone(Tone());
  std::vector<uint8_t> hugeLip = AudioFile::WriteVoiceFile(tone, {1, 2, 3});
  // The little-endian size at offset 8 becomes 0xFFFFFFF0. Adding 16 or more to it wraps in 32
  // bits, so a careless bounds check could take it for a small offset.
  hugeLip[8] = 0xF0, hugeLip[9] = 0xFF, hugeLip[10] = 0xFF, hugeLip[11] = 0xFF;
  struct Case {
    const char* m_name;
    std::vector<uint8_t> m_bytes;
    bool m_opens;
  } cases[] = {
      {"plain", tone, true},
      {"46 bytes", Resized(tone, 46), false},
      {"xWMA fmt 18", AudioFile::WriteXwmaContainer(2230, 4, 2, 44100, 18), true},
      {"xWMA fmt 40", AudioFile::WriteXwmaContainer(2230, 4, 2, 44100, 40), true},
      {"xWMA fmt 28", AudioFile::WriteXwmaContainer(2230, 4, 2, 44100, 28), false},
      {"dpds count off", AudioFile::WriteXwmaContainer(2230, 4, 2, 44100, 18, 8192, 3), false},
      {"lip size past the file", hugeLip, false},
      {"sample rate 0", WithU16At(WithU16At(tone, 24, 0), 26, 0), false},
      {"block align 0", WithU16At(tone, 32, 0), false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.m_name);
    AddFile(std::string("sound\\") + test.m_name + ".wav", test.m_bytes);
    // The case name is also the file name, so each case opens a file of its own.
    QXXAudio2DataSrcPtr source = Open((std::string("sound\\") + test.m_name + ".wav").c_str());
    EXPECT_EQ(m_opened, test.m_opens);
    EXPECT_EQ(source->IsOpened(), test.m_opens);
  }
}

TEST_F(QXXAudio2DataSrcTest, BigEndianAndVoiceFilesHoldTheSameSamplesAsTheirPlainTwin) {
  Tone tone;
  tone.m_channels = 2;
  AddFile("sound\\plain.wav", AudioFile::WriteTone(tone));
  tone.m_bigEndian = true;
  AddFile("sound\\swapped.wav", AudioFile::WriteTone(tone));
  tone.m_bigEndian = false;
  // Stored as .fuz but opened below as voice.wav, so this also covers the search for a voice file
  // when the wave is absent. The 37 bytes ahead of the wave must not end up in the samples.
  AddFile("sound\\voice.fuz", AudioFile::WriteVoiceFile(AudioFile::WriteTone(tone), std::vector<uint8_t>(37, 0xAB)));
  QXXAudio2DataSrcPtr plain = Open("sound\\plain.wav");
  ASSERT_TRUE(m_opened);
  for (const char* twin : {"sound\\swapped.wav", "sound\\voice.wav"}) {
    SCOPED_TRACE(twin);
    QXXAudio2DataSrcPtr source = Open(twin);
    ASSERT_TRUE(m_opened);
    ASSERT_EQ(source->GetDataSize(), plain->GetDataSize());
    EXPECT_EQ(std::memcmp(source->GetData(), plain->GetData(), plain->GetDataSize()), 0);
    // Samples are counted per channel: two channels still give the number of frames.
    EXPECT_EQ(source->GetTotalSamples(), tone.m_frames);
  }
}

TEST_F(QXXAudio2DataSrcTest, LoopRegionsAndAlignmentFollowTheFormat) {
  Tone tone;
  AddFile("sound\\noloop.wav", AudioFile::WriteTone(tone));
  tone.m_hasLoop = true;
  tone.m_loopStart = 100;
  tone.m_loopEnd = 900;
  AddFile("sound\\loop.wav", AudioFile::WriteTone(tone));
  AddFile("sound\\x.wav", AudioFile::WriteXma2(48000, 256, 1024));
  // Starting at 1 shows that a file without a loop really writes 0 as its beginning.
  uint32_t begin = 1, end = 1;
  Open("sound\\noloop.wav")->GetLoopRegion(begin, end);
  EXPECT_EQ(begin, 0u);
  EXPECT_EQ(end, tone.m_frames);
  Open("sound\\loop.wav")->GetLoopRegion(begin, end);
  EXPECT_EQ(begin, 100u);
  EXPECT_EQ(end, 900u);
  QXXAudio2DataSrcPtr xma = Open("sound\\x.wav");
  ASSERT_TRUE(m_opened);
  xma->GetLoopRegion(begin, end);
  EXPECT_EQ(begin, 256u);
  // The XMA2 file was given a start and a length: 256 + 1024 = 1280.
  EXPECT_EQ(end, 1280u);
  uint32_t position = 1000;
  xma->AlignForFormat(position);
  // Positions round down to a multiple of 128: 1000 becomes 7 * 128 = 896.
  EXPECT_EQ(position, 896u);
  EXPECT_EQ(xma->GetTotalSamples(), 48000u);
  EXPECT_EQ(xma->SamplesToMilliseconds(48000), 1000u);
  EXPECT_EQ(xma->MillisecondsToSamples(250), 12000u);
}

TEST_F(QXXAudio2DataSrcTest, AMissingWaveFallsBackToTheXwmaOfTheSameName) {
  AddFile("sound\\door.xwm", AudioFile::WriteXwmaContainer(2230, 4));
  QXXAudio2DataSrcPtr source = Open("sound\\door.wav");
  ASSERT_TRUE(m_opened);
  EXPECT_EQ(source->GetFormatTag(), WAVE_FORMAT_WMAUDIO2);
  // Four blocks of 8192 decoded bytes, in 16-bit stereo, make 8192 samples per channel.
  EXPECT_EQ(source->GetTotalSamples(), 4u * 8192 * 8 / (2 * 16));
  EXPECT_EQ(m_warnings->Size(), 0u);
}

TEST_F(QXXAudio2DataSrcTest, BlocksAboveTheExpectedSizeAreWarnedAbout) {
  AddFile("sound\\big.xwm", AudioFile::WriteXwmaContainer(4096, 2));
  Open("sound\\big.xwm");
  EXPECT_TRUE(m_opened);
  // The size is only warned about; the file still opens.
  EXPECT_EQ(m_warnings->Count("xWMA file with block size of 4096 encountered. 2500 is the max expected."), 1);
}

TEST_F(QXXAudio2DataSrcTest, ALargeXwmaReadsItsHeadAndStreamsTheRestInWholeBlocks) {
  const uint16_t blockAlign = 2230;
  const std::vector<uint8_t> bytes = AudioFile::WriteXwmaContainer(blockAlign, 200);
  ASSERT_GT(bytes.size(), 131252u);
  AddFile("music\\long.xwm", bytes);
  QXXAudio2DataSrcPtr source = Open("music\\long.xwm");
  ASSERT_TRUE(m_opened);
  ASSERT_TRUE(source->IsStreamed());
  // The head grows with the file: 446000 bytes of audio alone add 178 to the 131200.
  const uint32_t head = uint32_t(bytes.size() / 2500 + 131200);
  const uint32_t dataOffset = source->GetRiffInfo().m_dataOffset;
  // Only whole pairs of blocks are kept, 4460 bytes each; a partial pair at the head's end is left
  // to the packets.
  EXPECT_EQ(source->GetDataSize(), (head - dataOffset) / (2u * blockAlign) * (2u * blockAlign));
  EXPECT_EQ(std::memcmp(source->GetData(), bytes.data() + dataOffset, source->GetDataSize()), 0);

  // Packets follow on from the head until the last one.
  QXXAudio2StreamPacket* packet = QXXAudio2StreamPacketPool::Take();
  // Streaming starts at the first byte not held in memory, so no block is skipped or played twice.
  packet->m_streamOffset = source->GetDataSize();
  uint32_t packets = 0;
  bool last = false;
  // The limit of ten ends the loop even if no packet is ever reported as the last.
  while (!last && packets < 10) {
    ASSERT_TRUE(source->StreamRead(*packet));
    // Polls until the background read is done; size and data are valid only afterwards.
    while (!source->FinishPacketRead(*packet)) {
    }
    ASSERT_GT(packet->m_size, 0u);
    // Asked while the offset still describes the packet just read, before it moves on below.
    last = source->IsLastPacket(*packet);
    if (!last) {
      EXPECT_EQ(packet->m_size % blockAlign, 0u);
    }
    EXPECT_EQ(std::memcmp(packet->m_data, bytes.data() + dataOffset + packet->m_streamOffset, packet->m_size), 0);
    packet->m_streamOffset += packet->m_size;
    ++packets;
  }
  EXPECT_TRUE(last);
  EXPECT_EQ(packet->m_streamOffset, 200u * blockAlign);
  QXXAudio2StreamPacketPool::Return(packet);
}

TEST_F(QXXAudio2DataSrcTest, AnXwmaAtTheStreamingLimitIsHeldInMemory) {
  // 131252 bytes: the head covers the whole file.
  std::vector<uint8_t> bytes = AudioFile::WriteXwmaContainer(1000, 131);
  // 131252 / 2500 gives 52, and 52 + 131200 is 131252 again. One byte more leaves the head at
  // 131252, short of the file.
  bytes.resize(131252, 0);
  AddFile("music\\edge.xwm", bytes);
  QXXAudio2DataSrcPtr source = Open("music\\edge.xwm");
  ASSERT_TRUE(m_opened);
  EXPECT_FALSE(source->IsStreamed());
}

TEST(QXXAudio2StreamPacketPoolTest, ThePoolKeepsEightPackets) {
  // Earlier tests may have left packets in the static pool, which would blur the count.
  QXXAudio2StreamPacketPool::Clear();
  std::vector<QXXAudio2StreamPacket*> taken;
  for (int i = 0; i < 10; ++i) taken.push_back(QXXAudio2StreamPacketPool::Take());
  for (QXXAudio2StreamPacket* packet : taken) QXXAudio2StreamPacketPool::Return(packet);
  // Ten packets come back but only eight are kept.
  EXPECT_EQ(QXXAudio2StreamPacketPool::GetPooledCount(), 8u);
  QXXAudio2StreamPacket* again = QXXAudio2StreamPacketPool::Take();
  // A packet taken from the pool comes out reset, with no size and its full capacity.
  EXPECT_EQ(again->m_size, 0u);
  EXPECT_EQ(again->m_request.m_capacity, QXXAudio2StreamPacket::kCapacity);
  QXXAudio2StreamPacketPool::Return(again);
  AssertionCapture reports;
  // Returning null is reported through an assertion and otherwise survived.
  QXXAudio2StreamPacketPool::Return(nullptr);
  EXPECT_EQ(reports.Count("Returning null stream packet to the pool"), 1);
  QXXAudio2StreamPacketPool::Clear();
}

}  // namespace
