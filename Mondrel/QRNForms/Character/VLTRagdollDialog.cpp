#include "Mondrel/QRNForms/Character/VLTRagdollDialog.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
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
#include "QRNShared/misc/AttachEffectShaderProperties.h"
#include "Platform/Havok/hkaSkeleton.h"
#include "QXHavok/RagdollFeedbackData.h"
#include "QXHavok/phxPoseArray.h"
#include "QXMain/QXStream.h"
#include "QXMain/QXModelDB.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Gamebryo/CoreLibs/NiAnimation/NiQXBoneLODController.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiLinesData.h"
#include "Platform/Havok/hkpMouseSpringAction.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxMouseSpringAction.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXShader/QXShaderProperty.h"
#include "QXHavok/phxRagdollController.h"
#include "QXHavok/phxRagdollSettings.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXEffectShaderStep.h"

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
constexpr int kRagdollPreviewItem = 2175;
constexpr UINT kPreviewTickMilliseconds = 50;
struct Preview {
  std::unique_ptr<QRNObjectSTAT> m_static;
  QRNObjectREFR* m_reference = nullptr;
  NiPointer<phxWorld> m_world;
  std::vector<phxCollisionObject*> m_objects;
  std::unique_ptr<phxRagdollController> m_controller;
  // The dialog's preview control 2175 (owned by the dialog) and the root shown in it.
  QRNPreviewControl* m_control = nullptr;
  NiPointer<NiAVObject> m_root;
  // The skeleton's bone level-of-detail controller, when it has one.
  NiQXBoneLODController* m_boneLOD = nullptr;
  RagdollFeedbackData m_feedback;
  // The model's kit animations (list 2114) run on this clock (seconds),
  // advanced by the ticks times the speed of slider 2180.
  float m_animationTime = 0.0f;

