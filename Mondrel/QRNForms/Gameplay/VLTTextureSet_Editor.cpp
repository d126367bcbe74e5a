/*
 * Connects a texture set's dialog to its form: a list of texture slots, the path controls for the
 * selected slot, the flag boxes and the decal controls. Selecting a row lends the shared path
 * controls to that slot's texture component, and deselecting it reads them back and releases them.
 * The edited slot is kept in the dialog's working data, and messages not claimed earlier go to its
 * component. Rows carry their slot number and fetch their text from the form on request, so
 * changed paths need only a repaint, while changed flags need the list rebuilt.
 */
#include "Mondrel/QRNForms/Gameplay/VLTTextureSet_Editor.h"

#include <algorithm>
#include <cstdio>

#include "Mondrel/QRNForms/Gameplay/DecalDataControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QXMain/MessageHandler.h"

namespace texture_set_editor {

using Editor = VLTTextureSetEditor;

void Check(HWND window, int id, bool checked) { CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED); }
bool IsChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

// The slot whose component the dialog edits (kept in the working data as slot + 1); kSlotCount for none.
uint32_t EditedSlot(HWND window) {
  // Zero stands for no slot, so slot 0 is stored as 1. Callers pass the kSlotCount result straight
  // to GetTextureComponent and test the component for null.
  DialogExtraWorkingData* data = QRNDialog::FindOrAddWorkingData(window);
  return data != nullptr && data->m_first != 0 ? uint32_t(data->m_first - 1) : VLTTextureSet::kSlotCount;
}
void SetEditedSlot(HWND window, uint32_t slot) {
  if (DialogExtraWorkingData* data = QRNDialog::FindOrAddWorkingData(window)) {
    data->m_first = slot < VLTTextureSet::kSlotCount ? slot + 1 : 0;
  }
}

// The edited component takes its controls back and lets them go.
void LeaveEditedSlot(VLTTextureSet* form, HWND window) {
  // The controls must be read before the component closes them, or a typed path would be lost.
  // Clearing the edited slot afterwards makes a second call return early.
  QRNTexture* texture = form->GetTextureComponent(EditedSlot(window));
  if (texture == nullptr) return;
  texture->GetComponentDialog(window);
  texture->CloseComponentDialog(window);
  SetEditedSlot(window, VLTTextureSet::kSlotCount);
}

// Does not release a slot that is still being edited, so LeaveEditedSlot has to run first. The
// slot is recorded before loading so that messages raised meanwhile already find their component.
void EditSlot(VLTTextureSet* form, HWND window, uint32_t slot) {
  QRNTexture* texture = form->GetTextureComponent(slot);
  if (texture == nullptr) return;
  SetEditedSlot(window, slot);
  texture->LoadDialog(window);
}

void FillSlotList(VLTTextureSet* form, HWND window) {
  HWND list = GetDlgItem(window, Editor::kSlotList);
  // The edited slot is let go before the rows vanish, because the new flags may no longer list it.
  LeaveEditedSlot(form, window);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t slot = 0; slot < VLTTextureSet::kSlotCount; ++slot) {
    if (Editor::GetSlotLabel(slot, form->GetFlags()) == nullptr) continue;
    // The row data is the slot, not the row number, as the two differ once slots are hidden: with
    // only the FaceGen flag set, slots 0, 1, 3 and 4 are listed and row 2 is slot 3.
    ListViewInsertCallbackRow(list, reinterpret_cast<void*>(uintptr_t(slot)), 2, -1);
  }
  // Row 0 exists under any flags, since slot 0 always has a label. Its selection change is what
  // leads OnListNotify to start editing.
  ListViewClickItem(list, 0);
}

// The decal controls show the decal data, or the defaults without any, and
// are enabled only with decal data.
void FillDecalControls(VLTTextureSet* form, HWND window) {
  const DecalData* decal = form->GetDecalData();
  DecalDataControls::Fill(window, decal != nullptr ? *decal : DecalData::GetDefault(), decal != nullptr);
  Check(window, Editor::kDecalBox, decal != nullptr);
}

