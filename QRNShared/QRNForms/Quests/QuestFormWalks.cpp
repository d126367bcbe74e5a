/*
 * Collects the forms of one type from the data handler, keeps those a given quest owns, and then
 * tests, deletes, lists or runs an operation on them. The public walks share OwnedForms, which
 * relies on GetOwningQuest to match form and quest. The walks that return bool stop at the first
 * form that fails.
 */
#include "QRNShared/QRNForms/Quests/QuestFormWalks.h"

#include <vector>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace quest_form_walks {

// The forms of the type the request's quest owns (all of them without a quest).
std::vector<QRNForm*> OwnedForms(uint8_t formType, const QRNForm* quest) {
  // The forms are gathered first and handed back as a list, so deletions and callbacks happen
  // after the handler's own walk has ended.
  std::vector<QRNForm*> forms;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // No handler or a type out of range gives an empty list, which the callers treat as success.
  if (handler == nullptr || formType >= kFormTypeCount) return forms;
  handler->ForEachFormOfType(formType, [&](QRNForm* form) -> uint32_t {
    if (form != nullptr && (quest == nullptr || GetOwningQuest(form) == quest)) forms.push_back(form);
    return 1;
  });
  return forms;
}

void AddRows(uint8_t formType, const QuestFormWalkRequest& request, bool exceptRequested) {
  if (request.m_list == nullptr) return;
  // The null quest is deliberate in effect: the request's m_quest plays no part in the list
  // functions, which show every quest's forms.
  for (QRNForm* form : OwnedForms(formType, nullptr)) {
    // Deleted forms are dropped here even when m_except is null.
    if (exceptRequested && (form == request.m_except || form->IsDeleted())) continue;
    AppendCallbackRow(request.m_list, form);
  }
}

}  // namespace quest_form_walks

void AppendCallbackRow(HWND list, void* data) {
  if (list == nullptr) return;
  LVITEMA row{};
  row.mask = LVIF_TEXT | LVIF_PARAM;
  row.iItem = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // The control asks its parent window for the text whenever it draws the row, so data must
  // outlive the row.
  row.pszText = LPSTR_TEXTCALLBACKA;
  row.lParam = reinterpret_cast<LPARAM>(data);
  SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row));
}

const QRNForm* GetOwningQuest(const QRNForm* form) {
  if (form == nullptr) return nullptr;
  switch (form->GetFormType()) {
    case kFormTypeDIAL: {
      const auto* topic = dynamic_cast<const QRNTopic*>(form);
      return topic != nullptr ? topic->GetQuest() : nullptr;
    }
    case kFormTypeDLBR: {
      const auto* branch = dynamic_cast<const VLTDialogueBranch*>(form);
      return branch != nullptr ? branch->GetQuest() : nullptr;
    }
    case kFormTypeDLVW: {
      const auto* view = dynamic_cast<const VLTDialogueView*>(form);
      return view != nullptr ? view->GetQuest() : nullptr;
    }
    case kFormTypeSCEN: {
      const auto* scene = dynamic_cast<const VLTScene*>(form);
      return scene != nullptr ? scene->GetParentQuest() : nullptr;
    }
    case kFormTypeINFO:
    case kFormTypePACK: return GetOwnerQuest(form);
    // A form of another type has no owner, so a walk for a particular quest passes it over.
    default: return nullptr;
  }
}

bool AllOwnedFormsEditable(uint8_t formType, const QuestFormWalkRequest& request) {
  // A null quest here means nothing to check, unlike in the topic and branch walks, where it means
  // every quest.
  if (request.m_quest == nullptr) return true;
  for (QRNForm* form : quest_form_walks::OwnedForms(formType, request.m_quest)) {
    if (!form->IsNotCheckedOutByOther()) return false;
  }
  return true;
}

bool DeleteOwnedForms(uint8_t formType, const QuestFormWalkRequest& request) {
  // Without a quest nothing is deleted, and that counts as success.
  if (request.m_quest == nullptr) return true;
  for (QRNForm* form : quest_form_walks::OwnedForms(formType, request.m_quest)) {
    if (form->IsDeleted()) continue;
    // Checking out comes before the change. A failure ends the walk at once, and forms already
    // marked deleted stay so.
    if (!form->TryCheckOut()) return false;
    form->SetDeleted(true);
    // The mark is read back to learn whether the deletion took hold.
    if (!form->IsDeleted()) return false;
  }
  return true;
}

void AddFormsToListExcept(uint8_t formType, const QuestFormWalkRequest& request) {
  quest_form_walks::AddRows(formType, request, true);
}

void AddFormsToList(uint8_t formType, const QuestFormWalkRequest& request) {
  quest_form_walks::AddRows(formType, request, false);
}

bool ForEachTopicRun(uint8_t formType, const QuestFormWalkRequest& request) {
  if (!request.m_run) return true;
  for (QRNForm* form : quest_form_walks::OwnedForms(formType, request.m_quest)) {
    // A form that is not a topic is skipped and does not stop the walk; only the operation's false
    // does.
    if (dynamic_cast<QRNTopic*>(form) != nullptr && !request.m_run(form)) return false;
  }
  return true;
}

bool ForEachBranchRun(uint8_t formType, const QuestFormWalkRequest& request) {
  if (!request.m_run) return true;
  // As with topics, a null quest runs the operation on the branches of every quest.
  for (QRNForm* form : quest_form_walks::OwnedForms(formType, request.m_quest)) {
    if (dynamic_cast<VLTDialogueBranch*>(form) != nullptr && !request.m_run(form)) return false;
  }
  return true;
}
