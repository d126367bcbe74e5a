// The model data dialog (resource 3266) of a model with texture swaps: the
// model path with its browse button, a preview of the model with the swaps
// applied, and the model's named geometries with the texture set each one
// is swapped to. Insert, Delete and the popup menu change the component at
// once; OK (and F5) rebuild the swaps from the rows, so that stored names
// follow the geometries' current names.
//
// The preview control (item 2175) shows the working reference's 3D; it is
// drawn once the editor has its renderer (no device exists at start-up yet).

#include "Mondrel/QRNForms/FormComponents/ModelDataDialog.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Mondrel/QRNForms/FormComponents/ComponentCallbackRows.h"
#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXString.h"
#include "QXMain/QXMasterParticleSystem.h"
#include "QXShader/QXFadeNode.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

constexpr int kModelDataPreviewControl = 2175;
constexpr int kGeometryList = 2419;
constexpr int kModelDataPathControl = 2421;
constexpr int kModelDataBrowseButton = 2420;
constexpr uint32_t kModelDataPopupMenu = 270;
// Longer geometry names are cut to this many characters in the rows, and so also in the swaps that
// are built from them.
constexpr uint32_t kMaxRowName = 127;

// The temporary static that shows the edited model: a static has a model
// with its texture swaps.
using PreviewStatic = QRNObjectSTAT;

// One row of the geometry list.
struct GeometryRow {
  char m_name[kMaxRowName + 1] = {};
  // Position among all geometries of the 3D, unnamed ones included. Swaps are looked up by this
  // number, not by name.
  int32_t m_index = -1;
};

// The dialog's working data, kept in its extra data and freed when it closes.
struct ModelDataState {
  // Borrowed from whoever opened the dialog; edits go straight into it and closing does not delete
  // it.
  QRNModelTextureSwap* m_component = nullptr;
  std::unique_ptr<PreviewStatic> m_static;
  // A raw pointer that CloseModelData hands to QRNObjectREFR::Release. Its base object is
  // m_static, so it must go first.
  QRNObjectREFR* m_reference = nullptr;
  NiPointer<NiAVObject> m_preview;  // what the preview shows
  // The list items hold plain pointers to these rows. Separate allocations keep the addresses
  // stable while the vector grows.
  std::vector<std::unique_ptr<GeometryRow>> m_rows;
};

// Null until OpenModelData has stored the state, which is how the dialog procedure recognises
// messages that come too early.
ModelDataState* GetModelDataState(HWND dialog) {
  auto* working = static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(dialog, kDialogExtraWorkingData));
  return working != nullptr ? reinterpret_cast<ModelDataState*>(working->m_first) : nullptr;
}

// Geometries of the 3D, depth first, every one counted; named ones get a row.
void CollectRows(NiAVObject* object, int32_t& count, std::vector<std::unique_ptr<GeometryRow>>& rows) {
  if (object == nullptr) {
    return;
  }
  if (object->IsGeometry() != nullptr) {
    // The count advances for unnamed geometries too: with "Body", an unnamed one and "Strap", the
    // rows get the indices 0 and 2.
    const int32_t index = count++;
    const char* name = object->GetName().c_str();
    if (name != nullptr && name[0] != '\0') {
      auto row = std::make_unique<GeometryRow>();
      std::snprintf(row->m_name, sizeof row->m_name, "%s", name);
      row->m_index = index;
      rows.push_back(std::move(row));
    }
    return;
  }
  if (NiNode* node = object->IsNode()) {
    // Null child slots are passed on as they are; the test at the top of the function skips them.
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) CollectRows(node->GetAt(i), count, rows);
  }
}

void FillGeometryList(HWND dialog, ModelDataState& state) {
  HWND list = GetDlgItem(dialog, kGeometryList);
  if (list == nullptr) {
    return;
  }
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // Every refresh comes through here, so the old columns are removed until none is left; otherwise
  // each refresh would add three more.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client{};
  GetClientRect(list, &client);
  // Leaves room for a vertical scroll bar, so that the columns still fit once it appears. A client
  // width of 417 with a bar of 17 gives 400, split into 160, 40 and 200.
  const double width = double(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL));
  const char* titles[] = {"3D Name", "3D Index", "New Texture"};
  const double shares[] = {0.4, 0.1, 0.5};
  for (int column = 0; column < 3; ++column) {
    LVCOLUMNA entry{};
    entry.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    entry.fmt = LVCFMT_LEFT;
    entry.cx = int(width * shares[column]);
    entry.pszText = const_cast<char*>(titles[column]);
    entry.iSubItem = column;
    SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(column), LPARAM(&entry));
  }
  // The items go before the rows are freed, because each item points to its row.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  state.m_rows.clear();
  int32_t count = 0;
  CollectRows(state.m_preview, count, state.m_rows);
  for (const auto& row : state.m_rows) {
    // The item carries only the row pointer. The list asks for the texts through LVN_GETDISPINFOA,
    // which ShowRowText answers.
    InsertComponentCallbackRow(list, row.get(), 3);
  }
}

