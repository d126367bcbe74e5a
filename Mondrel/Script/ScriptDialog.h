#pragma once
// The class family under every script window: one dialog procedure routes a
// window's messages to its object (found through the window's dialog
// extra-data element of type 16), the window handle is read and written under
// the object's re-entrant lock (the compile worker reads it), modal dialogs run
// and end, modeless windows are created, shown, hidden and destroyed, and
// embedded panes sit over a placeholder control of their host dialog.
// Windows are created and destroyed on the UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "QXCore/QXSpinLock.h"
#include "QXSystem/QXFixedString.h"

namespace MRScript {

class BaseDialog {
 public:
  BaseDialog() = default;
  // Destroys a window that still exists; its messages from then on reach no object.
  virtual ~BaseDialog();
  BaseDialog(const BaseDialog&) = delete;
  BaseDialog& operator=(const BaseDialog&) = delete;

  // The window's messages (full-width parameters: notifications carry
  // pointers); nonzero means handled.
  virtual INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;

  // The window, null while none exists.
  HWND GetWindow() const;
  // The control of the window; null without a window.
  HWND GetItem(int controlID) const;
  // Moves the focus to control as the dialog manager does.
  void FocusControl(HWND control) const;
  // The answer of a notification whose result is the message result.
  void SetMessageResult(LONG_PTR value) const;

  // The procedure every dialog of the family is made with; the object is the
  // init parameter of WM_INITDIALOG.
  static INT_PTR CALLBACK StaticDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  void SetWindow(HWND window);

 private:
  mutable QXSpinLock m_lock;
  HWND m_window = nullptr;
};

// A dialog the caller constructs on its stack and runs with DoModal.
class ModalDialog : public BaseDialog {
 public:
  // Shows the window on WM_INITDIALOG; OK and Cancel with notification code 0
  // end the dialog; both are handled with any code. Derived dialogs pass the
  // messages they leave to this.
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Runs the dialog resource over parent; false when it ended with IDCANCEL or
  // could not be made.
  bool DoModal(uint16_t resourceID, HWND parent);
  // Ends with IDOK or IDCANCEL; nothing without a window.
  void End(bool ok);
};

class BaseModelessDialog : public BaseDialog {
 public:
  // Makes the window; true at once when one exists (no second one), else
  // true when the window was created.
  bool Create(uint16_t resourceID, HWND parent);
  // Each does nothing without a window.
  void Show(bool show);
  void Destroy();
  // False without a window.
  bool BringToTop();
};

// Base of the free-standing modeless script windows.
class ModelessDialog : public BaseModelessDialog {};

// A pane its host dialog places over a placeholder control.
class EmbeddedChildDialog : public BaseModelessDialog {
 public:
  ~EmbeddedChildDialog() override;
  // Fits the pane to the placeholder on WM_INITDIALOG.
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  using BaseModelessDialog::Create;
  // Makes the pane over placeholder; true at once when a window exists.
  bool Create(uint16_t resourceID, HWND parent, HWND placeholder);
  // Puts the pane on the placeholder's rectangle, just above it. Hosts call it
  // again after moving their controls.
  void FitToPlaceholder();

 private:
  QXSpinLock m_placeholderLock;
  HWND m_placeholder = nullptr;
};

// The text of item's first column; empty for an index at or past the item
// count. Texts of any length come back whole.
void GetListViewItemText(HWND listView, int item, QXFixedString& text);

}  // namespace MRScript
