#pragma once
// VersionControlWindow: the modeless version-control window (238) of main
// menu command 239 and toolbar button 40372. It lists forms with their
// check-out state (list 1449) in one of four views, checks the selected
// ones out, undoes their check-outs and checks them in, and hosts the
// script sources' version-control pane (426) over placeholder 5471.
// UI thread only.

#include <cstddef>
#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNForm;

namespace VersionControlWindow {

constexpr uint16_t kDialog = 238;
constexpr uint32_t kOpenCommand = 239;
constexpr uint32_t kToolbarCommand = 40372;
constexpr int kList = 1449;
constexpr int kViewChanged = 1033;
constexpr int kViewOwned = 1034;
constexpr int kViewCheckedOut = 1035;
constexpr int kViewAll = 1036;
constexpr int kCheckIn = 1017;
constexpr int kSelectAll = 1018;
constexpr int kUndoCheckOut = 1019;
constexpr int kCheckOut = 1020;
constexpr int kEndPendingCheckIn = 1021;
constexpr int kMoveForms = 5274;
constexpr int kPanePlaceholder = 5471;

// Shows the window (created with parent as its owner when it does not exist) and brings it forward.
HWND Open(HWND parent);
HWND GetWindow();

// Refills list for view 0 (changed), 1 (the current user's), 2 (checked out)
// or 3 (all). Views 0 and 1 take the altered forms; views 2 and 3 the forms of
// the form-ID map and then the game settings it does not hold (view 2 only the
// altered ones).
void FillVersionControlList(HWND list, int view);
// Whether a form is listed in a view (IDs 0 and 0x14 never are).
bool IsListedInView(const QRNForm* form, int view);
// The sort comparison of two forms for a signed column 1-8 (negative: descending).
int CompareVersionControlItems(const QRNForm* left, const QRNForm* right, int column);
// The text of the "Editor ID" column, cut to size.
void DescribeForm(const QRNForm* form, char* buffer, size_t size);
// The window's sort state (kept for the editor's run).
int GetSortColumn();

}  // namespace VersionControlWindow
