/*
 * Runs sound through one XAudio2 engine: each source voice sends to the mastering voice, to a
 * shared reverb submix when there is one, and to the measuring buses it asked for. Initialize
 * builds that graph and Shutdown takes it down from the senders to the mastering voice; a null
 * m_engine marks the unbuilt state. SetReverb only records a target and a time span, and the
 * callback at the end of a processing pass does the blending. m_busLock guards the bus lists and
 * m_reverbLock the blend; neither is taken while the other is held.
 */
#include "QXAudio/XAudio2/QXXAudio2Audio.h"

#include "QXAudio/QXAudioClock.h"
#include "QXAudio/QXIReverbType.h"
#include "QXAudio/XAudio2/QXXAudio2GameSound.h"
#include "QXAudio/XAudio2/QXXAudio2Listener.h"
#include "QXAudio/XAudio2/QXXAudio2Monitor.h"
#include "QXCore/QXAssert.h"

#include <algorithm>
#include <atomic>

const char* const QXXAudio2Audio::kPlatformID = "XAudio2";

namespace {

std::atomic<QXXAudio2Audio*> g_current{nullptr};
// GetBusPeakLevel points here for an index without a bus, so its caller can read a level without a
// test.
const float g_noPeak = 0.0f;
// XAudio2 runs submix voices in rising stage order, so the highest stage places the reverb and the
// buses after any lower one.
constexpr uint32_t kLastProcessingStage = 0xFFFFFFFFu;

XAUDIO2FX_REVERB_I3DL2_PARAMETERS Blend(const XAUDIO2FX_REVERB_I3DL2_PARAMETERS& from,
                                        const XAUDIO2FX_REVERB_I3DL2_PARAMETERS& to, float f) {
  auto mix = [f](float a, float b) { return a + f * (b - a); };
  // Room from -10000 to -1000 at f = 0.25 gives -7750; the cast drops any fraction.
  auto mixInt = [f](int32_t a, int32_t b) { return int32_t(float(a) + f * float(b - a)); };
  XAUDIO2FX_REVERB_I3DL2_PARAMETERS out;
  // Wet only: the dry sound reaches the mastering voice by its own send, and would be heard twice
  // if the reverb passed it on.
  out.WetDryMix = 100.0f;
  out.Room = mixInt(from.Room, to.Room);
  out.RoomHF = mixInt(from.RoomHF, to.RoomHF);
  out.RoomRolloffFactor = 0.0f;
  out.DecayTime = mix(from.DecayTime, to.DecayTime);
  out.DecayHFRatio = mix(from.DecayHFRatio, to.DecayHFRatio);
  out.Reflections = mixInt(from.Reflections, to.Reflections);
  out.ReflectionsDelay = mix(from.ReflectionsDelay, to.ReflectionsDelay);
  out.Reverb = mixInt(from.Reverb, to.Reverb);
  out.ReverbDelay = mix(from.ReverbDelay, to.ReverbDelay);
  out.Diffusion = mix(from.Diffusion, to.Diffusion);
  out.Density = mix(from.Density, to.Density);
  out.HFReference = mix(from.HFReference, to.HFReference);
  return out;
}

}  // namespace

XAUDIO2FX_REVERB_I3DL2_PARAMETERS DefaultI3DL2Reverb() {
  XAUDIO2FX_REVERB_I3DL2_PARAMETERS preset;
  preset.WetDryMix = 100.0f;
  // -10000 millibels is -100 dB, so the default reverb is practically silent.
  preset.Room = -10000;
  preset.RoomHF = 0;
  preset.RoomRolloffFactor = 0.0f;
  preset.DecayTime = 1.0f;
  preset.DecayHFRatio = 0.5f;
  preset.Reflections = -10000;
  preset.ReflectionsDelay = 0.02f;
  preset.Reverb = -10000;
  preset.ReverbDelay = 0.04f;
  preset.Diffusion = 100.0f;
  preset.Density = 100.0f;
  preset.HFReference = 5000.0f;
  return preset;
}

