/*
 * Runs a modal editor for a package target, on a private copy that replaces the caller's target
 * when OK is pressed. Edit passes a small request to the dialog procedure, which builds its own
 * state, fills the lists once and then turns commands into changes of the copy.
 * RefreshTargetDialog goes the other way and makes the controls show the copy, so a change of kind
 * is followed by a refresh. The fillers of the object and object type lists are public and depend
 * on the option word alone, not on the dialog's state.
 */
#include "Mondrel/QRNForms/AI/PackageTargetDialog.h"

#include "Mondrel/QRNForms/AI/PackageReferencePicker.h"
#include "Mondrel/QRNForms/AI/PackageSecondTargetPage.h"
#include "Mondrel/QRNForms/Quests/QuestAliasComboBox.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "QRNShared/AI/IPackageOwner.h"
#include "QRNShared/AI/PackageObjectTypes.h"
#include "QRNShared/AI/PackageTarget.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kTargetObjectList = 2689;
constexpr int kTargetObjectTypeList = 2690;
constexpr int kTargetCount = 2006;
constexpr int kTargetKeywordList = 3667;
constexpr int kTargetInterruptList = 5435;
constexpr int kTargetAliasRadio = 5390;
constexpr int kTargetAliasList = 2691;
constexpr int8_t kAliasTargetPackageType = 18;
constexpr int kTargetFilter = 1020;
constexpr UINT kTargetFilterDelay = 500;

struct TargetRadio {
  uint8_t m_kind;
  int m_radio;
};
// Kind 2 has no row because it shares radio 1989 with kind 1. RefreshTargetDialog checks 1989 for
// both kinds, while a click on 1989 sets kind 1.
constexpr TargetRadio kTargetRadios[] = {{0, 1988}, {1, 1989}, {3, 1990}, {4, 5390}, {5, 5391}, {6, 1991}};

// Serves twice: Edit fills one on its stack as the request, with m_working null, and the dialog
// procedure builds a second on the heap for the life of the window. m_target is borrowed from the
// caller; m_working is owned.
struct PackageTargetDialogState {
  PackageTarget* m_target;
  std::unique_ptr<PackageTarget> m_working;
  bool m_singleRef;
  int32_t m_interruptOverride;
  // The quest whose reference aliases a target may name (a package of type 18 with a quest), or null.
  const QRNQuest* m_aliasQuest = nullptr;
};

// Null at any step gives null: dynamic_cast passes a null owner or quest through, and another
// package type stops before the quest is asked for. RefreshTargetDialog disables the alias
// controls on null.
const QRNQuest* TargetAliasQuest(const QRNForm* owner) {
  const auto* package = dynamic_cast<const QRNPackage*>(owner);
  if (package == nullptr || package->GetPackageType() != kAliasTargetPackageType) return nullptr;
  return dynamic_cast<const QRNQuest*>(package->GetOwnerQuest());
}

// Gives null while no working data is attached to the window. The dialog procedure relies on that
// for messages that come before WM_INITDIALOG, such as WM_SETFONT.
PackageTargetDialogState* TargetStateOf(HWND dialog) {
  auto* data = static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(dialog, kDialogExtraWorkingData));
  return data != nullptr ? reinterpret_cast<PackageTargetDialogState*>(data->m_first) : nullptr;
}

void* TargetData(intptr_t value) { return reinterpret_cast<void*>(value); }

// The picker's filters by the option word: actors and talking activators
// (bit 0), any reference (bit 3), else any reference whose base is no container.
bool TargetActorReferenceFilter(QRNObjectREFR* reference, void*) {
  const QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
  return base != nullptr && (base->GetFormType() == kFormTypeNPC_ || base->GetFormType() == kFormTypeTACT);
}

// Unlike the actor filter, this accepts a reference without a base object, since it rejects on a
// container base and on nothing else.
bool TargetNonContainerReferenceFilter(QRNObjectREFR* reference, void*) {
  const QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
  return base == nullptr || base->GetFormType() != kFormTypeCONT;
}

// The actor bit is tested first, so with both bits set the narrower filter wins. A null result
// stands for no filter at all.
QRNRefSelectControl::Filter TargetReferenceFilter(uint32_t options) {
  if (options & PackageTarget::kOptionActors) return &TargetActorReferenceFilter;
  if (options & PackageTarget::kOptionAnyReference) return nullptr;
  return &TargetNonContainerReferenceFilter;
}

