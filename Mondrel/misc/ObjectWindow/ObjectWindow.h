#pragma once
// The Object Windows: modeless tool windows (dialog 122) with the shared
// tree of form categories and folders on the left and the forms of the
// selected category on the right, filtered by editor ID or form ID and
// sorted by any column. Any number can be open; each keeps its own
// category, folder, filter, sort order and column widths. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

class QRNForm;

// Control ids of dialog 122.
enum ObjectWindowControl : int {
  kObjectWindowList = 1041,
  kObjectWindowTree = 2093,
  kObjectWindowSplitter = 2157,
  kObjectWindowFilter = 2557,
};

HWND CreateObjectWindow();
void ShowObjectWindow();
void CloseObjectWindows();
bool IsObjectWindow(HWND window);
void ResetObjectWindows();
void RebuildObjectWindows();
void RefreshObjectWindowsOfCategory(uint32_t category);
void RedrawObjectWindows();
void AddFormToObjectWindowTree(const QRNForm* form);
int GetObjectWindowCount();
HWND GetObjectWindow(int index);

INT_PTR CALLBACK ObjectWindowDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The list's sort order: column |sortValue| - 1; positive sorts text ascending
// and numbers (and the form ID) descending, negative the other way. The list
// sorts on keys taken once per sort that compare the same way (ObjectWindowSortKeys).
int CompareObjectWindowItems(const QRNForm* a, const QRNForm* b, int32_t sortValue);
// Selects the category's node in the window's tree and lists the category
// (tests and the Cell View).
void SelectObjectWindowCategory(HWND window, uint32_t category);
// "*" + text, with "*" appended unless it ends in one.
void BuildObjectWindowFilterPattern(const char* text, char* pattern, uint32_t size);
