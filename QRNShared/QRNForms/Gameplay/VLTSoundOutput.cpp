/*
 * Holds a sound output model and answers the audio engine's questions about speaker levels and
 * fading. Flags and output type are plain numbers, while the attenuation data and speaker levels
 * are optional blocks that exist only once loaded, copied or asked for through the Ensure methods.
 * The flags and the type say which block counts, so SaveData, CopyForm and IsDifferentForm look at
 * them before the pointers. The reverb send shares the flag word, in its top byte.
 */
#include "QRNShared/QRNForms/Gameplay/VLTSoundOutput.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

// clang-format off
const VLTSoundOutput::SpeakerLevels VLTSoundOutput::kDefaultSpeakerLevels = {
    100, 100, 0, 0, 50, 50, 50, 50,  // mono
    100, 0,   0, 0, 50, 0,  50, 0,   // stereo left
    0,   100, 0, 0, 0,  50, 0,  50,  // stereo right
};
// clang-format on

uint8_t VLTSoundOutput::DynamicAttenuationCharacteristics::GetCurvePoint(uint32_t index) const {
  // The index is checked because the curve has five entries, 0 to 4.
  if (index >= kCurvePointCount) {
    QX_REPORT("Attempting to get more curve points than this implementation supports.");
    return 0;
  }
  return m_curve[index];
}

VLTSoundOutput::VLTSoundOutput() {
  SetFormType(kFormTypeSOPM);
  // Called from a constructor, so this class's own version runs, even for a derived object.
  InitFormData();
}

VLTSoundOutput::~VLTSoundOutput() = default;

// Flags of 0 mean no attenuation, no rumble and a reverb send of 0. The optional blocks are not
// touched here; FreeFormData drops those.
void VLTSoundOutput::InitFormData() {
  m_flags = 0;
  m_outputType = kOutputHRTF;
}

void VLTSoundOutput::FreeFormData() {
  m_attenuation.reset();
  m_speakerLevels.reset();
}

VLTSoundOutput::DynamicAttenuationCharacteristics& VLTSoundOutput::EnsureAttenuation() {
  if (!m_attenuation) m_attenuation = std::make_unique<DynamicAttenuationCharacteristics>();
  return *m_attenuation;
}

VLTSoundOutput::SpeakerLevels& VLTSoundOutput::EnsureSpeakerLevels() {
  // Copies the shared table, so edits to this model's levels leave the defaults as they are.
  if (!m_speakerLevels) m_speakerLevels = std::make_unique<SpeakerLevels>(kDefaultSpeakerLevels);
  return *m_speakerLevels;
}

bool VLTSoundOutput::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeSOPM) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kNAM1 && size >= 4) {
      m_flags = QRNRecordBuffer::GetUInt32(data, swapped);
    } else if (code == kFNAM && size >= 4) {
      // The old flag word carries no reverb send of its own, so the top byte is overwritten. Flags
      // of 0x00000001 become 0x32000001, as 50 is 0x32.
      m_flags = QRNRecordBuffer::GetUInt32(data, swapped);
      SetReverbSend(50);
    } else if (code == kMNAM && size >= 4) {
      m_outputType = QRNRecordBuffer::GetUInt32(data, swapped);
    } else if (code == kANAM && size >= kAttenuationBytes) {
      DynamicAttenuationCharacteristics& attenuation = EnsureAttenuation();
      attenuation.m_minimumDistance = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + 4, swapped));
      attenuation.m_maximumDistance = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + 8, swapped));
      std::memcpy(attenuation.m_curve.data(), data + 12, kCurvePointCount);
    } else if (code == kONAM && size >= kSpeakerBytes) {
      m_speakerLevels = std::make_unique<SpeakerLevels>(kDefaultSpeakerLevels);
      std::memcpy(m_speakerLevels->data(), data, kSpeakerBytes);
    } else if (code == kSNAM && size >= 8 && size < kSpeakerBytes) {
      // Older records held the mono row alone (8..15 bytes) or the two stereo rows (16..23).
      m_speakerLevels = std::make_unique<SpeakerLevels>(kDefaultSpeakerLevels);
      // The rows missing from the record keep their default levels. A 12 byte record fills bytes 0
      // to 7 from its first 8 and ignores the other 4; a 16 byte one fills bytes 8 to 23.
      if (size < 16) {
        std::memcpy(m_speakerLevels->data(), data, 8);
      } else {
        std::memcpy(m_speakerLevels->data() + 8, data, 16);
      }
    }
  }
  return true;
}

void VLTSoundOutput::SaveData() {
  BeginRecord();
  AddUInt32Chunk(kNAM1, m_flags, false);
  AddUInt32Chunk(kMNAM, m_outputType, false);
  // A block is written only if the type or flag calls for it and the data exists, so leftover
  // levels or attenuation do not reach the file.
  if (m_outputType == kOutputSpeakers && m_speakerLevels) AddChunk(kONAM, m_speakerLevels->data(), kSpeakerBytes);
  if ((m_flags & kFlagAttenuates) != 0 && m_attenuation) {
    // The leading word and the padding carry nothing: written as zeros.
    uint8_t bytes[kAttenuationBytes] = {};
    const bool swapped = IsByteSwappedSave();
    QRNRecordBuffer::PutUInt32(bytes + 4, QRNRecordBuffer::FloatBits(m_attenuation->m_minimumDistance), swapped);
    QRNRecordBuffer::PutUInt32(bytes + 8, QRNRecordBuffer::FloatBits(m_attenuation->m_maximumDistance), swapped);
    std::memcpy(bytes + 12, m_attenuation->m_curve.data(), kCurvePointCount);
    AddChunk(kANAM, bytes, kAttenuationBytes);
  }
  EndRecord();
}