// Takes the reference chosen in the picker into the working target (kind 0 only).
void TakePickedTargetReference(HWND dialog, PackageTarget& target) {
  QXPointerHandle<QRNObjectREFR> picked;
  if (target.GetKind() == PackageTarget::kSpecificReference && PackageReferencePicker::TakePicked(dialog, picked)) {
    target.SetReferenceHandle(picked);
  }
}

// The first matching option decides, in this order, and index 0 is offered in every case. With
// consumables and weapons both set, 14 passes and 18 does not, whereas FillObjectCombo adds the
// forms of both options.
bool IsOfferedObjectType(int32_t index, uint32_t options) {
  if (index == 0) return true;
  if (options & PackageTarget::kOptionConsumables) return index == 14 || index == 15;
  if (options & PackageTarget::kOptionWeapons) return index == 11 || (index >= 18 && index <= 20);
  if (options & PackageTarget::kOptionActors) return index == 25;
  return true;
}

bool TargetWeaponListFilter(QRNForm* form, void*) { return IsListOfType(form, kFormTypeWEAP); }

bool TargetActorListFilter(QRNForm* form, void*) {
  return IsListOfType(form, kFormTypeNPC_) || IsListOfType(form, kFormTypeLVLN);
}

// Refilling empties the combo and its selection, so the object is selected again from the working
// target. Nothing here writes to the target, so typing a filter leaves the chosen object in place
// even when the pattern hides it.
void FillObjectList(HWND dialog, const PackageTargetDialogState& state, const char* pattern) {
  HWND combo = GetDlgItem(dialog, kTargetObjectList);
  PackageTargetDialog::FillObjectCombo(combo, state.m_working->GetOptions(), pattern);
  ComboBoxSelectByData(combo, state.m_working->GetObject());
}

// Has to run before RefreshTargetDialog, which selects entries in these lists and enables the
// interrupt radio by the number of entries found here.
void FillTargetLists(HWND dialog, const PackageTargetDialogState& state) {
  FillObjectList(dialog, state, nullptr);
  PackageTargetDialog::FillObjectTypeCombo(GetDlgItem(dialog, kTargetObjectTypeList), state.m_working->GetOptions());
  HWND keywords = GetDlgItem(dialog, kTargetKeywordList);
  QRNDialog::FillKeywordComboBox(keywords);
  // Inserted after the fill, because CB_INSERTSTRING places the string at index 0 without sorting.
  // Its zero datum becomes a null keyword when the entry is chosen.
  SendMessageA(keywords, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(" NONE "));
  SendMessageA(keywords, CB_SETITEMDATA, 0, 0);
  QuestAliasComboBox::FillRefAliasComboBox(GetDlgItem(dialog, kTargetAliasList), state.m_aliasQuest, true);
  HWND interrupts = GetDlgItem(dialog, kTargetInterruptList);
  SendMessageA(interrupts, CB_RESETCONTENT, 0, 0);
  for (int32_t index = 0; index < PackageTarget::kInterruptEntryCount; ++index) {
    // Keeps the entries that belong to the owning package's interrupt override. The datum is the
    // index in the full table, not the position in the combo, so skipped entries do not shift the
    // stored number.
    if (PackageTarget::GetInterruptEntryOverride(index) == state.m_interruptOverride) {
      ComboBoxAddItem(interrupts, PackageTarget::GetInterruptEntryName(index), TargetData(index), false);
    }
  }
}

