#pragma once
// VLTBodyPartDialog: the modal dialog (340) that edits one body part against
// the loaded skeleton: the node combo boxes list the skeleton's nodes, the
// IK, severable, explodable and gore groups enable with their boxes, and the
// pose matching file is offered to at most three parts of the body part
// data. OK reads everything back into the part; Cancel leaves it. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class NiNode;
class VLTBodyPart;
class VLTBodyPartData;

class VLTBodyPartDialog {
 public:
  static constexpr int kResource = 340;
  static constexpr int kNameEdit = 2462, kTypeCombo = 1020, kNodeCombo = 1021, kTargetCombo = 1022,
                       kActorValueCombo = 2070, kDamageEdit = 2460, kHealthEdit = 4035, kToHitEdit = 1030,
                       kIKDataBox = 1007, kIKSkeletonBox = 1008, kIKHeadBox = 1010, kIKTrackingBox = 1011,
                       kIKAngleEdit = 2461, kIKStartCombo = 2645, kSeverableBox = 1006,
                       kSeverableExplosionCombo = 1024, kSeverableDebrisCombo = 2072, kSeverableCountEdit = 1034,
                       kSeverableScaleEdit = 1035, kSeverableImpactCombo = 2657, kSeverableDecalEdit = 1042,
                       kExplodableBox = 1009, kExplodeChanceEdit = 1031, kAbsoluteChanceBox = 1012,
                       kLimbScaleEdit = 1044, kExplodableExplosionCombo = 1023, kExplodableDebrisCombo = 2071,
                       kExplodableCountEdit = 1032, kExplodableScaleEdit = 1033, kExplodableImpactCombo = 2658,
                       kExplodableDecalEdit = 1043, kGoreBoneCombo = 1025, kGoreTranslationEdit = 1036,
                       kGoreRotationEdit = 1039, kPoseLimitText = 2735;
  static constexpr uint32_t kPoseMatchingLimit = 3;

  // Runs the dialog over owner on part (owned by form; the pose matching
  // limit counts form's parts) with the skeleton root; true on OK.
  static bool Run(HWND owner, VLTBodyPart* part, VLTBodyPartData* form, NiNode* skeleton);
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  // The dialog's controls from part and back.
  static void Fill(HWND dialog, const VLTBodyPart& part, const VLTBodyPartData* form, NiNode* skeleton);
  static void ReadBack(HWND dialog, VLTBodyPart& part);
  // Enables the severable, explodable, gore and IK groups after their boxes.
  static void ApplyEnabling(HWND dialog);
};
