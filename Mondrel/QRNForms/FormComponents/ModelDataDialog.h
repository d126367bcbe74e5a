#pragma once
// The model data dialog (resource 3266) of a model with texture swaps: the
// model path, a preview and the named geometries with their texture sets.
// UI thread only.

#include "Platform/Win32/Win32.h"

// The dialog procedure; lParam of its creation is the QRNModelTextureSwap component.
INT_PTR CALLBACK ModelDataDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
