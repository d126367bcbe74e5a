/*
 * Plays one sound on an XAudio2 source voice: a load gives it a data source, Prepare makes the
 * voice and the output matrix, Submit queues the audio and Play starts it. A sound in memory is
 * queued as one buffer, while a streamed one alternates between two packets that UpdateStream
 * refills from the file and SubmitPacket queues. The voice's buffer-end callback runs on the
 * engine's thread, so it reads no file itself but leaves state flags and atomics for the next
 * Update. Play, Pause, Stop and Seek do nothing until the voice exists.
 */
#include "QXAudio/XAudio2/QXXAudio2GameSound.h"

#include "QXAudio/QXAudioClock.h"
#include "QXAudio/QXAudioManager.h"
#include "QXAudio/QXAudioSettings.h"
#include "QXAudio/XAudio2/QXXAudio2Audio.h"
#include "QXAudio/XAudio2/QXXAudio2StreamPacket.h"
#include "QXAudio/XAudio2/WaveHeaderReader.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

#include <algorithm>

namespace {

std::atomic<int32_t> g_liveSounds{0};

uint32_t StreamingThreshold() {
  QXAudioManager* manager = QXAudioManager::GetSingletonOrNull();
  return manager ? manager->GetSettings().m_streamingThreshold : 0;
}

}  // namespace

QXXAudio2GameSound::QXXAudio2GameSound(const QXResource::ID& resourceID, QXXAudio2Audio* audio)
    : QXGameSound(resourceID), m_audio(audio) {
  ++g_liveSounds;
  SetDistanceAttenuation(kSilence);
  // A straight fall over normalized distance, which X3DAudio wants to run from 0 to 1: point 0 is
  // (0, 1), point 2 is (0.4, 0.6) and point 5 is (1, 0).
  for (uint32_t i = 0; i < 6; ++i) m_curvePoints[i] = {float(i) / 5.0f, 1.0f - float(i) / 5.0f};
  m_volumeCurve.pPoints = m_curvePoints;
  m_volumeCurve.PointCount = 6;
  m_emitter.pCone = &m_cone;
  m_cone.InnerAngle = 0.0f;
  m_cone.OuterAngle = 0.0f;
  m_emitter.OrientFront = {0.0f, 0.0f, 1.0f};
  m_emitter.OrientTop = {0.0f, 1.0f, 0.0f};
  m_emitter.InnerRadius = kInnerRadius;
  m_emitter.InnerRadiusAngle = X3DAUDIO_PI;
  m_emitter.ChannelCount = 1;
  m_emitter.ChannelRadius = 0.0f;
  m_channelAzimuths.assign(1, 0.0f);
  m_emitter.pChannelAzimuths = m_channelAzimuths.data();
  m_emitter.pVolumeCurve = &m_volumeCurve;
  m_emitter.CurveDistanceScaler = 1.0f;
  m_emitter.DopplerScaler = 1.0f;
}

// The voice goes first: until it is destroyed the engine may still read from the data source's
// bytes or the packets, which XAudio2 does not copy.
QXXAudio2GameSound::~QXXAudio2GameSound() {
  if (m_voice) {
    if (m_audio) {
      m_audio->DestroyVoice(m_voice);
    } else {
      m_voice->DestroyVoice();
    }
  }
  m_voice = nullptr;
  m_dataSource.Release();
  for (QXXAudio2StreamPacket*& packet : m_packets) {
    if (packet) QXXAudio2StreamPacketPool::Return(packet);
    packet = nullptr;
  }
  --g_liveSounds;
}

int32_t QXXAudio2GameSound::GetLiveCount() { return g_liveSounds.load(); }

void QXXAudio2GameSound::ReportLoadFailure(const char* format) {
  if (QXAudioSettings::ShowsMissingAudioWarnings())
    ReportWarning(WarningCategory::Audio, format, GetName().c_str() ? GetName().c_str() : "");
}

bool QXXAudio2GameSound::LoadSync() {
  AddState(kStateLoading);
  m_dataSource = new QXXAudio2DataSrc();
  const bool ok = m_dataSource->OpenSync(GetResourceID(), StreamingThreshold());
  if (ok) {
    SetSize(m_dataSource->GetDataSize());
  } else {
    ReportLoadFailure("Unable to open Audio file: %s");
  }
  FinishLoad(ok);
  return ok;
}

