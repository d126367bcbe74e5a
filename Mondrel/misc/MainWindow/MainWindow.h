#pragma once
// The editor's main window: an MDI frame with the main menu ("MAINMENU"), a
// toolbar and a status bar. Its window procedure carries the private
// messages through which start-up, loading and saving run, the timers and
// the close sequence. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

// Commands of the main window that the shell itself sends.
enum MainWindowCommand : uint32_t {
  kCommandDestroyOtherWindows = 40013,
  kCommandData = 40017,
  kCommandSaveMenu = 40127,
  kCommandCellView = 40123,
  kCommandRenderWindow = 40124,
  kCommandDataToolbar = 40145,
  kCommandSaveToolbar = 40146,
  kCommandShowHide = 40607,
};

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace MainWindow {
HINSTANCE GetDialogInstance();
HWND GetMDIClient();
HMENU GetMainMenu();
void SetMainMenu(HMENU menu);
bool IsClosing();
bool IsEditingReady();
// The active-file name buffer (260 characters; null before the second half
// of start-up and after the close).
char* GetActiveFileName();
void AllocateNameBuffers();
// The upload-after-save flag: the save's end sends 40994 again when set.
void SetUploadAfterSave(bool upload);
// Landscape editing and bright lighting, as the toggles left them.
bool IsLandscapeEditing();
bool IsBrightLight();
void SetBrightLight(bool on);
// Turns a key press in mainWindow or in the render window into the main
// window's command of its shortcut (table "MAINACCEL": Ctrl+Z, Ctrl+Y,
// Ctrl+D). True when the message became a command and must not be dispatched.
bool TranslateShortcut(HWND mainWindow, MSG* message);
}  // namespace MainWindow

void CreateObjectWindows();
void ResetEditorState();
void CloseEditorDialogs();
// The load that follows the data dialog and the first load.
void RunLoadTail(HWND mainWindow);