// Step 2 of the dialog: the working static takes the edited component, its
// reference loads the 3D, the swaps are applied and the list refilled.
void RefreshModelData(HWND dialog, ModelDataState& state) {
  QRNPreviewControl* preview = QRNDialog::FindPreviewControl(dialog, kModelDataPreviewControl);
  // The preview lets go of the old 3D before the reference drops it; m_preview keeps the object
  // alive up to this point.
  if (preview != nullptr && state.m_preview != nullptr) preview->DetachObject(state.m_preview);
  state.m_preview = nullptr;
  state.m_reference->Set3D(nullptr, false);
  // The preview works on a copy, so a change to the edited component shows up only after another
  // call of this function.
  state.m_static->QRNModelTextureSwap::CopyComponent(state.m_component);
  NiAVObject* root = nullptr;
  if (state.m_static->QRNModelTextureSwap::GetModelPath()[0] != '\0') {
    root = state.m_reference->Load3D();
    // For a particle system as root, the emitter objects are reset to one: its first child that is
    // a node.
    if (auto* particles = NiDynamicCast<QXMasterParticleSystem>(root)) {
      particles->ClearEmitterObjects();
      for (uint32_t i = 0; i < particles->GetArrayCount(); ++i) {
        if (NiAVObject* child = particles->GetAt(i); child != nullptr && child->IsNode() != nullptr) {
          particles->AddEmitterObject(child);
          break;
        }
      }
    }
  }
  if (root == nullptr) {
    // An empty fade node: a reference's 3D root is one.
    state.m_reference->Set3D(new QXFadeNode, false);
    root = state.m_reference->Get3D();
  }
  // The swaps must be on the 3D before the preview receives it. With the empty fade node there is
  // no geometry to change.
  state.m_static->ApplyTextureSwaps(root);
  state.m_preview = root;
  if (preview != nullptr) {
    preview->SetPreviewObject(root, true, state.m_reference);
    preview->ResetCamera();
    preview->Update(0.0f, false);
  }
  // Comes last because the rows are collected from m_preview, which has to hold the new root by
  // then.
  FillGeometryList(dialog, state);
}

// Step 6: the swaps rebuilt in row order with the rows' current names.
void RebuildSwapsFromRows(HWND dialog, ModelDataState& state) {
  HWND list = GetDlgItem(dialog, kGeometryList);
  // The working copy keeps the rest of the component, such as the model path, and starts without
  // swaps. The originals stay in m_component until the loop has read them.
  QRNModelTextureSwap working;
  working.CopyComponent(state.m_component);
  working.FreeSwaps();
  const int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < rows; ++i) {
    const GeometryRow* row = static_cast<const GeometryRow*>(ListViewGetItemData(list, i));
    if (row == nullptr) continue;
    // Only swaps whose index has a row are carried over. With swaps for 0, 2 and 7 and rows for 0
    // and 2, the swap for 7 is dropped.
    if (const TEX_SWAP* swap = state.m_component->FindSwap(row->m_index)) {
      working.AddSwap(row->m_name, row->m_index, swap->m_textureSet);
    }
  }
  // Safe to free only after the loop, since FindSwap returned pointers into this component.
  state.m_component->FreeSwaps();
  state.m_component->CopyComponent(&working);
}

// The pointers refer to m_rows and are valid until the next RefreshModelData, which frees the
// rows.
std::vector<const GeometryRow*> SelectedRows(HWND dialog) {
  std::vector<const GeometryRow*> rows;
  HWND list = GetDlgItem(dialog, kGeometryList);
  // Starting at -1 makes the search include item 0; the message returns -1 when no selected item
  // is left.
  for (int i = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); i >= 0;
       i = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(i), LVNI_SELECTED))) {
    if (const auto* row = static_cast<const GeometryRow*>(ListViewGetItemData(list, i))) rows.push_back(row);
  }
  return rows;
}

// Step 4: a texture set for the first selected row.
void AssignTextureSet(HWND dialog, ModelDataState& state) {
  const std::vector<const GeometryRow*> rows = SelectedRows(dialog);
  if (rows.empty()) {
    return;
  }
  // Copied, so the name and index do not depend on m_rows while the selection runs.
  const GeometryRow row = *rows.front();
  TEX_SWAP previous;
  if (const TEX_SWAP* swap = state.m_component->FindSwap(row.m_index)) {
    // Copied before the removal, so that a cancelled choice can put it back. Removing it first
    // means the index has no swap when AddSwap is called.
    previous = *swap;
    state.m_component->RemoveSwap(row.m_index);
  }
  const uint8_t types[] = {kFormTypeTXST};
  if (QRNForm* set = SelectComponentForm(dialog, types, 1, previous.m_textureSet)) {
    state.m_component->AddSwap(row.m_name, row.m_index, set);
  } else if (previous.m_textureSet != nullptr) {
    // A cancelled choice keeps the swap the row had.
    const char* name = previous.m_geometryName.GetLength() != 0 ? previous.m_geometryName.c_str() : row.m_name;
    state.m_component->AddSwap(name, previous.m_geometryIndex, previous.m_textureSet);
  }
  // Also runs after a cancelled choice. It frees the rows, so nothing from SelectedRows may be
  // used afterwards.
  RefreshModelData(dialog, state);
}