// Reads the working target and writes to the controls, never the reverse. It can therefore be
// called after any change, and HandleTargetCommand does so whenever the kind may have changed.
void RefreshTargetDialog(HWND dialog, PackageTargetDialogState& state) {
  PackageTarget& target = *state.m_working;
  const uint8_t kind = target.GetKind();
  for (const TargetRadio& radio : kTargetRadios) {
    const bool checked = radio.m_kind == kind || (radio.m_radio == 1989 && kind == PackageTarget::kObjectType);
    CheckDlgButton(dialog, radio.m_radio, checked ? BST_CHECKED : BST_UNCHECKED);
  }
  // A single-reference target loses the radio, the object list and the type list. The count stays
  // editable because it depends on the kind alone.
  const bool objects = !state.m_singleRef;
  EnableWindow(GetDlgItem(dialog, 1989), objects);
  EnableWindow(GetDlgItem(dialog, kTargetObjectList), objects && (kind == 1 || kind == 2));
  EnableWindow(GetDlgItem(dialog, kTargetObjectTypeList), objects && kind == 2);
  EnableWindow(GetDlgItem(dialog, kTargetCount), kind == 1 || kind == 2);
  EnableWindow(GetDlgItem(dialog, 1990), (target.GetOptions() & PackageTarget::kOptionLinkedReference) != 0);
  EnableWindow(GetDlgItem(dialog, kTargetKeywordList), kind == 3);
  const bool aliases = state.m_aliasQuest != nullptr;
  EnableWindow(GetDlgItem(dialog, kTargetAliasRadio), aliases);
  EnableWindow(GetDlgItem(dialog, kTargetAliasList), aliases && kind == PackageTarget::kReferenceAlias);
  // An empty list means the package's override has no entries, so neither the radio nor the list
  // can be used.
  const bool interrupts = SendMessageA(GetDlgItem(dialog, kTargetInterruptList), CB_GETCOUNT, 0, 0) > 0;
  EnableWindow(GetDlgItem(dialog, 5391), interrupts);
  EnableWindow(GetDlgItem(dialog, kTargetInterruptList), interrupts && kind == 5);
  PackageReferencePicker::Enable(dialog, kind == PackageTarget::kSpecificReference);
  SetDlgItemInt(dialog, kTargetCount, UINT(target.GetCount()), TRUE);
  if (kind == 1) ComboBoxSelectByData(GetDlgItem(dialog, kTargetObjectList), target.GetObject());
  if (kind == 2) {
    // A target of kind 2 names a type and no object, so the object list is put on the null datum,
    // which is that of \" NONE \".
    ComboBoxSelectByData(GetDlgItem(dialog, kTargetObjectList), nullptr);
    ComboBoxSelectByData(GetDlgItem(dialog, kTargetObjectTypeList), TargetData(target.GetObjectType()));
  }
  if (kind == 3) ComboBoxSelectByData(GetDlgItem(dialog, kTargetKeywordList), target.GetKeyword());
  if (kind == 5) ComboBoxSelectByData(GetDlgItem(dialog, kTargetInterruptList), TargetData(target.GetInterruptIndex()));
  if (kind == PackageTarget::kReferenceAlias) {
    ComboBoxSelectByData(GetDlgItem(dialog, kTargetAliasList), TargetData(target.GetNumber()));
  }
}

// Applies one control notification to the working target. True means it is dealt with; false lets
// the dialog procedure hand the message on to the reference controls.
bool HandleTargetCommand(HWND dialog, PackageTargetDialogState& state, int id, int code) {
  PackageTarget& target = *state.m_working;
  if (code == BN_CLICKED) {
    for (const TargetRadio& radio : kTargetRadios) {
      if (radio.m_radio != id) continue;
      // A click on 1989 gives kind 1 even when the target was of kind 2. Choosing \" NONE \" in
      // the object list is the way back to kind 2.
      target.SetKind(radio.m_kind);
      RefreshTargetDialog(dialog, state);
      return true;
    }
  }
  if (id == PackageReferencePicker::kMarkerButton && code == BN_CLICKED) {
    QXPointerHandle<QRNObjectREFR> marker;
    if (target.GetKind() == PackageTarget::kSpecificReference && PackageReferencePicker::PlaceMarkerAtCamera(dialog, marker)) {
      target.SetReferenceHandle(marker);
    }
    return true;
  }
  if (code == CBN_SELCHANGE) {
    // Read before the ID is known to be one of ours; for other combos the value is dropped in the
    // default case.
    void* data = ComboBoxGetSelectedData(GetDlgItem(dialog, id));
    switch (id) {
      case PackageReferencePicker::kReferenceCombo:
        TakePickedTargetReference(dialog, target);
        return false;  // the picker lists and selects on its own too
      case kTargetObjectList:
        // A null datum is the \" NONE \" entry and means any object of a type. The type list keeps
        // its selection while disabled, so its index is taken over: with entry 14 selected there,
        // the target's number becomes 14.
        if (data != nullptr) {
          target.SetKind(PackageTarget::kObject);
          target.SetForm(static_cast<QRNForm*>(data));
        } else {
          target.SetKind(PackageTarget::kObjectType);
          target.SetNumber(int32_t(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(GetDlgItem(dialog, kTargetObjectTypeList)))));
        }
        RefreshTargetDialog(dialog, state);
        return true;
      case kTargetObjectTypeList:
        target.SetNumber(int32_t(reinterpret_cast<intptr_t>(data)));
        return true;
      case kTargetKeywordList:
        target.SetForm(static_cast<QRNForm*>(data));
        return true;
      // Both lists carry a plain number as datum, the index of the interrupt entry or the alias
      // number, and so share one branch.
      case kTargetInterruptList:
      case kTargetAliasList:
        target.SetNumber(int32_t(reinterpret_cast<intptr_t>(data)));
        return true;
      default:
        return false;
    }
  }
  if (id == kTargetCount && code == EN_KILLFOCUS) {
    BOOL read = FALSE;
    const int count = int(GetDlgItemInt(dialog, kTargetCount, &read, TRUE));
    // GetDlgItemInt clears read when the text is no number, such as an empty edit, and the old
    // count then stays. The text is read as signed, so \"-1\" gives -1.
    if (read) target.SetCount(count);
    return true;
  }
  if (id == kTargetFilter && code == EN_CHANGE) {
    // Setting a timer that is already running restarts it, so the list is refilled once typing has
    // paused for 500 ms and not after every key.
    SetTimer(dialog, kPackageTargetFilterTimer, kTargetFilterDelay, nullptr);
    return true;
  }
  return false;
}

