/*
 * Drives the audio engine against capture devices and checks the samples, counters and callbacks
 * that result. The fixture makes an engine with a 6-channel 48 kHz master; a test then builds
 * voices, submits a buffer of one constant value, starts the voice, steps the engine with Run and
 * reads the mixed, interleaved floats through Heard. With constant input, the level shows the
 * product of the gains on the way and the count of non-silent frames shows how long the sound
 * lasted. The reverb clamp and X3DAudio tests need no engine and call their functions directly.
 */
#include "Platform/XAudio2/XAudio2Engine.h"

#include "Platform/XAudio2/X3DAudio.h"
#include "Platform/XAudio2/XAPO.h"
#include "Platform/XAudio2/XAudio2Reverb.h"
#include "Platform/XAudio2/XAudio2WmaEncoder.h"
#include "tests/Platform/XAudio2CaptureSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// 16-bit mono samples of one constant value.
std::vector<int16_t> Constant(uint32_t frames, int16_t value) { return std::vector<int16_t>(frames, value); }

// Block align is channels times bytes per sample (1 * 2) and the byte rate is that times the
// sample rate, so 48000 gives 96000. The refusal test starts from this consistent format and
// spoils one field at a time.
WAVEFORMATEX MonoFormat(uint32_t rate) {
  WAVEFORMATEX format;
  format.wFormatTag = WAVE_FORMAT_PCM_TAG;
  format.nChannels = 1;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = rate * 2;
  return format;
}

// The buffer points into samples and copies nothing, so the vector must outlive the voice's use of
// it; pass a named local, not a temporary. AudioBytes counts bytes: 1000 samples give 2000.
XAUDIO2_BUFFER BufferOf(const std::vector<int16_t>& samples) {
  XAUDIO2_BUFFER buffer;
  buffer.Flags = XAUDIO2_END_OF_STREAM;
  buffer.AudioBytes = uint32_t(samples.size() * 2);
  buffer.pAudioData = reinterpret_cast<const uint8_t*>(samples.data());
  return buffer;
}

// Frames of channel 0 above a small level.
uint32_t HeardFrames(const std::vector<float>& frames, uint32_t channels, uint32_t channel = 0) {
  uint32_t heard = 0;
  // Steps one interleaved frame at a time from the asked channel. The absolute value lets negative
  // samples count too.
  for (size_t i = channel; i < frames.size(); i += channels) heard += std::fabs(frames[i]) > 1e-4f ? 1 : 0;
  return heard;
}

// The engine calls these from its processing thread while the test reads them from its own, hence
// the atomics. m_testThread is taken at construction, so build the object on the test's thread,
// and keep it alive longer than the voice it is given to.
struct Callbacks : IXAudio2VoiceCallback {
  std::atomic<int> m_bufferEnds{0};
  std::atomic<int> m_streamEnds{0};
  std::atomic<bool> m_onOtherThread{false};
  std::thread::id m_testThread = std::this_thread::get_id();
  void OnBufferEnd(void*) override {
    ++m_bufferEnds;
    // Holds the answer of the latest call; with a single submitted buffer there is just one.
    m_onOtherThread = std::this_thread::get_id() != m_testThread;
  }
  void OnStreamEnd() override { ++m_streamEnds; }
};

class XAudio2EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(XAudio2Create(&m_engine), S_OK);
    ASSERT_EQ(m_engine->CreateMasteringVoice(&m_master, 6, 48000), S_OK);
  }
  void TearDown() override {
    // The master goes before the engine that made it. The check covers a SetUp in which creating
    // the master failed.
    if (m_master) m_master->DestroyVoice();
    m_engine->Release();
  }
  // A pass mixes 480 frames, 10 ms at 48 kHz. A failing assertion in here leaves only this helper:
  // it is recorded, but the test body goes on.
  void Run(uint32_t passes) { ASSERT_TRUE(XAudio2RunPasses(m_engine, passes)); }
  std::vector<float> Heard() { return m_devices.Get().Take(); }

  // Being a member, it is in place before SetUp creates the engine and is taken down only after
  // TearDown has released it.
  XAudio2Test::ScopedCaptureDevices m_devices;
  IXAudio2* m_engine = nullptr;
  IXAudio2MasteringVoice* m_master = nullptr;
};