QXXAudio2Audio::QXXAudio2Audio() : m_currentReverb(DefaultI3DL2Reverb()), m_targetReverb(DefaultI3DL2Reverb()) {}

QXXAudio2Audio::~QXXAudio2Audio() {
  if (m_engine) Shutdown();
}

QXXAudio2Audio* QXXAudio2Audio::GetCurrent() { return g_current.load(); }

uint32_t QXXAudio2Audio::ClampRate(uint32_t rate) { return std::clamp(rate, kMinimumRate, kMaximumRate); }

bool QXXAudio2Audio::Initialize(const QXAudioInitSettings&) {
  // 1.
  if (FAILED(XAudio2Create(&m_engine, 0, XAUDIO2_ANY_PROCESSOR)) || !m_engine) return false;
  // 2. The default game device.
  uint32_t count = 0;
  m_engine->GetDeviceCount(&count);
  QX_ASSERT(count != 0, "Trying to get device details when system has no audio devices.");
  // Device 0 is used when no device carries the game role.
  uint32_t deviceIndex = 0;
  XAUDIO2_DEVICE_DETAILS details;
  uint32_t lastQueriedRate = 0;
  for (uint32_t index = 0; index < count; ++index) {
    if (FAILED(m_engine->GetDeviceDetails(index, &details))) continue;
    // The loop ends at the default game device, so this is then its rate; otherwise it is that of
    // the last device that answered.
    lastQueriedRate = details.OutputFormat.Format.nSamplesPerSec;
    if (details.Role & DefaultGameDevice) {
      deviceIndex = index;
      m_deviceFormat = details.OutputFormat;
      break;
    }
  }
  // 3-4.
  m_masterRate = ClampRate(m_deviceFormat.Format.nSamplesPerSec);
  if (FAILED(m_engine->CreateMasteringVoice(&m_masteringVoice, kOutputChannels, m_masterRate, 0, deviceIndex))) {
    m_engine->Release();
    // Null again, so that Shutdown, CreateBus and the destructor see an engine that was never
    // built.
    m_engine = nullptr;
    return false;
  }
  // 5.
  X3DAudioInitialize(kSpeakerMask, kSpeedOfSound, m_x3dAudio);
  m_initialized = 1;
  // 6.
  SetListener(new QXXAudio2Listener());
  g_current.store(this);
  // 7. The reverb: its absence leaves sounds without reverb sends.
  if (SUCCEEDED(XAudio2CreateReverb(&m_reverbEffect))) {
    // The 1 switches the effect on from the start, and the 2 is its output channel count.
    XAUDIO2_EFFECT_DESCRIPTOR descriptor{m_reverbEffect, 1, 2};
    XAUDIO2_EFFECT_CHAIN chain{1, &descriptor};
    if (SUCCEEDED(m_engine->CreateSubmixVoice(&m_reverbVoice, 2, ClampRate(lastQueriedRate), 0, kLastProcessingStage,
                                              nullptr, &chain))) {
      ApplyReverb(DefaultI3DL2Reverb());
      // Blending needs the reverb voice, so the callback is registered only once that exists; the
      // flag tells Shutdown whether to undo it.
      m_callbackRegistered = SUCCEEDED(m_engine->RegisterForCallbacks(this));
    } else {
      m_reverbVoice = nullptr;
    }
  }
  return true;
}

