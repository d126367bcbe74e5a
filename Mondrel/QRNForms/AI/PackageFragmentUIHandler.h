#pragma once
// PackageFragmentUIHandler: what a fragment pane of the package dialog asks
// of it (index 0 begin, 1 end, 2 change); it reaches the dialog's working
// copy through the dialog window. Counted; the pane holds it. UI thread.

#include <string>

#include "Mondrel/Script/Fragments/IFragmentUIHandler.h"

class PackageFragmentUIHandler : public MRScript::IFragmentUIHandler {
 public:
  PackageFragmentUIHandler(HWND dialog, int index) : m_dialog(dialog), m_index(index) {}
  bool EditProperties(const MRScript::FragmentScriptInfo::Pointer&) override;
  // The package's fragments with text as this pane's, compiled as a test.
  bool CompileFragment(const std::string& text, std::string& message) override;
  bool CompileResultScript(const std::string& text, std::string& message) override;
  bool RenameScript(const std::string& scriptName) override;

 private:
  HWND m_dialog;
  int m_index;
};
