/*
 * Connects the file dialogs to GameSettingText, which does the actual writing and reading, and
 * reports the result in the status bar. Cancelling the file dialog ends either function before any
 * settings are touched.
 */
#include "Mondrel/QRNForms/Gameplay/GameSettingTransfer.h"

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingText.h"

namespace {
constexpr int kGameSettingStatusPart = 2;
}  // namespace

void ExportGameSettings(HWND owner) {
  char path[260] = "";
  if (!QRNDialog::ChooseTextExportFile(owner, "", "Select Game Settings Export File", path, sizeof path)) return;
  // The message appears only when Write returns true; otherwise the status bar keeps its text.
  if (GameSettingText::Write(path)) SetStatusBarText(kGameSettingStatusPart, "Exporting game settings...Done!");
}

void ImportGameSettings(HWND owner) {
  char path[260] = "";
  if (!QRNDialog::ShowTextFileDialog(owner, "", "Select Game Settings Import File", true, path, sizeof path,
                                     nullptr)) {
    return;
  }
  if (GameSettingText::Read(path)) SetStatusBarText(kGameSettingStatusPart, "Importing game settings...Done!");
}
