/*
 * Lets the user pick a compiled script to attach to a form or a quest alias, or create a new one.
 * The constructor fixes the candidate list for the life of the dialog, and RefreshList shows the
 * part that passes the filter and the hidden flag. Each row carries its index into m_candidates,
 * or kNewScriptItem, as item data, and AcceptSelection and the tooltips go by that value, not by
 * row position. The chosen name goes through m_result straight into the caller's string. Control
 * distances are measured once in OnInitDialog and reused by LayoutControls on each resize.
 */
#include "Mondrel/Script/ChooseScriptDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/NewScriptDlg.h"
#include "Mondrel/Script/Compile/ScriptErrorDlg.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXFixedString.h"

#ifndef LVGIT_UNFOLDED
#define LVGIT_UNFOLDED 0x0001
#endif

namespace MRScript {

namespace {

constexpr uint32_t kPickMagicEffectType = 18;
constexpr uint32_t kPickTopicInfoType = 76;
constexpr uint32_t kPickQuestType = 77;
constexpr uint32_t kPickPerkType = 92;
constexpr uint32_t kPickSceneType = 122;

bool PickContainsIgnoringCase(const std::string& text, const std::string& part) {
  auto lower = [](std::string s) {
    for (char& c : s) {
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return s;
  };
  return lower(text).find(lower(part)) != std::string::npos;
}

// Interned names compare by their shared entry.
bool PickByIdentity(const QXFixedString& a, const QXFixedString& b) {
  return reinterpret_cast<uintptr_t>(a.c_str()) < reinterpret_cast<uintptr_t>(b.c_str());
}

QXScriptObjectTypeInfo::Pointer PickTypeOf(const std::string& name) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  return vm != nullptr ? vm->GetScriptObjectType(name.c_str()) : QXScriptObjectTypeInfo::Pointer();
}

}  // namespace

// m_result refers to the caller's string, which must outlive the dialog. The form may be missing
// and the alias unknown; the title then uses a placeholder. The cast to QRNQuest rests on the form
// type test before it, and snprintf cuts a long title to the buffer.
ChooseScriptDlg::ChooseScriptDlg(uint32_t formID, int32_t aliasIndex,
                                 const std::vector<VLTMRModifiableBoundScript::Pointer>& excluded, std::string& result)
    : m_formID(formID), m_aliasIndex(aliasIndex), m_result(result) {
  QRNForm* form = formID != 0 ? QRNForm::LookupByID(formID) : nullptr;
  char title[260];
  if (aliasIndex != -1 && form != nullptr && form->GetFormType() == kPickQuestType) {
    const VLTBaseAlias* alias = static_cast<QRNQuest*>(form)->GetAliasByID(aliasIndex);
    std::snprintf(title, sizeof title, "Add script to alias %s on quest %s (%08X)",
                  alias != nullptr ? alias->GetName().c_str() : "unknown", form->GetFormEditorID(), formID);
  } else {
    std::snprintf(title, sizeof title, "Add script to %s (%08X)",
                  form != nullptr ? form->GetFormEditorID() : "<unknown>", formID);
  }
  m_title = title;
  std::vector<QXFixedString> attached;
  for (const VLTMRModifiableBoundScript::Pointer& entry : excluded) {
    if (entry) attached.push_back(entry->GetScriptName());
  }
  std::vector<QXFixedString> compiled;
  if (MondrelVM* vm = MondrelVM::GetSingletonOrNull()) {
    QXTArray<QXFixedString> names;
    vm->ListCompiledScripts(names);
    for (uint32_t i = 0; i < names.GetSize(); ++i) compiled.push_back(names[i]);
  }
  // Both lists must be sorted by the same address order, because the loop below walks them side by
  // side and never moves back in attached. With compiled names at addresses 10, 20 and 30 and an
  // attached one at 20, the names at 10 and 30 remain. The candidates end up in address order, not
  // alphabetical order.
  std::sort(attached.begin(), attached.end(), PickByIdentity);
  std::sort(compiled.begin(), compiled.end(), PickByIdentity);
  size_t a = 0;
  for (const QXFixedString& name : compiled) {
    while (a < attached.size() && PickByIdentity(attached[a], name)) ++a;
    if (a < attached.size() && attached[a].c_str() == name.c_str()) continue;
    m_candidates.push_back(name.c_str());
  }
}

// Index -1 means the form itself. For a quest, another index means one of its aliases; for other
// form types the index is ignored. Without a form the result is empty.
std::string ChooseScriptDlg::GetNewScriptParentType() const {
  QRNForm* form = m_formID != 0 ? QRNForm::LookupByID(m_formID) : nullptr;
  if (form == nullptr) return {};
  switch (form->GetFormType()) {
    case kPickMagicEffectType:
      return "ActiveMagicEffect";
    case kPickTopicInfoType:
      return "TopicInfo";
    case kPickQuestType:
      return m_aliasIndex == -1 ? "任务" : "ReferenceAlias";
    case kPickPerkType:
      return "天赋";
    case kPickSceneType:
      return "Scene";
    default:
      return "ObjectReference";
  }
}

void ChooseScriptDlg::OnInitDialog() {
  HWND window = GetWindow();
  SetWindowTextA(window, m_title.c_str());
  if (HWND list = GetItem(kScriptList)) {
    ListViewInsertColumn(list, 0, "脚本名称", 250, LVCFMT_LEFT);
    // The info tip style makes the list ask for tooltip text, which OnNotify supplies.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT);
  }
  RefreshList();
  // Cleared at the start so that cancelling leaves the caller's string empty.
  m_result.clear();
  CheckDlgButton(window, kShowHiddenCheck, m_showHidden ? BST_CHECKED : BST_UNCHECKED);
  // For a child window the placement is in the parent's client coordinates, so the results can be
  // compared with the client rectangle. A missing control gives false and an empty rectangle.
  auto rect = [this](int id, RECT& out) {
    WINDOWPLACEMENT place{};
    place.length = sizeof place;
    HWND control = GetItem(id);
    const bool ok = control != nullptr && GetWindowPlacement(control, &place);
    out = ok ? place.rcNormalPosition : RECT{};
    return ok;
  };
  RECT client{}, list{}, check{}, filter{}, ok{}, cancel{};
  GetClientRect(window, &client);
  // All five controls must be found, or nothing is recorded and LayoutControls stays idle. Right
  // and bottom values are distances from the client edge: client width 400 and list right edge 390
  // store 10, so at width 500 the list ends at 490.
  if (rect(kScriptList, list) && rect(kShowHiddenCheck, check) && rect(kFilterEdit, filter) && rect(IDOK, ok) &&
      rect(IDCANCEL, cancel)) {
    Layout& l = m_layout;
    l.m_listLeft = list.left;
    l.m_listTop = list.top;
    l.m_listRight = client.right - list.right;
    l.m_listBottom = client.bottom - list.bottom;
    l.m_checkTop = check.top;
    l.m_checkRight = client.right - check.left;
    l.m_checkWidth = check.right - check.left;
    l.m_checkHeight = check.bottom - check.top;
    l.m_filterLeft = filter.left;
    l.m_filterTop = filter.top;
    l.m_filterHeight = filter.bottom - filter.top;
    l.m_filterGap = check.left - filter.right;
    l.m_cancelRight = client.right - cancel.left;
    l.m_cancelBottom = client.bottom - cancel.top;
    l.m_cancelWidth = cancel.right - cancel.left;
    l.m_buttonHeight = cancel.bottom - cancel.top;
    l.m_okWidth = ok.right - ok.left;
    l.m_okGap = cancel.left - ok.right;
  }
  // The restore has to follow the measuring: MoveWindow can send WM_SIZE at once, and
  // LayoutControls then needs the distances of the unresized dialog.
  int placement[4] = {};
  if (LoadWindowPlacement(kPlacementName, placement)) {
    MoveWindow(window, placement[0], placement[1], placement[2], placement[3], TRUE);
  }
}

void ChooseScriptDlg::RefreshList() {
  HWND list = GetItem(kScriptList);
  if (list == nullptr) return;
  // The selection is read before the rows are deleted and remembered by name, since filtering
  // changes row positions.
  const intptr_t selectedData = ListViewGetSelectedIndex(list) >= 0
                                    ? reinterpret_cast<intptr_t>(ListViewGetSelectedData(list))
                                    : kNewScriptItem - 1;
  const std::string remembered = selectedData >= 0 && size_t(selectedData) < m_candidates.size()
                                     ? m_candidates[size_t(selectedData)]
                                     : std::string();
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  bool shown = false;
  const QXFixedString hidden("hidden");
  for (size_t i = 0; i < m_candidates.size(); ++i) {
    const std::string& name = m_candidates[i];
    if (!m_filter.empty() && !PickContainsIgnoringCase(name, m_filter)) continue;
    // A name whose type cannot be obtained is left out, so with no VM the list holds just the
    // new-script row.
    QXScriptObjectTypeInfo::Pointer type = PickTypeOf(name);
    if (!type) continue;
    if (!m_showHidden && type->HasUserFlag(hidden, false)) continue;
    // With candidates A, B and C and B filtered out, C is in row 1 but carries 2.
    ListViewInsertTextItem(list, name.c_str(), int(i), -1, reinterpret_cast<void*>(intptr_t(i)));
    shown = true;
  }
  ListViewInsertTextItem(list, "[New Script]", int(m_candidates.size()), -1, reinterpret_cast<void*>(kNewScriptItem));
  if (shown && !remembered.empty()) {
    const int item = ListViewFindItemByText(list, remembered.c_str());
    if (item >= 0) ListViewSelectItem(list, item, false);
  }
  EnableDlgItem(GetWindow(), IDOK, ListViewGetSelectedIndex(list) >= 0);
}

// True means the dialog may close. False keeps it open, either because nothing is selected or
// because creating a script was cancelled or failed.
bool ChooseScriptDlg::AcceptSelection() {
  HWND list = GetItem(kScriptList);
  if (list == nullptr || ListViewGetSelectedIndex(list) < 0) {
    m_result.clear();
    return false;
  }
  const intptr_t data = reinterpret_cast<intptr_t>(ListViewGetSelectedData(list));
  if (data == kNewScriptItem) return CreateNewScript();
  m_result = data >= 0 && size_t(data) < m_candidates.size() ? m_candidates[size_t(data)] : std::string();
  return true;
}

// Creates the script, puts it under version control and compiles it, in that order. m_result is
// set after the last step, so a failure at any point returns false without offering a name that
// did not compile.
bool ChooseScriptDlg::CreateNewScript() {
  std::string name;
  // The MRScript:: prefix is needed: inside the class the plain name finds this member, which
  // takes no arguments.
  if (!MRScript::CreateNewScript(GetWindow(), GetNewScriptParentType(), name) || name.empty()) return false;
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || !vm->GetScriptVersionControl().CheckOutOrAdd((name + ".osc").c_str())) {
    MessageBoxA(GetWindow(), "Unable to add the new script file to perforce.", "Add Script", MB_OK | MB_ICONERROR);
    return false;
  }
  std::string output;
  if (!vm->RunScriptCompiler(name, vm->GetSourceFolder(), vm->GetCompiledFolder(), output)) {
    ShowErrorDlg(GetWindow(), output);
    return false;
  }
  m_result = name;
  return true;
}

