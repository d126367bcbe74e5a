#pragma once
// QRNRegionDataEditorPage: what the region window's data pages share: the
// page dialog procedure (keys to the region window, the first load, the
// enable box of a page without data, the hand-over to the block's page
// handler) and the controls every page has (enable, priority with its
// up-down, override). Each editor block describes its page once with a
// Descriptor. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

class QRNRegion;
class QRNRegionData;

class QRNRegionDataEditorPage {
 public:
  // The four common controls of a page.
  struct Controls {
    int enable;
    int priority;
    int priorityUpDown;
    int overrideBox;
  };
  struct Descriptor {
    uint32_t dataType;
    Controls controls;
    // The page state pointer of the kind: the block the open page shows, or null.
    QRNRegionData* (*getCurrent)();
    // The kind's LoadPage and ClearPage.
    bool (*loadPage)(HWND page, QRNRegionData* data);
    void (*clearPage)(HWND page);
    // Whether the focus goes to the enable box when the region has no block of the kind.
    bool focusEnableWhenEmpty;
  };

  // The common procedure of every data page.
  static INT_PTR PageDialogProc(const Descriptor& page, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The enable, priority and override controls of a page showing data;
  // true when the message was one of theirs. beforeRemove (may be null)
  // resets the page's own state before an unticked block is removed.
  static bool HandleCommonControls(const Descriptor& page, QRNRegionData& data, HWND window, UINT message,
                                   WPARAM wParam, LPARAM lParam, void (*beforeRemove)(HWND window));
  // Ticks the enable box, shows priority and override and enables them (up-down range 0..100).
  static void LoadCommonControls(const Controls& controls, HWND window, const QRNRegionData& data);
  // Unticks the enable box, empties the priority, unticks the override, and disables both.
  static void ClearCommonControls(const Controls& controls, HWND window);
  // Checks the current region out; with markAltered it is marked altered as
  // well. False when there is no region or the check-out failed.
  static bool CheckOutRegion(bool markAltered);
  // The priority the up-down proposes (position plus delta as an unsigned
  // byte), stored when at most 100; else the delta becomes 0. True when stored.
  static bool StepPriority(QRNRegionData& data, NMUPDOWN& change);
  // WM_INITDIALOG (the focus to the enable box when focusEnable; shown and
  // updated) and WM_DESTROY (the focus cleared, the page cleared) of a page;
  // true when the message was one of them.
  static bool HandleShowAndDestroy(const Descriptor& page, HWND window, UINT message, bool focusEnable);
  // The tree helpers of the pages with an entry tree.
  // The item's payload, 0 for no item.
  static LPARAM TreeItemParam(HWND tree, HTREEITEM item);
  // Appends an item with the payload under parent (null: a root) whose
  // children are asked for; its text too when text is null.
  static HTREEITEM AppendTreeItem(HWND tree, HTREEITEM parent, LPARAM payload, const char* text);
  // The item under the screen point, or null.
  static HTREEITEM TreeItemAt(HWND tree, const POINT& screen);
  static void SetTreeDropHighlight(HWND tree, HTREEITEM item);
  // The value printed with format into the control.
  static void SetNumberText(HWND window, int id, const char* format, double value);
  // The screen point of a drop: the POINT lParam points at, else the cursor.
  static POINT DropPoint(LPARAM lParam);
  // Whether the screen point lies inside the window.
  static bool PointOver(HWND window, const POINT& screen);
};
