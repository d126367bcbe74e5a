#pragma once
// The track lists of the music dialogs (the music type's and the palette
// track's list 5361): the columns "EditorID", the track kind and
// "NumericID", one row per entry (row data: the entry's index + 1), the
// texts supplied on request ("-" for a missing entry), the form picker over
// the track forms, and the pop-up menu 270. UI thread only.

#include <cstddef>
#include <vector>

#include "Platform/Win32/Win32.h"

class QRNForm;

namespace MusicTrackListControls {

// Full-row select, grid lines and the three columns.
void SetUpColumns(HWND list);
// One row per form (null: a missing entry), keeping the top row.
void Fill(HWND list, size_t count);
// Supplies a row's text; forms is the list's entries in row order.
void GetItemText(const std::vector<QRNForm*>& forms, NMLVDISPINFOA* info);
// The entry indexes of the selected rows, ascending.
std::vector<size_t> SelectedEntries(HWND list);
// The picker over the track forms (palettes left out when withPalettes is false); the chosen one or null.
QRNForm* PickTrack(HWND window, bool withPalettes);
// Pop-up menu 270 at the cursor, its target the list control.
void ShowMenu(HWND window, int listID);

}  // namespace MusicTrackListControls