  ~Preview() {
    m_controller.reset();
    if (m_world != nullptr)
      for (phxCollisionObject* object : m_objects) m_world->RemoveObject(object);
    m_objects.clear();
    if (m_control != nullptr && m_root != nullptr) m_control->DetachObject(m_root);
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

// The value controls of the feedback, foot IK and pose matching pages,
// which follow their page's switch (the lists and entry buttons do not).
constexpr int kFeedbackSliders[] = {5120, 5121, 1016, 1017, 1018, 1019, 1020};
constexpr int kFeedbackEdits[] = {5122, 5123, 5124, 5125, 5126, 5127};
// The gain each slider and edit shows: blend, hierarchy, acceleration,
// velocity, position, snap, damping; snap linear velocity, linear distance,
// angular velocity, angular distance, position linear and angular velocity.
using FeedbackValue = VLTRagdollFeedbackGains::Value;
constexpr FeedbackValue kFeedbackSliderValues[] = {
    VLTRagdollFeedbackGains::kBlend,         VLTRagdollFeedbackGains::kHierarchyGain,
    VLTRagdollFeedbackGains::kAccelerationGain, VLTRagdollFeedbackGains::kVelocityGain,
    VLTRagdollFeedbackGains::kPositionGain,  VLTRagdollFeedbackGains::kSnapGain,
    VLTRagdollFeedbackGains::kVelocityDamping};
constexpr FeedbackValue kFeedbackEditValues[] = {
    VLTRagdollFeedbackGains::kSnapMaxLinearVelocity,  VLTRagdollFeedbackGains::kSnapMaxLinearDistance,
    VLTRagdollFeedbackGains::kSnapMaxAngularVelocity, VLTRagdollFeedbackGains::kSnapMaxAngularDistance,
    VLTRagdollFeedbackGains::kPositionMaxLinearVelocity, VLTRagdollFeedbackGains::kPositionMaxAngularVelocity};
constexpr int kFootIKGainSliders[] = {5175, 5176, 5177, 5178, 5179};
constexpr int kPoseMatchingSliders[] = {5244, 5246, 5249, 5251};

void FollowSystemSwitch(HWND window, int templateID) {
  auto follow = [&](int box, std::initializer_list<const int*> groups, std::initializer_list<size_t> sizes) {
    const BOOL on = IsDlgButtonChecked(window, box) == BST_CHECKED ? TRUE : FALSE;
    auto size = sizes.begin();
    for (const int* group : groups) {
      for (size_t i = 0; i < *size; ++i) EnableWindow(GetDlgItem(window, group[i]), on);
      ++size;
    }
    return on;
  };
  if (templateID == 3335) {
    follow(5180, {kFeedbackSliders, kFeedbackEdits}, {std::size(kFeedbackSliders), std::size(kFeedbackEdits)});
  } else if (templateID == 3339) {
    follow(5181, {kFootIKGainSliders}, {std::size(kFootIKGainSliders)});
  } else if (templateID == 3342) {
    const BOOL on = follow(5184, {kPoseMatchingSliders}, {std::size(kPoseMatchingSliders)});
    EnableWindow(GetDlgItem(window, 5257), on);
  }
}

// The feedback values the page's controls show: value 1 (the blend) and the
// gains from the sliders (/ 100), the maxima from the edits.
void ReadFeedbackControls(HWND window, float (&values)[VLTRagdollFeedbackGains::kFloatCount]) {
  for (size_t i = 0; i < std::size(kFeedbackSliders); ++i)
    values[kFeedbackSliderValues[i]] = float(SendDlgItemMessageA(window, kFeedbackSliders[i], TBM_GETPOS, 0, 0)) / 100.0f;
  for (size_t i = 0; i < std::size(kFeedbackEdits); ++i)
    values[kFeedbackEditValues[i]] = GetDlgItemFloat(window, kFeedbackEdits[i]);
}

// The pose matching values from the page's sliders and box (motor strength
// slider x 100, delay / 10, allowance / 100, displacement / 10).
void ReadPoseMatchingControls(HWND window, VLTRagdollPoseMatching& matching) {
  auto position = [&](int id) { return float(SendDlgItemMessageA(window, id, TBM_GETPOS, 0, 0)); };
  matching.m_values[VLTRagdollPoseMatching::kMotorStrength] = position(5244) * 100.0f;
  matching.m_values[VLTRagdollPoseMatching::kActivationDelay] = position(5246) / 10.0f;
  matching.m_values[VLTRagdollPoseMatching::kErrorAllowance] = position(5249) / 100.0f;
  matching.m_values[VLTRagdollPoseMatching::kDisableDisplacement] = position(5251) / 10.0f;
  matching.m_disableWhileMoving = IsDlgButtonChecked(window, 5257) == BST_CHECKED ? 1 : 0;
}

// Whether ragdoll bone lies below ancestor (not the bone itself).
bool IsBoneBelow(const hkaSkeleton& skeleton, int bone, int ancestor) {
  for (int b = skeleton.getParent(bone); b >= 0; b = skeleton.getParent(b))
    if (b == ancestor) return true;
  return false;
}

// A bone combo box: the preview controller's ragdoll bones by name (item
// data the bone index), all of them (below = -1) or those below a bone,
// leaving out the listed ones.
void FillBoneCombo(HWND window, int id, int below, const std::vector<uint16_t>& leaveOut) {
  HWND combo = GetDlgItem(window, id);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  phxRagdollController* controller = PreviewController(window);
  const hkaSkeleton* skeleton = controller != nullptr ? controller->GetRagdollSkeleton() : nullptr;
  for (int bone = 0; skeleton != nullptr && bone < skeleton->getNumBones(); ++bone) {
    if (below >= 0 && !IsBoneBelow(*skeleton, bone, below)) continue;
    if (std::find(leaveOut.begin(), leaveOut.end(), uint16_t(bone)) != leaveOut.end()) continue;
    ComboBoxAddItem(combo, skeleton->m_bones[size_t(bone)].c_str(), reinterpret_cast<void*>(intptr_t(bone)), false);
  }
}

// The legs, heads and arms of the three IK pages: a list of entries with add,
// remove and edit buttons, and the controls of the selected entry, enabled
// while it is edited. Finishing the edit stores the controls into the entry.
struct RagdollEntryPage {
  int m_page, m_box, m_list, m_add, m_remove, m_edit, m_name;
  int m_bones[3];
  int m_boneCount;
  const char* m_newName;
  const char* m_editCaption;
};
constexpr RagdollEntryPage kRagdollLegPage{3339, 5181, 5159, 3681, 3682, 3683, 5148, {5145, 5146, 5147}, 3, "New Leg", "Edit Leg"};
constexpr RagdollEntryPage kRagdollHeadPage{3340, 5183, 5162, 5140, 5141, 5146, 5149, {5154, 5155, 0}, 2, "New Head", "Edit Head"};
constexpr RagdollEntryPage kRagdollArmPage{3341, 5182, 5161, 5167, 5168, 5169, 5150, {5151, 5152, 5153}, 3, "New Arm", "Edit Arm"};
constexpr const char* kFinishEditCaption = "Finish Edit";
// The leg values shown (ankle heights, knee angles) and their edits.
constexpr int kRagdollLegEdits[] = {5173, 5172, 5174, 1009, 5170, 5171};

// Whether the shown page's entry is being edited, per open dialog.
std::map<HWND, bool> s_entryEditing;

std::array<uint16_t*, 3> EntryBones(VLTRagdollLeg& leg) { return {&leg.m_thigh, &leg.m_calf, &leg.m_foot}; }
std::array<uint16_t*, 3> EntryBones(VLTRagdollHead& head) { return {&head.m_neck, &head.m_head, nullptr}; }
std::array<uint16_t*, 3> EntryBones(VLTRagdollArm& arm) { return {&arm.m_upperArm, &arm.m_forearm, &arm.m_hand}; }

// Each kind's values: shown (none: cleared), stored, enabled.
void ShowEntryValues(HWND window, const VLTRagdollLeg* leg) {
  CheckDlgButton(window, 1007, leg != nullptr && leg->m_alignToGround != 0 ? BST_CHECKED : BST_UNCHECKED);
  for (int i = 0; i < 6; ++i) {
    if (leg != nullptr) SetDlgItemFloat(window, kRagdollLegEdits[i], leg->m_values[i], 2);
    else SetDlgItemTextA(window, kRagdollLegEdits[i], "");
  }
}
void StoreEntryValues(HWND window, VLTRagdollLeg& leg) {
  leg.m_alignToGround = IsDlgButtonChecked(window, 1007) == BST_CHECKED ? 1 : 0;
  for (int i = 0; i < 6; ++i) leg.m_values[i] = GetDlgItemFloat(window, kRagdollLegEdits[i]);
}
void EnableEntryValues(HWND window, const VLTRagdollLeg*, bool on) {
  EnableWindow(GetDlgItem(window, 1007), on ? TRUE : FALSE);
  for (int id : kRagdollLegEdits) EnableWindow(GetDlgItem(window, id), on ? TRUE : FALSE);
}
void ShowEntryValues(HWND window, const VLTRagdollHead* head) {
  if (head != nullptr) SetDlgItemFloat(window, 5145, head->m_values[VLTRagdollHead::kLimitCone], 2);
  else SetDlgItemTextA(window, 5145, "");
  SetSlider(window, 5143, head != nullptr ? head->m_values[VLTRagdollHead::kGazeGain] : 0.0f);
  SetSlider(window, 5144, head != nullptr ? head->m_values[VLTRagdollHead::kTargetGain] : 0.0f);
}
void StoreEntryValues(HWND window, VLTRagdollHead& head) {
  head.m_values[VLTRagdollHead::kLimitCone] = GetDlgItemFloat(window, 5145);
  head.m_values[VLTRagdollHead::kGazeGain] = float(SendDlgItemMessageA(window, 5143, TBM_GETPOS, 0, 0)) / 100.0f;
  head.m_values[VLTRagdollHead::kTargetGain] = float(SendDlgItemMessageA(window, 5144, TBM_GETPOS, 0, 0)) / 100.0f;
}
void EnableEntryValues(HWND window, const VLTRagdollHead*, bool on) {
  for (int id : {5145, 5143, 5144}) EnableWindow(GetDlgItem(window, id), on ? TRUE : FALSE);
}
void ShowEntryValues(HWND, const VLTRagdollArm*) {}
void StoreEntryValues(HWND, VLTRagdollArm&) {}
void EnableEntryValues(HWND, const VLTRagdollArm*, bool) {}

template <class Entry>
void EnableEntryControls(HWND window, const RagdollEntryPage& page, bool on) {
  EnableWindow(GetDlgItem(window, page.m_name), on ? TRUE : FALSE);
  for (int i = 0; i < page.m_boneCount; ++i) EnableWindow(GetDlgItem(window, page.m_bones[i]), on ? TRUE : FALSE);
  EnableEntryValues(window, static_cast<const Entry*>(nullptr), on);
}

// Combo boxes after the first: each lists the bones below the one chosen before it.
void FillFollowingBoneCombos(HWND window, const RagdollEntryPage& page, int changed) {
  for (int i = changed + 1; i < page.m_boneCount; ++i) SendDlgItemMessageA(window, page.m_bones[i], CB_RESETCONTENT, 0, 0);
  if (changed + 1 >= page.m_boneCount) return;
  HWND combo = GetDlgItem(window, page.m_bones[changed]);
  if (combo == nullptr || SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) return;
  FillBoneCombo(window, page.m_bones[changed + 1], int(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(combo))), {});
}

// Shows entry index of the system in the page's controls (none: all cleared).
template <class Entry>
void ShowEntry(HWND window, const RagdollEntryPage& page, VLTRagdollIKSystem<Entry>& system, int index) {
  const bool shown = index >= 0 && size_t(index) < system.m_entries.size();
  SetDlgItemTextA(window, page.m_name, shown ? system.m_names[size_t(index)].c_str() : "");
  for (int i = 0; i < page.m_boneCount; ++i) SendDlgItemMessageA(window, page.m_bones[i], CB_RESETCONTENT, 0, 0);
  if (!shown) {
    ShowEntryValues(window, static_cast<const Entry*>(nullptr));
    return;
  }
  Entry& entry = system.m_entries[size_t(index)];
  const std::array<uint16_t*, 3> bones = EntryBones(entry);
  FillBoneCombo(window, page.m_bones[0], -1, {});
  for (int i = 0; i < page.m_boneCount; ++i) {
    if (*bones[size_t(i)] == 0xFFFF) break;
    HWND combo = GetDlgItem(window, page.m_bones[i]);
    if (ComboBoxSelectByData(combo, reinterpret_cast<void*>(intptr_t(*bones[size_t(i)]))) < 0) break;
    FillFollowingBoneCombos(window, page, i);
  }
  ShowEntryValues(window, &entry);
}

template <class Entry>
void SetEntryEditing(HWND window, const RagdollEntryPage& page, bool editing) {
  s_entryEditing[window] = editing;
  EnableWindow(GetDlgItem(window, page.m_add), editing ? FALSE : TRUE);
  EnableWindow(GetDlgItem(window, page.m_remove), editing ? FALSE : TRUE);
  SetDlgItemTextA(window, page.m_edit, editing ? kFinishEditCaption : page.m_editCaption);
  EnableEntryControls<Entry>(window, page, editing);
}

int SelectedEntry(HWND window, const RagdollEntryPage& page) {
  return int(SendDlgItemMessageA(window, page.m_list, LB_GETCURSEL, 0, 0));
}

template <class Entry>
void FillEntryPage(HWND window, const RagdollEntryPage& page, VLTRagdollIKSystem<Entry>& system) {
  phxRagdollController* controller = PreviewController(window);
  SwitchOffSystem(window, page.m_box, controller != nullptr && system.m_enabled != 0);
  FillNameList(window, page.m_list, system);
  SetEntryEditing<Entry>(window, page, false);
  ShowEntry(window, page, system, -1);
  FillBoneCombo(window, page.m_bones[0], 0, {});
  EnableWindow(GetDlgItem(window, page.m_remove), FALSE);
  EnableWindow(GetDlgItem(window, page.m_edit), FALSE);
}

// The page's commands; false for a message that is not one of them.
template <class Entry>
bool HandleEntryCommand(HWND window, const RagdollEntryPage& page, VLTRagdollIKSystem<Entry>& system, int id, int code) {
  if (id == page.m_add && code == BN_CLICKED) {
    system.Add(Entry(), page.m_newName);
    FillNameList(window, page.m_list, system);
    const int last = int(system.m_entries.size()) - 1;
    SendDlgItemMessageA(window, page.m_list, LB_SETCURSEL, WPARAM(last), 0);
    ShowEntry(window, page, system, last);
    EnableWindow(GetDlgItem(window, page.m_remove), TRUE);
    EnableWindow(GetDlgItem(window, page.m_edit), TRUE);
    return true;
  }
  if (id == page.m_remove && code == BN_CLICKED) {
    const int selected = SelectedEntry(window, page);
    if (selected >= 0) system.RemoveAt(uint32_t(selected));
    FillNameList(window, page.m_list, system);
    SendDlgItemMessageA(window, page.m_list, LB_SETCURSEL, WPARAM(-1), 0);
    ShowEntry(window, page, system, -1);
    EnableWindow(GetDlgItem(window, page.m_remove), FALSE);
    EnableWindow(GetDlgItem(window, page.m_edit), FALSE);
    return true;
  }
  if (id == page.m_edit && code == BN_CLICKED) {
    if (!s_entryEditing[window]) {
      SetEntryEditing<Entry>(window, page, true);
      return true;
    }
    SetEntryEditing<Entry>(window, page, false);
    const int selected = SelectedEntry(window, page);
    if (selected < 0 || size_t(selected) >= system.m_entries.size()) return true;
    Entry& entry = system.m_entries[size_t(selected)];
    char name[VLTRagdollIKSystem<Entry>::kMaxNameLength + 1] = "";
    GetDlgItemTextA(window, page.m_name, name, int(sizeof name));
    system.m_names[size_t(selected)] = name;
    const std::array<uint16_t*, 3> bones = EntryBones(entry);
    for (int i = 0; i < page.m_boneCount; ++i) {
      HWND combo = GetDlgItem(window, page.m_bones[i]);
      const bool chosen = combo != nullptr && SendMessageA(combo, CB_GETCURSEL, 0, 0) >= 0;
      *bones[size_t(i)] = chosen ? uint16_t(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(combo))) : uint16_t(0xFFFF);
    }
    StoreEntryValues(window, entry);
    FillNameList(window, page.m_list, system);
    SendDlgItemMessageA(window, page.m_list, LB_SETCURSEL, WPARAM(selected), 0);
    return true;
  }
  for (int i = 0; i + 1 < page.m_boneCount; ++i) {
    if (id == page.m_bones[i] && code == CBN_SELCHANGE) {
      FillFollowingBoneCombos(window, page, i);
      return true;
    }
  }
  if (id == page.m_list && code == LBN_SELCHANGE) {
    for (int button : {page.m_add, page.m_remove, page.m_edit}) EnableWindow(GetDlgItem(window, button), TRUE);
    SetEntryEditing<Entry>(window, page, false);
    ShowEntry(window, page, system, SelectedEntry(window, page));
    return true;
  }
  if (id == page.m_box && code == BN_CLICKED) {
    system.m_enabled = IsDlgButtonChecked(window, page.m_box) == BST_CHECKED ? 1 : 0;
    SetEntryEditing<Entry>(window, page, false);
    EnableWindow(GetDlgItem(window, page.m_edit), FALSE);
    return true;
  }
  return false;
}

