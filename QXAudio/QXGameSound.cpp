/*
 * Holds the part of a sound that is common to the back ends: its state flags, its loudness and
 * pitch calculations, and the stop and restart by distance. Setters store a value and, for volume
 * and output model, call the back end's virtual method to apply it. Volumes and attenuations meet
 * in ComputeAttenuation, from which ComputeLinearVolume derives a linear gain. FinishLoad
 * publishes the result of a load through the atomic flags.
 */
#include "QXAudio/QXGameSound.h"

#include "QXAudio/QXAudioManager.h"
#include "QXAudio/QXISoundCategory.h"
#include "QXAudio/QXISoundOutputModel.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXRandomNumberGenerator.h"

#include <algorithm>
#include <cmath>

QXGameSound::QXGameSound(const QXResource::ID& resourceID) : m_resourceID(resourceID), m_name("") {}

// The queue has no destructor of its own, so messages still deferred would leak with their object
// references.
QXGameSound::~QXGameSound() { m_deferredMessages.FreeAll(); }

void QXGameSound::SetFinished(bool finished) {
  if (finished) {
    AddState(kStateFinished);
  } else {
    ClearState(kStateFinished);
  }
}

bool QXGameSound::Prepare() {
  AddState(kStatePrepared);
  return true;
}

void QXGameSound::CopyFrom(const QXGameSound& other) {
  m_formID = other.m_formID;
  m_alternateFormID = other.m_alternateFormID;
  m_resourceID = other.m_resourceID;
  const uint32_t loadedAlive = kStateLoaded | kStateAlive;
  // Only loaded and alive are taken over; playing, paused and the rest stay. With own flags 0x120
  // and the other's 0x1, alive (0x100) is cleared and loaded added, giving 0x21.
  ClearState(loadedAlive & ~other.GetStateFlags());
  AddState(other.GetStateFlags() & loadedAlive);
  m_name = other.m_name;
  m_duration = other.m_duration;
  m_staticAttenuation = other.m_staticAttenuation;
  m_spareAttenuation = other.m_spareAttenuation;
  m_fadeAttenuation = other.m_fadeAttenuation;
  m_distanceAttenuation = other.m_distanceAttenuation;
  m_volume = other.m_volume;
  m_maximumDistance = other.m_maximumDistance;
  m_minimumDistance = other.m_minimumDistance;
  m_size = other.m_size;
  m_frequencyPercentage = other.m_frequencyPercentage;
  m_frequencyVariance = other.m_frequencyVariance;
  m_releaseCallback = other.m_releaseCallback;
  m_releaseUserData = other.m_releaseUserData;
  m_playCallback = other.m_playCallback;
  m_playUserData = other.m_playUserData;
  m_category = other.m_category;
  // Assigned directly, not through SetOutputModel, so the creation flags keep their output bits
  // and ApplyOutputModel is not called.
  m_outputModel = other.m_outputModel;
  m_busSends = other.m_busSends;
}

void QXGameSound::Update() {
  if (!AttenuatesWithDistance() || (m_creationFlags & kCreateReleaseWhenStopped) != 0) return;
  const uint32_t state = GetStateFlags();
  // Applies to looping or slow-envelope sounds, unless the fast-envelope bit is set too.
  const bool stopsOutOfRange = (m_creationFlags & (kCreateLoop | kCreateEnvelopeSlow)) != 0 &&
                               (m_creationFlags & kCreateEnvelopeFast) == 0;
  // With a maximum distance of 1000, a sound at 1001 is stopped and one at 999 restarts; at
  // exactly 1000 nothing changes. The out-of-range flag marks sounds stopped by distance, so one
  // stopped for another reason is not restarted here.
  if ((state & kStatePlaying) != 0 && stopsOutOfRange && m_distanceToListener > m_maximumDistance) {
    Stop();
    AddState(kStateOutOfRange);
  } else if ((state & kStateOutOfRange) != 0 && (state & kStatePaused) == 0 &&
             m_distanceToListener < m_maximumDistance) {
    RunPlayCallback();
    Play();
    ClearState(kStateOutOfRange);
  }
}

int16_t QXGameSound::ComputeAttenuation() const {
  float level = m_volume * QXAudioManager::GetCurrentMasterVolume();
  if (m_category != nullptr) level *= m_category->GetVolumeMultiplier();
  // The lower bound keeps log10 away from zero. It yields about -13847, which fits 16 bits and
  // ends as silence in the last clamp. A level of 0.5 gives -602, and a static attenuation of 600
  // makes that -1202.
  level = std::clamp(level, 1.0f / 8388608.0f, 1.0f);
  // In 32 bits: three attenuations of up to 65535 each must not wrap round.
  int32_t attenuation = static_cast<int16_t>(static_cast<int32_t>(2000.0f * std::log10(level)));
  attenuation -= m_staticAttenuation;
  attenuation -= m_fadeAttenuation;
  if (AttenuatesWithDistance()) attenuation -= m_distanceAttenuation;
  return static_cast<int16_t>(std::clamp(attenuation, -kSilence, 0));
}