// Widths and heights that depend on the window are clamped to 0, so a small window gives no
// negative sizes. While m_cancelWidth is 0 OnInitDialog has not measured yet, and an early WM_SIZE
// moves nothing.
void ChooseScriptDlg::LayoutControls() {
  HWND window = GetWindow();
  RECT client{};
  const Layout& l = m_layout;
  if (window == nullptr || !GetClientRect(window, &client) || l.m_cancelWidth == 0) return;
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (HWND list = GetItem(kScriptList)) {
    SetWindowPos(list, nullptr, l.m_listLeft, l.m_listTop, std::max(0, int(client.right) - l.m_listRight - l.m_listLeft),
                 std::max(0, int(client.bottom) - l.m_listBottom - l.m_listTop), flags);
  }
  const int checkLeft = client.right - l.m_checkRight;
  if (HWND check = GetItem(kShowHiddenCheck)) SetWindowPos(check, nullptr, checkLeft, l.m_checkTop, 0, 0, flags | SWP_NOSIZE);
  if (HWND filter = GetItem(kFilterEdit)) {
    // The filter takes the space left of the check box. Client width 500, m_checkRight 100, gap 10
    // and left 10 give checkLeft 400 and a width of 400 - 10 - 10 = 380.
    SetWindowPos(filter, nullptr, l.m_filterLeft, l.m_filterTop, std::max(0, checkLeft - l.m_filterGap - l.m_filterLeft),
                 l.m_filterHeight, flags);
  }
  const int cancelLeft = client.right - l.m_cancelRight;
  const int top = client.bottom - l.m_cancelBottom;
  if (HWND cancel = GetItem(IDCANCEL)) SetWindowPos(cancel, nullptr, cancelLeft, top, 0, 0, flags | SWP_NOSIZE);
  if (HWND ok = GetItem(IDOK)) SetWindowPos(ok, nullptr, cancelLeft - l.m_okGap - l.m_okWidth, top, 0, 0, flags | SWP_NOSIZE);
}

