#pragma once
// The preview window (dialog 315): shows one bound object, or in model-viewer
// mode the model file the editor was started with. Drawing the model itself is
// the renderer's; until it exists the window names what it shows. In
// model-viewer mode, closing the window ends the program. UI thread only.

#include "Platform/Win32/Win32.h"

class QRNForm;

namespace VLTPreviewWindow {

constexpr int kDialogResource = 315;
// The static control that names what the window shows.
constexpr int kSubjectControl = 1000;

// Creates the window owned by owner (dialog 315), makes it the preview window
// of the dialog framework and shows it; an existing preview window is shown
// again instead. Null on failure.
HWND Open(HWND owner, HINSTANCE instance);
// Shows a bound object ("Preview Object: none" for null).
void ShowObject(HWND window, QRNForm* object);
// Loads a model file into the window (model-viewer mode).
void LoadModel(HWND window, const char* path);

}  // namespace VLTPreviewWindow

INT_PTR CALLBACK VLTPreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
