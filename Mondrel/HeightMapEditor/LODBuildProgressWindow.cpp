/*
 * Runs a build behind a modeless dialog: StartBuildWithProgress opens the window, starts the job
 * and returns, and timer ticks do the rest. Each tick lets queued UI work run and moves new log
 * text and progress to the controls; the tick that finds the job done reports the result and
 * deletes the job. g_job is non-null while the job exists, which decides whether the button
 * cancels or closes. g_buildRunning lasts longer, until the window is destroyed.
 */
#include "Mondrel/HeightMapEditor/LODBuildProgressWindow.h"

#include <cstdio>
#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32Time.h"
#include "QRNShared/DistantTerrain/LODBuildLog.h"
#include "QRNShared/DistantTerrain/VLTTerrainBuildJob.h"
#include "QXSystem/QXUIThreadQueue.h"

namespace LODBuildProgressWindow {
namespace {

constexpr UINT_PTR kTimerID = 1;

HWND g_window = nullptr;
bool g_buildRunning = false;
VLTTerrainBuildJob* g_job = nullptr;
DWORD g_startTime = 0;

void SetPercent(HWND window, float percent) {
  // Tenths of a percent match the 0 to 1000 range set at the start: 42.5 becomes position 425.
  SendDlgItemMessageA(window, kBar, PBM_SETPOS, WPARAM(percent * 10.0f), 0);
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f%% complete", double(percent));
  SetDlgItemTextA(window, kPercent, text);
}

// Appends text at the end of the log box and scrolls to it, the focus staying where it was.
void AppendToLog(HWND window, const std::string& text) {
  HWND log = GetDlgItem(window, kLog);
  HWND focus = GetFocus();
  const int length = GetWindowTextLengthA(log);
  // An empty selection at the end makes the replace below an insertion.
  SendMessageA(log, EM_SETSEL, WPARAM(length), LPARAM(length));
  SendMessageA(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageA(log, EM_SCROLLCARET, 0, 0);
  if (focus != nullptr && focus != log) SetFocus(focus);
}

void OnTimer(HWND window) {
  // The build's renders wait for the UI thread.
  QXUIThreadQueue::ProcessPending();
  const std::string text = TakeBuildLog();
  if (!text.empty()) AppendToLog(window, text);
  SetPercent(window, GetBuildProgress() * 100.0f);
  if (g_job == nullptr || !g_job->IsDone()) return;
  MessageBeep(MB_ICONEXCLAMATION);
  KillTimer(window, kTimerID);
  char result[96];
  // The unsigned tick difference stays right when the counter wraps to 0; 90000 ms print as 1.50.
  std::snprintf(result, sizeof(result), "Generation was %s.  Took %.2f minutes.",
                g_job->IsCanceled() ? "canceled" : "completed", double(GetTickCount() - g_startTime) / 60000.0);
  SetDlgItemTextA(window, kResult, result);
  SetDlgItemTextA(window, kCancel, "Close");
  // A cancel request left the button disabled.
  EnableDlgItem(window, kCancel, true);
  g_job->Shutdown();
  if (VLTRenderWindow* render = VLTRenderWindow::Get()) render->Activate();
  delete g_job;
  // From here on the button takes the DestroyWindow path.
  g_job = nullptr;
}

// Cancel while the build runs; Close once it is over. Closing the window
// while the build runs cancels it too: the window stays until the workers
// have stopped, so no second build can start over a running one.
void OnCancelOrClose(HWND window) {
  if (g_job != nullptr) {
    // A repeated request while the workers stop is ignored.
    if (!g_job->IsCanceled()) {
      SetDlgItemTextA(window, kCancel, "Canceling...");
      EnableDlgItem(window, kCancel, false);
      g_job->Cancel(true);
    }
    return;
  }
  DestroyWindow(window);
}

}  // namespace
}  // namespace LODBuildProgressWindow

bool LODBuildProgressWindow::IsBuildRunning() { return g_buildRunning; }

void LODBuildProgressWindow::StartBuildWithProgress(HWND mainWindow, const char* worldspaceName,
                                                    VLTTerrainBuildJob* job, uint32_t flags) {
  g_buildRunning = true;
  g_job = job;
  // WM_INITDIALOG arrives inside this call, so g_window is set before it returns.
  HWND window = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kResource), mainWindow, &WindowProc, 0);
  if (window == nullptr) {
    g_buildRunning = false;
    g_job = nullptr;
    // The job was handed over even though no window opened, so it is freed here.
    delete job;
    return;
  }
  char caption[300];
  std::snprintf(caption, sizeof(caption), "Building LOD for %s...", worldspaceName);
  SetWindowTextA(window, caption);
  SendDlgItemMessageA(window, kBar, PBM_SETRANGE, 0, MAKELPARAM(0, 1000));
  SetPercent(window, 0.0f);
  SetDlgItemTextA(window, kLog, "");
  SetDlgItemTextA(window, kResult, "");
  ShowWindow(window, SW_SHOW);
  SetTimer(window, kTimerID, kTimerMilliseconds, nullptr);
  // Taken before Start, so the reported minutes include the time Start itself needs.
  g_startTime = GetTickCount();
  if (VLTRenderWindow* render = VLTRenderWindow::Get()) render->Deactivate();
  job->Start(flags);
}

INT_PTR CALLBACK LODBuildProgressWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      g_window = window;
      return TRUE;
    case WM_TIMER:
      if (wParam == kTimerID) OnTimer(window);
      return TRUE;
    case WM_COMMAND:
      // IDCANCEL is what the dialog manager sends for Escape.
      if (LOWORD(wParam) == kCancel || LOWORD(wParam) == IDCANCEL) OnCancelOrClose(window);
      return TRUE;
    case WM_CLOSE:
      OnCancelOrClose(window);
      return TRUE;
    case WM_DESTROY:
      // After a build has started, this is where IsBuildRunning turns false again.
      if (g_window == window) {
        g_window = nullptr;
        g_buildRunning = false;
      }
      return FALSE;
    default:
      return FALSE;
  }
}
