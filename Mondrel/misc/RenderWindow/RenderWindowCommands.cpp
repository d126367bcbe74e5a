/*
 * Takes a command id from the main window and passes it to the dialog, edit module or generator
 * that carries it out. RunRenderWindowCommand compares the id with the known commands in turn and
 * returns at the first match. What is left is offered to the navmesh edit module and then to the
 * generation commands, each of which answers whether it took the id. An id that nobody takes is
 * reported as not available.
 */
#include "Mondrel/misc/RenderWindow/RenderWindowCommands.h"
#include "Mondrel/QRNForms/Dialogue/PlayerDialogueBrowser.h"

#include "Mondrel/Pathfinding/NavMeshAutoGenerationRun.h"
#include "Mondrel/Pathfinding/NavMeshGeneration.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Mondrel/misc/NavMesh/NavMeshModuleServices.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "Mondrel/misc/SceneInfo/SceneInfoDialog.h"
#include "Mondrel/misc/RenderWindow/HotkeyDialog.h"
#include "Mondrel/misc/RenderWindow/PickPreferencesDialog.h"
#include "Mondrel/misc/RenderWindow/ObjectPalette/VLTObjectPalette.h"
#include "Mondrel/misc/RenderWindow/ReferenceDuplication.h"
#include "Mondrel/misc/RenderWindow/RoomPortalLinks.h"
#include "Mondrel/misc/RenderWindow/ShowHide/ShowHideOptions.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowPrimitiveEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"

namespace {

constexpr uint32_t kCutCommand = 40098;
constexpr uint32_t kCopyCommand = 40099;
constexpr uint32_t kPasteCommand = 40100;
constexpr uint32_t kDuplicateCommand = 40185;
constexpr uint32_t kHotkeyDialogCommand = 40735;
constexpr uint32_t kPickPreferencesCommand = 40744;
constexpr uint32_t kConnectPortalCommand = 40648;
constexpr uint32_t kDisconnectPortalCommand = 40656;
constexpr uint32_t kNavMeshGenerationSettingsCommand = 40560;
constexpr uint32_t kRecastGenerationSettingsCommand = 40862;
constexpr uint32_t kAdvancedGenerationCommand = 40561;
constexpr uint32_t kObjectGenerationCommand = 40838;
constexpr uint32_t kAutoGenerationCommand = 40689;
constexpr uint32_t kClearCoverCommand = 40591;
// Shares one case with kClearCoverCommand; the flag passed to ClearGeneratedCover tells the two
// apart.
constexpr uint32_t kClearGeneratedCoverCommand = 40895;

// Object-based generation of the render window's current cell: over the
// selected references when there are any, else over the whole cell.
void GenerateCurrentCellFromObjects() {
  // With the navmesh module it is the module's command (one undo step).
  if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) {
    module->GenerateFromObjects();
    return;
  }
  // Without an active navmesh module the generator is run directly on the current cell.
  VLTRenderWindow* window = VLTRenderWindow::Get();
  QRNObjectCELL* cell = window != nullptr ? window->GetCurrentCell() : nullptr;
  // Also covers a missing render window, since cell is null then. The window can be used below
  // without another check.
  if (cell == nullptr) return;
  // Dropped before the generator works on the cell, so the selection does not span the change.
  DropNavMeshSelection(false);
  {
    // The inner braces end the generator's life before the editor navmesh is rebuilt, so its
    // destructor has run by then.
    NavMeshGenerator generator(cell);
    if (!window->IsSelectionEmpty()) {
      generator.GenerateSelected(window->GetSelection());
    } else {
      generator.GenerateCell();
    }
  }
  RebuildCurrentCellEditorNavMesh();
}

// The navmesh generation commands of the main menu; false for other commands.
bool RunNavMeshGenerationCommand(uint32_t command) {
  NavMeshGeneration* generation = NavMeshGeneration::Get();
  // Without a generation object even object generation and auto generation are refused, although
  // their branches do not use it. The caller then reports the command as not available.
  if (generation == nullptr) return false;
  switch (command) {
    case kNavMeshGenerationSettingsCommand:
      generation->OpenStandardGenerationDialog();
      return true;
    case kRecastGenerationSettingsCommand:
      generation->OpenRecastGenerationDialog();
      return true;
    case kAdvancedGenerationCommand:
      generation->OpenAdvancedGenerationDialog();
      return true;
    // Answers true even when there was no current cell to work on: the command was recognised, so
    // it must not be reported as unavailable.
    case kObjectGenerationCommand:
      GenerateCurrentCellFromObjects();
      return true;
    case kAutoGenerationCommand:
      VLTRenderWindowNavMeshEditModule::AutoGenerate(nullptr);
      return true;
    case kClearCoverCommand:
    case kClearGeneratedCoverCommand:
      // The argument is true for 40895 and false for 40591. The scene is updated afterwards in
      // both cases, provided there is a render window.
      generation->ClearGeneratedCover(command == kClearGeneratedCoverCommand);
      if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->UpdateSceneGraph();
      return true;
    default:
      return false;
  }
}

}  // namespace

// The order matters for the last steps, where ids are claimed by functions and not by a comparison
// here. A new command needs its branch above the final report.
void RunRenderWindowCommand(HWND mainWindow, uint32_t command) {
  if (command == kHotkeyDialogCommand) {
    OpenHotkeyDialog(mainWindow);
    return;
  }
  if (command == kPickPreferencesCommand) {
    PickPreferencesDialog::Open(mainWindow);
    return;
  }
  if (command == SceneInfoDialog::kCommand) {
    SceneInfoDialog::Open(mainWindow);
    return;
  }
  if (command == VLTObjectPalette::kCommand) {
    VLTObjectPalette::OpenWindow(mainWindow);
    return;
  }
  if (command == ShowHideOptions::kCommand) {
    ShowHideOptions::OpenWindow(mainWindow);
    return;
  }
  if (command == kCutCommand || command == kCopyCommand || command == kPasteCommand) {
    VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
    // With no active module, cut, copy and paste end quietly; they are known commands, so nothing
    // is reported.
    if (module == nullptr) return;
    if (command == kCutCommand)
      module->Cut();
    else if (command == kCopyCommand)
      module->Copy();
    else
      module->Paste(false);
    // The frame is redrawn after each of the three, whether or not the module changed anything.
    if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->UpdateFrame();
    return;
  }
  if (command == kDuplicateCommand) {
    if (VLTRenderWindow* window = VLTRenderWindow::Get()) DuplicateRenderWindowSelection(*window);
    return;
  }
  // The tool ids are known to the primitive module, so it is asked first, and the id is narrowed
  // to 16 bits only after it has accepted it.
  if (VLTRenderWindowPrimitiveEditModule::IsToolCommand(command)) {
    VLTRenderWindowPrimitiveEditModule::HandleToolCommand(static_cast<uint16_t>(command));
    return;
  }
  if (command == kConnectPortalCommand || command == kDisconnectPortalCommand) {
    RunPortalRoomCommand(command);
    return;
  }
  if (command == PlayerDialogueBrowser::kMenuCommand) {
    PlayerDialogueBrowser::Open();
    return;
  }
  // Asked ahead of the generation commands, so an id that this module claims never reaches them.
  if (VLTRenderWindowNavMeshEditModule::RunMenuCommand(command)) return;
  if (RunNavMeshGenerationCommand(command)) return;
  ReportCommandNotAvailable(command);
}
