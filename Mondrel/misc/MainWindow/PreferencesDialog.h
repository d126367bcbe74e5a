#pragma once
// The Preferences dialog (resource 169, modeless, one at a time): nine tabs
// of editor settings, each tab's controls copied from its own template when
// the tab is shown. Apply and Close write the preferences INI; some sliders
// act at once. UI thread only.

#include "Platform/Win32/Win32User.h"

constexpr int kPreferencesDialog = 169;
constexpr int kPreferencesApply = 1477;
constexpr int kPreferencesTabs = 1777;
// Tabs without Perforce; the Perforce tab (template 424) comes last when
// the Perforce interface has a client.
constexpr int kPreferencesTabCount = 9;
constexpr int kPreferencesPerforceTab = 9;
constexpr int kPreferencesPreviewTab = 5;

// lParam: the tab to show first.
INT_PTR CALLBACK PreferencesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Sets the tab's controls from the settings.
void PreferencesFillTab(HWND dialog, int tab);
// Reads the tab's controls into the settings (tabs 3 and 6 act at once).
void PreferencesSaveTab(HWND dialog, int tab);
// Fills combo 5462 with user's Perforce workspaces, workspace selected, or
// the one entry "<NO WORKSPACES>" (data -1), disabled.
void PreferencesFillWorkspaces(const char* user, const char* workspace, HWND dialog);

// Opens the dialog on tab under parent, or brings the open one forward on that tab.
HWND OpenPreferencesDialog(HWND parent, int tab);
// The open dialog, or null.
HWND GetPreferencesDialog();
// The tab shown, or -1 without the dialog.
int GetPreferencesTab();