std::string RagdollBoneName(HWND window, uint16_t bone) {
  phxRagdollController* controller = PreviewController(window);
  const hkaSkeleton* skeleton = controller != nullptr ? controller->GetRagdollSkeleton() : nullptr;
  if (skeleton != nullptr && bone < skeleton->getNumBones()) return skeleton->m_bones[bone];
  char text[16];
  std::snprintf(text, sizeof text, "%u", unsigned(bone));
  return text;
}

// The feedback page's dynamic bones: list 5166 from the form, combo 1021
// with the bones below the first that are not listed.
void FillDynamicBones(VLTRagdoll* form, HWND window) {
  if (HWND list = GetDlgItem(window, 5166)) {
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (uint16_t bone : form->m_feedback.m_dynamicBones)
      ListBoxAddItem(list, RagdollBoneName(window, bone).c_str(), reinterpret_cast<void*>(intptr_t(bone)));
  }
  FillBoneCombo(window, 1021, 0, form->m_feedback.m_dynamicBones);
}

// Adds the combo box's bone: its descendants not yet dynamic, then itself.
void AddDynamicBone(VLTRagdoll* form, HWND window) {
  HWND combo = GetDlgItem(window, 1021);
  phxRagdollController* controller = PreviewController(window);
  const int chosen = combo != nullptr ? int(SendMessageA(combo, CB_GETCURSEL, 0, 0)) : -1;
  if (controller == nullptr || chosen < 0) return;
  const int bone = int(reinterpret_cast<intptr_t>(ComboBoxGetItemData(combo, chosen)));
  const hkaSkeleton* skeleton = controller->GetRagdollSkeleton();
  std::vector<uint16_t>& bones = form->m_feedback.m_dynamicBones;
  auto listed = [&](int b) { return std::find(bones.begin(), bones.end(), uint16_t(b)) != bones.end(); };
  for (int below = 0; below < skeleton->getNumBones(); ++below)
    if (IsBoneBelow(*skeleton, below, bone) && !listed(below)) bones.push_back(uint16_t(below));
  if (!listed(bone)) bones.push_back(uint16_t(bone));
  FillDynamicBones(form, window);
  if (HWND list = GetDlgItem(window, 5166)) {
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    SendMessageA(list, LB_SETCURSEL, WPARAM(count - 1), 0);
  }
  EnableWindow(GetDlgItem(window, 5164), FALSE);
  EnableWindow(GetDlgItem(window, 5163), TRUE);
}

