/*
 * Runs one dialog window holding a toolbar and turns its button commands into calls on the active
 * navmesh edit module, the pathing singleton, navmesh generation or the main window.
 * CreateNavMeshToolbarWindow creates the dialog, whose WM_INITDIALOG reaches Init and fills the
 * window handles kept here; later clicks go from NavMeshToolbarProc to HandleCommand. The edit
 * module is looked up afresh for each command and may be null, so no pointer to it is kept. The
 * handles last until WM_DESTROY, while the closing rectangle outlives the window and serves the
 * next opening.
 */
#include "Mondrel/misc/NavMesh/NavMeshToolbar.h"


#include "Mondrel/Pathfinding/NavMeshGeneration.h"
#include "Mondrel/Pathfinding/NavMeshRender.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/NavMesh/NavMeshCoverDialog.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QXCore/QXAssert.h"

namespace {

constexpr const char* kPlacementName = "Navmesh Toolbar";
// The position in the table is the draw mode, so CheckDrawMode(1) checks 40712 and clears 40723
// and 40713. The command switch holds the same mapping the other way round and has to change with
// it.
constexpr int kDrawModeButtons[3] = {40723, 40712, 40713};  // modes 0, 1, 2

HWND g_window = nullptr;
HWND g_toolbar = nullptr;
// Screen rectangle for reopening in the same session when no placement is stored; it means
// something only once g_hasClosedRect is true.
RECT g_closedRect = {0, 0, 0, 0};
bool g_hasClosedRect = false;

// The check is read from the control itself; no second copy of the button states is kept here.
bool IsChecked(int command) {
  return (SendMessageA(g_toolbar, TB_GETSTATE, static_cast<WPARAM>(command), 0) & TBSTATE_CHECKED) != 0;
}

void CheckDrawMode(uint32_t mode) {
  for (uint32_t i = 0; i < 3; ++i) {
    SendMessageA(g_toolbar, TB_CHECKBUTTON, static_cast<WPARAM>(kDrawModeButtons[i]), i == mode ? TRUE : FALSE);
  }
}

void UpdateScene() {
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->UpdateSceneGraph();
}

// Both handles are set first, because the check messages further down are sent to g_toolbar.
void Init(HWND window) {
  g_window = window;
  g_toolbar = CreateNavMeshToolbar(window);
  ShowWindow(g_toolbar, SW_SHOW);
  int placement[4] = {0, 0, 0, 0};
  // A stored placement wins and gives the position only, the size staying the dialog's own.
  // Without one, the last closing rectangle restores position and size; with neither, the dialog's
  // present rectangle is remembered instead.
  if (LoadWindowPlacement(kPlacementName, placement)) {
    SetWindowPos(window, nullptr, placement[0], placement[1], 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  } else if (g_hasClosedRect) {
    SetWindowPos(window, nullptr, g_closedRect.left, g_closedRect.top, g_closedRect.right - g_closedRect.left,
                 g_closedRect.bottom - g_closedRect.top, SWP_NOZORDER);
  } else {
    GetWindowRect(window, &g_closedRect);
    g_hasClosedRect = true;
  }
  if (const VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) {
    SendMessageA(g_toolbar, TB_CHECKBUTTON, 40547, module->AreTrianglesSelectable() ? TRUE : FALSE);
    SendMessageA(g_toolbar, TB_CHECKBUTTON, 40551, module->AreVerticesSelectable() ? TRUE : FALSE);
    SendMessageA(g_toolbar, TB_CHECKBUTTON, 40552, module->IsEdgeSelectMode() ? TRUE : FALSE);
  }
  const uint32_t mode = Pathing::GetSingleton()->GetNavMeshDrawMode();
  // Modes of 3 and above have no button here; the checks then stay as the control was created.
  if (mode < 3) CheckDrawMode(mode);
}

// The navmesh module for a command (it exists only while it is current), or null.
VLTRenderWindowNavMeshEditModule* CommandModule() { return VLTRenderWindowNavMeshEditModule::GetActive(); }

// The step runs between BeginStep and EndStep, and not at all when there is no generation object.
void RunGenerationStep(uint32_t step) {
  NavMeshGeneration* generation = NavMeshGeneration::Get();
  if (generation == nullptr) return;
  generation->BeginStep();
  generation->RunStep(step);
  generation->EndStep();
}

// The result becomes the dialog procedure's own. Calls on the module are skipped when it is null,
// which is the case while another edit module is current.
INT_PTR HandleCommand(HWND window, int command) {
  VLTRenderWindowNavMeshEditModule* module = CommandModule();
  switch (command) {
    case IDCANCEL:
      // The rectangle first: leaving the navmesh module closes this window too.
      GetWindowRect(window, &g_closedRect);
      g_hasClosedRect = true;
      VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
      // SelectModule may already have destroyed the window, so the handle is tested before it is
      // destroyed here.
      if (IsWindow(window)) DestroyWindow(window);
      return 0;
    case 40547:
      if (module != nullptr) module->SetTrianglesSelectable(IsChecked(command));
      return 0;
    case 40551:
      if (module != nullptr) module->SetVerticesSelectable(IsChecked(command));
      return 0;
    case 40552:
      if (module != nullptr) module->SetEdgeSelectMode(IsChecked(command));
      return 0;
    case 40555:
      // A toggle: mode 2 goes back to 0, any other mode goes to 2.
      if (module != nullptr) module->SetSelectionMode(module->GetSelectionMode() == 2 ? 0 : 2);
      return 1;
    case 40679:
    case 40680:
    case 40681:
      // These three are handled by the parent of the main toolbar, so the command is passed on
      // there unchanged.
      if (HWND toolbar = GetMainToolbar()) SendMessageA(GetParent(toolbar), WM_COMMAND, static_cast<WPARAM>(command), 0);
      return 1;
    case 40704:
      // One module method serves this button and the next; the vertex count keeps them apart.
      // 40704 acts with no vertex selected, 40705 with one or more.
      if (module != nullptr && module->GetSelectedVertexCount() == 0) module->DropVerticesOrFloodFill();
      return 1;
    case 40705:
      if (module != nullptr && module->GetSelectedVertexCount() > 0) module->DropVerticesOrFloodFill();
      return 1;
    case 40706:
      if (module != nullptr) module->InverseFloodFill();
      return 1;
    case 40707:
      // A polygon is made from three or four selected vertices; any other count is ignored.
      if (module != nullptr && (module->GetSelectedVertexCount() == 3 || module->GetSelectedVertexCount() == 4)) {
        module->AddPolygon();
      }
      return 1;
    case 40708:
      // Preferred pathing of the selected triangles only.
      if (module != nullptr && module->GetSelectedTriangleCount() > 0) module->TogglePreferredOrCreateLedgePortal();
      return 1;
    case 40709:
      if (module != nullptr) module->SwapEdge();
      return 1;
    case 40710:
      if (module != nullptr) {
        // The selection is stored first in either case. Edges alone then go to EditNavMeshCover,
        // any other selection to the module's own edge properties dialog.
        module->StoreSelectionForEdgeProperties();
        if (NavMeshCoverSelectionIsEdgesOnly()) {
          EditNavMeshCover();
        } else {
          module->OpenEdgePropertiesDialog();
        }
      }
      return 1;
    case 40711:
      if (module != nullptr) module->MergeSelectedVertices();
      UpdateScene();
      return 1;
    case 40712:
    case 40713:
    case 40723: {
      const uint32_t mode = command == 40723 ? 0 : (command == 40712 ? 1 : 2);
      CheckDrawMode(mode);
      SetNavMeshDrawMode(mode);
      return 1;
    }
    case 40714:
      if (module != nullptr) module->DeleteNavMeshSelection();
      return 1;
    case 40716:
      if (module != nullptr) module->ClearSelection(true);
      return 1;
    case 40717:
      if (module != nullptr) {
        module->FinalizeCell();
        module->Refresh();
      }
      SetStatusBarText(3, "Finalize Cell Complete");
      return 1;
    case 40718:
      if (NavMeshGeneration* generation = NavMeshGeneration::Get()) generation->FindCoverEdges();
      if (module != nullptr) module->Refresh();
      return 1;
    case 40719:
      if (NavMeshGeneration* generation = NavMeshGeneration::Get()) generation->OpenStandardGenerationDialog();
      return 1;
    case 40720:
      if (NavMeshGeneration* generation = NavMeshGeneration::Get()) generation->OpenAdvancedGenerationDialog();
      return 1;
    case 40721:
      if (HWND mainWindow = EditorStartupState::GetMainWindow()) SendMessageA(mainWindow, WM_COMMAND, 40594, 0);
      return 1;
    case 40722:
      if (module != nullptr) module->ToggleWater();
      return 1;
    case 40768:
      RunGenerationStep(1039);
      return 1;
    case 40770:
      RunGenerationStep(1035);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

INT_PTR CALLBACK NavMeshToolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Init(window);
      return TRUE;
    case WM_SIZE:
      ShowWindow(window, wParam == SIZE_MINIMIZED ? SW_HIDE : SW_SHOW);
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) != 0) return 0;  // control notifications
      return HandleCommand(window, LOWORD(wParam));
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header != nullptr && header->code == TTN_NEEDTEXTA) {
        GetNavMeshToolbarTooltip(reinterpret_cast<NMTTDISPINFOA*>(lParam));
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      // The handles are dropped only for the window they describe. GetNavMeshToolbarWindow then
      // gives null, and the next create call builds a new dialog.
      if (g_window == window) {
        g_window = nullptr;
        g_toolbar = nullptr;
      }
      // The window still exists while WM_DESTROY is handled, so its placement can be read here.
      SaveWindowPlacement(window, kPlacementName);
      return 0;
    default:
      return FALSE;
  }
}

