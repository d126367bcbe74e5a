#pragma once
// The main window's command table: every menu, toolbar and accelerator
// command the main window answers, with its menu text (or toolbar tooltip)
// and the subsystem that does the work, and the dispatcher that hands each
// command to its owner. Commands without a row go to the active MDI child.
// UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

// Who does a command's work. kShell: the main window or a window of the
// editor shell; the others are the subsystems that own the tool.
enum class MainCommandOwner : uint8_t {
  kShell,
  kUndo,
  kRenderWindow,
  kRenderer,
  kCells,
  kObjects,
  kActors,
  kFaceGen,
  kActorValues,
  kQuests,
  kDialogue,
  kGameplay,
  kGameMisc,
  kEditorScripts,
  kGamePathfinding,
  kSkyWater,
  kDistantTerrain,
  kLandscapeEditors,
  kVersionControlTools,
  kLeveledActorReport,
};

struct MainCommandRow {
  uint32_t m_command;
  const char* m_text;  // the menu text or toolbar tooltip; "" for accelerator-only ids
  MainCommandOwner m_owner;
};

// Every row of the table, in table order; count rows.
const MainCommandRow* GetMainCommandRows(uint32_t* count);
// The row of a command, null when it has none.
const MainCommandRow* FindMainCommandRow(uint32_t command);

// Runs a command of the table; false for a command without a row (the
// caller forwards it to the active MDI child).
bool RunMainWindowCommand(HWND mainWindow, uint32_t command);

// Sets a menu item's check mark and, when button is not 0, the toolbar button that mirrors it.
void ShowMainWindowToggle(HWND mainWindow, uint32_t item, uint32_t button, bool on);
