#pragma once
// QRNDialog: the editor's dialog framework. This header holds the per-window
// dialog extra-data list (kept in the window's GWLP_USERDATA slot) and the
// process-wide list of open form dialogs. QRNDialog is a namespace: the form
// dialogs (QRNFormDialog.h), the fillers and the file dialogs add their own
// functions to it in their own headers. UI thread only.

#include <cstdint>

#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Platform/Win32/Win32User.h"
#include "QXCore/QXSimpleList.h"

class FreeformFaceControl;
class NiAVObject;
class NiNode;
class QRNColorControl;
class QRNPreviewControl;
class QRNForm;
class QRNSubWindow;
struct ColorControlIDs;

namespace QRNDialog {

// ---- The window's extra-data list ----
// A new empty list stored in the window; null (existing list kept) when the
// window already has one, or when allocation fails.
BaseExtraList* CreateExtraList(HWND window);
BaseExtraList* GetExtraList(HWND window);
// The first element of the type; null without a list.
QXExtraData* GetExtraData(HWND window, uint8_t type);
// The window's working data (type 8), added empty when missing; null without a list.
DialogExtraWorkingData* FindOrAddWorkingData(HWND window);
// Clears the slot, then destroys the list with every element.
void DestroyExtraList(HWND window);
// The stored form being edited (word 1 of the DialogExtraParam), or null.
QRNForm* GetDialogForm(HWND window);
// The working copy, or null.
QRNForm* GetLocalCopyForm(HWND window);
// The sub-window of type-5 element with the key, or null.
QRNSubWindow* GetSubWindow(HWND window, uint32_t key);
// The type-10 element of the menu resource, or null.
DialogExtraPopupMenu* FindPopupMenu(HWND window, uint32_t menuID);
// Opens the type-10 element's menu at the cursor, its commands going to
// window; false when the dialog has no such menu.
bool TrackPopupMenuAtCursor(HWND window, uint32_t menuID);
DialogExtraRects* GetRects(HWND window);
// Starts a window timer with the smallest id from 1 that the window's timers
// do not use and records it; the id, or 0 for a null window or a failed start.
UINT_PTR AddTimer(HWND window, UINT periodMilliseconds);
DialogExtraTimer* FindTimer(HWND window, UINT_PTR timerID);

// ---- Attached controls ----
// Each refuses a window without a list and a key that is attached already.
// A colour control on ids, keyed by the red field; null for null ids or a duplicate.
QRNColorControl* AddColorControl(HWND window, const ColorControlIDs* ids);
// The colour control keyed by the red field's id, or null.
QRNColorControl* FindColorControl(HWND window, uint32_t key);
// Passes the message to each attached colour control until one handles it.
bool HandleColorControls(HWND window, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);
// Attaches subWindow under id (the list owns it from then on); nothing for
// null, an existing id or a window without a list (the sub-window is then
// left with the caller).
bool AddSubWindow(HWND window, uint32_t id, QRNSubWindow* subWindow);
// Loads the menu resource and keeps it with its first submenu; the submenu,
// or null for a null window, an existing element, a menu that does not load
// or one without a first submenu (nothing is left behind then).
HMENU AddPopupMenu(HWND window, uint32_t menuID);

// A reference picker over ids {pick button, cell combo, reference combo},
// keyed by the first; null for null ids, a duplicate or a window without a list.
QRNRefSelectControl* AddRefSelectControl(HWND window, const int ids[3], QRNRefSelectControl::Filter filter,
                                         void* userData, bool cellListOption);
QRNRefSelectControl* FindRefSelectControl(HWND window, uint32_t key);
// Passes the message to each attached reference picker until one consumes it.
bool HandleRefSelectControls(HWND window, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);
// The end of a picker dialog's procedure: passes the message to its
// reference pickers; TRUE with the answer in DWLP_MSGRESULT when one took it.
INT_PTR PassToRefSelectControls(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The modal picker (dialog 3224) starting at reference; the chosen handle on
// OK, 0 on Cancel, written to out and answered.
uint32_t ShowSelectReferenceDialog(uint32_t* out, HWND parent, uint32_t reference, QRNRefSelectControl::Filter filter,
                                   void* userData);

// A preview control on the record {item id, two words}, keyed by the item
// id; null for a null record, a duplicate or a window without a list.
QRNPreviewControl* AddPreviewControl(HWND window, const uint32_t record[3]);
QRNPreviewControl* FindPreviewControl(HWND window, uint32_t key);
// The editor's current preview size (iPreviewTextureSize) as the bits of a float, for preview records.
uint32_t CurrentPreviewSizeWord();
// A freeform face control on the record, keyed by the item id (no duplicate test).
FreeformFaceControl* AddFreeformFaceControl(HWND window, const uint32_t record[3]);
// out becomes the window's Havok animation preview with key (null when none).
void GetHavokAnimationPreview(HWND window, uint32_t key, QXTSmartPointer<HavokAnimationPreviewControl>& out);
// Finds or (with a list) creates the preview with key and the ids
// {list, spin, edit, button} plus the check box, then hands it character and model.
void AddHavokAnimationPreview(HWND window, uint32_t key, const int ids[4], int checkBoxID, const char* character,
                              NiNode* model, QXTSmartPointer<HavokAnimationPreviewControl>& out);
// Updates every open form dialog's own preview with zero elapsed time, then
// (updateRenderWindow) the render window's scene.
void RefreshAllPreviews(bool updateRenderWindow);
// The preview half of the idle selection dialog (resource 3310): run for
// every message with the form the dialog shows; true when it consumed it.
bool IdlePreviewDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, NiAVObject* model, INT_PTR* result);

// ---- Open form dialogs ----
// Newest first. Form dialogs add themselves when they initialise and remove
// themselves when destroyed.
QXSimpleList<HWND>& GetOpenFormDialogs();
void AddOpenFormDialog(HWND window);
void RemoveOpenFormDialog(HWND window);
// The newest dialog whose stored form, or else whose working copy, is form; null when none.
HWND FindFormDialog(QRNForm* form);
// Destroys every open form dialog.
void CloseAllFormDialogs();
// True while a form dialog is inside its OK (which may show modal windows of
// its own, such as a compile's errors): the main window must not close then.
bool IsFormDialogInsideOK();
// Counts a form dialog's OK in (true) and out (false).
void SetFormDialogInsideOK(bool inside);

// The editor's main window (parent of modeless form dialogs); set by the shell.
HWND GetMainWindow();
void SetMainWindow(HWND window);

// The window's colour control on ids, attached when it has none; null when
// it cannot be attached or lacks any of its items.
QRNColorControl* FindOrAddColorControl(HWND window, const ColorControlIDs& ids);
// The window's colour control keyed by the red field of ids, when all of its items exist; else null.
QRNColorControl* FindUsableColorControl(HWND window, const ColorControlIDs& ids);

// ---- Keyed look-ups of the attached controls ----
// Each walks the window's list from the first element of its type and
// answers the control of the first element of the type whose key matches,
// or null (also for a window without a list).
inline QRNColorControl* GetColorControl(HWND window, uint32_t key) { return FindColorControl(window, key); }
inline QRNRefSelectControl* GetRefSelectControl(HWND window, uint32_t key) { return FindRefSelectControl(window, key); }
inline QRNPreviewControl* GetPreviewControl(HWND window, uint32_t key) { return FindPreviewControl(window, key); }
FreeformFaceControl* GetFreeformFaceControl(HWND window, uint32_t key);

}  // namespace QRNDialog

// The text a form control shows for no form ("NONE").
inline constexpr const char* kNoFormPlaceholderText = "NONE";
// Shows form's editor ID in the control (the placeholder text for none).
void SetDlgItemToForm(const QRNForm* form, HWND dialog, int controlID);
// Reads the control's text into buffer (size bytes) and answers the form of
// that editor ID; null for the placeholder text (any case), a text naming no
// form, and a null buffer.
QRNForm* GetFormFromDlgItem(char* buffer, uint32_t size, HWND dialog, int controlID);