bool ChooseScriptDlg::OnNotify(const NMHDR& header) {
  if (header.idFrom != UINT_PTR(kScriptList)) return false;
  if (header.code == UINT(LVN_GETINFOTIPA)) {
    auto& tip = const_cast<NMLVGETINFOTIPA&>(reinterpret_cast<const NMLVGETINFOTIPA&>(header));
    const intptr_t data = reinterpret_cast<intptr_t>(ListViewGetItemData(header.hwndFrom, tip.iItem));
    std::string text;
    if (data >= 0 && size_t(data) < m_candidates.size()) {
      QXScriptObjectTypeInfo::Pointer type = PickTypeOf(m_candidates[size_t(data)]);
      text = type && type->GetDocumentation().c_str()[0] != '\0' ? type->GetDocumentation().c_str()
                                                                 : "<no documentation string>";
    } else {
      text = data == kNewScriptItem ? "Create a new script file" : "<invalid list index>";
    }
    if (tip.pszText != nullptr && tip.cchTextMax > 0) {
      // Without LVGIT_UNFOLDED the item's own text is cut off in the list, so the text already in
      // the buffer is kept as the first line.
      std::string whole = (tip.dwFlags & LVGIT_UNFOLDED) == 0 ? std::string(tip.pszText) + "\n" + text : text;
      // One byte is kept for the terminator: a cchTextMax of 80 allows 79 characters, and the copy
      // of size + 1 then fills the buffer exactly.
      if (whole.size() > size_t(tip.cchTextMax) - 1) whole.resize(size_t(tip.cchTextMax) - 1);
      std::memcpy(tip.pszText, whole.c_str(), whole.size() + 1);
    }
    return true;
  }
  if (header.code == UINT(LVN_ITEMCHANGED)) {
    const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
    // Focus changes arrive here too; the XOR lets just changes of the selected bit touch the OK
    // button.
    if (((change.uNewState ^ change.uOldState) & LVIS_SELECTED) != 0) {
      EnableDlgItem(GetWindow(), IDOK, (change.uNewState & LVIS_SELECTED) != 0);
    }
    return true;
  }
  if (header.code == UINT(NM_DBLCLK)) {
    if (AcceptSelection()) End(true);
    return true;
  }
  return false;
}