// Step 5: the swaps of every selected row are removed.
void RemoveSelectedSwaps(HWND dialog, ModelDataState& state) {
  // All removals finish before the refresh, because the row pointers die with it.
  for (const GeometryRow* row : SelectedRows(dialog)) state.m_component->RemoveSwap(row->m_index);
  HWND list = GetDlgItem(dialog, kGeometryList);
  SendMessageA(list, LVM_REDRAWITEMS, 0, SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  RefreshModelData(dialog, state);
}

// Called whenever the list needs a cell's text. The texture set is looked up at that moment, so
// the third column follows the component without a stored copy; a row without a swap shows an
// empty cell.
void ShowRowText(ModelDataState& state, NMLVDISPINFOA* info) {
  const GeometryRow* row = reinterpret_cast<const GeometryRow*>(info->item.lParam);
  if (row == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr ||
      info->item.cchTextMax <= 0) {
    return;
  }
  // snprintf cuts the text to the list's buffer and ends it with a null, which is why sizes of 0
  // or less are turned away above.
  const size_t size = size_t(info->item.cchTextMax);
  switch (info->item.iSubItem) {
    case 0:
      std::snprintf(info->item.pszText, size, "%s", row->m_name);
      break;
    case 1:
      std::snprintf(info->item.pszText, size, "%i", int(row->m_index));
      break;
    case 2: {
      const TEX_SWAP* swap = state.m_component->FindSwap(row->m_index);
      std::snprintf(info->item.pszText, size, "%s",
                    swap != nullptr && swap->m_textureSet != nullptr ? swap->m_textureSet->GetEditorID().c_str() : "");
      break;
    }
    default:
      info->item.pszText[0] = '\0';
  }
}

BOOL OpenModelData(HWND dialog, QRNModelTextureSwap* component) {
  if (component == nullptr || QRNDialog::CreateExtraList(dialog) == nullptr) {
    // The caller of the modal dialog receives -1, which differs from both IDOK and IDCANCEL.
    EndDialog(dialog, -1);
    return FALSE;
  }
  BaseExtraList* extra = QRNDialog::GetExtraList(dialog);
  extra->AddExtra(new DialogExtraParam(0, nullptr, 0, reinterpret_cast<uintptr_t>(component)));
  if (GetDlgItem(dialog, kModelDataPreviewControl) == nullptr) {
    QRNDialog::DestroyExtraList(dialog);
    EndDialog(dialog, -1);
    return FALSE;
  }
  SetDlgItemTextA(dialog, kModelDataPathControl, component->GetModelPath());
  AttachComponentPopupMenu(dialog, kModelDataPopupMenu);
  const uint32_t previewRecord[3] = {uint32_t(kModelDataPreviewControl), 0, QRNDialog::CurrentPreviewSizeWord()};
  // Has to come before RefreshModelData, which looks the preview up by its control id and skips
  // the drawing when there is none.
  QRNDialog::AddPreviewControl(dialog, previewRecord);
  auto* state = new ModelDataState;
  state->m_component = component;
  state->m_static = std::make_unique<PreviewStatic>();
  state->m_static->MakeTemporary();
  state->m_static->QRNModelTextureSwap::SetModelPath(component->GetModelPath());
  state->m_reference = new QRNObjectREFR;
  state->m_reference->MakeTemporary();
  state->m_reference->SetBaseObject(state->m_static.get());
  // Stored before the first refresh, because the list may ask for texts as soon as it has rows,
  // and the dialog procedure answers only when it finds the state.
  extra->AddExtra(new DialogExtraWorkingData(reinterpret_cast<uintptr_t>(state), 0));
  RefreshModelData(dialog, *state);
  ShowWindow(dialog, SW_SHOW);
  return TRUE;
}

// Undoes OpenModelData in reverse dependency: the preview lets go of the 3D, then the reference is
// released, then the static it is based on. The state is null when opening was refused, and then
// only the extra list is left to destroy.
void CloseModelData(HWND dialog) {
  if (ModelDataState* state = GetModelDataState(dialog)) {
    QRNPreviewControl* preview = QRNDialog::FindPreviewControl(dialog, kModelDataPreviewControl);
    if (preview != nullptr && state->m_preview != nullptr) preview->DetachObject(state->m_preview);
    if (preview != nullptr) preview->SetPreviewObject(nullptr, true);
    state->m_preview = nullptr;
    QRNObjectREFR::Release(state->m_reference);
    state->m_reference = nullptr;
    state->m_static.reset();
    state->m_rows.clear();
    delete state;
  }
  // Comes after the state is deleted, because the state pointer is found through this list.
  QRNDialog::DestroyExtraList(dialog);
}

void BrowseModel(HWND dialog, ModelDataState& state) {
  char path[MAX_PATH] = {};
  if (!QRNDialog::ShowModelFileDialog(dialog, "Data\\Meshes\\", path, sizeof path, state.m_component->GetModelPath())) {
    path[0] = '\0';
  }
  SetDlgItemTextA(dialog, kModelDataPathControl, path);
  state.m_component->SetModelPath(path);
  // Swaps are tied to geometry indices of the old model, which mean nothing in a newly chosen one.
  state.m_component->FreeSwaps();
  RefreshModelData(dialog, state);
}

// Returns true when the notification was dealt with; the dialog procedure then reports TRUE with a
// message result of 0. Keys other than Insert, Delete and F5 return false and get the default
// handling.
bool HandleListNotify(HWND dialog, ModelDataState& state, NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOA:
      ShowRowText(state, reinterpret_cast<NMLVDISPINFOA*>(header));
      return true;
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
      if (key == VK_INSERT) {
        AssignTextureSet(dialog, state);
      } else if (key == VK_DELETE) {
        RemoveSelectedSwaps(dialog, state);
      } else if (key == VK_F5) {
        // The rebuild reads the present rows, so it must come before the refresh that replaces
        // them.
        RebuildSwapsFromRows(dialog, state);
        RefreshModelData(dialog, state);
      } else {
        return false;
      }
      return true;
    }
    case NM_DBLCLK:
      AssignTextureSet(dialog, state);
      return true;
    case NM_RCLICK:
      ShowComponentPopupMenu(dialog, kModelDataPopupMenu, kGeometryList);
      return true;
    default:
      return false;
  }
}

}  // namespace