// Once the read has started, FinishLoad is left to FinishAsyncLoad; when it cannot start, the load
// is ended as failed right here.
bool QXXAudio2GameSound::LoadAsync() {
  m_dataSource = new QXXAudio2DataSrc();
  if (m_dataSource->StartAsyncOpen(GetResourceID(), StreamingThreshold())) {
    AddState(kStateAsyncRead | kStateLoading);
    return true;
  }
  ReportLoadFailure("Unable to trigger async read: %s");
  FinishLoad(false);
  return false;
}

bool QXXAudio2GameSound::IsAsyncReadComplete() { return m_dataSource && m_dataSource->IsReadComplete(); }

bool QXXAudio2GameSound::FinishAsyncLoad() {
  // Waits for the read if it is still running, so IsAsyncReadComplete is the question to ask
  // first.
  const bool ok = m_dataSource && m_dataSource->FinishAsyncOpen();
  ClearState(kStateAsyncRead);
  if (ok) {
    SetSize(m_dataSource->GetDataSize());
  } else {
    ReportLoadFailure("Unable to open Audio file: %s");
  }
  FinishLoad(ok);
  // The load has ended either way: a failed sound goes in this pass.
  return true;
}

bool QXXAudio2GameSound::LoadExternal() {
  // The editor gives the engine no external audio source.
  ReportLoadFailure("Unable to open Audio file: %s");
  FinishLoad(false);
  return false;
}

bool QXXAudio2GameSound::Prepare() {
  QX_ASSERT(m_audio != nullptr,
            "XAudio2 sound missing audio implementation (it should have been assigned at construction.)");
  if (!m_audio || !m_dataSource || !m_dataSource->IsOpened()) {
    FinishLoad(false);
    return false;
  }
  // 1.
  SetDuration(m_dataSource->SamplesToMilliseconds(m_dataSource->GetTotalSamples()));
  // 2. One azimuth a channel: the emitter reads as many as the source has.
  const WAVEFORMATEX& format = m_dataSource->GetFormat();
  m_dsp.SrcChannelCount = format.nChannels;
  m_dsp.DstChannelCount = m_audio->GetOutputChannels();
  // One coefficient for each pair of source and output channel: stereo into 6 channels takes 12.
  // The pointer is set again afterwards because the vector may have moved its storage.
  m_matrix.assign(size_t(m_dsp.SrcChannelCount) * m_dsp.DstChannelCount, 0.0f);
  m_dsp.pMatrixCoefficients = m_matrix.data();
  m_channelAzimuths.assign(format.nChannels, 0.0f);
  m_emitter.pChannelAzimuths = m_channelAzimuths.data();
  m_emitter.ChannelCount = format.nChannels;
  // 3.
  m_voice = m_audio->CreateSourceVoice(format, GetBusSends(), IsStreamedSound() ? this : nullptr,
                                       (GetCreationFlags() & kCreateMusic) != 0);
  if (!m_voice) {
    FinishLoad(false);
    return false;
  }
  // 4.
  if (IsStreamedSound()) {
    for (QXXAudio2StreamPacket*& packet : m_packets)
      if (!packet) packet = QXXAudio2StreamPacketPool::Take();
  }
  // 5.
  ApplyOutputModel();
  AddState(kStatePrepared | kStateAlive);
  return true;
}

// Fields are copied one by one because the emitter and the curve hold pointers into their own
// sound; taking those over would tie this sound to the other's lifetime. The voice is not shared,
// so Prepare still has to make one.
void QXXAudio2GameSound::CopyFrom(const QXGameSound& other) {
  QXGameSound::CopyFrom(other);
  const auto* sound = dynamic_cast<const QXXAudio2GameSound*>(&other);
  if (!sound) return;
  std::copy(sound->m_curvePoints, sound->m_curvePoints + 6, m_curvePoints);
  m_emitter.InnerRadius = sound->m_emitter.InnerRadius;
  m_emitter.InnerRadiusAngle = sound->m_emitter.InnerRadiusAngle;
  m_emitter.CurveDistanceScaler = sound->m_emitter.CurveDistanceScaler;
  m_emitter.DopplerScaler = sound->m_emitter.DopplerScaler;
  m_emitter.ChannelRadius = sound->m_emitter.ChannelRadius;
  m_dsp.LPFDirectCoefficient = sound->m_dsp.LPFDirectCoefficient;
  m_dsp.LPFReverbCoefficient = sound->m_dsp.LPFReverbCoefficient;
  m_dsp.ReverbLevel = sound->m_dsp.ReverbLevel;
  m_dsp.DopplerFactor = sound->m_dsp.DopplerFactor;
  m_dataSource = sound->m_dataSource;
  // With an opened source there is nothing left to load.
  if (m_dataSource && m_dataSource->IsOpened()) AddState(kStateAlive | kStateLoaded);
}

