/*
 * Turns the choices in a dialog into cells, brings each cell into the world, renders it from above
 * and saves the picture. Run reads the controls and calls the exterior path, the interior path or
 * both. Either path handles one cell at a time: load, wait for the loads, render, then hand the
 * texture to SaveOrReport, which releases it. g_window is the shared state that keeps the tool to
 * a single dialog; Init sets it and WM_DESTROY clears it.
 */
#include "Mondrel/misc/LocalMap/LocalMapDialog.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowSelection.h"
#include "Mondrel/misc/Startup/EditorUtilities.h"
#include "Platform/D3D9/IDirect3DBaseTexture9.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/LocalMapCamera.h"
#include "QXCore/QXStringUtilities.h"
#include "QXMain/IOManager.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr int kExterior = 1006;
constexpr int kWorldSpaceCombo = 2083;
constexpr int kAllCells = 2252;
constexpr int kCoordinates[4] = {2255, 2256, 2257, 2258};
constexpr int kResolution = 2259;
constexpr int kInterior = 1007;
constexpr int kInteriorList = 2289;
constexpr int kRun = 2288;
constexpr float kCellSize = 4096.0f;

HWND g_window = nullptr;

// The data of a combo row is the worldspace itself. The " ALL " row carries 0, so null means every
// worldspace.
QRNWorldSpace* ChosenWorldSpace(HWND dialog) {
  return static_cast<QRNWorldSpace*>(ComboBoxGetSelectedData(GetDlgItem(dialog, kWorldSpaceCombo)));
}

// Called between loading a cell and rendering it, so that loads still under way can end before the
// picture is taken. Without an IO manager it returns at once.
void WaitForLoads() {
  if (IOManager* io = IOManager::GetSingleton()) io->WaitForCompletion(5);
}

// Saves the texture as the cell's local map, or reports the cell when there is none.
void SaveOrReport(QRNObjectCELL* cell, IDirect3DBaseTexture9* texture) {
  if (texture == nullptr) {
    ReportWarning(WarningCategory::Editor, "No local map could be rendered for cell '%s' (%08X); nothing saved.",
                  cell->GetFormEditorID(), cell->GetFormID());
    return;
  }
  if (!cell->SaveLocalMap(texture)) {
    ReportWarning(WarningCategory::Editor, "The local map of cell '%s' (%08X) could not be saved.",
                  cell->GetFormEditorID(), cell->GetFormID());
  }
  // The caller's reference ends here whether or not the save worked, so the texture must not be
  // used after this call.
  texture->Release();
}

void FillInteriorList(HWND list) {
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  RECT client = {};
  GetClientRect(list, &client);
  constexpr int kFormIDWidth = 70;
  // The FormID column keeps its fixed width and the other two share the rest 60 to 40: a client
  // width of 570 leaves 500, split into 300 and 200. A list narrower than 70 pixels gives 0
  // instead of a negative width.
  const int shared = std::max(0, int(client.right - client.left) - kFormIDWidth);
  ListViewInsertColumn(list, 0, "EditorID", shared * 60 / 100, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "FormID", kFormIDWidth, LVCFMT_LEFT);
  ListViewInsertColumn(list, 2, "名称", shared * 40 / 100, LVCFMT_LEFT);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  const uint32_t count = handler->GetInteriorCellCount();
  for (uint32_t index = 0; index < count; ++index) {
    QRNObjectCELL* cell = handler->GetInteriorCellAt(index);
    if (cell != nullptr && cell->GetFormID() != QRNObjectCELL::kNavMeshGenCellID) {
      // The row carries the cell pointer as its data; GetInteriorText turns it into the text of
      // each of the three columns when the list asks.
      ListViewInsertCallbackRow(list, cell, 3, -1);
    }
  }
}

void GetInteriorText(NMLVDISPINFOA* info) {
  if (info == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr) return;
  const auto* cell = reinterpret_cast<const QRNObjectCELL*>(info->item.lParam);
  if (cell == nullptr) return;
  // Declared outside the switch because shown may still point to it when the text is copied at the
  // end.
  char text[64];
  const char* shown = "";
  switch (info->item.iSubItem) {
    case 0:
      shown = cell->GetFormEditorID();
      break;
    case 1:
      std::snprintf(text, sizeof(text), "%08X", cell->GetFormID());
      shown = text;
      break;
    case 2:
      shown = cell->GetFullName();
      break;
    default:
      break;
  }
  CopyString(info->item.pszText, static_cast<uint32_t>(info->item.cchTextMax), shown);
}

