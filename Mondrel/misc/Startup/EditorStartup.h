#pragma once
// The editor's entry point and its start-up, second half of start-up,
// message loop and shutdown. The entry point reads the command line (batch
// switch, model file or interactive editing), starts the engine services
// and the game-data singletons in a fixed order, reads the three INI files,
// registers the window classes, creates the main window and hands the
// second half of start-up to the main window through WM_USER+21.
// Everything here runs on the thread that entered WinMain (the UI thread).

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

// What the command line asks for.
struct EditorCommandLine {
  char programFolder[260] = "";  // the executable's folder (cut at its last backslash)
  char firstToken[260] = "";     // the argument's first token
  char modelPath[260] = "";      // the model of the model viewer
  bool changeWorkingFolder = false;
  bool modelViewer = false;
  bool batch = false;
};

// Reads fullCommandLine (the system's) and arguments (the text after the
// program path, may be null) as the editor's start-up does; batch switches
// are parsed (and recorded) through ParseCommandLineSwitch.
void ParseEditorCommandLine(const char* fullCommandLine, const char* arguments, EditorCommandLine* out);

namespace EditorStartupState {
// The application-name table: 0 the main window class name and title base,
// 1 "Tarnwick", 2-4 the three INI file names.
const char* GetApplicationName(int index);
void SetApplicationName(int index, const char* name);
const char* GetProgramFolder();
const char* GetModelPath();
bool IsModelViewer();
bool IsBatchMode();
const char* GetUserName();
void SetUserName(const char* name);
DWORD GetUIThreadId();
HINSTANCE GetInstance();
HWND GetMainWindow();
void SetMainWindow(HWND window);
// The object icon image list (bitmap 178), null before start-up step 25.
HIMAGELIST GetObjectIconList();
// Destroys the render window that start-up created (its one owner); shutdown calls it.
void DestroyRenderWindow();
}  // namespace EditorStartupState

// The editor's entry point: the WM_QUIT wParam after a normal run, 0 after an
// early exit or a batch run.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR arguments, int showCommand);

// The second half of start-up (the main window's WM_USER+21); returns 0.
LRESULT RunSecondHalfOfStartup(HWND mainWindow);
// Adds the resource databases whose finished requests are post-processed on
// the UI thread to the I/O manager.
void RegisterAppResourceLoaders();
// The engine's time query: 0 milliseconds / 25, 2 milliseconds / 1000,
// 4 a call counter, 1 and 3 two stored timer values, else 0.
float QueryEditorTime(int kind);
// The main loop; the WM_QUIT wParam.
int RunEditorMessageLoop();
// Tears everything down in order after the loop (or after a batch run).
void ShutdownEditor();

// The handle table starts empty: every entry free, linked to the next.
void ResetHandleTable();
// The landscape painting colours between their settings and the landscape
// edit module's colour state.
void LoadLandscapeColors();
void SaveLandscapeColors();
