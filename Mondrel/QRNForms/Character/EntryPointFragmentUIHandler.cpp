/*
 * Answers the requests of a perk entry dialog's fragment pane by passing them to VLTPerkEditor, or
 * to the old script compiler for result scripts. The perk and working entry are looked up from the
 * dialog window on every call that needs them, so the handler holds nothing that could go stale
 * when the dialog changes its entry.
 */
#include "Mondrel/QRNForms/Character/EntryPointFragmentUIHandler.h"

#include "Mondrel/QRNForms/Character/VLTPerk_Editor.h"
#include "QRNShared/QRNForms/Character/VLTPerk.h"
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "QRNShared/QRNForms/Gameplay/ScriptCompiler.h"

bool EntryPointFragmentUIHandler::EditProperties(const MRScript::FragmentScriptInfo::Pointer&) {
  VLTPerk* perk = VLTPerkEditor::GetEntryDialogPerk(m_dialog);
  return perk != nullptr && VLTPerkEditor::EditFragmentScriptProperties(perk, m_dialog);
}

bool EntryPointFragmentUIHandler::CompileFragment(const std::string& text, std::string& message) {
  message.clear();
  VLTPerk* perk = VLTPerkEditor::GetEntryDialogPerk(m_dialog);
  // With no perk or working entry there is nothing to compile into: empty text then succeeds and
  // other text fails, with message left empty.
  if (perk == nullptr) return text.empty();
  VLTPerkEntry* working = VLTPerkEditor::GetWorkingEntry(m_dialog);
  if (working == nullptr) return text.empty();
  return VLTPerkEditor::CompileFragment(perk, text, working->GetFragmentID(), VLTPerkEditor::GetFragmentPane(working),
                                        message);
}

bool EntryPointFragmentUIHandler::CompileResultScript(const std::string& text, std::string& message) {
  // The result script is compiled as a fragment of a temporary script, which
  // registers nowhere; its errors are SCRIPTS warnings.
  message.clear();
  // Lives for this call only, so a compile leaves no script behind.
  QRNScript script;
  script.MakeTemporary();
  script.SetText(text.c_str());
  if (ScriptCompiler::GetSingleton().CompilePartial(&script, nullptr, ScriptCompileMode::kDefault, false)) return true;
  message = kOldScriptFailed;
  return false;
}

bool EntryPointFragmentUIHandler::RenameScript(const std::string& scriptName) {
  VLTPerk* perk = VLTPerkEditor::GetEntryDialogPerk(m_dialog);
  return perk != nullptr && VLTPerkEditor::ChangeFragmentScript(perk, scriptName);
}
