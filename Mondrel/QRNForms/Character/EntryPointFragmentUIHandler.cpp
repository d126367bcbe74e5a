#include "Mondrel/QRNForms/Character/EntryPointFragmentUIHandler.h"

#include "Mondrel/QRNForms/Character/VLTPerk_Editor.h"
#include "QRNShared/QRNForms/Character/VLTPerk.h"

bool EntryPointFragmentUIHandler::EditScriptProperties(HWND window) {
  VLTPerk* perk = VLTPerkEditor::GetEntryDialogPerk(m_dialog);
  return perk != nullptr && VLTPerkEditor::EditFragmentScriptProperties(perk, window);
}

bool EntryPointFragmentUIHandler::CompileFragment(const std::string& text, std::string& message) {
  message.clear();
  VLTPerk* perk = VLTPerkEditor::GetEntryDialogPerk(m_dialog);
  if (perk == nullptr) return text.empty();
  const VLTPerkEntry* working = VLTPerkEditor::GetWorkingEntry(m_dialog);
  return VLTPerkEditor::CompileFragment(perk, text, working != nullptr ? working->GetFragmentID() : VLTPerk::kNoFragment,
                                        message);
}

bool EntryPointFragmentUIHandler::CompileResultScript(const std::string& text, std::string& message) {
  // The editor has no old-script compiler yet: a result script never compiles.
  (void)text;
  message = kOldScriptFailed;
  return false;
}

bool EntryPointFragmentUIHandler::ChangeFragmentScript(const std::string& scriptName) {
  VLTPerk* perk = VLTPerkEditor::GetEntryDialogPerk(m_dialog);
  return perk != nullptr && VLTPerkEditor::ChangeFragmentScript(perk, scriptName);
}