// Owns the state from WM_INITDIALOG to WM_DESTROY. What it does not handle itself goes to the
// reference controls at the end.
INT_PTR CALLBACK PackageTargetDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The request lives on Edit's stack, which outlasts the modal dialog. Its m_working is null,
    // so the copy is made here.
    auto* request = reinterpret_cast<PackageTargetDialogState*>(lParam);
    auto* state =
        new PackageTargetDialogState{request->m_target, std::make_unique<PackageTarget>(), request->m_singleRef, 0, nullptr};
    state->m_working->CopyFrom(request->m_target);
    // The lists, the picker's filter and the linked-reference radio all read the options from the
    // working copy, so these must be in place before the picker is attached and the lists are
    // filled.
    state->m_working->SetOptions(request->m_target->GetOptions());
    const IPackageOwner* package = AsPackageOwner(request->m_target->GetOwningPackage());
    // Without a package the override stays 0, and the interrupt list then offers the entries of
    // override 0.
    if (package != nullptr) state->m_interruptOverride = package->GetInterruptOverride();
    state->m_aliasQuest = TargetAliasQuest(request->m_target->GetOwningPackage());
    // Without a quest to name aliases from, an alias target starts as a specific reference.
    if (state->m_working->GetKind() == PackageTarget::kReferenceAlias && state->m_aliasQuest == nullptr) {
      state->m_working->SetKind(PackageTarget::kSpecificReference);
      state->m_working->SetReferenceHandle({});
    }
    QRNDialog::CreateExtraList(dialog)->AddExtra(new DialogExtraWorkingData(reinterpret_cast<uintptr_t>(state)));
    PackageReferencePicker::Attach(dialog, state->m_working->GetReferenceHandle(),
                                   TargetReferenceFilter(state->m_working->GetOptions()), nullptr);
    FillTargetLists(dialog, *state);
    RefreshTargetDialog(dialog, *state);
    return TRUE;
  }
  PackageTargetDialogState* state = TargetStateOf(dialog);
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_TIMER:
      if (wParam == kPackageTargetFilterTimer) {
        // A window timer repeats until it is killed, so this makes it fire once per pause in
        // typing.
        KillTimer(dialog, kPackageTargetFilterTimer);
        char text[260] = "";
        GetDlgItemTextA(dialog, kTargetFilter, text, sizeof text);
        // Holds the longest case: 259 characters of text, two stars and the terminator make 262.
        char pattern[264] = "";
        PackageTargetDialog::MakeFilterPattern(text, pattern, sizeof pattern);
        FillObjectList(dialog, *state, pattern);
        return TRUE;
      }
      return FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK) {
        // Enter can press OK while the count edit still has the focus, in which case no
        // EN_KILLFOCUS has come. The count is therefore read once more before the copy goes back.
        HandleTargetCommand(dialog, *state, kTargetCount, EN_KILLFOCUS);
        TakePickedTargetReference(dialog, *state->m_working);
        // The one place where the caller's target is written; Cancel leaves it as it was.
        state->m_target->CopyFrom(state->m_working.get());
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      if (HandleTargetCommand(dialog, *state, id, HIWORD(wParam))) return TRUE;
      break;
    }
    case WM_DESTROY:
      // Stops a refill that is still pending before the state it would use is deleted. The extra
      // list holds the state as a plain integer, hence the explicit delete.
      KillTimer(dialog, kPackageTargetFilterTimer);
      delete state;
      QRNDialog::DestroyExtraList(dialog);
      return FALSE;
    default:
      break;
  }
  return QRNDialog::PassToRefSelectControls(dialog, message, wParam, lParam);
}

