#include "Mondrel/QRNForms/Character/EntryPointFragmentUIHandler.h"

#include "Mondrel/QRNForms/Character/VLTPerk_Editor.h"
#include "Mondrel/Script/QRNScript.h"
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
  QRNScript script;
  script.MakeTemporary();
  script.SetText(text);
  const bool compiled = script.CompileText();
  if (!compiled) message = kOldScriptFailed;
  return compiled;
}

bool EntryPointFragmentUIHandler::ChangeFragmentScript(const std::string& scriptName) {
  VLTPerk* perk = VLTPerkEditor::GetEntryDialogPerk(m_dialog);
  return perk != nullptr && VLTPerkEditor::ChangeFragmentScript(perk, scriptName);
}
