// QRNQuest: deleting and restoring a quest with its dialogue.

#include <algorithm>

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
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
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeDLVW, [this, &add](QRNForm* form) {
      const auto* view = dynamic_cast<VLTDialogueView*>(form);
      if (view != nullptr && view->GetQuest() == this) add(form);
      return 1u;
    });
  }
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
  for (QRNForm* form : CollectDialogueForms()) {
    if (form->IsDeleted() == deleted) continue;
    if (!form->TryCheckOut()) return false;
    form->SetDeleted(deleted);
    if (form->IsDeleted() != deleted) return false;
  }
  return true;
}