void RemoveDynamicBone(VLTRagdoll* form, HWND window) {
  HWND list = GetDlgItem(window, 5166);
  const int selected = list != nullptr ? int(SendMessageA(list, LB_GETCURSEL, 0, 0)) : -1;
  std::vector<uint16_t>& bones = form->m_feedback.m_dynamicBones;
  if (selected < 0 || size_t(selected) >= bones.size()) return;
  bones.erase(bones.begin() + selected);
  FillDynamicBones(form, window);
  EnableWindow(GetDlgItem(window, 5163), FALSE);
}

// The pose matching page's state per open dialog: the loaded pose array
// and whether a pose test runs.
struct PoseTest {
  NiPointer<phxPoseArray> m_poses;
  bool m_testing = false;
};
std::map<HWND, PoseTest> s_poseTests;

constexpr int kMatchingBoneCombos[3] = {5156, 1022, 1023};

// A pose array file (".PSA", under Meshes\): its first object when that is
// a pose array; null when it does not load.
NiPointer<phxPoseArray> LoadPoseArray(const std::string& path) {
  if (path.empty()) return nullptr;
  char full[QXModelDB::kMaxPath];
  QRNModelDB::MakeMeshesPath(path.c_str(), full, sizeof full);
  QXStream stream;
  if (!stream.LoadFromFile(full) || stream.GetObjectCount() == 0) return nullptr;
  return NiDynamicCast<phxPoseArray>(stream.GetObjectAt(0));
}

void UpdateTestButton(VLTRagdoll* form, HWND window) {
  bool ready = PreviewController(window) != nullptr && !s_poseTests[window].m_testing;
  for (uint16_t bone : form->m_poseMatching.m_bones) ready = ready && bone != 0xFFFF;
  ready = ready && SendDlgItemMessageA(window, 5241, LB_GETCOUNT, 0, 0) > 0;
  EnableWindow(GetDlgItem(window, 5255), ready ? TRUE : FALSE);
}

// Each matching bone's combo box lists the bones the other two do not use.
void FillMatchingBoneCombos(VLTRagdoll* form, HWND window) {
  const uint16_t* bones = form->m_poseMatching.m_bones;
  for (int i = 0; i < 3; ++i) {
    FillBoneCombo(window, kMatchingBoneCombos[i], -1, {bones[(i + 1) % 3], bones[(i + 2) % 3]});
    HWND combo = GetDlgItem(window, kMatchingBoneCombos[i]);
    if (combo != nullptr && ComboBoxSelectByData(combo, reinterpret_cast<void*>(intptr_t(bones[i]))) < 0)
      ComboBoxSetCurSel(combo, -1);
  }
}

// The pose list from the loaded pose array; a path without a loaded array
// is loaded first and handed to the controller with the matching bones.
void FillPoseList(VLTRagdoll* form, HWND window) {
  HWND list = GetDlgItem(window, 5241);
  if (list != nullptr) SendMessageA(list, LB_RESETCONTENT, 0, 0);
  PoseTest& test = s_poseTests[window];
  phxRagdollController* controller = PreviewController(window);
  if (test.m_poses == nullptr && !form->m_poseArrayPath.empty()) {
    test.m_poses = LoadPoseArray(form->m_poseArrayPath);
    if (test.m_poses != nullptr && controller != nullptr) {
      phxPoseArray::Register(NiFixedString(form->m_poseArrayPath.c_str()), test.m_poses);
      const uint16_t* bones = form->m_poseMatching.m_bones;
      controller->SetUpPoseMatching(form->m_poseArrayPath.c_str(), bones[0], bones[1], bones[2]);
    }
  }
  if (test.m_poses == nullptr || list == nullptr) return;
  for (uint32_t pose = 0; pose < test.m_poses->GetPoseCount(); ++pose) {
    char text[32];
    std::snprintf(text, sizeof text, "Pose %i", int(pose));
    ListBoxAddItem(list, text, reinterpret_cast<void*>(intptr_t(pose)));
  }
  EnableWindow(GetDlgItem(window, 5242), TRUE);
  EnableWindow(list, TRUE);
}

void FillPoseMatchingPage(VLTRagdoll* form, HWND window) {
  PoseTest& test = s_poseTests[window];
  test.m_testing = false;
  if (phxRagdollController* controller = PreviewController(window)) {
    static const char* const kDefaults[3] = {"Bip01 NonAccum", "Bip01 Spine", "Bip01 Head"};
    for (int i = 0; i < 3; ++i) {
      uint16_t& bone = form->m_poseMatching.m_bones[i];
      const int found = bone == 0xFFFF ? controller->GetRagdollSkeleton()->FindBone(kDefaults[i]) : int(bone);
      if (found >= 0) bone = uint16_t(found);
    }
  }
  FillMatchingBoneCombos(form, window);
  FillPoseList(form, window);
  UpdateTestButton(form, window);
}

// The file button: a pose array chosen under Data\Meshes\ becomes the form's
// path and is loaded; Cancel empties the shown path only.
void ChoosePoseArrayFile(VLTRagdoll* form, HWND window) {
  char chosen[MAX_PATH] = {};
  if (!QRNDialog::ShowFileDialog(window, "Data\\Meshes\\", "Pose Array Files (*.PSA)\0*.psa\0", "Select Pose Array File", "psa",
                      nullptr, 0, false, chosen, sizeof chosen, form->m_poseArrayPath.c_str())) {
    SetDlgItemTextA(window, 5158, "");
    return;
  }
  SetDlgItemTextA(window, 5158, chosen);
  NiPointer<phxPoseArray> poses = LoadPoseArray(chosen);
  if (poses == nullptr) return;
  form->m_poseArrayPath = chosen;
  s_poseTests[window].m_poses = nullptr;
  FillPoseList(form, window);
  UpdateTestButton(form, window);
}

void StartPoseTest(VLTRagdoll* form, HWND window, bool start) {
  phxRagdollController* controller = PreviewController(window);
  if (controller == nullptr) return;
  s_poseTests[window].m_testing = start;
  controller->m_poseMatchingRequested = start;
  controller->SetPoseMatchingActive(start);
  // The bodies go dynamic for the test, so that the motors move them.
  controller->SetDynamic(start);
  EnableWindow(GetDlgItem(window, 5256), start ? TRUE : FALSE);
  EnableWindow(GetDlgItem(window, 5241), start ? TRUE : FALSE);
  EnableWindow(GetDlgItem(window, 5242), start ? TRUE : FALSE);
  EnableWindow(GetDlgItem(window, 5157), start ? FALSE : TRUE);
  EnableWindow(GetDlgItem(window, 5158), start ? FALSE : TRUE);
  UpdateTestButton(form, window);
}

