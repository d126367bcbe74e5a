#pragma once
// The function-data area of the perk entry dialog (330): the nine hidden
// controls an entry-point function uses (three labels, a combo box, two
// edits, two check boxes and the fragment area), each function's
// placements of them below the hidden origin label 31041, and how each kind
// of function data fills and reads them. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTEntryPointFunctionData;

namespace EntryPointFunctionDataLayout {

constexpr int kOriginLabel = 31041;
constexpr int kLabel1 = 2456;
constexpr int kLabel2 = 2457;
constexpr int kLabel3 = 2460;
constexpr int kCombo = 1174;
constexpr int kEdit1 = 2458;
constexpr int kEdit2 = 2459;
constexpr int kCheck1 = 5127;
constexpr int kCheck2 = 5128;
constexpr int kFragmentArea = 5467;

// The control of a placement kind (0-8).
int ControlOfKind(uint32_t kind);
// The width a placement gets (a text placement of width 0: 5 x characters + 5).
int PlacementWidth(uint32_t function, uint32_t placement);
uint32_t GetPlacementCount(uint32_t function);

// Hides the nine controls.
void HideFunctionDataControls(HWND window);
// Shows, fills and places the function's controls, hides the fragment area
// and lets the data (when there is some) fill them.
void LayoutFunctionDataControls(HWND window, VLTEntryPointFunctionData* data, uint32_t function);
// The data's values into the controls, and back.
void LoadDialog(VLTEntryPointFunctionData* data, HWND window, uint32_t function);
void GetDialog(VLTEntryPointFunctionData* data, HWND window, uint32_t function);

}  // namespace EntryPointFunctionDataLayout
