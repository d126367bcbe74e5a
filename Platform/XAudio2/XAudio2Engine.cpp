/*
 * Mixes a graph of voices in 10 ms passes on one thread that the engine owns. Source voices read
 * their queued buffers, resample them to the master's rate and add the result into the mixes of
 * their targets; the submixes follow in stage order, and the master's mix goes to the output.
 * Other threads change the graph under m_graph, while m_delivery is held through a whole pass with
 * its callbacks; where both are needed, m_delivery is taken first. Until a master voice exists,
 * nothing is mixed and default sends are refused. With an output that is not real time, passes run
 * on request through RunPasses.
 */
#include "Platform/XAudio2/XAudio2Engine.h"

#include "Platform/XAudio2/XAPO.h"
#include "Platform/XAudio2/XAudio2Output.h"
#include "Platform/XAudio2/XAudio2WmaDecoder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class Engine;

// The frames of one wmav2 codec frame: how far an xWMA buffer's table may
// reach past what its packets decode to.
constexpr uint32_t kWmaFrameSlack = 2048;

// Chamberlin state-variable filter, one a channel.
struct FilterState {
  // The filter's memory from one sample to the next and from one pass to the next. Clearing it in
  // mid-stream would make the output jump.
  float m_low = 0.0f;
  float m_band = 0.0f;
};

// A low-pass at the highest coefficient counts as no filter, and the callers then skip RunFilter.
// These are also the default parameters, so a voice pays nothing for filtering until another
// setting is made. The other types filter at any frequency.
bool IsFilterOpen(const XAUDIO2_FILTER_PARAMETERS& filter) {
  return filter.Type == LowPassFilter && filter.Frequency >= 1.0f;
}

// One sample's step, whose order matters: low moves by the old band, high is what is left of the
// input, then band moves by the new high. With Frequency 0.5, OneOverQ 1, a zero state and an
// input of 1, low is 0, high 1 and band 0.5; a second input of 1 gives low 0.25, high 0.25 and
// band 0.625.
float RunFilter(const XAUDIO2_FILTER_PARAMETERS& filter, FilterState& state, float in) {
  state.m_low += filter.Frequency * state.m_band;
  const float high = in - state.m_low - filter.OneOverQ * state.m_band;
  state.m_band += filter.Frequency * high;
  switch (filter.Type) {
    case LowPassFilter:
      return state.m_low;
    case HighPassFilter:
      return high;
    case BandPassFilter:
      return state.m_band;
    case NotchFilter:
      return state.m_low + high;
  }
  // Reached by a Type outside the four enumerators; the sample then passes unchanged.
  return in;
}

// Null is refused, and so is NaN in either number, because every one of these comparisons is false
// for it.
bool IsValidFilter(const XAUDIO2_FILTER_PARAMETERS* filter) {
  return filter && filter->Frequency >= 0.0f && filter->Frequency <= 1.0f && filter->OneOverQ > 0.0f &&
         filter->OneOverQ <= 1.5f;
}

// levels[destination * sourceChannels + source]: equal counts map channel to
// channel, a mono source feeds the first two outputs, others map channel to
// channel as far as both reach.
std::vector<float> DefaultMatrix(uint32_t sourceChannels, uint32_t destinationChannels) {
  // Two channels into six give twelve levels with 1.0 at index 0 and index 3, and the last four
  // outputs stay silent. Six into two have their ones at 0 and 7, and source channels 2 to 5 are
  // dropped.
  std::vector<float> levels(size_t(sourceChannels) * destinationChannels, 0.0f);
  if (sourceChannels == 1) {
    for (uint32_t out = 0; out < std::min<uint32_t>(destinationChannels, 2); ++out) levels[out] = 1.0f;
    return levels;
  }
  for (uint32_t channel = 0; channel < std::min(sourceChannels, destinationChannels); ++channel)
    levels[size_t(channel) * sourceChannels + channel] = 1.0f;
  return levels;
}

// A callback noted during the mix and made after it, when m_graph is free again. Calling it from
// inside the mix would deadlock as soon as the callback used a voice function that takes the graph
// lock.
struct VoiceEvent {
  enum Kind { kBufferStart, kBufferEnd, kLoopEnd, kStreamEnd, kError };
  IXAudio2VoiceCallback* m_callback = nullptr;
  Kind m_kind = kBufferEnd;
  void* m_context = nullptr;
  HRESULT m_error = S_OK;
};

class VoiceBase;

struct Send {
  // Not owned. Engine::Destroy removes the sends that point at a voice before it deletes that
  // voice, so the pointer does not dangle.
  VoiceBase* m_target = nullptr;
  uint32_t m_flags = 0;
  // One row of source levels for each target channel. Route reads it without a bounds check, so
  // its size has to stay the voice's channels times the target's.
  std::vector<float> m_matrix;
  XAUDIO2_FILTER_PARAMETERS m_filter;
  std::vector<FilterState> m_filterStates;
};

struct Effect {
  // Holds a reference taken in SetEffects. It is given back, after UnlockForProcess, when the
  // chain is replaced or the voice is deleted.
  IXAPO* m_effect = nullptr;
  bool m_enabled = true;
};

// The part of a voice that the engine works on, whatever interface it shows to callers. Engine
// uses the fields directly; those that change after construction belong to the graph lock.
class VoiceBase {
 public:
  enum class Kind { kSource, kSubmix, kMaster };
  VoiceBase(Engine* engine, Kind kind, uint32_t channels, uint32_t sampleRate, uint32_t flags, uint32_t stage)
      : m_engine(engine), m_kind(kind), m_channels(channels), m_sampleRate(sampleRate), m_flags(flags),
        m_stage(stage), m_filterStates(channels) {}
  virtual ~VoiceBase() {
    for (Effect& effect : m_effects) {
      effect.m_effect->UnlockForProcess();
      effect.m_effect->Release();
    }
  }
  // The pointer by which callers know this voice. FindVoice and FindSend compare it and not the
  // VoiceBase address, because the two are separate bases of Voice and can have different
  // addresses.
  virtual IXAudio2Voice* Interface() = 0;

  Engine* m_engine;
  Kind m_kind;
  uint32_t m_channels;
  // For a source, the rate its data is resampled from. The master's is the rate of the whole mix
  // and sets the number of frames in a pass.
  uint32_t m_sampleRate;
  uint32_t m_flags;
  // Orders the submixes within a pass and limits which submix may send to which. Sources and the
  // master have 0 and are placed by their kind instead.
  uint32_t m_stage;
  float m_volume = 1.0f;
  XAUDIO2_FILTER_PARAMETERS m_filter;
  std::vector<FilterState> m_filterStates;
  std::vector<Send> m_sends;
  std::vector<Effect> m_effects;
  std::vector<float> m_mix;  // this pass's frames × channels
};

