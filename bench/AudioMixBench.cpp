// The sound engine's mixing cost: 32 voices (mono and stereo PCM and 4
// stereo xWMA, full 6-channel matrices, reverb sends, two of them into
// metered buses) mixed at 48 kHz. xWMA is decoded when its buffer is
// submitted, before the timing. One iteration mixes one second of sound (100 passes); the counter
// "share_of_real_time" is the mixing time over that second (goal below 0.1).

#include <benchmark/benchmark.h>

#include "Platform/XAudio2/XAPO.h"
#include "Platform/XAudio2/XAudio2Engine.h"
#include "Platform/XAudio2/XAudio2Output.h"
#include "Platform/XAudio2/XAudio2Reverb.h"
#include "Platform/XAudio2/XAudio2WmaEncoder.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Drops the mixed samples, so no sound device takes part in the measurement. It reports itself as
// not real-time; the passes are run by XAudio2RunPasses in the timed loop.
class DiscardOutput final : public XAudio2Output {
 public:
  void Write(const float*, uint32_t) override {}
  bool IsRealTime() const override { return false; }
};

std::unique_ptr<XAudio2Output> OpenDiscard(const XAUDIO2_DEVICE_DETAILS&, uint32_t, uint32_t) {
  return std::make_unique<DiscardOutput>();
}

// An effect that only reads its input and keeps the peak level of the latest buffer. It stands for
// the metering cost on the two buses.
class Meter final : public CXAPOBase {
 public:
  Meter() : CXAPOBase(XAPO_REGISTRATION_PROPERTIES()) {}
  void Process(uint32_t, const XAPO_PROCESS_BUFFER_PARAMETERS* inputs, uint32_t, XAPO_PROCESS_BUFFER_PARAMETERS*,
               BOOL) override {
    const float* samples = static_cast<const float*>(inputs[0].pBuffer);
    float peak = 0.0f;
    // The frame count is doubled because the samples are interleaved stereo: 480 frames hold 960
    // samples. This relies on the meter sitting in a two-channel bus.
    for (uint32_t i = 0; i < inputs[0].ValidFrameCount * 2; ++i) peak = std::fmax(peak, std::fabs(samples[i]));
    m_peak = peak;
  }
  float m_peak = 0.0f;
};

