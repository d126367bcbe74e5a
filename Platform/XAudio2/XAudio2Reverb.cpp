/*
 * Adds a reverb tail to interleaved float samples in place, keeping the tail in delay lines that
 * live on from one Process call to the next. Setting parameters clamps and stores them; delay
 * lengths and feedbacks are derived from them only while the effect is locked, because they depend
 * on the locked sample rate. Locking derives them too, so parameters set beforehand take effect
 * then. One mutex covers parameters and delay lines, so a pass runs wholly with the old set or
 * wholly with the new one.
 */
#include "Platform/XAudio2/XAudio2Reverb.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

// How the reverb sounds:
// - each of the two channels runs its input, delayed by ReflectionsDelay +
//   ReverbDelay, through four parallel feedback comb filters (delays 29.7,
//   37.1, 41.1 and 43.7 ms scaled by 0.5 + Density / 200), then two all-pass
//   filters (5 and 1.7 ms, gain 0.7 × Diffusion / 100);
// - a comb's feedback gives a decay of 60 dB over DecayTime: g = 10^(-3 d / T);
//   a one-pole low-pass in the loop damps the highs by DecayHFRatio;
// - the tail's level is Room + Reverb (millibels), the dry part stays at 1,
//   and WetDryMix blends them: out = dry (1 - mix) + wet mix, mix = WetDryMix / 100.
// Room HF, rolloff, reflections and HF reference shape nothing further here.

namespace {

const XAPO_REGISTRATION_PROPERTIES& ReverbProperties() {
  static const XAPO_REGISTRATION_PROPERTIES properties = [] {
    XAPO_REGISTRATION_PROPERTIES p;
    std::strcpy(p.FriendlyName, "AudioReverb");
    p.MajorVersion = 1;
    p.Flags = XAPO_FLAG_CHANNELS_MUST_MATCH | XAPO_FLAG_FRAMERATE_MUST_MATCH | XAPO_FLAG_BITSPERSAMPLE_MUST_MATCH |
              XAPO_FLAG_BUFFERCOUNT_MUST_MATCH | XAPO_FLAG_INPLACE_SUPPORTED | XAPO_FLAG_INPLACE_REQUIRED;
    return p;
  }();
  return properties;
}

// A ring of samples with one position for reading and writing. Read gives the oldest sample, Write
// replaces it and steps on, so one Read and then one Write per frame delay by exactly the ring's
// length: a ring of 3 gives back on frame 3 what was written on frame 0. m_damped is the low-pass
// state of a comb; the other lines leave it at 0.
struct ReverbDelayLine {
  std::vector<float> m_samples;
  size_t m_at = 0;
  float m_damped = 0.0f;
  void Resize(size_t length) {
    // At least one sample, or the modulo in Write would divide by zero.
    m_samples.assign(std::max<size_t>(length, 1), 0.0f);
    m_at = 0;
    m_damped = 0.0f;
  }
  float Read() const { return m_samples[m_at]; }
  void Write(float value) {
    m_samples[m_at] = value;
    m_at = (m_at + 1) % m_samples.size();
  }
};

class XAudio2ReverbEffect final : public CXAPOBase {
 public:
  XAudio2ReverbEffect() : CXAPOBase(ReverbProperties()) {}

  HRESULT LockForProcess(uint32_t inputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* inputs,
                         uint32_t outputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* outputs) override {
    // The base goes first, because Rebuild reads the locked format.
    const HRESULT result = CXAPOBase::LockForProcess(inputCount, inputs, outputCount, outputs);
    if (FAILED(result)) return result;
    std::lock_guard<std::mutex> lock(m_lock);
    Rebuild();
    return S_OK;
  }

  HRESULT SetParameters(const void* parameters, uint32_t size) override {
    if (!parameters || size != sizeof(XAUDIO2FX_REVERB_PARAMETERS)) return E_INVALIDARG;
    XAUDIO2FX_REVERB_PARAMETERS next;
    std::memcpy(&next, parameters, sizeof(next));
    std::lock_guard<std::mutex> lock(m_lock);
    m_parameters = ClampReverbParameters(next);
    // Before locking, the values are only stored and LockForProcess rebuilds with them. While
    // locked, each call cuts off the sounding tail, even when the values are unchanged.
    if (IsLocked()) Rebuild();
    return S_OK;
  }

