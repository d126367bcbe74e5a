/*
 * Runs the export and import of the part names from a file choice to a status bar message. The
 * reading and writing itself belongs to VLTBodyPartData; this side picks the path, asks for the
 * order and reports. A cancelled file dialog ends either run before any name is touched, and the
 * closing message appears only when the call returns true.
 */
#include "Mondrel/QRNForms/Character/VLTBodyPartDataEditor.h"

#include <cstdio>

#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QRNShared/QRNForms/Character/VLTBodyPartData.h"
#include "QXSystem/QXFile.h"

namespace {

constexpr int kStatusBarPart = 2;

// Passed to ExportPartNames as its progress callback; a null editor ID prints as empty text.
void ShowExportProgress(const char* editorID) {
  char text[600];
  std::snprintf(text, sizeof text, "Exporting body part data %s", editorID != nullptr ? editorID : "");
  SetStatusBarText(kStatusBarPart, text);
}

}  // namespace

void VLTBodyPartDataEditor::RunExport(HWND owner) {
  char path[260] = "";
  // No start folder: the chosen path is kept whole, wherever it lies.
  if (!QRNDialog::ChooseTextExportFile(owner, "", "Select Body Part Data Export File", path, sizeof path)) return;
  if (VLTBodyPartData::ExportPartNames(path, &ShowExportProgress)) {
    SetStatusBarText(kStatusBarPart, "Exporting body part data...Done!");
  }
}

void VLTBodyPartDataEditor::RunImport(HWND owner) {
  char path[260] = "";
  if (!QRNDialog::ShowTextFileDialog(owner, "", "Select Body Part Data Import File", true, path, sizeof path,
                                     nullptr)) {
    return;
  }
  QXFile file(path, QXFile::kRead, 0, false);
  // Tested before the order question, so a file that is not there ends the import without a
  // prompt.
  if (!file.Exists()) return;
  const bool reverse = MessageBoxA(owner, "Import in reverse order?", "", MB_YESNO) == IDYES;
  if (VLTBodyPartData::ImportPartNames(path, reverse)) {
    SetStatusBarText(kStatusBarPart, "Importing body part data...Done!");
  }
}
