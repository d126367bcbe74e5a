/*
 * Edits a package location through a modal dialog. Edit passes a request from its own stack;
 * WM_INITDIALOG turns it into a heap state kept in the dialog's extra list, resets kinds the owner
 * cannot serve, attaches the reference picker, fills the lists and refreshes the controls. From
 * then on radio clicks, list choices and the radius edit go through HandleLocationCommand into the
 * working copy, and a change of kind runs RefreshLocationDialog again. OK reads the radius and the
 * picked reference once more before copying back; Cancel just ends the dialog, and WM_DESTROY
 * frees the state in both cases.
 */
#include "Mondrel/QRNForms/AI/PackageLocationDialog.h"

#include "Mondrel/QRNForms/AI/PackageReferencePicker.h"
#include "Mondrel/QRNForms/Quests/QuestAliasComboBox.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/Pickers/QRNRefSelectControl.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/AI/IPackageOwner.h"
#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/AI/PackageObjectTypes.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include <memory>

namespace {

constexpr int kLocationRadius = 5058;
constexpr int kLocationCellList = 1066;
constexpr int kLocationObjectList = 1999;
constexpr int kLocationObjectTypeList = 2688;
constexpr int kLocationKeywordList = 3667;
constexpr int kLocationInterruptList = 1070;
constexpr int kLocationRefAliasList = 1069;
constexpr int kLocationLocAliasList = 1068;

// The radio of each kind (kinds 4 and 5 share one).
struct KindRadio {
  uint8_t m_kind;
  int m_radio;
};
constexpr KindRadio kKindRadios[] = {{0, 1980}, {1, 1981},  {2, 1985},  {3, 1986},  {4, 1989},  {5, 1989}, {6, 2675},
                                     {7, 2676}, {8, 5388}, {9, 5387}, {10, 5389}, {11, 5390}, {12, 1991}};

// Used twice: as the request on Edit's stack, where m_working stays null, and as the dialog's own
// heap state. m_target is the caller's location and must outlive the dialog.
struct PackageLocationDialogState {
  PackageLocation* m_target;
  std::unique_ptr<PackageLocation> m_working;
  const QRNForm* m_owner;
  bool m_hasQuest;
  int32_t m_interruptOverride;
};

// The pointer is stored as an integer in m_first. Null means WM_INITDIALOG has not attached a
// state.
PackageLocationDialogState* LocationStateOf(HWND dialog) {
  auto* data = static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(dialog, kDialogExtraWorkingData));
  return data != nullptr ? reinterpret_cast<PackageLocationDialogState*>(data->m_first) : nullptr;
}

// Takes the reference chosen in the picker into the working location (kind 0 only).
void TakePickedReference(HWND dialog, PackageLocation& location) {
  if (location.GetKind() != PackageLocation::kNearReference) return;
  QXPointerHandle<QRNObjectREFR> picked;
  // With nothing picked, the handle already in the location stays as it is.
  if (PackageReferencePicker::TakePicked(dialog, picked)) location.SetReferenceHandle(picked);
}

void* LocationData(intptr_t value) { return reinterpret_cast<void*>(value); }

void FillLocationLists(HWND dialog, const PackageLocationDialogState& state) {
  QRNDialog::FillInteriorCellComboBox(GetDlgItem(dialog, kLocationCellList), false);
  QRNDialog::FillInventoryItemComboBox(GetDlgItem(dialog, kLocationObjectList), true);
  HWND types = GetDlgItem(dialog, kLocationObjectTypeList);
  SendMessageA(types, CB_RESETCONTENT, 0, 0);
  for (int32_t index = 0; index < kPackageObjectTypeCount; ++index) {
    // The item data is the type's index, which the selection handlers store unchanged as the
    // location's number.
    ComboBoxAddItem(types, GetPackageObjectTypeName(index), LocationData(index), false);
  }
  QRNDialog::FillKeywordComboBox(GetDlgItem(dialog, kLocationKeywordList));
  // The package quest's reference and location aliases (a package's quest only: no warning for other owners).
  const QRNQuest* quest = AsPackageOwner(state.m_owner) != nullptr ? GetOwnerQuest(state.m_owner) : nullptr;
  QuestAliasComboBox::FillRefAliasComboBox(GetDlgItem(dialog, kLocationRefAliasList), quest, true);
  QuestAliasComboBox::FillLocAliasComboBox(GetDlgItem(dialog, kLocationLocAliasList), quest, true);
  // The interrupt entries of the package's interrupt override.
  HWND interrupts = GetDlgItem(dialog, kLocationInterruptList);
  SendMessageA(interrupts, CB_RESETCONTENT, 0, 0);
  for (int32_t index = 0; index < PackageLocation::kInterruptEntryCount; ++index) {
    // Entries of other overrides are left out, but the item data keeps the entry's own index: if
    // only entries 2 and 3 match, the list has two rows and they still give 2 and 3.
    if (PackageLocation::GetInterruptEntryOverride(index) == state.m_interruptOverride) {
      ComboBoxAddItem(interrupts, PackageLocation::GetInterruptEntryName(index), LocationData(index), false);
    }
  }
}