// A sample of 16384 is 16384 / 32768 = 0.5, so the matrix entry 0.5 gives 0.25 on channel 0 and
// the entry 1.0 gives 0.5 on channel 4. The 1000 frames end 40 frames into the third pass; the
// remaining passes show that silence follows.
TEST_F(XAudio2EngineTest, AOneShotPlaysItsLengthThroughItsMatrixAndEndsOnTheProcessingThread) {
  Callbacks callbacks;
  IXAudio2SourceVoice* voice = nullptr;
  const WAVEFORMATEX format = MonoFormat(48000);
  ASSERT_EQ(m_engine->CreateSourceVoice(&voice, &format, 0, 2.0f, &callbacks), S_OK);
  // One source channel by six master channels: one gain for each speaker.
  const float matrix[6] = {0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
  ASSERT_EQ(voice->SetOutputMatrix(m_master, 1, 6, matrix), S_OK);
  const std::vector<int16_t> samples = Constant(1000, 16384);
  const XAUDIO2_BUFFER buffer = BufferOf(samples);
  ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  ASSERT_EQ(voice->Start(), S_OK);
  Run(5);
  const std::vector<float> heard = Heard();
  ASSERT_EQ(heard.size(), 5u * 480 * 6);
  EXPECT_EQ(HeardFrames(heard, 6, 0), 1000u);
  EXPECT_EQ(HeardFrames(heard, 6, 1), 0u);
  EXPECT_NEAR(heard[0], 0.25f, 1e-4f);
  EXPECT_NEAR(heard[4], 0.5f, 1e-4f);
  EXPECT_EQ(callbacks.m_bufferEnds.load(), 1);
  EXPECT_EQ(callbacks.m_streamEnds.load(), 1);
  EXPECT_TRUE(callbacks.m_onOtherThread.load());
  XAUDIO2_VOICE_STATE state;
  voice->GetState(&state);
  EXPECT_EQ(state.BuffersQueued, 0u);
  EXPECT_EQ(state.SamplesPlayed, 1000u);
  // The voice was given a pointer to callbacks, so it has to go before that local does.
  voice->DestroyVoice();
}

// After 4800 frames the voice stands 100 frames into the loop, as 4800 - 100 = 23 * 200 + 100.
// ExitLoop lets that round finish (100 frames) and the tail follow (180), 280 in all, well inside
// the two further passes of 480.
TEST_F(XAudio2EngineTest, AnEndlessLoopPlaysUntilExitLoopThenItsTail) {
  IXAudio2SourceVoice* voice = nullptr;
  const WAVEFORMATEX format = MonoFormat(48000);
  ASSERT_EQ(m_engine->CreateSourceVoice(&voice, &format), S_OK);
  const std::vector<int16_t> samples = Constant(480, 8192);
  XAUDIO2_BUFFER buffer = BufferOf(samples);
  buffer.LoopBegin = 100;
  buffer.LoopLength = 200;
  buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
  ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  ASSERT_EQ(voice->Start(), S_OK);
  Run(10);
  // Ten full passes without a silent frame, from a buffer of 480 frames: the jump back to the
  // loop's start leaves no gap.
  EXPECT_EQ(HeardFrames(Heard(), 6), 4800u);
  ASSERT_EQ(voice->ExitLoop(), S_OK);
  Run(2);
  XAUDIO2_VOICE_STATE state;
  voice->GetState(&state);
  EXPECT_EQ(state.BuffersQueued, 0u);
  // The loop in progress ends at frame 300, then the last 180 frames play.
  const uint64_t played = state.SamplesPlayed;
  // Takes off the 100 frames before the loop and the 180 after it; what is left must be whole
  // rounds of 200, wherever the exit fell.
  EXPECT_EQ((played - 100 - 180) % 200, 0u);
  EXPECT_EQ(HeardFrames(Heard(), 6), played);
  voice->DestroyVoice();
}

// The voice is created with a maximum ratio of 2, so it steps 24000 / 48000 * 2 = 1 source frame
// for each output frame. Had the asked ratio of 8 been used, the step would be 4 and only about
// 600 frames would be heard.
TEST_F(XAudio2EngineTest, TheFrequencyRatioResamplesUpToTheVoicesMaximum) {
  IXAudio2SourceVoice* voice = nullptr;
  const WAVEFORMATEX format = MonoFormat(24000);
  ASSERT_EQ(m_engine->CreateSourceVoice(&voice, &format, 0, 2.0f), S_OK);
  const std::vector<int16_t> samples = Constant(2400, 8192);
  const XAUDIO2_BUFFER buffer = BufferOf(samples);
  ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  // A ratio above the maximum is accepted and limited, not refused, which is why the value is read
  // back.
  ASSERT_EQ(voice->SetFrequencyRatio(8.0f), S_OK);
  float ratio = 0.0f;
  voice->GetFrequencyRatio(&ratio);
  EXPECT_EQ(ratio, 2.0f);
  ASSERT_EQ(voice->Start(), S_OK);
  // Twice the 2400 frames expected, so a sound that ran too long would show in the count.
  Run(10);
  // 2400 frames at 24 kHz played twice as fast: 2400 frames at 48 kHz.
  EXPECT_NEAR(double(HeardFrames(Heard(), 6)), 2400.0, 2.0);
  voice->DestroyVoice();
}

// An in-place effect that keeps the largest sample it saw.
class PeakEffect final : public CXAPOBase {
 public:
  PeakEffect() : CXAPOBase(Properties()) {}
  // Static because the constructor calls it to initialise the base, before any PeakEffect member
  // exists.
  static XAPO_REGISTRATION_PROPERTIES Properties() {
    XAPO_REGISTRATION_PROPERTIES properties;
    properties.Flags = XAPO_FLAG_INPLACE_REQUIRED | XAPO_FLAG_INPLACE_SUPPORTED | XAPO_FLAG_CHANNELS_MUST_MATCH;
    return properties;
  }
  // Only reads the samples. As the effect is declared in-place, input and output share a buffer,
  // so leaving it untouched passes the sound on unchanged.
  void Process(uint32_t, const XAPO_PROCESS_BUFFER_PARAMETERS* inputs, uint32_t, XAPO_PROCESS_BUFFER_PARAMETERS*,
               BOOL enabled) override {
    if (!enabled) return;
    const float* samples = static_cast<const float*>(inputs[0].pBuffer);
    // Samples are interleaved, so the count is frames times the channels of the locked format.
    for (uint32_t i = 0; i < inputs[0].ValidFrameCount * GetLockedFormat().nChannels; ++i)
      m_peak = std::max(m_peak.load(), std::fabs(samples[i]));
  }
  // Written on the processing thread and read by the test. The load and store in Process are
  // separate steps, which is enough while Process is the sole writer.
  std::atomic<float> m_peak{0.0f};
};

TEST_F(XAudio2EngineTest, ASubmixWithAZeroMatrixIsMeasuredButNotHeard) {
  auto* effect = new PeakEffect();
  XAUDIO2_EFFECT_DESCRIPTOR descriptor{effect, 1, 2};
  XAUDIO2_EFFECT_CHAIN chain{1, &descriptor};
  IXAudio2SubmixVoice* bus = nullptr;
  ASSERT_EQ(m_engine->CreateSubmixVoice(&bus, 2, 48000, 0, 0, nullptr, &chain), S_OK);
  // Two submix channels by six master channels make twelve gains.
  const std::vector<float> silence(12, 0.0f);
  ASSERT_EQ(bus->SetOutputMatrix(m_master, 2, 6, silence.data()), S_OK);
  XAUDIO2_SEND_DESCRIPTOR send{0, bus};
  XAUDIO2_VOICE_SENDS sends{1, &send};
  IXAudio2SourceVoice* voice = nullptr;
  const WAVEFORMATEX format = MonoFormat(48000);
  ASSERT_EQ(m_engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, &sends), S_OK);
  const std::vector<int16_t> samples = Constant(960, -24576);
  const XAUDIO2_BUFFER buffer = BufferOf(samples);
  ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  ASSERT_EQ(voice->Start(), S_OK);
  Run(3);
  EXPECT_NEAR(effect->m_peak.load(), 0.75f, 1e-4f);
  EXPECT_EQ(HeardFrames(Heard(), 6), 0u);
  // The source goes first because it sends into the submix. The effect is released last: the chain
  // was given a raw pointer, and the test holds the reference that came with new.
  voice->DestroyVoice();
  bus->DestroyVoice();
  effect->Release();
}