// A field without a readable number counts as 0, which is what GetDlgItemInt returns in that case.
int32_t ReadSigned(HWND dialog, int id) {
  BOOL translated = FALSE;
  return static_cast<int32_t>(GetDlgItemInt(dialog, id, &translated, TRUE));
}

void Run(HWND dialog) {
  const uint32_t resolution = GetDlgItemInt(dialog, kResolution, nullptr, FALSE);
  if (IsDlgItemChecked(dialog, kExterior)) {
    // One chosen worldspace uses its whole extent or the four typed coordinates. With " ALL "
    // chosen, the typed coordinates play no part and each worldspace is done over its whole
    // extent.
    if (QRNWorldSpace* worldSpace = ChosenWorldSpace(dialog)) {
      LocalMapDialog::Rectangle rectangle;
      if (IsDlgItemChecked(dialog, kAllCells)) {
        rectangle = LocalMapDialog::GetWholeExtent(worldSpace);
      } else {
        rectangle.worldSpace = worldSpace;
        rectangle.westX = ReadSigned(dialog, kCoordinates[0]);
        rectangle.northY = ReadSigned(dialog, kCoordinates[1]);
        rectangle.eastX = ReadSigned(dialog, kCoordinates[2]);
        rectangle.southY = ReadSigned(dialog, kCoordinates[3]);
      }
      LocalMapDialog::GenerateExterior(rectangle, resolution);
    } else if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
      handler->ForEachFormOfType(kFormTypeWRLD, [resolution](QRNForm* form) -> uint32_t {
        if (auto* each = dynamic_cast<QRNWorldSpace*>(form)) {
          LocalMapDialog::GenerateExterior(LocalMapDialog::GetWholeExtent(each), resolution);
        }
        return 1;
      });
    }
  }
  // Both boxes can be ticked, in which case the exterior cells are done first.
  if (IsDlgItemChecked(dialog, kInterior)) {
    // The selected rows are gathered before any cell is loaded, so the long work that follows no
    // longer reads the list.
    std::vector<QRNObjectCELL*> cells;
    HWND list = GetDlgItem(dialog, kInteriorList);
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
      if ((SendMessageA(list, LVM_GETITEMSTATE, WPARAM(row), LVIS_SELECTED) & LVIS_SELECTED) != 0) {
        if (auto* cell = static_cast<QRNObjectCELL*>(ListViewGetItemData(list, row))) cells.push_back(cell);
      }
    }
    LocalMapDialog::GenerateInteriors(cells, resolution);
  }
  MessageBoxA(dialog, "Local Map Generation Complete.", "Done", MB_OK);
}

}  // namespace

INT_PTR CALLBACK LocalMapDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // A dialog created while another is open gives way to it. g_window keeps naming the first
      // one, and the comparison in WM_DESTROY stops the end of the newcomer from clearing it.
      if (g_window != nullptr && IsWindow(g_window) && g_window != dialog) {
        BringWindowForward(g_window);
        DestroyWindow(dialog);
        return FALSE;
      }
      LocalMapDialog::Init(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kExterior:
        case kInterior:
        case kAllCells:
          LocalMapDialog::UpdateExteriorControls(dialog);
          return TRUE;
        case kWorldSpaceCombo:
          if (HIWORD(wParam) == CBN_SELCHANGE) LocalMapDialog::UpdateExteriorControls(dialog);
          return TRUE;
        case kRun:
          Run(dialog);
          return TRUE;
        case IDCANCEL:
          // The dialog is modeless, made by CreateDialogParamA, so it is ended with DestroyWindow
          // and not with EndDialog.
          DestroyWindow(dialog);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && header->code == LVN_GETDISPINFOA && header->idFrom == UINT_PTR(kInteriorList)) {
        GetInteriorText(reinterpret_cast<NMLVDISPINFOA*>(lParam));
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      if (g_window == dialog) g_window = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

namespace LocalMapDialog {

HWND Open(HWND owner) {
  if (g_window != nullptr && IsWindow(g_window)) {
    BringWindowForward(g_window);
    return g_window;
  }
  // The handle is not stored here: WM_INITDIALOG arrives inside this call, and Init has already
  // set g_window when it returns.
  HWND window = CreateDialogParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kLocalMapDialogResource), owner,
                                   &LocalMapDialogProc, 0);
  if (window != nullptr) ShowWindow(window, SW_SHOW);
  return window;
}

HWND GetWindow() { return g_window != nullptr && IsWindow(g_window) ? g_window : nullptr; }