void QXXAudio2Audio::Shutdown() {
  if (!m_engine) return;
  // Processing stops before the callback is removed and the voices go.
  m_engine->StopEngine();
  if (m_callbackRegistered) m_engine->UnregisterForCallbacks(this);
  m_callbackRegistered = false;
  {
    std::lock_guard<std::mutex> lock(m_busLock);
    for (std::vector<Bus>* list : {&m_buses, &m_spareBuses}) {
      for (Bus& bus : *list) {
        // XAudio2 does not destroy a voice that another still sends to. Source voices must
        // therefore be gone before Shutdown, and the buses go before the mastering voice they
        // feed.
        if (bus.m_voice) bus.m_voice->DestroyVoice();
        if (bus.m_monitor) bus.m_monitor->Release();
      }
      list->clear();
    }
  }
  if (m_reverbVoice) m_reverbVoice->DestroyVoice();
  m_reverbVoice = nullptr;
  if (m_reverbEffect) m_reverbEffect->Release();
  m_reverbEffect = nullptr;
  if (m_masteringVoice) m_masteringVoice->DestroyVoice();
  m_masteringVoice = nullptr;
  m_engine->Release();
  m_engine = nullptr;
  m_initialized = 0;
  QXXAudio2Audio* self = this;
  // Clears the pointer only if it still names this object, so another instance that has since been
  // initialized stays current.
  g_current.compare_exchange_strong(self, nullptr);
}

QXGameSound* QXXAudio2Audio::CreateGameSound(const QXResource::ID& resourceID) {
  return new QXXAudio2GameSound(resourceID, this);
}

void QXXAudio2Audio::ReleaseGameSound(QXGameSound* sound) { delete sound; }

QXFixedString QXXAudio2Audio::GetPlatformID() const { return QXFixedString(kPlatformID); }

const X3DAUDIO_LISTENER* QXXAudio2Audio::GetListenerRecord() const {
  // The cast is unchecked: the listener set on this back end must be a QXXAudio2Listener, as
  // Initialize makes it.
  const auto* listener = static_cast<const QXXAudio2Listener*>(GetListener());
  return listener ? &listener->GetRecord() : nullptr;
}

void QXXAudio2Audio::SetReverb(const QXIReverbType* reverb, uint32_t blendMilliseconds) {
  // A null reverb leaves the present one, and any blend under way, as they are.
  if (!reverb) return;
  XAUDIO2FX_REVERB_I3DL2_PARAMETERS target;
  target.WetDryMix = 100.0f;
  target.Room = reverb->GetRoomFilter();
  target.RoomHF = reverb->GetRoomHFFilter();
  target.RoomRolloffFactor = 0.0f;
  target.DecayTime = reverb->GetDecayTime();
  target.DecayHFRatio = reverb->GetDecayHFRatio();
  target.Reflections = reverb->GetReflections();
  target.ReflectionsDelay = reverb->GetReflectDelay();
  target.Reverb = reverb->GetReverbAmp();
  target.ReverbDelay = reverb->GetReverbDelay();
  target.Diffusion = reverb->GetDiffusion();
  target.Density = reverb->GetDensity();
  target.HFReference = reverb->GetHFReference();
  const uint32_t now = QXAudioClock::Now();
  // Taken only after the reverb's getters have run, so the audio pass never waits for them.
  std::lock_guard<std::mutex> lock(m_reverbLock);
  m_targetReverb = target;
  m_blendStart = now;
  // 0 marks no blend: an immediate change still ends at a tick after now's.
  m_blendEnd = std::max<uint32_t>(now + blendMilliseconds, 1);
}

XAUDIO2FX_REVERB_I3DL2_PARAMETERS QXXAudio2Audio::GetCurrentReverb() {
  std::lock_guard<std::mutex> lock(m_reverbLock);
  return m_currentReverb;
}

void QXXAudio2Audio::ApplyReverb(const XAUDIO2FX_REVERB_I3DL2_PARAMETERS& parameters) {
  if (!m_reverbVoice) return;
  XAUDIO2FX_REVERB_PARAMETERS native;
  ReverbConvertI3DL2ToNative(&parameters, &native);
  // Index 0 is the reverb, the only effect in the voice's chain.
  m_reverbVoice->SetEffectParameters(0, &native, sizeof(native));
}

