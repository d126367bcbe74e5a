#pragma once
// The attached-scripts pane of a form dialog (unit QRNDialog), kept in the
// window's dialog extra data as a DialogExtraScriptListDlg. UI thread.

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Win32/Win32User.h"

namespace MRScript {
class ListDlg;
}

namespace QRNDialog {

// The window's pane, assigned to pane and answered. Without one and with
// create, a new pane is made and kept in the window's extra list (a window
// without an extra list reports an assertion and gets none); without create
// pane is left unchanged and null is answered.
MRScript::ListDlg* GetScriptListDialog(HWND window, bool create, NiPointer<MRScript::ListDlg>& pane);
// Removes and deletes the window's type-27 element, releasing its pane.
void RemoveScriptListDialog(HWND window);

}  // namespace QRNDialog