// A submitted buffer whose ranges SubmitSourceBuffer has already resolved and checked, so that
// Render and Advance can index without further tests. The descriptor is a copy, but PCM data is
// still read through the caller's pointer while it plays.
struct QueuedBuffer {
  XAUDIO2_BUFFER m_buffer;
  uint32_t m_end = 0;      // frame after the last one played
  uint32_t m_loopEnd = 0;  // frame after the loop's last one
  uint32_t m_loopsDone = 0;
  bool m_exitLoop = false;
  bool m_begun = false;
  std::vector<float> m_decoded;  // an xWMA buffer's frames, decoded when it was submitted
  // True while playback still has to jump back at m_loopEnd. LoopCount counts the jumps, not the
  // plays: with 2, the loop is played three times. The endless value does not run out by itself
  // and stops with m_exitLoop.
  bool HasActiveLoop() const {
    return m_buffer.LoopCount != 0 && !m_exitLoop &&
           (m_buffer.LoopCount == XAUDIO2_LOOP_INFINITE || m_loopsDone < m_buffer.LoopCount);
  }
};

// m_clock guards the timing of the passes and is separate from the two graph mutexes.
// CreateMasteringVoice takes it while holding both, so code that holds m_clock must not take
// either of them.
class Engine final : public IXAudio2 {
 public:
  Engine();
  ~Engine();

  ULONG AddRef() override { return ++m_references; }
  // The last reference runs the destructor, which joins the pass thread. It must therefore not be
  // dropped from a callback, where that thread would have to join itself.
  ULONG Release() override {
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetDeviceCount(uint32_t* count) override {
    if (!count) return E_POINTER;
    *count = uint32_t(m_devices.m_devices.size());
    return S_OK;
  }
  HRESULT GetDeviceDetails(uint32_t index, XAUDIO2_DEVICE_DETAILS* details) override {
    if (!details) return E_POINTER;
    if (index >= m_devices.m_devices.size()) return E_INVALIDARG;
    *details = m_devices.m_devices[index];
    return S_OK;
  }
  HRESULT RegisterForCallbacks(IXAudio2EngineCallback* callback) override {
    if (!callback) return E_INVALIDARG;
    std::lock_guard<std::mutex> delivery(m_delivery);
    std::lock_guard<std::mutex> lock(m_graph);
    // A callback registered twice is still called once a pass, and one unregister removes it.
    if (std::find(m_callbacks.begin(), m_callbacks.end(), callback) == m_callbacks.end())
      m_callbacks.push_back(callback);
    return S_OK;
  }
  void UnregisterForCallbacks(IXAudio2EngineCallback* callback) override {
    // Waiting for the running pass guarantees that the callback is not called after this returns.
    // RunPass works on a copy of the list, so m_graph alone would not be enough. For the same
    // reason this cannot be called from within a callback.
    std::lock_guard<std::mutex> delivery(m_delivery);
    std::lock_guard<std::mutex> lock(m_graph);
    m_callbacks.erase(std::remove(m_callbacks.begin(), m_callbacks.end(), callback), m_callbacks.end());
  }
  HRESULT CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, uint32_t flags,
                            float maxFrequencyRatio, IXAudio2VoiceCallback* callback,
                            const XAUDIO2_VOICE_SENDS* sends, const XAUDIO2_EFFECT_CHAIN* effects) override;
  HRESULT CreateSubmixVoice(IXAudio2SubmixVoice** voice, uint32_t channels, uint32_t sampleRate, uint32_t flags,
                            uint32_t processingStage, const XAUDIO2_VOICE_SENDS* sends,
                            const XAUDIO2_EFFECT_CHAIN* effects) override;
  HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** voice, uint32_t channels, uint32_t sampleRate,
                               uint32_t flags, uint32_t deviceIndex, const XAUDIO2_EFFECT_CHAIN* effects) override;
  HRESULT StartEngine() override {
    // Atomic, and read once at the start of a mix, so no lock is needed. While stopped, the thread
    // goes on with its passes and the engine callbacks, but no voice advances and nothing is
    // written to the output.
    m_running = true;
    return S_OK;
  }
  void StopEngine() override { m_running = false; }

  // The voice operations, each under the graph lock.
  std::mutex& GraphLock() { return m_graph; }
  VoiceBase* FindVoice(IXAudio2Voice* voice);
  HRESULT SetSends(VoiceBase& voice, const XAUDIO2_VOICE_SENDS* sends);
  // Adds a new voice to the graph with its sends and effects; one they refuse is deleted.
  HRESULT JoinGraph(VoiceBase* made, const XAUDIO2_VOICE_SENDS* sends, const XAUDIO2_EFFECT_CHAIN* effects);
  HRESULT SetEffects(VoiceBase& voice, const XAUDIO2_EFFECT_CHAIN* chain);
  void Destroy(VoiceBase* voice);
  bool RunPasses(uint32_t count);
  // The length of a pass at the master's rate: 480 frames at 48000, 441 at 44100, and 0 without a
  // master. MixPass uses the same division, so both agree for rates that 100 does not divide.
  uint32_t PassFrames() {
    std::lock_guard<std::mutex> lock(m_graph);
    return m_master ? m_master->m_sampleRate / 100 : 0;
  }
  // Takes no lock itself; SetEffects calls it with m_graph held. The fallback serves effects that
  // are locked before a master exists.
  uint32_t MasterRate() const { return m_master ? m_master->m_sampleRate : 48000; }

 private:
  void ThreadMain();
  void RunPass();
  void MixPass(std::vector<VoiceEvent>& events);
  void Route(VoiceBase& voice, uint32_t frames);
  void RunEffects(VoiceBase& voice, uint32_t frames);
  void FinishVoice(VoiceBase& voice, uint32_t frames);

  std::atomic<ULONG> m_references{1};
  // Read once at construction, so a device index keeps its meaning for the engine's lifetime.
  XAudio2DeviceList m_devices;
  std::mutex m_delivery;  // held through a pass and its callbacks; voice destruction waits on it
  std::mutex m_graph;     // the voices and their state
  std::vector<VoiceBase*> m_voices;
  VoiceBase* m_master = nullptr;
  std::unique_ptr<XAudio2Output> m_output;
  std::vector<IXAudio2EngineCallback*> m_callbacks;
  std::atomic<bool> m_running{true};

  std::mutex m_clock;
  std::condition_variable m_wake;
  bool m_quit = false;
  // True when the master's output is not real time: the thread then waits for requests and not for
  // the clock.
  bool m_manual = false;
  // Passes asked for and not yet finished. Together with m_passesDone it tells RunPasses which
  // pass to wait for.
  uint32_t m_requested = 0;
  uint64_t m_passesDone = 0;
  std::thread m_thread;
};

// Joins one public interface to VoiceBase and implements the calls that all kinds of voice share.
// Voice state changes under the graph lock, so a mix sees the old value or the new one, not a
// mixture. The unnamed operation set parameters are ignored, and a change counts from the next mix
// on.
template <class InterfaceType>
class Voice : public InterfaceType, public VoiceBase {
 public:
  using VoiceBase::VoiceBase;
  IXAudio2Voice* Interface() override { return this; }

