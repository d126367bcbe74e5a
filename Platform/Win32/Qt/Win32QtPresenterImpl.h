#pragma once
// Internals of the Qt presenter: the window observer that keeps one
// Win32QtWindow per model window. Not a public header.

#include "Platform/Win32/Win32CommonDialogs.h"
#include "Platform/Win32/Win32User.h"
#include "Platform/Win32/Win32WindowObserver.h"

#include <QPointer>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

class QApplication;
class QDialog;
class QObject;
class QString;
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
  // Shows the cursor the program chose last (SetCursor, ShowCursor).
  void SyncCursor();
  // Waits for a common dialog of the presenter and answers it as a person
  // would: a file or folder path, or a colour ("#rrggbb"). Any thread but the
  // presenter's; false when no dialog opened or it stayed open.
  bool AnswerCommonDialog(const std::string& value);

 private:
  void Apply(HWND window, Win32WindowChange change);
  Win32QtWindow* Create(HWND window);
  void Destroy(HWND window);
  void MirrorExisting();
  static UINT PopupMenuHook(HMENU menu, int x, int y, HWND owner, void* context);
  // The common dialogs (Win32QtCommonDialog.cpp).
  static void CommonDialogHook(Win32CommonDialogKind kind, void* request, Win32CommonDialogAnswer* answer,
                               void* context);
  QWidget* CommonDialogParent(HWND owner) const;
  bool RunCommonDialog(QDialog& dialog);
  void AskFile(const OPENFILENAMEA& request, bool isSave, Win32CommonDialogAnswer* answer);
  void AskColour(CHOOSECOLORA& request, Win32CommonDialogAnswer* answer);
  void AskFolder(const BROWSEINFOA& request, Win32CommonDialogAnswer* answer);
  void AcceptCommonDialog(const QString& value);

  std::unique_ptr<QApplication> m_ownApplication;  // when the presenter made it
  // Receives changes made on other threads; queued calls die with it.
  std::unique_ptr<QObject> m_context;
  std::thread::id m_thread;
  bool m_isInteractive = false;
  bool m_hasInput = false;
  QEventLoop* m_wait = nullptr;
  HWND m_focus = nullptr;
  // The cursor shown as the application's override cursor (none for the arrow).
  HCURSOR m_shownCursor = nullptr;
  bool m_isCursorHidden = false;
  bool m_isCursorSynced = false;
  bool m_hasOverrideCursor = false;
  std::unordered_map<HWND, QPointer<Win32QtWindow>> m_widgets;
  QPointer<QDialog> m_commonDialog;  // the common dialog shown now (presenter thread)
  std::atomic<bool> m_isCommonDialogUp{false};
};
