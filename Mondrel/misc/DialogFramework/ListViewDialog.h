#pragma once
// VLTListViewDialog: the editor's reusable report window, one list view
// whose columns and rows the caller defines before showing it. Rows are
// opaque items whose texts come from the caller's text callback when the list
// draws or sorts them; a double-click goes to the activation callback. Every
// column click sorts by that column; Ctrl+F5 exports the list. Two ready-made
// kinds: rows that are forms, rows that are file names. UI thread only.
//
// The caller allocates the dialog on the heap, fills it and shows it; from
// then on the window owns it (WM_DESTROY deletes it). A dialog that is never
// shown is deleted by its caller.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QXCore/QXTArray.h"

constexpr int kListViewDialogResource = 5517;
constexpr int kListViewDialogList = 1018;

struct VLTListViewColumn {
  enum SortKind : int32_t { kText = 0, kDecimal = 1, kInteger = 2, kHexadecimal = 3 };
  char header[260] = "";
  int32_t sortKind = kText;
  int32_t width = 0;      // pixels, or percent of the available width when widthInPercent is set
  uint8_t widthInPercent = 0;
};

class VLTListViewDialog {
 public:
  // Writes the text of one cell (buffer of bufferSize bytes).
  using TextCallback = void (*)(char* buffer, uint32_t bufferSize, void* item, int column);
  // A double-click on a row (item null when no row is selected).
  using ActivationCallback = void (*)(HWND window, void* item);

  VLTListViewDialog(TextCallback textCallback, ActivationCallback activationCallback);
  virtual ~VLTListViewDialog();
  VLTListViewDialog(const VLTListViewDialog&) = delete;
  VLTListViewDialog& operator=(const VLTListViewDialog&) = delete;

  // Called first for every message once the dialog is attached, and once more
  // at the end of WM_INITDIALOG; true keeps the dialog procedure out of it.
  virtual bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The caption (at most 259 characters).
  void SetTitle(const char* text);
  void AddColumn(const char* header, int32_t sortKind, int32_t width, bool widthInPercent);
  // Appends an item (not owned); unless allowDuplicates, an item already listed is skipped.
  void AddForm(void* item, bool allowDuplicates);
  // Replaces every item (not owned); a shown list gets its rows anew.
  void SetItems(const QXTArray<void*>& items);
  // Modal: the dialog's end result; modeless: the window.
  INT_PTR Show(HWND owner, bool modal);

  HWND GetWindow() const { return m_window; }
  const char* GetTitle() const { return m_title; }
  uint32_t GetColumnCount() const { return m_columns.GetSize(); }
  const VLTListViewColumn* GetColumn(uint32_t index) const;
  uint32_t GetItemCount() const { return m_items.GetSize(); }
  void* GetItem(uint32_t index) const { return index < m_items.GetSize() ? m_items[index] : nullptr; }
  void* GetResult() const { return m_result; }

  // Writes the text of a cell through the text callback.
  void GetCellText(char* buffer, uint32_t size, void* item, int column) const;

 protected:
  int m_resourceID = kListViewDialogResource;
  void* m_result = nullptr;

 private:
  friend INT_PTR CALLBACK ListViewDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_window = nullptr;
  QXTArray<VLTListViewColumn*> m_columns;
  QXTArray<void*> m_items;
  TextCallback m_textCallback;
  ActivationCallback m_activationCallback;
  char m_title[260] = "";
};

// Rows are forms: "Editor ID" and "Form ID"; a double-click opens the form.
class VLTFormListViewDialog : public VLTListViewDialog {
 public:
  VLTFormListViewDialog();
};

// Rows are zero-terminated file names: one column "File".
class VLTFileListViewDialog : public VLTListViewDialog {
 public:
  VLTFileListViewDialog();
};

INT_PTR CALLBACK ListViewDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool IsListViewDialog(HWND window);
// Destroys every open list-view dialog.
void CloseListViewDialogs();
// The list's sort compare; sortParameter = (dialog index << 16) | (uint16_t)sort value.
int CALLBACK CompareListViewDialogItems(LPARAM a, LPARAM b, LPARAM sortParameter);
// The number of open list-view dialogs and one of them (tests).
uint32_t GetOpenListViewDialogCount();
VLTListViewDialog* GetOpenListViewDialog(uint32_t index);