  void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) override {
    if (!details) return;
    details->CreationFlags = m_flags;
    details->InputChannels = m_channels;
    details->InputSampleRate = m_sampleRate;
  }
  HRESULT SetOutputVoices(const XAUDIO2_VOICE_SENDS* sends) override {
    std::lock_guard<std::mutex> lock(m_engine->GraphLock());
    return m_engine->SetSends(*this, sends);
  }
  HRESULT SetEffectChain(const XAUDIO2_EFFECT_CHAIN* chain) override {
    std::lock_guard<std::mutex> lock(m_engine->GraphLock());
    return m_engine->SetEffects(*this, chain);
  }
  HRESULT EnableEffect(uint32_t index, uint32_t) override { return SetEffectEnabled(index, true); }
  HRESULT DisableEffect(uint32_t index, uint32_t) override { return SetEffectEnabled(index, false); }
  HRESULT SetEffectParameters(uint32_t index, const void* parameters, uint32_t size, uint32_t) override {
    IXAPO* effect = nullptr;
    {
      // The lock covers the lookup alone; the effect is called after it is released, so a slow
      // SetParameters does not hold up the mix.
      std::lock_guard<std::mutex> lock(m_engine->GraphLock());
      if (index >= m_effects.size()) return E_INVALIDARG;
      effect = m_effects[index].m_effect;
    }
    // The effect guards its own parameters; the chain keeps it alive while the voice lives.
    return effect->SetParameters(parameters, size);
  }
  HRESULT SetFilterParameters(const XAUDIO2_FILTER_PARAMETERS* parameters, uint32_t) override {
    if (!IsValidFilter(parameters)) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_engine->GraphLock());
    m_filter = *parameters;
    return S_OK;
  }
  HRESULT SetOutputFilterParameters(IXAudio2Voice* destination, const XAUDIO2_FILTER_PARAMETERS* parameters,
                                    uint32_t) override {
    if (!IsValidFilter(parameters)) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_engine->GraphLock());
    Send* send = FindSend(destination);
    // Route ignores the filter of a send without this flag, so the call is refused and not
    // silently without effect.
    if (!send || (send->m_flags & XAUDIO2_SEND_USEFILTER) == 0) return XAUDIO2_E_INVALID_CALL;
    send->m_filter = *parameters;
    return S_OK;
  }
  HRESULT SetVolume(float volume, uint32_t) override {
    // The limits are plus and minus 2 to the power of 24. Negative volumes are allowed and invert
    // the signal.
    if (volume < -16777216.0f || volume > 16777216.0f) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_engine->GraphLock());
    m_volume = volume;
    return S_OK;
  }
  void GetVolume(float* volume) override {
    if (!volume) return;
    std::lock_guard<std::mutex> lock(m_engine->GraphLock());
    *volume = m_volume;
  }
  HRESULT SetOutputMatrix(IXAudio2Voice* destination, uint32_t sourceChannels, uint32_t destinationChannels,
                          const float* levels, uint32_t) override {
    if (!levels) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_engine->GraphLock());
    Send* send = FindSend(destination);
    // A destination that is named has to be one of the sends. Null stands for the voice's single
    // send, and is refused when there are none or several.
    if (!send && destination) return XAUDIO2_E_INVALID_CALL;
    if (!send && m_sends.size() == 1) send = &m_sends[0];
    if (!send || sourceChannels != m_channels || destinationChannels != send->m_target->m_channels)
      return XAUDIO2_E_INVALID_CALL;
    send->m_matrix.assign(levels, levels + size_t(sourceChannels) * destinationChannels);
    return S_OK;
  }
  void GetOutputMatrix(IXAudio2Voice* destination, uint32_t sourceChannels, uint32_t destinationChannels,
                       float* levels) override {
    if (!levels) return;
    std::lock_guard<std::mutex> lock(m_engine->GraphLock());
    Send* send = FindSend(destination);
    // A mismatch cannot be reported here, and levels is left as it was. Null finds no send, unlike
    // in SetOutputMatrix.
    if (!send || sourceChannels != m_channels || destinationChannels != send->m_target->m_channels) return;
    std::copy(send->m_matrix.begin(), send->m_matrix.end(), levels);
  }
  void DestroyVoice() override { m_engine->Destroy(this); }

 protected:
  Send* FindSend(IXAudio2Voice* destination) {
    for (Send& send : m_sends)
      if (send.m_target->Interface() == destination) return &send;
    return nullptr;
  }
  HRESULT SetEffectEnabled(uint32_t index, bool enabled) {
    std::lock_guard<std::mutex> lock(m_engine->GraphLock());
    if (index >= m_effects.size()) return E_INVALIDARG;
    // A disabled effect stays in the chain and RunEffects still calls it with this flag, so the
    // effect itself decides what to do with the samples.
    m_effects[index].m_enabled = enabled;
    return S_OK;
  }
};

// Plays a queue of buffers. SubmitSourceBuffer checks and, for xWMA, decodes on the caller's
// thread; Render reads at a fractional position on the pass thread, and Advance moves that
// position frame by frame through loops and from buffer to buffer.
class SourceVoice final : public Voice<IXAudio2SourceVoice> {
 public:
  SourceVoice(Engine* engine, const WAVEFORMATEX& format, uint32_t xmaSamples, uint32_t flags, float maxRatio,
              IXAudio2VoiceCallback* callback)
      : Voice(engine, Kind::kSource, format.nChannels, format.nSamplesPerSec, flags, 0), m_format(format),
        m_xmaSamples(xmaSamples), m_maxRatio(maxRatio), m_callback(callback) {
    if (format.wFormatTag == WAVE_FORMAT_WMAUDIO2_TAG) m_decoder = std::make_unique<XAudio2WmaDecoder>(format);
  }
  // False for an xWMA format the decoder does not take.
  bool IsPlayable() const { return m_format.wFormatTag != WAVE_FORMAT_WMAUDIO2_TAG || m_decoder->IsOpen(); }

