/*
 * Moves one body part between its data and the controls of a modal dialog. Run keeps the part, its
 * form and the skeleton in a state on its own stack and passes the address to DialogProc, which
 * stores it in the window for later messages. Fill writes the controls when the dialog opens, and
 * ReadBack, run on OK, is its counterpart: both must agree on units, item data and control
 * numbers. The enabling helpers read the check boxes, so they run after these are set and again on
 * each click.
 */
#include "Mondrel/QRNForms/Character/VLTBodyPartDialog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/QRNForms/Character/VLTBodyPart.h"
#include "QRNShared/QRNForms/Character/VLTBodyPartData.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The item data for "no actor value". It lies outside the listed values 46 to 52 and outside the
// int8_t range of the stored field, so it cannot be mistaken for a real one; Fill and ReadBack
// translate it from and to -1.
constexpr uintptr_t kNoActorValue = 0x100;
// The order matters: Fill addresses these by index, with 0 the node, 1 the target, 2 the IK start
// and 3 the gore bone. The four entries must also match the arrays of four in Fill and
// AddNodeNames.
constexpr int kNodeCombos[] = {VLTBodyPartDialog::kNodeCombo, VLTBodyPartDialog::kTargetCombo,
                               VLTBodyPartDialog::kIKStartCombo, VLTBodyPartDialog::kGoreBoneCombo};
// The controls that follow kIKDataBox. The box itself is not among them, since disabling it would
// leave no way to switch the group on again.
constexpr int kIKControls[] = {VLTBodyPartDialog::kIKSkeletonBox, VLTBodyPartDialog::kIKHeadBox,
                               VLTBodyPartDialog::kIKTrackingBox, VLTBodyPartDialog::kIKAngleEdit,
                               VLTBodyPartDialog::kIKStartCombo};
constexpr int kSeverableControls[] = {VLTBodyPartDialog::kSeverableExplosionCombo, VLTBodyPartDialog::kSeverableDebrisCombo,
                                      VLTBodyPartDialog::kSeverableCountEdit,      VLTBodyPartDialog::kSeverableScaleEdit,
                                      VLTBodyPartDialog::kSeverableImpactCombo,    VLTBodyPartDialog::kSeverableDecalEdit};
constexpr int kExplodableControls[] = {VLTBodyPartDialog::kAbsoluteChanceBox,     VLTBodyPartDialog::kExplodeChanceEdit,
                                       VLTBodyPartDialog::kExplodableExplosionCombo, VLTBodyPartDialog::kExplodableDebrisCombo,
                                       VLTBodyPartDialog::kExplodableCountEdit,   VLTBodyPartDialog::kExplodableScaleEdit,
                                       VLTBodyPartDialog::kExplodableImpactCombo, VLTBodyPartDialog::kExplodableDecalEdit,
                                       VLTBodyPartDialog::kLimbScaleEdit};

// Borrowed pointers only. The struct lives in Run and stays valid for as long as the modal dialog
// does.
struct PartDialogState {
  VLTBodyPart* m_part;
  VLTBodyPartData* m_form;
  NiNode* m_skeleton;
};

void SetNumber(HWND dialog, int id, double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  SetDlgItemTextA(dialog, id, text);
}

// Text that does not start with a number, or an empty edit, reads as 0, and anything after the
// number is ignored: "12abc" gives 12.
double GetNumber(HWND dialog, int id) {
  char text[64] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return std::strtod(text, nullptr);
}

double Clamp(double value, double low, double high) { return value < low ? low : value > high ? high : value; }

// Limits the value before the cast, because converting a double outside the uint8_t range is
// undefined. The fraction is cut, not rounded: 150 gives 100, -5 gives 0 and 62.9 gives 62.
uint8_t GetByte(HWND dialog, int id, double high = 100.0) { return uint8_t(Clamp(GetNumber(dialog, id), 0.0, high)); }

