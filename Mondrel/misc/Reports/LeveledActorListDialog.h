#pragma once
// The leveled actor report (main menu command 40776): a modeless window on
// dialog 387 ("Leveled actors") that counts, for every NPC with a leveled
// template, how many of its placed references stand in each encounter zone
// at each difficulty (Easy, Medium, Hard, Boss, None). The counts are read
// from the loaded data each time it opens and dropped when it closes. One
// report at a time; it is one of the open form dialogs while it exists. UI thread.

#include <functional>

#include "Platform/Win32/Win32.h"

struct LvlActorUsage;

// Counts the references of NPCs with a leveled template by actor and zone
// into the process-wide usage map (emptied first); each usage once to visit.
void CollectLeveledActorUsages(const std::function<void(LvlActorUsage*)>& visit);
// Frees every usage of the map.
void ClearLeveledActorUsages();
// The report window, or null.
HWND GetLeveledActorReport();

// The window procedure (list view 1018, Export button 1593).
INT_PTR CALLBACK LeveledActorListDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Main menu command 40776: opens the report, or brings an open one forward.
void RunLeveledActorReportCommand(HWND mainWindow, HINSTANCE instance);