void Init(HWND dialog) {
  g_window = dialog;
  SetDlgItemInt(dialog, kResolution, 512, FALSE);
  HWND combo = GetDlgItem(dialog, kWorldSpaceCombo);
  QRNDialog::FillFormComboBox(combo, kFormTypeWRLD, true, false, nullptr, nullptr, nullptr, nullptr);
  // Added after the fill and with CB_INSERTSTRING, which does not sort, so the row stays at index
  // 0 and is the one selected below.
  const LRESULT all = SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(" ALL "));
  if (all >= 0) SendMessageA(combo, CB_SETITEMDATA, WPARAM(all), 0);
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  FillInteriorList(GetDlgItem(dialog, kInteriorList));
  for (int id : kCoordinates) {
    // Coordinates are held to the range of a signed 16-bit number.
    ClampEditControl(GetDlgItem(dialog, id), -32768.0f, 32767.0f, true, 0);
    SetDlgItemInt(dialog, id, 0, TRUE);
  }
  CheckDlgButton(dialog, kExterior, BST_UNCHECKED);
  CheckDlgButton(dialog, kInterior, BST_UNCHECKED);
  // Comes last because it reads the check boxes and the combo selection set above.
  UpdateExteriorControls(dialog);
}

void UpdateExteriorControls(HWND dialog) {
  const bool exterior = IsDlgItemChecked(dialog, kExterior);
  EnableDlgItem(dialog, kWorldSpaceCombo, exterior);
  const bool all = ChosenWorldSpace(dialog) == nullptr;
  // " ALL " has no single rectangle to type in, so the box is ticked and then disabled. It stays
  // ticked when a worldspace is chosen afterwards, until the user clears it; only then can
  // coordinates be entered.
  if (all) CheckDlgButton(dialog, kAllCells, BST_CHECKED);
  EnableDlgItem(dialog, kAllCells, exterior && !all);
  const bool coordinates = exterior && !all && !IsDlgItemChecked(dialog, kAllCells);
  for (int id : kCoordinates) EnableDlgItem(dialog, id, coordinates);
  EnableDlgItem(dialog, kResolution, true);
  EnableDlgItem(dialog, kInteriorList, IsDlgItemChecked(dialog, kInterior));
}

Rectangle GetWholeExtent(QRNWorldSpace* worldSpace) {
  Rectangle rectangle;
  rectangle.worldSpace = worldSpace;
  if (worldSpace == nullptr) return rectangle;
  // Each bound moves 5 units inwards, is truncated and then shifted down to its cell. A
  // worldspace without cells has empty bounds (FLT_MAX, -FLT_MAX): no rectangle.
  if (worldSpace->GetMinimumX() > worldSpace->GetMaximumX() || worldSpace->GetMinimumY() > worldSpace->GetMaximumY()) {
    // West beyond east is the mark of an empty rectangle; GenerateExterior turns it down before it
    // touches the world.
    rectangle.westX = 1;
    rectangle.eastX = 0;
    return rectangle;
  }
  auto cellOf = [](float value) {
    int32_t grid = 0;
    return QRNWorldSpace::WorldToGrid(value, &grid) ? grid : 0;
  };
  // The step inwards keeps a bound that lies exactly on a cell border from adding a row of cells
  // beyond it. Bounds of 0 and 8192 become 5 and 8187, which are cells 0 and 1; 8192 itself would
  // be cell 2.
  rectangle.westX = cellOf(worldSpace->GetMinimumX() + 5.0f);
  rectangle.northY = cellOf(worldSpace->GetMaximumY() - 5.0f);
  rectangle.eastX = cellOf(worldSpace->GetMaximumX() - 5.0f);
  rectangle.southY = cellOf(worldSpace->GetMinimumY() + 5.0f);
  return rectangle;
}