// Every node of the tree that has child slots, parents first, named ones only.
void AddNodeNames(NiAVObject* object, HWND combos[4]) {
  // The cast gives null for an empty child slot as well as for an object that is not a node, so
  // the recursion ends on both without a separate test.
  auto* node = dynamic_cast<NiNode*>(object);
  if (node == nullptr) return;
  const char* name = node->GetName().c_str();
  if (name != nullptr && name[0] != '\0') {
    for (int i = 0; i < 4; ++i) ComboBoxAddItem(combos[i], name, node, false);
  }
  // Runs for a node without a name too: it is left out of the lists, but its named children still
  // get in.
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) AddNodeNames(node->GetAt(i), combos);
}

void FillFormCombo(HWND dialog, int id, uint8_t formType, QRNForm* selected) {
  HWND combo = GetDlgItem(dialog, id);
  QRNDialog::FillFormComboBox(combo, formType, true, true, nullptr, nullptr, nullptr, nullptr);
  // A form that is not in the list selects the first entry, so the combo box does not stay without
  // a selection.
  if (ComboBoxSelectByData(combo, selected) < 0) ComboBoxSetCurSel(combo, 0);
}

bool BoxChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Called at the end of Fill and on each click of kIKDataBox.
void ApplyIKGroup(HWND dialog) {
  const bool on = BoxChecked(dialog, VLTBodyPartDialog::kIKDataBox);
  for (int id : kIKControls) EnableWindow(GetDlgItem(dialog, id), on);
  // With IK off the skeleton box goes back to checked, so the group starts from that choice when
  // it is switched on again. This does not reach the part, because ReadBack looks at the IK boxes
  // only while kIKDataBox is checked.
  if (!on) CheckDlgButton(dialog, VLTBodyPartDialog::kIKSkeletonBox, BST_CHECKED);
}

// Takes the text and not the item data: the data is a node pointer into the loaded skeleton, while
// the part refers to its nodes by name.
void ReadNodeCombo(HWND dialog, int id, QXFixedString& out) {
  char text[261] = "";
  ComboBoxGetSelectedText(GetDlgItem(dialog, id), text, sizeof text);
  out.AssignCaseSensitive(text);
}

// The type test turns an entry whose form is of another type into null, so a slot cannot receive a
// form of the wrong kind.
QRNForm* SelectedForm(HWND dialog, int id, uint8_t formType) {
  auto* form = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(dialog, id)));
  return form != nullptr && form->GetFormType() == formType ? form : nullptr;
}

}  // namespace

void VLTBodyPartDialog::ApplyEnabling(HWND dialog) {
  const bool severable = BoxChecked(dialog, kSeverableBox);
  const bool explodable = BoxChecked(dialog, kExplodableBox);
  for (int id : kSeverableControls) EnableWindow(GetDlgItem(dialog, id), severable);
  for (int id : kExplodableControls) EnableWindow(GetDlgItem(dialog, id), explodable);
  // The gore controls serve both groups, so they stay enabled while either box is checked and go
  // grey only when both are clear.
  EnableWindow(GetDlgItem(dialog, kGoreBoneCombo), severable || explodable);
  // Six numbers in a row cover two groups: 1036 to 1038 are the translation edits and 1039 to 1041
  // the rotation edits. The loop relies on kGoreRotationEdit being kGoreTranslationEdit + 3.
  for (int i = 0; i < 6; ++i) EnableWindow(GetDlgItem(dialog, kGoreTranslationEdit + i), severable || explodable);
}

