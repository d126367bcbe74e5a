/*
 * Moves code between a page's controls and the storage its derived class supplies through
 * StoreText, GetText and Compile. Control state flows one way, from the options, the handler and
 * the stored text into RefreshControls, so typed text has to be stored before a refresh. The
 * variable list holds indexes into m_variableTypes as item data, which ties its entries to that
 * array. Placement is measured once from the template and then reused by LayOut at each resize.
 */
#include "Mondrel/Script/EditDialogBase.h"

#include <cstdio>
#include <cstring>

#include "QRNShared/QRNForms/QRNForm.h"
#include "Mondrel/Script/Compile/ScriptErrorDlg.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"

namespace MRScript {

std::string ReadEditText(HWND edit) {
  const int length = edit != nullptr ? GetWindowTextLengthA(edit) : 0;
  if (length <= 0) return std::string();
  std::string text(size_t(length) + 1, '\0');
  GetWindowTextA(edit, text.data(), length + 1);
  // The reported length can exceed the text actually copied, so the string is cut at the first
  // terminator; otherwise trailing zero bytes would stay in it.
  text.resize(std::strlen(text.c_str()));
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return std::string();
  return text;
}

std::string EditDialogBase::SelectedVariableType() const {
  if ((m_options & kShowVariable) == 0) return std::string();
  HWND list = GetItem(kVariableList);
  if (list == nullptr) return std::string();
  const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
  if (selected == CB_ERR) return std::string();
  // The type is found by item data, not by list position, since the no-type entry takes a place in
  // the list too. That entry carries -1, which equals CB_ERR, so one negative test covers both it
  // and a failed lookup.
  const LRESULT index = SendMessageA(list, CB_GETITEMDATA, WPARAM(selected), 0);
  if (index < 0 || uint32_t(index) >= m_variableTypes.GetSize()) return std::string();
  return m_variableTypes[uint32_t(index)].c_str();
}

void EditDialogBase::RefreshVariableTypes() {
  if ((m_options & kShowVariable) != 0 && m_handler != nullptr) {
    m_handler->GetVariableName(m_variableName);
    m_handler->GetVariableTypes(m_variableTypes);
    if (GetWindow() != nullptr) {
      SetWindowTextA(GetItem(kVariableLabel), m_variableName.c_str());
      HWND list = GetItem(kVariableList);
      SendMessageA(list, CB_RESETCONTENT, 0, 0);
      // CB_ADDSTRING returns where the entry landed, which in a sorted list need not be the end,
      // so the data is attached to that position.
      LRESULT item = SendMessageA(list, CB_ADDSTRING, 0, LPARAM(kNoType));
      SendMessageA(list, CB_SETITEMDATA, WPARAM(item), LPARAM(-1));
      for (uint32_t index = 0; index < m_variableTypes.GetSize(); ++index) {
        item = SendMessageA(list, CB_ADDSTRING, 0, LPARAM(m_variableTypes[index].c_str()));
        SendMessageA(list, CB_SETITEMDATA, WPARAM(item), LPARAM(index));
      }
    }
  }
  RefreshControls();
}

// Three levels decide what is usable: editable asks the derived page, live adds the page's own
// enabled flag, and handled also needs a handler. The edit button works at the live level, while
// compile and properties need the handler.
void EditDialogBase::RefreshControls() {
  if (GetWindow() == nullptr) return;
  std::string text;
  GetText(text);
  SetWindowTextA(GetItem(kCodeEdit), text.c_str());
  const bool editable = IsEditable();
  const bool live = editable && m_enabled;
  const bool handled = live && m_handler != nullptr;
  SendMessageA(GetItem(kCodeEdit), EM_SETREADONLY, live ? FALSE : TRUE, 0);
  ShowWindow(GetItem(kPropertiesButton), (m_options & kShowProperties) != 0 ? SW_SHOW : SW_HIDE);
  EnableWindow(GetItem(kPropertiesButton), handled ? TRUE : FALSE);
  EnableWindow(GetItem(kEditButton), live ? TRUE : FALSE);
  EnableWindow(GetItem(kCompileButton), handled ? TRUE : FALSE);
  const bool variableRow = (m_options & kShowVariable) != 0;
  ShowWindow(GetItem(kVariableLabel), variableRow ? SW_SHOW : SW_HIDE);
  HWND list = GetItem(kVariableList);
  ShowWindow(list, variableRow ? SW_SHOW : SW_HIDE);
  EnableWindow(list, live ? TRUE : FALSE);
  if (!variableRow) return;
  std::string type;
  GetVariableType(type);
  // The entry whose type index names the current type, else " NONE".
  LRESULT chosen = 0;
  const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
  for (LRESULT item = 0; item < count && !type.empty(); ++item) {
    const LRESULT index = SendMessageA(list, CB_GETITEMDATA, WPARAM(item), 0);
    if (index >= 0 && uint32_t(index) < m_variableTypes.GetSize() &&
        SameText(m_variableTypes[uint32_t(index)].c_str(), type)) {
      chosen = item;
      break;
    }
  }
  SendMessageA(list, CB_SETCURSEL, WPARAM(chosen), 0);
}

void EditDialogBase::OnCompile() {
  if (m_handler == nullptr) return;
  // Compile is given no text, so the edit's content must be stored before it runs.
  StoreText();
  std::string output;
  if (!Compile(output)) ShowErrorDlg(GetWindow(), output);
}

void EditDialogBase::OnEdit() {
  QRNForm* form = QRNForm::LookupByID(m_ownerFormID);
  char owner[512];
  std::snprintf(owner, sizeof owner, "%s (%08X)", form != nullptr ? form->GetEditorID().c_str() : "<unknown>",
                m_ownerFormID);
  // Stored first because the refresh afterwards reloads the edit through GetText and would drop
  // unsaved typing.
  StoreText();
  OpenEditWindow(owner);
  RefreshControls();
}

// A missing control ends the measuring before m_measured is set, and LayOut then leaves the
// template placement alone. This must run before the first LayOut, since moved controls would give
// wrong distances.
void EditDialogBase::MeasureLayout() {
  HWND window = GetWindow();
  RECT client{};
  if (window == nullptr || !GetClientRect(window, &client)) return;
  const int ids[3] = {kCompileButton, kPropertiesButton, kEditButton};
  RECT buttons[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (GetItem(ids[i]) == nullptr) return;
    buttons[i] = ControlRectInClient(window, GetItem(ids[i]));
  }
  if (GetItem(kVariableList) == nullptr || GetItem(kCodeEdit) == nullptr || GetItem(kVariableLabel) == nullptr) return;
  const RECT list = ControlRectInClient(window, GetItem(kVariableList));
  const RECT label = ControlRectInClient(window, GetItem(kVariableLabel));
  const RECT code = ControlRectInClient(window, GetItem(kCodeEdit));
  Layout& l = m_layout;
  for (int i = 0; i < 3; ++i) l.m_buttonWidth[i] = buttons[i].right - buttons[i].left;
  l.m_buttonHeight = buttons[0].bottom - buttons[0].top;
  // The gap reaches to the buttons' top: with a client height of 200 and a top of 170 it is 30, so
  // a later height of 300 puts the buttons at 270.
  l.m_buttonBottomGap = client.bottom - buttons[0].top;
  l.m_compileLeft = buttons[0].left;
  l.m_editRightGap = client.right - buttons[2].right;
  l.m_propertiesSpacing = buttons[2].left - buttons[1].right;
  l.m_list = list;
  l.m_listRightGap = client.right - list.right;
  l.m_codeLeft = code.left;
  l.m_codeTop = code.top;
  l.m_rowTop = label.top < list.top ? label.top : list.top;
  l.m_codeRightGap = client.right - code.right;
  l.m_codeButtonGap = buttons[0].top - code.bottom;
  l.m_measured = true;
}

void EditDialogBase::LayOut() {
  HWND window = GetWindow();
  RECT client{};
  if (window == nullptr || !m_layout.m_measured || !GetClientRect(window, &client)) return;
  const Layout& l = m_layout;
  const int buttonTop = client.bottom - l.m_buttonBottomGap;
  const int editLeft = client.right - l.m_editRightGap - l.m_buttonWidth[2];
  MoveWindow(GetItem(kCompileButton), l.m_compileLeft, buttonTop, l.m_buttonWidth[0], l.m_buttonHeight, TRUE);
  MoveWindow(GetItem(kEditButton), editLeft, buttonTop, l.m_buttonWidth[2], l.m_buttonHeight, TRUE);
  if ((m_options & kShowProperties) != 0) {
    // Placed from the edit button's new left edge so that it follows that button: with editLeft
    // 300, spacing 6 and width 80 it starts at 214.
    MoveWindow(GetItem(kPropertiesButton), editLeft - l.m_propertiesSpacing - l.m_buttonWidth[1], buttonTop,
               l.m_buttonWidth[1], l.m_buttonHeight, TRUE);
  }
  const bool variableRow = (m_options & kShowVariable) != 0;
  if (variableRow) {
    const int right = client.right - l.m_listRightGap;
    // A window narrower than the margins gives width 0, not a negative one.
    MoveWindow(GetItem(kVariableList), l.m_list.left, l.m_list.top,
               right > l.m_list.left ? right - l.m_list.left : 0, l.m_list.bottom - l.m_list.top, TRUE);
  }
  const int codeTop = variableRow ? l.m_codeTop : l.m_rowTop;
  const int codeRight = client.right - l.m_codeRightGap;
  const int codeBottom = buttonTop - l.m_codeButtonGap;
  MoveWindow(GetItem(kCodeEdit), l.m_codeLeft, codeTop, codeRight > l.m_codeLeft ? codeRight - l.m_codeLeft : 0,
             codeBottom > codeTop ? codeBottom - codeTop : 0, TRUE);
}

INT_PTR EditDialogBase::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const INT_PTR result = EmbeddedChildDialog::DialogProc(message, wParam, lParam);
      // Measure, fill, then lay out: a WM_SIZE that comes earlier finds nothing measured and moves
      // nothing.
      MeasureLayout();
      RefreshVariableTypes();
      LayOut();
      return result;
    }
    case WM_SIZE:
      LayOut();
      return TRUE;
    case WM_DESTROY:
      // The child controls still exist while their parent handles WM_DESTROY, so this is the last
      // chance to read the edit.
      StoreText();
      break;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kCompileButton:
          if (HIWORD(wParam) == BN_CLICKED) OnCompile();
          return TRUE;
        case kEditButton:
          if (HIWORD(wParam) == BN_CLICKED) OnEdit();
          return TRUE;
        case kPropertiesButton:
          if (HIWORD(wParam) == BN_CLICKED) OnProperties();
          return TRUE;
        case kCodeEdit:
          if (HIWORD(wParam) == EN_KILLFOCUS) {
            // The message below is sent, not posted, so the parent handles it before this returns
            // and finds the text already stored.
            StoreText();
            SendMessageA(GetParent(GetWindow()), kCodeStoredMessage, 0, 0);
          }
          return TRUE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return EmbeddedChildDialog::DialogProc(message, wParam, lParam);
}

}  // namespace MRScript
