/*
 * Shows a modeless dialog with a navmesh form ID and a triangle index, and passes its buttons on
 * to the active navmesh edit module. One window handle at file scope ties the parts together: it
 * is set while the window is being created and cleared when it is destroyed. The fields are filled
 * from the module's selection at creation and by kShowTriangle messages later, and Go To reads
 * them back. The module is looked up anew for each button, so the dialog may outlive it.
 */
#include "Mondrel/misc/NavMesh/SelectTriangleDialog.h"

#include <cstdio>
#include <cstdlib>

#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"

namespace {

HWND g_selectTriangleDialog = nullptr;

void SetFieldNumber(HWND dialog, int field, const char* format, uint32_t value) {
  // Large enough for the 8 hexadecimal digits of a form ID or the 11 characters of the longest
  // 32-bit decimal, with the terminator.
  char text[16];
  std::snprintf(text, sizeof(text), format, value);
  SetDlgItemTextA(dialog, field, text);
}

// The first selected triangle's navmesh and index; else the navmesh of the first vertex or edge.
void FillFieldsFromSelection(HWND dialog) {
  VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive();
  if (module == nullptr) return;
  const NavMeshSelection& selection = module->GetSelection();
  const NavMeshEditObject* first = nullptr;
  if (selection.GetTriangles().GetSize() != 0) {
    const NavMeshEditTriangle* triangle = selection.GetTriangles()[0];
    if (NavMesh* navMesh = triangle->GetNavMesh()) {
      SetFieldNumber(dialog, SelectTriangleDialog::kNavMeshField, "%08x", navMesh->GetFormID());
      SetFieldNumber(dialog, SelectTriangleDialog::kTriangleField, "%d", triangle->GetIndex());
    }
    // Triangles are tried first because they alone fill both fields. A selected triangle without a
    // navmesh ends here too and does not fall through to the vertices.
    return;
  }
  if (selection.GetVertices().GetSize() != 0) {
    first = selection.GetVertices()[0];
  } else if (selection.GetEdges().GetSize() != 0) {
    first = selection.GetEdges()[0];
  }
  if (first != nullptr && first->GetNavMesh() != nullptr) {
    SetFieldNumber(dialog, SelectTriangleDialog::kNavMeshField, "%08x", first->GetNavMesh()->GetFormID());
  }
}

void GoToFieldTriangle(HWND dialog, VLTRenderWindowNavMeshEditModule& module) {
  char text[32] = "";
  GetDlgItemTextA(dialog, SelectTriangleDialog::kNavMeshField, text, sizeof(text));
  // The text is read as hexadecimal with or without leading zeros: "0001a2b3" gives 0x1A2B3. Text
  // that is no number gives 0, which is passed on like any other ID.
  const auto navMeshID = static_cast<uint32_t>(std::strtoul(text, nullptr, 16));
  GetDlgItemTextA(dialog, SelectTriangleDialog::kTriangleField, text, sizeof(text));
  // Only the low 16 bits count: 65537 selects index 1.
  const auto triangle = static_cast<uint16_t>(std::strtoul(text, nullptr, 10) & 0xFFFFu);
  module.SelectTriangleByIndex(navMeshID, triangle);
}

}  // namespace

HWND SelectTriangleDialog::Open() {
  // The IsWindow test keeps a handle whose window is already gone from being shown again; a new
  // dialog is then created.
  if (g_selectTriangleDialog != nullptr && IsWindow(g_selectTriangleDialog)) {
    ShowWindow(g_selectTriangleDialog, SW_SHOW);
    SetForegroundWindow(g_selectTriangleDialog);
    return g_selectTriangleDialog;
  }
  g_selectTriangleDialog = CreateDialogParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kResource),
                                EditorStartupState::GetMainWindow(), &DialogProc, 0);
  if (g_selectTriangleDialog != nullptr) ShowWindow(g_selectTriangleDialog, SW_SHOW);
  return g_selectTriangleDialog;
}

HWND SelectTriangleDialog::GetWindow() { return g_selectTriangleDialog != nullptr && IsWindow(g_selectTriangleDialog) ? g_selectTriangleDialog : nullptr; }

void SelectTriangleDialog::ClearField(int field) {
  if (HWND dialog = GetWindow()) SetDlgItemTextA(dialog, field, "");
}

INT_PTR CALLBACK SelectTriangleDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // This message arrives while CreateDialogParamA is still running in Open, so the handle is
      // set here for GetWindow to answer before Open has its result.
      g_selectTriangleDialog = dialog;
      FillFieldsFromSelection(dialog);
      return TRUE;
    case kShowTriangle:
      SetFieldNumber(dialog, kNavMeshField, "%08x", static_cast<uint32_t>(wParam));
      SetFieldNumber(dialog, kTriangleField, "%d", static_cast<uint32_t>(lParam) & 0xFFFFu);
      return TRUE;
    case WM_COMMAND: {
      const int command = LOWORD(wParam);
      // Handled before the module is looked up, so Cancel closes the dialog even when no module is
      // active.
      if (command == IDCANCEL) {
        DestroyWindow(dialog);
        return TRUE;
      }
      VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive();
      if (module == nullptr) return FALSE;
      switch (command) {
        case kCheckButton:
          module->CheckAndOfferWarnedTriangleDeletion();
          return TRUE;
        case kNextWarningButton:
          module->GoToNextWarning();
          return TRUE;
        case kDeleteWarningButton:
          module->DeleteCurrentWarning();
          return TRUE;
        case kGoToButton:
          GoToFieldTriangle(dialog, *module);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_CLOSE:
      // A modeless dialog ends with DestroyWindow; EndDialog is for modal ones.
      DestroyWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      // Compared first, so that the end of one window does not drop the handle of another opened
      // since.
      if (g_selectTriangleDialog == dialog) g_selectTriangleDialog = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}
