#pragma once
// QRNSubWindow: the controls of a dialog template copied into a host dialog
// (pages of a form dialog built from several templates). The owner sets the
// parent, the module instance, the offsets and the z-order anchor, then calls
// CreateFromTemplate. UI thread only.

#include "Platform/Win32/Win32User.h"
#include "QXCore/QXSimpleList.h"

class QRNSubWindow {
 public:
  QRNSubWindow() = default;
  // Destroys the created controls.
  ~QRNSubWindow();
  QRNSubWindow(const QRNSubWindow&) = delete;
  QRNSubWindow& operator=(const QRNSubWindow&) = delete;

  // Copies the template's direct child controls into the parent, offset by
  // (m_x, m_y) from the template's client origin, each placed in z-order
  // after the anchor. False without instance or parent, when the template
  // cannot be created, or when copying stopped.
  bool CreateFromTemplate(int templateID);
  // Enables or disables every created control; the parent is repainted.
  void EnableControls(bool enable);
  // Destroys every created control and empties the list.
  void DestroyControls();

  QXSimpleList<HWND> m_controls;
  HWND m_parent = nullptr;
  HINSTANCE m_instance = nullptr;
  int m_x = 0;
  int m_y = 0;
  HWND m_anchor = nullptr;            // the next control goes after it in z-order
  HWND m_templateDialog = nullptr;    // only while copying

  // Sets the parent, this module, the offsets of the tab control's display
  // area and the tab control as the anchor, then CreateFromTemplate: a page
  // of the tabs. False as CreateFromTemplate, or for a null dialog or tab control.
  bool CreateInTab(HWND dialog, HWND tabs, int templateID);
  // A tab page: the template's controls copied into dialog inside the display
  // area of its tab control tabs, after tabs in z-order. The caller owns the
  // result (attach it with QRNDialog::AddSubWindow); null when the template
  // cannot be copied.
  static QRNSubWindow* CreateTabPage(HWND dialog, HWND tabs, int templateID);
};