// Selects data in combo; a value the list does not hold becomes the first entry's.
void* SelectOrFirst(HWND combo, void* data) {
  if (ComboBoxSelectByData(combo, data) >= 0) return data;
  // An empty list gives null, which the caller then stores as the location's cell.
  if (SendMessageA(combo, CB_GETCOUNT, 0, 0) <= 0) return nullptr;
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  return ComboBoxGetItemData(combo, 0);
}

// Brings each control in line with the working location's kind. It needs the lists filled and the
// picker attached beforehand, since it selects by item data and enables the picker.
void RefreshLocationDialog(HWND dialog, PackageLocationDialogState& state) {
  PackageLocation& location = *state.m_working;
  const uint8_t kind = location.GetKind();
  for (const KindRadio& radio : kKindRadios) {
    // Kinds 4 and 5 share radio 1989. Without this skip, the row of kind 5 would clear the check
    // that the row of kind 4 had just set.
    if (radio.m_kind == 5) continue;
    // For kind 5 the row {4, 1989} fails the first test but passes the second, so 1989 is still
    // checked.
    const bool checked = radio.m_kind == kind || (radio.m_radio == 1989 && kind == 5);
    CheckDlgButton(dialog, radio.m_radio, checked ? BST_CHECKED : BST_UNCHECKED);
  }
  EnableWindow(GetDlgItem(dialog, 2676), (location.GetOptions() & PackageLocation::kOptionAllowPackageLocation) != 0);
  EnableWindow(GetDlgItem(dialog, 5388), state.m_hasQuest);
  EnableWindow(GetDlgItem(dialog, 5387), state.m_hasQuest);
  EnableWindow(GetDlgItem(dialog, 5389), state.m_interruptOverride != 0);
  EnableWindow(GetDlgItem(dialog, kLocationCellList), kind == 1);
  EnableWindow(GetDlgItem(dialog, kLocationObjectList), kind == 4 || kind == 5);
  EnableWindow(GetDlgItem(dialog, kLocationObjectTypeList), kind == 5);
  EnableWindow(GetDlgItem(dialog, kLocationKeywordList), kind == 6);
  EnableWindow(GetDlgItem(dialog, kLocationInterruptList), kind == 10);
  EnableWindow(GetDlgItem(dialog, kLocationRefAliasList), state.m_hasQuest && kind == PackageLocation::kAtReferenceAlias);
  EnableWindow(GetDlgItem(dialog, kLocationLocAliasList), state.m_hasQuest && kind == PackageLocation::kAtLocationAlias);
  PackageReferencePicker::Enable(dialog, kind == PackageLocation::kNearReference);
  EnableWindow(GetDlgItem(dialog, kLocationRadius), kind != 1);
  // The cast and the signed flag cancel out: a radius of -1 is passed as 4294967295 and shown as
  // -1.
  SetDlgItemInt(dialog, kLocationRadius, UINT(location.GetRadius()), TRUE);
  if (kind == 1) {
    // Unlike the other kinds, this one writes back: a cell the list lacks is replaced in the
    // working copy, so that the copy matches what the combo shows.
    auto* cell = static_cast<QRNObjectCELL*>(SelectOrFirst(GetDlgItem(dialog, kLocationCellList), location.GetCell()));
    location.SetCell(cell);
  } else if (kind == 4) {
    ComboBoxSelectByData(GetDlgItem(dialog, kLocationObjectList), location.GetForm());
  } else if (kind == 5) {
    // An object type shows in the object list as the entry without data; the type list beside it
    // holds the actual choice.
    ComboBoxSelectByData(GetDlgItem(dialog, kLocationObjectList), nullptr);
    ComboBoxSelectByData(GetDlgItem(dialog, kLocationObjectTypeList), LocationData(location.GetNumber()));
  } else if (kind == 6) {
    ComboBoxSelectByData(GetDlgItem(dialog, kLocationKeywordList), location.GetForm());
  } else if (kind == 10) {
    ComboBoxSelectByData(GetDlgItem(dialog, kLocationInterruptList), LocationData(location.GetNumber()));
  } else if (kind == PackageLocation::kAtReferenceAlias || kind == PackageLocation::kAtLocationAlias) {
    const int list = kind == PackageLocation::kAtReferenceAlias ? kLocationRefAliasList : kLocationLocAliasList;
    ComboBoxSelectByData(GetDlgItem(dialog, list), LocationData(location.GetNumber()));
  }
}