  HRESULT Start(uint32_t, uint32_t) override {
    std::lock_guard<std::mutex> lock(m_engine->GraphLock());
    m_started = true;
    return S_OK;
  }
  HRESULT Stop(uint32_t, uint32_t) override {
    std::lock_guard<std::mutex> lock(m_engine->GraphLock());
    // This is a pause: queue, position and phase stay, so Start goes on from the same place.
    m_started = false;
    return S_OK;
  }
  HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* wma) override;
  HRESULT FlushSourceBuffers() override {
    {
      std::lock_guard<std::mutex> lock(m_engine->GraphLock());
      // The buffer being played stays while the voice runs; the others end now.
      const size_t keep = (m_started && !m_queue.empty() && m_queue.front().m_begun) ? 1 : 0;
      while (m_queue.size() > keep) {
        // The end is not told here but by the next Render, so that it comes from the pass thread
        // like the voice's other events. The contexts are listed from the last submitted buffer
        // back to the first.
        m_flushed.push_back(m_queue.back().m_buffer.pContext);
        m_queue.pop_back();
      }
      if (keep == 0) m_phase = 0.0;
    }
    // What is submitted next starts a new stretch of the stream.
    if (m_decoder) {
      // Taken after the graph lock has been released. SubmitSourceBuffer does not hold the two
      // together either, so decoding does not stall a pass and the two locks need no order.
      std::lock_guard<std::mutex> lock(m_decoding);
      m_decoder->Reset();
    }
    return S_OK;
  }
  HRESULT Discontinuity() override { return S_OK; }
  HRESULT ExitLoop(uint32_t) override {
    std::lock_guard<std::mutex> lock(m_engine->GraphLock());
    // Affects the front buffer alone; loops of the buffers behind it still run. With an empty
    // queue the call succeeds and changes nothing.
    if (!m_queue.empty()) m_queue.front().m_exitLoop = true;
    return S_OK;
  }
  void GetState(XAUDIO2_VOICE_STATE* state) override {
    if (!state) return;
    std::lock_guard<std::mutex> lock(m_engine->GraphLock());
    state->BuffersQueued = uint32_t(m_queue.size());
    state->pCurrentBufferContext = m_queue.empty() ? nullptr : m_queue.front().m_buffer.pContext;
    state->SamplesPlayed = m_samplesPlayed;
  }
  HRESULT SetFrequencyRatio(float ratio, uint32_t) override {
    std::lock_guard<std::mutex> lock(m_engine->GraphLock());
    // Ratios out of range are clamped, not refused: 0 becomes 1/1024, and 3 with a maximum of 2
    // becomes 2. The position thus keeps moving forward whatever is passed.
    m_ratio = std::clamp(ratio, 1.0f / XAUDIO2_MAX_FREQ_RATIO, m_maxRatio);
    return S_OK;
  }
  void GetFrequencyRatio(float* ratio) override {
    if (!ratio) return;
    std::lock_guard<std::mutex> lock(m_engine->GraphLock());
    *ratio = m_ratio;
  }

  // This pass's frames into m_mix; the events it caused into events.
  void Render(uint32_t frames, uint32_t masterRate, std::vector<VoiceEvent>& events);
  bool IsStarted() const { return m_started; }

 private:
  // A buffer's length in frames, from a different place for each format. In 16-bit stereo PCM with
  // a block align of 4, 4096 bytes are 1024 frames; a stereo xWMA table that ends in 8192 gives
  // 8192 / 4 = 2048 frames, whatever the size of the packets.
  uint32_t FramesIn(const XAUDIO2_BUFFER& buffer, const XAUDIO2_BUFFER_WMA* wma) const {
    if (m_format.wFormatTag == WAVE_FORMAT_XMA2_TAG) return m_xmaSamples;
    // xWMA: the decoded bytes of 16-bit frames that the packet table gives.
    if (m_format.wFormatTag == WAVE_FORMAT_WMAUDIO2_TAG)
      return wma && wma->PacketCount ? wma->pDecodedPacketCumulativeBytes[wma->PacketCount - 1] / (m_channels * 2) : 0;
    return m_format.nBlockAlign ? buffer.AudioBytes / m_format.nBlockAlign : 0;
  }
  float Sample(const QueuedBuffer& queued, uint32_t frame, uint32_t channel) const;
  void Advance(std::vector<VoiceEvent>& events);
  void Event(std::vector<VoiceEvent>& events, VoiceEvent::Kind kind, void* context) {
    if (m_callback) events.push_back({m_callback, kind, context, S_OK});
  }

  WAVEFORMATEX m_format;
  uint32_t m_xmaSamples;
  float m_maxRatio;
  IXAudio2VoiceCallback* m_callback;
  std::unique_ptr<XAudio2WmaDecoder> m_decoder;  // xWMA only
  std::mutex m_decoding;                         // the decoder, used by the submitting threads
  std::deque<QueuedBuffer> m_queue;
  std::vector<void*> m_flushed;  // contexts of flushed buffers, whose ends are told after the pass
  uint32_t m_position = 0;       // frame of the front buffer
  // The fraction of a frame past m_position, below 1 whenever a frame is read. It is carried over
  // from one buffer to the next, so the spacing of the samples does not jump at the seam.
  double m_phase = 0.0;
  bool m_started = false;
  uint64_t m_samplesPlayed = 0;
  float m_ratio = 1.0f;
};

using SubmixVoice = Voice<IXAudio2SubmixVoice>;
using MasteringVoice = Voice<IXAudio2MasteringVoice>;

HRESULT SourceVoice::SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* wma) {
  // XMA2 buffers may come without data, because Sample does not read it.
  if (!buffer || (!buffer->pAudioData && m_format.wFormatTag != WAVE_FORMAT_XMA2_TAG)) return E_INVALIDARG;
  if (wma && wma->PacketCount > XAUDIO2_MAX_WMA_PACKETS) return XAUDIO2_E_INVALID_CALL;
  const bool isWma = m_format.wFormatTag == WAVE_FORMAT_WMAUDIO2_TAG;
  // An xWMA buffer is whole packets, as many as its table has entries, which never decrease.
  if (isWma) {
    if (!wma || wma->PacketCount == 0 || !wma->pDecodedPacketCumulativeBytes ||
        buffer->AudioBytes != uint64_t(wma->PacketCount) * m_format.nBlockAlign)
      return XAUDIO2_E_INVALID_CALL;
    for (uint32_t i = 1; i < wma->PacketCount; ++i)
      if (wma->pDecodedPacketCumulativeBytes[i] < wma->pDecodedPacketCumulativeBytes[i - 1])
        return XAUDIO2_E_INVALID_CALL;
  }
  QueuedBuffer queued;
  queued.m_buffer = *buffer;
  const uint32_t frames = FramesIn(*buffer, wma);
  // Added in 64 bits, so that a huge PlayLength cannot wrap round to a small end. Of 1000 frames
  // with PlayBegin 200, a PlayLength of 0 gives the end 1000 and 300 gives 500, while 900 would
  // end at 1100 and is refused below.
  const uint64_t end = buffer->PlayLength ? uint64_t(buffer->PlayBegin) + buffer->PlayLength : frames;
  if (buffer->PlayBegin >= frames || end > frames) return XAUDIO2_E_INVALID_CALL;
  queued.m_end = uint32_t(end);
  if (buffer->LoopCount != 0) {
    // 1 to 254 are counted and 255 is endless; larger values are refused.
    if (buffer->LoopCount > XAUDIO2_MAX_LOOP_COUNT && buffer->LoopCount != XAUDIO2_LOOP_INFINITE)
      return XAUDIO2_E_INVALID_CALL;
    const uint64_t loopEnd = buffer->LoopLength ? uint64_t(buffer->LoopBegin) + buffer->LoopLength : end;
    // The loop has to end within the played range and after PlayBegin, or the first Advance would
    // already be past its end. It may begin before PlayBegin. With PlayBegin 0, an end of 500,
    // LoopBegin 100 and LoopLength 50, the loop is frames 100 to 149 and m_loopEnd is 150.
    if (buffer->LoopBegin >= loopEnd || loopEnd > end || loopEnd <= buffer->PlayBegin) return XAUDIO2_E_INVALID_CALL;
    queued.m_loopEnd = uint32_t(loopEnd);
  }
  if (isWma) {
    // Submitting threads share the one decoder, so they take turns. Decoding comes before the
    // graph lock, which keeps its cost out of the passes.
    std::lock_guard<std::mutex> decoding(m_decoding);
    if (!m_decoder->Decode(buffer->pAudioData, buffer->AudioBytes, queued.m_decoded)) return XAUDIO2_E_INVALID_CALL;
    // As long as the table says, which is at most one codec frame more than the packets give.
    if (frames > queued.m_decoded.size() / m_channels + kWmaFrameSlack) return XAUDIO2_E_INVALID_CALL;
    // Sample reads up to m_end, so there must be exactly as many frames as the table promises. If
    // it says 4096 and decoding gave 2048, the test above just passes and 2048 frames of silence
    // are appended; surplus frames are cut off.
    queued.m_decoded.resize(size_t(frames) * m_channels, 0.0f);
  }
  std::lock_guard<std::mutex> lock(m_engine->GraphLock());
  if (m_queue.size() >= XAUDIO2_MAX_BUFFERS_QUEUED) return XAUDIO2_E_INVALID_CALL;
  // An idle voice starts at the new buffer's first frame. Otherwise the position belongs to the
  // buffer now playing, and Advance sets it when this one comes to the front.
  if (m_queue.empty()) {
    m_position = buffer->PlayBegin;
    m_phase = 0.0;
  }
  m_queue.push_back(std::move(queued));
  return S_OK;
}

