#pragma once
// One widget per window of the model. A top-level window becomes a Qt window
// whose area is the model's client area (the desktop draws the frame) plus a
// menu bar; a child window becomes a child widget covering its whole window
// rectangle. The widget draws the model's state and posts the mouse and keys
// it receives to the model (Win32InjectMouse/Win32InjectKey).

#include "Platform/Win32/Win32User.h"

#include <QPoint>
#include <QWidget>

#include <string>
#include <vector>

class QHelpEvent;
class QMenuBar;
class Win32QtPresenterImpl;

class Win32QtWindow : public QWidget {
 public:
  Win32QtWindow(Win32QtPresenterImpl& presenter, HWND window, QWidget* parent, bool isTopLevel);
  ~Win32QtWindow() override;
  Win32QtWindow(const Win32QtWindow&) = delete;
  Win32QtWindow& operator=(const Win32QtWindow&) = delete;

  HWND Handle() const { return m_window; }
  const std::string& ClassName() const { return m_className; }
  bool IsTopLevelWindow() const { return m_isTopLevel; }
  // True while the widget draws: repaint requests it causes itself are dropped.
  bool IsPainting() const { return m_isPainting; }
  // Where the model's client origin lies in this widget.
  QPoint ClientOffset() const;
  // Screen position (model coordinates) of this widget's top-left corner.
  POINT ModelOrigin() const;

  // Re-reads one aspect of the model.
  void SyncGeometry();
  // The widget's mask from the window's region (SetWindowRgn); none without one.
  void SyncRegion();
  void SyncVisibility();
  void SyncText();
  void SyncEnabled();
  void SyncMenu();
  void SyncStacking();
  // The style changed: visibility, and whether the widget paints all its pixels.
  void SyncStyle();
  // A group box draws only its frame and title: the dialog and the controls
  // inside it show through, and it lies below the controls it holds.
  bool IsGroupBox() const;
  // Whether the widget paints every one of its pixels: not a top-level
  // window, a group box, or an owner-drawn static (its owner may draw
  // nothing, as a picture preview without a picture does: the dialog shows).
  bool PaintsAllItsPixels() const;
  // The menu bar titles drawn in the bar now, left to right (UTF-8, with their
  // "&" marks); titles pushed into the bar's overflow menu are left out.
  std::vector<std::string> MenuBarTitles() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool event(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void InjectMouse(UINT message, QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                   WPARAM extra = 0);
  void InjectKey(QKeyEvent* event, bool down);
  int MenuBarHeight() const;
  bool ShowTooltip(QHelpEvent* event);

  Win32QtPresenterImpl& m_presenter;
  HWND m_window;
  std::string m_className;
  bool m_isTopLevel;
  bool m_isSyncing = false;  // true while geometry comes from the model
  bool m_isPainting = false;
  QMenuBar* m_menuBar = nullptr;
};
