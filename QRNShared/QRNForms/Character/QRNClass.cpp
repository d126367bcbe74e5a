/*
 * Loads, saves, copies and compares NPC classes, and supplies the game setting behind a new
 * class's bleedout. The data block passes through a byte buffer filled by ClassData::Write and
 * decoded by ClassData::Read; loading, saving and equality all rely on that pair agreeing on its
 * offsets. A new class starts from the game settings, and Load then lays the record's bytes over
 * the current values. Weights are addressed by actor value, which the accessors turn into an array
 * index or an attribute field.
 */
#include "QRNShared/QRNForms/Character/QRNClass.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

void ClassData::Write(uint8_t (&bytes)[kSize], bool swapped) const {
  QRNRecordBuffer::PutUInt32(bytes, m_unknown, swapped);
  bytes[4] = m_teachingSkill;
  bytes[5] = m_maxTrainingLevel;
  // The 18 weights fill bytes 6 to 23, so the next word starts at 24. Read uses the same offsets,
  // and the two must change together.
  std::memcpy(bytes + 6, m_skillWeights, kSkillCount);
  // The float travels as its bit pattern, so that byte swapping works on an integer.
  QRNRecordBuffer::PutUInt32(bytes + 24, QRNRecordBuffer::FloatBits(m_bleedoutDefault), swapped);
  QRNRecordBuffer::PutUInt32(bytes + 28, m_voicePoints, swapped);
  bytes[32] = m_healthWeight;
  bytes[33] = m_thaumisWeight;
  bytes[34] = m_staminaWeight;
  bytes[35] = m_reserved;
}

void ClassData::Read(const uint8_t (&bytes)[kSize], bool swapped) {
  m_unknown = QRNRecordBuffer::GetUInt32(bytes, swapped);
  m_teachingSkill = bytes[4];
  m_maxTrainingLevel = bytes[5];
  std::memcpy(m_skillWeights, bytes + 6, kSkillCount);
  m_bleedoutDefault = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(bytes + 24, swapped));
  m_voicePoints = QRNRecordBuffer::GetUInt32(bytes + 28, swapped);
  m_healthWeight = bytes[32];
  m_thaumisWeight = bytes[33];
  m_staminaWeight = bytes[34];
  m_reserved = bytes[35];
}

// Compares the record bytes, so the unknown word and the reserved byte count too, and the bleedout
// is compared by bits: 0.0 and -0.0 differ.
bool ClassData::operator==(const ClassData& other) const {
  uint8_t mine[kSize];
  uint8_t theirs[kSize];
  Write(mine, false);
  other.Write(theirs, false);
  return std::memcmp(mine, theirs, kSize) == 0;
}

QRNClass::QRNClass() {
  SetFormType(kFormTypeCLAS);
  QRNFullName::InitComponent();
  InitFormData();
}

void QRNClass::InitFormData() {
  // The reset comes first, as it would wipe the two defaults set below. Without the settings
  // collection or the setting they are 0.2 and 50.
  m_data = ClassData();
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  const Setting* bleedout = settings != nullptr ? settings->Find("fBleedoutDefault") : nullptr;
  const Setting* voicePoints = settings != nullptr ? settings->Find("iVoicePointsDefault") : nullptr;
  m_data.m_bleedoutDefault = bleedout != nullptr ? bleedout->GetFloat() : 0.2f;
  m_data.m_voicePoints = voicePoints != nullptr ? voicePoints->GetUnsigned() : 50;
}

bool QRNClass::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeCLAS) return false;
  ReadRecordHeader(file);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kFULL: LoadFullName(file); break;
      case kDESC: QRNDescription::LoadChunk(file); break;
      // Read as well as written: a round trip keeps the menu image.
      case kICON: QRNTexture::LoadChunk(this, file); break;
      case kDATA: {
        // Over the current block: bytes a short sub-record does not reach keep their values.
        uint8_t bytes[ClassData::kSize];
        // The block is written in the file's byte order so that bytes left alone decode to their
        // old values. A DATA of 6 bytes replaces the unknown word, the teaching skill and the
        // training level, and keeps the weights and all after them.
        m_data.Write(bytes, swapped);
        const uint8_t* data = file->GetChunkPointer();
        const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
        std::memcpy(bytes, data, size < ClassData::kSize ? size : ClassData::kSize);
        m_data.Read(bytes, swapped);
        break;
      }
      default: break;
    }
  }
  // The stored skill is an index, so the limit is 23 - 6 = 17; an 18 becomes 0.
  if (m_data.m_teachingSkill > kLastSkillValue - kFirstSkillValue) {
    m_data.m_teachingSkill = 0;
    ReportWarning(WarningCategory::MasterFile,
                  "Class %s contains invalid data. Make sure all attributes and skills are unique.", GetFormEditorID());
  }
  SetInitialized(true);
  return true;
}

void QRNClass::SaveData() {
  BeginRecord();
  SaveFullName();
  QRNDescription::SaveChunk();
  QRNTexture::SaveChunk(this, kICON);
  uint8_t bytes[ClassData::kSize];
  m_data.Write(bytes, IsByteSwappedSave());
  AddChunk(kDATA, bytes, ClassData::kSize);
  EndRecord();
}

void QRNClass::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNClass*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_data = other->m_data;
}

bool QRNClass::IsDifferentForm(QRNForm* other) {
  auto* theirs = dynamic_cast<QRNClass*>(other);
  // A form that is not a class, or null, counts as different.
  return theirs == nullptr || CompareComponents(theirs) || !(m_data == theirs->m_data);
}

void QRNClass::SetTeachingSkill(uint32_t actorValue) {
  // The range test comes before the subtraction, which would wrap for an unsigned value below 6.
  // Actor value 10 is stored as 4.
  if (actorValue >= kFirstSkillValue && actorValue <= kLastSkillValue) {
    m_data.m_teachingSkill = uint8_t(actorValue - kFirstSkillValue);
  }
}

// Actor value 6 reads the first weight and 23 the last; the three attributes that follow have
// fields of their own.
uint8_t QRNClass::GetValueWeight(uint32_t actorValue) const {
  if (actorValue >= kFirstSkillValue && actorValue <= kLastSkillValue) {
    return m_data.m_skillWeights[actorValue - kFirstSkillValue];
  }
  if (actorValue == kHealthValue) return m_data.m_healthWeight;
  if (actorValue == kThaumisValue) return m_data.m_thaumisWeight;
  if (actorValue == kStaminaValue) return m_data.m_staminaWeight;
  return 0;
}

void QRNClass::SetValueWeight(uint32_t actorValue, uint8_t weight) {
  if (actorValue >= kFirstSkillValue && actorValue <= kLastSkillValue) {
    m_data.m_skillWeights[actorValue - kFirstSkillValue] = weight;
  } else if (actorValue == kHealthValue) {
    m_data.m_healthWeight = weight;
  } else if (actorValue == kThaumisValue) {
    m_data.m_thaumisWeight = weight;
  } else if (actorValue == kStaminaValue) {
    m_data.m_staminaWeight = weight;
  }
}

namespace {

// A new class's bleedout.
constexpr GameSettingTableEntry kClassGameSettings[] = {
    FloatGameSetting("fBleedoutDefault", 0.2f),
};
// Evaluated at compile time, so a table that fails the check does not build. InitFormData repeats
// the 0.2 as its fallback; keep the two equal.
static_assert(IsGameSettingTableSound(kClassGameSettings));

}  // namespace

std::span<const GameSettingTableEntry> ClassGameSettings() { return kClassGameSettings; }
