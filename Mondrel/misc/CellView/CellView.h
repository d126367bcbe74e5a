#pragma once
// The Cell View: the one modeless window (dialog 175) for walking the world
// by cells: a worldspace chooser with grid-coordinate entry, the cells of the
// chosen worldspace (or every interior cell), and the objects of the current
// cell (its references, its landscape). Double-clicking a row shows it in
// the render window; the view follows the render window's camera; objects
// are dragged out like forms from the Object Window. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Window.h"

class QRNForm;
class QRNObjectCELL;
class QRNObjectREFR;
class QRNWorldSpace;

constexpr int kCellViewResource = 175;
constexpr int kCellViewPopupMenu = 271;

// Control ids of dialog 175.
enum CellViewControl : int {
  kCellViewWorldSpaceCombo = 2083,
  kCellViewWorldSpaceLabel = 1164,
  kCellViewGridX = 5283,
  kCellViewGridY = 5099,
  kCellViewGo = 3681,
  kCellViewCellList = 1155,
  kCellViewObjectFilter = 2557,
  kCellViewObjectList = 1156,
  kCellViewCurrentCellLabel = 1163,
  kCellViewLoadedFirst = 5662,
};

// Messages the Cell View accepts from other windows.
constexpr UINT kCellViewRefreshMessage = WM_USER + 14;  // wParam 1: refill the worldspaces first; lParam 1: only that
constexpr UINT kCellViewRefillObjectsMessage = WM_USER + 15;
constexpr UINT kCellViewClearMessage = WM_USER + 21;

INT_PTR CALLBACK CellViewDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Creates the Cell View on the first call (owned by the main window); the window.
HWND CreateCellView();
// The Cell View's window, or null.
HWND GetCellViewWindow();
bool IsCellViewOpen();

// Keeps the Cell View in step with the render window: position is a world
// point (x, y, z) whose cell becomes current (the current interior wins).
int UpdateCellView(const float* position, bool force);
void FillCellViewCellList(HWND list);
void FillCellViewObjectList(HWND list, QRNObjectCELL* cell);
void AddCellViewObject(HWND list, QRNForm* form);
void AddReferenceToCellView(QRNObjectREFR* reference);
// Takes a reference deleted elsewhere (the render window) off the reference list.
void RemoveReferenceFromCellView(QRNObjectREFR* reference);
void SelectCellViewCell(QRNObjectCELL* cell);
void SelectCellViewReference(QRNObjectREFR* reference);
void DeselectCellViewReference(QRNObjectREFR* reference);
QRNWorldSpace* GetCellViewWorldSpace();
void SyncCellViewWorldSpace();
void InvalidateCellViewCellList();
// LVN_ENDLABELEDIT of either list: whether the new editor ID was taken.
bool RenameFromCellView(const NMLVDISPINFOA* info);
QRNObjectCELL* GetCellViewCurrentCell();

// Cell texts of the two lists (buffer emptied first).
void GetCellViewCellText(const QRNObjectCELL* cell, int column, char* buffer, uint32_t size);
void GetCellViewObjectText(const QRNForm* form, int column, char* buffer, uint32_t size);
// Sort compares: column |sortValue| - 1, negative reverses.
int CompareCellViewCells(const QRNObjectCELL* a, const QRNObjectCELL* b, int32_t sortValue, bool loadedFirst);
int CompareCellViewObjects(const QRNForm* a, const QRNForm* b, int32_t sortValue);

// Commands 40123 and 40140: creates the Cell View when needed, shows and
// activates it and checks main-menu item 40200.
void ShowCellView();
// Command 40200: flips the check mark and shows or hides the Cell View.
void ToggleCellView();
// Repaints the reference list (control 1156), for example after a reference's check-out changed.
void InvalidateCellViewObjectList();
