#pragma once
// Internals of the Qt presenter: the window observer that keeps one
// Win32QtWindow per model window. Not a public header.

#include "Platform/Win32/Win32User.h"
#include "Platform/Win32/Win32WindowObserver.h"

#include <QPointer>

#include <memory>
#include <thread>
#include <unordered_map>

class QApplication;
class QObject;
class QEventLoop;
class QWidget;
class Win32QtWindow;

class Win32QtPresenterImpl : public Win32WindowObserver {
 public:
  Win32QtPresenterImpl(int& argc, char** argv);
  ~Win32QtPresenterImpl() override;
  Win32QtPresenterImpl(const Win32QtPresenterImpl&) = delete;
  Win32QtPresenterImpl& operator=(const Win32QtPresenterImpl&) = delete;

  void OnWindowChanged(HWND window, Win32WindowChange change) override;
  void WaitForInput(DWORD timeoutMilliseconds) override;
  bool IsInteractive() const override { return m_isInteractive; }

  // The widget of a window, or null when it is not presented.
  Win32QtWindow* WidgetOf(HWND window) const;
  // Called by widgets after they posted input: ends a wait for input.
  void NoteInput();
  void ProcessEvents();

 private:
  void Apply(HWND window, Win32WindowChange change);
  Win32QtWindow* Create(HWND window);
  void Destroy(HWND window);
  void MirrorExisting();
  // Shows the cursor the program chose last (SetCursor, ShowCursor).
  void SyncCursor();
  static UINT PopupMenuHook(HMENU menu, int x, int y, HWND owner, void* context);

  std::unique_ptr<QApplication> m_ownApplication;  // when the presenter made it
  // Receives changes made on other threads; queued calls die with it.
  std::unique_ptr<QObject> m_context;
  std::thread::id m_thread;
  bool m_isInteractive = false;
  bool m_hasInput = false;
  QEventLoop* m_wait = nullptr;
  HWND m_focus = nullptr;
  int m_cursorShape = -1;  // the Qt::CursorShape shown as override, -1 none
  std::unordered_map<HWND, QPointer<Win32QtWindow>> m_widgets;
};
