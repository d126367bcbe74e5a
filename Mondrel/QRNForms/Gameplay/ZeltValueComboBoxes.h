#pragma once
// The selection lists of the GetZELTValue condition: its value kinds and the
// data a kind takes. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

namespace ZeltValueComboBoxes {

// Nothing for a null box; else emptied, then the 18 kind names, item data the kind.
void FillZeltValueComboBox(HWND box);
// Nothing for a null box; else emptied and filled for the kind and enabled:
// weapons, weapon lists, NPCs, NPC lists, body-part actor values 46-52, the
// 12 actions, spells, spell lists or the 9 weapon types; any other kind
// leaves it empty and disabled.
void FillZeltValueDataComboBox(HWND box, uint32_t kind);

}  // namespace ZeltValueComboBoxes
