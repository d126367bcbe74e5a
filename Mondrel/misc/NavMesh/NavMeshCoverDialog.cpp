/*
 * Lets the user give the selected navmesh edges a cover value and side covers through a modal
 * dialog. EditNavMeshCover opens it only for a selection of edges, Init fills the controls, and OK
 * runs Apply, which passes each selected edge to ApplyCover. No edge list is kept in the dialog:
 * Init and Apply both read the selection of the active navmesh module, so Apply checks it again
 * before it writes. The cover ends up in the edge-info fields of the edge's triangle.
 */
#include "Mondrel/misc/NavMesh/NavMeshCoverDialog.h"

#include <cstdint>
#include <cstdio>

#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/Pathfinding/NavMeshGeneration.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

constexpr int kCoverCombo = 1020;
constexpr int kLeftCover = 1006;
constexpr int kRightCover = 1007;
constexpr int kComputeSideCover = 1008;

// DialogBoxParamA runs its own message loop, so EditNavMeshCover can be entered again before the
// first call returns. This flag turns such a call away.
bool g_opening = false;

// Item data is pointer-sized; the cover value itself travels in it, and Apply casts it back.
void* AsData(uintptr_t value) { return reinterpret_cast<void*>(value); }

// Each entry carries its cover value as item data, because position and value differ: 3 is not
// offered, so the fourth entry added has the value 4.
void FillCoverCombo(HWND combo) {
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, "Open Edge No Cover", AsData(0), true);
  ComboBoxAddItem(combo, "Wall With No Cover", AsData(1), true);
  ComboBoxAddItem(combo, "Ledge Cover", AsData(2), true);
  char text[64];
  // One step is 16 units: 4 reads as 64 units, 5 as 80 and 14 as 224.
  for (uintptr_t data = 4; data <= 14; ++data) {
    std::snprintf(text, sizeof(text), (data % 2) == 0 ? "Cover    (%d units)" : "   Cover (%d units)",
                  static_cast<int>(data * 16));
    ComboBoxAddItem(combo, text, AsData(data), true);
  }
  ComboBoxAddItem(combo, "Max Cover", AsData(15), true);
}

void UpdateScene() {
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->UpdateSceneGraph();
}

// A single edge shows its present cover. For several edges there is no common value to show, so
// the side boxes are locked and the sides will be computed per edge.
void Init(HWND dialog) {
  FillCoverCombo(GetDlgItem(dialog, kCoverCombo));
  VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive();
  const uint32_t edges = module != nullptr ? module->GetSelectedEdgeCount() : 0;
  if (edges == 1) {
    const NavMeshEditEdge* edge = module->GetSelectedEdge(0);
    uint32_t value = 0;
    bool left = false;
    bool right = false;
    const NavMeshEditTriangle* triangleObject = edge != nullptr ? edge->GetTriangle(0) : nullptr;
    const int32_t slot = triangleObject != nullptr ? edge->GetEdgeIndexInTriangle(triangleObject->GetIndex()) : -1;
    const QXNavmeshTriangle* record = triangleObject != nullptr ? triangleObject->GetNavMeshTriangle() : nullptr;
    // Only edge slots 0 and 1 have an edge-info field. An edge in slot 2, or one without a
    // triangle, shows value 0 and no side cover.
    if (record != nullptr && slot >= 0 && slot < 2) {
      value = record->GetCoverValue(uint32_t(slot));
      left = record->HasLeftCover(uint32_t(slot));
      right = record->HasRightCover(uint32_t(slot));
    }
    ComboBoxSelectByData(GetDlgItem(dialog, kCoverCombo), AsData(value));
    CheckDlgButton(dialog, kLeftCover, left ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kRightCover, right ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kComputeSideCover, BST_CHECKED);
  } else {
    CheckDlgButton(dialog, kLeftCover, BST_UNCHECKED);
    CheckDlgButton(dialog, kRightCover, BST_UNCHECKED);
    // The box is disabled below but still reads as checked, so Apply computes the sides for every
    // edge of a larger selection.
    CheckDlgButton(dialog, kComputeSideCover, BST_CHECKED);
    for (int id : {kLeftCover, kRightCover, kComputeSideCover}) EnableWindow(GetDlgItem(dialog, id), FALSE);
  }
}

