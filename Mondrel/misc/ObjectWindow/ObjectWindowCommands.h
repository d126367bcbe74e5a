#pragma once
// What the user does in the list of an Object Window: keys, opening forms,
// the context menu (popup menu 3124) and its commands, renaming, duplicating
// and deleting forms, dragging forms into other windows and dropping files
// from the desktop to create forms. Reached from ObjectWindowDlgProc; works
// on the window's state. UI thread only.

#include <cstdint>
#include <vector>

#include "Mondrel/misc/DialogFramework/QRNObjectGroup.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Window.h"

class QRNForm;
struct ObjectWindowState;

// Menu resource of the list's context menu.
constexpr int kObjectWindowPopupMenu = 3124;
// Cursors of a drag: no drop here, drop accepted.
constexpr int kDragRefusedCursor = 184;
constexpr int kDragAcceptedCursor = 186;
// Message that asks a window to take the drag group (lParam: the screen point).
constexpr UINT kTakeDragGroupMessage = WM_USER + 7;

namespace ObjectWindow {

// The forms being dragged out of an Object Window or the Cell View; a
// window that takes a drop reads it. Not owning.
QRNObjectGroup& GetDragGroup();

void HandleKeyDown(ObjectWindowState& state, const NMLVKEYDOWN* key);
// The face export of Ctrl+F4 in the NPC category: "Export face gen data for
// all selected NPCs?" (true for Yes); one NPC's face files (its editor ID in
// the status bar; preset faces and other forms passed over; always true);
// "完成." in the status bar and a box.
bool ConfirmFaceExport();
bool ExportFaceGenDataForNPC(QRNForm* form);
void FinishFaceExport();
// Opens the form of a row (row -1 or a row without a form: nothing).
void OpenFormDialog(ObjectWindowState& state, int row);
// A new, empty edit window for the current category (Insert, command 249).
void CreateNewForm(ObjectWindowState& state);
// LVN_ENDLABELEDIT: whether the list keeps the new label.
bool RenameForm(ObjectWindowState& state, const NMLVDISPINFOA* info);
// Asks for and deletes every selected form (Delete, command 251).
void DeleteSelectedForms(ObjectWindowState& state);
// Every selected sound descriptor with a definition that can be checked out
// gets the priority (1 highest, 128 default, 255 lowest) and is marked altered.
void SetSoundPriority(ObjectWindowState& state, uint8_t priority);
// Command 248: duplicates the first selected form.
void DuplicateSelectedForm(ObjectWindowState& state);
// NM_RCLICK: popup menu 3124 with the items of the first selected form.
void ShowContextMenu(ObjectWindowState& state);
// WM_COMMAND; true when the command was one of the list's.
bool HandleCommand(ObjectWindowState& state, uint32_t command);
void BeginDrag(ObjectWindowState& state);
// WM_MOUSEMOVE / WM_LBUTTONUP while dragging; the point in screen coordinates.
void TrackDrag(ObjectWindowState& state, POINT screenPoint);
void Drop(ObjectWindowState& state, POINT screenPoint);
// WM_DROPFILES: a form per file below the category's data folder.
void DropFiles(ObjectWindowState& state, HDROP drop);
// The editor ID that a dropped file's relative path gives (before the
// uniqueness suffix): the file name without extension, keeping letters,
// digits, "%", "&" and "_".
void MakeEditorIDFromPath(const char* relativePath, char* out, uint32_t size);
// While forms are dragged: the drop cursor (186) when the window under
// screenPoint, or its parent unless that is the main window, accepts forms
// of formType, otherwise the no-drop cursor (184); answers whether it accepts.
bool ShowDragCursor(uint8_t formType, POINT screenPoint);
// At the end of a drag: the accepting window under screenPoint (or its
// parent, by the same rule) takes the drag group (kTakeDragGroupMessage with
// the screen point); otherwise the group is cleared. True when it was taken.
bool DropDragGroup(POINT screenPoint);

}  // namespace ObjectWindow

// LVN_ITEMCHANGED of an Object Window's list.
void OnObjectListItemChanged(ObjectWindowState& state, const NMLISTVIEW* change);
