/*
 * Shows and reads back the slots, flags and armour type of a biped object component. Load fills
 * the slot list with names taken from a race, and Get turns the selected rows back into a bit
 * mask, so both depend on row i standing for slot i. HandleMessage reloads or reads back as soon
 * as the race or the slot list changes, then notifies the dialog. Controls other than the slot
 * list are optional: one that is missing is skipped in both directions.
 */
#include "Mondrel/QRNForms/FormComponents/VLTBipedObjectFormDialog.h"

#include <cstdio>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/FormComponents/VLTBipedObjectForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

namespace {

// An armour weight class's name from its game setting (the armour's, made at
// start-up).
const char* BipedArmorTypeSettingText(const char* name) {
  const Setting* setting = GameSettingCollection::GetSingleton()->Find(name);
  // A missing setting or a null string becomes an empty name, so the combo still gets its three
  // entries.
  const char* text = setting != nullptr ? setting->GetString() : nullptr;
  return text != nullptr ? text : "";
}

// The race that names the slots: the form's race, the form when it is a race, or the first race.
QRNForm* BipedSlotNamingRace(VLTBipedObjectForm* component) {
  // The dynamic_cast crosses from the component part to the form that contains it, and gives null
  // when the whole object is not a form.
  QRNForm* form = dynamic_cast<QRNForm*>(static_cast<BaseFormComponent*>(component));
  if (QRNForm* race = GetFormRace(form)) {
    return race;
  }
  if (form != nullptr && form->GetFormType() == kFormTypeRACE) {
    return form;
  }
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  // Null when there is no data handler or it has no race; Load then returns without touching the
  // page.
  return handler != nullptr && handler->GetFormCount(kFormTypeRACE) > 0 ? handler->GetFormAt(kFormTypeRACE, 0) : nullptr;
}
}  // namespace

void VLTBipedObjectFormDialog::Install() {
  VLTBipedObjectForm::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  VLTBipedObjectForm::SetDialogFunctions(functions);
}

bool VLTBipedObjectFormDialog::HandleMessage(VLTBipedObjectForm* component, HWND window, uint32_t message,
                                             WPARAM wParam, LPARAM, INT_PTR*) {
  if (message != WM_COMMAND) {
    return false;
  }
  if (LOWORD(wParam) == VLTBipedObjectForm::kRaceControl && HIWORD(wParam) == CBN_SELCHANGE) {
    // The slot names depend on the race, so the page has to be loaded again after a new choice.
    component->LoadDialog(window);
    SendMessageA(window, WM_USER + 24, 0, 0);
  } else if (LOWORD(wParam) == VLTBipedObjectForm::kSlotListControl) {
    // The component is updated before the message goes out, so a handler of it can work with the
    // new slots.
    component->GetComponentDialog(window);
    SendMessageA(window, WM_USER + 24, 0, 0);
  }
  return false;
}

