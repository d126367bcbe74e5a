#pragma once
// The work the main window does itself for its commands: the window sweep
// (40013), the workshop upload's boxes and its save-then-upload loop
// (40994), the map marker export (40978), the water geometry check (40779),
// the drop-position exports (40574, 40575), the max-height and land-normal
// prompts (40971, 40902, 40901, 40528), the armour FaceGen flag repair
// (40740) and the help site (40157). UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

class QRNForm;

// Enumeration callback of 40013: destroys the window when its instance is
// applicationValue and it is not the main window; always goes on (TRUE).
BOOL CALLBACK DestroyOwnWindowProc(HWND window, LPARAM applicationValue);
// Form-array callback of 40740 (type 26): makes both FaceGen slots'
// availability bit agree with their files, marking the form altered; a
// refused check-out is warned about. Always 1 (go on).
uint32_t FixArmorFaceGenFlags(QRNForm* form, void* userData);

// Command 40994.
void RunUploadCommand(HWND mainWindow);
// Command 40978: "MapMarkerData.txt" in the working folder, then "完成." when it was written whole.
void RunMapMarkerExport(HWND mainWindow);
// Writes the map marker table to path (replacing it); false, with a warning
// naming the file, when it cannot be created or any byte of it cannot be written.
bool WriteMapMarkerData(const char* path);
// Command 40779: warnings (category WATER) for every activator naming a
// water form whose model has no usable geometry; the activators checked.
uint32_t CheckWaterObjectGeometry();
// Commands 40574 (the render window's selection) and 40575 (the current
// cell): without a selection or a current cell nothing is asked; otherwise
// "Select Export File" and the reference text export into the chosen file
// (the header, then a line per reference, numbered per base object).
void RunDropPositionExport(HWND mainWindow, bool selection);
// Commands 40971, 40902 and 40901.
void RunMaxHeightCommand(HWND mainWindow, uint32_t command);
// Command 40528.
void RunLandNormalsCommand(HWND mainWindow);
// Command 40157: the help site of "sEditorHelpURL:General" in the shell.
void OpenEditorHelpSite(HWND mainWindow);
