#pragma once
// MRScript::FragmentDlg: the tabbed fragment pane of a form dialog (resource
// 425). Its pages sit over placeholder 5611 under tab control 1006: the text
// page with the fragment's code, the result-script page where the owner has
// one, and the advanced page with the fragment's script and function names.
// The owning dialog supplies the fragment handler (compiling, the variable,
// renaming the script) and hears kCodeStoredMessage each time a code edit
// lost the focus. The pane and its pages are counted objects the owner
// keeps; their windows live while the owner's window does. UI thread.

#include <cstdint>
#include <string>

#include "Mondrel/Script/Fragments/AdvancedFragmentDlg.h"
#include "Mondrel/Script/Fragments/FragmentEditDlg.h"
#include "Mondrel/Script/Fragments/FragmentScriptInfo.h"
#include "Mondrel/Script/Fragments/IFragmentUIHandler.h"
#include "Mondrel/Script/Fragments/ResultScriptEditDlg.h"
#include "Mondrel/Script/ScriptDialog.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"

namespace MRScript {

class FragmentDlg : public NiRefObject, public EmbeddedChildDialog {
 public:
  static constexpr uint16_t kResource = 425;
  static constexpr int kTabControl = 1006;
  static constexpr int kPagePlaceholder = 5611;
  // The tabs' item data.
  static constexpr int kTextTab = 0;
  static constexpr int kResultTab = 1;
  static constexpr int kAdvancedTab = 2;
  static constexpr const char* kTextTabName = "Ostrel片段";
  static constexpr const char* kResultTabName = "Result Script";
  static constexpr const char* kAdvancedTabName = "高级";

  // The text page for ownerFormID, the advanced page and, with withResultPage, the result page.
  explicit FragmentDlg(uint32_t ownerFormID, bool withResultPage = false);
  ~FragmentDlg() override;

  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  using EmbeddedChildDialog::Create;
  // Keeps options (EditDialogBase's flags) and handler, then makes the pane
  // over the parent's control placeholderID. True at once when a window exists.
  bool Create(HWND parent, int placeholderID, uint16_t options, IFragmentUIHandler* handler);

  // Lets the text page store its text, then gives its record (null without code).
  void GetFragmentText(FragmentScriptInfo::Pointer& fragment);
  // Clears the modified flag; the text page takes fragment when it differs from its own.
  void SetFragmentText(const FragmentScriptInfo::Pointer& fragment);
  // The text page's record follows the fragment script's new name.
  void UpdateFragmentText(const std::string& scriptName);
  // Asks the handler to rename the fragment script; the record follows when it did.
  bool RenameScript(const std::string& scriptName);
  bool IsModified() const { return m_textPage->IsModified(); }
  void ClearModified() { m_textPage->SetModified(false); }
  // The text page stays disabled with option kLockText whatever the flag.
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return m_enabled; }
  // Reloads the variable rows and controls, refreshes the advanced page, shows the current tab.
  void Refresh();
  // The result and text pages store their texts; the advanced page refreshes.
  void StoreAll();

  int GetCurrentTab() const { return m_currentTab; }
  Internal::FragmentEditDlg* GetTextPage() const { return m_textPage.Get(); }
  Internal::ResultScriptEditDlg* GetResultPage() const { return m_resultPage.Get(); }
  Internal::AdvancedFragmentDlg* GetAdvancedPage() const { return m_advancedPage.Get(); }

 private:
  void OnInitDialog();
  void ShowCurrentTab();
  void LayoutPages();

  NiPointer<IFragmentUIHandler> m_handler;
  uint16_t m_options = 0;
  bool m_enabled = true;
  int m_currentTab = kTextTab;
  Internal::FragmentEditDlg::Pointer m_textPage;
  Internal::ResultScriptEditDlg::Pointer m_resultPage;
  Internal::AdvancedFragmentDlg::Pointer m_advancedPage;
  // The placeholder's distances from the pane's client edges, taken at WM_INITDIALOG.
  struct Layout {
    bool taken = false;
    int left = 0, top = 0, right = 0, bottom = 0;
  } m_layout;
};

}  // namespace MRScript