// -602 gives about 0.5. Silence (-10000) gives 0.00001, not zero.
float QXGameSound::ComputeLinearVolume() const { return std::pow(10.0f, ComputeAttenuation() / 2000.0f); }

float QXGameSound::ComputeFrequencyRatio() const {
  float ratio = m_frequencyPercentage / 100.0f;
  const float variance = m_frequencyVariance / 100.0f;
  if (variance > 0.0f) {
    const float random = static_cast<float>(GetSharedRandomNumberGenerator().GetRandom(0xFFFFFFFFu) * (1.0 / 4294967296.0));
    // Spreads the ratio evenly around the base: 100 percent with a variance of 10 gives about 0.9
    // to 1.1. Each call draws anew, so two calls can differ.
    ratio += 2.0f * variance * random - variance;
  }
  if (m_category != nullptr) ratio *= m_category->GetFrequencyMultiplier();
  return ratio;
}

void QXGameSound::SetVolume(float volume) {
  m_volume = std::clamp(volume, 0.00001f, 1.0f);
  ApplyVolume();
}

void QXGameSound::SetFrequency(float frequency) {
  // The clamp limits the percentage to 10..200, which fits the 8-bit field; 1.255 is stored as
  // 125.
  m_frequencyPercentage = static_cast<uint8_t>(std::clamp(frequency, 0.1f, 2.0f) * 100.0f);
}

void QXGameSound::SetOutputModel(QXISoundOutputModel* model) {
  m_outputModel = model;
  // Without a model the creation flags keep their output bits, and AttenuatesWithDistance falls
  // back to them.
  if (model == nullptr) return;
  const bool attenuates = model->AttenuatesWithDistance();
  if (attenuates) {
    const QXISoundOutputModel::QXIAttenuationCharacteristics* characteristics =
        model->GetAttenuationCharacteristics();
    QX_ASSERT(characteristics != nullptr, "Output model indicates attenuation, but attenuation pointer is null");
    // Without characteristics the earlier curve and distances stay in force.
    if (characteristics != nullptr) {
      uint16_t points[5];
      for (uint32_t i = 0; i < 5; ++i) points[i] = characteristics->GetCurvePoint(i);
      SetAttenuationCurve(points);
      SetMinMaxDistance(characteristics->GetMinimumDistance(), characteristics->GetMaximumDistance());
    }
  }
  // The old output bits go first, so the result is 0x1 for HRTF, 0x6 for attenuated speaker output
  // or 0x2 for any other model.
  m_creationFlags &= ~kCreateOutputBits;
  if (attenuates && model->UsesHRTF()) {
    m_creationFlags |= kCreate3D;
  } else {
    m_creationFlags |= kCreateOutputModel;
    if (attenuates && model->UsesSpeakerOutput()) m_creationFlags |= kCreateSpeakerAttenuated;
  }
  ApplyOutputModel();
}

// A model, when set, decides alone; the creation bits are not consulted.
bool QXGameSound::AttenuatesWithDistance() const {
  if (m_outputModel != nullptr) {
    return m_outputModel->AttenuatesWithDistance() && (m_outputModel->UsesHRTF() || m_outputModel->UsesSpeakerOutput());
  }
  return (m_creationFlags & (kCreate3D | kCreateSpeakerAttenuated)) != 0;
}

void QXGameSound::FinishLoad(bool success) {
  // Loading is cleared last: the audio thread looks at the rest only after it.
  if (success) {
    AddState(kStateLoaded | kStateAlive);
  } else {
    m_duration = 1;
    AddState(kStateLoaded | kStateFinished);
    // With alive cleared IsReady stays false, even if the sound is prepared.
    ClearState(kStateAlive);
  }
  ClearState(kStateLoading);
}

void QXGameSound::RunPlayCallback() {
  if (m_playCallback == nullptr) return;
  PlayCallback callback = m_playCallback;
  const uint32_t userData = m_playUserData;
  // Cleared before the call, so a callback that sets a new play callback does not have it wiped
  // afterwards.
  m_playCallback = nullptr;
  m_playUserData = 0;
  callback(userData, m_duration);
}
