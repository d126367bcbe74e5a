#include "Mondrel/misc/VersionControl/CheckInRecords.h"

#include <cstdio>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32File.h"
#include "QXCore/QXRandomNumberGenerator.h"

namespace {

constexpr int kWaitDialog = 244;
constexpr int kWaitPath = 1231;
constexpr int kWaitTime = 1232;
constexpr UINT_PTR kWaitTimer = 1;

bool g_cancelAllowed = true;
FileInUseWaitHook g_waitHook = nullptr;

struct WaitState {
  const char* path;
  HANDLE result;
  uint32_t seconds;
  std::vector<HWND> disabled;
};

HANDLE TryExclusiveOpen(const char* path) {
  return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

BOOL CALLBACK DisableOther(HWND window, LPARAM param) {
  auto* state = reinterpret_cast<std::pair<HWND, WaitState*>*>(param);
  if (window != state->first && IsWindowEnabled(window)) {
    EnableWindow(window, FALSE);
    state->second->disabled.push_back(window);
  }
  return TRUE;
}

INT_PTR CALLBACK WaitDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<WaitState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<WaitState*>(lParam);
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      std::pair<HWND, WaitState*> param{dialog, state};
      EnumThreadWindows(GetCurrentThreadId(), &DisableOther, reinterpret_cast<LPARAM>(&param));
      char owner[256];
      if (GetFileOwnerNameA(state->path, owner, sizeof(owner))) {
        char title[300];
        std::snprintf(title, sizeof(title), "File in use by '%s'", owner);
        SetWindowTextA(dialog, title);
      }
      SetDlgItemTextA(dialog, kWaitPath, state->path);
      SetDlgItemTextA(dialog, kWaitTime, FormatFileInUseWait(0).c_str());
      EnableWindow(GetDlgItem(dialog, IDCANCEL), g_cancelAllowed ? TRUE : FALSE);
      SetTimer(dialog, kWaitTimer, 900 + GetSharedRandomNumberGenerator().GetRandom(200), nullptr);
      return TRUE;
    }
    case WM_TIMER:
      if (state == nullptr || wParam != kWaitTimer) return FALSE;
      ++state->seconds;
      SetDlgItemTextA(dialog, kWaitTime, FormatFileInUseWait(state->seconds).c_str());
      state->result = TryExclusiveOpen(state->path);
      if (state->result != INVALID_HANDLE_VALUE) {
        KillTimer(dialog, kWaitTimer);
        EndDialog(dialog, 1);
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL && state != nullptr && g_cancelAllowed) {
        KillTimer(dialog, kWaitTimer);
        EndDialog(dialog, 0);
      }
      return TRUE;
    case WM_DESTROY:
      if (state != nullptr) {
        for (HWND window : state->disabled) EnableWindow(window, TRUE);
        state->disabled.clear();
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

std::string FormatFileInUseWait(uint32_t seconds) {
  char text[64];
  int length = 0;
  if (seconds >= 3600) length += std::snprintf(text + length, sizeof(text) - length, "%d:", int(seconds / 3600));
  if (seconds >= 60) length += std::snprintf(text + length, sizeof(text) - length, "%02d:", int(seconds / 60 % 60));
  std::snprintf(text + length, sizeof(text) - length, "%02d Waiting", int(seconds % 60));
  return text;
}

void SetFileInUseCancelAllowed(bool allowed) { g_cancelAllowed = allowed; }
bool IsFileInUseCancelAllowed() { return g_cancelAllowed; }
void SetFileInUseWaitHook(FileInUseWaitHook hook) { g_waitHook = hook; }

HANDLE WaitForFileInUse(const char* path) {
  if (path == nullptr) return INVALID_HANDLE_VALUE;
  if (g_waitHook != nullptr) return g_waitHook(path);
  WaitState state{path, INVALID_HANDLE_VALUE, 0, {}};
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kWaitDialog), GetActiveWindow(), &WaitDialogProc,
                  reinterpret_cast<LPARAM>(&state));
  if (state.result == INVALID_HANDLE_VALUE) SetLastError(ERROR_CANCELLED);
  return state.result;
}
