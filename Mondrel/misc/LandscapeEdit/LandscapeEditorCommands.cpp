/*
 * Hands a main window command to the editor that serves it. Each known id is tested in turn and
 * returns after its one call, so an id that matches none of them falls through to the report at
 * the end.
 */
#include "Mondrel/misc/LandscapeEdit/LandscapeEditorCommands.h"

#include "Mondrel/HeightMapEditor/HeightmapEditorWindow.h"
#include "Mondrel/HeightMapEditor/VLTWorldLODSettingsDialog.h"
#include "Mondrel/Regions/RegionWindow.h"
#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"

namespace {
// The main toolbar's World (Heightmap) Editing button and the World menu's heightmap item.
constexpr uint32_t kHeightmapToolbarCommand = 40389;
constexpr uint32_t kHeightmapMenuCommand = 284;
constexpr uint32_t kWorldLODSettingsCommand = 40557;
// The World menu's "区域…(&R)".
constexpr uint32_t kRegionEditorCommand = 247;
}  // namespace

void RunLandscapeEditorCommand(HWND mainWindow, uint32_t command) {
  if (command == kWorldLODSettingsCommand) {
    VLTWorldLODSettingsDialog::Open(mainWindow);
    return;
  }
  if (command == kRegionEditorCommand) {
    OpenRegionWindow(0.0f, 0.0f, 0.0f, GetCellViewWorldSpace());
    return;
  }
  // The button and the menu item share one toggle, so either can close the window the other
  // opened.
  if (command == kHeightmapToolbarCommand || command == kHeightmapMenuCommand) {
    HeightmapEditorWindow::Toggle(mainWindow, GetMainToolbar());
    return;
  }
  ReportCommandNotAvailable(command);
}
