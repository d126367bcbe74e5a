#pragma once
// The game settings' text export (main window command 40490) and import
// (40492): the user picks the file, the string settings travel as
// "<name>\t<text>" lines (GameSettingText). UI thread.

#include "Platform/Win32/Win32.h"

// Asks for a new file (overwriting an old one only when the user agrees) and
// writes every string game setting into it.
void ExportGameSettings(HWND owner);
// Asks for a file and sets each string game setting it names to its text.
void ImportGameSettings(HWND owner);
