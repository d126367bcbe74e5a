#pragma once
// The beta-comments window (dialog 3351, main window command 40759): reads a
// tab-separated file of comments that testers left at references or places
// and lists them by worldspace, cell and reference, coloured by who holds
// the form; a double click takes the render window there. One window at a
// time. UI thread only.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QXCore/QXString.h"
#include "QXSystem/QXPointerHandle.h"

class QRNObjectCELL;
class QRNObjectREFR;
class QRNWorldSpace;
class QXFile;

constexpr int kBetaCommentsResource = 3351;
constexpr int kBetaCommentsCommand = 40759;

// One comment: the reference (by handle, null handle for none), its
// worldspace and cell (or null), the place and the comment.
struct BetaCommentEntry {
  QXPointerHandle<QRNObjectREFR> m_reference;
  QRNWorldSpace* m_worldSpace = nullptr;
  QRNObjectCELL* m_cell = nullptr;
  NiPoint3 m_position;
  NiMatrix3 m_rotation;
  QXString m_comment;
};

// Appends one entry per non-empty line of file (the whole file is read). A
// line with fewer than 15 fields warns "Error encountered reading line %i of
// BetaComment file." (DEFAULT, lines counted from 0) and keeps what it read.
// False when the file cannot be read.
bool ReadBetaCommentFile(QXFile* file, std::vector<BetaCommentEntry>& entries);
// The list's custom-draw answer: rows coloured by the version-control state
// of the entry's reference, or of its cell when it has none or it is "PlayerRef".
LRESULT BetaCommentListCustomDraw(NMLVCUSTOMDRAW* draw);

namespace BetaCommentsWindow {

// Opens the window, or brings the open one forward.
void Open(HWND owner);
HWND GetOpenWindow();
const std::vector<BetaCommentEntry>& GetEntries();
// Reads the file at path into the list; false when it cannot be read.
bool LoadFile(HWND window, const char* path);

}  // namespace BetaCommentsWindow

INT_PTR CALLBACK BetaCommentsWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
