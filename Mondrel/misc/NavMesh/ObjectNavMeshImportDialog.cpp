/*
 * Offers a list of base objects in a modeless dialog and asks the active navmesh edit module to
 * import the navmeshes of the chosen one. Two check boxes pick the sources:
 * FillObjectNavMeshImportCombo rebuilds the combo from them at the start and on each box click,
 * and OK passes the same boxes on to the import. Each combo entry carries its form ID as item
 * data, which is the link between filling and importing. The module is fetched again at each use,
 * since it may have gone while the dialog stays open.
 */
#include "Mondrel/misc/NavMesh/ObjectNavMeshImportDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

// Only these four form types get an entry in the combo; IDs of other forms are collected but
// dropped when it is filled.
bool IsImportableType(uint8_t type) {
  return type == kFormTypeCONT || type == kFormTypeSTAT || type == kFormTypeTREE || type == kFormTypeFURN;
}

// Several navmeshes or references can share one base object, which should appear once; the order
// of first finding is kept.
void AddUnique(QXTArray<uint32_t>& ids, uint32_t id) {
  if (!ids.Contains(id)) ids.Add(id);
}

bool IsChecked(HWND dialog, int box) { return IsDlgButtonChecked(dialog, box) == BST_CHECKED; }

}  // namespace

uint32_t FillObjectNavMeshImportCombo(HWND dialog) {
  HWND combo = GetDlgItem(dialog, kObjectNavMeshImportCombo);
  if (combo == nullptr) return 0;
  // Emptied before the module is looked up, so without an active module the combo shows no old
  // entries.
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive();
  if (module == nullptr) return 0;
  QXTArray<uint32_t> ids;
  if (IsChecked(dialog, kObjectNavMeshImportPositiveBox)) {
    // Held until the end of this block, so it covers the whole walk over the navmeshes and their
    // IDs.
    NavMeshArray::ReadScope lock;
    const QXTArray<QXTSmartPointer<NavMesh>>& navMeshes = module->GetOtherNavMeshes();
    for (uint32_t i = 0; i < navMeshes.GetSize(); ++i) {
      const QXTArray<uint32_t>& owners = navMeshes[i]->GetGenerationIDs();
      for (uint32_t k = 0; k < owners.GetSize(); ++k) AddUnique(ids, owners[k]);
    }
  }
  if (IsChecked(dialog, kObjectNavMeshImportNegativeBox)) {
    const QXTArray<QRNObjectREFR*>& references = module->GetSetAsideReferences();
    for (uint32_t i = 0; i < references.GetSize(); ++i) {
      // The entry is for the base object, not the reference: ten references to one base add one
      // ID.
      if (const QRNForm* base = references[i]->GetBaseObject()) AddUnique(ids, base->GetFormID());
    }
  }
  uint32_t entries = 0;
  for (uint32_t i = 0; i < ids.GetSize(); ++i) {
    QRNForm* form = QRNForm::LookupByID(ids[i]);
    if (form == nullptr || !IsImportableType(form->GetFormType())) continue;
    // The ID itself is stored in the pointer-sized item data, not an address; IDOK casts it back
    // the same way.
    ComboBoxAddItem(combo, form->GetEditorID().c_str(), reinterpret_cast<void*>(uintptr_t(ids[i])), false);
    ++entries;
  }
  if (!ids.IsEmpty()) ComboBoxSetCurSel(combo, 0);
  return entries;
}

INT_PTR CALLBACK ObjectNavMeshImportDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      // The boxes are checked before the first fill, which reads them. Setting them from code
      // sends no click command, so the fill has to be called here.
      CheckDlgButton(dialog, kObjectNavMeshImportPositiveBox, BST_CHECKED);
      CheckDlgButton(dialog, kObjectNavMeshImportNegativeBox, BST_CHECKED);
      FillObjectNavMeshImportCombo(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kObjectNavMeshImportPositiveBox:
        case kObjectNavMeshImportNegativeBox:
          FillObjectNavMeshImportCombo(dialog);
          return TRUE;
        case IDOK: {
          HWND combo = GetDlgItem(dialog, kObjectNavMeshImportCombo);
          const uint32_t formID = uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(combo)));
          VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive();
          // A form ID of 0 means there is nothing to import; the dialog closes all the same.
          if (module != nullptr && formID != 0) {
            module->ImportObjectNavMeshes(formID, IsChecked(dialog, kObjectNavMeshImportPositiveBox),
                                          IsChecked(dialog, kObjectNavMeshImportNegativeBox));
          }
          // The dialog is modeless, so it is ended with DestroyWindow, not EndDialog. That leads
          // to WM_DESTROY below.
          DestroyWindow(dialog);
          return TRUE;
        }
        case IDCANCEL:
          DestroyWindow(dialog);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY:
      if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) {
        // Reached by every way of closing, so the module is told here and not in the button cases.
        module->ForgetImportDialog(dialog);
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// Returns at once with the dialog open and already filled, or null if it could not be created.
HWND OpenObjectNavMeshImportDialog(HWND owner) {
  HWND dialog = CreateDialogParamA(MainWindow::GetDialogInstance(),
                                   MAKEINTRESOURCEA(kObjectNavMeshImportDialogResource), owner,
                                   &ObjectNavMeshImportDialogProc, 0);
  if (dialog != nullptr) ShowWindow(dialog, SW_SHOW);
  return dialog;
}
