/*
 * Keeps a camera shot's data as ten raw 32-bit words and moves them between record and memory.
 * Floats sit in the same array as bit patterns, so loading, saving, copying and comparing treat
 * all words alike, and only GetFloat and SetFloat convert. Load fills the words through ReadData,
 * which accepts two layouts, and clears the initialised mark; InitItem then sets up the modifier
 * and corrects a tiny global multiplier. The end of the code supplies a separate table of camera
 * game settings.
 */
#include "QRNShared/QRNForms/Gameplay/VLTCameraShot.h"

#include <algorithm>
#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectRecordWords.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

namespace {

constexpr uint32_t kCameraShotMNAM = MakeChunkID("MNAM");
// Indexed by the kAction constants, so the order must match theirs; a missing entry would be a
// null pointer, not an empty string.
constexpr const char* kActionNames[VLTCameraShot::kActionCount] = {"Shoot", "Fly", "Hit", "Zoom"};
constexpr const char* kLocationNames[VLTCameraShot::kLocationCount] = {"Attacker", "Projectile", "Target",
                                                                       "Lead Actor"};
// Where each word of the 32-byte layout goes.
constexpr uint32_t kOldLayout[8] = {
    VLTCameraShot::kWordAction,  VLTCameraShot::kWordLocation,
    VLTCameraShot::kWordTarget,  VLTCameraShot::kWordFlags,
    VLTCameraShot::kWordPlayerTimeMultiplier, VLTCameraShot::kWordGlobalTimeMultiplier,
    VLTCameraShot::kWordMaxTime, VLTCameraShot::kWordMinTime};

}  // namespace

VLTCameraShot::VLTCameraShot() {
  SetFormType(kFormTypeCAMS);
  QRNModel::InitComponent();
  QRNImageSpaceModifiableForm::InitComponent();
  InitFormData();
}

// The modifier may be gone already when the data is freed: no user records are touched.
VLTCameraShot::~VLTCameraShot() = default;

const char* VLTCameraShot::GetActionName(uint32_t action) {
  return action < kActionCount ? kActionNames[action] : "";
}

const char* VLTCameraShot::GetLocationName(uint32_t location) {
  return location < kLocationCount ? kLocationNames[location] : "";
}

// Reinterprets the bits without numeric conversion: a word of 0x3F800000 reads as 1.0, and an
// index past the table as 0.
float VLTCameraShot::GetFloat(Word which) const {
  return which < kWordCount ? QRNRecordBuffer::BitsFloat(m_words[which]) : 0.0f;
}

void VLTCameraShot::SetFloat(Word which, float value) {
  if (which < kWordCount) m_words[which] = QRNRecordBuffer::FloatBits(value);
}

void VLTCameraShot::InitFormData() {
  // Zero bits also read as 0.0, so the player and target multipliers, both times and the
  // percentage start at 0.
  std::fill(std::begin(m_words), std::end(m_words), 0u);
  m_words[kWordAction] = kActionHit;
  m_words[kWordLocation] = kLocationTarget;
  m_words[kWordTarget] = kLocationAttacker;
  m_words[kWordFlags] = kFlagFollowLocation | kFlagFollowTarget;
  SetFloat(kWordGlobalTimeMultiplier, 1.0f);
}

void VLTCameraShot::ReadData(QRNFile* file) {
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  const bool swapped = file->NeedsByteSwap();
  if (size == kOldDataSize) {
    // The older layout: the target multiplier and the percentage keep their values.
    uint32_t old[8] = {};
    ObjectRecordWords::Overlay(old, 8, data, size, swapped);
    // Old words 0 to 4 keep their positions, while 5, 6 and 7 move to 6, 7 and 8; new words 5 and
    // 9 are not written.
    for (uint32_t i = 0; i < 8; ++i) m_words[kOldLayout[i]] = old[i];
    return;
  }
  // Cleared first, so the words a short DATA does not supply become 0 and do not keep earlier
  // values.
  std::fill(std::begin(m_words), std::end(m_words), 0u);
  ObjectRecordWords::Overlay(m_words, kWordCount, data, size, swapped);
}

bool VLTCameraShot::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeCAMS) return false;
  ReadRecordHeader(file);
  // InitItem returns at once while the mark is set, so it must be cleared for the new data to be
  // processed.
  SetInitialized(false);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kDATA) {
      ReadData(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kMODL || code == kMODT) {
      QRNModel::LoadChunk(file);
    } else if (code == kCameraShotMNAM) {
      QRNImageSpaceModifiableForm::LoadChunk(file);
    }
  }
  return true;
}

void VLTCameraShot::SaveData() {
  BeginRecord();
  (void)SaveModelChunks(kMODL, kMODT);  // nothing without a path
  // The block is 40 bytes whatever size was read, so a shot loaded from 32 bytes is saved in the
  // ten-word layout.
  uint8_t block[kDataSize];
  ObjectRecordWords::Write(m_words, kWordCount, block, IsByteSwappedSave());
  AddChunk(kDATA, block, kDataSize);
  QRNImageSpaceModifiableForm::Save();
  EndRecord();
}

void VLTCameraShot::InitItem() {
  if (IsInitialized()) return;
  QRNImageSpaceModifiableForm::InitItem(this);
  // A multiplier of 0, as a short DATA can leave it, becomes 0.1; exactly 0.0001 is kept.
  if (GetGlobalTimeMultiplier() < kLeastGlobalTimeMultiplier) {
    ReportWarning(WarningCategory::Default,
                  "Bad ZELT CameraShot Data: '%s' has a Global Time Multiplier that is too small.", GetFormEditorID());
    SetFloat(kWordGlobalTimeMultiplier, kReplacedGlobalTimeMultiplier);
  }
  SetInitialized(true);
}

void VLTCameraShot::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTCameraShot*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  std::copy(std::begin(other->m_words), std::end(other->m_words), std::begin(m_words));
}

bool VLTCameraShot::IsDifferentForm(QRNForm* other) {
  auto* shot = dynamic_cast<VLTCameraShot*>(other);
  if (shot == nullptr || CompareComponents(shot)) return true;
  // Compares bits, not float values, so 0.0 and -0.0 count as different.
  return std::memcmp(m_words, shot->m_words, sizeof(m_words)) != 0;
}

void VLTCameraShot::GetModelPath(QXString& path) const { path = QRNModel::GetModelPath(); }

namespace {

// The game's camera shots: how long and how near a dolly moves, and the
// distance of a cut-away.
constexpr GameSettingTableEntry kCameraShotGameSettings[] = {
    FloatGameSetting("fZELTCameraDollyTime", 1.0f),
    FloatGameSetting("fZELTCameraDollyMin", 256.0f),
    FloatGameSetting("fZELTCameraCutAwayDistance", 25.0f),
};
static_assert(IsGameSettingTableSound(kCameraShotGameSettings));

}  // namespace

// The span points at a table with static storage, so it stays valid for the whole run.
std::span<const GameSettingTableEntry> CameraShotGameSettings() { return kCameraShotGameSettings; }