// One channel of one frame, scaled to about -1 to 1. There is no bounds check: frame has to lie
// below the buffer's m_end.
float SourceVoice::Sample(const QueuedBuffer& queued, uint32_t frame, uint32_t channel) const {
  // XMA2 plays as silence, but its frames still pass one by one, so buffer ends, loops and
  // SamplesPlayed come as they would with sound.
  if (m_format.wFormatTag == WAVE_FORMAT_XMA2_TAG) return 0.0f;
  if (m_format.wFormatTag == WAVE_FORMAT_WMAUDIO2_TAG) return queued.m_decoded[size_t(frame) * m_channels + channel];
  const uint32_t bytes = m_format.wBitsPerSample / 8;
  const uint8_t* at = queued.m_buffer.pAudioData + size_t(frame) * m_format.nBlockAlign + size_t(channel) * bytes;
  switch (bytes) {
    case 1:
      // 8-bit PCM is unsigned with silence at 128: 0 gives -1.0, 128 gives 0 and 255 gives about
      // 0.992.
      return (int(at[0]) - 128) / 128.0f;
    case 2:
      return int16_t(uint16_t(at[0] | at[1] << 8)) / 32768.0f;
    case 3:
      // The three bytes go into the top of the word, and the shift back down brings the sign with
      // it. FF FF FF thus becomes -1; placed at the bottom it would read as 16777215.
      return float(int32_t(uint32_t(at[0]) << 8 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 24) >> 8) / 8388608.0f;
    case 4:
      return float(int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24)) /
             2147483648.0f;
  }
  return 0.0f;
}

// Moves one source frame on and notes the events this causes. The queue must not be empty, and the
// front buffer may be gone afterwards.
void SourceVoice::Advance(std::vector<VoiceEvent>& events) {
  QueuedBuffer& front = m_queue.front();
  ++m_position;
  ++m_samplesPlayed;
  // Tested before the buffer's end, because m_loopEnd may equal m_end; the other way round, such a
  // buffer would end and not loop.
  if (front.HasActiveLoop() && m_position >= front.m_loopEnd) {
    m_position = front.m_buffer.LoopBegin;
    ++front.m_loopsDone;
    Event(events, VoiceEvent::kLoopEnd, front.m_buffer.pContext);
    return;
  }
  if (m_position < front.m_end) return;
  Event(events, VoiceEvent::kBufferEnd, front.m_buffer.pContext);
  if (front.m_buffer.Flags & XAUDIO2_END_OF_STREAM) Event(events, VoiceEvent::kStreamEnd, nullptr);
  // After this the reference front is invalid, so the events that need its context are noted
  // first. If the queue is now empty, the old position stays until SubmitSourceBuffer sets a new
  // one.
  m_queue.pop_front();
  if (!m_queue.empty()) m_position = m_queue.front().m_buffer.PlayBegin;
}

void SourceVoice::Render(uint32_t frames, uint32_t masterRate, std::vector<VoiceEvent>& events) {
  // Comes before the frame loop, so a stopped voice, rendered with 0 frames, still tells its
  // flushed buffers while no queued buffer is begun.
  for (void* context : m_flushed) Event(events, VoiceEvent::kBufferEnd, context);
  m_flushed.clear();
  // Starts as silence, so the rest of the pass is silent if the queue runs out in the middle.
  m_mix.assign(size_t(frames) * m_channels, 0.0f);
  // Source frames for each output frame: 24000 Hz at a ratio of 1.5 into a 48000 Hz master gives
  // 0.75.
  const double step = double(m_sampleRate) * m_ratio / double(masterRate);
  for (uint32_t frame = 0; frame < frames && !m_queue.empty(); ++frame) {
    QueuedBuffer& front = m_queue.front();
    if (!front.m_begun) {
      front.m_begun = true;
      Event(events, VoiceEvent::kBufferStart, front.m_buffer.pContext);
    }
    // The second frame for the interpolation. In an active loop the last frame is followed by
    // LoopBegin, which keeps the seam smooth. At the buffer's end the last frame is held, since
    // the next buffer is not looked at.
    uint32_t next = m_position + 1;
    if (front.HasActiveLoop() && next >= front.m_loopEnd) next = front.m_buffer.LoopBegin;
    if (next >= front.m_end) next = m_position;
    const float weight = float(m_phase);
    for (uint32_t channel = 0; channel < m_channels; ++channel) {
      const float a = Sample(front, m_position, channel);
      const float b = Sample(front, next, channel);
      // Linear between the two frames: with 0.2 and 0.6 and a weight of 0.25 the result is 0.3.
      m_mix[size_t(frame) * m_channels + channel] = a + (b - a) * weight;
    }
    m_phase += step;
    // A step of 2.5 advances two or three frames for one output frame, and short loops or buffers
    // may pass completely. Advance can empty the queue, so it is tested before every call.
    while (m_phase >= 1.0 && !m_queue.empty()) {
      m_phase -= 1.0;
      Advance(events);
    }
  }
}

// The thread starts in the body, when all members exist, because it uses the mutexes and flags at
// once.
Engine::Engine() : m_devices(GetXAudio2DeviceList()) { m_thread = std::thread([this] { ThreadMain(); }); }

