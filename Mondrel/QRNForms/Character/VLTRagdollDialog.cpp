#include "Mondrel/QRNForms/Character/VLTRagdollDialog.h"

#include <cstdio>
#include <map>
#include <memory>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/VLTBodyPartData.h"
#include "QRNShared/QRNForms/Character/VLTRagdoll.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXHavok/RagdollFeedbackData.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRagdollController.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kRagdollPageKey = 376;
const char* const kTabTexts[VLTRagdollDialog::kPageCount] = {"常规",     "Feedback",  "Foot IK",
                                                              "Look IK", "Grab IK",   "Pose Matching"};

// The preview actor picked in 5092 and not yet applied, per open dialog.
std::map<HWND, QRNForm*> s_pendingActors;

// The statuses of the last preview build: 0 success, 1 warning, 2 failure.
struct PreviewStatus {
  int m_controller = -1;
  int m_skeletonMap = -1;
  int m_powered = -1;
};
std::map<HWND, PreviewStatus> s_statuses;

// The live preview of one open dialog: the ragdoll's skeleton model loaded
// by a working reference, a physics world of its own holding the model's
// bodies, and the controller built on it, stepped by the dialog's timer.
constexpr UINT_PTR kPreviewTimer = 376;
constexpr UINT kPreviewTickMilliseconds = 50;
struct Preview {
  std::unique_ptr<QRNObjectSTAT> m_static;
  QRNObjectREFR* m_reference = nullptr;
  NiPointer<phxWorld> m_world;
  std::vector<phxCollisionObject*> m_objects;
  std::unique_ptr<phxRagdollController> m_controller;
  RagdollFeedbackData m_feedback;

  ~Preview() {
    m_controller.reset();
    if (m_world != nullptr)
      for (phxCollisionObject* object : m_objects) m_world->RemoveObject(object);
    m_objects.clear();
    m_world = nullptr;
    if (m_reference != nullptr) QRNObjectREFR::Release(m_reference);
  }
};
std::map<HWND, std::unique_ptr<Preview>> s_previews;

phxRagdollController* PreviewController(HWND window) {
  const auto found = s_previews.find(window);
  return found != s_previews.end() && found->second->m_controller != nullptr && found->second->m_controller->IsValid()
             ? found->second->m_controller.get()
             : nullptr;
}

void CollectCollisionObjects(NiAVObject* object, std::vector<phxCollisionObject*>& out) {
  if (object == nullptr) return;
  if (auto* collision = NiDynamicCast<phxCollisionObject>(object->GetCollisionObject())) out.push_back(collision);
  if (auto* node = NiDynamicCast<NiNode>(object))
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) CollectCollisionObjects(node->GetAt(i), out);
}

// The form's feedback settings as the controller reads them.
void CopyFeedback(const VLTRagdoll* form, RagdollFeedbackData& out) {
  out.m_enabled = form->m_feedback.m_enabled;
  for (uint32_t i = 0; i < RagdollFeedbackData::kFloatCount; ++i) out.m_values[i] = form->m_feedback.m_gains.m_values[i];
  out.m_ints[0] = form->m_feedback.m_gains.m_projectileImpulse;
  out.m_ints[1] = form->m_feedback.m_gains.m_meleeImpulse;
  out.m_bones = form->m_feedback.m_dynamicBones;
}

void SetShownPage(HWND window, int templateID) {
  if (HWND tabs = GetDlgItem(window, VLTRagdollDialog::kTabs)) SetWindowLongPtrA(tabs, GWLP_USERDATA, LONG_PTR(templateID));
}

void ShowControl(HWND window, int id, bool show) {
  if (HWND control = GetDlgItem(window, id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void ShowStatusTexts(HWND window) {
  const PreviewStatus& status = s_statuses[window];
  ShowControl(window, 5132, status.m_controller == 0);
  ShowControl(window, 5135, status.m_controller == 2);
  ShowControl(window, 5134, status.m_skeletonMap == 0);
  ShowControl(window, 5140, status.m_skeletonMap == 1);
  ShowControl(window, 5136, status.m_skeletonMap == 2);
  ShowControl(window, 5131, status.m_powered == 0);
  ShowControl(window, 5141, status.m_powered == 1);
  ShowControl(window, 5133, status.m_powered == 2);
  ShowControl(window, 5236, false);
}

QRNForm* PendingActor(VLTRagdoll* form, HWND window) {
  const auto found = s_pendingActors.find(window);
  return found != s_pendingActors.end() ? found->second : form->GetPreviewActor();
}

void FillBodyPartDataCombo(VLTRagdoll* form, HWND window) {
  HWND combo = GetDlgItem(window, VLTRagdollDialog::kBodyPartDataCombo);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, "NONE", nullptr, false);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeBPTD); ++i) {
      auto* data = dynamic_cast<VLTBodyPartData*>(handler->GetFormAt(kFormTypeBPTD, i));
      if (data == nullptr || data->QRNModel::GetModelPath()[0] == '\0') continue;
      ComboBoxAddItem(combo, data->GetFormEditorID(), data, false);
    }
  }
  VLTBodyPartData* shown = form->GetBodyPartData() != nullptr ? form->GetBodyPartData() : form->m_pendingBodyPartData;
  if (ComboBoxSelectByData(combo, shown) < 0) ComboBoxSetCurSel(combo, 0);
  EnableWindow(combo, form->GetBodyPartData() == nullptr);
}