// Applies one control notification to the working copy. True ends the message; false lets it go on
// to the reference picker.
bool HandleLocationCommand(HWND dialog, PackageLocationDialogState& state, int id, int code) {
  PackageLocation& location = *state.m_working;
  if (code == BN_CLICKED) {
    for (const KindRadio& radio : kKindRadios) {
      // A click on 1989 therefore gives kind 4. Kind 5 is reached by choosing the object list's
      // entry without data.
      if (radio.m_radio != id || radio.m_kind == 5) continue;
      // Read before SetKind and written back after it, so the radius survives the switch whatever
      // SetKind does to it.
      const int32_t radius = location.GetRadius();
      location.SetKind(radio.m_kind);
      location.SetRadius(radius);
      RefreshLocationDialog(dialog, state);
      return true;
    }
  }
  if (id == 1000 && code == BN_CLICKED) {
    QXPointerHandle<QRNObjectREFR> marker;
    // The kind is tested first, so no marker is created in the world while another kind is chosen.
    if (location.GetKind() == PackageLocation::kNearReference && PackageReferencePicker::PlaceMarkerAtCamera(dialog, marker)) {
      location.SetReferenceHandle(marker);
    }
    return true;
  }
  if (code == CBN_SELCHANGE) {
    HWND combo = GetDlgItem(dialog, id);
    void* data = ComboBoxGetSelectedData(combo);
    switch (id) {
      case kLocationCellList:
        location.SetCell(static_cast<QRNObjectCELL*>(data));
        return true;
      case kLocationObjectList:
        // The choice here also decides the kind: an object gives kNearObject, the entry without
        // data gives kNearObjectType with the number taken from the type list's current selection.
        if (data != nullptr) {
          location.SetKind(PackageLocation::kNearObject);
          location.SetForm(static_cast<QRNForm*>(data));
        } else {
          location.SetKind(PackageLocation::kNearObjectType);
          location.SetNumber(int32_t(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(GetDlgItem(dialog, kLocationObjectTypeList)))));
        }
        // The kind may have changed, and with it whether the type list is enabled.
        RefreshLocationDialog(dialog, state);
        return true;
      case kLocationObjectTypeList:
        location.SetNumber(int32_t(reinterpret_cast<intptr_t>(data)));
        return true;
      case kLocationKeywordList:
        location.SetForm(static_cast<QRNForm*>(data));
        return true;
      case kLocationInterruptList:
      case kLocationRefAliasList:
      case kLocationLocAliasList:
        location.SetNumber(int32_t(reinterpret_cast<intptr_t>(data)));
        return true;
      case PackageReferencePicker::kReferenceCombo:
        TakePickedReference(dialog, location);
        return false;  // the picker lists and selects on its own too
      default:
        return false;
    }
  }
  if (id == kLocationRadius && code == EN_KILLFOCUS) {
    BOOL read = FALSE;
    const int radius = int(GetDlgItemInt(dialog, kLocationRadius, &read, TRUE));
    // Text that is not a number leaves read FALSE, and the working copy keeps its last radius.
    if (read) location.SetRadius(radius);
    return true;
  }
  return false;
}