Engine::~Engine() {
  {
    // Set under the lock so that the thread cannot miss the wake-up between testing the flag and
    // going to sleep.
    std::lock_guard<std::mutex> lock(m_clock);
    m_quit = true;
  }
  m_wake.notify_all();
  // The thread has to be gone before the voices are deleted, as a pass still running would use
  // them. What remains in m_voices are the voices that callers did not destroy.
  m_thread.join();
  for (VoiceBase* voice : m_voices) delete voice;
}

// The caller holds m_graph. The pointer is compared and not dereferenced, so one that is not in
// this graph, null included, simply gives null.
VoiceBase* Engine::FindVoice(IXAudio2Voice* voice) {
  for (VoiceBase* candidate : m_voices)
    if (candidate->Interface() == voice) return candidate;
  return nullptr;
}

// The new list is built in full and put in place at the end, so a refused call leaves the old
// sends working. Sends do not inherit anything from the old list: they start with the default
// matrix and an open filter.
HRESULT Engine::SetSends(VoiceBase& voice, const XAUDIO2_VOICE_SENDS* sends) {
  if (voice.m_kind == VoiceBase::Kind::kMaster) return sends && sends->SendCount ? XAUDIO2_E_INVALID_CALL : S_OK;
  std::vector<Send> next;
  auto add = [&](VoiceBase* target, uint32_t flags) {
    Send send;
    send.m_target = target;
    send.m_flags = flags;
    send.m_matrix = DefaultMatrix(voice.m_channels, target->m_channels);
    send.m_filterStates.resize(voice.m_channels);
    next.push_back(std::move(send));
  };
  // No list at all means one send to the master. A list with a count of 0 is different: the voice
  // keeps playing but is heard nowhere.
  if (!sends) {
    if (!m_master) return XAUDIO2_E_INVALID_CALL;
    add(m_master, 0);
  } else {
    if (sends->SendCount && !sends->pSends) return E_INVALIDARG;
    for (uint32_t i = 0; i < sends->SendCount; ++i) {
      VoiceBase* target = FindVoice(sends->pSends[i].pOutputVoice);
      // A source fills its m_mix itself and cannot receive sound, and a voice sending to itself
      // would add into the mix it is reading.
      if (!target || target == &voice || target->m_kind == VoiceBase::Kind::kSource) return XAUDIO2_E_INVALID_CALL;
      // Submixes send only to later stages.
      if (voice.m_kind == VoiceBase::Kind::kSubmix && target->m_kind == VoiceBase::Kind::kSubmix &&
          target->m_stage <= voice.m_stage)
        return XAUDIO2_E_INVALID_CALL;
      add(target, sends->pSends[i].Flags);
    }
  }
  voice.m_sends = std::move(next);
  return S_OK;
}

// The new chain is locked and referenced first and the old one let go afterwards, so a failure
// leaves the old chain in use. On a failure the effects already taken are unlocked and released;
// the one that failed has no reference yet. A null chain removes all effects.
HRESULT Engine::SetEffects(VoiceBase& voice, const XAUDIO2_EFFECT_CHAIN* chain) {
  std::vector<Effect> next;
  if (chain) {
    if (chain->EffectCount && !chain->pEffectDescriptors) return E_INVALIDARG;
    WAVEFORMATEX format;
    format.wFormatTag = 3;  // float
    format.nChannels = uint16_t(voice.m_channels);
    // The master's rate and not the voice's own, because the mixes that effects work on already
    // run at it. At 48000 the frame maximum below is 480.
    format.nSamplesPerSec = MasterRate();
    format.wBitsPerSample = 32;
    format.nBlockAlign = uint16_t(voice.m_channels * 4);
    XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS locked;
    locked.pFormat = &format;
    locked.MaxFrameCount = MasterRate() / 100;
    for (uint32_t i = 0; i < chain->EffectCount; ++i) {
      const XAUDIO2_EFFECT_DESCRIPTOR& descriptor = chain->pEffectDescriptors[i];
      // Effects work in place: their output has the voice's channels.
      if (!descriptor.pEffect || (descriptor.OutputChannels != 0 && descriptor.OutputChannels != voice.m_channels) ||
          FAILED(descriptor.pEffect->LockForProcess(1, &locked, 1, &locked))) {
        for (Effect& effect : next) {
          effect.m_effect->UnlockForProcess();
          effect.m_effect->Release();
        }
        return E_INVALIDARG;
      }
      // Taken before the old chain is released, so an effect that is in both chains is not deleted
      // in between.
      descriptor.pEffect->AddRef();
      next.push_back({descriptor.pEffect, descriptor.InitialState != 0});
    }
  }
  for (Effect& effect : voice.m_effects) {
    effect.m_effect->UnlockForProcess();
    effect.m_effect->Release();
  }
  voice.m_effects = std::move(next);
  return S_OK;
}

// Owns made from here on: after a failure it has been deleted and the caller must not touch it.
// One lock covers all the steps, so no pass sees the voice without its sends and effects.
HRESULT Engine::JoinGraph(VoiceBase* made, const XAUDIO2_VOICE_SENDS* sends, const XAUDIO2_EFFECT_CHAIN* effects) {
  std::lock_guard<std::mutex> lock(m_graph);
  m_voices.push_back(made);
  HRESULT result = SetSends(*made, sends);
  if (SUCCEEDED(result)) result = SetEffects(*made, effects);
  if (FAILED(result)) {
    // The last entry is still made, since the lock has been held from the push_back on.
    m_voices.pop_back();
    delete made;
  }
  return result;
}

HRESULT Engine::CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, uint32_t flags,
                                  float maxFrequencyRatio, IXAudio2VoiceCallback* callback,
                                  const XAUDIO2_VOICE_SENDS* sends, const XAUDIO2_EFFECT_CHAIN* effects) {
  if (!voice || !format) return E_POINTER;
  *voice = nullptr;
  uint16_t tag = format->wFormatTag;
  uint32_t xmaSamples = 0;
  if (tag == WAVE_FORMAT_EXTENSIBLE_TAG) tag = WAVE_FORMAT_PCM_TAG;  // its sub-format is integer PCM
  if (tag == WAVE_FORMAT_XMA2_TAG) {
    // These are the 52 - 18 bytes that follow the base fields. With fewer, the cast below would
    // read past the caller's format.
    if (format->cbSize < 34) return E_INVALIDARG;
    xmaSamples = reinterpret_cast<const XMA2WAVEFORMATEX*>(format)->SamplesEncoded;
  } else if (tag != WAVE_FORMAT_PCM_TAG && tag != WAVE_FORMAT_WMAUDIO2_TAG) {
    return XAUDIO2_E_INVALID_CALL;  // no decoder here
  }
  const uint32_t bits = format->wBitsPerSample;
  if (format->nChannels == 0 || format->nChannels > 64 || format->nSamplesPerSec < XAUDIO2_MIN_SAMPLE_RATE ||
      format->nSamplesPerSec > XAUDIO2_MAX_SAMPLE_RATE || maxFrequencyRatio <= 0.0f ||
      maxFrequencyRatio > XAUDIO2_MAX_FREQ_RATIO)
    return E_INVALIDARG;
  // The block align has to be exact, because FramesIn divides by it and Sample steps by it: 24-bit
  // stereo needs 2 × 24 / 8 = 6.
  if (tag == WAVE_FORMAT_PCM_TAG &&
      ((bits != 8 && bits != 16 && bits != 24 && bits != 32) || format->nBlockAlign != format->nChannels * bits / 8))
    return E_INVALIDARG;
  WAVEFORMATEX kept = *format;
  // Extensible formats are kept under the PCM tag, so later tests have three tags to tell apart.
  kept.wFormatTag = tag;
  auto* made = new SourceVoice(this, kept, xmaSamples, flags, maxFrequencyRatio, callback);
  // Asked before the voice joins the graph, so a plain delete is enough to undo it.
  if (!made->IsPlayable()) {
    delete made;
    return XAUDIO2_E_INVALID_CALL;
  }
  const HRESULT result = JoinGraph(made, sends, effects);
  if (SUCCEEDED(result)) *voice = made;
  return result;
}