void FillPage(VLTRagdoll* form, HWND window, int templateID) {
  switch (templateID) {
    case 377:
      FillBodyPartDataCombo(form, window);
      FillPreviewActorCombo(form, window);
      ShowStatusTexts(window);
      break;
    case 3335: {
      const float* values = form->m_feedback.m_gains.m_values;
      for (size_t i = 0; i < std::size(kFeedbackSliders); ++i) SetSlider(window, kFeedbackSliders[i], values[kFeedbackSliderValues[i]]);
      for (size_t i = 0; i < std::size(kFeedbackEdits); ++i) SetDlgItemFloat(window, kFeedbackEdits[i], values[kFeedbackEditValues[i]], 2);
      SetDlgItemInt(window, 1009, UINT(form->m_feedback.m_gains.m_projectileImpulse / 1000), TRUE);
      SetDlgItemInt(window, 1010, UINT(form->m_feedback.m_gains.m_meleeImpulse / 1000), TRUE);
      EnableWindow(GetDlgItem(window, 5164), FALSE);
      EnableWindow(GetDlgItem(window, 5163), FALSE);
      FillDynamicBones(form, window);
      {
        phxRagdollController* controller = PreviewController(window);
        SwitchOffSystem(window, 5180, controller != nullptr && controller->IsFeedbackOn());
      }
      FollowSystemSwitch(window, 3335);
      break;
    }
    case 3339: {
      for (int i = 0; i < 5; ++i) SetSlider(window, kFootIKGainSliders[i], form->m_footIK.m_values[i]);
      FillEntryPage(window, kRagdollLegPage, form->m_footIK);
      FollowSystemSwitch(window, 3339);
      break;
    }
    case 3340:
      FillEntryPage(window, kRagdollHeadPage, form->m_lookIK);
      break;
    case 3341:
      FillEntryPage(window, kRagdollArmPage, form->m_grabIK);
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
      FillPoseMatchingPage(form, window);
      {
        const float* values = form->m_poseMatching.m_values;
        SetSlider(window, 5244, values[VLTRagdollPoseMatching::kMotorStrength] / 10000.0f);
        SetSlider(window, 5246, values[VLTRagdollPoseMatching::kActivationDelay] / 10.0f);
        SetSlider(window, 5249, values[VLTRagdollPoseMatching::kErrorAllowance]);
        SetSlider(window, 5251, values[VLTRagdollPoseMatching::kDisableDisplacement] / 10.0f);
        CheckDlgButton(window, 5257, form->m_poseMatching.m_disableWhileMoving != 0 ? BST_CHECKED : BST_UNCHECKED);
      }
      FollowSystemSwitch(window, 3342);
      break;
    default: break;
  }
}

// The general page drops the choices not applied with Preview; the foot IK
// gains are read back only while a controller exists (the look and grab
// pages' entries are stored by their edit buttons).
void ReadPage(VLTRagdoll* form, HWND window, int templateID) {
  const bool controller = PreviewController(window) != nullptr;
  if (templateID == 3339 && controller) {
    for (int i = 0; i < 5; ++i)
      form->m_footIK.m_values[i] = float(SendDlgItemMessageA(window, kFootIKGainSliders[i], TBM_GETPOS, 0, 0)) / 100.0f;
  }
  if (templateID == 3335 && controller) {
    ReadFeedbackControls(window, form->m_feedback.m_gains.m_values);
    form->m_feedback.m_gains.m_projectileImpulse = float(int(GetDlgItemInt(window, 1009, nullptr, TRUE))) * 1000.0f;
    form->m_feedback.m_gains.m_meleeImpulse = float(int(GetDlgItemInt(window, 1010, nullptr, TRUE))) * 1000.0f;
  }
  if (templateID == 3342 && controller) {
    for (int i = 0; i < 3; ++i) {
      HWND combo = GetDlgItem(window, kMatchingBoneCombos[i]);
      if (combo != nullptr && SendMessageA(combo, CB_GETCURSEL, 0, 0) >= 0)
        form->m_poseMatching.m_bones[i] = uint16_t(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(combo)));
    }
    ReadPoseMatchingControls(window, form->m_poseMatching);
  }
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

// The preview's pointer: the last mouse position (dialog client
// coordinates), and the mouse spring of a grabbed body with its distance
// along the grab ray (world units), per open dialog.
constexpr float kRagdollGrabDistance = 2000.0f;
constexpr float kRagdollImpulseRayLength = 500.0f;
// The pick layer (CUSTOMPICK1) and what it meets: static, animated static,
// transparent, biped, terrain and ground (low word), dead bipeds (high word).
constexpr uint32_t kRagdollPickLayer = 43;
constexpr uint64_t kRagdollPickMask = 0x2210Eull | (uint64_t(1) << 32);
struct RagdollPointer {
  int32_t m_x = 0, m_y = 0;
  bool m_moved = false;
  NiPointer<phxMouseSpringAction> m_spring;
  float m_grabDistance = kRagdollGrabDistance;
};
std::map<HWND, RagdollPointer> s_pointers;

float RagdollSetting(const char* name, float fallback) {
  const Setting* setting = INISettingCollection::GetSingleton()->Find(name);
  return setting != nullptr ? setting->GetFloat() : fallback;
}

QRNPreviewControl* RagdollPreviewControl(HWND window) {
  return QRNDialog::FindPreviewControl(window, uint32_t(kRagdollPreviewItem));
}

// The ray through the preview camera at the last mouse position: false
// without a camera, for an empty control or outside the camera's viewport.
bool ScreenRayFromMouse(HWND window, NiPoint3& origin, NiPoint3& direction) {
  QRNPreviewControl* control = RagdollPreviewControl(window);
  NiCamera* camera = control != nullptr ? control->GetCamera() : nullptr;
  HWND item = GetDlgItem(window, kRagdollPreviewItem);
  const RagdollPointer& pointer = s_pointers[window];
  if (camera == nullptr || item == nullptr || !pointer.m_moved) return false;
  POINT point{pointer.m_x, pointer.m_y};
  ClientToScreen(window, &point);
  RECT rect{};
  GetWindowRect(item, &rect);
  const float width = float(rect.right - rect.left), height = float(rect.bottom - rect.top);
  if (width <= 0.0f || height <= 0.0f) return false;
  const float x = float(point.x - rect.left) / width, y = 1.0f - float(point.y - rect.top) / height;
  const NiRect<float>& port = camera->GetViewPort();
  if (x < port.m_left || x > port.m_right || y < port.m_bottom || y > port.m_top) return false;
  if (port.m_right <= port.m_left || port.m_top <= port.m_bottom) return false;
  camera->ViewPointToRay((x - port.m_left) / (port.m_right - port.m_left), (y - port.m_bottom) / (port.m_top - port.m_bottom),
                         origin, direction);
  return true;
}

// The body the ray from a world point to another meets first in the
// controller's world, with the hit's fraction of the way; null for none.
phxRigidBody* PickBody(HWND window, const NiPoint3& from, const NiPoint3& to, float& fraction) {
  phxRagdollController* controller = PreviewController(window);
  phxWorld* world = controller != nullptr ? controller->GetPhysicsWorld() : nullptr;
  if (world == nullptr) return nullptr;
  if (phxCollisionFilter* filter = phxCollisionFilter::Get()) filter->SetLayerCollidesWith(kRagdollPickLayer, kRagdollPickMask);
  phxPickData pick;
  pick.m_from = world->ToWorldPosition(from);
  pick.m_to = world->ToWorldPosition(to);
  pick.m_filterInfo = kRagdollPickLayer;
  if (!world->PickObject(pick) || pick.m_rootCollidable == nullptr) return nullptr;
  phxCollisionObject* object = world->FindObjectFor(pick.m_rootCollidable);
  fraction = pick.m_hitFraction;
  return object != nullptr ? object->GetRigidBody() : nullptr;
}