INT_PTR CALLBACK ModelDataDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    return OpenModelData(dialog, reinterpret_cast<QRNModelTextureSwap*>(lParam));
  }
  // Handled before the state is looked up, so that the extra list is also destroyed when no state
  // was ever stored.
  if (message == WM_DESTROY) {
    CloseModelData(dialog);
    return FALSE;
  }
  ModelDataState* state = GetModelDataState(dialog);
  if (state == nullptr) {
    return FALSE;
  }
  // The preview's own mouse and keys (orbit, pan, zoom, ground plate).
  if (QRNPreviewControl* preview = QRNDialog::FindPreviewControl(dialog, kModelDataPreviewControl)) {
    INT_PTR result = 0;
    // A handled message with result 0 still returns TRUE, since FALSE would pass it on to the
    // default dialog handling.
    if (preview->HandleMessage(dialog, message, wParam, lParam, &result)) return result != 0 ? result : TRUE;
  }
  switch (message) {
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      if (header != nullptr && header->idFrom == UINT_PTR(kGeometryList) && HandleListNotify(dialog, *state, header)) {
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      return FALSE;
    }
    case WM_CONTEXTMENU: {
      HWND clicked = reinterpret_cast<HWND>(wParam);
      // wParam is the window that was clicked, so only the geometry list opens this menu.
      if (clicked != nullptr && GetDlgCtrlID(clicked) == kGeometryList) {
        return ShowComponentPopupMenu(dialog, kModelDataPopupMenu, kGeometryList);
      }
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // The component already holds the edits made so far, so OK only brings names and order
          // in line with the rows. Cancel skips this step but does not take those edits back.
          RebuildSwapsFromRows(dialog, *state);
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case kModelDataBrowseButton:
          // The button's other notifications are swallowed without opening the file dialog.
          if (HIWORD(wParam) == BN_CLICKED) BrowseModel(dialog, *state);
          return TRUE;
        case kListMenuNewCommand:
        case kListMenuDeleteCommand:
          // The commands are accepted only while the menu is recorded as opened for the geometry
          // list. Resetting the record to 0 means that each opening serves one command.
          if (GetComponentPopupMenuControl(dialog, kModelDataPopupMenu) == kGeometryList) {
            SetComponentPopupMenuControl(dialog, kModelDataPopupMenu, 0);
            if (LOWORD(wParam) == kListMenuNewCommand) {
              AssignTextureSet(dialog, *state);
            } else {
              RemoveSelectedSwaps(dialog, *state);
            }
            return TRUE;
          }
          return FALSE;
        default:
          return FALSE;
      }
    case WM_CLOSE:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}