// Lists are emptied and filled before anything is selected in them, and the enabling comes last
// because it reads the boxes set here.
void VLTBodyPartDialog::Fill(HWND dialog, const VLTBodyPart& part, const VLTBodyPartData* form, NiNode* skeleton) {
  const VLTBodyPartBlock& block = part.m_block;
  SetDlgItemTextA(dialog, kNameEdit, part.m_name.GetText() != nullptr ? part.m_name.GetText() : "");
  HWND combos[4];
  for (int i = 0; i < 4; ++i) {
    combos[i] = GetDlgItem(dialog, kNodeCombos[i]);
    SendMessageA(combos[i], CB_RESETCONTENT, 0, 0);
  }
  AddNodeNames(skeleton, combos);
  // The node: the first entry that begins with its name, else the first.
  const int node = int(SendMessageA(combos[0], CB_FINDSTRING, WPARAM(-1), LPARAM(part.m_nodeName.c_str())));
  // The test for an empty name is needed because the search result alone does not tell an empty
  // name from a real match.
  ComboBoxSetCurSel(combos[0], node >= 0 && part.m_nodeName.c_str()[0] != '\0' ? node : 0);
  ComboBoxSelectString(combos[1], part.m_targetNode.c_str());
  ComboBoxSelectString(combos[2], part.m_ikStartNode.c_str());
  ComboBoxSelectString(combos[3], part.m_goreTargetBone.c_str());
  HWND type = GetDlgItem(dialog, kTypeCombo);
  SendMessageA(type, CB_RESETCONTENT, 0, 0);
  for (uint32_t i = 0; i < VLTBodyPart::kTypeCount; ++i) {
    // The type number travels as item data, so ReadBack gets the type from the selected item and
    // does not depend on its position in the list.
    ComboBoxAddItem(type, VLTBodyPart::GetTypeName(i), reinterpret_cast<void*>(uintptr_t(i)), false);
  }
  ComboBoxSelectByData(type, reinterpret_cast<void*>(uintptr_t(block.m_partType)));
  HWND actorValue = GetDlgItem(dialog, kActorValueCombo);
  SendMessageA(actorValue, CB_RESETCONTENT, 0, 0);
  // Item data -1 reads like the combo box's error answer: "none" is kept as kNoActorValue.
  ComboBoxAddItem(actorValue, " NONE ", reinterpret_cast<void*>(kNoActorValue), false);
  for (uint32_t i = 46; i <= 52; ++i) {
    const char* name = GetActorValueStoredName(i);
    ComboBoxAddItem(actorValue, name != nullptr ? name : "", reinterpret_cast<void*>(uintptr_t(i)), false);
  }
  // Any negative stored value selects the " NONE " entry, and ReadBack then writes it as exactly
  // -1.
  ComboBoxSelectByData(actorValue, reinterpret_cast<void*>(block.m_actorValue < 0 ? kNoActorValue
                                                                                   : uintptr_t(block.m_actorValue)));
  SetNumber(dialog, kDamageEdit, block.m_damageMult, 4);
  SetNumber(dialog, kHealthEdit, block.m_healthPercent, 0);
  SetNumber(dialog, kToHitEdit, block.m_toHitChance, 0);
  SetNumber(dialog, kIKAngleEdit, block.m_ikAngle, 4);
  const bool ik = (block.m_flags & VLTBodyPartBlock::kFlagIKData) != 0;
  CheckDlgButton(dialog, kIKDataBox, ik ? BST_CHECKED : BST_UNCHECKED);
  // Shown as checked while the part has no IK data, the same state ApplyIKGroup sets when the
  // group is switched off.
  CheckDlgButton(dialog, kIKSkeletonBox, !ik || (block.m_flags & VLTBodyPartBlock::kFlagIKSkeletonData) != 0);
  CheckDlgButton(dialog, kIKHeadBox, (block.m_flags & VLTBodyPartBlock::kFlagIKIsHead) != 0);
  CheckDlgButton(dialog, kIKTrackingBox, (block.m_flags & VLTBodyPartBlock::kFlagIKHeadTracking) != 0);
  CheckDlgButton(dialog, kSeverableBox, (block.m_flags & VLTBodyPartBlock::kFlagSeverable) != 0);
  CheckDlgButton(dialog, kExplodableBox, (block.m_flags & VLTBodyPartBlock::kFlagExplodable) != 0);
  CheckDlgButton(dialog, kAbsoluteChanceBox, (block.m_flags & VLTBodyPartBlock::kFlagAbsoluteExplodeChance) != 0);
  SetNumber(dialog, kExplodeChanceEdit, block.m_explodeChance, 0);
  SetNumber(dialog, kSeverableCountEdit, block.m_severableDebrisCount, 0);
  SetNumber(dialog, kExplodableCountEdit, block.m_explodableDebrisCount, 0);
  SetNumber(dialog, kSeverableDecalEdit, block.m_severableDecalCount, 0);
  SetNumber(dialog, kExplodableDecalEdit, block.m_explodableDecalCount, 0);
  SetNumber(dialog, kSeverableScaleEdit, block.m_severableDebrisScale, 2);
  SetNumber(dialog, kExplodableScaleEdit, block.m_explodableDebrisScale, 2);
  SetNumber(dialog, kLimbScaleEdit, block.m_limbScale, 2);
  // Four decimals keep a stored value through an unchanged OK.
  for (int i = 0; i < 3; ++i) {
    SetNumber(dialog, kGoreTranslationEdit + i, block.m_goreTranslation[i], 4);
    // Stored in radians, shown in degrees: 1.570796 appears as 90.0000. ReadBack applies the
    // inverse factor, so the two conversions must be changed together.
    SetNumber(dialog, kGoreRotationEdit + i, block.m_goreRotation[i] * 180.0 / kPi, 4);
  }
  FillFormCombo(dialog, kSeverableExplosionCombo, kFormTypeEXPL, block.m_forms[VLTBodyPartBlock::kSeverableExplosion]);
  FillFormCombo(dialog, kExplodableExplosionCombo, kFormTypeEXPL, block.m_forms[VLTBodyPartBlock::kExplodableExplosion]);
  FillFormCombo(dialog, kSeverableDebrisCombo, kFormTypeDEBR, block.m_forms[VLTBodyPartBlock::kSeverableDebris]);
  FillFormCombo(dialog, kExplodableDebrisCombo, kFormTypeDEBR, block.m_forms[VLTBodyPartBlock::kExplodableDebris]);
  FillFormCombo(dialog, kSeverableImpactCombo, kFormTypeIPDS, block.m_forms[VLTBodyPartBlock::kSeverableImpactDataSet]);
  FillFormCombo(dialog, kExplodableImpactCombo, kFormTypeIPDS, block.m_forms[VLTBodyPartBlock::kExplodableImpactDataSet]);
  SetDlgItemTextA(dialog, VLTBodyPart::kLimbModelPathControl, part.m_limbModel.GetModelPath());
  SetDlgItemTextA(dialog, VLTBodyPart::kPoseMatchingPathControl, part.m_poseMatching.GetModelPath());
  // The pose matching file: only for a node with collision, and for three parts at most.
  NiAVObject* found =
      skeleton != nullptr && part.m_nodeName.c_str()[0] != '\0' ? skeleton->GetObjectByName(part.m_nodeName.c_str()) : nullptr;
  // The lookup uses the part's stored node name; without a skeleton, a name or a matching node
  // there is no collision and the file controls stay disabled.
  const bool collision = found != nullptr && found->GetCollisionObject() != nullptr;
  const bool hasFile = part.m_poseMatching.GetModelPath()[0] != '\0';
  const bool room = form == nullptr || form->CountPoseMatchingParts() < kPoseMatchingLimit;
  // A part that already has a file can still be edited at the limit. With three such parts in the
  // form, each of them keeps its controls, while a fourth without a file gets them disabled.
  // Without a form there is no count and so no limit.
  const bool pose = collision && (hasFile || room);
  EnableWindow(GetDlgItem(dialog, VLTBodyPart::kPoseMatchingPathControl), pose);
  EnableWindow(GetDlgItem(dialog, VLTBodyPart::kPoseMatchingButton), pose);
  // The text explains the limit only, so it stays hidden when the controls are disabled for lack
  // of collision.
  ShowWindow(GetDlgItem(dialog, kPoseLimitText), collision && !pose ? SW_SHOW : SW_HIDE);
  EnableWindow(GetDlgItem(dialog, kIKDataBox), TRUE);
  ApplyIKGroup(dialog);
  ApplyEnabling(dialog);
}