bool QXXAudio2GameSound::Submit() {
  if (!m_voice || !m_dataSource) return false;
  const uint16_t tag = m_dataSource->GetFormatTag();
  const uint32_t blockAlign = m_dataSource->GetFormat().nBlockAlign;
  if (IsStreamedSound()) {
    QX_ASSERT(m_packets[0] && m_packets[1], "Submitting a stream before it's been setup.");
    if (!m_packets[0] || !m_packets[1] || tag != WAVE_FORMAT_WMAUDIO2) return false;
    // The queued buffers point into the packets, so they must leave the voice before the packets
    // are overwritten.
    FlushVoice();
    // A read still running into a packet must end before the packet is refilled here.
    m_dataSource->EndPendingRead();
    ClearState(kStateStreamRefill);
    SetReadPendingSince(0);
    if (blockAlign == 0) return false;
    const uint32_t half = m_dataSource->GetDataSize() / 2;
    QX_ASSERT(half % blockAlign == 0, "Buffer utilization must be multiple of xwma packet size.");
    // Each packet takes at most what it holds (its bytes and its excerpt of
    // the packet table); what the head holds beyond that is read again from
    // the file by the stream, which goes on from the bytes submitted.
    const uint32_t blocksPerPacket =
        std::min<uint32_t>(QXXAudio2StreamPacket::kCapacity / blockAlign, QXXAudio2StreamPacket::kTableEntries);
    // If a packet can hold 30 blocks of 2000 bytes, a half of 64000 is cut to 60000. The two
    // packets then queue 120000 bytes, and m_bytesSubmitted makes the stream go on from there.
    const uint32_t packetBytes = std::min<uint32_t>(half - half % blockAlign, blocksPerPacket * blockAlign);
    m_bytesSubmitted = 0;
    // Packet 0 is queued first and so plays out first, which makes it the first to refill.
    m_packetIndex = 0;
    for (QXXAudio2StreamPacket* packet : m_packets) {
      packet->m_size = packetBytes;
      packet->m_streamOffset = m_bytesSubmitted;
      std::copy(m_dataSource->GetData() + m_bytesSubmitted, m_dataSource->GetData() + m_bytesSubmitted + packetBytes,
                packet->m_data);
      if (!SubmitPacket(*packet)) return false;
      m_bytesSubmitted += packetBytes;
    }
    return true;
  }
  XAUDIO2_BUFFER buffer;
  buffer.Flags = XAUDIO2_END_OF_STREAM;
  buffer.AudioBytes = m_dataSource->GetDataSize();
  buffer.pAudioData = m_dataSource->GetData();
  // A start position of 0 means none was set, and the format's own beginning is used.
  buffer.PlayBegin = m_startPosition.load() != 0 ? m_startPosition.load() : m_dataSource->GetPlayBegin();
  if (GetCreationFlags() & kCreateLoopBits) {
    uint32_t begin = 0, end = 0;
    m_dataSource->GetLoopRegion(begin, end);
    // A loop from 1000 to 5000 gets a length of 4000. A start at 5000 or later gets no loop and
    // plays the tail once, which Stop relies on when it seeks to the loop's end.
    if (buffer.PlayBegin < end && begin < end) {
      buffer.LoopBegin = begin;
      buffer.LoopLength = end - begin;
      buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
    }
  }
  XAUDIO2_BUFFER_WMA wma;
  const bool isWma = tag == WAVE_FORMAT_WMAUDIO2;
  if (isWma) {
    wma.pDecodedPacketCumulativeBytes = m_dataSource->GetDecodedPacketTable().data();
    wma.PacketCount = blockAlign ? m_dataSource->GetDataSize() / blockAlign : 0;
  }
  if (FAILED(m_voice->SubmitSourceBuffer(&buffer, isWma ? &wma : nullptr))) {
    FinishLoad(false);
    return false;
  }
  ++m_buffersSubmitted;
  return true;
}

