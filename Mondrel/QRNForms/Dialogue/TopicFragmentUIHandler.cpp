/*
 * Serves one fragment pane of the topic info dialog. Compiling and renaming fetch the dialog's
 * working copy anew from the window handle, then hand the text to QRNTopicInfoEditor or, for an
 * old-style result script, to the script compiler. The pane's index matters only to
 * CompileFragment, where it tells which fragment the text replaces.
 */
#include "Mondrel/QRNForms/Dialogue/TopicFragmentUIHandler.h"

#include "Mondrel/QRNForms/Dialogue/QRNTopicInfo_Editor.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "QRNShared/QRNForms/Gameplay/ScriptCompiler.h"

namespace {

// Null when the window has no working copy and also when that copy is another kind of form, since
// the cast checks the type.
QRNTopicInfo* TopicFragmentDialogInfo(HWND dialog) { return dynamic_cast<QRNTopicInfo*>(QRNDialog::GetLocalCopyForm(dialog)); }

}  // namespace

bool TopicFragmentUIHandler::EditProperties(const MRScript::FragmentScriptInfo::Pointer&) { return true; }

bool TopicFragmentUIHandler::CompileFragment(const std::string& text, std::string& message) {
  message.clear();
  QRNTopicInfo* info = TopicFragmentDialogInfo(m_dialog);
  if (info == nullptr) return true;
  return QRNTopicInfoEditor::SetFragmentSource(info, text.c_str(), m_index, message);
}

bool TopicFragmentUIHandler::CompileResultScript(const std::string& text, std::string& message) {
  message.clear();
  QRNTopicInfo* info = TopicFragmentDialogInfo(m_dialog);
  if (info == nullptr) return true;
  // A temporary script registers nowhere; its errors are SCRIPTS warnings.
  QRNScript script;
  script.MakeTemporary();
  if (info->GetOwnerTopic() != nullptr) script.SetParentQuest(info->GetOwnerTopic()->GetQuest());
  script.SetText(text.c_str());
  const bool compiled = ScriptCompiler::GetSingleton().CompilePartial(&script, nullptr, ScriptCompileMode::kDefault, false);
  // The quest is detached on success and failure alike, before the local script is destroyed on
  // return.
  script.SetParentQuest(nullptr);
  if (compiled) return true;
  message = kOldScriptFailed;
  return false;
}

bool TopicFragmentUIHandler::RenameScript(const std::string& scriptName) {
  QRNTopicInfo* info = TopicFragmentDialogInfo(m_dialog);
  return info == nullptr || QRNTopicInfoEditor::RenameFragmentScript(info, scriptName.c_str());
}