void VLTSoundOutput::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTSoundOutput*>(source);
  // The cast gives null for a null source or another form type, so one test covers both, and
  // copying onto itself is skipped.
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_flags = other->m_flags;
  m_outputType = other->m_outputType;
  if (m_outputType == kOutputSpeakers) {
    if (other->m_speakerLevels) {
      // Each model owns its levels, so the array is copied. The old array is freed here, and
      // pointers taken from GetSpeakerLevels before this are no longer valid.
      m_speakerLevels = std::make_unique<SpeakerLevels>(*other->m_speakerLevels);
    } else {
      QX_REPORT("Output model is defined as having speaker bias, but has none.");
      EnsureSpeakerLevels();
    }
  } else {
    m_speakerLevels.reset();
  }
  if ((other->m_flags & kFlagAttenuates) == 0) {
    m_attenuation.reset();
  } else if (other->m_attenuation) {
    // Assigns into the existing block if there is one, so a pointer from GetAttenuation stays
    // valid across the copy.
    EnsureAttenuation() = *other->m_attenuation;
  } else {
    QX_REPORT("Output model is defined as having attenuation data, but has none.");
  }
}

bool VLTSoundOutput::IsDifferentForm(QRNForm* other) {
  auto* model = dynamic_cast<VLTSoundOutput*>(other);
  if (model == nullptr || CompareComponents(model)) return true;
  if (m_flags != model->m_flags || m_outputType != model->m_outputType) return true;
  // Speaker levels are saved for speaker output only: there one model having them and the other not differ too.
  if (m_outputType == kOutputSpeakers) {
    // Once this test passes, either both models have levels or neither has, so the next line can
    // dereference both.
    if ((m_speakerLevels == nullptr) != (model->m_speakerLevels == nullptr)) return true;
    if (m_speakerLevels && *m_speakerLevels != *model->m_speakerLevels) return true;
  }
  // Attenuation data of a model that does not attenuate is neither saved nor
  // used (its dialog keeps a default one while open): it makes no difference.
  if ((m_flags & kFlagAttenuates) == 0) return false;
  if ((m_attenuation == nullptr) != (model->m_attenuation == nullptr)) return true;
  if (m_attenuation) {
    const DynamicAttenuationCharacteristics& mine = *m_attenuation;
    const DynamicAttenuationCharacteristics& theirs = *model->m_attenuation;
    if (mine.m_minimumDistance != theirs.m_minimumDistance || mine.m_maximumDistance != theirs.m_maximumDistance ||
        mine.m_curve != theirs.m_curve) {
      return true;
    }
  }
  return false;
}

uint32_t VLTSoundOutput::GetRowOffset(uint32_t channelCount, uint32_t channelIndex) {
  if (channelCount > 2) QX_REPORT("Requesting output array for source with too many channels");
  if (channelIndex > 1) QX_REPORT("Attempting to get output index for invalid channel");
  // Row 0 is mono, so stereo rows start at 8 for channel 0 and 16 for channel 1. The index is
  // capped at 1: channel 5 is reported but still gives 16, which keeps the row inside the 24
  // bytes.
  if (channelCount == 2) return (1 + std::min<uint32_t>(channelIndex, 1)) * kSpeakerCount;
  return 0;
}

bool VLTSoundOutput::GetSpeakerOutputLevels(uint32_t channelCount, uint32_t channelIndex, uint32_t speakerCount,
                                            float* levels) const {
  if (m_speakerLevels && channelCount <= 2 && speakerCount <= kSpeakerCount) {
    const uint32_t row = GetRowOffset(channelCount, channelIndex);
    // Percent becomes a fraction. With the default table, stereo channel 1 starts at 16, so
    // speaker 1 reads entry 17, which is 100 and gives 1.0, and speaker 5 reads entry 21, which is
    // 50 and gives 0.5.
    for (uint32_t i = 0; i < speakerCount; ++i) levels[i] = float((*m_speakerLevels)[row + i]) / 100.0f;
    return true;
  }
  // The three causes are tested separately, so a call that breaks several limits gets a warning
  // for each.
  if (!m_speakerLevels) {
    ReportWarning(WarningCategory::Audio, "Output model %s(%x) has no speaker output array", GetFormEditorID(),
                  GetFormID());
  }
  if (channelCount > 2) {
    ReportWarning(WarningCategory::Audio,
                  "Attempting to output audio source with more than 2 channels. This is not supported.");
  }
  if (speakerCount > kSpeakerCount) {
    ReportWarning(WarningCategory::Audio, "Attempting to get output for more speakers than supported.");
  }
  // All speakerCount entries are zeroed, even beyond eight, so the caller's array must hold that
  // many.
  if (levels != nullptr) std::fill(levels, levels + speakerCount, 0.0f);
  return false;
}

bool VLTSoundOutput::IsWithinMaximumDistance(float distance) const {
  // Without attenuation data there is no limit. The comparison is strict: with the default maximum
  // of 4000, a distance of 3999 is within and 4000 is not.
  const float maximum = m_attenuation ? m_attenuation->m_maximumDistance : FLT_MAX;
  return maximum > distance;
}

// The block stays owned by this model and may be null. It is returned even when the flag is clear,
// so AttenuatesWithDistance tells whether it applies.
const QXISoundOutputModel::QXIAttenuationCharacteristics* VLTSoundOutput::GetAttenuationCharacteristics() const {
  if ((m_flags & kFlagAttenuates) != 0 && !m_attenuation) {
    QX_REPORT("Sound output model is flagged as attenuating but has no attenuation data.");
  }
  return m_attenuation.get();
}