// Flushed buffers still raise OnBufferEnd, so their number is added before the flush: with two
// queued, the next two calls each take one off and do nothing else.
void QXXAudio2GameSound::FlushVoice() {
  if (IsStreamedSound()) {
    // The voice is stopped or has run dry here, so every queued buffer goes.
    XAUDIO2_VOICE_STATE state;
    m_voice->GetState(&state);
    m_flushedBufferEnds.fetch_add(state.BuffersQueued);
  }
  m_voice->FlushSourceBuffers();
}

bool QXXAudio2GameSound::SubmitPacket(QXXAudio2StreamPacket& packet) {
  if (!m_voice || !m_dataSource || m_dataSource->GetFormatTag() != WAVE_FORMAT_WMAUDIO2) return false;
  const uint32_t blockAlign = m_dataSource->GetFormat().nBlockAlign;
  const std::vector<uint32_t>& table = m_dataSource->GetDecodedPacketTable();
  const uint32_t packetCount = packet.m_size / blockAlign;
  const uint32_t first = packet.m_streamOffset / blockAlign;
  // A packet of more blocks than the table excerpt holds, or past the
  // table, is refused: the sound ends instead of reading past the table.
  if (packetCount > QXXAudio2StreamPacket::kTableEntries || packetCount == 0 || first >= table.size() ||
      table.size() - first < packetCount) {
    SetFinished(true);
    return false;
  }
  // XAudio2 wants decoded sizes that add up from the start of this buffer, while the table adds up
  // from the start of the file. With a table of 4096, 8192, 12288, 16384, a packet starting at
  // block 2 takes off 8192 and gets 4096, 8192.
  const uint32_t before = first == 0 ? 0 : table[first - 1];
  for (uint32_t i = 0; i < packetCount; ++i) packet.m_decodedPackets[i] = table[first + i] - before;
  XAUDIO2_BUFFER buffer;
  const bool last = m_dataSource->IsLastPacket(packet);
  buffer.Flags = last ? XAUDIO2_END_OF_STREAM : 0;
  buffer.pContext = reinterpret_cast<void*>(kLastPacketContext);
  buffer.AudioBytes = packet.m_size;
  buffer.pAudioData = packet.m_data;
  XAUDIO2_BUFFER_WMA wma{packet.m_decodedPackets, packetCount};
  // Only the last packet keeps the marked context, by which OnBufferEnd tells the end of the sound
  // from a packet to refill.
  if (!last) buffer.pContext = nullptr;
  if (FAILED(m_voice->SubmitSourceBuffer(&buffer, &wma))) {
    SetFinished(true);
    return false;
  }
  ++m_buffersSubmitted;
  return true;
}

uint64_t QXXAudio2GameSound::SamplesPlayed() const {
  if (!m_voice) return 0;
  XAUDIO2_VOICE_STATE state;
  m_voice->GetState(&state);
  return state.SamplesPlayed;
}

uint32_t QXXAudio2GameSound::GetPlaybackPosition() const {
  if (!m_voice || !m_dataSource) return 0;
  // Counts from the last start or seek: a start position of 48000 with 24000 samples played since
  // gives 72000. The clamp below keeps a huge count from wrapping.
  const uint64_t samples = m_startPosition.load() + (SamplesPlayed() - m_samplesPlayedAtStart);
  return m_dataSource->SamplesToMilliseconds(uint32_t(std::min<uint64_t>(samples, UINT32_MAX)));
}

void QXXAudio2GameSound::ApplyFrequency() {
  if (m_voice) m_voice->SetFrequencyRatio(ComputeFrequencyRatio());
}

void QXXAudio2GameSound::ApplyVolume() {
  if (m_voice) m_voice->SetVolume(ComputeLinearVolume());
}

