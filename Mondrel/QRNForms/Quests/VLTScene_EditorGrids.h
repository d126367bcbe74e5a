#pragma once
// The scene page's two actor grids, modal over the page, on the scene the
// page edits (its working copy):
//
//   ShowActorBehaviorWindow(scene, page);  // dialog 5500: per actor the four behaviours
//                                          // (pause / end cells) and the defaults for new actors
//   ShowActorFlagsWindow(scene, page);     // dialog 5523: per actor "No Player Activation", "Optional"
//
// Each answers IDOK or IDCANCEL as the dialog ended, or 0 when refused: one
// grid window at a time ("Only one grid window can be opened at a time.").
// OK writes the cells into the actors; Cancel leaves the scene as it was
// when the window opened, its default behaviours included.

#include <cstdint>

#include "Platform/Win32/Win32Dialog.h"

class VLTScene;

// The grid child's ID and the cell texts.
constexpr int kSceneGridControl = 101;
constexpr const char* kSceneGridTrue = "TRUE";
constexpr const char* kSceneGridFalse = "FALSE";

int ShowActorBehaviorWindow(VLTScene* scene, HWND page);
int ShowActorFlagsWindow(VLTScene* scene, HWND page);
// Whether one of the two windows is open now.
bool IsSceneGridWindowOpen();

INT_PTR CALLBACK ActorBehaviorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ActorFlagsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