// The NPCs whose race uses the chosen body part data. The race's body part
// data is resolved at load; an NPC without a race, or a race without its own,
// uses the default body part data.
void FillPreviewActorCombo(VLTRagdoll* form, HWND window) {
  HWND combo = GetDlgItem(window, VLTRagdollDialog::kPreviewActorCombo);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, "NONE", nullptr, false);
  QRNForm* actor = PendingActor(form, window);
  const QRNForm* chosen = form->m_pendingBodyPartData != nullptr ? form->m_pendingBodyPartData : form->GetBodyPartData();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  for (uint32_t i = 0; handler != nullptr && chosen != nullptr && i < handler->GetFormCount(kFormTypeNPC_); ++i) {
    auto* npc = dynamic_cast<QRNNPC*>(handler->GetFormAt(kFormTypeNPC_, i));
    if (npc == nullptr) continue;
    const auto* race = dynamic_cast<const QRNRace*>(npc->GetRace());
    const QRNForm* body = race != nullptr ? race->GetBodyPartData() : nullptr;
    if (body == nullptr) body = VLTBodyPartData::GetDefaultBodyPartData();
    if (body != chosen) continue;
    ComboBoxAddItem(combo, npc->GetFormEditorID(), npc, false);
  }
  if (ComboBoxSelectByData(combo, actor) < 0) ComboBoxSetCurSel(combo, 0);
}

template <class Entry>
void FillNameList(HWND window, int listID, const VLTRagdollIKSystem<Entry>& system) {
  HWND list = GetDlgItem(window, listID);
  if (list == nullptr) return;
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < system.m_names.size(); ++i) ListBoxAddItem(list, system.m_names[i].c_str(), reinterpret_cast<void*>(i));
}

// Without a controller the systems cannot be switched: their boxes are off
// and disabled. With one a box is enabled and shows whether the system is on.
void SwitchOffSystem(HWND window, int box, bool on = false) {
  const bool controller = PreviewController(window) != nullptr;
  CheckDlgButton(window, box, controller && on ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(window, box), controller ? TRUE : FALSE);
}

void SetSlider(HWND window, int id, float value) {
  if (HWND slider = GetDlgItem(window, id)) {
    SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageA(slider, TBM_SETPOS, TRUE, LPARAM(int(value * 100.0f + 0.5f)));
  }
}

void FillPage(VLTRagdoll* form, HWND window, int templateID) {
  switch (templateID) {
    case 377:
      FillBodyPartDataCombo(form, window);
      FillPreviewActorCombo(form, window);
      ShowStatusTexts(window);
      break;
    case 3335: {
      static constexpr int kSliders[] = {5120, 5121, 1016, 1017, 1018, 1019, 1020};
      static constexpr int kEdits[] = {5122, 5123, 5124, 5125, 5126, 5127};
      const float* values = form->m_feedback.m_gains.m_values;
      for (int i = 0; i < 7; ++i) SetSlider(window, kSliders[i], values[i]);
      for (int i = 0; i < 6; ++i) SetDlgItemFloat(window, kEdits[i], values[7 + i], 2);
      SetDlgItemInt(window, 1009, UINT(form->m_feedback.m_gains.m_projectileImpulse / 1000), TRUE);
      SetDlgItemInt(window, 1010, UINT(form->m_feedback.m_gains.m_meleeImpulse / 1000), TRUE);
      EnableWindow(GetDlgItem(window, 5164), FALSE);
      EnableWindow(GetDlgItem(window, 5163), FALSE);
      {
        phxRagdollController* controller = PreviewController(window);
        SwitchOffSystem(window, 5180, controller != nullptr && controller->IsFeedbackOn());
      }
      break;
    }
    case 3339:
      SwitchOffSystem(window, 5181);
      FillNameList(window, 5159, form->m_footIK);
      break;
    case 3340:
      SwitchOffSystem(window, 5183);
      FillNameList(window, 5162, form->m_lookIK);
      break;
    case 3341:
      SwitchOffSystem(window, 5182);
      FillNameList(window, 5161, form->m_grabIK);
      break;
    case 3342:
      {
        phxRagdollController* controller = PreviewController(window);
        SwitchOffSystem(window, 5184, controller != nullptr && controller->IsPoseMatchingActive());
      }
      SetDlgItemTextA(window, 5158, form->m_poseArrayPath.c_str());
      EnableWindow(GetDlgItem(window, 5255), FALSE);
      EnableWindow(GetDlgItem(window, 5256), FALSE);
      EnableWindow(GetDlgItem(window, 5241), FALSE);
      EnableWindow(GetDlgItem(window, 5242), FALSE);
      break;
    default: break;
  }
}

