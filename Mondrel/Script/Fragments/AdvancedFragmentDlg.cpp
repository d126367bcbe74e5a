/*
 * Shows the script and function names of the fragment held by the text page, and lets the user
 * delete that fragment, regenerate it or rename its script. No record is kept here: an action
 * reads the text page's record, replaces or drops it there, and ends in Refresh, which rereads it
 * to set the names and buttons. A rename goes through the pane instead, which swaps the record
 * itself. Control offsets are measured once at WM_INITDIALOG and reused at each WM_SIZE, so the
 * controls keep their distances from the client edges.
 */
#include "Mondrel/Script/Fragments/AdvancedFragmentDlg.h"

#include <string>

#include "Mondrel/Script/Fragments/FragmentDlg.h"
#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/Manager/ScriptRenameDialog.h"

namespace MRScript {
namespace Internal {

namespace {

// The control's rectangle in its parent's client pixels.
bool ControlRect(HWND control, RECT& rect) {
  WINDOWPLACEMENT placement{};
  // GetWindowPlacement fails unless length is set first. For a child window the normal position is
  // already in the parent's client coordinates, so no mapping is needed.
  placement.length = sizeof placement;
  if (control == nullptr || !GetWindowPlacement(control, &placement)) return false;
  rect = placement.rcNormalPosition;
  return true;
}

}  // namespace

void AdvancedFragmentDlg::Refresh() {
  // Storing runs even without a window, and before the record is read, so the names and buttons
  // reflect the record as the store left it.
  if (m_textPage) m_textPage->StoreText();
  if (GetWindow() == nullptr) return;
  const FragmentScriptInfo::Pointer fragment = m_textPage ? m_textPage->GetFragment() : FragmentScriptInfo::Pointer();
  SetWindowTextA(GetItem(kScriptNameText), fragment ? fragment->scriptName.c_str() : kNoFragment);
  SetWindowTextA(GetItem(kFunctionNameText), fragment ? fragment->functionName.c_str() : kNoFragment);
  const BOOL live = fragment && m_enabled ? TRUE : FALSE;
  for (int id : {kDeleteButton, kRegenerateButton, kRenameButton}) EnableWindow(GetItem(id), live);
}

void AdvancedFragmentDlg::DeleteFragment() {
  if (!m_textPage || !m_textPage->GetFragment()) return;
  if (MessageBoxA(GetWindow(), "This will delete the fragment entirely, continue?", "Fragment delete",
                  MB_YESNO | MB_ICONWARNING) != IDYES) {
    return;
  }
  m_textPage->SetModified(false);
  m_textPage->SetFragment(FragmentScriptInfo::Pointer());
  Refresh();
}

void AdvancedFragmentDlg::RegenerateFragment() {
  if (!m_textPage) return;
  // Text still waiting in the page is stored first, so the code copied below is current.
  m_textPage->StoreText();
  const FragmentScriptInfo::Pointer old = m_textPage->GetFragment();
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (!old || vm == nullptr) return;
  FragmentScriptInfo::Pointer made;
  vm->GetFragmentScriptMap().AddFragment(m_textPage->GetOwnerFormID(), made);
  // Up to here the page is untouched, so a failed AddFragment leaves the old fragment in place.
  if (!made) return;
  // The map's record stays as it was made: the page takes a copy.
  made = FragmentScriptInfo::Pointer(new FragmentScriptInfo(*made));
  std::string code;
  // If the old record can't give its code, the new one gets a script comment saying so, and
  // sourceLoaded is 0 rather than 1.
  const bool heldCode = old->GetCode(code);
  made->SetCode(heldCode ? code : std::string(kCodeNotCopied));
  made->sourceLoaded = heldCode ? 1 : 0;
  if (made->present != 0) made->autoCastType = old->autoCastType;
  m_textPage->SetModified(false);
  m_textPage->SetFragment(made);
  Refresh();
}

void AdvancedFragmentDlg::RenameFragmentScript() {
  if (!m_textPage) return;
  const FragmentScriptInfo::Pointer fragment = m_textPage->GetFragment();
  if (!fragment) return;
  // The dialog edits this copy, so the record's own name stays available for the comparison that
  // skips an unchanged name.
  std::string name = fragment->scriptName;
  if (!ShowRenameScriptDialog(GetWindow(), name) || SameText(name, fragment->scriptName)) return;
  if (m_pane != nullptr) m_pane->RenameScript(name);
  // The pane's result isn't needed: after a refusal the record still has its old name, and that is
  // what gets shown.
  Refresh();
}

void AdvancedFragmentDlg::RecordLayout() {
  // All or nothing: if one rectangle can't be read, taken stays false and LayoutControls leaves
  // every control where it is.
  RECT client{}, script{}, function{}, remove{}, regenerate{}, rename{};
  if (!GetClientRect(GetWindow(), &client) || !ControlRect(GetItem(kScriptNameText), script) ||
      !ControlRect(GetItem(kFunctionNameText), function) || !ControlRect(GetItem(kDeleteButton), remove) ||
      !ControlRect(GetItem(kRegenerateButton), regenerate) || !ControlRect(GetItem(kRenameButton), rename)) {
    return;
  }
  Layout& l = m_layout;
  l.nameLeft = script.left;
  l.rightMargin = client.right - script.right;
  l.scriptTop = script.top;
  l.functionTop = function.top;
  l.nameHeight = script.bottom - script.top;
  l.buttonLeft = remove.left;
  l.buttonWidth = remove.right - remove.left;
  l.buttonHeight = remove.bottom - remove.top;
  l.buttonGap = regenerate.left - remove.right;
  l.deleteBottomMargin = client.bottom - remove.bottom;
  l.renameAboveDelete = remove.top - rename.top;
  l.taken = true;
}

void AdvancedFragmentDlg::LayoutControls() {
  RECT client{};
  if (!m_layout.taken || !GetClientRect(GetWindow(), &client)) return;
  const Layout& l = m_layout;
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  // With a client width of 300 and a name ending at 290, rightMargin is 10. At width 400 and
  // nameLeft 80 the name becomes 400 - 10 - 80 = 310 wide. A pane too narrow for that gives width
  // 0, not a negative one.
  const int nameWidth = client.right - l.rightMargin - l.nameLeft;
  SetWindowPos(GetItem(kScriptNameText), nullptr, l.nameLeft, l.scriptTop, nameWidth > 0 ? nameWidth : 0, l.nameHeight,
               flags);
  SetWindowPos(GetItem(kFunctionNameText), nullptr, l.nameLeft, l.functionTop, nameWidth > 0 ? nameWidth : 0,
               l.nameHeight, flags);
  // The buttons follow the bottom edge. With a bottom margin of 10, a height of 20 and a client
  // height of 260, Delete's top is 230; a renameAboveDelete of 25 puts Rename at 205.
  const int deleteTop = client.bottom - l.deleteBottomMargin - l.buttonHeight;
  SetWindowPos(GetItem(kDeleteButton), nullptr, l.buttonLeft, deleteTop, l.buttonWidth, l.buttonHeight, flags);
  SetWindowPos(GetItem(kRegenerateButton), nullptr, l.buttonLeft + l.buttonWidth + l.buttonGap, deleteTop,
               l.buttonWidth, l.buttonHeight, flags);
  SetWindowPos(GetItem(kRenameButton), nullptr, l.buttonLeft, deleteTop - l.renameAboveDelete, l.buttonWidth,
               l.buttonHeight, flags);
}

INT_PTR AdvancedFragmentDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Measured before the base handler runs, so nothing it does to the window can enter the
      // offsets.
      RecordLayout();
      const INT_PTR result = EmbeddedChildDialog::DialogProc(message, wParam, lParam);
      Refresh();
      return result;
    }
    case WM_SIZE:
      LayoutControls();
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) break;
      switch (LOWORD(wParam)) {
        case kDeleteButton:
          DeleteFragment();
          return TRUE;
        case kRegenerateButton:
          RegenerateFragment();
          return TRUE;
        case kRenameButton:
          RenameFragmentScript();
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

}  // namespace Internal
}  // namespace MRScript
