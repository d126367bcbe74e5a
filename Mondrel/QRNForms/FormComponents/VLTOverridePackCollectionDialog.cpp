/*
 * Fills a row of combo boxes with form lists that hold packages and writes the selections back
 * into the override package component. Load and LoadQuestDialog share one fill routine and differ
 * in the filter they give it. Install registers Load and Get, so LoadQuestDialog has to be called
 * directly by a dialog that knows the quest.
 */
#include "Mondrel/QRNForms/FormComponents/VLTOverridePackCollectionDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/FormComponents/VLTOverridePackCollection.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {
using OverrideSituation = VLTOverridePackCollection::Situation;

bool IsPackageOnlyList(QRNForm* form, void*) { return ListContainsOnlyType(form, kFormTypePACK); }
// The user data must be the quest's QRNForm pointer, as passed by LoadQuestDialog; the cast cannot
// check that.
bool IsPackageListOfQuest(QRNForm* form, void* quest) {
  return ListContainsOnlyType(form, kFormTypePACK) && IsPackageListForQuest(form, static_cast<const QRNForm*>(quest));
}

void FillOverridePackCombos(HWND window, const VLTOverridePackCollection* component, FormFilterFunction filter,
                            void* userData) {
  for (uint32_t i = 0; i < VLTOverridePackCollection::kListCount; ++i) {
    // Control ids and situations run in parallel: i = 2 means the third combo box and
    // Situation(2). Reordering either one would load and store lists under the wrong situation.
    HWND combo = GetDlgItem(window, VLTOverridePackCollection::kFirstComboControl + int(i));
    if (combo == nullptr) continue;
    QRNDialog::FillFormComboBox(combo, kFormTypeFLST, true, true, filter, userData, "NONE", nullptr);
    // Selection goes by item data, so it must follow the fill.
    ComboBoxSelectByData(combo, component->GetList(OverrideSituation(i)));
  }
}
}  // namespace

void VLTOverridePackCollectionDialog::Install() {
  VLTOverridePackCollection::DialogFunctions functions;
  functions.m_load = &Load;
  functions.m_get = &Get;
  VLTOverridePackCollection::SetDialogFunctions(functions);
}

void VLTOverridePackCollectionDialog::Get(VLTOverridePackCollection* component, HWND window) {
  for (uint32_t i = 0; i < VLTOverridePackCollection::kListCount; ++i) {
    HWND combo = GetDlgItem(window, VLTOverridePackCollection::kFirstComboControl + int(i));
    // A dialog without this combo box keeps the component's list for that situation.
    if (combo == nullptr) continue;
    const LRESULT selection = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // No selection stores null, which clears the list, unlike a missing combo box.
    if (selection == CB_ERR) {
      component->SetList(OverrideSituation(i), nullptr);
      continue;
    }
    const LRESULT data = SendMessageA(combo, CB_GETITEMDATA, WPARAM(selection), 0);
    component->SetList(OverrideSituation(i), data == CB_ERR ? nullptr : reinterpret_cast<QRNForm*>(data));
  }
}

void VLTOverridePackCollectionDialog::EnableControls(HWND window, bool enable) {
  for (uint32_t i = 0; i < VLTOverridePackCollection::kListCount; ++i) {
    if (HWND combo = GetDlgItem(window, VLTOverridePackCollection::kFirstComboControl + int(i))) {
      EnableWindow(combo, enable ? TRUE : FALSE);
    }
  }
}

void VLTOverridePackCollectionDialog::Load(VLTOverridePackCollection* component, HWND window) {
  FillOverridePackCombos(window, component, &IsPackageOnlyList, nullptr);
}

void VLTOverridePackCollectionDialog::LoadQuestDialog(VLTOverridePackCollection* component, HWND window,
                                                      QRNForm* quest) {
  FillOverridePackCombos(window, component, &IsPackageListOfQuest, quest);
}