// Feedback page, Space or Ctrl let go: the body under the mouse is pushed
// along the ray by the projectile (Space) or melee (Ctrl) impulse.
void PushBodyUnderMouse(HWND window, bool melee) {
  NiPoint3 origin, direction;
  if (!ScreenRayFromMouse(window, origin, direction)) return;
  float fraction = 1.0f;
  phxRigidBody* body = PickBody(window, origin, origin + direction * kRagdollImpulseRayLength, fraction);
  if (body == nullptr) return;
  if (phxRagdollController* controller = PreviewController(window)) controller->StartHitReaction();
  const float impulse = float(GetDlgItemInt(window, melee ? 1010 : 1009, nullptr, TRUE)) * 1000.0f;
  hkVector4 push = ConvertWorldToPhysicsUnits(direction);
  push = {push.x * impulse, push.y * impulse, push.z * impulse, 0.0f};
  body->GetBody()->activate();
  body->GetBody()->applyLinearImpulse(push);
}

// Pose matching page, Space: a body under the mouse is held by a spring.
void GrabBodyUnderMouse(HWND window) {
  RagdollPointer& pointer = s_pointers[window];
  phxRagdollController* controller = PreviewController(window);
  NiPoint3 origin, direction;
  if (pointer.m_spring != nullptr || controller == nullptr || !ScreenRayFromMouse(window, origin, direction)) return;
  float fraction = 1.0f;
  phxRigidBody* body = PickBody(window, origin, origin + direction * pointer.m_grabDistance, fraction);
  if (body == nullptr) return;
  const float distance = fraction * pointer.m_grabDistance;
  pointer.m_spring = controller->GetPhysicsWorld()->AddMouseSpring(
      body->GetBody(), origin + direction * distance, RagdollSetting("fSD:HAVOK", 0.98f), RagdollSetting("fSE:HAVOK", 0.3f),
      RagdollSetting("fOD:HAVOK", 0.9f), RagdollSetting("fRF:HAVOK", 1000.0f));
  if (pointer.m_spring == nullptr) return;
  pointer.m_grabDistance = distance;
  pointer.m_spring->GetAction()->setSpringDamping(0.7f);
  pointer.m_spring->GetAction()->setSpringElasticity(0.5f);
}

// Pose matching page, Space let go: the held body is let go and woken.
void ReleaseGrabbedBody(HWND window) {
  RagdollPointer& pointer = s_pointers[window];
  if (pointer.m_spring == nullptr) return;
  hkpRigidBody* body = pointer.m_spring->GetAction()->getRigidBody();
  pointer.m_spring->RemoveFromWorld();
  if (body != nullptr) body->activate();
  pointer.m_spring = nullptr;
  pointer.m_grabDistance = kRagdollGrabDistance;
}

// The impulse edits 1009 and 1010 show the whole number their text reads as
// (0 for no number), 99 for one above 100. The rewrite's own change notice
// finds the text as it should be and changes nothing.
void RewriteImpulseEdit(HWND window, int id) {
  char text[64] = "";
  GetDlgItemTextA(window, id, text, sizeof(text));
  long value = std::strtol(text, nullptr, 10);
  if (value > 100) value = 99;
  char shown[32];
  std::snprintf(shown, sizeof(shown), "%ld", value);
  if (std::strcmp(shown, text) != 0) SetDlgItemTextA(window, id, shown);
}

// Every geometry under object drawn at alpha.
void SetRagdollBodyAlpha(NiAVObject* object, float alpha) {
  if (object == nullptr) return;
  if (NiGeometry* geometry = object->IsGeometry()) {
    if (auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty())) property->SetAlpha(alpha);
    return;
  }
  // The debug skeletons are drawn whole over the body.
  if (object->GetName() == NiFixedString(phxRagdollController::kDebugLinesName)) return;
  if (NiNode* node = object->IsNode())
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) SetRagdollBodyAlpha(node->GetAt(i), alpha);
}

// The controller's three debug skeletons drawn in their colours: keyframed
// red, ragdoll blue, last pose green, each line through the effect shader in
// its vertex colours (the controller's lines have no shader of their own).
void PrepareDebugSkeletons(phxRagdollController* controller) {
  NiNode* skeletons = controller->GetDebugLinesNode();
  if (skeletons == nullptr) return;
  const NiColorA colours[3] = {NiColorA(1, 0, 0, 1), NiColorA(0, 0, 1, 1), NiColorA(0, 1, 0, 1)};
  for (uint32_t k = 0; k < 3 && k < skeletons->GetArrayCount(); ++k) {
    auto* skeleton = NiDynamicCast<NiNode>(skeletons->GetAt(k));
    for (uint32_t i = 0; skeleton != nullptr && i < skeleton->GetArrayCount(); ++i) {
      auto* lines = NiDynamicCast<NiLines>(skeleton->GetAt(i));
      auto* data = lines != nullptr ? NiDynamicCast<NiLinesData>(lines->GetModelData()) : nullptr;
      if (data == nullptr || data->GetVertexCount() < 2) continue;
      const NiPoint3 ends[2] = {data->GetVertices()[0], data->GetVertices()[1]};
      const NiColorA lineColours[2] = {colours[k], colours[k]};
      data->SetData(2, ends, nullptr, lineColours, nullptr, 0);
    }
  }
  AttachEffectShaderProperties(skeletons);
  QXEffectShaderStep::PrepareObject(skeletons);
}

// The first controller of node that is a bone level-of-detail controller itself (no subclass).
NiQXBoneLODController* FindBoneLODController(NiAVObject* node) {
  for (NiTimeController* c = node != nullptr ? node->GetControllers() : nullptr; c != nullptr; c = c->GetNext())
    if (c->GetRTTI() == &NiQXBoneLODController::ms_RTTI) return static_cast<NiQXBoneLODController*>(c);
  return nullptr;
}

// List 2114: the previewed model's kit animations (its controller
// manager's sequences), each shown with image 0 (stopped); slider 2180 the
// speed they run at, 100 for real time.
constexpr int kRagdollAnimationList = 2114;
constexpr int kRagdollSpeedSlider = 2180;

NiControllerManager* RagdollControllerManager(NiAVObject* root) {
  for (NiTimeController* controller = root != nullptr ? root->GetControllers() : nullptr; controller != nullptr;
       controller = controller->GetNext()) {
    if (auto* manager = NiDynamicCast<NiControllerManager>(controller)) return manager;
  }
  return nullptr;
}

void FillRagdollAnimationList(HWND window, NiAVObject* root) {
  HWND list = GetDlgItem(window, kRagdollAnimationList);
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  if (ListViewGetColumnCount(list) == 0) ListViewInsertColumn(list, 0, "", 120, 0);
  NiControllerManager* manager = RagdollControllerManager(root);
  for (uint32_t i = 0; manager != nullptr && i < manager->GetSequenceCount(); ++i) {
    NiControllerSequence* sequence = manager->GetSequenceAt(i);
    if (sequence == nullptr) continue;
    const char* name = sequence->GetName();
    ListViewInsertTextItem(list, name != nullptr ? name : "", -1, 0, sequence);
  }
  HWND slider = GetDlgItem(window, kRagdollSpeedSlider);
  if (slider != nullptr && SendMessageA(slider, TBM_GETRANGEMAX, 0, 0) != 200) {
    SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 200));
    SendMessageA(slider, TBM_SETPOS, TRUE, 100);
  }
}