void GenerateExterior(const Rectangle& rectangle, uint32_t resolution) {
  // Both ends belong to the rectangle, so equal bounds are valid: west 3, east 3, south 2 and
  // north 4 cover three cells.
  if (rectangle.eastX < rectangle.westX || rectangle.northY < rectangle.southY) {
    MessageBoxA(g_window, "The given cell coordinates are invalid.", "Invalid Data.", MB_OK);
    return;
  }
  if (rectangle.worldSpace == nullptr) return;
  QRN* world = QRN::GetSingletonOrNull();
  if (world != nullptr) world->SetWorldSpace(rectangle.worldSpace, true);
  for (int32_t x = rectangle.westX; x <= rectangle.eastX; ++x) {
    for (int32_t y = rectangle.southY; y <= rectangle.northY; ++y) {
      QRNObjectCELL* cell = rectangle.worldSpace->GetCellAt(QRNWorldSpace::PackCoordinates(x, y));
      // Grid places without a cell and cells hidden in the cell lists are passed over without a
      // warning.
      if (cell == nullptr || cell->IsHiddenInCellLists()) continue;
      if (world != nullptr) {
        // The middle of the cell, so that the world is loaded around it: x = 2 gives 2 * 4096 +
        // 2048 = 10240.
        const float position[3] = {float(x) * kCellSize + kCellSize / 2, float(y) * kCellSize + kCellSize / 2, 0.0f};
        world->ReloadWorldAround(position);
        world->LoadCellIfInGrid(cell);
      }
      // The world must be moved, the cell loaded and the loads awaited in this order. References
      // that have no 3D yet are skipped by CollectStatics and would be missing from the height of
      // the view.
      WaitForLoads();
      SaveOrReport(cell, RenderCellMap(cell, resolution, true));
    }
  }
}

void GenerateInteriors(const std::vector<QRNObjectCELL*>& cells, uint32_t resolution) {
  QRN* world = QRN::GetSingletonOrNull();
  for (QRNObjectCELL* cell : cells) {
    if (cell == nullptr) continue;
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    // The origin is only the position passed on loading; the view of an interior is taken from its
    // statics in FrameCell.
    if (world != nullptr) world->SetInteriorCell(cell, zero);
    WaitForLoads();
    SaveOrReport(cell, RenderCellMap(cell, resolution, false));
  }
}

void CollectStatics(QRNObjectCELL* cell, VLTRenderWindowSelection& selection) {
  if (cell == nullptr) return;
  for (uint32_t index = cell->GetReferenceCount(); index-- > 0;) {
    QRNObjectREFR* reference = cell->GetReferenceAt(index);
    if (reference == nullptr || reference->Get3D() == nullptr) continue;
    // The negated comparison also refuses a radius that is not a number, which a plain test for <=
    // -FLT_MAX would let through.
    if (!(reference->Get3D()->GetWorldBound().GetRadius() > -FLT_MAX)) continue;
    const QRNForm* base = reference->GetBaseObject();
    // References to other kinds of base object do not count towards the framing, so they cannot
    // widen an interior view.
    if (base == nullptr || base->GetFormType() != kFormTypeSTAT) continue;
    VLTRenderWindowSelection::Handle handle;
    reference->GetHandle(handle);
    selection.AddReference(handle, false);
  }
}

void FrameCell(QRNObjectCELL* cell, bool exterior, LocalMapCamera& camera) {
  VLTRenderWindowSelection statics;
  CollectStatics(cell, statics);
  NiPoint3 centre(0.0f, 0.0f, 0.0f);
  NiPoint3 extents(0.0f, 0.0f, 0.0f);
  statics.GetCentreAndExtents(centre, extents);
  // Across, the view takes in the statics' 3D, not only their positions: a
  // lone static still has its size.
  statics.ComputeCentre();
  statics.ComputeHalfExtents();
  float viewX = centre.x;
  float viewY = centre.y;
  // The view is square, so the longer side decides: half extents of 300 and 800 give 800, and the
  // shorter side gets a margin.
  float half = std::max(statics.GetHalfExtents().x, statics.GetHalfExtents().y);
  // An exterior view covers exactly the cell's own square, so the maps of neighbouring cells meet
  // at their edges; only the height range still comes from the statics. Grid x = -1 gives a centre
  // of -2048 and bounds from -4096 to 0.
  if (exterior) {
    viewX = float(cell->GetGridX()) * kCellSize + kCellSize / 2;
    viewY = float(cell->GetGridY()) * kCellSize + kCellSize / 2;
    half = kCellSize / 2;
  }
  camera.Reset();
  camera.SetCenter(viewX, viewY, centre.z);
  const float upper[3] = {viewX + half, viewY + half, centre.z + extents.z};
  const float lower[3] = {viewX - half, viewY - half, centre.z - extents.z};
  camera.SetBounds(upper, lower);
  // The whole box in view.
  camera.SetDefaultZoom(0.0f);
}

IDirect3DBaseTexture9* RenderCellMap(QRNObjectCELL* cell, uint32_t resolution, bool exterior) {
  if (cell == nullptr) return nullptr;
  // Each picture gets a new camera, so no framing carries over from one cell to the next.
  LocalMapCamera camera;
  FrameCell(cell, exterior, camera);
  return camera.Render(resolution);
}

}  // namespace LocalMapDialog