void VLTBipedObjectFormDialog::Load(VLTBipedObjectForm* component, HWND window) {
  QRNForm* race = BipedSlotNamingRace(component);
  if (race == nullptr) {
    return;
  }
  if (HWND list = GetDlgItem(window, int(VLTBipedObjectForm::kSlotListControl))) {
    // Load also runs on a change of race; without the reset the slots would be added a second
    // time.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (uint32_t i = 0; i < VLTBipedObjectForm::kSlotCount; ++i) {
      char text[300];
      std::snprintf(text, sizeof text, "%d - %s", int(i + VLTBipedObjectForm::kFirstSlotNumber),
                    VLTBipedObjectForm::GetBipedObjectName(race, i));
      const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      // The row returned by LB_ADDSTRING is the one selected. Get reads row i as slot i, so the
      // list box has to keep the order of insertion and must allow multiple selection.
      if (component->IsSlotSet(i)) SendMessageA(list, LB_SETSEL, TRUE, index);
    }
  }
  const uint8_t flags = component->GetBipedFlags();
  if (GetDlgItem(window, int(VLTBipedObjectForm::kPlayableControl)) != nullptr) {
    // The stored flag means not playable while the box means playable, so a set flag clears the
    // box.
    CheckDlgButton(window, int(VLTBipedObjectForm::kPlayableControl),
                   (flags & VLTBipedObjectForm::kNotPlayableFlag) != 0 ? BST_UNCHECKED : BST_CHECKED);
  }
  if (GetDlgItem(window, int(VLTBipedObjectForm::kOptionControl)) != nullptr) {
    CheckDlgButton(window, int(VLTBipedObjectForm::kOptionControl),
                   (flags & VLTBipedObjectForm::kOptionFlag) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  if (HWND combo = GetDlgItem(window, int(VLTBipedObjectForm::kArmorTypeControl))) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    const char* names[] = {BipedArmorTypeSettingText("sArmorWeightLight"),
                           BipedArmorTypeSettingText("sArmorWeightHeavy"),
                           BipedArmorTypeSettingText("sArmorWeightNone")};
    // The item data is the armour type number: 0 light, 1 heavy, 2 none. The order of names must
    // match it, since Get stores the data of the chosen entry.
    for (uintptr_t type = 0; type < 3; ++type) {
      ComboBoxAddItem(combo, names[type], reinterpret_cast<void*>(type), false);
    }
    ComboBoxSelectByData(combo, reinterpret_cast<void*>(uintptr_t(component->GetArmorType())));
  }
}

bool VLTBipedObjectFormDialog::Validate(VLTBipedObjectForm*, HWND window) {
  if (GetDlgItem(window, int(VLTBipedObjectForm::kSlotListControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "Dialog box missing IDC_BIPED_OBJECT_LIST for VLTBipedObjectForm form component.");
    return false;
  }
  return true;
}

void VLTBipedObjectFormDialog::Get(VLTBipedObjectForm* component, HWND window) {
  if (HWND list = GetDlgItem(window, int(VLTBipedObjectForm::kSlotListControl))) {
    uint32_t mask = 0;
    for (uint32_t i = 0; i < VLTBipedObjectForm::kSlotCount; ++i) {
      // LB_GETSEL gives a positive number for a selected row, 0 for an unselected one and -1 for a
      // row that does not exist. Rows 0 and 3 selected give 1 | 8 = 9.
      if (SendMessageA(list, LB_GETSEL, WPARAM(i), 0) > 0) mask |= 1u << i;
    }
    component->SetSlotMask(mask);
  }
  if (GetDlgItem(window, int(VLTBipedObjectForm::kPlayableControl)) != nullptr) {
    // Only this one bit is rebuilt from the box; the other flags keep their values.
    uint8_t flags = uint8_t(component->GetBipedFlags() & ~VLTBipedObjectForm::kNotPlayableFlag);
    if (IsDlgButtonChecked(window, int(VLTBipedObjectForm::kPlayableControl)) != BST_CHECKED) {
      flags |= VLTBipedObjectForm::kNotPlayableFlag;
    }
    component->SetBipedFlags(flags);
  }
  if (GetDlgItem(window, int(VLTBipedObjectForm::kOptionControl)) != nullptr) {
    // The flags are fetched again, so the playable bit stored just above is kept.
    uint8_t flags = uint8_t(component->GetBipedFlags() & ~VLTBipedObjectForm::kOptionFlag);
    if (IsDlgButtonChecked(window, int(VLTBipedObjectForm::kOptionControl)) == BST_CHECKED) {
      flags |= VLTBipedObjectForm::kOptionFlag;
    }
    component->SetBipedFlags(flags);
  }
  if (HWND combo = GetDlgItem(window, int(VLTBipedObjectForm::kArmorTypeControl))) {
    const LRESULT selection = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected, and the armour type then stays as it was.
    if (selection >= 0) component->SetArmorType(uint32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(selection), 0)));
  }
}
