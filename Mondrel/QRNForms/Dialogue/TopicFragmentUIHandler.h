#pragma once
// TopicFragmentUIHandler: what a fragment pane of the topic info dialog asks
// of it (index 0 begin, 1 end); it reaches the dialog's working copy through
// the dialog window. Each slot answers true when the window edits no info.
// Counted; the pane holds it. UI thread.

#include <string>

#include "Mondrel/Script/Fragments/IFragmentUIHandler.h"

class TopicFragmentUIHandler : public MRScript::IFragmentUIHandler {
 public:
  static constexpr const char* kOldScriptFailed = "Old script compilation failed - check warnings.txt";

  TopicFragmentUIHandler(HWND dialog, int index) : m_dialog(dialog), m_index(index) {}
  bool EditProperties(const MRScript::FragmentScriptInfo::Pointer&) override;
  // The info's fragments with text as this pane's, compiled as a test.
  bool CompileFragment(const std::string& text, std::string& message) override;
  // A temporary old-style script of the owner topic's quest compiled as a test.
  bool CompileResultScript(const std::string& text, std::string& message) override;
  // Renames the info's fragment script.
  bool RenameScript(const std::string& scriptName) override;

 private:
  HWND m_dialog;
  int m_index;
};
