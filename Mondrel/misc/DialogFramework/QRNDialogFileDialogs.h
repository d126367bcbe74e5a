#pragma once
// The editor's file dialogs (unit QRNDialog): every file is chosen below a
// start folder inside the game's data tree ("Data\", "Data\Meshes\") and
// answered relative to it. The part of the chosen path in front of the start
// folder is kept as the data root for the run and seeds the next dialog's
// initial folder. UI thread only.

#include "Platform/Win32/Win32.h"

#include <cstdint>
#include <string>

namespace QRNDialog {

// Filters: pairs of description and pattern, ending in an empty text.
extern const char kModelFileFilter[];
extern const char kIconFileFilter[];
extern const char kTextFileFilter[];
extern const char kMasterFileFilter[];
extern const char kPluginFileFilter[];

// Shows an open (save false) or save dialog and copies the chosen file's path
// after the start folder into result (resultSize bytes, cut to fit). filter
// null gives "*.*", title null "Select File"; hook may be null; reserved has
// no effect. False when cancelled, when the chosen file is outside the start
// folder (a "文件错误" warning box says so) or when result, resultSize or
// startFolder is missing. The process's current folder is kept.
bool ShowFileDialog(HWND owner, const char* startFolder, const char* filter, const char* title,
                    const char* defaultExtension, LPOFNHOOKPROC hook, uint32_t reserved, bool save, char* result,
                    uint32_t resultSize, const char* initialFile);
// Model dialog: start folder "Data\Meshes\" when null, the model filter, and
// a hook that shows the selected model in the preview window.
bool ShowModelFileDialog(HWND owner, const char* startFolder, char* result, uint32_t resultSize,
                         const char* initialFile);
// Icon dialog: the DDS filter when filter is null.
bool ShowIconFileDialog(HWND owner, const char* startFolder, const char* filter, char* result, uint32_t resultSize,
                        const char* initialFile);
// Text file dialog below "Data\" when null; open or save; ".txt" appended to
// names typed without an extension.
bool ShowTextFileDialog(HWND owner, const char* startFolder, const char* title, bool open, char* result,
                        uint32_t resultSize, const char* initialFile);
// The full path of a file that a dialog answered below startFolder ("Data\"
// when null): the folder the dialog found it in, the start folder, the name.
std::string ChosenFilePath(const char* startFolder, const char* relative);
// The text file dialog, answering the full path of the chosen file, so that it
// is read or written where the user chose it, whichever folder the editor runs
// in. False when cancelled or when the path does not fit result.
bool ChooseTextFile(HWND owner, const char* startFolder, const char* title, bool open, char* result,
                    uint32_t resultSize);
// The save dialog of a text export (the full path, as above): when the chosen file exists, the box
// "File already exists.  Overwrite?" asks, and Yes deletes it. False when
// the user cancels either.
bool ChooseTextExportFile(HWND owner, const char* startFolder, const char* title, char* result, uint32_t resultSize);
// A text export (the save dialog above) or import (an open dialog), then
// transfer on the full path of the chosen file. False when the user cancels or transfer
// fails; a failure is reported as a warning naming the file.
bool TransferTextFile(HWND owner, const char* startFolder, const char* title, bool import,
                      bool (*transfer)(const char*));
// Save dialog for a master (.qdm) or plugin (.qdp) below "Data\" when null.
bool ShowDataFileDialog(HWND owner, const char* startFolder, bool master, char* result, uint32_t resultSize,
                        const char* initialFile);

// The data root (empty until a dialog succeeded).
const char* GetDataRoot();
// Empties the data root (tests; a new run starts empty).
void ResetDataRoot();

// The editor's preview window that the model dialog's hook sends the
// selected model to (WM_USER + 1, lParam the full path); null when none is open.
void SetPreviewWindow(HWND window);
HWND GetPreviewWindow();

}  // namespace QRNDialog

// True for "X:..." (a drive) or "\\..." (a network path), each optionally
// after one leading double quote, and for a path beginning with '/'.
bool IsAbsolutePath(const char* text);
// The hook of the model dialog: on a selection change sends the selected
// file's full path to the preview window.
UINT_PTR CALLBACK ModelFileDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