// The sound itself lasts 480 frames, a single pass. More than 4800 heard frames out of the 9600
// run can therefore come only from the reverb, ringing on for over 90 ms.
TEST_F(XAudio2EngineTest, TheReverbSubmixAddsATailAfterTheSoundEnds) {
  IXAPO* reverb = nullptr;
  ASSERT_EQ(XAudio2CreateReverb(&reverb), S_OK);
  XAUDIO2_EFFECT_DESCRIPTOR descriptor{reverb, 1, 2};
  XAUDIO2_EFFECT_CHAIN chain{1, &descriptor};
  IXAudio2SubmixVoice* submix = nullptr;
  ASSERT_EQ(m_engine->CreateSubmixVoice(&submix, 2, 48000, 0, 0, nullptr, &chain), S_OK);
  XAUDIO2FX_REVERB_PARAMETERS parameters;
  // Room and Reverb are levels where 0 means no attenuation, so the tail stays well above the
  // threshold of HeardFrames.
  parameters.Room = 0;
  parameters.Reverb = 0;
  parameters.DecayTime = 2.0f;
  ASSERT_EQ(submix->SetEffectParameters(0, &parameters, sizeof(parameters)), S_OK);
  // The source feeds the master directly and the submix beside it, so the dry sound and the tail
  // are both in the output.
  XAUDIO2_SEND_DESCRIPTOR sendList[2] = {{0, m_master}, {0, submix}};
  XAUDIO2_VOICE_SENDS sends{2, sendList};
  IXAudio2SourceVoice* voice = nullptr;
  const WAVEFORMATEX format = MonoFormat(48000);
  ASSERT_EQ(m_engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, &sends), S_OK);
  const std::vector<int16_t> samples = Constant(480, 16384);
  const XAUDIO2_BUFFER buffer = BufferOf(samples);
  ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  ASSERT_EQ(voice->Start(), S_OK);
  Run(20);
  EXPECT_GT(HeardFrames(Heard(), 6), 4800u);
  voice->DestroyVoice();
  submix->DestroyVoice();
  reverb->Release();
}