HRESULT Engine::CreateSubmixVoice(IXAudio2SubmixVoice** voice, uint32_t channels, uint32_t sampleRate, uint32_t flags,
                                  uint32_t processingStage, const XAUDIO2_VOICE_SENDS* sends,
                                  const XAUDIO2_EFFECT_CHAIN* effects) {
  if (!voice) return E_POINTER;
  *voice = nullptr;
  if (channels == 0 || channels > 64 || sampleRate < XAUDIO2_MIN_SAMPLE_RATE || sampleRate > XAUDIO2_MAX_SAMPLE_RATE)
    return E_INVALIDARG;
  auto* made = new SubmixVoice(this, VoiceBase::Kind::kSubmix, channels, sampleRate, flags, processingStage);
  const HRESULT result = JoinGraph(made, sends, effects);
  if (SUCCEEDED(result)) *voice = made;
  return result;
}

HRESULT Engine::CreateMasteringVoice(IXAudio2MasteringVoice** voice, uint32_t channels, uint32_t sampleRate,
                                     uint32_t flags, uint32_t deviceIndex, const XAUDIO2_EFFECT_CHAIN* effects) {
  if (!voice) return E_POINTER;
  *voice = nullptr;
  if (deviceIndex >= m_devices.m_devices.size() || !m_devices.m_open) return XAUDIO2_E_INVALID_CALL;
  const XAUDIO2_DEVICE_DETAILS& device = m_devices.m_devices[deviceIndex];
  // A channel count or rate of 0 takes the device's own value, which then has to pass the same
  // limits.
  if (channels == 0) channels = device.OutputFormat.Format.nChannels;
  if (sampleRate == 0) sampleRate = device.OutputFormat.Format.nSamplesPerSec;
  if (channels == 0 || channels > 64 || sampleRate < XAUDIO2_MIN_SAMPLE_RATE || sampleRate > XAUDIO2_MAX_SAMPLE_RATE)
    return E_INVALIDARG;
  // Opened before any lock is taken, so a slow device does not stall a pass. On the failures below
  // the unique_ptr destroys it again.
  std::unique_ptr<XAudio2Output> output = m_devices.m_open(device, sampleRate, channels);
  if (!output) return XAUDIO2_E_DEVICE_INVALIDATED;
  std::lock_guard<std::mutex> delivery(m_delivery);
  std::lock_guard<std::mutex> lock(m_graph);
  if (m_master) return XAUDIO2_E_INVALID_CALL;
  auto* made = new MasteringVoice(this, VoiceBase::Kind::kMaster, channels, sampleRate, flags, 0);
  m_voices.push_back(made);
  // Set before SetEffects, which reads the rate through MasterRate; otherwise the effects would be
  // locked at the fallback rate and not at this master's.
  m_master = made;
  if (FAILED(SetEffects(*made, effects))) {
    m_voices.pop_back();
    m_master = nullptr;
    delete made;
    return E_INVALIDARG;
  }
  {
    std::lock_guard<std::mutex> clock(m_clock);
    // A clocked thread notices the change when its current 10 ms wait runs out, at the latest.
    m_manual = !output->IsRealTime();
  }
  m_output = std::move(output);
  *voice = made;
  return S_OK;
}

// Waits for the pass in progress and its callbacks, so it must not be called from a callback: that
// thread already holds m_delivery.
void Engine::Destroy(VoiceBase* voice) {
  std::lock_guard<std::mutex> delivery(m_delivery);
  std::lock_guard<std::mutex> lock(m_graph);
  m_voices.erase(std::remove(m_voices.begin(), m_voices.end(), voice), m_voices.end());
  // Every send to this voice goes first, or the next Route would write into a freed mix. The
  // senders keep their other sends.
  for (VoiceBase* other : m_voices)
    other->m_sends.erase(std::remove_if(other->m_sends.begin(), other->m_sends.end(),
                                        [voice](const Send& send) { return send.m_target == voice; }),
                         other->m_sends.end());
  if (voice == m_master) {
    m_master = nullptr;
    m_output.reset();
  }
  delete voice;
}

// Runs count passes on the pass thread and returns when they are done. False, with nothing run,
// means that passes follow the clock. A callback must not call this, since it would wait for its
// own thread.
bool Engine::RunPasses(uint32_t count) {
  std::unique_lock<std::mutex> lock(m_clock);
  if (!m_manual) return false;
  // Passes that others have asked for come first: with 10 done, 2 outstanding and a count of 3,
  // the wait lasts until 15 are done.
  const uint64_t target = m_passesDone + m_requested + count;
  m_requested += count;
  m_wake.notify_all();
  m_wake.wait(lock, [&] { return m_passesDone >= target || m_quit; });
  return true;
}

void Engine::ThreadMain() {
  auto next = std::chrono::steady_clock::now();
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(m_clock);
      if (m_manual) {
        m_wake.wait(lock, [&] { return m_quit || m_requested > 0 || !m_manual; });
        // Time spent waiting for requests must not count as lateness, or a change to clocked
        // passes would start with a burst of them.
        next = std::chrono::steady_clock::now();
      } else {
        // Counted from the last deadline and not from now, so the time a pass takes does not add
        // up to a drift. After an overlong pass the next ones follow without a wait until the
        // deadlines are met again.
        next += std::chrono::milliseconds(XAUDIO2_PASS_MILLISECONDS);
        m_wake.wait_until(lock, next, [&] { return m_quit || m_manual; });
        // The mode changed during the wait and nobody has asked for this pass, so the loop starts
        // over; a quit is then seen in the other branch.
        if (m_manual) continue;
      }
      if (m_quit) return;
    }
    // Runs without m_clock, which keeps the lock order and lets RunPasses add requests in the
    // meantime.
    RunPass();
    std::lock_guard<std::mutex> lock(m_clock);
    // A clocked pass may end just after the change to manual; with no request open it is not
    // counted.
    if (m_manual && m_requested > 0) {
      --m_requested;
      ++m_passesDone;
      m_wake.notify_all();
    }
  }
}

