// QXXAudio2GameSound's place in space: output models, the distance curve,
// the emitter and the positional calculation.

#include "QXAudio/XAudio2/QXXAudio2GameSound.h"

#include "QXAudio/QXAudioManager.h"
#include "QXAudio/QXISoundOutputModel.h"
#include "QXAudio/XAudio2/QXXAudio2Audio.h"
#include "QXAudio/XAudio2/QXXAudio2Listener.h"

#include <algorithm>
#include <cmath>

namespace {

// Without a manager the position comes from the audio implementation's own listener, and without
// that from a default NiPoint3, so callers need no null check.
NiPoint3 ListenerPosition() {
  QXAudioManager* manager = QXAudioManager::GetSingletonOrNull();
  if (manager) return manager->GetListenerPosition();
  QXAudioImplementation* implementation = QXAudioManager::GetAudioImplementation();
  return implementation && implementation->GetListener() ? implementation->GetListener()->GetPosition() : NiPoint3();
}

float Dot(const X3DAUDIO_VECTOR& a, const X3DAUDIO_VECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
X3DAUDIO_VECTOR Minus(const X3DAUDIO_VECTOR& a, const X3DAUDIO_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

// An output model, when set, decides alone; the creation flag counts only for a sound without one.
bool QXXAudio2GameSound::UsesX3DAudio() const {
  QXISoundOutputModel* model = GetOutputModel();
  return model ? model->UsesHRTF() : (GetCreationFlags() & kCreate3D) != 0;
}

bool QXXAudio2GameSound::UsesSpeakerMode() const {
  QXISoundOutputModel* model = GetOutputModel();
  return model ? model->UsesSpeakerOutput() && model->AttenuatesWithDistance()
               : (GetCreationFlags() & kCreateSpeakerAttenuated) != 0;
}

// Rebuilds the routing from the model: speaker matrix, reverb send, bus sends, then volume. It
// returns without touching the voice if voice, model or audio is absent. Update3D later overwrites
// the speaker matrix and reverb send of a sound positioned through X3DAudio.
void QXXAudio2GameSound::ApplyOutputModel() {
  QXISoundOutputModel* model = GetOutputModel();
  if (!m_voice || !model || !m_audio) return;
  const uint32_t sources = m_dsp.SrcChannelCount;
  const uint32_t speakers = m_audio->GetOutputChannels();
  // 1. levels[speaker × sources + source].
  std::vector<float> levels(size_t(sources) * speakers, 0.0f);
  if (model->UsesSpeakerOutput()) {
    std::vector<float> row(speakers, 0.0f);
    for (uint32_t source = 0; source < sources; ++source) {
      // Clearing the row for each source keeps the previous source's levels out of entries the
      // model leaves unwritten.
      std::fill(row.begin(), row.end(), 0.0f);
      model->GetSpeakerOutputLevels(sources, source, speakers, row.data());
      for (uint32_t speaker = 0; speaker < speakers; ++speaker) levels[size_t(speaker) * sources + source] = row[speaker];
    }
  } else if (sources == 1 && speakers >= 6) {
    // With one source the matrix index is simply the speaker index, so the six values copy
    // straight in; speakers past the sixth stay at zero.
    const float mono[6] = {1.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0.5f};
    std::copy(mono, mono + 6, levels.begin());
  } else if (sources == 2 && speakers >= 6) {
    levels[0 * 2 + 0] = 1.0f;  // left to front left
    levels[4 * 2 + 0] = 0.5f;  // and back left
    levels[1 * 2 + 1] = 1.0f;  // right to front right
    levels[5 * 2 + 1] = 0.5f;  // and back right
  }
  m_voice->SetOutputMatrix(m_audio->GetMasteringVoice(), sources, speakers, levels.data());
  // 2.
  if (IXAudio2SubmixVoice* reverb = m_audio->GetReverbVoice()) {
    const std::vector<float> send(size_t(sources) * 2, model->GetReverbSendLevel());
    m_voice->SetOutputMatrix(reverb, sources, 2, send.data());
  }
  // 3.
  for (uint32_t busSend : GetBusSends()) {
    // The low 16 bits name the bus and the high 16 hold the level: 0x80000002 is bus 2 at 32768 /
    // 65535, about 0.5. A bus the model does not send to is still set, to zero, which silences an
    // earlier send.
    const uint32_t bus = busSend & 0xFFFF;
    const float level = model->SendsToBus(bus) ? std::clamp(float(busSend >> 16) / 65535.0f, 0.0f, 1.0f) : 0.0f;
    m_audio->SetBusLevel(m_voice, bus, level);
  }
  // 4.
  ApplyVolume();
}

// Spreads five percentages over six curve points (50 becomes 0.5). The first fills points 0 and 1,
// so the curve is flat up to the minimum distance.
void QXXAudio2GameSound::SetAttenuationCurve(const uint16_t points[5]) {
  m_curvePoints[0].DSPSetting = points[0] / 100.0f;
  m_curvePoints[1].DSPSetting = points[0] / 100.0f;
  for (uint32_t i = 1; i < 5; ++i) m_curvePoints[i + 1].DSPSetting = points[i] / 100.0f;
}

// Places curve points 1 to 5 at the quarters of the range, as fractions of the maximum, which
// CurveDistanceScaler turns back into distances. A minimum of 100 and maximum of 500 give 0.2,
// 0.4, 0.6, 0.8 and 1. A maximum of zero gives 0 for points 1 to 4 instead of dividing by it.
void QXXAudio2GameSound::SetMinMaxDistance(float minimum, float maximum) {
  StoreDistances(minimum, maximum);
  auto at = [&](float distance) { return maximum > 0.0f ? std::clamp(distance / maximum, 0.0f, 1.0f) : 0.0f; };
  const float span = maximum - minimum;
  m_curvePoints[1].Distance = at(minimum);
  m_curvePoints[2].Distance = at(minimum + 0.25f * span);
  m_curvePoints[3].Distance = at(minimum + 0.5f * span);
  m_curvePoints[4].Distance = at(minimum + 0.75f * span);
  m_curvePoints[5].Distance = 1.0f;
  m_emitter.CurveDistanceScaler = maximum;
  Update3D();
}

// A sound created at the listener ignores the given position. Only the first placement
// recalculates at once; later ones move the emitter and distance and leave the rest to the next
// Update3D.
void QXXAudio2GameSound::SetPosition(const NiPoint3& position) {
  const NiPoint3 listener = ListenerPosition();
  const NiPoint3 placed = (GetCreationFlags() & kCreateAtListener) ? listener : position;
  m_emitter.Position = ToX3DAudio(placed);
  const float dx = placed.x - listener.x, dy = placed.y - listener.y, dz = placed.z - listener.z;
  SetDistanceToListener(std::sqrt(dx * dx + dy * dy + dz * dz));
  if (!HasState(kState3DComputed)) {
    // The state must be set first, because Update3D returns early without it.
    AddState(kState3DComputed);
    Update3D();
  }
}

// This is the emitter's place, which for a moving sound is the path point chosen by the last
// Update3D, not its target.
NiPoint3 QXXAudio2GameSound::GetPosition() const { return FromX3DAudio(m_emitter.Position); }

// Picks the emitter's place, measures its distance, then sets either the X3DAudio matrix or a
// plain attenuation. The chosen place is stored back, so a moving sound's next path starts there.
void QXXAudio2GameSound::Update3D() {
  // 1.
  if (!AttenuatesWithDistance() || !m_voice || !m_audio || !HasState(kState3DComputed)) return;
  const X3DAUDIO_LISTENER* listenerRecord = m_audio->GetListenerRecord();
  if (!listenerRecord) return;
  const X3DAUDIO_VECTOR listener = listenerRecord->Position;
  // 2.
  X3DAUDIO_VECTOR emitter = m_emitter.Position;
  if (GetCreationFlags() & kCreateAtListener) {
    emitter = listener;
  } else if ((GetCreationFlags() & kCreateMoving) && HasState(kStatePositionSet)) {
    // Finds the point nearest the listener on the segment from the emitter to m_position, so a
    // fast sound is heard at its closest pass. From (0,0,0) to (10,0,0) with the listener at
    // (4,0,3), along is 40 and length, a squared length, is 100: t is 0.4 and the emitter lands on
    // (4,0,0), 3 away.
    const X3DAUDIO_VECTOR target = ToX3DAudio(m_position);
    const X3DAUDIO_VECTOR move = Minus(target, emitter);
    const float along = Dot(Minus(listener, emitter), move);
    const float length = Dot(move, move);
    // Testing this first also covers a move of zero length, where the division below would be 0 /
    // 0.
    if (along >= length) {
      emitter = target;
    } else if (along > 0.0f) {
      const float t = along / length;
      emitter = {emitter.x + move.x * t, emitter.y + move.y * t, emitter.z + move.z * t};
    }
  }
  // 3.
  const X3DAUDIO_VECTOR offset = Minus(emitter, listener);
  const float distance = std::sqrt(Dot(offset, offset));
  SetDistanceToListener(distance);
  const float minimum = GetMinimumDistance();
  const float maximum = GetMaximumDistance();
  if (UsesX3DAudio() && !m_matrix.empty()) {
    // 4.
    if (maximum <= distance) {
      SetDistanceAttenuation(kSilence);
    } else {
      // The calculated matrix already contains the distance falloff, so no further attenuation is
      // added.
      SetDistanceAttenuation(0);
      m_emitter.Position = emitter;
      // The calculation reads m_emitter, hence the store just before. Its matrix is then taken
      // from m_matrix, so m_dsp's coefficient pointer must refer to that vector's storage.
      X3DAudioCalculate(m_audio->GetX3DAudioHandle(), listenerRecord, &m_emitter, kCalculateFlags, &m_dsp);
      m_voice->SetOutputMatrix(m_audio->GetMasteringVoice(), m_dsp.SrcChannelCount, m_dsp.DstChannelCount,
                               m_matrix.data());
      if (IXAudio2SubmixVoice* reverb = m_audio->GetReverbVoice()) {
        const float model = GetOutputModel() ? GetOutputModel()->GetReverbSendLevel() : 1.0f;
        const std::vector<float> send(size_t(m_dsp.SrcChannelCount) * 2, model * m_dsp.ReverbLevel);
        m_voice->SetOutputMatrix(reverb, m_dsp.SrcChannelCount, 2, send.data());
      }
      XAUDIO2_FILTER_PARAMETERS filter;
      filter.Type = LowPassFilter;
      // Converts the coefficient to XAudio2's filter frequency: 1 gives 2 × sin(30°) = 1, fully
      // open, and 0.5 gives about 0.52. The cap stops rounding from passing XAudio2's maximum of
      // 1.
      filter.Frequency = std::min(1.0f, 2.0f * std::sin(X3DAUDIO_PI / 6.0f * m_dsp.LPFDirectCoefficient));
      filter.OneOverQ = 1.0f;
      m_voice->SetOutputFilterParameters(m_audio->GetMasteringVoice(), &filter);
    }
  } else if (UsesSpeakerMode() && std::fabs(maximum - minimum) > 1.0f) {
    // 5.
    const float q1 = minimum + 0.25f * (maximum - minimum);
    const float q2 = minimum + 0.5f * (maximum - minimum);
    const float q3 = minimum + 0.75f * (maximum - minimum);
    // Interpolates linearly between two curve points. With a range of 100 to 500, distance 250
    // lies halfway from q1 (200) to q2 (300); levels of 0.6 and 0.4 there give a gain of 0.5.
    auto between = [&](float from, float to, uint32_t a, uint32_t b) {
      const float t = (distance - from) / (to - from);
      return m_curvePoints[a].DSPSetting + t * (m_curvePoints[b].DSPSetting - m_curvePoints[a].DSPSetting);
    };
    float gain = 1.0f;
    if (maximum <= distance) {
      gain = 0.00001f;
    } else if (distance > q3) {
      gain = between(q3, maximum, 4, 5);
    } else if (distance > q2) {
      gain = between(q2, q3, 3, 4);
    } else if (distance > q1) {
      gain = between(q1, q2, 2, 3);
    } else if (distance > minimum) {
      gain = between(minimum, q1, 1, 2);
    }
    // The floor keeps log10 away from zero and limits the attenuation to 100 dB, stored as about
    // 10000.
    gain = std::max(gain, 0.00001f);
    // Attenuation is in hundredths of a decibel: a gain of 0.5 is about -6.02 dB and becomes 602.
    SetDistanceAttenuation(uint16_t(std::min(std::fabs(20.0f * std::log10(gain)) * 100.0f, 65535.0f)));
  }
  // 6.
  m_emitter.Position = emitter;
  ApplyVolume();
}