// A double click toggles an animation between stopped (image 0) and
// playing (image 1); an item with image 2 stays as it is.
void ToggleRagdollAnimation(HWND window, int row) {
  HWND list = GetDlgItem(window, kRagdollAnimationList);
  LVITEMA item{};
  item.mask = LVIF_IMAGE | LVIF_PARAM;
  item.iItem = row;
  if (row < 0 || !SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) || item.iImage == 2) return;
  auto* sequence = reinterpret_cast<NiControllerSequence*>(item.lParam);
  if (sequence == nullptr || sequence->GetOwner() == nullptr) return;
  const bool play = item.iImage == 0;
  if (play) {
    sequence->GetOwner()->SetActive(true);
    sequence->Activate(0, 1.0f);
    sequence->SetTimeOffset(0.0f);
  } else {
    sequence->Deactivate();
  }
  item.mask = LVIF_IMAGE;
  item.iImage = play ? 1 : 0;
  SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// Preview: the choices become pending; another body part data resets the
// ragdoll's settings; then the chosen NPC (else the ragdoll's skeleton model) is loaded into a
// world of the dialog's own and a controller is built on it. Its answers
// become the three statuses; the timer then steps it.
void BuildPreview(VLTRagdoll* form, HWND window) {
  // A body held by the mouse belongs to the preview being replaced.
  ReleaseGrabbedBody(window);
  form->m_pendingBodyPartData =
      static_cast<VLTBodyPartData*>(ComboBoxGetSelectedData(GetDlgItem(window, VLTRagdollDialog::kBodyPartDataCombo)));
  s_pendingActors[window] =
      static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, VLTRagdollDialog::kPreviewActorCombo)));
  const bool sameBodyPartData = form->m_pendingBodyPartData == form->GetBodyPartData();
  const bool hadController = PreviewController(window) != nullptr;
  if (!sameBodyPartData) form->InitFormData();
  auto preview = std::make_unique<Preview>();
  NiAVObject* root = nullptr;
  if (auto* actor = dynamic_cast<QRNNPC*>(s_pendingActors[window])) {
    // An NPC is previewed as itself: a working reference of it with its 3D
    // (its race's skeleton and what it wears).
    preview->m_reference = new QRNObjectREFR;
    preview->m_reference->MakeTemporary();
    preview->m_reference->SetBaseObject(actor);
    root = preview->m_reference->Load3D();
  } else if (form->QRNModel::GetModelPath()[0] != '\0') {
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
    // Shown in the preview control, the bodies join the control's world;
    // without a control the preview keeps a world of its own.
    preview->m_control = RagdollPreviewControl(window);
    if (preview->m_control != nullptr) {
      preview->m_root = root;
      // The old preview leaves the control first.
      s_previews.erase(window);
      preview->m_control->SetPreviewObject(root, true, nullptr);
      // The control's camera was framed on its ground plate: frame the ragdoll.
      preview->m_control->ResetCamera();
      preview->m_world = preview->m_control->GetPhysicsWorld();
    }
    if (preview->m_world == nullptr) {
      hkpWorldCinfo info;
      phxWorld::FillWorldCinfo(info);
      preview->m_world = new phxWorld(info);
    }
    CollectCollisionObjects(root, preview->m_objects);
    for (phxCollisionObject* object : preview->m_objects)
      if (!preview->m_world->ContainsObject(object)) preview->m_world->AddObject(object);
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
  if (hadController && sameBodyPartData) controller->ApplyFeedbackBones();
  controller->Activate();
  PrepareDebugSkeletons(controller);
  // Slider 2181 picks the skeleton's bone level of detail, when it has levels.
  preview->m_boneLOD = FindBoneLODController(controller->GetRootNode());
  if (HWND slider = GetDlgItem(window, 2181)) {
    EnableWindow(slider, preview->m_boneLOD != nullptr ? TRUE : FALSE);
    if (preview->m_boneLOD != nullptr) {
      const uint32_t levels = preview->m_boneLOD->GetNumLODs();
      SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, levels > 0 ? levels - 1 : 0));
      SendMessageA(slider, TBM_SETPOS, TRUE, LPARAM(preview->m_boneLOD->GetLOD()));
    }
  }
  FillRagdollAnimationList(window, root);
  s_previews[window] = std::move(preview);
  form->SetBodyPartData(form->m_pendingBodyPartData);
  form->SetPreviewActor(s_pendingActors[window]);
  SetTimer(window, kPreviewTimer, kPreviewTickMilliseconds, nullptr);
}

// The shown page's values reach the controller every tick: the feedback
// gains (the form, the dialog's working copy, waits for the page's
// read-back), or the pose matching values, which reach the form too.
void ApplyLiveValues(VLTRagdoll* form, HWND window, phxRagdollController* controller) {
  const int page = VLTRagdollDialog::ShownPage(window);
  if (page == 3335) {
    RagdollFeedbackData values;
    ReadFeedbackControls(window, values.m_values);
    controller->SetKeyframeControlValues(values);
    controller->m_feedbackBlend = GetDlgItem(window, 5120) != nullptr ? values.m_values[VLTRagdollFeedbackGains::kBlend] : 1.0f;
  } else if (page == 3342) {
    VLTRagdollPoseMatching& matching = form->m_poseMatching;
    ReadPoseMatchingControls(window, matching);
    const float strength = matching.m_values[VLTRagdollPoseMatching::kMotorStrength];
    controller->SetMotorForceLimits(strength, -strength);
    // The form's delay is in seconds, the controller's in milliseconds.
    controller->m_poseMatchingDelay = matching.m_values[VLTRagdollPoseMatching::kActivationDelay] * 1000.0f;
    controller->m_displacementThreshold = matching.m_values[VLTRagdollPoseMatching::kDisableDisplacement];
    controller->m_poseMatchingOnDisplacement = matching.m_disableWhileMoving != 0;
    phxRagdollSettings::SetPoseMatchTolerance(matching.m_values[VLTRagdollPoseMatching::kErrorAllowance]);
    controller->ActivateBodies();
  }
}

// A preview tick: the debug skeletons the boxes ask for, then one step of
// the controller and of its world.
void TickPreview(VLTRagdoll* form, HWND window) {
  phxRagdollController* controller = PreviewController(window);
  if (controller == nullptr) return;
  controller->ShowDebugLines(IsDlgButtonChecked(window, 5119) == BST_CHECKED,
                             IsDlgButtonChecked(window, 5128) == BST_CHECKED,
                             IsDlgButtonChecked(window, 5130) == BST_CHECKED);
  Preview& preview = *s_previews[window];
  // The body shows through while any skeleton is drawn.
  const bool skeletons = IsDlgButtonChecked(window, 5119) == BST_CHECKED || IsDlgButtonChecked(window, 5128) == BST_CHECKED ||
                         IsDlgButtonChecked(window, 5130) == BST_CHECKED;
  SetRagdollBodyAlpha(preview.m_root, skeletons ? 0.5f : 1.0f);
  // A held body's spring follows the mouse at the grab distance.
  RagdollPointer& pointer = s_pointers[window];
  NiPoint3 origin, direction;
  if (VLTRagdollDialog::ShownPage(window) == 3342 && pointer.m_spring != nullptr && ScreenRayFromMouse(window, origin, direction))
    pointer.m_spring->SetMousePosition(origin + direction * pointer.m_grabDistance);
  ApplyLiveValues(form, window, controller);
  const float seconds = float(kPreviewTickMilliseconds) / 1000.0f;
  // The playing kit animations pose the skeleton before the controller reads it.
  if (NiAVObject* animated = preview.m_root; animated != nullptr && RagdollControllerManager(animated) != nullptr) {
    const LRESULT speed = SendDlgItemMessageA(window, kRagdollSpeedSlider, TBM_GETPOS, 0, 0);
    preview.m_animationTime += seconds * float(speed) / 100.0f;
    animated->Update(preview.m_animationTime);
  }
  controller->Update(seconds);
  controller->ApplyFeedback();
  if (phxWorld* world = preview.m_world) world->GetWorld()->stepFixed(seconds);
  if (preview.m_control != nullptr) preview.m_control->Update(0.0f, false);
}

}  // namespace

