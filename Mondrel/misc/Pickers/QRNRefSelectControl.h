#pragma once
// QRNRefSelectControl: picks a placed reference through a cell combo box and
// a reference combo box, by pointing at it in the render window, or by a
// drop of a selected reference. The owner dialog passes its messages to
// HandleMessage. References travel as handles. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32User.h"
#include "QXSystem/QXPointerHandle.h"

class QRNObjectCELL;
class QRNObjectREFR;

class QRNRefSelectControl {
 public:
  using Handle = QXPointerHandle<QRNObjectREFR>;
  // True to offer the reference.
  using Filter = bool (*)(QRNObjectREFR* reference, void* userData);

  // Cursors while picking, and the drop messages of the Object Window.
  static constexpr int kPickCursor = 0x116;
  static constexpr int kAcceptCursor = 276;
  static constexpr int kRejectCursor = 278;
  static constexpr UINT kDropMessage = WM_USER + 7;
  static constexpr UINT kDropQueryMessage = WM_USER + 8;

  // ids: pick button, cell combo, reference combo. Reset when all three exist.
  QRNRefSelectControl(HWND dialog, const int ids[3], Filter filter, void* userData, bool cellListOption);
  QRNRefSelectControl(const QRNRefSelectControl&) = delete;
  QRNRefSelectControl& operator=(const QRNRefSelectControl&) = delete;

  bool HasControls() const;
  void SetFilter(Filter filter, void* userData);
  // Lists the cells when the cell combo is empty, then the references of no cell.
  void Reset();
  // Selects cell and lists its references that pass the filter (disabled when none or not listed).
  void FillReferences(QRNObjectCELL* cell);
  // Shows the cell of reference (else of other) with its references, reference selected.
  void SetReferences(const Handle& reference, const Handle& other);
  void ResetAndSetReferences(const Handle& reference, const Handle& other);
  // The handle of the selected reference entry (0 when none).
  uint32_t GetSelectedItemData() const;
  void Enable(bool enable);
  // False for null, deleted or temporary references; else the filter's answer.
  bool AcceptsReference(QRNObjectREFR* reference) const;
  // Whether a screen point lies inside the union of the three items.
  bool ContainsPoint(POINT screenPoint) const;
  void SetPicking(bool picking);
  bool IsPicking() const { return m_picking; }
  // The live reference under a render window client point, or the null handle.
  Handle PickReferenceAt(POINT clientPoint) const;
  bool HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);

  int GetKey() const { return m_ids[0]; }

 private:
  HWND Item(int index) const { return GetDlgItem(m_dialog, m_ids[index]); }
  // Screen point of the cursor over the render window's client area, or false.
  bool CursorOverRenderWindow(POINT screenPoint, POINT& clientPoint) const;

  HWND m_dialog;
  int m_ids[3];  // pick button, cell combo, reference combo
  bool m_cellListOption;
  bool m_picking = false;
  bool m_overValidTarget = false;
  Filter m_filter;
  void* m_userData;
 public:
  // HandleMessage, telling in changed whether the message changed the picked
  // reference (a choice in the reference combo box, a pick in the render
  // window or a drop; choosing a cell only lists its references) and in
  // picked the handle value chosen: for a choice in the combo box the entry
  // the user chose, even when listing the cell again selects another.
  bool HandleMessageReportingChange(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result,
                                    bool* changed, uint32_t* picked);
};