// XAudio2 calls this on its own processing thread, so the work under the lock is kept to a few
// copies and sums.
void QXXAudio2Audio::OnProcessingPassEnd() {
  XAUDIO2FX_REVERB_I3DL2_PARAMETERS apply;
  {
    std::lock_guard<std::mutex> lock(m_reverbLock);
    if (m_blendEnd == 0) return;
    const uint32_t now = QXAudioClock::Now();
    if (now >= m_blendEnd) {
      // m_currentReverb moves only when a blend ends. Until then each pass mixes from the same
      // start, and GetCurrentReverb returns that start, not the mix being heard.
      m_currentReverb = m_targetReverb;
      m_blendEnd = 0;
      apply = m_targetReverb;
    } else {
      // A blend from 1000 to 3000 gives 0.25 at 1500. The end lies after now in this branch, so
      // the divisor is above zero while the start is not later than now.
      const float f = float(now - m_blendStart) / float(m_blendEnd - m_blendStart);
      apply = Blend(m_currentReverb, m_targetReverb, f);
    }
  }
  ApplyReverb(apply);
}

int32_t QXXAudio2Audio::CreateBus() {
  if (!m_engine || !m_masteringVoice) return -1;
  std::lock_guard<std::mutex> lock(m_busLock);
  Bus bus;
  if (!m_spareBuses.empty()) {
    // A spare bus brings its voice and monitor with it, so no new voice is created.
    bus = m_spareBuses.back();
    m_spareBuses.pop_back();
  } else {
    bus.m_monitor = new QXXAudio2Monitor();
    XAUDIO2_EFFECT_DESCRIPTOR descriptor{bus.m_monitor, 1, 2};
    XAUDIO2_EFFECT_CHAIN chain{1, &descriptor};
    if (FAILED(m_engine->CreateSubmixVoice(&bus.m_voice, 2, m_masterRate, 0, kLastProcessingStage, nullptr, &chain))) {
      // Drops the reference from construction, the only one left when no voice was made.
      bus.m_monitor->Release();
      return -1;
    }
  }
  // Buses are measured, never heard.
  const float silence[2 * kOutputChannels] = {};
  // The bus still processes what it receives, so its monitor can measure a signal that adds
  // nothing to the output.
  bus.m_voice->SetOutputMatrix(m_masteringVoice, 2, kOutputChannels, silence);
  // The first empty slot is filled before the list grows; indices of live buses never shift, which
  // matters because sends refer to buses by index.
  for (size_t index = 0; index < m_buses.size(); ++index) {
    if (!m_buses[index].m_voice) {
      m_buses[index] = bus;
      return int32_t(index);
    }
  }
  m_buses.push_back(bus);
  return int32_t(m_buses.size() - 1);
}

void QXXAudio2Audio::ReleaseBus(int32_t index) {
  std::lock_guard<std::mutex> lock(m_busLock);
  // An index already released has no voice, so releasing it twice cannot put one bus on the spare
  // list twice.
  if (index < 0 || size_t(index) >= m_buses.size() || !m_buses[size_t(index)].m_voice) return;
  // Source voices may still send to this bus, which would keep XAudio2 from destroying it, so it
  // is parked for reuse.
  m_spareBuses.push_back(m_buses[size_t(index)]);
  m_buses[size_t(index)] = Bus();
}

const float* QXXAudio2Audio::GetBusPeakLevel(int32_t index) {
  std::lock_guard<std::mutex> lock(m_busLock);
  if (index < 0 || size_t(index) >= m_buses.size() || !m_buses[size_t(index)].m_monitor) return &g_noPeak;
  // The pointer is used after the lock is gone. That holds until Shutdown, since a released bus
  // keeps its monitor on the spare list.
  return m_buses[size_t(index)].m_monitor->GetPeak();
}

