#pragma once
// RegionWindow: the editor's modeless region tool (dialog 250): the regions
// of one worldspace in a list, the worldspace's map (RegionMapView) on which
// the current region's areas are edited with the mouse (RegionAreaEditing),
// a tab row whose pages edit the region's name, colour, flags and data
// blocks, and the commands that create, delete, duplicate and generate
// regions. One window at a time, behind a process-wide pointer; its status
// bar shows generation progress. UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/Regions/RegionAreaEditing.h"
#include "Mondrel/Regions/RegionGenerationProgress.h"
#include "Mondrel/Regions/RegionMapView.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Window.h"

class QRNRegion;
class QRNRegionPointList;
class QRNWorldSpace;

class RegionWindow : public RegionGenerationProgress {
 public:
  static constexpr int kDialog = 250;
  static constexpr int kGeneralPage = 253;
  static constexpr int kMenu = 4;
  static constexpr int kStatusBarId = 40373;
  static constexpr int kWorldSpaceCombo = 1020;
  static constexpr int kRegionList = 1040;
  static constexpr int kTabs = 1041;
  static constexpr int kMap = 1042;
  // Map popup entries added at a right click: area index or region index added to the base.
  static constexpr int kEditAreaBase = 10001;
  static constexpr int kMoveAreaBase = 15001;
  static constexpr int kGenerateAreaBase = 20001;
  static constexpr int kClearAreaBase = 22501;
  static constexpr int kDeleteAreaBase = 25001;
  static constexpr int kSwitchRegionBase = 30001;
  // Areas at this index or beyond get no popup entries: their ids would reach the next command's range.
  static constexpr uint32_t kMaxPopupAreas = 2500;

  // The open window, or null.
  static RegionWindow* Get();

  ~RegionWindow() override;

  HWND GetWindow() const { return m_window; }
  HWND GetRegionListControl() const { return m_list; }
  HWND GetPage() const { return m_page; }
  HWND GetStatusBar() const { return m_statusBar; }
  RegionMapView& GetMapView() { return *m_view; }
  RegionAreaEditing& GetEditing() { return *m_editing; }
  QRNRegionPointList* GetSelectedArea() const { return m_selectedArea; }

  bool SelectRegion(QRNRegion* region);
  void SetWorldSpace(QRNWorldSpace* worldSpace);
  void FillRegionList();
  // A new region "Region%d" at the front of the data handler's list; null when none could be made.
  QRNRegion* NewRegion(bool select, QRNRegion* source);
  void DeleteOrUndeleteRegion(QRNRegion* region);
  // Repaints a region's list icon in its colour (null: none) and redraws and sorts the list.
  void RefreshRegionItem(QRNRegion* region);
  // The list's text of a region: "D - %s *", "D - %s", "%s *" or the editor ID.
  static std::string ListText(const QRNRegion& region);
  // The check-out refusal's text for a holder's version-control stamp.
  static std::string CheckOutRefusalText(uint32_t stamp);
  // Builds the map popup's entries for world point p (the entries of the last call removed first).
  void FillMapPopup(HMENU popup, const QRNRegionPoint& p);
  // Opens the page of a tab (0 general, 1-7 the data pages).
  void OpenTab(int tab);
  // Up/Down through the list, Left/Right through the current region's areas (both wrap).
  void StepRegion(bool next);
  void StepArea(bool next);

  // ---- RegionGenerationProgress, on the status bar ----
  std::string GetStatusText() const override;
  void SetStatusText(const std::string& text) override;
  void SetRange(uint32_t range) override;
  void SetStep(uint32_t step) override;
  void SetPosition(uint32_t position) override;
  void Step() override;

  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  friend void OpenRegionWindow(float x, float y, float z, QRNWorldSpace* worldSpace);
  friend void CloseRegionWindow();

  RegionWindow(float x, float y, QRNWorldSpace* worldSpace);

  void Initialise(HWND window);
  void HandleCommand(int command, int notification);
  bool HandleNotify(NMHDR* header, LRESULT* result);
  bool HandleKey(UINT message, WPARAM key);
  // The mouse over the map; false when the point is outside it.
  bool HandleMapMouse(UINT message, WPARAM keys, POINT dialogPoint);
  void HandleWheel(WPARAM wParam, POINT screenPoint);
  void ShowCellStatus(const QRNRegionPoint& p, bool always);
  void OpenMapPopup(const QRNRegionPoint& p);
  void DestroyPage();
  void AddRegionIcon(QRNRegion* region);
  int FindRegionItem(const QRNRegion* region) const;
  void SetShowBoxes();
  void ToggleShowFlag(int command);
  void SetAllShowFlags(bool shown);
  void GenerateCurrentRegion();
  void GenerateAllRegions();
  void ClearCurrentRegion();
  void ShowWorldAt(const QRNRegionPoint& p);
  void GenerateCellAt(const QRNRegionPoint& p);

  std::unique_ptr<RegionMapView> m_view;
  std::unique_ptr<RegionAreaEditing> m_editing;
  HWND m_window = nullptr;
  HWND m_statusBar = nullptr;
  HWND m_progress = nullptr;
  HWND m_list = nullptr;
  HWND m_tabs = nullptr;
  HWND m_page = nullptr;
  int m_pageKind = 0;
  QRNRegionPointList* m_selectedArea = nullptr;
  int m_selectedIndex = -1;
  HMENU m_menu = nullptr;
  // The entries FillMapPopup added (removed at the next right click) and what they carry.
  std::vector<UINT> m_addedEntries;
  std::vector<std::pair<UINT, void*>> m_entryData;
  HIMAGELIST m_images = nullptr;
  bool m_panning = false;
  bool m_cursorChanged = false;
  bool m_selecting = false;
  POINT m_lastMouse{};
};

// Opens the region window on worldSpace centred on (x, y) (z unused), or,
// when it is open, centres it there, switches the worldspace and brings it
// to the front. Nothing without the data handler's region list.
void OpenRegionWindow(float x, float y, float z, QRNWorldSpace* worldSpace);
// Closes the region window (nothing while it is already closing).
void CloseRegionWindow();
// Redraws the map and the window.
void RefreshRegionWindow();
void SetRegionWindowWorldSpace(QRNWorldSpace* worldSpace);
