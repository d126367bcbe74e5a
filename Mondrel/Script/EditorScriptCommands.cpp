/*
 * Matches a main window command ID against a fixed set and runs the script tool behind it, at most
 * one per call. The message box commands go on only once a file has been chosen into path, and
 * recompiling only after a Yes. An ID that matches none of the tests falls through to
 * ReportCommandNotAvailable.
 */
#include "Mondrel/Script/EditorScriptCommands.h"

#include "Mondrel/Script/Manager/IScriptManager.h"
#include "Mondrel/Script/Compile/PickScriptsToCompileDlg.h"

#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "QRNShared/QRNForms/Gameplay/QRNScriptTools.h"

namespace {

constexpr uint32_t kExportScriptMessageBoxesCommand = 40474;
constexpr uint32_t kImportScriptMessageBoxesCommand = 40475;
constexpr uint32_t kRecompileAllScriptsCommand = 40654;
constexpr uint32_t kScriptManagerCommand = 40943;
constexpr uint32_t kCompileScriptsCommand = 40853;

}  // namespace

void RunEditorScriptCommand(HWND mainWindow, uint32_t command) {
  char path[260] = "";
  // A cancelled chooser still ends in the return, so the command counts as handled and is not
  // reported.
  if (command == kExportScriptMessageBoxesCommand) {
    if (QRNDialog::ChooseTextExportFile(mainWindow, "", "Select Script Messageboxes Export File", path, sizeof path)) {
      ExportScriptMessageBoxes(path);
    }
    return;
  }
  if (command == kImportScriptMessageBoxesCommand) {
    if (QRNDialog::ShowTextFileDialog(mainWindow, "", "Select Script Messageboxes Import File", true, path, sizeof path,
                                      nullptr)) {
      ImportScriptMessageBoxes(path);
    }
    return;
  }
  if (command == kRecompileAllScriptsCommand) {
    if (MessageBoxA(mainWindow, "Are you sure you want to recompile all the scripts?", "Confirm", MB_YESNO) == IDYES) {
      RecompileAllScripts(0, 0);
    }
    return;
  }
  if (command == kScriptManagerCommand) {
    // Without a manager the command quietly does nothing, because the branch returns either way.
    if (MRScript::IScriptManager* manager = MRScript::IScriptManager::GetSingleton()) manager->ShowScriptManager();
    return;
  }
  if (command == kCompileScriptsCommand) {
    MRScript::PickAndCompileScripts(mainWindow);
    return;
  }
  ReportCommandNotAvailable(command);
}
