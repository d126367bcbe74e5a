#pragma once
// RegionAreaEditing: the mouse editing of a region's areas on the region
// window's map: drawing a new area point by point, dragging, inserting
// (Control) and removing (Shift) vertices, moving a whole area, deleting
// one, and finishing an edit, which checks the polygon and registers the
// region with the cells its areas cover. A change to an area of a region
// with generated objects offers to clear what the old shape produced. The
// edit state lives in the map view; the drag start and the last mouse point
// are process-wide. UI thread only.

#include <cstdint>
#include <functional>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/Regions/QRNRegionPoint.h"

class QRNRegion;
class QRNRegionPointList;
class RegionMapView;

class RegionAreaEditing {
 public:
  static constexpr float kMinPointDistance = 512.0f;
  static constexpr float kStartPickTolerance = 256.0f;
  // Sent to the open page and the window after an edit is finished.
  static constexpr UINT kRefreshMessage = 1045;
  static constexpr int kClearLastPointCommand = 152;
  static constexpr int kFinishCommand = 154;

  // What the cursor becomes over the map.
  enum class Cursor { Unchanged, Cross, Hand, Insert, Move };

  // owner: the window the questions belong to and that gets the refresh message (may be null).
  RegionAreaEditing(RegionMapView& view, HWND owner);

  void SetOwner(HWND owner) { m_owner = owner; }
  // The open page, which gets the refresh message too (may be null).
  void SetPage(HWND page) { m_page = page; }
  float GetPickTolerance() const { return m_pickTolerance; }
  void SetPickTolerance(float tolerance) { m_pickTolerance = tolerance; }

  // Finishes the pending edit; false when the user chose to keep editing an invalid area.
  bool CommitAreaEdit(bool ask);

  // The map's mouse at world point p; keys are the message's MK_* flags.
  void LeftButtonDown(const QRNRegionPoint& p, WPARAM keys);
  void LeftButtonUp(const QRNRegionPoint& p);
  Cursor MouseMove(const QRNRegionPoint& p, WPARAM keys);
  // True when nothing was being dragged or moved: the map popup opens.
  bool RightButtonDown(const QRNRegionPoint& p);

  // The map popup's commands on an area of the current region.
  void EditArea(QRNRegionPointList* area);
  void MoveArea(QRNRegionPointList* area, const QRNRegionPoint& cursor);
  void DeleteArea(QRNRegionPointList* area);
  void ClearLastPoint();

  // The region leaves every cell of its worldspace and joins those its areas cover.
  static void ReRegister(QRNRegion* region);
  // Asks text with caption when the region has an objects block (and, with
  // onlyWithGenerated, generated objects); on yes the region's (or, with an
  // area, the area's) generation runs with the skip flag (and removalOnly)
  // set, between shape(true), which puts the old geometry back, and
  // shape(false). shape may be empty.
  static void OfferClearing(HWND owner, QRNRegion* region, const char* text, const char* caption,
                            QRNRegionPointList* area, bool onlyWithGenerated, bool removalOnly,
                            const std::function<void(bool oldShape)>& shape);

  // The position of a dragged vertex before the drag, or the cursor where an area move began.
  static QRNRegionPoint& DragStart();
  // The last mouse point over the map (and of the last click).
  static QRNRegionPoint& LastPoint();

 private:
  QRNRegion* Region() const;
  // Puts the dragged vertex at p; false (the vertex back) when the area would cross itself.
  bool MoveDraggedVertex(const QRNRegionPoint& p);
  // Ends a vertex drag or an area move: the clearing offer, then re-registering.
  void FinishDrag(bool areaScope);
  void FinishMove();
  void Refresh();

  RegionMapView& m_view;
  HWND m_owner;
  HWND m_page = nullptr;
  float m_pickTolerance = kStartPickTolerance;
};