bool EditPackageTargetInDialog(PackageTarget& target, HWND parent, const char* datumType) {
  return PackageTargetDialog::Edit(parent, target, datumType);
}

}  // namespace

namespace PackageTargetDialog {

void Install() {
  PackageTarget::SetEditHook(&EditPackageTargetInDialog);
  PackageSecondTargetPage::Install();
}

bool Edit(HWND parent, PackageTarget& target, const char* datumType) {
  // The comparison is case-sensitive, and a null datumType leaves the object choices enabled.
  PackageTargetDialogState request{&target, nullptr, datumType != nullptr && std::strcmp(datumType, "SingleRef") == 0, 0,
                                   nullptr};
  // DialogBoxParamA gives 0 or -1 when the dialog cannot be created, so failure reads the same as
  // Cancel.
  return DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kPackageTargetDialogResource), parent,
                         &PackageTargetDialogProc, LPARAM(&request)) == IDOK;
}

void FillObjectCombo(HWND combo, uint32_t options, const char* pattern) {
  const char* filter = pattern != nullptr && pattern[0] != '\0' ? pattern : nullptr;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, " NONE ", nullptr, false);
  // The three options add up: each one set contributes its own forms, and the full list is used
  // when none of them is set.
  const bool restricted = (options & (PackageTarget::kOptionActors | PackageTarget::kOptionConsumables |
                                      PackageTarget::kOptionWeapons)) != 0;
  if (options & PackageTarget::kOptionConsumables) {
    QRNDialog::FillFormComboBoxByTypes(combo, false, kFormTypeALCH, false, nullptr, nullptr, filter);
  }
  if (options & PackageTarget::kOptionWeapons) {
    QRNDialog::FillFormComboBoxByTypes(combo, false, kFormTypeWEAP, false, nullptr, nullptr, filter);
    QRNDialog::FillFormComboBox(combo, kFormTypeFLST, false, false, &TargetWeaponListFilter, nullptr, nullptr, filter);
  }
  if (options & PackageTarget::kOptionActors) {
    QRNDialog::FillFormComboBoxByTypes(combo, false, kFormTypeNPC_, false, nullptr, nullptr, filter);
    QRNDialog::FillFormComboBoxByTypes(combo, false, kFormTypeLVLN, false, nullptr, nullptr, filter);
    QRNDialog::FillFormComboBox(combo, kFormTypeFLST, false, false, &TargetActorListFilter, nullptr, nullptr, filter);
  }
  if (!restricted) {
    // Every object type, then the form lists, factions, spells and shouts.
    QRNDialog::FillFormComboBoxByTypes(combo, false, 0, false, nullptr, nullptr, filter);
    for (uint8_t type : {kFormTypeFLST, kFormTypeFACT, kFormTypeSPEL, kFormTypeSHOU}) {
      QRNDialog::FillFormComboBox(combo, type, false, false, nullptr, nullptr, nullptr, filter);
    }
  }
}

void FillObjectTypeCombo(HWND combo, uint32_t options) {
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (int32_t index = 0; index < kPackageObjectTypeCount; ++index) {
    // The datum is the type's index, which differs from its position once types are skipped. With
    // the consumable option the second entry carries 14.
    if (IsOfferedObjectType(index, options)) ComboBoxAddItem(combo, GetPackageObjectTypeName(index), TargetData(index), false);
  }
}

void MakeFilterPattern(const char* text, char* pattern, size_t size) {
  if (size == 0) return;
  pattern[0] = '\0';
  if (text == nullptr || text[0] == '\0') return;
  const size_t length = std::strlen(text);
  // \"iron\" gives \"*iron*\", and \"iron*\" gives \"*iron*\" too, as no second star is added.
  // snprintf cuts a pattern that is too long and still terminates it.
  std::snprintf(pattern, size, "*%s%s", text, text[length - 1] == '*' ? "" : "*");
}

}  // namespace PackageTargetDialog