HWND CreateNavMeshToolbarWindow(HWND owner) {
  // One toolbar at a time: an open one is returned as it is, and owner is then unused.
  if (g_window != nullptr && IsWindow(g_window)) return g_window;
  HWND window = CreateDialogParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kNavMeshToolbarResource), owner,
                                   &NavMeshToolbarProc, 0);
  if (window != nullptr) {
    ShowWindow(window, SW_SHOW);
    // CreateDialogParamA has run WM_INITDIALOG before it returns, so g_toolbar is already set by
    // Init.
    for (int command : {40679, 40680, 40681}) SendMessageA(g_toolbar, TB_ENABLEBUTTON, static_cast<WPARAM>(command), TRUE);
  }
  return window;
}

HWND GetNavMeshToolbarWindow() { return g_window; }
HWND GetNavMeshToolbarControl() { return g_toolbar; }

// The test is on the stored mode, not the new one: with 3 stored, a call with 1 changes neither
// the mode nor the alpha setting.
void SetNavMeshDrawMode(uint32_t mode) {
  Pathing* pathing = Pathing::GetSingleton();
  if (pathing->GetNavMeshDrawMode() >= 3) return;
  pathing->SetNavMeshDrawMode(mode);
  // Mode 1 shows the navmesh faint so that what lies under it stays visible.
  NavMeshRender::SetLowAlphaMode(mode == 1);
}

// A null module gives null without the assertion, since a dynamic_cast of null is null.
VLTRenderWindowNavMeshEditModule* GetActiveNavMeshEditModule(VLTRenderWindowEditModule* module) {
  auto* navMesh = dynamic_cast<VLTRenderWindowNavMeshEditModule*>(module);
  QX_ASSERT(module == nullptr || navMesh != nullptr,
            "A dynamic cast failed; this would become a static cast and badness in release!");
  return navMesh;
}
