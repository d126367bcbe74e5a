#pragma once
// The land texture use window (dialog 316): for one landscape record, the
// textures of each of its four quadrants (base texture and six layers) with
// their coverage and grass counts; a layer can be deleted and a texture
// replaced. One window per land; the landscape edit module opens it for the
// land under the brush. UI thread only.

#include "Platform/Win32/Win32.h"

class QRNObjectLAND;

constexpr int kLandTextureUseDialogResource = 316;
constexpr int kLandTextureUseMenu = 3115;
// The quadrant lists, quadrant 0 to 3.
constexpr int kLandTextureQuadrantLists[4] = {2386, 2387, 2388, 2389};

INT_PTR CALLBACK LandTextureUseDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Shows and brings forward the land's open window, or opens a new one; the window (null for a null land).
HWND OpenLandTextureUseWindow(QRNObjectLAND* land);
// The open window of the land, or null.
HWND FindLandTextureUseWindow(const QRNObjectLAND* land);
int GetLandTextureUseWindowCount();
// Refills the four lists from the land.
void RefreshLandTextureUseWindow(HWND window);
