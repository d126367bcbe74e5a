#pragma once
// The main window's furniture and small recurring duties: the status bar and
// its progress texts, the toolbars with their button tables and tooltips,
// the window title, the autosave timer, the save prompt, the
// plugin-modified flag and the refresh of the windows after a load.
// UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Window.h"

constexpr int kMainStatusBarId = 40139;

HWND CreateMainStatusBar(HWND parent);
HWND GetMainStatusBar();
void SetStatusBarText(int part, const char* text);
// Empties parts 0 to 2 (keepLast) or 0 to 3.
void ClearStatusBar(bool keepLast);

// The main window's client area between the toolbar and the status bar, in
// screen coordinates; false without a main window. Tool windows take their
// default placements from it.
bool GetMainWindowFreeArea(RECT* area);

HWND CreateMainToolbar(HWND parent);
HWND GetMainToolbar();
HWND CreateNavMeshToolbar(HWND parent);
HWND CreateHeightmapToolbar(HWND parent);
// The script edit window's toolbar; id is its control ID (1 unless given).
HWND CreateScriptWindowToolbar(HWND parent, UINT id = 1);
void GetMainToolbarTooltip(NMTTDISPINFOA* info);
void GetNavMeshToolbarTooltip(NMTTDISPINFOA* info);

// Rebuilds the title from the class-name title, the file, the unsaved mark
// and the update and check-in notices.
bool UpdateMainWindowTitle(HWND window, const char* fileName);
bool IsEditorUpdateAvailable();
// True only when the deploy folder's version file names a newer editor than
// this one (a missing file or version resource is no newer editor).
bool IsEditorOutOfDate();
// Compares dotted decimal versions: true when own is older than published.
bool IsVersionOlder(const char* own, const char* published);

bool IsPluginModified();
// Stores the flag; retitles the main window when it changed.
bool SetPluginModified(bool modified);
// Lets a form that becomes altered mark the plugin modified (and so the
// title). Called once at start-up (RegisterEditorDialogs).
void InstallUnsavedChangesHook();
void SetAutoSaveTimer(bool saveNow);
void AutoSave();
// The save prompt before data is dropped; false when the caller must not go on.
bool QuerySaveChanges();
// Before a bulk change of world data: stops the simulation, empties the Cell
// View, clears the render window's selection and the current land texture.
void PrepareWindowsForLoad();
void RefreshWindowsAfterLoad();
