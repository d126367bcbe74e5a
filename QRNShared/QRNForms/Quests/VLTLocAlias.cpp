/*
 * Fills, saves, reloads and checks a quest alias whose target is a location. Save and
 * GetFillTypeAfterReload both rest on HasSavedFillData, so the fill type predicted for a reload
 * agrees with the sub-records written. Load puts raw form IDs into the slots and InitItem has to
 * run after it to turn them into forms; the display texts and the form-user methods look at the
 * resolved pointers only. The condition list is created with the alias and is copied, saved,
 * resolved and checked along with the slots.
 */
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"

#include <cstdio>
#include <iterator>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QuestChunkIDs.h"
#include "QXMain/MessageHandler.h"

namespace {
// Only the address counts: it is what GetAliasType returns, and as an object of its own it cannot
// share the address of the reference alias's word.
const uint32_t s_locAliasTypeWord = 0;

bool IsLocationForm(const QRNForm* form) { return form->GetFormType() == kFormTypeLCTN; }
bool IsKeywordForm(const QRNForm* form) { return form->GetFormType() == kFormTypeKYWD; }
bool IsQuestForm(const QRNForm* form) { return form->GetFormType() == kFormTypeQUST; }

// Writes the sub-record even for an empty slot, so callers test IsSet or HasSavedFillData first.
void SaveLocSlot(uint32_t code, const AliasFormSlot& slot) {
  QRNForm::AddUInt32Chunk(code, slot.GetFormID(), false);
}
}  // namespace

const void* const VLTLocAlias::kAliasTypeTag = &s_locAliasTypeWord;

VLTLocAlias::VLTLocAlias() : m_conditions(std::make_unique<QRNCondition>()) {}

VLTLocAlias::VLTLocAlias(QRNQuest* quest, int32_t aliasID)
    : VLTBaseAlias(quest, aliasID), m_conditions(std::make_unique<QRNCondition>()) {}

// Defined here because deleting through the unique_ptr needs the full QRNCondition type, which the
// header only forward-declares.
VLTLocAlias::~VLTLocAlias() = default;

// Null, an alias of the other kind and the alias itself leave everything as it was. The fields of
// all fill types are copied, not just those in use, and no form user is added or removed for the
// three slots.
void VLTLocAlias::CopyFrom(const VLTBaseAlias* other) {
  const VLTLocAlias* from = other != nullptr ? other->AsLocAlias() : nullptr;
  if (from == nullptr || from == this) return;
  CopyBaseFrom(*from);
  m_forcedLocation = from->m_forcedLocation;
  m_refAliasID = from->m_refAliasID;
  m_keyword = from->m_keyword;
  m_eventID = from->m_eventID;
  m_eventMemberID = from->m_eventMemberID;
  m_externalQuest = from->m_externalQuest;
  m_externalAliasID = from->m_externalAliasID;
  m_conditions->CopyFrom(*from->m_conditions, nullptr);
}

// Fields the current fill type does not use count too: two forced aliases with the same location
// still differ when their m_refAliasID values differ. Slots compare by form ID.
bool VLTLocAlias::IsDifferent(const VLTBaseAlias* other) const {
  const VLTLocAlias* to = other != nullptr ? other->AsLocAlias() : nullptr;
  if (to == nullptr) return true;
  return IsBaseDifferent(*to) || m_forcedLocation != to->m_forcedLocation || m_refAliasID != to->m_refAliasID ||
         m_keyword != to->m_keyword || m_eventID != to->m_eventID || m_eventMemberID != to->m_eventMemberID ||
         m_externalAliasID != to->m_externalAliasID || m_externalQuest != to->m_externalQuest ||
         m_conditions->IsDifferent(*to->m_conditions);
}

VLTBaseAlias* VLTLocAlias::CreateDuplicate() const {
  auto* copy = new VLTLocAlias;
  copy->CopyFrom(this);
  return copy;
}

// Whether the fill can be written so that Load finds it again. A search answers false because it
// has no sub-record of its own; only its conditions speak for it. The keyword is left out of the
// kFromRefAlias test since that fill is complete without one.
bool VLTLocAlias::HasSavedFillData() const {
  switch (m_fillType) {
    case kForced: return m_forcedLocation.IsSet();
    case kFromRefAlias: return m_refAliasID != kNoAlias;
    case kFromEvent: return m_eventID != 0xFFFFFFFFu && m_eventMemberID != 0xFFFFFFFFu;
    case kFromExternalAlias: return m_externalAliasID != kNoAlias && m_externalQuest.IsSet();
    default: return false;
  }
}

