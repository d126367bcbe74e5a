/*
 * Holds what location and reference aliases have in common: identity, flags, saving, loading,
 * checks and list texts. LoadRun drives loading and offers each sub-record to LoadBaseChunk first,
 * then to the derived class's reader. The ID of the alias a target is also forced into is kept
 * outside the object, in a map keyed by the alias's address, so destroying, copying and comparing
 * must go through that map too. AliasFormSlot, at the end, turns a saved form ID into a form
 * pointer.
 */
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/Events/VLTStoryEventManager.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QuestChunkIDs.h"
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QXMain/MessageHandler.h"

namespace {
// The force-into map: alias to the alias ID its target is also forced into.
std::unordered_map<const VLTBaseAlias*, int32_t>& ForcedIntoAliasMap() {
  static std::unordered_map<const VLTBaseAlias*, int32_t> map;
  return map;
}
}  // namespace

// Without this, a later alias allocated at the same address would inherit the old entry.
VLTBaseAlias::~VLTBaseAlias() { ForcedIntoAliasMap().erase(this); }

VLTLocAlias* VLTBaseAlias::AsLocAlias() {
  // The type tag alone justifies the static_cast, so a class must not return another class's tag.
  return GetAliasType() == VLTLocAlias::kAliasTypeTag ? static_cast<VLTLocAlias*>(this) : nullptr;
}

const QXFixedString& VLTBaseAlias::GetTypeName() const {
  static const QXFixedString location("Loc");
  static const QXFixedString reference("Ref");
  // Whatever is not a location alias is called a reference.
  return AsLocAlias() != nullptr ? location : reference;
}

VLTRefAlias* VLTBaseAlias::AsRefAlias() {
  return GetAliasType() == VLTRefAlias::kAliasTypeTag ? static_cast<VLTRefAlias*>(this) : nullptr;
}

void VLTBaseAlias::SetDialog(HWND window, QRNQuest* quest) {
  // The dialog functions are optional table entries; an unset one turns the call into a no-op.
  if (GetDialogFunctions().m_setDialog != nullptr) GetDialogFunctions().m_setDialog(this, window, quest);
}

void VLTBaseAlias::GetDialog(HWND window) {
  if (GetDialogFunctions().m_getDialog != nullptr) GetDialogFunctions().m_getDialog(this, window);
}

void VLTBaseAlias::CloseDialog(HWND window) {
  if (GetDialogFunctions().m_closeDialog != nullptr) GetDialogFunctions().m_closeDialog(this, window);
}

bool VLTBaseAlias::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result,
                                       QRNQuest* quest) {
  const DialogFunctions& functions = GetDialogFunctions();
  // Without a handler the answer is false and result is left untouched.
  return functions.m_handleDialogMessage != nullptr &&
         functions.m_handleDialogMessage(this, window, message, wParam, lParam, result, quest);
}

const char* VLTBaseAlias::GetDisplayName() const {
  const char* name = m_name.c_str();
  return name != nullptr && name[0] != '\0' ? name : "UNNAMED";
}

int32_t VLTBaseAlias::GetForcedIntoAliasID() const {
  auto found = ForcedIntoAliasMap().find(this);
  return found != ForcedIntoAliasMap().end() ? found->second : kNoAlias;
}

void VLTBaseAlias::SetForcedIntoAliasID(int32_t id) {
  // The map never holds kNoAlias, so a missing entry is the one form of "none".
  if (id == kNoAlias) {
    ForcedIntoAliasMap().erase(this);
  } else {
    ForcedIntoAliasMap()[this] = id;
  }
}

void VLTBaseAlias::CopyBaseFrom(const VLTBaseAlias& other) {
  m_quest = other.m_quest;
  m_aliasID = other.m_aliasID;
  m_name = other.m_name;
  m_flags = other.m_flags;
  m_fillType = other.m_fillType;
  // Goes through the setter, so that copying from an alias without an entry also removes this
  // one's.
  SetForcedIntoAliasID(other.GetForcedIntoAliasID());
}

