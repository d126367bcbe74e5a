// QRNQuest: deleting and restoring a quest with its dialogue.

#include <algorithm>

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"

std::vector<QRNForm*> QRNQuest::CollectDialogueForms() const {
  std::vector<QRNForm*> forms;
  auto add = [&forms](QRNForm* form) {
    if (form != nullptr && std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
  };
  for (const auto& branches : m_branchTopics) {
    for (const BranchTopics& entry : branches) add(entry.m_branch);
  }
  for (const auto& topics : m_categoryTopics) {
    for (QRNTopic* topic : topics) add(topic);
  }
  for (VLTScene* scene : m_scenes) add(scene);
  // A deleted branch, topic or scene has left the quest's lists but still names the quest.
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return forms;
  handler->ForEachFormOfType(kFormTypeDLBR, [this, &add](QRNForm* form) {
    const auto* branch = dynamic_cast<VLTDialogueBranch*>(form);
    if (branch != nullptr && branch->GetQuest() == this) add(form);
    return 1u;
  });
  handler->ForEachFormOfType(kFormTypeDIAL, [this, &add](QRNForm* form) {
    const auto* topic = dynamic_cast<QRNTopic*>(form);
    if (topic != nullptr && topic->GetQuest() == this) add(form);
    return 1u;
  });
  handler->ForEachFormOfType(kFormTypeSCEN, [this, &add](QRNForm* form) {
    const auto* scene = dynamic_cast<VLTScene*>(form);
    if (scene != nullptr && scene->GetParentQuest() == this) add(form);
    return 1u;
  });
  handler->ForEachFormOfType(kFormTypeDLVW, [this, &add](QRNForm* form) {
    const auto* view = dynamic_cast<VLTDialogueView*>(form);
    if (view != nullptr && view->GetQuest() == this) add(form);
    return 1u;
  });
  return forms;
}

bool QRNQuest::CanDelete() {
  for (QRNForm* form : CollectDialogueForms()) {
    if (!form->IsNotCheckedOutByOther()) return false;
    const uint8_t type = form->GetFormType();
    if ((type == kFormTypeDLBR || type == kFormTypeDIAL) && !form->CanDelete()) return false;
  }
  return true;
}

bool QRNQuest::SetChildFormsDeleted(bool deleted, QRNBitArrayFile*, QRNBitArrayFile*) {
  // The dialogue takes the quest's new state: a restored quest gets its dialogue back.
  std::vector<QRNForm*> changing;
  for (QRNForm* form : CollectDialogueForms()) {
    if (form->IsDeleted() != deleted) changing.push_back(form);
  }
  // Every form is checked out before any of them changes, so one refusal leaves them all as they were.
  for (QRNForm* form : changing) {
    if (!form->TryCheckOut()) return false;
  }
  std::vector<QRNForm*> changed;
  for (QRNForm* form : changing) {
    form->SetDeleted(deleted);
    if (form->IsDeleted() != deleted) {
      for (QRNForm* done : changed) done->SetDeleted(!deleted);
      return false;
    }
    changed.push_back(form);
  }
  return true;
}