// An event fill with an event ID but no member ID writes neither ALFE nor ALFD. With one condition
// it comes back as kFindMatching (0); with none, LoadRun turns the 0 into kForced (1). A
// kFromRefAlias fill without an alias ID gives kForced even with conditions in memory, because
// Save does not write them.
uint16_t VLTLocAlias::GetFillTypeAfterReload() const {
  if (HasSavedFillData()) return m_fillType;
  // Only a search and an event fill write their conditions: with some the reader sees a search.
  const bool conditionsSaved = m_fillType == kFindMatching || m_fillType == kFromEvent;
  return conditionsSaved && !m_conditions->IsEmpty() ? kFindMatching : kForced;
}

void VLTLocAlias::Save() const {
  SaveBase(QuestChunk::kALLS);
  if (HasSavedFillData()) {
    switch (m_fillType) {
      case kForced: SaveLocSlot(QuestChunk::kALFL, m_forcedLocation); break;
      case kFromRefAlias:
        QRNForm::AddUInt32Chunk(QuestChunk::kALFA, uint32_t(m_refAliasID), false);
        if (m_keyword.IsSet()) SaveLocSlot(QuestChunk::kKNAMAlias, m_keyword);
        break;
      case kFromEvent:
        QRNForm::AddUInt32Chunk(QuestChunk::kALFE, m_eventID, false);
        QRNForm::AddUInt32Chunk(QuestChunk::kALFD, m_eventMemberID, false);
        break;
      case kFromExternalAlias:
        SaveLocSlot(QuestChunk::kALEQ, m_externalQuest);
        QRNForm::AddUInt32Chunk(QuestChunk::kALEA, uint32_t(m_externalAliasID), false);
        break;
      default: break;
    }
  }
  // Stands outside the HasSavedFillData test: an event fill with incomplete IDs still writes its
  // conditions, which GetFillTypeAfterReload counts on.
  if (m_fillType == kFindMatching || m_fillType == kFromEvent) m_conditions->SaveItems();
  QRNForm::AddEmptyChunk(QuestChunk::kALED, false);
}

bool VLTLocAlias::Load(QRNFile* file) {
  return LoadRun(file, QuestChunk::kALLS, "Loc", [&](uint32_t code) {
    uint32_t value = 0;
    if (code == QuestChunk::kALFL) {
      file->GetChunkDataUInt32(&value);
      // Kept as the file's ID; the form is looked up in InitItem, once all data files are loaded.
      m_forcedLocation.SetID(value);
      m_fillType = kForced;
    } else if (code == QuestChunk::kALFA) {
      file->GetChunkDataUInt32(&value);
      m_refAliasID = int32_t(value);
      m_fillType = kFromRefAlias;
    } else if (code == QuestChunk::kALFE) {
      file->GetChunkDataUInt32(&m_eventID);
      m_fillType = kFromEvent;
    } else if (code == QuestChunk::kALEQ) {
      file->GetChunkDataUInt32(&value);
      m_externalQuest.SetID(value);
      m_fillType = kFromExternalAlias;
    } else if (code == QuestChunk::kKNAMAlias) {
      file->GetChunkDataUInt32(&value);
      // Refines a kFromRefAlias fill and so leaves the fill type alone, as do ALFD, ALEA and the
      // conditions. A run with nothing but conditions therefore keeps the initial type 0, a
      // search.
      m_keyword.SetID(value);
    } else if (code == QuestChunk::kALFD) {
      file->GetChunkDataUInt32(&m_eventMemberID);
    } else if (code == QuestChunk::kALEA) {
      file->GetChunkDataUInt32(&value);
      m_externalAliasID = int32_t(value);
    } else if (code == QuestChunk::kCTDA) {
      m_conditions->LoadItem(file);
    } else {
      return false;  // a location alias has no other sub-records
    }
    return true;
  });
}

// All three slots are resolved whatever the fill type, and a form of the wrong type empties its
// slot without a warning from here. This must come before CheckFill, whose owner test compares the
// resolved quest pointer.
void VLTLocAlias::InitItem(QRNQuest* quest) {
  const uint32_t warnings = BeginInit();
  m_conditions->SetOwner(quest);
  m_conditions->InitItems(quest);
  m_forcedLocation.Resolve(quest, &IsLocationForm);
  m_keyword.Resolve(quest, &IsKeywordForm);
  m_externalQuest.Resolve(quest, &IsQuestForm);
  if (CheckFill(quest, true, m_fillType == kFromExternalAlias && quest != nullptr && m_externalQuest.m_form == quest,
                m_fillType == kFromEvent, m_eventID)) {
    // The type has to change before CheckForcedToNone runs, so that the alias is judged as the
    // forced fill it has become.
    m_eventID = 0xFFFFFFFFu;
    m_eventMemberID = 0xFFFFFFFFu;
    m_fillType = kForced;
  }
  CheckForcedToNone(m_forcedLocation.IsSet());
  EndInit(warnings, quest);
}