// The controller-bound pages read back only while a controller exists, and
// none can be built yet: only the general page's pending choices are dropped.
void ReadPage(VLTRagdoll* form, HWND window, int templateID) {
  if (templateID != 377) return;
  form->m_pendingBodyPartData = form->GetBodyPartData();
  s_pendingActors.erase(window);
}

void ShowTab(VLTRagdoll* form, HWND window) {
  SetFocus(nullptr);
  const int shown = VLTRagdollDialog::ShownPage(window);
  if (shown != 0) {
    ReadPage(form, window, shown);
    if (BaseExtraList* list = QRNDialog::GetExtraList(window)) list->RemoveExtra(uint8_t(kDialogExtraSubWindow));
    SetShownPage(window, 0);
  }
  HWND tabs = GetDlgItem(window, VLTRagdollDialog::kTabs);
  const int page = tabs != nullptr ? int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) : -1;
  if (page < 0 || page >= VLTRagdollDialog::kPageCount) return;
  const int templateID = VLTRagdollDialog::kPageTemplates[page];
  auto* sub = new QRNSubWindow;
  if (!sub->CreateInTab(window, tabs, templateID) || !QRNDialog::AddSubWindow(window, kRagdollPageKey, sub)) {
    ReportWarning(WarningCategory::Forms, "Failed to create tab window.");
    delete sub;
    return;
  }
  SetShownPage(window, templateID);
  sub->EnableControls(true);
  FillPage(form, window, templateID);
  SetFocus(tabs);
  InvalidateRect(window, nullptr, TRUE);
}

// Preview: the choices become pending; another body part data resets the
// ragdoll's settings; then the ragdoll's skeleton model is loaded into a
// world of the dialog's own and a controller is built on it. Its answers
// become the three statuses; the timer then steps it.
void BuildPreview(VLTRagdoll* form, HWND window) {
  form->m_pendingBodyPartData =
      static_cast<VLTBodyPartData*>(ComboBoxGetSelectedData(GetDlgItem(window, VLTRagdollDialog::kBodyPartDataCombo)));
  s_pendingActors[window] =
      static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, VLTRagdollDialog::kPreviewActorCombo)));
  const bool sameBodyPartData = form->m_pendingBodyPartData == form->GetBodyPartData();
  if (!sameBodyPartData) form->InitFormData();
  auto preview = std::make_unique<Preview>();
  NiAVObject* root = nullptr;
  if (form->QRNModel::GetModelPath()[0] != '\0') {
    preview->m_static = std::make_unique<QRNObjectSTAT>();
    preview->m_static->MakeTemporary();
    preview->m_static->SetModelPath(form->QRNModel::GetModelPath());
    preview->m_reference = new QRNObjectREFR;
    preview->m_reference->MakeTemporary();
    preview->m_reference->SetBaseObject(preview->m_static.get());
    root = preview->m_reference->Load3D();
  }
  if (root != nullptr) {
    root->Update(0.0f);
    preview->m_world = new phxWorld(hkpWorldCinfo());
    CollectCollisionObjects(root, preview->m_objects);
    for (phxCollisionObject* object : preview->m_objects) preview->m_world->AddObject(object);
    preview->m_controller = std::make_unique<phxRagdollController>(root, root, nullptr);
  }
  phxRagdollController* controller = preview->m_controller.get();
  PreviewStatus status{2, 2, 2};
  if (controller != nullptr && controller->IsValid()) {
    status.m_controller = 0;
    if (controller->HasPoweredConstraints()) {
      status.m_powered = 0;
    } else if (controller->EnsurePoweredMotors()) {
      status.m_powered = 1;
      ReportWarning(WarningCategory::MasterFile,
                    "Skeleton for ragdoll '%s' (%08X) does not have powered constraints.  Please update the max file & "
                    "re-export.",
                    form->GetFormEditorID(), form->GetFormID());
    }
    status.m_skeletonMap = controller->AreMappersAligned() ? 0 : 1;
  }
  s_statuses[window] = status;
  ShowStatusTexts(window);
  if (status.m_controller != 0) {
    s_previews.erase(window);
    return;
  }
  CopyFeedback(form, preview->m_feedback);
  controller->SetFeedbackData(&preview->m_feedback);
  const bool hadController = PreviewController(window) != nullptr;
  if (hadController && sameBodyPartData) controller->ApplyFeedbackBones();
  controller->Activate();
  s_previews[window] = std::move(preview);
  form->SetBodyPartData(form->m_pendingBodyPartData);
  form->SetPreviewActor(s_pendingActors[window]);
  SetTimer(window, kPreviewTimer, kPreviewTickMilliseconds, nullptr);
}