// Three values start above their upper bound (150 to 100, 500 to 0, 3000 to 2000) and two below
// their lower one (0 to 0.1, 5 to 20), so both sides of the clamp are exercised.
TEST(XAudio2ReverbTest, ValuesAreClampedToTheirRanges) {
  XAUDIO2FX_REVERB_PARAMETERS wild;
  wild.WetDryMix = 150.0f;
  wild.Room = 500;
  wild.DecayTime = 0.0f;
  wild.Reverb = 3000;
  wild.HFReference = 5.0f;
  const XAUDIO2FX_REVERB_PARAMETERS clamped = ClampReverbParameters(wild);
  EXPECT_EQ(clamped.WetDryMix, 100.0f);
  EXPECT_EQ(clamped.Room, 0);
  EXPECT_EQ(clamped.DecayTime, 0.1f);
  EXPECT_EQ(clamped.Reverb, 2000);
  EXPECT_EQ(clamped.HFReference, 20.0f);
}

// Each refusal leaves the voice usable: the same voice takes the next attempt, and at the end a
// good buffer after a bad one.
TEST_F(XAudio2EngineTest, BadBuffersAndFormatsAreRefused) {
  IXAudio2SourceVoice* voice = nullptr;
  WAVEFORMATEX format = MonoFormat(48000);
  format.nBlockAlign = 3;
  EXPECT_EQ(m_engine->CreateSourceVoice(&voice, &format), E_INVALIDARG);
  format = MonoFormat(0);
  EXPECT_EQ(m_engine->CreateSourceVoice(&voice, &format), E_INVALIDARG);
  format = MonoFormat(48000);
  ASSERT_EQ(m_engine->CreateSourceVoice(&voice, &format), S_OK);
  const std::vector<int16_t> samples = Constant(100, 1);
  XAUDIO2_BUFFER buffer = BufferOf(samples);
  // The buffer has frames 0 to 99, so a start at 100 leaves nothing to play.
  buffer.PlayBegin = 100;
  EXPECT_EQ(voice->SubmitSourceBuffer(&buffer), XAUDIO2_E_INVALID_CALL);
  buffer.PlayBegin = 0;
  // The loop would end at 50 + 60 = 110, past the 100 frames there are. PlayBegin is put back
  // first so that the loop is the reason for the refusal.
  buffer.LoopCount = 1;
  buffer.LoopBegin = 50;
  buffer.LoopLength = 60;
  EXPECT_EQ(voice->SubmitSourceBuffer(&buffer), XAUDIO2_E_INVALID_CALL);
  XAUDIO2_BUFFER_WMA packets{nullptr, 65};
  buffer.LoopCount = 0;
  EXPECT_EQ(voice->SubmitSourceBuffer(&buffer, &packets), XAUDIO2_E_INVALID_CALL);
  voice->DestroyVoice();
  // xWMA: three channels are refused; a buffer needs a packet table of
  // entries that never decrease, one a whole packet.
  WAVEFORMATEX wma = MonoFormat(48000);
  wma.wFormatTag = WAVE_FORMAT_WMAUDIO2_TAG;
  wma.nBlockAlign = 50;
  wma.nAvgBytesPerSec = 6000;
  wma.nChannels = 3;
  EXPECT_EQ(m_engine->CreateSourceVoice(&voice, &wma), XAUDIO2_E_INVALID_CALL);
  wma.nChannels = 1;
  ASSERT_EQ(m_engine->CreateSourceVoice(&voice, &wma), S_OK);
  const std::vector<int16_t> coded = Constant(50, 0);  // two packets of 50 bytes
  XAUDIO2_BUFFER wmaBuffer = BufferOf(coded);
  const uint32_t decreasing[2] = {4096, 2048};
  // In turn: entries that decrease, one entry for two packets, no entries, and a count without a
  // pointer.
  const XAUDIO2_BUFFER_WMA tables[] = {{decreasing, 2}, {decreasing, 1}, {decreasing, 0}, {nullptr, 2}};
  EXPECT_EQ(voice->SubmitSourceBuffer(&wmaBuffer), XAUDIO2_E_INVALID_CALL);
  for (const XAUDIO2_BUFFER_WMA& table : tables)
    EXPECT_EQ(voice->SubmitSourceBuffer(&wmaBuffer, &table), XAUDIO2_E_INVALID_CALL);
  voice->DestroyVoice();
  // Real packets: a table reaching far past what they decode to is refused.
  XAudio2WmaStream stream;
  ASSERT_TRUE(XAudio2EncodeWma(std::vector<float>(4800, 0.25f), 1, 48000, 256000, stream));
  ASSERT_EQ(m_engine->CreateSourceVoice(&voice, &stream.m_format), S_OK);
  wmaBuffer.AudioBytes = uint32_t(stream.m_packets.size());
  wmaBuffer.pAudioData = stream.m_packets.data();
  std::vector<uint32_t> table = stream.m_decodedPacketTable;
  // Raising only the last entry keeps the table's length right and its entries in rising order, so
  // those checks pass and the decoded size alone can refuse it.
  table.back() = 0xFFFFFFF0u;
  XAUDIO2_BUFFER_WMA realPackets{table.data(), uint32_t(table.size())};
  EXPECT_EQ(voice->SubmitSourceBuffer(&wmaBuffer, &realPackets), XAUDIO2_E_INVALID_CALL);
  realPackets.pDecodedPacketCumulativeBytes = stream.m_decodedPacketTable.data();
  EXPECT_EQ(voice->SubmitSourceBuffer(&wmaBuffer, &realPackets), S_OK);
  voice->DestroyVoice();
}

