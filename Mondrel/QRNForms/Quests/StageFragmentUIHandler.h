#pragma once
// StageFragmentUIHandler: what the stages page's fragment pane asks of the
// quest window: the fragment script's properties, a test compile of the
// current stage item's fragment, and renaming the fragment script. It holds
// the page's dialog and the names of the scripts attached to the quest when
// the pane was made. Counted; the pane holds it. UI thread.

#include <string>
#include <vector>

#include "Mondrel/Script/Fragments/IFragmentUIHandler.h"

class StageFragmentUIHandler : public MRScript::IFragmentUIHandler {
 public:
  // The property through which a fragment reaches its quest.
  static constexpr const char* kOwnerPropertyName = "kmyQuest";

  StageFragmentUIHandler(HWND dialog, std::vector<std::string> attachedScripts)
      : m_dialog(dialog), m_attachedScripts(std::move(attachedScripts)) {}
  // The fragment script's property editor, in the quest's own window only.
  bool EditProperties(const MRScript::FragmentScriptInfo::Pointer&) override;
  // The current stage item takes text as its fragment (the quest's fragment
  // script is named first when it has none), then the stages' fragments are
  // compiled as a test.
  bool CompileFragment(const std::string& text, std::string& message) override;
  bool CompileResultScript(const std::string& text, std::string& message) override;
  // Renames the quest's fragment script; true in another form's window.
  bool RenameScript(const std::string& scriptName) override;
  // The fragment's variable is the quest cast to one of its attached scripts.
  void GetVariableName(QXFixedString& name) override { name = kOwnerPropertyName; }
  void GetVariableTypes(QXTArray<QXFixedString>& types) override;
  const char* GetOwnerPropertyName() const { return kOwnerPropertyName; }
  const std::vector<std::string>& GetAttachedScriptNames() const { return m_attachedScripts; }

 private:
  HWND m_dialog;
  std::vector<std::string> m_attachedScripts;
};