// One selected edge: its cover written into its triangle's edge-info field.
void ApplyCover(VLTRenderWindowNavMeshEditModule& module, NavMeshEditEdge& edge, uint32_t value, bool chosenLeft,
                bool chosenRight, bool compute) {
  // Cover goes to the edge's first triangle only; an edge without one is passed over silently.
  NavMeshEditTriangle* triangleObject = edge.GetTriangle(0);
  if (triangleObject == nullptr || triangleObject->GetNavMeshTriangle() == nullptr) return;
  int32_t slot = edge.GetEdgeIndexInTriangle(triangleObject->GetIndex());
  if (slot < 0) return;
  // The third edge has no field of its own and must first trade places with one that is free.
  if (slot == 2) {
    const QXNavmeshTriangle& triangle = *triangleObject->GetNavMeshTriangle();
    // Both fields are taken, so this edge is left as it was. Apply still goes on with the edges
    // after it.
    if (triangle.IsEdgeInfoInUse(0) && triangle.IsEdgeInfoInUse(1)) {
      char text[160];
      std::snprintf(text, sizeof(text),
                    "Triangles can have a maximum of 2 cover edges, unable to add cover edge to triangle %d",
                    static_cast<int>(triangleObject->GetIndex()));
      MessageBoxA(EditorStartupState::GetMainWindow(), text, "NavMesh Cover", MB_OK);
      return;
    }
    // Only navmesh editing can move the edge into a slot with a field; without it the edge keeps no cover.
    NavMeshGeneration* generation = NavMeshGeneration::Get();
    if (generation == nullptr) return;
    NavMeshEditTriangle* rebuilt = nullptr;
    // The move hands back the triangle to use from here on in rebuilt, and its result names the
    // slot: true is 1, false is 0. The triangle read before the move must not be written to.
    slot = generation->MoveEdgeToInfoSlot(*triangleObject, rebuilt, edge) ? 1 : 0;
    if (rebuilt == nullptr || rebuilt->GetNavMeshTriangle() == nullptr) return;
    triangleObject = rebuilt;
  }
  bool left = chosenLeft;
  bool right = chosenRight;
  // Computing overrides the two side boxes, whatever they hold.
  if (compute) {
    left = false;
    right = false;
    // Below 3 there are no sides to compute, so both end up off: "Ledge Cover" (2) clears them,
    // while 4 has them worked out.
    if (value >= 3) {
      if (NavMeshGeneration* generation = NavMeshGeneration::Get()) {
        // The edge starts at the triangle's end when its first vertex follows the slot in the winding.
        const bool startsAtEnd = triangleObject->GetVertex(uint32_t(slot + 1) % 3) == edge.GetVertex(0);
        generation->ComputeSideCover(edge, startsAtEnd, left, right);
      }
    }
  }
  QXNavmeshTriangle& triangle = *triangleObject->GetNavMeshTriangle();
  const auto at = uint32_t(slot);
  // Nothing is written when value and sides already match, which keeps an untouched navmesh from
  // being marked as altered.
  if (triangle.GetCoverValue(at) != value || triangle.HasLeftCover(at) != left || triangle.HasRightCover(at) != right) {
    QXNavmeshTriangle::SetEdgeInfo(triangle, at, value, left, right);
    triangle.flags &= ~QXNavmeshTriangle::kFlagBit30;
    // The save writes the navmesh with its new cover.
    triangleObject->GetNavMesh()->SetAltered(true);
  }
  module.RefreshEdgeDisplay(edge);
}

void Apply(HWND dialog) {
  VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive();
  HWND combo = GetDlgItem(dialog, kCoverCombo);
  const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  // With no entry chosen CB_GETCURSEL gives CB_ERR. That, a missing module or a selection that is
  // no longer edges only closes the dialog as cancelled, with no cover written.
  if (module == nullptr || !NavMeshCoverSelectionIsEdgesOnly() || selected == CB_ERR) {
    if (module != nullptr) module->EndInteraction();
    UpdateScene();
    EndDialog(dialog, IDCANCEL);
    return;
  }
  const auto value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ComboBoxGetItemData(combo, int(selected))));
  const bool left = IsDlgButtonChecked(dialog, kLeftCover) == BST_CHECKED;
  const bool right = IsDlgButtonChecked(dialog, kRightCover) == BST_CHECKED;
  const bool compute = IsDlgButtonChecked(dialog, kComputeSideCover) == BST_CHECKED;
  const uint32_t count = module->GetSelectedEdgeCount();
  for (uint32_t index = 0; index < count; ++index) {
    if (NavMeshEditEdge* edge = module->GetSelectedEdge(index)) ApplyCover(*module, *edge, value, left, right, compute);
  }
  UpdateScene();
  EndDialog(dialog, IDOK);
}

}  // namespace

bool NavMeshCoverSelectionIsEdgesOnly() {
  const VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive();
  if (module == nullptr) return false;
  const uint32_t edges = module->GetSelectedEdgeCount();
  // The last comparison catches selected elements that are neither edges, vertices nor triangles.
  return edges >= 1 && module->GetSelectedVertexCount() == 0 && module->GetSelectedTriangleCount() == 0 &&
         module->GetSelectedElementCount() == edges;
}

void EditNavMeshCover() {
  if (g_opening) return;
  VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive();
  if (!NavMeshCoverSelectionIsEdgesOnly()) {
    if (module != nullptr) module->EndInteraction();
    return;
  }
  g_opening = true;
  // Modal: the call returns after EndDialog, so the flag covers the dialog's whole life.
  DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kNavMeshCoverDialogResource),
                  EditorStartupState::GetMainWindow(), &NavMeshCoverDialogProc, 0);
  g_opening = false;
}

INT_PTR CALLBACK NavMeshCoverDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      Init(dialog);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        Apply(dialog);
        return TRUE;
      }
      // Esc and the close button arrive here too, as the dialog manager turns both into IDCANCEL.
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}