bool VLTBaseAlias::IsBaseDifferent(const VLTBaseAlias& other) const {
  // m_quest is copied by CopyBaseFrom but not compared here, so equal aliases of two quests do not
  // count as different.
  return m_aliasID != other.m_aliasID || m_name != other.m_name || m_fillType != other.m_fillType ||
         m_flags != other.m_flags || GetForcedIntoAliasID() != other.GetForcedIntoAliasID();
}

void VLTBaseAlias::SaveBase(uint32_t opener) const {
  // The opener carries the alias ID and must come first, since LoadRun starts from it. The closing
  // kALED is not written here; it has to follow the derived class's own sub-records.
  QRNForm::AddUInt32Chunk(opener, uint32_t(m_aliasID), false);
  if (m_name.c_str() != nullptr && m_name.c_str()[0] != '\0') {
    QRNForm::AddStringChunk(QuestChunk::kALID, m_name.c_str(), false, false);
  }
  QRNForm::AddUInt32Chunk(kFNAM, m_flags, false);
  const int32_t forced = GetForcedIntoAliasID();
  if (forced != kNoAlias) QRNForm::AddUInt32Chunk(QuestChunk::kALFI, uint32_t(forced), false);
}

bool VLTBaseAlias::LoadBaseChunk(QRNFile* file, uint32_t code) {
  if (code == QuestChunk::kALID) {
    char name[261] = {};
    // One byte more than is asked for, so a name that fills all 260 bytes still gets its
    // terminator.
    file->GetChunkData(name, 260);
    name[260] = '\0';
    SetName(name);
  } else if (code == kFNAM) {
    // Four bytes give all 32 flag bits; the older two-byte word only the low 16.
    const uint32_t size = file->GetChunkSize();
    if (size >= 4) {
      file->GetChunkDataUInt32(&m_flags);
    } else {
      uint16_t low = 0;
      file->ReadUInt16(&low);
      m_flags = low;
    }
  } else if (code == kBNAM) {
    // ORed in, so flags already read from FNAM survive; an FNAM read afterwards replaces the whole
    // word.
    m_flags |= kFlagReservesTarget;
  } else if (code == kONAM) {
    m_flags |= kFlagOptional;
  } else if (code == QuestChunk::kALFI) {
    uint32_t id = uint32_t(kNoAlias);
    file->GetChunkDataUInt32(&id);
    if (int32_t(id) != kNoAlias) SetForcedIntoAliasID(int32_t(id));
  } else {
    // Not an error yet: LoadRun now offers the code to the derived class's reader.
    return false;
  }
  return true;
}

uint32_t VLTBaseAlias::BeginInit() const {
  // The count is the baseline for EndInit, which must be called once for each BeginInit to lift
  // the message box suppression again.
  const uint32_t warnings = GetWarningCount();
  IncrementMessageBoxSuppressCount();
  return warnings;
}

void VLTBaseAlias::EndInit(uint32_t warningsBefore, QRNQuest* quest) const {
  // Lifted before the summary below, so that this call's own suppression does not cover it.
  if (GetMessageBoxSuppressCount() > 0) DecrementMessageBoxSuppressCount();
  // With 7 warnings before and 9 now, one summary names the alias; with 7 and 7 nothing is said.
  if (GetWarningCount() == warningsBefore) return;
  ReportWarning(WarningCategory::Quests, "Warnings were encountered initializing alias '%s' on quest '%s' (%08X).",
                GetDisplayName(), quest != nullptr ? quest->GetFormEditorID() : "",
                quest != nullptr ? quest->GetFormID() : 0u);
}