void VLTRagdollDialog::Install() {
  VLTRagdoll::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTRagdoll::SetDialogFunctions(functions);
}

phxRagdollController* VLTRagdollDialog::GetPreviewController(HWND window) { return PreviewController(window); }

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
  // The preview control shows the ragdoll; the dialog's timer drives it.
  if (RagdollPreviewControl(window) == nullptr) {
    const uint32_t record[3] = {uint32_t(kRagdollPreviewItem), 0, QRNDialog::CurrentPreviewSizeWord()};
    QRNDialog::AddPreviewControl(window, record);
  }
  EnableWindow(GetDlgItem(window, 2181), FALSE);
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
  if (message == WM_MOUSEMOVE) {
    RagdollPointer& pointer = s_pointers[window];
    pointer.m_x = int16_t(LOWORD(lParam));
    pointer.m_y = int16_t(HIWORD(lParam));
    pointer.m_moved = true;
  }
  if ((message == WM_KEYUP || message == WM_KEYDOWN) && PreviewController(window) != nullptr) {
    const int page = ShownPage(window);
    const bool up = message == WM_KEYUP;
    if (page == 3335 && up &&
        (wParam == VK_SPACE || wParam == VK_CONTROL || wParam == VK_LCONTROL || wParam == VK_RCONTROL)) {
      PushBodyUnderMouse(window, wParam != VK_SPACE);
      return true;
    }
    if (page == 3342 && wParam == VK_SPACE) {
      if (up) ReleaseGrabbedBody(window);
      GrabBodyUnderMouse(window);
      return true;
    }
  }
  if (message == WM_HSCROLL && lParam != 0 && HWND(lParam) == GetDlgItem(window, 2181)) {
    auto found = s_previews.find(window);
    if (found != s_previews.end() && found->second->m_boneLOD != nullptr)
      found->second->m_boneLOD->SetLOD(int32_t(SendMessageA(HWND(lParam), TBM_GETPOS, 0, 0)));
    return true;
  }
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(kRagdollAnimationList) && header->code == UINT(NM_DBLCLK)) {
      ToggleRagdollAnimation(window, reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  if (message == WM_TIMER && wParam == kPreviewTimer) {
    TickPreview(form, window);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message == WM_COMMAND && ShownPage(window) == 3335) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == 1021 && code == CBN_SELCHANGE) {
      EnableWindow(GetDlgItem(window, 5164), TRUE);
      EnableWindow(GetDlgItem(window, 5163), FALSE);
      SendDlgItemMessageA(window, 5166, LB_SETCURSEL, WPARAM(-1), 0);
      return true;
    }
    if (id == 5166 && code == LBN_SELCHANGE) {
      EnableWindow(GetDlgItem(window, 5163), TRUE);
      EnableWindow(GetDlgItem(window, 5164), FALSE);
      SendDlgItemMessageA(window, 1021, CB_SETCURSEL, WPARAM(-1), 0);
      return true;
    }
    if (id == 5164 && code == BN_CLICKED) {
      AddDynamicBone(form, window);
      return true;
    }
    if ((id == 1009 || id == 1010) && code == EN_CHANGE) {
      RewriteImpulseEdit(window, id);
      return true;
    }
    if (id == 5163 && code == BN_CLICKED) {
      RemoveDynamicBone(form, window);
      return true;
    }
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam), page = ShownPage(window);
    if (page == kRagdollLegPage.m_page && id == kRagdollLegPage.m_box && code == BN_CLICKED) {
      HandleEntryCommand(window, kRagdollLegPage, form->m_footIK, id, code);
      FollowSystemSwitch(window, page);
      return true;
    }
    if ((page == kRagdollLegPage.m_page && HandleEntryCommand(window, kRagdollLegPage, form->m_footIK, id, code)) ||
        (page == kRagdollHeadPage.m_page && HandleEntryCommand(window, kRagdollHeadPage, form->m_lookIK, id, code)) ||
        (page == kRagdollArmPage.m_page && HandleEntryCommand(window, kRagdollArmPage, form->m_grabIK, id, code)))
      return true;
  }
  if (message == WM_COMMAND && ShownPage(window) == 3342) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    for (int i = 0; i < 3; ++i) {
      if (id != kMatchingBoneCombos[i] || code != CBN_SELCHANGE) continue;
      HWND combo = GetDlgItem(window, id);
      if (SendMessageA(combo, CB_GETCURSEL, 0, 0) >= 0)
        form->m_poseMatching.m_bones[i] = uint16_t(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(combo)));
      FillMatchingBoneCombos(form, window);
      UpdateTestButton(form, window);
      return true;
    }
    if (id == 5157 && code == BN_CLICKED) {
      ChoosePoseArrayFile(form, window);
      return true;
    }
    if (id == 5241 && code == LBN_SELCHANGE) {
      if (phxRagdollController* controller = PreviewController(window)) {
        controller->ActivateBodies();
        HWND list = GetDlgItem(window, 5241);
        const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (selected >= 0) controller->m_forcedPose = int32_t(reinterpret_cast<intptr_t>(ListBoxGetItemData(list, int(selected))));
      }
      return true;
    }
    if ((id == 5255 || id == 5256) && code == BN_CLICKED) {
      StartPoseTest(form, window, id == 5255);
      return true;
    }
  }
  if (message == WM_COMMAND && ShownPage(window) == 3335 && LOWORD(wParam) == 5180 && HIWORD(wParam) == BN_CLICKED) {
    if (phxRagdollController* controller = PreviewController(window)) {
      controller->SetFeedback(IsDlgButtonChecked(window, 5180) == BST_CHECKED);
    }
    FollowSystemSwitch(window, 3335);
  }
  if (message == WM_COMMAND && ShownPage(window) == 3342 && LOWORD(wParam) == 5184 && HIWORD(wParam) == BN_CLICKED) {
    form->m_poseMatchingEnabled = IsDlgButtonChecked(window, 5184) == BST_CHECKED ? 1 : 0;
    if (phxRagdollController* controller = PreviewController(window)) controller->m_poseMatchingRequested = form->m_poseMatchingEnabled != 0;
    FollowSystemSwitch(window, 3342);
    UpdateTestButton(form, window);
    return true;
  }
  if (message == WM_DESTROY) {
    KillTimer(window, kPreviewTimer);
    ReleaseGrabbedBody(window);
    s_pointers.erase(window);
    s_previews.erase(window);
    s_pendingActors.erase(window);
    s_statuses.erase(window);
    s_poseTests.erase(window);
    s_entryEditing.erase(window);
  }
  // The preview control takes its own messages (camera, mouse, keys).
  if (message != WM_DESTROY) {
    if (QRNPreviewControl* control = RagdollPreviewControl(window);
        control != nullptr && control->HandleMessage(window, message, wParam, lParam, result))
      return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
