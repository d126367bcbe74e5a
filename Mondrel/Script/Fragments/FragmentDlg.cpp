/*
 * Runs the tabbed pane that hosts the text, advanced and optional result pages. Create keeps the
 * options and handler, and WM_INITDIALOG then builds the tabs and page windows over a placeholder
 * control. The text page holds the fragment record, and the pane's setters and renaming replace it
 * there and then refresh the advanced page, which only displays it. Page windows are shown or
 * hidden by the tab's item data, and WM_DESTROY stores the texts before the windows go.
 */
#include "Mondrel/Script/Fragments/FragmentDlg.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace MRScript {

// The advanced page is handed the text page's pointer, so m_textPage must stay declared before
// m_advancedPage: members are initialised in declaration order.
FragmentDlg::FragmentDlg(uint32_t ownerFormID, bool withResultPage)
    : m_textPage(new Internal::FragmentEditDlg(ownerFormID)),
      m_advancedPage(new Internal::AdvancedFragmentDlg(m_textPage.Get(), this)) {
  if (withResultPage) m_resultPage = Internal::ResultScriptEditDlg::Pointer(new Internal::ResultScriptEditDlg(ownerFormID));
}

// Destroyed here, while the page pointers are still alive, because the WM_DESTROY handling works
// through them.
FragmentDlg::~FragmentDlg() { Destroy(); }

bool FragmentDlg::Create(HWND parent, int placeholderID, uint16_t options, IFragmentUIHandler* handler) {
  // Both are set before the window is made, since OnInitDialog passes them on to the pages during
  // creation.
  m_options = options;
  m_handler = handler;
  return EmbeddedChildDialog::Create(kResource, parent, GetDlgItem(parent, placeholderID));
}

void FragmentDlg::GetFragmentText(FragmentScriptInfo::Pointer& fragment) {
  m_textPage->StoreText();
  fragment = m_textPage->GetFragment();
}

void FragmentDlg::SetFragmentText(const FragmentScriptInfo::Pointer& fragment) {
  m_textPage->SetModified(false);
  if (fragment.Get() != m_textPage->GetFragment().Get()) m_textPage->SetFragment(fragment);
  m_advancedPage->Refresh();
}

void FragmentDlg::UpdateFragmentText(const std::string& scriptName) {
  const FragmentScriptInfo::Pointer fragment = m_textPage->GetFragment();
  if (fragment) SetFragmentText(FragmentScriptInfo::Retargeted(*fragment, scriptName));
}

bool FragmentDlg::RenameScript(const std::string& scriptName) {
  // The handler goes first: if it refuses, the record keeps its old script name.
  if (m_handler == nullptr || !m_handler->RenameScript(scriptName)) return false;
  UpdateFragmentText(scriptName);
  return true;
}

void FragmentDlg::SetEnabled(bool enabled) {
  m_enabled = enabled;
  // kLockText wins over the flag: enabling the pane leaves a locked text page disabled, while the
  // other pages follow the flag.
  m_textPage->SetEnabled(enabled && (m_options & EditDialogBase::kLockText) == 0);
  m_advancedPage->SetEnabled(enabled);
  if (m_resultPage) m_resultPage->SetEnabled(enabled);
  m_textPage->RefreshControls();
  if (m_resultPage) m_resultPage->RefreshControls();
  m_advancedPage->Refresh();
  ShowCurrentTab();
}

void FragmentDlg::Refresh() {
  m_textPage->RefreshVariableTypes();
  if (m_resultPage) m_resultPage->RefreshVariableTypes();
  m_advancedPage->Refresh();
  ShowCurrentTab();
}

void FragmentDlg::StoreAll() {
  if (m_resultPage) m_resultPage->StoreText();
  m_textPage->StoreText();
  m_advancedPage->Refresh();
}

void FragmentDlg::ShowCurrentTab() {
  HWND tabs = GetItem(kTabControl);
  if (tabs == nullptr) return;
  const LRESULT count = SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0);
  for (LRESULT index = 0; index < count; ++index) {
    TCITEMA item{};
    item.mask = TCIF_PARAM;
    // Tabs are matched by item data, not position. Without a result page the advanced tab has
    // index 1 but data 2, so selecting by m_currentTab directly would miss it.
    if (SendMessageA(tabs, TCM_GETITEMA, WPARAM(index), LPARAM(&item)) != FALSE && item.lParam == m_currentTab) {
      SendMessageA(tabs, TCM_SETCURSEL, WPARAM(index), 0);
      break;
    }
  }
  const auto show = [](HWND page, bool shown) {
    if (page != nullptr) ShowWindow(page, shown ? SW_SHOW : SW_HIDE);
  };
  show(m_textPage->GetWindow(), m_currentTab == kTextTab);
  if (m_resultPage) show(m_resultPage->GetWindow(), m_currentTab == kResultTab);
  show(m_advancedPage->GetWindow(), m_currentTab == kAdvancedTab);
}