bool VLTBaseAlias::LoadRun(QRNFile* file, uint32_t opener, const char* kind,
                           const std::function<bool(uint32_t code)>& readChunk) {
  // Fails without a warning when the file does not stand on the opener. The ID inside the opener
  // is not read here, so a caller that needs it reads it beforehand.
  if (file == nullptr || file->GetChunkType() != opener || !file->NextChunk()) return false;
  // Zero means that no fill type has been read yet; readChunk is expected to set it as it meets
  // one.
  m_fillType = 0;
  for (uint32_t code = file->GetChunkType(); code != QuestChunk::kALED; code = file->GetChunkType()) {
    if (code == 0) {
      ReportWarning(WarningCategory::Quests, "%s Alias load abnormally terminated by end of file.", kind);
      return false;
    }
    // The base goes first, so readChunk sees only codes that LoadBaseChunk does not claim.
    if (!LoadBaseChunk(file, code) && !readChunk(code)) {
      // The quest's reader goes on from this sub-record.
      ReportWarning(WarningCategory::Quests, "%s Alias load abnormally terminated by invalid chunk.", kind);
      return false;
    }
    if (!file->NextChunk()) {
      ReportWarning(WarningCategory::Quests, "%s Alias load abnormally terminated by end of file.", kind);
      return false;
    }
  }
  const QRNCondition* conditions = GetConditions();
  // An alias with neither a fill type nor conditions becomes type 1, the one CheckForcedToNone
  // tests; with conditions it stays 0. The file is left standing on kALED.
  if (m_fillType == 0 && (conditions == nullptr || conditions->IsEmpty())) m_fillType = 1;
  return true;
}

// The result is true only for an event mismatch. The other problems are reported, or repaired on
// the spot, without changing it.
bool VLTBaseAlias::CheckFill(QRNQuest* quest, bool locationKind, bool pullsFromOwner, bool eventFill, uint32_t eventID) {
  if (pullsFromOwner) {
    ReportWarning(WarningCategory::Quests,
                  "External fill type alias %i is pulling from its owner quest. This alias will not fill.", int(m_aliasID));
  }
  const int32_t forced = GetForcedIntoAliasID();
  if (forced != kNoAlias) {
    const VLTBaseAlias* target = quest != nullptr ? quest->GetAliasByID(forced) : nullptr;
    // The target must exist in the quest and be of the same kind: if alias 3 is forced into 7 and
    // 7 is a location while a reference is wanted, the entry is cleared. A null quest clears it as
    // well.
    const bool ofKind =
        target != nullptr && (locationKind ? target->AsLocAlias() != nullptr : target->AsRefAlias() != nullptr);
    if (!ofKind) {
      ReportWarning(WarningCategory::Quests,
                    locationKind ? "Invalid loc alias ID %i for force into alias. Data will be cleared."
                                 : "Invalid ref alias ID %i for force into alias. Data will be cleared.",
                    int(forced));
      SetForcedIntoAliasID(kNoAlias);
    }
  }
  // An event fill without a quest counts as a mismatch, since there is no event to compare with.
  if (!eventFill || (quest != nullptr && eventID == quest->GetScopeEvent())) return false;
  ReportWarning(WarningCategory::Quests, "Alias %i event ID does not match owner quest's event.", int(m_aliasID));
  return true;
}

void VLTBaseAlias::CheckForcedToNone(bool hasTarget) const {
  // Either flag excuses a missing target: an optional alias may stay empty, and one forced by
  // another alias gets its target from there.
  if (m_fillType != 1 || hasTarget || (m_flags & (kFlagOptional | kFlagForcedByOtherAlias)) != 0) return;
  ReportWarning(WarningCategory::Quests, "Alias %i is non-optional and Forced to NONE. This quest cannot start.",
                int(m_aliasID));
}

void VLTBaseAlias::GetListViewItemText(const QRNQuest* quest, uint32_t column, char* out, size_t size) const {
  if (out == nullptr || size == 0) return;
  // Gives an empty text should GetFillText write nothing.
  out[0] = '\0';
  switch (column) {
    case 0: std::snprintf(out, size, "%s", m_name.c_str() != nullptr ? m_name.c_str() : ""); return;
    case 1: std::snprintf(out, size, "%i", int(m_aliasID)); return;
    case 2: std::snprintf(out, size, "%s", (m_flags & kFlagOptional) != 0 ? "Y" : "N"); return;
    case 3: std::snprintf(out, size, "%s", GetTypeName().c_str()); return;
    case 4: GetFillText(quest, out, size); return;
    case 5: {
      // The letters keep a fixed order whatever the flag values: reserving, optional and quest
      // object together give "ROQ".
      auto letter = [&](uint32_t flag, const char* text) { return (m_flags & flag) != 0 ? text : ""; };
      std::snprintf(out, size, "%s%s%s%s%s%s", letter(kFlagReservesTarget, "R"), letter(kFlagOptional, "O"),
                    letter(kFlagEssential, "E"), letter(kFlagQuestObject, "Q"), letter(kFlagStoresText, "D"),
                    letter(kFlagForcedByOtherAlias, "F"));
      return;
    }
    default: std::snprintf(out, size, "N/A"); return;
  }
}