INT_PTR ChooseScriptDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      break;
    case WM_SIZE:
      LayoutControls();
      break;
    case WM_NOTIFY:
      if (lParam != 0 && OnNotify(*reinterpret_cast<const NMHDR*>(lParam))) return TRUE;
      break;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (id == IDOK && code == 0) {
        if (AcceptSelection()) {
          SaveWindowPlacement(GetWindow(), kPlacementName);
          End(true);
        }
        return TRUE;
      }
      if (id == IDCANCEL && code == 0) {
        SaveWindowPlacement(GetWindow(), kPlacementName);
        End(false);
        return TRUE;
      }
      if (id == kShowHiddenCheck) {
        const bool show = IsDlgButtonChecked(GetWindow(), kShowHiddenCheck) == BST_CHECKED;
        if (show != m_showHidden) {
          m_showHidden = show;
          RefreshList();
        }
        return TRUE;
      }
      if (id == kFilterEdit && code == EN_CHANGE) {
        // One extra byte takes the terminator, and the resize to strlen then removes it, so the
        // comparison with m_filter sees the text alone.
        std::string text(size_t(GetWindowTextLengthA(GetItem(kFilterEdit))) + 1, '\0');
        GetDlgItemTextA(GetWindow(), kFilterEdit, text.data(), int(text.size()));
        text.resize(std::strlen(text.c_str()));
        if (text != m_filter) {
          m_filter = text;
          RefreshList();
        }
        return TRUE;
      }
      break;
    }
    default:
      break;
  }
  return ModalDialog::DialogProc(message, wParam, lParam);
}

bool ChooseScriptForForm(HWND parent, uint32_t formID,
                         const std::vector<VLTMRModifiableBoundScript::Pointer>& excluded, std::string& name) {
  // Alias index -1 selects the form itself. The name is meant to be used just when the result is
  // true.
  ChooseScriptDlg dialog(formID, -1, excluded, name);
  return dialog.DoModal(ChooseScriptDlg::kResource, parent);
}

bool ChooseScriptForAlias(HWND parent, uint32_t questFormID, int32_t aliasID,
                          const std::vector<VLTMRModifiableBoundScript::Pointer>& excluded, std::string& name) {
  ChooseScriptDlg dialog(questFormID, aliasID, excluded, name);
  return dialog.DoModal(ChooseScriptDlg::kResource, parent);
}

}  // namespace MRScript