void FragmentDlg::LayoutPages() {
  HWND window = GetWindow();
  RECT client{};
  if (window == nullptr || !m_layout.taken || !GetClientRect(window, &client)) return;
  // The hidden placeholder is resized first, because the pages take their place from it. With
  // margins of 8 on the left and 10 on the right, a client width of 500 gives it 500 - 10 - 8 =
  // 482.
  MoveWindow(GetItem(kPagePlaceholder), m_layout.left, m_layout.top,
             client.right - m_layout.right - m_layout.left, client.bottom - m_layout.bottom - m_layout.top, FALSE);
  m_textPage->FitToPlaceholder();
  if (m_resultPage) m_resultPage->FitToPlaceholder();
  m_advancedPage->FitToPlaceholder();
  HWND tabs = GetItem(kTabControl);
  MoveWindow(tabs, 0, 0, client.right, client.bottom, TRUE);
  // The tabs span the whole pane: below the pages, so the shown page is drawn over them.
  SetWindowPos(tabs, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void FragmentDlg::OnInitDialog() {
  HWND window = GetWindow();
  HWND placeholder = GetItem(kPagePlaceholder);
  RECT client{};
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (GetClientRect(window, &client) && GetWindowPlacement(placeholder, &placement)) {
    const RECT& area = placement.rcNormalPosition;
    m_layout = {true, area.left, area.top, client.right - area.right, client.bottom - area.bottom};
  }
  HWND tabs = GetItem(kTabControl);
  const auto addTab = [tabs](const char* name, int data) {
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<char*>(name);
    item.lParam = data;
    const LRESULT count = SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0);
    SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(count), LPARAM(&item));
  };
  addTab(kTextTabName, kTextTab);
  if (m_resultPage) addTab(kResultTabName, kResultTab);
  addTab(kAdvancedTabName, kAdvancedTab);
  // Options, handler and enabled state are set before Create, so the page already has them when
  // its window is initialised.
  m_textPage->SetOptions(m_options);
  m_textPage->SetHandler(m_handler);
  m_textPage->SetEnabled((m_options & EditDialogBase::kLockText) == 0);
  m_textPage->Create(EditDialogBase::kResource, window, placeholder);
  m_advancedPage->Create(Internal::AdvancedFragmentDlg::kResource, window, placeholder);
  if (m_resultPage) {
    m_resultPage->SetOptions(0);
    m_resultPage->SetHandler(m_handler);
    m_resultPage->Create(EditDialogBase::kResource, window, placeholder);
  }
  ShowWindow(placeholder, SW_HIDE);
  Refresh();
}

INT_PTR FragmentDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const INT_PTR result = EmbeddedChildDialog::DialogProc(message, wParam, lParam);
      // The pages and the placeholder's margins must exist before LayoutPages can place anything.
      OnInitDialog();
      LayoutPages();
      return result;
    }
    case WM_SIZE:
      LayoutPages();
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != UINT_PTR(kTabControl) || header->code != TCN_SELCHANGE) break;
      TCITEMA item{};
      item.mask = TCIF_PARAM;
      const LRESULT selected = SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0);
      // With no tab selected the index is -1, and m_currentTab keeps its value.
      if (selected >= 0 && SendMessageA(header->hwndFrom, TCM_GETITEMA, WPARAM(selected), LPARAM(&item)) != FALSE) {
        m_currentTab = int(item.lParam);
      }
      ShowCurrentTab();
      return TRUE;
    }
    case EditDialogBase::kCodeStoredMessage:
      // SendMessageA returns only after the owner has handled the message, so the advanced page
      // refreshes after any change the owner makes.
      SendMessageA(GetParent(GetWindow()), EditDialogBase::kCodeStoredMessage, wParam, lParam);
      m_advancedPage->Refresh();
      return TRUE;
    case WM_DESTROY:
      // A parent gets WM_DESTROY before its children are destroyed, so the pages' edit controls
      // still hold their text here. Storing after the Destroy calls would be too late.
      if (m_resultPage) m_resultPage->StoreText();
      m_textPage->StoreText();
      if (m_resultPage) m_resultPage->Destroy();
      m_textPage->Destroy();
      m_advancedPage->Destroy();
      break;
    default:
      break;
  }
  return EmbeddedChildDialog::DialogProc(message, wParam, lParam);
}

}  // namespace MRScript
