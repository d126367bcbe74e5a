/*
 * Shows a static collection's parts and placements and rebuilds its model files on request.
 * SetFormDialog fills the combo with the statics, each entry carrying its form pointer as item
 * data, and then sends the window a selection change. HandleMessage answers that change, and later
 * ones made by the user, by looking up the selected static's placements and listing them as text.
 * The two recreate buttons are handled here to the end; other messages go on to the form part.
 */
#include "Mondrel/QRNForms/Objects/VLTStaticCollection_Editor.h"

#include <cstdio>
#include <cstring>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/Objects/VLTStaticCollection.h"

namespace {

using CollectionEditor = VLTStaticCollectionEditor;

// The selected static's placements, one row each.
void FillCollectionPlacements(const VLTStaticCollection& form, HWND window) {
  HWND list = GetDlgItem(window, CollectionEditor::kPlacementList);
  HWND combo = GetDlgItem(window, CollectionEditor::kStaticCombo);
  if (list == nullptr || combo == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // The list is already empty at this point, so a static without placements leaves no rows of the
  // one selected before.
  const auto* placements = form.FindPlacements(static_cast<QRNForm*>(ComboBoxGetSelectedData(combo)));
  if (placements == nullptr) return;
  int row = 0;
  for (const VLTStaticCollection::REF_COL_DATA& placement : *placements) {
    char position[96];
    char rotation[96];
    char scale[32];
    std::snprintf(position, sizeof position, "(%.2f, %.2f, %.2f)", placement.m_position[0], placement.m_position[1],
                  placement.m_position[2]);
    std::snprintf(rotation, sizeof rotation, "(%.2f, %.2f, %.2f)", placement.m_rotation[0], placement.m_rotation[1],
                  placement.m_rotation[2]);
    std::snprintf(scale, sizeof scale, "%.2f", placement.m_scale);
    // The insert returns the index the row really got; the rotation and scale go to that index, so
    // the three texts stay on one row.
    const int item = ListViewInsertTextItem(list, position, row++, -1, nullptr);
    ListViewSetItemText(list, rotation, item, 1);
    ListViewSetItemText(list, scale, item, 2);
  }
}

}  // namespace

void VLTStaticCollectionEditor::Install() {
  VLTStaticCollection::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  VLTStaticCollection::SetDialogFunctions(functions);
}

void VLTStaticCollectionEditor::SetFormDialog(VLTStaticCollection* form, HWND window) {
  if (HWND list = GetDlgItem(window, kPlacementList)) {
    // Column 0 is deleted until the list answers 0. Without this, a second call for the same
    // window would add another three columns beside the old ones.
    while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
    }
    RECT client{};
    GetClientRect(list, &client);
    // Room for a vertical scroll bar is kept free. With a client width of 417 and a bar of 17, the
    // columns share 400 pixels as 160, 160 and 80.
    const int width = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL);
    ListViewInsertColumn(list, 0, "Position", int(width * 0.4f), LVCFMT_LEFT);
    ListViewInsertColumn(list, 1, "Rotation", int(width * 0.4f), LVCFMT_LEFT);
    ListViewInsertColumn(list, 2, "Scale", int(width * 0.2f), LVCFMT_LEFT);
  }
  if (HWND combo = GetDlgItem(window, kStaticCombo)) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const VLTStaticCollection::StaticPlacements& entry : form->GetStatics()) {
      if (entry.m_static != nullptr) ComboBoxAddItem(combo, entry.m_static->GetFormEditorID(), entry.m_static, false);
    }
    ComboBoxSetCurSel(combo, 0);
    // Selecting by code makes a combo send no CBN_SELCHANGE, so the message is sent by hand;
    // otherwise the placement list would stay empty until the user picked another static.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(kStaticCombo, CBN_SELCHANGE), LPARAM(combo));
  }
  // The LOD model needs at least one static with an LOD mesh.
  EnableDlgItem(window, kRecreateLODButton, form->AllStaticsHaveLODMeshes() != 0);
  form->QRNForm::SetFormDialog(window);
}

bool VLTStaticCollectionEditor::HandleMessage(VLTStaticCollection* form, HWND window, uint32_t message, WPARAM wParam,
                                              LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == kStaticCombo && HIWORD(wParam) == CBN_SELCHANGE) {
    // There is no return here: the form part gets the selection change as well.
    FillCollectionPlacements(*form, window);
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kRecreateButton) {
    form->BuildCollectionModel(false);
    // Placed collections show the new file at once when they use it already.
    auto* stored = dynamic_cast<VLTStaticCollection*>(QRNDialog::GetDialogForm(window));
    // The paths are compared after the rebuild and with case counting. A dialog form of another
    // class gives null from the cast and is passed over.
    if (stored != nullptr && std::strcmp(stored->GetModelPathText(), form->GetModelPathText()) == 0) {
      stored->ReloadReferences3D();
    }
    if (GetDlgItem(window, 2421) != nullptr) SetDlgItemTextA(window, 2421, form->GetModelPathText());
    MessageBoxA(window, "Static Collection NIF recreation complete.", "Done", MB_OK);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kRecreateLODButton) {
    form->BuildCollectionModel(true);
    MessageBoxA(window, "Static Collection LOD NIF recreation complete.", "Done", MB_OK);
    if (result != nullptr) *result = 0;
    return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
