/*
 * Fills a component's attack data map from a chosen race and passes the rest of the dialog work on
 * to that map's page. Load makes sure that a map exists, while HandleMessage can refill or release
 * it, so HandleMessage and Get test m_map before they use it.
 */
#include "Mondrel/QRNForms/FormComponents/VLTAttackDataFormDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/AI/VLTAttackDataMap.h"
#include "QRNShared/FormComponents/VLTAttackDataForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"

void VLTAttackDataFormDialog::Install() {
  VLTAttackDataForm::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_load = &Load;
  functions.m_get = &Get;
  VLTAttackDataForm::SetDialogFunctions(functions);
}

bool VLTAttackDataFormDialog::HandleMessage(VLTAttackDataForm* component, HWND window, uint32_t message,
                                            WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  QRNForm* owner = component->GetOwningForm();
  if (message == WM_COMMAND && LOWORD(wParam) == VLTAttackDataForm::kRaceCombo && HIWORD(wParam) == CBN_SELCHANGE) {
    QRNForm* race =
        static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, VLTAttackDataForm::kRaceCombo)));
    if (race != nullptr && race->GetFormType() == kFormTypeRACE) {
      component->EnsureMap();
      if (const VLTAttackDataMap* raceMap = GetAttackDataMap(race)) {
        component->m_map->CopyFrom(raceMap);
      } else {
        component->m_map->Clear();  // a race without attack data leaves none of the previous race's
      }
      // The race is set after the copy or the clear, so the chosen one stands whatever those calls
      // leave in the map.
      component->m_map->SetRace(race);
    } else {
      component->ReleaseMap();
    }
    if (component->m_map != nullptr) component->m_map->RefreshPage(owner, window);
  }
  // The combo message itself also reaches the page, whose answer becomes the return value. Without
  // a map the message counts as not handled.
  return component->m_map != nullptr &&
         component->m_map->HandlePageMessage(owner, window, message, wParam, lParam, result);
}

void VLTAttackDataFormDialog::Load(VLTAttackDataForm* component, HWND window) {
  component->EnsureMap();
  component->m_map->SetupPage(component->GetOwningForm(), window);
}

void VLTAttackDataFormDialog::Get(VLTAttackDataForm* component, HWND window) {
  if (component->m_map != nullptr) {
    component->m_map->ReadPage(component->GetOwningForm(), window);
  }
}
