#pragma once
// The script edit window (resource 188, modeless): the editor half of an old
// script (QRNScript). A rich edit control (1166) holds the source, combo
// 2259 the script type, combo 1575 the parent quest; menu SCRIPTEDITMENU,
// a toolbar (bitmap 219) and a status bar (40139). Saving compiles the
// script (ScriptCompiler); a failed compile keeps the edited text in the
// window and the old text in the script. The last window made is the
// current one, which recompile all saves first. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNScript;

// What the window keeps (window user data) from creation to destruction.
struct ScriptEditWindowState {
  RECT m_client = {};
  QRNScript* m_currentScript = nullptr;  // not owned
  bool m_isNewScript = false;            // made by New here and never saved
  HMENU m_menu = nullptr;
  HWND m_statusBar = nullptr;
  HWND m_toolbar = nullptr;
  HWND m_owner = nullptr;
  CHARRANGE m_selection = {};
};

class ScriptEditWindow {
 public:
  static constexpr int kResource = 188;
  static constexpr int kTypeCombo = 2259;
  static constexpr int kQuestCombo = 1575;
  static constexpr int kPlaceholder = 1228;
  static constexpr int kEdit = 1166;
  static constexpr int kStatusBar = 40139;
  static constexpr int kToolbar = 40138;
  static constexpr int kToolbarBitmap = 219;
  enum Command : uint32_t {
    kNew = 40155,
    kOpen = 40153,
    kPrevious = 40248,
    kNext = 40249,
    kSave = 40154,
    kRecompileAll = 40166,
    kDelete = 40158,
    kExit = 40156,
    kUndo = 40097,
    kRedo = 40162,
    kFindText = 40486,
    kFindNext = 40489,
    kGoToLine = 40487,
    kPreferences = 40729,
    kHelpContents = 40157,
    kHelpCommands = 40159,
    kHelpFunctions = 40160,
  };
  // The colour dialog: foreground and background colour controls.
  static constexpr int kColourDialog = 383;
  static constexpr int kForegroundRed = 1109;
  static constexpr int kBackgroundRed = 1111;
  // The toolbar's buttons, each standing for a menu command.
  enum ToolbarButton : uint32_t {
    kOpenButton = 40145,
    kSaveButton = 40146,
    kPreviousButton = 40247,
    kNextButton = 40246,
    kRecompileAllButton = 40210,
    kDeleteButton = 40211,
    kExitButton = 40212,
  };

  // Makes a window showing script (none for null); the window, null when it cannot be made.
  static HWND Open(QRNScript* script, HWND owner);
  // The current window, null when none is open.
  static HWND GetCurrentWindow();
  // The window's keys, for the message loop before the dialog keys: Ctrl+F,
  // Ctrl+G and F3 (Find text, Go to line, Find next) anywhere in a script
  // edit window, Tab and Shift+Tab with a selection in its text. True when
  // the key was the window's.
  static bool TranslateKey(MSG* message);
  // Shows script in the window: its text, type and quest, the title; read-only
  // when the script is deleted or held by another user.
  static void SetFormDialog(HWND window, QRNScript* script);
  // Saves the window's text into its script and compiles it; with ask the
  // user is asked first (No discards a new script). True when the window
  // may move on (nothing to save, declined, or compiled).
  static bool SaveFromEditWindow(HWND window, bool ask, bool isNewScript);
  // Installs the window's part of recompile all (RegisterEditorDialogs).
  static void Install();

  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
