/*
 * Edits a reference's patrol data: its idle time and an action with an idle and a topic. The check
 * box creates or removes the data and ShowData redraws the page; the other controls write to the
 * data while it exists. Read takes the idle time and topic from the controls once more. ShowData
 * and HandleMessage share a flag that keeps programmatic updates from being treated as user edits.
 */
#include "Mondrel/QRNForms/ReferencePatrolPage.h"

#include <memory>

#include "Mondrel/QRNForms/AI/PackageEventActionControls.h"
#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/AI/PatrolPointData.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

using P = ReferencePatrolPage;
using namespace ReferencePageControls;

// True while ShowData writes the controls. Setting an edit's text raises EN_CHANGE at once, and
// without this flag the handler would store the value rounded to 4 decimals back into the data.
bool g_filling = false;

void ShowData(QRNObjectREFR* reference, HWND window) {
  const PatrolPointData* data = reference->GetExtraDataList().GetPatrolRefData();
  Check(window, P::kPatrolBox, data != nullptr);
  g_filling = true;
  SetDlgItemFloat(window, P::kIdleTimeEdit, data != nullptr ? data->GetIdleTime() : 0.0f, 4);
  // Supplies a default action, so that the action controls can be shown and disabled even when the
  // reference has no patrol data.
  const PatrolPointData empty;
  PackageEventActionControls::Show(data != nullptr ? data->GetAction() : empty.GetAction(), window);
  g_filling = false;
  Enable(window, P::kIdleTimeEdit, data != nullptr);
  PackageEventActionControls::Enable(empty.GetAction(), window, data != nullptr);
}

}  // namespace

void ReferencePatrolPage::Fill(QRNObjectREFR* reference, HWND window) { ShowData(reference, window); }

bool ReferencePatrolPage::HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM, INT_PTR* result) {
  ExtraDataList& extra = reference->GetExtraDataList();
  if (IsCommand(message, wParam, kPatrolBox, BN_CLICKED)) {
    if (IsChecked(window, kPatrolBox)) {
      auto data = std::make_unique<PatrolPointData>();
      // New data starts with the idle time the edit shows; the rest keeps its defaults. The extra
      // data list then takes ownership.
      data->SetIdleTime(GetDlgItemFloat(window, kIdleTimeEdit));
      extra.SetPatrolRefData(std::move(data));
    } else {
      extra.SetPatrolRefData(nullptr);
    }
    ShowData(reference, window);
  } else if (IsCommand(message, wParam, kIdleTimeEdit, EN_CHANGE) && !g_filling) {
    if (PatrolPointData* data = extra.GetPatrolRefData()) data->SetIdleTime(GetDlgItemFloat(window, kIdleTimeEdit));
  } else if (IsCommand(message, wParam, kIdleButton, BN_CLICKED) && extra.GetPatrolRefData() != nullptr) {
    PackageEventActionControls::HandleIdleButton(extra.GetPatrolRefData()->GetAction(), window, kIdleButton);
  } else if (IsCommand(message, wParam, kTopicCombo, CBN_SELCHANGE) && !g_filling) {
    if (PatrolPointData* data = extra.GetPatrolRefData()) PackageEventActionControls::ReadTopic(data->GetAction(), window);
  } else {
    return false;
  }
  if (result != nullptr) *result = 0;
  return true;
}

void ReferencePatrolPage::Read(QRNObjectREFR* reference, HWND window) {
  if (PatrolPointData* data = reference->GetExtraDataList().GetPatrolRefData()) {
    data->SetIdleTime(GetDlgItemFloat(window, kIdleTimeEdit));
    PackageEventActionControls::ReadTopic(data->GetAction(), window);
  }
}