// Builds the voice graph from its end backwards, since a source voice names its targets when it is
// created: first the master, then the reverb and the metered buses, last the 32 sources.
// Everything before the timed loop is set-up and not measured.
void MixThirtyTwoVoices(benchmark::State& state) {
  XAudio2DeviceList list;
  list.m_devices.push_back(MakeXAudio2Device("bench", GlobalDefaultDevice, 48000, 6));
  list.m_open = &OpenDiscard;
  // The device list is shared state outside this function, so it is replaced before the engine is
  // created and put back at the end.
  SetXAudio2DeviceList(list);
  IXAudio2* engine = nullptr;
  XAudio2Create(&engine);
  IXAudio2MasteringVoice* master = nullptr;
  engine->CreateMasteringVoice(&master, 6, 48000);
  IXAPO* reverb = nullptr;
  XAudio2CreateReverb(&reverb);
  // The effect starts enabled and puts out 2 channels, matching the stereo submix voice that
  // carries it.
  XAUDIO2_EFFECT_DESCRIPTOR reverbEffect{reverb, 1, 2};
  XAUDIO2_EFFECT_CHAIN reverbChain{1, &reverbEffect};
  IXAudio2SubmixVoice* reverbVoice = nullptr;
  engine->CreateSubmixVoice(&reverbVoice, 2, 48000, 0, 0, nullptr, &reverbChain);
  IXAudio2SubmixVoice* buses[2] = {};
  Meter* meters[2] = {new Meter(), new Meter()};
  for (int i = 0; i < 2; ++i) {
    XAUDIO2_EFFECT_DESCRIPTOR meter{meters[i], 1, 2};
    XAUDIO2_EFFECT_CHAIN chain{1, &meter};
    // Stage 1 places the buses after the reverb voice's stage 0 in a pass. With no send list, a
    // submix voice feeds the mastering voice.
    engine->CreateSubmixVoice(&buses[i], 2, 48000, 0, 1, nullptr, &chain);
  }
  std::vector<int16_t> samples(48000 * 2);
  // 96,000 samples of a sine with amplitude 8000: one second for a stereo voice, two for a mono
  // one, as both play the same array.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(8000 * std::sin(0.05 * double(i)));
  std::vector<float> wmaSource(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) wmaSource[i] = samples[i] / 32768.0f;
  XAudio2WmaStream wma;
  if (!XAudio2EncodeWma(wmaSource, 2, 48000, 128000, wma)) {
    state.SkipWithError("the xWMA encoder is missing");
    return;
  }
  const XAUDIO2_BUFFER_WMA wmaTable{wma.m_decodedPacketTable.data(), uint32_t(wma.m_decodedPacketTable.size())};
  std::vector<IXAudio2SourceVoice*> voices;
  for (int i = 0; i < 32; ++i) {
    // Voices 28 to 31 play xWMA. Of the 28 PCM voices, the 14 even ones are mono and the 14 odd
    // ones stereo.
    const bool isWma = i >= 28;
    const uint16_t channels = i % 2 || isWma ? 2 : 1;
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM_TAG;
    format.nChannels = channels;
    // PCM voices whose index divides by 3 run at 44.1 kHz, so ten of them (0, 3, ... 27) also need
    // resampling to 48 kHz.
    format.nSamplesPerSec = i % 3 ? 48000 : 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = uint16_t(2 * channels);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    if (isWma) format = wma.m_format;
    // The filter flag on the master send is required for SetOutputFilterParameters below to take
    // effect on it.
    std::vector<XAUDIO2_SEND_DESCRIPTOR> sends = {{XAUDIO2_SEND_USEFILTER, master}, {0, reverbVoice}};
    if (i < 2) sends.push_back({0, buses[i]});
    XAUDIO2_VOICE_SENDS list{uint32_t(sends.size()), sends.data()};
    IXAudio2SourceVoice* voice = nullptr;
    engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, &list);
    // One level per pair of source and output channel: 6 for a mono voice, 12 for a stereo one.
    std::vector<float> matrix(size_t(channels) * 6, 0.4f);
    voice->SetOutputMatrix(master, channels, 6, matrix.data());
    XAUDIO2_FILTER_PARAMETERS filter{LowPassFilter, 0.8f, 1.0f};
    voice->SetOutputFilterParameters(master, &filter);
    XAUDIO2_BUFFER buffer;
    buffer.AudioBytes = uint32_t(samples.size() * 2);
    buffer.pAudioData = reinterpret_cast<const uint8_t*>(samples.data());
    // Endless looping keeps all the voices busy however many iterations are run; a voice that ran
    // dry would make later passes cheaper.
    buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
    if (isWma) {
      buffer.AudioBytes = uint32_t(wma.m_packets.size());
      buffer.pAudioData = wma.m_packets.data();
    }
    voice->SubmitSourceBuffer(&buffer, isWma ? &wmaTable : nullptr);
    voice->Start();
    voices.push_back(voice);
  }
  for (auto _ : state) XAudio2RunPasses(engine, 100);
  // Iterations per second, inverted, gives seconds per iteration. As an iteration mixes one second
  // of sound, 0.05 s of mixing shows as 0.05.
  state.counters["share_of_real_time"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Sources go first, then the submix voices, then the master: XAudio2 does not destroy a voice
  // that another one still sends to.
  for (IXAudio2SourceVoice* voice : voices) voice->DestroyVoice();
  for (IXAudio2SubmixVoice* bus : buses) bus->DestroyVoice();
  reverbVoice->DestroyVoice();
  master->DestroyVoice();
  engine->Release();
  reverb->Release();
  for (Meter* meter : meters) meter->Release();
  ResetXAudio2DeviceList();
}

}  // namespace

// Wall-clock time is what the share of real time has to be measured against, so it also drives the
// rate counter.
BENCHMARK(MixThirtyTwoVoices)->Unit(benchmark::kMillisecond)->UseRealTime();