void QXXAudio2GameSound::Play() {
  if (!m_voice || IsFinished()) return;
  if (AttenuatesWithDistance() && !HasState(kState3DComputed))
    ReportWarning(WarningCategory::Audio, "Sound output set to attenuate over distance, but no position has been set: %s",
                  GetName().c_str() ? GetName().c_str() : "");
  XAUDIO2_VOICE_STATE state;
  m_voice->GetState(&state);
  // A paused sound still has its buffers queued and goes on from its place; only an empty queue is
  // filled again.
  if (state.BuffersQueued == 0 && !Submit()) return;
  // Played again while its envelope is still running out, the sound starts over. The seek queues a
  // fresh buffer, because the old one has been told to leave its loop.
  if ((GetCreationFlags() & (kCreateEnvelopeFast | kCreateEnvelopeSlow)) != 0 && HasState(kStateExitingLoop) &&
      !HasState(kStatePaused)) {
    ClearState(kStateExitingLoop);
    m_startPosition.store(0);
    SeekToSample(0, false);
  }
  ApplyFrequency();
  m_samplesPlayedAtStart = SamplesPlayed();
  if (SUCCEEDED(m_voice->Start())) {
    AddState(kStatePlaying);
    ClearState(kStatePaused);
  }
}

void QXXAudio2GameSound::Pause() {
  if (!m_voice || HasState(kStateExitingLoop)) return;
  if (SUCCEEDED(m_voice->Stop())) {
    ClearState(kStatePlaying);
    AddState(kStatePaused);
  }
}

// An envelope sound that is playing does not stop at once: the slow kind finishes its current loop
// pass and then the tail, the fast kind jumps to the tail. It stays marked as playing until its
// audio has run out.
void QXXAudio2GameSound::Stop() {
  if (!m_voice || HasState(kStateExitingLoop)) return;
  const uint32_t flags = GetCreationFlags();
  if ((flags & (kCreateEnvelopeFast | kCreateEnvelopeSlow)) != 0 && HasState(kStatePlaying)) {
    if ((flags & kCreateEnvelopeFast) != 0 && m_dataSource) {
      uint32_t begin = 0, end = 0;
      m_dataSource->GetLoopRegion(begin, end);
      // The tail after the loop plays on; a loop that ends with the file has none.
      if (end < m_dataSource->GetTotalSamples()) SeekToSample(end, true);
    }
    m_voice->ExitLoop();
    AddState(kStateExitingLoop);
    return;
  }
  m_voice->Stop();
  // Other sounds are queued afresh from the start position, ready for the next Play; music and
  // loops keep their queue and resume where they stopped.
  if ((flags & (kCreateMusic | kCreateLoop)) == 0) {
    FlushVoice();
    Submit();
    m_samplesPlayedAtStart = SamplesPlayed();
  }
  ClearState(kStatePlaying | kStatePaused);
}

void QXXAudio2GameSound::Seek(uint32_t milliseconds) {
  if (!m_voice || !m_dataSource) return;
  const uint32_t rate = m_dataSource->GetFormat().nSamplesPerSec;
  // The product needs 64 bits: 100000 ms at 48000 Hz is 4800000000 before the division, more than
  // 32 bits hold.
  const uint64_t sample = uint64_t(milliseconds) * rate / 1000;
  if (sample >= m_dataSource->GetTotalSamples()) return;
  uint32_t aligned = uint32_t(sample);
  m_dataSource->AlignForFormat(aligned);
  SeekToSample(aligned, HasState(kStatePlaying));
}

// The caller must have checked the voice. The position is stored first because Submit reads it,
// and the voice is stopped before the flush because XAudio2 keeps the buffer being played when a
// running voice is flushed.
void QXXAudio2GameSound::SeekToSample(uint32_t sample, bool restart) {
  m_startPosition.store(sample);
  m_voice->Stop();
  FlushVoice();
  Submit();
  m_samplesPlayedAtStart = SamplesPlayed();
  // A sound that was not playing stays stopped at its new place.
  if (restart) m_voice->Start();
}