void SetFlag(VLTTextureSet* form, uint16_t flag, bool set) {
  // The bit operations promote to int, so the result is cast back to the 16 bits the form stores.
  form->SetFlags(set ? uint16_t(form->GetFlags() | flag) : uint16_t(form->GetFlags() & ~flag));
}

// Column 0 gets the slot's label and the other column the component's path. A slot without label
// or component shows empty text.
void GetItemText(VLTTextureSet* form, NMLVDISPINFOA* info) {
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  const auto slot = uint32_t(info->item.lParam);
  const char* text = "";
  if (info->item.iSubItem == 0) {
    const char* label = Editor::GetSlotLabel(slot, form->GetFlags());
    text = label != nullptr ? label : "";
  } else if (const QRNTexture* texture = form->GetTextureComponent(slot)) {
    text = texture->GetPath();
  }
  std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text);
}

bool OnListNotify(VLTTextureSet* form, HWND window, NMHDR* header) {
  HWND list = header->hwndFrom;
  switch (header->code) {
    case LVN_GETDISPINFOA:
      GetItemText(form, reinterpret_cast<NMLVDISPINFOA*>(header));
      return true;
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
      // This notification also reports focus and other state changes, so only a real switch of the
      // selected bit starts or ends editing.
      const bool was = (change->uOldState & LVIS_SELECTED) != 0;
      const bool is = (change->uNewState & LVIS_SELECTED) != 0;
      if (was && !is) {
        LeaveEditedSlot(form, window);
        // Leaving the slot may just have stored a new path, so its row is drawn again to ask for
        // the text.
        SendMessageA(list, LVM_REDRAWITEMS, WPARAM(change->iItem), LPARAM(change->iItem));
      } else if (!was && is) {
        EditSlot(form, window, uint32_t(reinterpret_cast<uintptr_t>(ListViewGetItemData(list, change->iItem))));
      }
      return true;
    }
    case NM_DBLCLK:
      // The edited component's browse command.
      if (QRNTexture* texture = form->GetTextureComponent(EditedSlot(window))) {
        INT_PTR ignored = 0;
        // A double-click acts like a press of the browse button by handing the component the same
        // command. The path is then read back before the repaint, which takes it from the
        // component.
        texture->HandleComponentDialogMessage(window, WM_COMMAND, MAKEWPARAM(texture->GetBrowseControl(), BN_CLICKED),
                                              0, &ignored);
        texture->GetComponentDialog(window);
        InvalidateRect(list, nullptr, TRUE);
      }
      return true;
    default:
      return false;
  }
}

bool OnCommand(VLTTextureSet* form, HWND window, int id) {
  switch (id) {
    case Editor::kDecalBox:
      if (IsChecked(window, id)) {
        form->EnsureDecalData();
      } else {
        // Clearing the box deletes the decal data at once, and the refill below then shows the
        // defaults, disabled.
        form->DeleteDecalData();
      }
      FillDecalControls(form, window);
      return true;
    case Editor::kFaceGenBox:
      // The flag is stored first because FillSlotList picks rows and labels by the form's flags.
      // This is also where the FaceGen flag is saved, as GetFormDialog does not read its box.
      SetFlag(form, VLTTextureSet::kFlagFaceGen, IsChecked(window, id));
      FillSlotList(form, window);
      return true;
    case Editor::kModelSpaceNormalsBox:
      SetFlag(form, VLTTextureSet::kFlagModelSpaceNormals, IsChecked(window, id));
      FillSlotList(form, window);
      return true;
    default:
      return false;
  }
}

}  // namespace texture_set_editor

namespace set_editor = texture_set_editor;

void VLTTextureSetEditor::Install() {
  VLTTextureSet::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTTextureSet::SetDialogFunctions(functions);
}