// Overwrites the part field by field with no way back, so DialogProc calls it for OK alone.
// Disabled controls are read as well, except for the IK group and the pose matching path: numbers
// of a severable or explodable group that is switched off are kept.
void VLTBodyPartDialog::ReadBack(HWND dialog, VLTBodyPart& part) {
  VLTBodyPartBlock& block = part.m_block;
  char text[261] = "";
  GetDlgItemTextA(dialog, kNameEdit, text, sizeof text);
  part.m_name.SetText(text);
  ReadNodeCombo(dialog, kNodeCombo, part.m_nodeName);
  ReadNodeCombo(dialog, kTargetCombo, part.m_targetNode);
  ReadNodeCombo(dialog, kIKStartCombo, part.m_ikStartNode);
  ReadNodeCombo(dialog, kGoreBoneCombo, part.m_goreTargetBone);
  block.m_partType = uint8_t(uintptr_t(ComboBoxGetSelectedData(GetDlgItem(dialog, kTypeCombo))));
  const uintptr_t actorValue = uintptr_t(ComboBoxGetSelectedData(GetDlgItem(dialog, kActorValueCombo)));
  // The listed values 46 to 52 fit int8_t, so the cast loses nothing.
  block.m_actorValue = actorValue == kNoActorValue ? int8_t(-1) : int8_t(actorValue);
  // Typed numbers are brought into range silently: 250 is stored as 100 and -1 as 0.
  block.m_damageMult = float(Clamp(GetNumber(dialog, kDamageEdit), 0.0, 100.0));
  block.m_healthPercent = uint8_t(GetNumber(dialog, kHealthEdit));
  block.m_toHitChance = GetByte(dialog, kToHitEdit);
  // Collected from zero and stored in one go below, so a box that was cleared also clears its bit.
  uint8_t flags = 0;
  if (BoxChecked(dialog, kSeverableBox)) flags |= VLTBodyPartBlock::kFlagSeverable;
  if (BoxChecked(dialog, kIKDataBox)) {
    flags |= VLTBodyPartBlock::kFlagIKData;
    if (BoxChecked(dialog, kIKSkeletonBox)) flags |= VLTBodyPartBlock::kFlagIKSkeletonData;
    if (BoxChecked(dialog, kIKHeadBox)) flags |= VLTBodyPartBlock::kFlagIKIsHead;
    if (BoxChecked(dialog, kIKTrackingBox)) flags |= VLTBodyPartBlock::kFlagIKHeadTracking;
    block.m_ikAngle = float(GetNumber(dialog, kIKAngleEdit));
  } else {
    // Without IK data the angle becomes 0 and the three IK sub-flags stay clear, whatever the
    // disabled controls show.
    block.m_ikAngle = 0.0f;
  }
  if (BoxChecked(dialog, kExplodableBox)) flags |= VLTBodyPartBlock::kFlagExplodable;
  if (BoxChecked(dialog, kAbsoluteChanceBox)) flags |= VLTBodyPartBlock::kFlagAbsoluteExplodeChance;
  block.m_flags = flags;
  block.m_explodeChance = GetByte(dialog, kExplodeChanceEdit);
  block.m_severableDebrisCount = GetByte(dialog, kSeverableCountEdit);
  block.m_explodableDebrisCount = GetByte(dialog, kExplodableCountEdit);
  block.m_severableDecalCount = GetByte(dialog, kSeverableDecalEdit);
  block.m_explodableDecalCount = GetByte(dialog, kExplodableDecalEdit);
  block.m_severableDebrisScale = float(Clamp(GetNumber(dialog, kSeverableScaleEdit), 0.0, 10.0));
  block.m_explodableDebrisScale = float(Clamp(GetNumber(dialog, kExplodableScaleEdit), 0.0, 10.0));
  block.m_limbScale = float(Clamp(GetNumber(dialog, kLimbScaleEdit), 0.0, 10.0));
  for (int i = 0; i < 3; ++i) {
    block.m_goreTranslation[i] = float(GetNumber(dialog, kGoreTranslationEdit + i));
    // Degrees back to radians: 90 becomes about 1.5708.
    block.m_goreRotation[i] = float(GetNumber(dialog, kGoreRotationEdit + i) * kPi / 180.0);
  }
  // The slots are set directly: the caller's copy into the form moves the user records.
  const struct {
    VLTBodyPartBlock::Slot slot;
    int combo;
    uint8_t type;
  } slots[] = {
      {VLTBodyPartBlock::kSeverableExplosion, kSeverableExplosionCombo, kFormTypeEXPL},
      {VLTBodyPartBlock::kExplodableExplosion, kExplodableExplosionCombo, kFormTypeEXPL},
      {VLTBodyPartBlock::kSeverableDebris, kSeverableDebrisCombo, kFormTypeDEBR},
      {VLTBodyPartBlock::kExplodableDebris, kExplodableDebrisCombo, kFormTypeDEBR},
      {VLTBodyPartBlock::kSeverableImpactDataSet, kSeverableImpactCombo, kFormTypeIPDS},
      {VLTBodyPartBlock::kExplodableImpactDataSet, kExplodableImpactCombo, kFormTypeIPDS},
  };
  for (const auto& s : slots) {
    block.m_forms[s.slot] = SelectedForm(dialog, s.combo, s.type);
    // The pointer set above is now the reference, so the stored form ID is cleared and cannot
    // disagree with it.
    block.m_formIDs[s.slot] = 0;
  }
  GetDlgItemTextA(dialog, VLTBodyPart::kLimbModelPathControl, text, sizeof text);
  part.m_limbModel.SetModelPath(text);
  // A disabled path edit leaves the part's file as it was. This keeps the path of a part whose
  // node has no collision in the loaded skeleton.
  if (IsWindowEnabled(GetDlgItem(dialog, VLTBodyPart::kPoseMatchingPathControl))) {
    GetDlgItemTextA(dialog, VLTBodyPart::kPoseMatchingPathControl, text, sizeof text);
    part.m_poseMatching.SetModelPath(text);
  }
}

