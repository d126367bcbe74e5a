/*
 * Loads, saves, copies and compares shout records, whose core is a fixed array of stages with a
 * word, a spell and a recovery time each. A stage holds its links twice: Load fills in the raw
 * IDs, and InitItem later resolves them to form pointers. Code that saves or compares therefore
 * passes both to ObjectFormLinks::IDOf, while the queries look at pointers alone and find loaded
 * links only after InitItem. The rumble settings for shouts are defined here too.
 */
#include "QRNShared/QRNForms/Gameplay/QRNShout.h"

#include <cstring>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

// The record's helpers (named, as the unity batches share one scope).
namespace shout_record {

// The word flag the shout's flag query reports.
constexpr uint32_t kWordQueryFlag = 0x10000;

uint32_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float BitsFloat(uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace shout_record

QRNShout::QRNShout() {
  SetFormType(kFormTypeSHOU);
  QRNFullName::InitComponent();
  VLTMenuDisplayObject::InitComponent();
  VLTEquipType::InitComponent();
  QRNDescription::InitComponent();
  InitFormData();
}

QRNShout::~QRNShout() = default;

// Overwrites the stages directly, without ObjectFormLinks::Replace. Load therefore clears the
// links through the setters before it calls this.
void QRNShout::InitFormData() {
  VLTDefaultObjectManager::GetSingleton();
  for (Stage& stage : m_stages) stage = Stage();
}

void QRNShout::FreeFormData() {
  for (Stage& stage : m_stages) stage = Stage();
  QRNForm::FreeFormData();
}

// An index out of range is ignored. The raw ID is cleared because it named the earlier word, and
// SaveData hands ID and pointer to IDOf together.
void QRNShout::SetStageWord(int index, QRNForm* word) {
  if (index < 0 || index >= kStageCount) return;
  ObjectFormLinks::Replace(m_stages[index].m_word, word, this);
  m_stages[index].m_wordID = 0;
}

void QRNShout::SetStageSpell(int index, QRNForm* spell) {
  if (index < 0 || index >= kStageCount) return;
  ObjectFormLinks::Replace(m_stages[index].m_spell, spell, this);
  m_stages[index].m_spellID = 0;
}

void QRNShout::SetStageRecoveryTime(int index, float seconds) {
  if (index >= 0 && index < kStageCount) m_stages[index].m_recoveryTime = seconds;
}

// Refuses a null file or another record type before anything is changed; past that check it
// returns true.
bool QRNShout::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeSHOU) return false;
  ReadRecordHeader(file);
  // InitItem returns at once on an initialized form, so without this a reloaded record would keep
  // its new IDs unresolved.
  SetInitialized(false);
  // The record read replaces what an earlier one left.
  for (int i = 0; i < kStageCount; ++i) {
    SetStageWord(i, nullptr);
    SetStageSpell(i, nullptr);
  }
  InitFormData();
  SetEquipSlot(nullptr);
  SetMenuDisplayObject(nullptr);
  // Stages are filled in file order, the first SNAM going to stage 0. With fewer SNAMs than
  // stages, the rest stay as InitFormData left them.
  int nextStage = 0;
  // Advancing in the loop header means that the continue below, and chunk types not handled here,
  // still move on to the next chunk. A type of 0 ends the record.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kMDOB) {
      VLTMenuDisplayObject::LoadChunk(file);
    } else if (code == kDESC) {
      QRNDescription::LoadChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kFULL) {
      LoadFullName(file);
    } else if (code == kSNAM) {
      // Only three stages exist: later SNAMs are ignored.
      if (nextStage >= kStageCount) continue;
      // Starts at zero, so a value the read does not fill in counts as no ID or no recovery time.
      uint32_t words[3] = {0, 0, 0};
      file->GetChunkUInt32Array(words, 3);
      Stage& stage = m_stages[nextStage++];
      stage.m_wordID = words[0];
      stage.m_spellID = words[1];
      stage.m_recoveryTime = shout_record::BitsFloat(words[2]);
    } else if (code == kETYP) {
      VLTEquipType::LoadChunk(file);
    }
  }
  return true;
}

// Writes a SNAM for every stage, even an empty one, because Load knows a stage only by its
// position: leaving out an empty stage 0 would turn stage 1 into stage 0 on the next load.
void QRNShout::SaveData() {
  BeginRecord();
  SaveFullName();
  VLTMenuDisplayObject::SaveChunk();
  VLTEquipType::SaveChunk();
  QRNDescription::SaveChunk();
  for (const Stage& stage : m_stages) {
    uint32_t words[3] = {ObjectFormLinks::IDOf(stage.m_word, stage.m_wordID),
                         ObjectFormLinks::IDOf(stage.m_spell, stage.m_spellID),
                         shout_record::FloatBits(stage.m_recoveryTime)};
    AddUInt32ArrayChunk(kSNAM, words, 3, false);
  }
  EndRecord();
}

void QRNShout::InitItem() {
  if (IsInitialized()) return;
  VLTMenuDisplayObject::InitItem(this);
  VLTEquipType::InitItem(this);
  for (Stage& stage : m_stages) {
    // The expected form type goes along with each ID, a word of power here and a spell below; the
    // text is the warning for an ID that cannot be resolved.
    ObjectFormLinks::ResolveSlot(this, stage.m_word, stage.m_wordID, kFormTypeWOOP,
                                 "Could not find word of power (%08X) on shout '%s' (%08X).");
    ObjectFormLinks::ResolveSlot(this, stage.m_spell, stage.m_spellID, kFormTypeSPEL,
                                 "Could not find spell (%08X) on shout '%s' (%08X).");
  }
  SetInitialized(true);
}

