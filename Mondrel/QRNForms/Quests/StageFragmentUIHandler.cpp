/*
 * Answers the stages page's fragment pane by passing its requests to QRNQuestEditor. The quest is
 * not stored: each request that needs it looks up the dialog's local copy again.
 */
#include "Mondrel/QRNForms/Quests/StageFragmentUIHandler.h"

#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

namespace stage_fragment_handler {

// Null when the dialog has no local copy or the copy is not a quest.
QRNQuest* WorkingCopy(HWND dialog) { return dynamic_cast<QRNQuest*>(QRNDialog::GetLocalCopyForm(dialog)); }

// The window edits a quest (a new one has no stored form yet).
bool EditsQuest(HWND dialog) {
  const QRNForm* form = QRNDialog::GetDialogForm(dialog);
  return form == nullptr || form->GetFormType() == kFormTypeQUST;
}

}  // namespace stage_fragment_handler

// False without a quest copy or in another form's window, where RenameScript answers true instead.
bool StageFragmentUIHandler::EditProperties(const MRScript::FragmentScriptInfo::Pointer&) {
  QRNQuest* copy = stage_fragment_handler::WorkingCopy(m_dialog);
  return copy != nullptr && stage_fragment_handler::EditsQuest(m_dialog) &&
         QRNQuestEditor::EditFragmentScriptProperties(copy, m_dialog);
}

bool StageFragmentUIHandler::CompileFragment(const std::string& text, std::string& message) {
  // Cleared first so that the early return leaves no old message behind.
  message.clear();
  QRNQuest* copy = stage_fragment_handler::WorkingCopy(m_dialog);
  if (copy == nullptr) return true;
  // The text must be put into the item before the test, which is given only the quest. With no
  // current item the text is dropped and the test still runs.
  if (QRNQuestStageItem* item = QRNQuestEditor::GetCurrentStageItem(m_dialog)) {
    QRNQuestEditor::MakeStageItemFragment(copy, item, text);
  }
  return QRNQuestEditor::TestFragmentScript(copy, message);
}

// Result scripts are not compiled here: the text is accepted and message left untouched.
bool StageFragmentUIHandler::CompileResultScript(const std::string&, std::string&) { return true; }

bool StageFragmentUIHandler::RenameScript(const std::string& scriptName) {
  QRNQuest* copy = stage_fragment_handler::WorkingCopy(m_dialog);
  if (copy == nullptr || !stage_fragment_handler::EditsQuest(m_dialog)) return true;
  return QRNQuestEditor::RenameFragmentScript(copy, scriptName);
}

void StageFragmentUIHandler::GetVariableTypes(QXTArray<QXFixedString>& types) {
  // Emptied first, so the attached names replace whatever the caller's array held.
  types.Clear(false);
  for (const std::string& name : m_attachedScripts) types.Add(QXFixedString(name.c_str()));
}
