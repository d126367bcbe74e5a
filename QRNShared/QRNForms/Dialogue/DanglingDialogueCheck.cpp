/*
 * Walks the loaded branches, scenes and topics, writes a warning for each one that has lost its
 * place and then tries to delete it. Branches and scenes share one template that tests only the
 * parent quest; topics go through a chain of tests that gather into one flag. Forms already
 * deleted are skipped, so they are not reported again. The warning comes before the checkout, so a
 * form that cannot be checked out is still reported.
 */
#include "QRNShared/QRNForms/Dialogue/DanglingDialogueCheck.h"

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint8_t kPlayerDialogueCategory = 0;
constexpr uint8_t kSceneCategory = 2;
constexpr uint16_t kSceneSubtype = 14;

// Without a checkout the form is left untouched. With one, its child forms are marked deleted
// before the form itself.
void DeleteIfCheckedOut(QRNForm* form) {
  if (!form->TryCheckOut()) return;
  form->SetChildFormsDeleted(true, nullptr, nullptr);
  form->SetDeleted(true);
}

// The overloads hide that the two classes name their quest getter differently. Using
// CheckParentQuest with another form type needs an overload here as well.
const QRNForm* ParentQuest(const VLTDialogueBranch& branch) { return branch.GetQuest(); }
const QRNForm* ParentQuest(const VLTScene& scene) { return scene.GetParentQuest(); }

// Reports and deletes a branch or scene that is not deleted and has no quest.
template <class Form>
void CheckParentQuest(QRNDataHandler* handler, uint8_t formType, const char* format) {
  const uint32_t count = handler->GetFormCount(formType);
  for (uint32_t i = 0; i < count; ++i) {
    auto* form = dynamic_cast<Form*>(handler->GetFormAt(formType, i));
    if (form == nullptr || form->IsDeleted() || ParentQuest(*form) != nullptr) continue;
    ReportWarning(WarningCategory::MasterFile, format, form->GetFormEditorID(), form->GetFormID());
    DeleteIfCheckedOut(form);
  }
}

// A topic of the scene category or subtype that no scene uses: the report
// and its first info and users; false when a scene uses it.
bool ReportSceneTopicWithoutScene(QRNTopic* topic) {
  // A single scene among the users accepts the topic, and this is settled before the first warning
  // so that a topic in use leaves no partial report.
  const QRNFormList* users = topic->GetUsers();
  for (uint32_t i = 0; users != nullptr && i < users->GetSize(); ++i) {
    if ((*users)[i] != nullptr && (*users)[i]->GetFormType() == kFormTypeSCEN) return false;
  }
  ReportWarning(WarningCategory::MasterFile, "Scene Topic '%s' (%08X) is not used by any scenes.", topic->GetFormEditorID(),
                topic->GetFormID());
  // The lines that start with two dashes add detail to the warning above them, so they must follow
  // it directly.
  if (const QRNTopicInfo* first = topic->GetInfoAt(0)) {
    QXString text;
    first->GetResponsesText(text, false);
    ReportWarning(WarningCategory::MasterFile, "--first info text: '%s'", text.c_str());
  } else {
    ReportWarning(WarningCategory::MasterFile, "--topic has no infos");
  }
  // No scene is left among the users at this point, so this lists the other forms that still point
  // to the topic.
  for (uint32_t i = 0; users != nullptr && i < users->GetSize(); ++i) {
    const QRNForm* user = (*users)[i];
    if (user == nullptr) continue;
    ReportWarning(WarningCategory::MasterFile, "--used by %s '%s' (%08X)", user->GetSignatureText(), user->GetFormEditorID(),
                  user->GetFormID());
  }
  return true;
}

}  // namespace

void FixDanglingDialogue() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  CheckParentQuest<VLTDialogueBranch>(handler, kFormTypeDLBR, "Branch '%s' (%08X) is missing its parent quest.");
  CheckParentQuest<VLTScene>(handler, kFormTypeSCEN, "Scene '%s' (%08X) is missing its parent quest.");
  const uint32_t count = handler->GetFormCount(kFormTypeDIAL);
  for (uint32_t i = 0; i < count; ++i) {
    auto* topic = dynamic_cast<QRNTopic*>(handler->GetFormAt(kFormTypeDIAL, i));
    if (topic == nullptr || topic->IsDeleted()) continue;
    // The tests do not exclude one another: a topic of category 0 with no quest, no branch and no
    // users gets three warnings but only one deletion.
    bool dangling = false;
    if (topic->GetQuest() == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Topic '%s' (%08X) is missing its parent quest.", topic->GetFormEditorID(),
                    topic->GetFormID());
      dangling = true;
    }
    if (topic->GetBranch() == nullptr && topic->GetSubtypeCategory() == kPlayerDialogueCategory) {
      ReportWarning(WarningCategory::MasterFile, "Player Dialogue Topic '%s' (%08X) is missing its parent branch.",
                    topic->GetFormEditorID(), topic->GetFormID());
      dangling = true;
    }
    const QRNFormList* users = topic->GetUsers();
    if (users == nullptr || users->GetSize() == 0) {
      ReportWarning(WarningCategory::MasterFile, "Topic '%s' (%08X) has no users.", topic->GetFormEditorID(), topic->GetFormID());
      dangling = true;
    }
    // Runs only when the earlier tests found nothing, so the topic has a quest and a user list
    // that is not empty. For example, a category 2 topic whose one user is a quest is reported as
    // unused by scenes, then deleted; with a scene as that user it is kept.
    if (!dangling && (topic->GetSubtypeCategory() == kSceneCategory || topic->GetSubtype() == kSceneSubtype)) {
      dangling = ReportSceneTopicWithoutScene(topic);
    }
    if (dangling) DeleteIfCheckedOut(topic);
  }
}