  void Process(uint32_t inputCount, const XAPO_PROCESS_BUFFER_PARAMETERS* inputs, uint32_t,
               XAPO_PROCESS_BUFFER_PARAMETERS* outputs, BOOL isEnabled) override {
    // A disabled effect leaves samples and flags as they are, and its delay lines stand still.
    if (inputCount == 0 || !isEnabled) return;
    std::lock_guard<std::mutex> lock(m_lock);
    float* samples = static_cast<float*>(inputs[0].pBuffer);
    // Channels after the second are stepped over by the stride and stay unprocessed.
    const uint32_t channels = std::min<uint32_t>(GetLockedFormat().nChannels, 2);
    const uint32_t stride = GetLockedFormat().nChannels;
    const uint32_t frames = inputs[0].ValidFrameCount;
    // The contents of a silent buffer are not taken as input, but its frames still run, so that
    // the tail rings on into it.
    const bool silentIn = inputs[0].BufferFlags == XAPO_BUFFER_SILENT;
    const float mix = m_parameters.WetDryMix / 100.0f;
    // Millibels are hundredths of a decibel, hence 2000 for an amplitude: the default parameters
    // give (-1000 + 200) / 2000 = -0.4, a gain of about 0.4.
    const float wetGain = std::pow(10.0f, (m_parameters.Room + m_parameters.Reverb) / 2000.0f);
    const float diffusion = 0.7f * m_parameters.Diffusion / 100.0f;
    // A ratio of 0.83 damps by 0.17, the lowest ratio of 0.1 by 0.9, and a ratio of 1 or more not
    // at all.
    const float damping = std::clamp(1.0f - m_parameters.DecayHFRatio, 0.0f, 0.9f);
    bool audible = false;
    for (uint32_t channel = 0; channel < channels; ++channel) {
      Channel& state = m_channels[channel];
      for (uint32_t frame = 0; frame < frames; ++frame) {
        float& sample = samples[frame * stride + channel];
        const float dry = silentIn ? 0.0f : sample;
        const float delayed = state.m_preDelay.Read();
        state.m_preDelay.Write(dry);
        float wet = 0.0f;
        for (uint32_t comb = 0; comb < 4; ++comb) {
          ReverbDelayLine& line = state.m_combs[comb];
          const float out = line.Read();
          // Only the part fed back is damped; the comb's output is taken before the filter.
          line.m_damped = out * (1.0f - damping) + line.m_damped * damping;
          line.Write(delayed + line.m_damped * m_feedback[comb]);
          wet += out;
        }
        wet *= 0.25f;
        for (ReverbDelayLine& line : state.m_allPasses) {
          const float buffered = line.Read();
          // The filters run in series: wet carries the first one's output into the second.
          const float out = buffered - diffusion * wet;
          line.Write(wet + diffusion * out);
          wet = out;
        }
        sample = dry * (1.0f - mix) + wet * wetGain * mix;
        // One non-zero sample marks the whole buffer valid, so it is reported silent only when the
        // tail adds exactly nothing.
        audible = audible || sample != 0.0f;
      }
    }
    if (outputs) outputs[0].BufferFlags = audible ? XAPO_BUFFER_VALID : XAPO_BUFFER_SILENT;
    if (outputs) outputs[0].ValidFrameCount = frames;
  }

 private:
  struct Channel {
    ReverbDelayLine m_preDelay;
    ReverbDelayLine m_combs[4];
    ReverbDelayLine m_allPasses[2];
  };

  // Delay lengths and feedbacks for the current parameters and rate; the
  // tails start again from silence.
  void Rebuild() {
    const float rate = float(std::max<uint32_t>(GetLockedFormat().nSamplesPerSec, 1000));
    static const float kCombMilliseconds[4] = {29.7f, 37.1f, 41.1f, 43.7f};
    static const float kAllPassMilliseconds[2] = {5.0f, 1.7f};
    const float scale = 0.5f + m_parameters.Density / 200.0f;
    for (Channel& channel : m_channels) {
      channel.m_preDelay.Resize(size_t((m_parameters.ReflectionsDelay + m_parameters.ReverbDelay) * rate) + 1);
      for (uint32_t comb = 0; comb < 4; ++comb) {
        const float seconds = kCombMilliseconds[comb] * scale / 1000.0f;
        // At 48000 Hz and density 100 the first comb holds 1425 samples (0.0297 × 48000, cut to a
        // whole number), and a decay of 1.49 s gives it a feedback of about 0.87. The clamped
        // DecayTime is at least 0.1, which keeps the division defined and the feedback below 1.
        channel.m_combs[comb].Resize(size_t(seconds * rate));
        m_feedback[comb] = std::pow(10.0f, -3.0f * seconds / m_parameters.DecayTime);
      }
      for (uint32_t pass = 0; pass < 2; ++pass)
        channel.m_allPasses[pass].Resize(size_t(kAllPassMilliseconds[pass] / 1000.0f * rate));
    }
  }

  std::mutex m_lock;  // parameters are set on the caller's thread, used on the processing thread
  XAUDIO2FX_REVERB_PARAMETERS m_parameters;
  Channel m_channels[2];
  float m_feedback[4] = {};
};

}  // namespace

void ReverbConvertI3DL2ToNative(const XAUDIO2FX_REVERB_I3DL2_PARAMETERS* i3dl2, XAUDIO2FX_REVERB_PARAMETERS* native) {
  // With either pointer null nothing is written.
  if (i3dl2 && native) *native = *i3dl2;
}

XAUDIO2FX_REVERB_PARAMETERS ClampReverbParameters(const XAUDIO2FX_REVERB_PARAMETERS& in) {
  XAUDIO2FX_REVERB_PARAMETERS out = in;
  out.WetDryMix = std::clamp(in.WetDryMix, 0.0f, 100.0f);
  out.Room = std::clamp(in.Room, -10000, 0);
  out.RoomHF = std::clamp(in.RoomHF, -10000, 0);
  out.RoomRolloffFactor = std::clamp(in.RoomRolloffFactor, 0.0f, 10.0f);
  out.DecayTime = std::clamp(in.DecayTime, 0.1f, 20.0f);
  out.DecayHFRatio = std::clamp(in.DecayHFRatio, 0.1f, 2.0f);
  out.Reflections = std::clamp(in.Reflections, -10000, 1000);
  out.ReflectionsDelay = std::clamp(in.ReflectionsDelay, 0.0f, 0.3f);
  out.Reverb = std::clamp(in.Reverb, -10000, 2000);
  out.ReverbDelay = std::clamp(in.ReverbDelay, 0.0f, 0.1f);
  out.Diffusion = std::clamp(in.Diffusion, 0.0f, 100.0f);
  out.Density = std::clamp(in.Density, 0.0f, 100.0f);
  out.HFReference = std::clamp(in.HFReference, 20.0f, 20000.0f);
  return out;
}

HRESULT XAudio2CreateReverb(IXAPO** effect) {
  if (!effect) return E_POINTER;
  *effect = new XAudio2ReverbEffect();
  return S_OK;
}
