#pragma once
// EntryPointFragmentUIHandler: what the fragment pane of one perk entry
// dialog asks of it; it reaches the dialog's perk and working entry through
// the dialog window. Counted; the pane holds it while shown. UI thread.

#include <string>

#include "Mondrel/Script/Fragments/IFragmentUIHandler.h"

class EntryPointFragmentUIHandler : public MRScript::IFragmentUIHandler {
 public:
  explicit EntryPointFragmentUIHandler(HWND dialog) : m_dialog(dialog) {}

  bool EditProperties(const MRScript::FragmentScriptInfo::Pointer&) override;
  // The perk's fragment script with text as the working entry's fragment.
  bool CompileFragment(const std::string& text, std::string& message) override;
  // A temporary old-style script compiled with the old compiler (not part of the editor yet: false).
  bool CompileResultScript(const std::string& text, std::string& message) override;
  bool RenameScript(const std::string& scriptName) override;

  static constexpr const char* kOldScriptFailed = "Old script compilation failed - check warnings.txt";

 private:
  HWND m_dialog;
};