const char* VLTTextureSetEditor::GetSlotLabel(uint32_t slot, uint16_t flags) {
  const bool faceGen = (flags & VLTTextureSet::kFlagFaceGen) != 0;
  const bool modelSpace = (flags & VLTTextureSet::kFlagModelSpaceNormals) != 0;
  switch (slot) {
    case 0:
      return "Diffuse";
    case 1:
      return "Normal/Gloss";
    case 2:
      return faceGen ? nullptr : "Environment Mask";
    case 3:
      return faceGen ? "Subsurface Tint" : "Glow";
    case 4:
      return faceGen ? "Detail map" : "Height";
    case 5:
      return faceGen ? nullptr : "Environment";
    case 6:
      return faceGen ? nullptr : "Multilayer";
    case 7:
      // Model-space normals take precedence in slot 7: with both flags it is "Specular", with
      // FaceGen alone it is hidden, with neither it is "Backlight Mask".
      if (modelSpace) return "Specular";
      return faceGen ? nullptr : "Backlight Mask";
    default:
      return nullptr;
  }
}

void VLTTextureSetEditor::SetFormDialog(VLTTextureSet* form, HWND window) {
  HWND list = GetDlgItem(window, kSlotList);
  // Columns are added only to a list that has none, so filling the same dialog again does not
  // double them. A client width of 300 gives 120 and 180.
  if (list != nullptr && ListViewGetColumnCount(list) == 0) {
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    RECT client{};
    GetClientRect(list, &client);
    const int width = client.right - client.left;
    ListViewInsertColumn(list, 0, "Map", int(width * 0.4f), LVCFMT_LEFT);
    ListViewInsertColumn(list, 1, "File", int(width * 0.6f), LVCFMT_LEFT);
  }
  form->QRNForm::SetFormDialog(window);
  set_editor::FillSlotList(form, window);
  set_editor::FillDecalControls(form, window);
  // The box is the inverse of the stored flag: checked means kFlagNoSpecular is clear.
  // GetFormDialog inverts it back.
  set_editor::Check(window, kSpecularBox, (form->GetFlags() & VLTTextureSet::kFlagNoSpecular) == 0);
  set_editor::Check(window, kModelSpaceNormalsBox, (form->GetFlags() & VLTTextureSet::kFlagModelSpaceNormals) != 0);
  set_editor::Check(window, kFaceGenBox, (form->GetFlags() & VLTTextureSet::kFlagFaceGen) != 0);
}

void VLTTextureSetEditor::GetFormDialog(VLTTextureSet* form, HWND window) {
  // Taking the focus away makes the active control handle its loss of focus before anything is
  // read.
  SetFocus(nullptr);
  form->QRNForm::GetFormDialog(window);
  if (QRNTexture* texture = form->GetTextureComponent(set_editor::EditedSlot(window))) {
    texture->GetComponentDialog(window);
  }
  // Without decal data the controls only show defaults, so they are not read.
  if (DecalData* decal = form->GetDecalData()) DecalDataControls::Read(window, *decal);
  set_editor::SetFlag(form, VLTTextureSet::kFlagNoSpecular, !set_editor::IsChecked(window, kSpecularBox));
  set_editor::SetFlag(form, VLTTextureSet::kFlagModelSpaceNormals,
                      set_editor::IsChecked(window, kModelSpaceNormalsBox));
}

// Order matters, as the first handler to return true ends the search: the base form, the list, the
// boxes, the decal controls and last the edited component. List notifications and commands not
// handled here still reach the later ones.
bool VLTTextureSetEditor::HandleMessage(VLTTextureSet* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  if (form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result)) return true;
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header != nullptr && header->idFrom == UINT_PTR(kSlotList) && set_editor::OnListNotify(form, window, header)) {
      return true;
    }
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && set_editor::OnCommand(form, window, LOWORD(wParam))) {
    return true;
  }
  if (DecalDataControls::HandleMessage(window, message, wParam, lParam, result, form->GetDecalData() != nullptr)) {
    return true;
  }
  QRNTexture* texture = form->GetTextureComponent(set_editor::EditedSlot(window));
  if (texture != nullptr && texture->HandleComponentDialogMessage(window, message, wParam, lParam, result)) {
    // The component's controls are stored after each message it handles, so the repainted list
    // shows the current path without waiting for GetFormDialog.
    texture->GetComponentDialog(window);
    InvalidateRect(GetDlgItem(window, kSlotList), nullptr, TRUE);
    return true;
  }
  return false;
}
