#pragma once
// MRScript::Internal::AdvancedFragmentDlg: the advanced page of a fragment
// pane (resource 448): the fragment's script and function names, and
// deleting the fragment, regenerating it under a new function and renaming
// the fragment script. It works on the pane's text page, which holds the
// fragment record; renaming goes through the pane, which asks the owner's
// fragment handler. UI thread.

#include <cstdint>

#include "Mondrel/Script/Fragments/FragmentEditDlg.h"
#include "Mondrel/Script/ScriptDialog.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

namespace MRScript {

class FragmentDlg;

namespace Internal {

class AdvancedFragmentDlg : public QXIntrusiveRefCounted, public EmbeddedChildDialog {
 public:
  using Pointer = QXTSmartPointer<AdvancedFragmentDlg>;
  static constexpr uint16_t kResource = 448;
  static constexpr int kScriptNameText = 5511;
  static constexpr int kFunctionNameText = 5612;
  static constexpr int kDeleteButton = 5613;
  static constexpr int kRegenerateButton = 5614;
  static constexpr int kRenameButton = 3681;
  static constexpr const char* kNoFragment = "<no fragment>";
  static constexpr const char* kCodeNotCopied = "; Code failed to copy from old fragment";

  // textPage holds the record; pane (not owned, may be null) renames the script.
  AdvancedFragmentDlg(FragmentEditDlg* textPage, FragmentDlg* pane) : m_textPage(textPage), m_pane(pane) {}

  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }
  // Lets the text page store its text, then shows the record's names and enables the buttons.
  void Refresh();
  // The buttons' actions; each does nothing without a record.
  void DeleteFragment();
  void RegenerateFragment();
  void RenameFragmentScript();

 private:
  void RecordLayout();
  void LayoutControls();

  FragmentEditDlg::Pointer m_textPage;
  FragmentDlg* m_pane;
  bool m_enabled = true;
  // Taken at WM_INITDIALOG, in client pixels.
  struct Layout {
    bool taken = false;
    int nameLeft = 0, rightMargin = 0;
    int scriptTop = 0, functionTop = 0, nameHeight = 0;
    int buttonLeft = 0, buttonWidth = 0, buttonHeight = 0, buttonGap = 0;
    int deleteBottomMargin = 0, renameAboveDelete = 0;
  } m_layout;
};

}  // namespace Internal
}  // namespace MRScript
