#pragma once
// The main window's entry point into the editor's script support: compiling
// and recompiling scripts, the script manager window and the script message
// box texts. The message-box export (40474) and import (40475), recompile
// all (40654, after a Yes to its question), the script manager (40943) and
// the pick-to-compile window (40853)
// run; the other commands report that they are not available. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

void RunEditorScriptCommand(HWND mainWindow, uint32_t command);