// Copying from itself or from a form that is not a shout does nothing.
void QRNShout::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNShout*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  for (int i = 0; i < kStageCount; ++i) {
    Stage& stage = m_stages[i];
    const Stage& from = other->m_stages[i];
    // Pointer and ID are both copied, as a source that has not been through InitItem may hold only
    // the ID. SetStageWord would not do here, since it clears the ID.
    ObjectFormLinks::Replace(stage.m_word, from.m_word, this);
    stage.m_wordID = from.m_wordID;
    ObjectFormLinks::Replace(stage.m_spell, from.m_spell, this);
    stage.m_spellID = from.m_spellID;
    stage.m_recoveryTime = from.m_recoveryTime;
  }
}

// A form that is not a shout, null included, counts as different.
bool QRNShout::IsDifferentForm(QRNForm* other) {
  auto* shout = dynamic_cast<QRNShout*>(other);
  if (shout == nullptr || CompareComponents(shout)) return true;
  for (int i = 0; i < kStageCount; ++i) {
    const Stage& mine = m_stages[i];
    const Stage& theirs = shout->m_stages[i];
    // Compares IDs instead of pointers, so that a stage still holding a raw ID can be matched with
    // one already resolved. The recovery times must be exactly equal.
    if (ObjectFormLinks::IDOf(mine.m_word, mine.m_wordID) != ObjectFormLinks::IDOf(theirs.m_word, theirs.m_wordID) ||
        ObjectFormLinks::IDOf(mine.m_spell, mine.m_spellID) !=
            ObjectFormLinks::IDOf(theirs.m_spell, theirs.m_spellID) ||
        mine.m_recoveryTime != theirs.m_recoveryTime) {
      return true;
    }
  }
  return false;
}

void QRNShout::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  // Does not stop at the first hit, since the same word or spell may sit in several stages.
  for (Stage& stage : m_stages) {
    if (stage.m_word == deletedForm) stage.m_word = nullptr;
    if (stage.m_spell == deletedForm) stage.m_spell = nullptr;
  }
  // The components let go too: a deleted menu display object or equip slot
  // must not stay behind to be saved.
  QRNForm::RemoveFormReferences(deletedForm);
}

// Stops at the first link that fails, and empty slots pass. ReportFormReferences walks the same
// links to the end, so its message can name each failing one.
bool QRNShout::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (const Stage& stage : m_stages) {
    for (QRNForm* form : {stage.m_word, stage.m_spell}) {
      if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
    }
  }
  return true;
}

void QRNShout::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  for (const Stage& stage : m_stages) {
    ObjectFormLinks::AppendFailing(stage.m_word, this, list, "Word of Power (%08X) '%s', ", message);
    ObjectFormLinks::AppendFailing(stage.m_spell, this, list, "Spell(%08X) '%s', ", message);
  }
}

bool QRNShout::UsesSpell(const QRNForm* spell) const {
  // Empty stages hold null, so without this test a null spell would seem to be used by any shout
  // with a free stage.
  if (spell == nullptr) return false;
  for (const Stage& stage : m_stages) {
    if (stage.m_spell == spell) return true;
  }
  return false;
}

// Takes any form: null or something other than a shout gives false.
bool QRNShout::HasSpell(const QRNForm* shout, const QRNForm* spell) {
  const auto* asShout = dynamic_cast<const QRNShout*>(shout);
  return asShout != nullptr && asShout->UsesSpell(spell);
}

bool QRNShout::IsFlagBit16Set() const {
  for (const Stage& stage : m_stages) {
    // The first stage that has a word decides alone. If stage 0 is empty and the word of stage 1
    // lacks the flag, the answer is false whatever stage 2 holds. The mask 0x10000 is bit 16.
    if (stage.m_word != nullptr) return (stage.m_word->GetFlags() & shout_record::kWordQueryFlag) != 0;
  }
  return false;
}

namespace {

// A controller's rumble for each shout variation, by motor.
constexpr GameSettingTableEntry kShoutGameSettings[] = {
    FloatGameSetting("fShoutRumbleBigMotorFrequencyV1", 0.0f),
    FloatGameSetting("fShoutRumbleBigMotorDurationV1", 0.0f),
    FloatGameSetting("fShoutRumbleBigMotorFrequencyV2", 0.0f),
    FloatGameSetting("fShoutRumbleBigMotorDurationV2", 0.0f),
    FloatGameSetting("fShoutRumbleBigMotorFrequencyV3", 0.0f),
    FloatGameSetting("fShoutRumbleBigMotorDurationV3", 0.0f),
    FloatGameSetting("fShoutRumbleSmallMotorFrequencyV1", 0.0f),
    FloatGameSetting("fShoutRumbleSmallMotorDurationV1", 0.0f),
    FloatGameSetting("fShoutRumbleSmallMotorFrequencyV2", 0.0f),
    FloatGameSetting("fShoutRumbleSmallMotorDurationV2", 0.0f),
    FloatGameSetting("fShoutRumbleSmallMotorFrequencyV3", 0.0f),
    FloatGameSetting("fShoutRumbleSmallMotorDurationV3", 0.0f),
};
// Checked while compiling, so a table that breaks the rules of IsGameSettingTableSound stops the
// build instead of failing at run time.
static_assert(IsGameSettingTableSound(kShoutGameSettings));

}  // namespace

// The span refers to the constant table itself, which lives as long as the program, so callers may
// keep it.
std::span<const GameSettingTableEntry> ShoutGameSettings() { return kShoutGameSettings; }