void VLTBaseAlias::GetEventFillText(uint32_t eventID, uint32_t memberID, char* out, size_t size) {
  const int32_t index = VLTStoryEventManager::GetEventIndex(eventID);
  // An unknown event and an unset member read the same, as no event at all.
  if (index < 0 || memberID == 0xFFFFFFFFu) {
    std::snprintf(out, size, "Event: NONE");
    return;
  }
  const VLTStoryEventData* event = VLTStoryEventManager::GetEventData(uint32_t(index));
  const VLTStoryEventMember* member = event != nullptr ? event->FindMember(memberID) : nullptr;
  // Also catches a null event, so the branch below can use event without a test.
  if (member == nullptr) {
    std::snprintf(out, size, "Event: %s Data: INVALID", event != nullptr ? event->GetName() : "");
  } else {
    std::snprintf(out, size, "Event: %s Data: %s", event->GetName(), member->GetName());
  }
}

void VLTBaseAlias::GetFlagWordsText(const FlagWord* words, size_t count, char* out, size_t size) const {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    if ((m_flags & words[i].flag) == 0) continue;
    // The separator goes before each word but the first, so two set flags read "A, B". The order
    // is that of the words table, not of the bits.
    if (!text.empty()) text += ", ";
    text += words[i].word;
  }
  std::snprintf(out, size, "%s", text.c_str());
}

bool VLTBaseAlias::CheckSlotReference(const AliasFormSlot& slot, QRNQuest* quest, const QRNFormList* list) {
  // An empty slot passes, which is why ReportSlotReference may use m_form after this check fails.
  return slot.m_form == nullptr || QRNForm::CanCheckInReference(slot.m_form, quest, list);
}

void VLTBaseAlias::ReportSlotReference(const AliasFormSlot& slot, QRNQuest* quest, const QRNFormList* list,
                                       const char* format, std::string& text) {
  if (CheckSlotReference(slot, quest, list)) return;
  char line[260];
  // The format must take the form ID and then the editor ID, for example %08X followed by %s. A
  // line is cut at 259 characters, and lines of several slots add up in text.
  std::snprintf(line, sizeof line, format, slot.m_form->GetFormID(), slot.m_form->GetFormEditorID());
  text += line;
}

// Before Resolve succeeds this is the ID as stored in the slot, not yet mapped to the load order.
uint32_t AliasFormSlot::GetFormID() const { return m_form != nullptr ? m_form->GetFormID() : m_id; }

bool AliasFormSlot::Resolve(QRNForm* quest, bool (*accept)(const QRNForm* form), uint32_t* lookedUp) {
  if (lookedUp != nullptr) *lookedUp = m_form != nullptr ? m_form->GetFormID() : m_id;
  if (m_form != nullptr) return true;
  if (m_id == 0) return false;
  uint32_t id = m_id;
  // The stored ID is relative to the file the quest was last read from, so it is mapped before the
  // lookup; without a quest it is used as it is.
  if (quest != nullptr) ResolveFormIDLoadOrder(id, quest->GetLastFile());
  if (lookedUp != nullptr) *lookedUp = id;
  QRNForm* form = QRNForm::LookupByID(id);
  // Cleared before the result is known, so a failed lookup is not tried again and GetFormID then
  // gives 0. The ID that failed survives only in lookedUp, for the caller's message.
  m_id = 0;
  if (form == nullptr || (accept != nullptr && !accept(form))) return false;
  m_form = form;
  // Reached once per resolved form, since later calls return early on m_form, so the quest is not
  // added as a user twice.
  if (quest != nullptr) form->AddFormUser(quest);
  return true;
}
