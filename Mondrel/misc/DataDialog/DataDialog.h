#pragma once
// The Data dialog (resource 162): lists every master and plugin file of the
// Data folder, lets the user tick the files to load, choose the active
// plugin, edit a plugin's author, summary and masters, and open the
// file-details window. It only sets per-file flags; the main window loads.
// UI thread only; one dialog at a time.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

class QRNFile;

// Control ids of dialog 162.
enum DataDialogControl : int {
  kDataFileList = 1056,
  kDataActivate = 1121,
  kDataDetails = 1185,
  kDataAuthor = 1025,
  kDataSummary = 1024,
  kDataMasterList = 1057,
  kDataCreatedDate = 1026,
  kDataCreatedTime = 1028,
  kDataModifiedDate = 1027,
  kDataModifiedTime = 1029,
  kDataVersionLabel = 2406,
  kDataVersion = 1681,
  kDataWriteVersionLabel = 2407,
  kDataWriteVersion = 1682,
};

INT_PTR CALLBACK DataDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void DataDialogShowFileInfo(HWND dialog, QRNFile* file);
void DataDialogCommitHeaderText(HWND dialog, QRNFile* file);
void DataDialogToggleActive(HWND dialog, int item);
void DataDialogShowMasters(HWND dialog, QRNFile* file);
void DataDialogAddMaster(HWND dialog, QRNFile* file, QRNFile* master);
void DataDialogRemoveMaster(HWND dialog, QRNFile* file, QRNFile* master);
void DataDialogCleanup(HWND dialog);

// The open dialog (null when closed), its current file and pending active file.
HWND GetDataDialog();
QRNFile* GetDataDialogCurrentFile();
QRNFile* GetDataDialogPendingActiveFile();

// "%i/%i/%i" (month, day, year) and "%i:%02i %cM" on a 12-hour clock.
void FormatDataDialogDate(const SYSTEMTIME& time, char* out, uint32_t size);
void FormatDataDialogTime(const SYSTEMTIME& time, char* out, uint32_t size);
