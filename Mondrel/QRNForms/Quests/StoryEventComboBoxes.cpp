/*
 * Fills the combo boxes that offer a function, an event member and a value for a condition on
 * story event data. The number behind each function or member goes in as item data cast to a
 * pointer, so it, not the text, identifies the choice. The member ID chosen in one box decides
 * which forms the value box offers for GetIsID.
 */
#include "Mondrel/QRNForms/Quests/StoryEventComboBoxes.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/Events/VLTStoryEventManager.h"
#include "QRNShared/QRNForms/FormEnumString.h"

namespace StoryEventComboBoxes {

void FillEventDataFunctionComboBox(HWND box, uint32_t eventID) {
  // Without an event the box keeps its old entries, whereas the fillers below empty it before they
  // look the event up.
  if (box == nullptr || eventID == VLTStoryEventManager::kNoEvent) return;
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  for (uint32_t function = 0; function < kEventDataFunctionCount; ++function) {
    ComboBoxAddItem(box, GetEventDataFunctionName(function), reinterpret_cast<void*>(uintptr_t(function)), true);
  }
}

void FillEventDataMemberComboBox(HWND box, uint32_t eventID) {
  if (box == nullptr) return;
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  const VLTStoryEventData* event = VLTStoryEventManager::FindEvent(eventID);
  if (event == nullptr) return;
  for (uint32_t i = 0; i < event->GetMemberCount(); ++i) {
    const VLTStoryEventMember& member = event->GetMember(i);
    // References go to FillEventReferenceMemberComboBox instead, so the two lists split an event's
    // members between them.
    if (member.m_type == StoryEventMemberType::Reference) continue;
    ComboBoxAddItem(box, member.GetName(), reinterpret_cast<void*>(uintptr_t(member.m_id)), true);
  }
}

int FillEventReferenceMemberComboBox(HWND box, uint32_t eventID) {
  if (box == nullptr) return -1;
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  // The cast through intptr_t widens -1 to pointer size, so on 64-bit all 64 bits are set rather
  // than the lower 32.
  ComboBoxAddItem(box, " NONE ", reinterpret_cast<void*>(uintptr_t(intptr_t(-1))), true);
  const VLTStoryEventData* event = VLTStoryEventManager::FindEvent(eventID);
  if (event == nullptr) return -1;
  for (uint32_t i = 0; i < event->GetMemberCount(); ++i) {
    const VLTStoryEventMember& member = event->GetMember(i);
    if (member.m_type != StoryEventMemberType::Reference) continue;
    ComboBoxAddItem(box, member.GetName(), reinterpret_cast<void*>(uintptr_t(member.m_id)), true);
  }
  // Counts all members, not the entries added: three members with one reference answer 3, though
  // the box holds two entries.
  return int(event->GetMemberCount());
}

const char* GetEventDataValueText() { return "N/A"; }

void FillEventDataValueComboBox(HWND box, uint32_t eventID, uint32_t function, uint32_t memberID) {
  if (box == nullptr) return;
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  const VLTStoryEventData* event = VLTStoryEventManager::FindEvent(eventID);
  // An unknown event leaves the box empty and its enabled state as it was.
  if (event == nullptr) return;
  switch (function) {
    case kEventDataGetIsID: {
      const VLTStoryEventMember* member = event->FindMember(memberID);
      if (member != nullptr && member->m_type == StoryEventMemberType::Location) {
        QRNDialog::FillFormComboBox(box, kFormTypeLCTN, false, false, nullptr, nullptr, nullptr, nullptr);
      } else if (member != nullptr && member->m_type == StoryEventMemberType::Keyword) {
        QRNDialog::FillFormComboBox(box, kFormTypeKYWD, false, false, nullptr, nullptr, nullptr, nullptr);
      } else {
        // A member that is not found counts as one of every type.
        QRNDialog::FillFormComboBoxByTypes(box, false, 0, false, nullptr, nullptr, nullptr);
      }
      break;
    }
    case kEventDataIsInList:
      QRNDialog::FillFormComboBox(box, kFormTypeFLST, false, true, nullptr, nullptr, nullptr, nullptr);
      break;
    case kEventDataHasKeyword:
      QRNDialog::FillFormComboBox(box, kFormTypeKYWD, false, false, nullptr, nullptr, nullptr, nullptr);
      break;
    case kEventDataGetValue:
    // Returns instead of breaking, because the call after the switch would enable the box again.
    case kEventDataGetItemValue: EnableWindow(box, FALSE); return;
    default: break;
  }
  EnableWindow(box, TRUE);
}

}  // namespace StoryEventComboBoxes