INT_PTR CALLBACK VLTBodyPartDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* state = reinterpret_cast<PartDialogState*>(lParam);
    // Stored before the checks, since the messages that follow find the state only through
    // DWLP_USER.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    if (state == nullptr || state->m_skeleton == nullptr) {
      ReportWarning(WarningCategory::Models, "MODELS: Cannot init body part dialog without skeleton 3D.");
      // Ending the dialog during its set-up closes it with IDCANCEL, so Run returns false and the
      // part is unchanged.
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    Fill(dialog, *state->m_part, state->m_form, state->m_skeleton);
    return TRUE;
  }
  auto* state = reinterpret_cast<PartDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG. The stored pointer is
  // still null then, and they are left to the default handling.
  if (state == nullptr || message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  switch (id) {
    case IDOK:
      ReadBack(dialog, *state->m_part);
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    case kSeverableBox:
    case kExplodableBox: ApplyEnabling(dialog); return TRUE;
    case kIKDataBox: ApplyIKGroup(dialog); return TRUE;
    case VLTBodyPart::kLimbModelButton:
      state->m_part->m_limbModel.HandleComponentDialogMessage(dialog, message, wParam, lParam, nullptr);
      return TRUE;
    case VLTBodyPart::kPoseMatchingButton:
      state->m_part->m_poseMatching.HandleComponentDialogMessage(dialog, message, wParam, lParam, nullptr);
      return TRUE;
    default: return FALSE;
  }
}

// Blocks until the dialog is closed. A null part is refused here, a null skeleton only inside
// DialogProc, where it is reported. DialogBoxParamA returns -1 when the dialog cannot be created,
// which also counts as false.
bool VLTBodyPartDialog::Run(HWND owner, VLTBodyPart* part, VLTBodyPartData* form, NiNode* skeleton) {
  if (part == nullptr) return false;
  PartDialogState state{part, form, skeleton};
  return DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kResource), owner, &DialogProc,
                         reinterpret_cast<LPARAM>(&state)) == IDOK;
}