IXAudio2SourceVoice* QXXAudio2Audio::CreateSourceVoice(const WAVEFORMATEX& format,
                                                       const std::vector<uint32_t>& busSends,
                                                       IXAudio2VoiceCallback* callback, bool music) {
  QX_ASSERT(m_engine != nullptr, "Attempted to create Source Voice while uninitialized.");
  if (!m_engine || !m_masteringVoice) return nullptr;
  // Held to the end, so no bus can be released or moved between building the send list and setting
  // the levels.
  std::lock_guard<std::mutex> lock(m_busLock);
  // 1.
  std::vector<XAUDIO2_SEND_DESCRIPTOR> sends;
  sends.push_back({XAUDIO2_SEND_USEFILTER, m_masteringVoice});
  if (m_reverbVoice) sends.push_back({XAUDIO2_SEND_USEFILTER, m_reverbVoice});
  std::vector<uint32_t> existing;
  for (uint32_t send : busSends) {
    // 0x80000003 means bus 3 at 32768 / 65535, about half level.
    const uint32_t bus = send & 0xFFFF;
    if (bus < m_buses.size() && m_buses[bus].m_voice) {
      sends.push_back({0, m_buses[bus].m_voice});
      // Only sends that made it into the list get a level below, since XAudio2 accepts an output
      // matrix only for a voice's actual destinations.
      existing.push_back(send);
    }
  }
  // Points into the vector's storage, so sends must not grow between here and the creation of the
  // voice.
  XAUDIO2_VOICE_SENDS list{uint32_t(sends.size()), sends.data()};
  // 2.
  IXAudio2SourceVoice* voice = nullptr;
  // 2.0 is the highest frequency ratio the voice will accept, one octave up.
  if (FAILED(m_engine->CreateSourceVoice(&voice, &format, music ? XAUDIO2_VOICE_MUSIC : 0, 2.0f, callback, &list,
                                         nullptr)))
    return nullptr;
  // 3.
  if (m_reverbVoice) {
    const std::vector<float> silence(size_t(format.nChannels) * 2, 0.0f);
    // Without this the voice would start with XAudio2's default levels into the reverb; it stays
    // silent there until a level is set.
    voice->SetOutputMatrix(m_reverbVoice, format.nChannels, 2, silence.data());
  }
  for (uint32_t send : existing) SetBusLevelLocked(voice, format.nChannels, send & 0xFFFF, float(send >> 16) / 65535.0f);
  return voice;
}

void QXXAudio2Audio::SetBusSend(IXAudio2SourceVoice* voice, uint32_t busSend) {
  SetBusLevel(voice, busSend & 0xFFFF, float(busSend >> 16) / 65535.0f);
}

void QXXAudio2Audio::SetBusLevel(IXAudio2SourceVoice* voice, uint32_t bus, float level) {
  if (!voice) return;
  XAUDIO2_VOICE_DETAILS details;
  voice->GetVoiceDetails(&details);
  // Locks here and not in SetBusLevelLocked, because CreateSourceVoice calls that with the lock
  // already held and a std::mutex cannot be taken twice by one thread.
  std::lock_guard<std::mutex> lock(m_busLock);
  SetBusLevelLocked(voice, details.InputChannels, bus, level);
}

void QXXAudio2Audio::SetBusLevelLocked(IXAudio2SourceVoice* voice, uint32_t channels, uint32_t bus, float level) {
  if (bus >= m_buses.size() || !m_buses[bus].m_voice || channels > 2) return;
  // One level for each pair of source and bus channel: 2 entries for mono, 4 for stereo, so each
  // source channel feeds both bus channels.
  const std::vector<float> levels(size_t(channels) * 2, level);
  voice->SetOutputMatrix(m_buses[bus].m_voice, channels, 2, levels.data());
}

void QXXAudio2Audio::DestroyVoice(IXAudio2SourceVoice* voice) {
  // DestroyVoice waits until the engine has let go of the voice, so this must not be called from
  // an XAudio2 callback.
  if (voice) voice->DestroyVoice();
}
