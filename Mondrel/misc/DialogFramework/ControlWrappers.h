#pragma once
// The editor's control wrappers: the free functions through which every
// dialog fills and reads its combo boxes, list boxes, list views, tree views,
// tab controls and number fields. Shared conventions:
// - item data is a pointer-sized value (usually a form); no data is null;
// - a null window makes a function do nothing and return its neutral value;
// - an insertion index of -1 means "at the end";
// - a null text is shown as "NONE" by the combo and list box adders.
// Subclassed controls keep their record in GWLP_USERDATA; the record is freed
// on WM_DESTROY. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32User.h"

class QXString;

// ---- Combo boxes ----
// Adds text ("NONE" for null) with its item data; with widen, first widens the
// drop-down list to the text's width. The answer to setting the data (CB_ERR
// when that fails), -1 when adding failed, 0 for a null combo.
int ComboBoxAddItem(HWND combo, const char* text, void* data, bool widen);
// Index of the entry holding data, searched from the last entry down; -1 when none.
int ComboBoxFindData(HWND combo, void* data);
void* ComboBoxGetItemData(HWND combo, int index);
void* ComboBoxGetSelectedData(HWND combo);
// Buffer set to ""; the selected entry's text when it fits with its terminator.
void ComboBoxGetSelectedText(HWND combo, char* buffer, uint32_t size);
int ComboBoxSetCurSel(HWND combo, int index);
// Selects the entry holding data, or entry 0 when none holds it.
int ComboBoxSelectByData(HWND combo, void* data);
// Selects the first entry beginning with text (any case), searching from
// index 2 to the end, then from the start; entry 0 when none.
int ComboBoxSelectString(HWND combo, const char* text);
// A right double click opens the edit dialog of the selected entry's form.
void EnableComboBoxFormEditing(HWND combo);

// ---- List boxes ----
int ListBoxAddItem(HWND list, const char* text, void* data);
int ListBoxFindData(HWND list, void* data);
void* ListBoxGetItemData(HWND list, int index);
void* ListBoxGetSelectedData(HWND list);

// ---- List views ----
int ListViewInsertColumn(HWND list, int index, const char* text, int width, int format);
// Image 0 cannot be set this way. The new item's index, -1 when refused.
int ListViewInsertTextItem(HWND list, const char* text, int index, int image, void* data);
// Text (and with withImage the image) come from LVN_GETDISPINFO of the owner.
int ListViewInsertCallbackItem(HWND list, void* data, bool withImage, int index);
// A row appended at the end whose every cell of columns asks the owner for
// its text, and the cell of imageColumn (-1 for none) for its image. The
// row's index, -1 when refused.
int ListViewInsertCallbackRow(HWND list, void* data, int columns, int imageColumn);
bool ListViewSetItemText(HWND list, const char* text, int item, int subItem);
LRESULT ListViewSetSubItemText(HWND list, const char* text, int item, int subItem);
int ListViewFindItemByText(HWND list, const char* text);
int ListViewFindItemByData(HWND list, void* data);
void* ListViewGetItemData(HWND list, int index);
int ListViewGetSelectedIndex(HWND list);
void* ListViewGetSelectedData(HWND list);
void ListViewGetSelectedText(HWND list, char* buffer, uint32_t size);
int ListViewGetColumnCount(HWND list);
// Unless add, every item is deselected first; index >= 0 is made fully visible and selected.
void ListViewSelectItem(HWND list, int index, bool add);
// The index of the item selected by its data, -1 when none holds it.
int ListViewSelectItemByData(HWND list, void* data, bool add);
void ListViewDeselectItemByData(HWND list, void* data);
// Selects as a user does (button down and up at the item). The item count
// for an index at or past the end (nothing sent); 0 for a null list or -1.
int ListViewClickItem(HWND list, int index);
int ListViewScrollToItem(HWND list, int index);
// Column widths under "<name> Column <c> width" in section "常规" of the preferences INI.
void LoadListViewColumnWidths(HWND list, const char* name);
void SaveListViewColumnWidths(HWND list, const char* name);

// Asks, picks a file and writes every column caption, then each row with item
// data, tab-delimited; the texts come from the owning window's LVN_GETDISPINFO.
// "No data available." without columns, rows or a known owner.
void ExportListViewToTextFile(HWND list);

// ---- Tree views ----
void* TreeViewGetItemData(HWND tree, HTREEITEM item);
HTREEITEM TreeViewHitTestScreenPoint(HWND tree, const POINT* screenPoint);
// Depth-first from the root: each item, its children, then its next sibling.
HTREEITEM TreeViewFindItemByData(HWND tree, void* data);
HTREEITEM TreeViewFindItemByDataFrom(HWND tree, HTREEITEM item, void* data);
void TreeViewExpandAll(HWND tree, HTREEITEM item);
void TreeViewCollapseAll(HWND tree, HTREEITEM item);
// 0 before the item, 1 after it, 2 onto it (see the .cpp for the bands).
int TreeViewGetDropPosition(HWND tree, HTREEITEM item, POINT clientPoint);

