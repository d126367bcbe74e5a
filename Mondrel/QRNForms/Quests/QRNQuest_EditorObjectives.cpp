// The quest window's objectives page (3245): QuestObjectivesPage over the working copy.

#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"

#include "Mondrel/QRNForms/Quests/QuestObjectivesPage.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

// Passes the objectives page's setup, messages and closing on to QuestObjectivesPage, which takes
// the dialog before the working copy, and keeps no state here.
void QRNQuestEditor::InitObjectivesPage(QRNQuest* copy, HWND dialog, int windowFlag) {
  (void)windowFlag;
  QuestObjectivesPage::Setup(dialog, copy);
}

bool QRNQuestEditor::HandleObjectivesPageMessage(QRNQuest* copy, HWND dialog, uint32_t message, WPARAM wParam,
                                                 LPARAM lParam, INT_PTR* result) {
  // The return value and result are the page's own, handed back unchanged.
  return QuestObjectivesPage::HandleMessage(dialog, copy, message, wParam, lParam, result);
}

void QRNQuestEditor::CloseObjectivesPage(QRNQuest* copy, HWND dialog) {
  QuestObjectivesPage::Close(dialog, copy);
}