// A preview tick: the debug skeletons the boxes ask for, then one step of
// the controller and of its world.
void TickPreview(HWND window) {
  phxRagdollController* controller = PreviewController(window);
  if (controller == nullptr) return;
  controller->ShowDebugLines(IsDlgButtonChecked(window, 5119) == BST_CHECKED,
                             IsDlgButtonChecked(window, 5128) == BST_CHECKED,
                             IsDlgButtonChecked(window, 5130) == BST_CHECKED);
  const float seconds = float(kPreviewTickMilliseconds) / 1000.0f;
  controller->Update(seconds);
  controller->ApplyFeedback();
  if (phxWorld* world = s_previews[window]->m_world) world->GetWorld()->stepFixed(seconds);
}

}  // namespace

void VLTRagdollDialog::Install() {
  VLTRagdoll::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTRagdoll::SetDialogFunctions(functions);
}

int VLTRagdollDialog::ShownPage(HWND window) {
  HWND tabs = GetDlgItem(window, kTabs);
  return tabs != nullptr ? int(GetWindowLongPtrA(tabs, GWLP_USERDATA)) : 0;
}

void VLTRagdollDialog::SetFormDialog(VLTRagdoll* form, HWND window) {
  HWND tabs = GetDlgItem(window, kTabs);
  if (tabs != nullptr) {
    const int selected = int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
    if (ShownPage(window) != 0) {
      if (BaseExtraList* list = QRNDialog::GetExtraList(window)) list->RemoveExtra(uint8_t(kDialogExtraSubWindow));
      SetShownPage(window, 0);
    }
    SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
    for (int page = 0; page < kPageCount; ++page) {
      TabControlInsertItem(tabs, page, kTabTexts[page], reinterpret_cast<void*>(intptr_t(kPageTemplates[page])));
    }
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(selected > 0 && selected < kPageCount ? selected : 0), 0);
    NMHDR header = {tabs, UINT_PTR(kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(window, WM_NOTIFY, kTabs, reinterpret_cast<LPARAM>(&header));
  }
  form->QRNForm::SetFormDialog(window);
}

void VLTRagdollDialog::GetFormDialog(VLTRagdoll* form, HWND window) {
  const int shown = ShownPage(window);
  if (shown != 0) ReadPage(form, window, shown);
  form->QRNForm::GetFormDialog(window);
}

bool VLTRagdollDialog::HandleMessage(VLTRagdoll* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                     INT_PTR* result) {
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(kTabs) && header->code == UINT(TCN_SELCHANGE)) {
      ShowTab(form, window);
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  if (message == WM_COMMAND && ShownPage(window) == 377) {
    if (LOWORD(wParam) == kBodyPartDataCombo && HIWORD(wParam) == CBN_SELCHANGE) {
      form->m_pendingBodyPartData =
          static_cast<VLTBodyPartData*>(ComboBoxGetSelectedData(GetDlgItem(window, kBodyPartDataCombo)));
      FillPreviewActorCombo(form, window);
      return true;
    }
    if (LOWORD(wParam) == kPreviewButton && HIWORD(wParam) == BN_CLICKED) {
      BuildPreview(form, window);
      return true;
    }
  }
  if (message == WM_TIMER && wParam == kPreviewTimer) {
    TickPreview(window);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message == WM_COMMAND && ShownPage(window) == 3335 && LOWORD(wParam) == 5180 && HIWORD(wParam) == BN_CLICKED) {
    if (phxRagdollController* controller = PreviewController(window)) {
      controller->SetFeedback(IsDlgButtonChecked(window, 5180) == BST_CHECKED);
    }
  }
  if (message == WM_DESTROY) {
    KillTimer(window, kPreviewTimer);
    s_previews.erase(window);
    s_pendingActors.erase(window);
    s_statuses.erase(window);
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