void QXXAudio2GameSound::Update() {
  // 1.
  QXGameSound::Update();
  // 2.
  const uint32_t now = QXAudioClock::Now();
  // The unsigned difference stays right when the clock wraps: 5 minus 0xFFFFFFF0 is 21.
  if (now - m_last3DUpdate > kUpdateInterval) {
    m_last3DUpdate = now;
    Update3D();
    if (m_voice) {
      XAUDIO2_VOICE_STATE state;
      m_voice->GetState(&state);
      m_buffersQueued = uint16_t(std::min<uint32_t>(state.BuffersQueued, 0xFFFF));
      // Sounds in memory have no voice callback, so their end is noticed here, by the empty queue.
      if (!IsStreamedSound() && HasState(kStatePlaying) && m_buffersQueued == 0) {
        ClearState(kStatePlaying | kStateExitingLoop);
        m_startPosition.store(0);
      }
    }
  }
  // 3.
  if (IsStreamedSound()) UpdateStream();
}

// Works in two steps over several updates: a refill request starts a read into the current packet,
// and once that read has ended the packet is queued and the other one becomes current.
void QXXAudio2GameSound::UpdateStream() {
  if (!m_voice || !m_packets[0] || !m_packets[1]) return;
  if (m_starved.exchange(false)) ReportStarved();
  QXXAudio2StreamPacket& packet = *m_packets[m_packetIndex];
  const uint32_t streamBytes = m_dataSource->GetRiffInfo().m_dataSize;
  if (HasState(kStateStreamRefill) && GetReadPendingSince() == 0) {
    if (m_bytesSubmitted >= streamBytes) return;
    packet.m_streamOffset = m_bytesSubmitted;
    if (m_dataSource->StreamRead(packet)) {
      // 0 stands for no read pending, so a clock at 0 is stored as 1.
      SetReadPendingSince(std::max<uint32_t>(QXAudioClock::Now(), 1));
      ClearState(kStateStreamRefill);
    } else {
      XAUDIO2_VOICE_STATE state;
      m_voice->GetState(&state);
      // A read that cannot start is tried again at the next update; it ends the sound only when
      // nothing is left to play.
      if (state.BuffersQueued == 0) {
        ReportStarved();
        SetFinished(true);
      }
    }
  } else if (GetReadPendingSince() != 0 && m_dataSource->FinishPacketRead(packet)) {
    // The reference above still names the packet just read, so switching the index first does not
    // change what is queued. The offset moves on by the bytes that really came.
    m_packetIndex ^= 1;
    m_bytesSubmitted += packet.m_size;
    SubmitPacket(packet);
    SetReadPendingSince(0);
  }
}

void QXXAudio2GameSound::ReportStarved() {
  ReportWarning(WarningCategory::Audio, "Async read request failed to occur in time. Stream starved.");
}

void QXXAudio2GameSound::OnBufferEnd(void* context) {
  // A flushed buffer did not play out.
  uint32_t flushed = m_flushedBufferEnds.load();
  // Takes one off the counter but never goes below 0, even if FlushVoice adds to it meanwhile; a
  // failed exchange reloads the value and tries again.
  while (flushed != 0 && !m_flushedBufferEnds.compare_exchange_weak(flushed, flushed - 1)) {
  }
  if (flushed != 0) return;
  if (reinterpret_cast<uintptr_t>(context) == kLastPacketContext) {
    ClearState(kStatePlaying | kStateExitingLoop);
    m_startPosition.store(0);
    return;
  }
  // An earlier packet's refill is still waiting or being read, so now the second packet has played
  // out too.
  if (HasState(kStateStreamRefill) || GetReadPendingSince() != 0) {
    // The stream cannot keep up: it fades out and goes.
    if (QXAudioManager* manager = QXAudioManager::GetSingletonOrNull())
      manager->FadeSound(GetSoundID(), kStarvedAttenuation, kStarvedFadeMilliseconds, QXAudioManager::kRelease);
    ClearState(kStateStreamRefill);
    m_starved.store(true);
  } else if (IsStreamedSound()) {
    // Only asks for the refill; UpdateStream starts the read, since an XAudio2 callback must not
    // hold up the engine's thread.
    AddState(kStateStreamRefill);
  }
}

void QXXAudio2GameSound::OnVoiceError(void*, HRESULT error) {
  ReportWarning(WarningCategory::Audio, "Error in audio stream %i", int(error));
}