// Drag and drop of items inside one tree, driven from the dialog procedure:
// call it with each message; true when it handled the message (result set to 0).
// mayDrag may refuse a drag (null: every item may be dragged); drop receives
// the dragged item, the target and the drop position.
using TreeViewMayDragCallback = bool (*)(HWND tree, HTREEITEM dragged, void* userData);
using TreeViewDropCallback = void (*)(HWND tree, HTREEITEM dragged, HTREEITEM target, int position, void* userData);
bool TreeViewHandleDragDrop(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result, int treeID,
                            TreeViewMayDragCallback mayDrag, TreeViewDropCallback drop, void* userData);

// ---- Tab controls ----
// Non-zero without inserting when a tab exists at index; else the new index.
int TabControlInsertItem(HWND tabs, int index, const char* text, void* data);
int TabControlDeleteItem(HWND tabs, int index);
void* TabControlGetItemData(HWND tabs, int index);

// ---- Trackbars and up-down controls (of a dialog, by item) ----
void TrackbarSetRange(HWND dialog, int itemID, int minimum, int maximum);
void TrackbarSetPosition(HWND dialog, int itemID, int position);
int TrackbarGetPosition(HWND dialog, int itemID);
// The up-down's range and position, and its buddy edit showing the position.
void UpDownSetup(HWND dialog, int upDownID, int editID, int minimum, int maximum, int position);
int UpDownGetPosition(HWND dialog, int upDownID);

// ---- Dialog items ----
float GetDlgItemFloat(HWND dialog, int itemID);
void SetDlgItemFloat(HWND dialog, int itemID, float value, int decimals);
// The field's number, or shown when the field still holds the number that
// SetDlgItemFloat(shown, decimals) wrote: a value finer than the field's
// decimals is kept as it is unless the user changes the field.
float GetDlgItemFloatKeeping(HWND dialog, int itemID, float shown, int decimals);
// Enables or disables the dialog's control itemID when it has one.
void EnableDlgItem(HWND dialog, int itemID, bool enable);
// Whether the dialog's check box or radio button itemID is checked.
bool IsDlgItemChecked(HWND dialog, int itemID);
void GetDlgItemString(HWND dialog, int itemID, QXString& text);
// Makes an edit field clamp its number to [minimum, maximum] (the minimum wins
// when they cross): reading its text always gives the clamped number, and the
// shown text is clamped when the field loses the focus. A field that already
// clamps takes the new bounds and is clamped at once.
void ClampEditControl(HWND edit, float minimum, float maximum, bool integer, int decimals);
// Clamps the number in buffer with the record of a clamped field (exposed for the field's procedure).
void ClampEditText(HWND edit, char* buffer, uint32_t size);

// ---- Spell checking ----
// Opens the spell checker with the lexicon settings; once (start-up).
void SpellCheckStartup();
// With "bSpellCheckEnabled:SpellCheck", runs the check dialog on the item; 0 otherwise.
int SpellCheckDialogItem(HWND dialog, int itemID);
void SpellCheckShutdown();
// The open session's handle, -1 while closed.
int16_t SpellCheckGetSession();

// ---- Windows ----
// The control's window rectangle in the client coordinates of window; empty
// for a null control.
RECT ControlRectInClient(HWND window, HWND control);
void EnableChildWindows(HWND window, bool enable);
void EnableThreadWindows(HWND window, bool enable);
// Brings every visible top-level window owned by the main window to the top
// (form dialogs, tool windows); true when there was none.
bool BringToolWindowsToTop();
// Places a 5-pixel vertical splitter bar between two panes and lets the user
// drag it; nothing when a handle is null or the bar cannot be subclassed.
void InstallSplitterBar(HWND bar, HWND leftPane, HWND rightPane);
// Switches the mouse handling of every splitter bar (off during other drags).
void SetSplitterBarsEnabled(bool enabled);
// Copies a file while the progress dialog 3238 ("Copying File...", the source path)
// shows the part copied in per mille; no cancel. False for an empty name or a failed copy
// (a partly written target is removed).
bool CopyFileWithProgress(const char* source, const char* target);
// Moves every side inwards by margin; a side pair closer than 2*margin meets at its midpoint.
void DeflateRectClamped(RECT& rect, int margin);
// Hides the dialog on WM_INITDIALOG and handles nothing else.
INT_PTR CALLBACK HiddenTemplateDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Tab controls (continued) ----
// The display area of a tab control (below its tabs), in the client coordinates of dialog.
void TabControlGetDisplayRect(HWND dialog, HWND tabs, RECT* rect);