// Slots still holding a bare ID are skipped. RemoveFormUses must walk the same slots, or the quest
// would stay listed as user of a form it no longer names.
void VLTLocAlias::AddFormUses(QRNQuest* quest) {
  if (quest == nullptr) return;
  for (AliasFormSlot* slot : {&m_forcedLocation, &m_keyword, &m_externalQuest}) {
    if (slot->m_form != nullptr) slot->m_form->AddFormUser(quest);
  }
  m_conditions->AddFormUses(quest);
}

void VLTLocAlias::RemoveFormUses(QRNQuest* quest) {
  if (quest == nullptr) return;
  for (AliasFormSlot* slot : {&m_forcedLocation, &m_keyword, &m_externalQuest}) {
    if (slot->m_form != nullptr) slot->m_form->RemoveFormUser(quest);
  }
  m_conditions->RemoveFormUses(quest);
}

void VLTLocAlias::RemoveFormReferences(QRNForm* form) {
  // A null form would match each slot that has only an unresolved ID, and SetForm would then wipe
  // that ID.
  if (form == nullptr) return;
  for (AliasFormSlot* slot : {&m_forcedLocation, &m_keyword, &m_externalQuest}) {
    if (slot->m_form == form) slot->SetForm(nullptr);
  }
  m_conditions->RemoveFormReferences(form);
}

// Stops at the first failure, while ReportFormReferences goes through every slot and the
// conditions, so the text can name several forms.
bool VLTLocAlias::CheckFormReferences(const QRNFormList* list, QRNQuest* quest) {
  return CheckSlotReference(m_forcedLocation, quest, list) && CheckSlotReference(m_keyword, quest, list) &&
         m_conditions->CheckFormsValid(quest, list) && CheckSlotReference(m_externalQuest, quest, list);
}

void VLTLocAlias::ReportFormReferences(const QRNFormList* list, QRNQuest* quest, std::string& text) {
  ReportSlotReference(m_forcedLocation, quest, list, "Alias Forced Loc (%08X) '%s', ", text);
  ReportSlotReference(m_keyword, quest, list, "Alias Filter Keyword (%08X) '%s', ", text);
  ReportSlotReference(m_externalQuest, quest, list, "External Quest (%08X) '%s', ", text);
  m_conditions->DescribeInvalidForms(quest, list, text);
}

void VLTLocAlias::GetListViewItemText(const QRNQuest* quest, uint32_t column, char* out, size_t size) const {
  if (column != 6 || out == nullptr || size == 0) {
    VLTBaseAlias::GetListViewItemText(quest, column, out, size);
    return;
  }
  // Flags 0x208 hold 0x8 and 0x200 and give "Reuse, Reserved"; the order of this table is the
  // order of the words.
  static const FlagWord kWords[] = {{kFlagAllowReuse, "Reuse"}, {kFlagAllowReserved, "Reserved"}};
  GetFlagWordsText(kWords, std::size(kWords), out, size);
}

void VLTLocAlias::GetFillText(const QRNQuest* quest, char* out, size_t size) const {
  if (out == nullptr || size == 0) return;
  switch (m_fillType) {
    case kFindMatching: std::snprintf(out, size, "条件"); return;
    case kForced:
      // Before InitItem the slot has an ID but no form, so a forced location that was just loaded
      // reads "Forced: NONE".
      if (const QRNForm* location = m_forcedLocation.m_form) {
        std::snprintf(out, size, "Forced: %s (%08X)", location->GetFormEditorID(), location->GetFormID());
      } else {
        std::snprintf(out, size, "Forced: NONE");
      }
      return;
    case kFromRefAlias: {
      const VLTBaseAlias* alias = quest != nullptr ? quest->GetAliasByID(m_refAliasID) : nullptr;
      const char* name = alias != nullptr && alias->GetName().c_str() != nullptr ? alias->GetName().c_str() : "";
      if (alias == nullptr) {
        std::snprintf(out, size, "Ref Alias Loc: NONE");
      } else if (m_keyword.m_form != nullptr) {
        std::snprintf(out, size, "%s's %s Loc", name, m_keyword.m_form->GetFormEditorID());
      } else {
        std::snprintf(out, size, "%s's current Loc", name);
      }
      return;
    }
    case kFromEvent: GetEventFillText(m_eventID, m_eventMemberID, out, size); return;
    case kFromExternalAlias: {
      const auto* external = dynamic_cast<const QRNQuest*>(m_externalQuest.m_form);
      const VLTBaseAlias* alias = external != nullptr ? external->GetAliasByID(m_externalAliasID) : nullptr;
      // A missing quest also ends up here, since alias is looked up only through a non-null
      // external; the other branch can use external without a test.
      if (alias == nullptr) {
        std::snprintf(out, size, "External Alias: NONE");
      } else {
        std::snprintf(out, size, "Match %s in %s", alias->GetName().c_str() != nullptr ? alias->GetName().c_str() : "",
                      external->GetFormEditorID());
      }
      return;
    }
    default: out[0] = '\0'; return;
  }
}
