// The body part dialog (340) run modally on a skeleton built in code: what
// OK reads back (an unknown node stores the first node; IK off saves angle 0
// and none of its bits; 49.9 as explode chance gives 49; 90 degrees gore
// rotation about 1.5708 radians), Cancel leaving the part, and the pose
// matching file locked for a fourth part.

#include "Mondrel/QRNForms/Character/VLTBodyPartDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ModalDialogScript.h"
#include "QXHavok/phxCollisionObject.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/QRNForms/Character/VLTBodyPart.h"
#include "QRNShared/QRNForms/Character/VLTBodyPartData.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Gives each test a three-node skeleton, Bip01 over Bip01 Spine over Bip01 Head, and an empty body
// part data as the owner form. Tests change the part through the dialog's controls and then look
// at what was stored in it.
class VLTBodyPartDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = new NiNode();
    m_root->SetName("Bip01");
    // The local pointer ends with SetUp; attaching the node to the root is what keeps it alive.
    NiPointer<NiNode> spine = new NiNode();
    spine->SetName("Bip01 Spine");
    m_head = new NiNode();
    m_head->SetName("Bip01 Head");
    m_head->SetCollisionObject(new phxCollisionObject());
    m_root->AttachChild(spine);
    spine->AttachChild(m_head);
  }
  // Runs the dialog on part with one step inside it; the dialog's answer.
  bool RunDialog(VLTBodyPart& part, const std::function<void(HWND)>& step, bool ok = true) {
    // The script has to exist before Run, which does not return until the dialog ends. The step
    // therefore works inside the modal loop, and the command sent after it closes the dialog;
    // without that command the test would hang.
    ModalDialogScript script({[&](HWND dialog) {
      step(dialog);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
    }});
    return VLTBodyPartDialog::Run(nullptr, &part, &m_form, m_root);
  }
  ReportCapture m_capture;
  NiPointer<NiNode> m_root;
  NiPointer<NiNode> m_head;
  VLTBodyPartData m_form;
};

}  // namespace

TEST_F(VLTBodyPartDialogTest, OKReadsTheControlsBackAsTheRecordStoresThem) {
  VLTBodyPart part;
  part.m_nodeName = "Bip01 Tail";  // not in the skeleton
  part.m_block.m_flags = VLTBodyPartBlock::kFlagIKData | VLTBodyPartBlock::kFlagIKIsHead | VLTBodyPartBlock::kFlagIKHeadTracking;
  // Starts at 30 so that the 0 found after OK must come from the dialog.
  part.m_block.m_ikAngle = 30.0f;
  // The step leaves this control alone, so the value has to survive the trip into the edit box and
  // back.
  part.m_block.m_goreTranslation[1] = -2.5f;
  ASSERT_TRUE(RunDialog(part, [](HWND dialog) {
    SetDlgItemTextA(dialog, VLTBodyPartDialog::kNameEdit, "Tail");
    // IK off: the angle and the IK bits go, whatever the boxes show.
    CheckDlgButton(dialog, VLTBodyPartDialog::kIKDataBox, BST_UNCHECKED);
    // CheckDlgButton changes only the mark and sends no BN_CLICKED, so the click is sent by hand
    // to make the dialog enable or disable the controls that depend on the box.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(VLTBodyPartDialog::kIKDataBox, BN_CLICKED), 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, VLTBodyPartDialog::kIKHeadBox)));
    CheckDlgButton(dialog, VLTBodyPartDialog::kExplodableBox, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(VLTBodyPartDialog::kExplodableBox, BN_CLICKED), 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, VLTBodyPartDialog::kExplodeChanceEdit)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, VLTBodyPartDialog::kSeverableCountEdit)));
    SetDlgItemTextA(dialog, VLTBodyPartDialog::kExplodeChanceEdit, "49.9");
    // The rotation edits have consecutive IDs, so + 2 is the one read back into m_goreRotation[2].
    SetDlgItemTextA(dialog, VLTBodyPartDialog::kGoreRotationEdit + 2, "90");
    SetDlgItemTextA(dialog, VLTBodyPartDialog::kToHitEdit, "250");
  }));
  EXPECT_STREQ(part.m_name.GetText(), "Tail");
  EXPECT_STREQ(part.m_nodeName.c_str(), "Bip01");
  // All three IK bits are gone although only the IK data box was cleared, and the explodable bit
  // is the one left.
  EXPECT_EQ(part.m_block.m_flags, VLTBodyPartBlock::kFlagExplodable);
  EXPECT_EQ(part.m_block.m_ikAngle, 0.0f);
  // The fraction is cut off, not rounded: 49.9 gives 49, where rounding would give 50.
  EXPECT_EQ(part.m_block.m_explodeChance, 49);
  EXPECT_NEAR(part.m_block.m_goreRotation[2], 1.5708f, 1e-4f);
  EXPECT_FLOAT_EQ(part.m_block.m_goreTranslation[1], -2.5f);
  // The 250 typed above is limited to 100.
  EXPECT_EQ(part.m_block.m_toHitChance, 100);
  EXPECT_EQ(part.m_block.m_healthPercent, 5);
  EXPECT_EQ(part.m_block.m_actorValue, -1);
  EXPECT_FLOAT_EQ(part.m_block.m_limbScale, 1.0f);

  // Cancel leaves the part as it was.
  EXPECT_FALSE(RunDialog(part, [](HWND dialog) { SetDlgItemTextA(dialog, VLTBodyPartDialog::kNameEdit, "Other"); }, false));
  EXPECT_STREQ(part.m_name.GetText(), "Tail");
}

