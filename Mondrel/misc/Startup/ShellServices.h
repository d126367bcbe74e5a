#pragma once
// Small services of the editor shell: the editor as the shell handler of
// master, plugin and model files, window placements in the preferences INI,
// the start cell after a load, and the message-box function that the
// message handler uses for every box.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingTable.h"

#include <span>

class QRNObjectCELL;
class QRNWorldSpace;

// Writes one association: extension -> ProgID, ProgID -> description,
// ProgID + keySuffix -> executable path + valueSuffix, and ProgID\shell ->
// verb when one is given. Keys that cannot be written are skipped.
void RegisterShellFileType(const char* extension, const char* progID, const char* description,
                           const char* valueSuffix, const char* keySuffix, const char* verb);
// The six associations of start-up, then RegisterDesktopFileTypes().
void RegisterShellFileTypes();
// The same file types for the Linux desktop: the desktop entry
// "tarnwick.desktop" opening them with this program, and their MIME types
// in the user's data folder. False when they cannot be written.
bool RegisterDesktopFileTypes();
// The executable path as the shell command line gives it: the text between
// the first two quotes, or up to the first blank with quotes dropped.
void GetExecutablePathFromCommandLine(const char* commandLine, char* out, uint32_t size);

// Under name (the window's class name when null or empty): "%s X", "%s Y",
// "%s W", "%s H" of the normal rectangle, in section "常规" of the preferences.
void SaveWindowPlacement(HWND window, const char* name);
// The placement {x, y, width, height}; false for a null rectangle or a zero
// width or height (the rectangle is filled all the same). x and y are moved
// into the work area of the nearest monitor.
bool LoadWindowPlacement(const char* name, int* rectangle);

// "x, y, z" with at least two commas into out (else out keeps its value).
void ParseVectorText(const char* text, float* out);
// Each output may be null.
void ReadStartCellSettings(QRNObjectCELL** cell, QRNWorldSpace** worldSpace, float* position, float* axes);
// Opens the start cell in the world manager and the render window.
void OpenStartCell(QRNObjectCELL** cell, float* position);

// The message handler's box function.
int ShowEditorMessageBox(const char* text, const char* caption, uint32_t type);
// The message boxes' answer texts as game settings, registered at start-up.
std::span<const GameSettingTableEntry> MessageBoxGameSettings();