INT_PTR CALLBACK PackageLocationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* request = reinterpret_cast<PackageLocationDialogState*>(lParam);
    // The dialog owns this copy of the request until WM_DESTROY. An owner that is not a package
    // keeps the defaults: no quest and no interrupt override.
    auto* state = new PackageLocationDialogState{request->m_target, std::make_unique<PackageLocation>(), request->m_owner,
                                                 false, 0};
    state->m_working->CopyFrom(request->m_target, true);
    if (const IPackageOwner* package = AsPackageOwner(request->m_owner)) {
      QXString name;
      // Only the return value matters, as the sign of a usable quest; the name is dropped.
      state->m_hasQuest = package->GetQuestAliasName(-1, name);
      state->m_interruptOverride = package->GetInterruptOverride();
    }
    // Kinds the owner cannot serve open as near the package start.
    const uint8_t kind = state->m_working->GetKind();
    // For example, a kInterruptReference location whose owner has override 0 opens as
    // kNearPackageStart. The change is made in the working copy, so the caller's location takes it
    // only on OK.
    if (((kind == PackageLocation::kAtReferenceAlias || kind == PackageLocation::kAtLocationAlias) && !state->m_hasQuest) ||
        (kind == PackageLocation::kInterruptReference && state->m_interruptOverride == 0)) {
      state->m_working->SetKind(PackageLocation::kNearPackageStart);
    }
    QRNDialog::CreateExtraList(dialog)->AddExtra(new DialogExtraWorkingData(reinterpret_cast<uintptr_t>(state)));
    const bool nearReference = state->m_working->GetKind() == PackageLocation::kNearReference;
    // A handle is passed on only for kNearReference; for other kinds the picker starts without
    // one.
    PackageReferencePicker::Attach(dialog, nearReference ? state->m_working->GetReferenceHandle() : QXPointerHandle<QRNObjectREFR>(),
                                   nullptr, nullptr);
    // The lists must be filled before the refresh, which can only select entries that are already
    // there.
    FillLocationLists(dialog, *state);
    RefreshLocationDialog(dialog, *state);
    return TRUE;
  }
  PackageLocationDialogState* state = LocationStateOf(dialog);
  // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG, when no state is
  // attached.
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK) {
        // The radius edit may still hold focus.
        HandleLocationCommand(dialog, *state, kLocationRadius, EN_KILLFOCUS);
        // Reads the picker again, so a reference chosen without a reference combo notification is
        // not lost.
        TakePickedReference(dialog, *state->m_working);
        // The one place where the caller's location is written.
        state->m_target->CopyFrom(state->m_working.get(), true);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      if (HandleLocationCommand(dialog, *state, id, HIWORD(wParam))) return TRUE;
      break;
    }
    case WM_DESTROY:
      delete state;
      QRNDialog::DestroyExtraList(dialog);
      return FALSE;
    default:
      break;
  }
  // Whatever was not handled above goes to the picker, including the reference combo's change, for
  // which HandleLocationCommand returns false.
  return QRNDialog::PassToRefSelectControls(dialog, message, wParam, lParam);
}

// Adapts the hook's parameter order, location first, to that of Edit.
bool EditPackageLocationInDialog(PackageLocation& location, HWND parent, const QRNForm* owner) {
  return PackageLocationDialog::Edit(parent, location, owner);
}

}  // namespace

namespace PackageLocationDialog {

void Install() { PackageLocation::SetEditHook(&EditPackageLocationInDialog); }

bool Edit(HWND parent, PackageLocation& location, const QRNForm* owner) {
  // The request may live on the stack because DialogBoxParamA returns only after the dialog has
  // ended. A dialog that cannot be created returns -1 or 0, which also reads as not OK.
  PackageLocationDialogState request{&location, nullptr, owner, false, 0};
  return DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kPackageLocationDialogResource), parent,
                         &PackageLocationDialogProc, LPARAM(&request)) == IDOK;
}

}  // namespace PackageLocationDialog