TEST_F(VLTBodyPartDialogTest, AFourthPartGetsNoPoseMatchingFileButOneThatHasOneKeepsIt) {
  for (const char* pose : {"Poses\\A.psa", "Poses\\B.psa", "Poses\\C.psa"}) {
    auto* part = new VLTBodyPart();
    // The count before each AddPart numbers the types 0, 1 and 2, so no two parts share one.
    part->m_block.m_partType = uint8_t(m_form.GetPartCount());
    part->m_poseMatching.SetModelPath(pose);
    m_form.AddPart(part);
  }
  // This part is never added to the form. The three parts already there, each with a pose file,
  // are enough to lock its path control.
  VLTBodyPart fourth;
  fourth.m_nodeName = "Bip01 Head";
  RunDialog(fourth, [](HWND dialog) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, VLTBodyPart::kPoseMatchingPathControl)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, VLTBodyPartDialog::kPoseLimitText)));
    SetDlgItemTextA(dialog, VLTBodyPart::kPoseMatchingPathControl, "Poses\\D.psa");
  });
  // Text can be set in a disabled control too, so D.psa was in the box when OK came. The empty
  // path shows that OK does not take it from the locked control.
  EXPECT_STREQ(fourth.m_poseMatching.GetModelPath(), "");
  // The form still has three pose files, but one of them belongs to this part, so its path stays
  // open to change.
  VLTBodyPart* first = m_form.GetPart(0);
  first->m_nodeName = "Bip01 Head";
  RunDialog(*first, [](HWND dialog) {
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, VLTBodyPart::kPoseMatchingPathControl)));
    SetDlgItemTextA(dialog, VLTBodyPart::kPoseMatchingPathControl, "Poses\\E.psa");
  });
  EXPECT_STREQ(first->m_poseMatching.GetModelPath(), "Poses\\E.psa");
}

TEST_F(VLTBodyPartDialogTest, WithoutASkeletonTheDialogReportsAndCloses) {
  VLTBodyPart part;
  // No script is needed here: without a skeleton Run returns false by itself instead of waiting
  // for input.
  EXPECT_FALSE(VLTBodyPartDialog::Run(nullptr, &part, &m_form, nullptr));
  EXPECT_EQ(m_capture.Count("Cannot init body part dialog without skeleton 3D."), 1);
}
