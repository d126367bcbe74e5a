/*
 * Holds a combat style as five rows of floats and a flag word, and moves them between memory and
 * the CSTY record. kGroupSizes says how much of each ten-slot row is in use, and loading, saving,
 * comparing and the accessors stop there. A new style gets the built-in table first and then the
 * values of the default object manager's default style, if there is one.
 */
#include "QRNShared/QRNForms/Objects/QRNCombatStyle.h"

#include <algorithm>
#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/ObjectRecordWords.h"
#include "QXCore/QXString.h"

namespace {

// A code's position is its Group number: Load uses it as the row of m_values and SaveData writes
// in this order, so it must match the enum.
constexpr uint32_t kCombatStyleGroupCodes[QRNCombatStyle::kGroupCount] = {
    MakeChunkID("CSGD"), MakeChunkID("CSME"), MakeChunkID("CSCR"), MakeChunkID("CSLR"), MakeChunkID("CSFL")};
// Shorter rows are filled up with zeros; the long range row is 0.2 and nine unused zeros.
constexpr float kCombatStyleDefaults[QRNCombatStyle::kGroupCount][QRNCombatStyle::kMaxGroupSize] = {
    {0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.2f},
    {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.1f},
    {0.2f, 0.2f, 0.2f, 0.2f},
    {0.2f},
    {0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.75f},
};

}  // namespace

QRNCombatStyle::QRNCombatStyle() {
  // InitFormData may leave the values alone, so the built-in ones have to be in place before it
  // runs.
  std::memcpy(m_values, kCombatStyleDefaults, sizeof m_values);
  m_flags = kFlagDueling;
  SetFormType(kFormTypeCSTY);
  InitFormData();
}

QRNCombatStyle::~QRNCombatStyle() {
  if (!VLTDefaultObjectManager::HasSingleton()) return;
  VLTDefaultObjectManager* manager = VLTDefaultObjectManager::GetSingleton();
  // Otherwise the manager would keep a pointer to a destroyed style, which later constructors
  // would copy from.
  if (manager->GetDefaultCombatStyle() == this) manager->SetDefaultCombatStyle(nullptr);
}

QRNCombatStyle* QRNCombatStyle::GetDefaultCombatStyle() {
  VLTDefaultObjectManager* manager = VLTDefaultObjectManager::GetSingleton();
  if (!manager->IsInitialized()) return nullptr;
  return dynamic_cast<QRNCombatStyle*>(manager->GetDefaultCombatStyle());
}

void QRNCombatStyle::InitFormData() {
  QRNCombatStyle* defaults = GetDefaultCombatStyle();
  if (defaults != nullptr && defaults != this) CopyValues(*defaults);
}

void QRNCombatStyle::CopyValues(const QRNCombatStyle& other) {
  std::memcpy(m_values, other.m_values, sizeof m_values);
  m_flags = other.m_flags;
}

float QRNCombatStyle::GetValue(Group group, uint32_t index) const {
  // The limit is the group's own size, not the row's: index 1 of kLongRange gives 0 although the
  // row has ten slots.
  return group < kGroupCount && index < kGroupSizes[group] ? m_values[group][index] : 0.0f;
}

void QRNCombatStyle::SetValue(Group group, uint32_t index, float value) {
  if (group < kGroupCount && index < kGroupSizes[group]) m_values[group][index] = value;
}

bool QRNCombatStyle::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeCSTY) return false;
  FreeFormData();
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const auto group = std::find(std::begin(kCombatStyleGroupCodes), std::end(kCombatStyleGroupCodes), code);
    if (group != std::end(kCombatStyleGroupCodes)) {
      // A short sub-record replaces only its leading bytes.
      const uint32_t which = uint32_t(group - std::begin(kCombatStyleGroupCodes));
      uint32_t words[kMaxGroupSize];
      // The overlay starts from the current bits, so a 12-byte CSME sets melee values 0 to 2 and
      // puts 3 to 7 back unchanged.
      for (uint32_t i = 0; i < kGroupSizes[which]; ++i) words[i] = QRNRecordBuffer::FloatBits(m_values[which][i]);
      ObjectRecordWords::Overlay(words, kGroupSizes[which], file->GetChunkPointer(), file->GetChunkSize(), swapped);
      for (uint32_t i = 0; i < kGroupSizes[which]; ++i) m_values[which][i] = QRNRecordBuffer::BitsFloat(words[i]);
    } else if (code == kDATA) {
      uint32_t flags = 0;
      if (file->GetChunkDataUInt32(&flags)) m_flags = flags;
    } else if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    }
  }
  return true;
}

void QRNCombatStyle::SaveData() {
  BeginRecord();
  const bool swapped = IsByteSwappedSave();
  for (uint32_t group = 0; group < kGroupCount; ++group) {
    uint32_t words[kMaxGroupSize];
    for (uint32_t i = 0; i < kGroupSizes[group]; ++i) words[i] = QRNRecordBuffer::FloatBits(m_values[group][i]);
    uint8_t image[kMaxGroupSize * 4];
    ObjectRecordWords::Write(words, kGroupSizes[group], image, swapped);
    AddChunk(kCombatStyleGroupCodes[group], image, kGroupSizes[group] * 4);
  }
  AddUInt32Chunk(kDATA, m_flags, false);
  EndRecord();
}

// The default style is below each other combat style and none of them is below it; testing both
// sides keeps the order consistent. A style compared with itself goes to the base class, so the
// default does not claim here to precede itself.
bool QRNCombatStyle::FormTypeBelow(const QRNForm* other) const {
  if (other != nullptr && other->GetFormType() == kFormTypeCSTY && other != this) {
    const QRNCombatStyle* defaults = GetDefaultCombatStyle();
    if (defaults == this) return true;
    if (defaults == other) return false;
  }
  return QRNForm::FormTypeBelow(other);
}

void QRNCombatStyle::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNCombatStyle*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  CopyValues(*other);
}

bool QRNCombatStyle::IsDifferentForm(QRNForm* other) {
  auto* style = dynamic_cast<QRNCombatStyle*>(other);
  if (style == nullptr || CompareComponents(style)) return true;
  for (uint32_t group = 0; group < kGroupCount; ++group) {
    for (uint32_t i = 0; i < kGroupSizes[group]; ++i) {
      // Bits are compared, as they are what gets saved: 0.0 and -0.0 count as different, and a NaN
      // equals its own copy.
      if (QRNRecordBuffer::FloatBits(m_values[group][i]) != QRNRecordBuffer::FloatBits(style->m_values[group][i])) {
        return true;
      }
    }
  }
  return m_flags != style->m_flags;
}

void QRNCombatStyle::GetModelPath(QXString& path) const { path = GetFormEditorID(); }