// Holds m_delivery from start to end but m_graph just for the copy and the mix, so callbacks may
// use voice functions that take the graph lock.
void Engine::RunPass() {
  std::lock_guard<std::mutex> delivery(m_delivery);
  std::vector<IXAudio2EngineCallback*> callbacks;
  std::vector<VoiceEvent> events;
  {
    std::lock_guard<std::mutex> lock(m_graph);
    callbacks = m_callbacks;
  }
  for (IXAudio2EngineCallback* callback : callbacks) callback->OnProcessingPassStart();
  {
    std::lock_guard<std::mutex> lock(m_graph);
    MixPass(events);
  }
  // Told in the order noted: voice by voice, and within a voice in playing order. Destroy cannot
  // run until this is over, so the voices behind the events still exist.
  for (const VoiceEvent& event : events) {
    switch (event.m_kind) {
      case VoiceEvent::kBufferStart:
        event.m_callback->OnBufferStart(event.m_context);
        break;
      case VoiceEvent::kBufferEnd:
        event.m_callback->OnBufferEnd(event.m_context);
        break;
      case VoiceEvent::kLoopEnd:
        event.m_callback->OnLoopEnd(event.m_context);
        break;
      case VoiceEvent::kStreamEnd:
        event.m_callback->OnStreamEnd();
        break;
      case VoiceEvent::kError:
        event.m_callback->OnVoiceError(event.m_context, event.m_error);
        break;
    }
  }
  for (IXAudio2EngineCallback* callback : callbacks) callback->OnProcessingPassEnd();
}

void Engine::RunEffects(VoiceBase& voice, uint32_t frames) {
  for (Effect& effect : voice.m_effects) {
    // The same description is input and output, so an effect overwrites the mix and the next one
    // in the chain reads its result.
    XAPO_PROCESS_BUFFER_PARAMETERS buffer;
    buffer.pBuffer = voice.m_mix.data();
    buffer.BufferFlags = XAPO_BUFFER_VALID;
    buffer.ValidFrameCount = frames;
    effect.m_effect->Process(1, &buffer, 1, &buffer, effect.m_enabled);
  }
}

// Applies the voice's filter and then its volume in place. This comes before Route, so all sends
// get the filtered and scaled signal.
void Engine::FinishVoice(VoiceBase& voice, uint32_t frames) {
  const bool filtered = !IsFilterOpen(voice.m_filter);
  for (uint32_t frame = 0; frame < frames; ++frame)
    for (uint32_t channel = 0; channel < voice.m_channels; ++channel) {
      float& sample = voice.m_mix[size_t(frame) * voice.m_channels + channel];
      if (filtered) sample = RunFilter(voice.m_filter, voice.m_filterStates[channel], sample);
      sample *= voice.m_volume;
    }
}

// Adds the voice's finished mix into its targets. The targets' mixes must already have this pass's
// size, which MixPass sees to first.
void Engine::Route(VoiceBase& voice, uint32_t frames) {
  std::vector<float> filtered;
  for (Send& send : voice.m_sends) {
    const std::vector<float>* input = &voice.m_mix;
    if ((send.m_flags & XAUDIO2_SEND_USEFILTER) && !IsFilterOpen(send.m_filter)) {
      // Filtered in a copy, because the voice's other sends need the mix without this send's
      // filter.
      filtered = voice.m_mix;
      for (uint32_t frame = 0; frame < frames; ++frame)
        for (uint32_t channel = 0; channel < voice.m_channels; ++channel) {
          float& sample = filtered[size_t(frame) * voice.m_channels + channel];
          sample = RunFilter(send.m_filter, send.m_filterStates[channel], sample);
        }
      input = &filtered;
    }
    VoiceBase& target = *send.m_target;
    for (uint32_t frame = 0; frame < frames; ++frame) {
      const float* in = input->data() + size_t(frame) * voice.m_channels;
      float* out = target.m_mix.data() + size_t(frame) * target.m_channels;
      for (uint32_t to = 0; to < target.m_channels; ++to) {
        const float* row = send.m_matrix.data() + size_t(to) * voice.m_channels;
        // With a row of 0.5 and 0.5 and a stereo frame of 0.4 and 0.2, this output gets 0.3 on top
        // of what other voices have added.
        float sum = 0.0f;
        for (uint32_t from = 0; from < voice.m_channels; ++from) sum += row[from] * in[from];
        out[to] += sum;
      }
    }
  }
}

void Engine::MixPass(std::vector<VoiceEvent>& events) {
  if (!m_master || !m_running) return;
  const uint32_t frames = m_master->m_sampleRate / 100;
  std::vector<VoiceBase*> submixes;
  // The receiving mixes are cleared before any source runs, since Route adds to them; clearing one
  // later would lose sound already sent there.
  for (VoiceBase* voice : m_voices)
    if (voice->m_kind != VoiceBase::Kind::kSource) {
      voice->m_mix.assign(size_t(frames) * voice->m_channels, 0.0f);
      if (voice->m_kind == VoiceBase::Kind::kSubmix) submixes.push_back(voice);
    }
  for (VoiceBase* voice : m_voices) {
    if (voice->m_kind != VoiceBase::Kind::kSource) continue;
    auto* source = static_cast<SourceVoice*>(voice);
    if (!source->IsStarted()) {
      source->Render(0, m_master->m_sampleRate, events);  // tells flushed buffers' ends
      continue;
    }
    source->Render(frames, m_master->m_sampleRate, events);
    FinishVoice(*source, frames);
    Route(*source, frames);
  }
  // A submix sends to submixes of higher stages only, so in rising order it has received
  // everything before it is processed. Equal stages cannot feed each other and keep their order of
  // creation.
  std::stable_sort(submixes.begin(), submixes.end(),
                   [](const VoiceBase* a, const VoiceBase* b) { return a->m_stage < b->m_stage; });
  for (VoiceBase* submix : submixes) {
    RunEffects(*submix, frames);
    FinishVoice(*submix, frames);
    Route(*submix, frames);
  }
  // The master comes last, when all sources and submixes have been added to it.
  RunEffects(*m_master, frames);
  FinishVoice(*m_master, frames);
  if (m_output) m_output->Write(m_master->m_mix.data(), frames);
}

}  // namespace

// The new engine starts with a count of 1, which belongs to the caller. The flags and the
// processor are ignored.
HRESULT XAudio2Create(IXAudio2** engine, uint32_t, uint32_t) {
  if (!engine) return E_POINTER;
  *engine = new Engine();
  return S_OK;
}

// The cast is unchecked, so the engine has to come from XAudio2Create; null gives false.
bool XAudio2RunPasses(IXAudio2* engine, uint32_t count) {
  return engine && static_cast<Engine*>(engine)->RunPasses(count);
}

// 0 stands for a null engine as well as for one without a master.
uint32_t XAudio2GetPassFrames(IXAudio2* engine) { return engine ? static_cast<Engine*>(engine)->PassFrames() : 0; }