// The emitter is 50 away and the curve is scaled by 100, so it is read at 0.5, where the line from
// 1 to 0 gives a gain of 0.5. Its square, 0.25, is the power the two speakers share.
TEST(X3DAudioTest, PansByAzimuthAttenuatesByTheCurveAndShiftsPitchWhenApproaching) {
  X3DAUDIO_HANDLE handle;
  X3DAudioInitialize(SPEAKER_5POINT1, 343.5f, handle);
  X3DAUDIO_LISTENER listener;
  X3DAUDIO_EMITTER emitter;
  X3DAUDIO_DISTANCE_CURVE_POINT points[2] = {{0.0f, 1.0f}, {1.0f, 0.0f}};
  X3DAUDIO_DISTANCE_CURVE curve{points, 2};
  emitter.pVolumeCurve = &curve;
  emitter.CurveDistanceScaler = 100.0f;
  emitter.Position = {50.0f, 0.0f, 0.0f};  // to the right
  emitter.Velocity = {-10.0f, 0.0f, 0.0f};  // coming closer
  // The caller owns the matrix; it needs source times destination channels, here 1 * 6.
  float matrix[6] = {};
  X3DAUDIO_DSP_SETTINGS dsp;
  dsp.pMatrixCoefficients = matrix;
  dsp.SrcChannelCount = 1;
  dsp.DstChannelCount = 6;
  X3DAudioCalculate(handle, &listener, &emitter, X3DAUDIO_CALCULATE_MATRIX | X3DAUDIO_CALCULATE_DOPPLER, &dsp);
  // At 90 degrees the sound lies between front right (30) and back right (110).
  EXPECT_GT(matrix[1], matrix[0]);
  EXPECT_GT(matrix[5], 0.0f);
  // Index 3 is the low frequency channel, which takes no part in the panning.
  EXPECT_EQ(matrix[3], 0.0f);
  EXPECT_NEAR(matrix[1] * matrix[1] + matrix[5] * matrix[5], 0.25f, 1e-4f);  // constant power at gain 0.5
  EXPECT_GT(dsp.DopplerFactor, 1.0f);
  EXPECT_FLOAT_EQ(dsp.EmitterToListenerDistance, 50.0f);
}

}  // namespace
