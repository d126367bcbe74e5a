#pragma once
// FormTreeWindow: the state and steps shared by the modeless windows that
// edit a tree of forms (the idle animations dialog, the camera path window):
// a tree view beside the page of the selected form, where the page edits a
// temporary working copy that goes back into the form when the selection
// moves on or the window closes with Close (1). Each such window keeps one of
// these for its one instance. UI thread only.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32User.h"

class QRNForm;

class FormTreeWindow {
 public:
  HWND m_window = nullptr;
  QRNForm* m_copy = nullptr;   // the page's working copy (temporary)
  QRNForm* m_blank = nullptr;  // what the page shows when no form is selected
  QRNForm* m_edited = nullptr;
  bool m_settingSelection = false;

  // Registers window as an open form window and makes the working copy and
  // the blank of formType, both temporary. False when they could not be made.
  bool Begin(HWND window, uint32_t formType);
  // Unregisters window; the copies are deleted and the state cleared when
  // window is this one's.
  void End(HWND window);

  // A form another user holds: the title "(<ID>) '<editor ID>' checked out by
  // <user>." and Close greyed. Otherwise the title, with Close enabled when a
  // form is shown or closeWithoutForm.
  void SetTitleFor(const QRNForm* form, const char* title, bool closeWithoutForm) const;
  bool CloseEnabled() const;
  // Reads the page into the copy and, when it differs from the edited form
  // and that form can be checked out, copies it back and marks the form
  // changed. markCopyChanged marks the copy changed before the comparison.
  void SavePage(bool markCopyChanged);
  // Selects item without the selection change reaching the page.
  void SelectQuietly(HWND tree, HTREEITEM item);
  // Brings the open window forward with data's item selected; null when
  // none is open.
  HWND BringForward(int treeID, void* data) const;
  // What a window does with the messages its tree and buttons send.
  struct Handlers {
    bool (*notify)(HWND window, const NMHDR* header, INT_PTR* result);
    bool (*command)(HWND window, int id, int code);
    void (*contextMenu)(HWND window, POINT screen);
    void (*close)(HWND window, bool save);
    void (*destroy)(HWND window);
  };
  // The dialog procedure's common part after the window's own handling: the
  // tree's notifications, commands, the tree's context menu, closing; then a
  // page the user may not change drawn grey, and the page's own controls.
  INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam, int treeID, const Handlers& handlers);

  // True when form is null or could be checked out; otherwise shows the
  // checked-out message.
  static bool CheckOut(QRNForm* form);
  static void SelectItem(HWND tree, HTREEITEM item);
  // "<editor ID>", " *" when changed, " D" when deleted.
  static void FormItemText(char* text, size_t size, const QRNForm* form);
  // The form list's menu commands act on the selected form; true when the
  // command was one of them.
  static bool HandleFormListCommand(int id, QRNForm* selected);
  // Delete and Ctrl+D in the tree: kNone for any other key.
  enum class TreeKey { kNone, kDelete, kDuplicate };
  static TreeKey ReadTreeKey(const NMHDR* header);
  // The tree's context menu menuID at the item under screen, selected first;
  // prepare may grey items. With a form the form list's items are added.
  static void ShowContextMenu(HWND window, HWND tree, POINT screen, uint32_t menuID,
                              const std::function<QRNForm*(HTREEITEM item, HMENU menu)>& prepare);
};
