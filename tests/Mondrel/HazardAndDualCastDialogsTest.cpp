// The dual-cast data's dialog (444) and the hazard's dialog (3398) on the
// editor's own resources: each combo lists its form type after a none entry,
// OK reads the choices and boxes back, and an enchantment chosen as the
// hazard's spell is kept.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/QRNForms/Magic/VLTDualCastData_Editor.h"
#include "Mondrel/QRNForms/Objects/VLTHazard_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/Magic/VLTDualCastData.h"
#include "QRNShared/QRNForms/Objects/VLTHazard.h"

#include "Platform/Win32/Win32.h"

namespace {

constexpr uint32_t kDialogDualID = 0x8F0;
constexpr uint32_t kDialogHazardID = 0x8F1;
constexpr uint32_t kDialogProjectileID = 0x8F2;
constexpr uint32_t kDialogOtherProjectileID = 0x8F3;
constexpr uint32_t kDialogEnchantmentID = 0x8F4;
constexpr uint32_t kDialogSpellID = 0x8F5;
constexpr uint32_t kDialogImpactsID = 0x8F6;

// Both tests start from the same plugin, written and loaded anew for each, so choices saved by one
// can't reach the other.
class HazardAndDualCastDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dialogs have to be registered before a test opens one through OpenFormDialog.
    RegisterEditorDialogs();
    FixtureBuilder b(false);
    const std::string projectileData = b.Sub().Chunk("DATA", b.Sub().U32(0x10000).Get()).Get();
    // The first word is the projectile the combo must show as selected. The last word, 0x2, is
    // what makes the projectile scale box start checked and the explosion scale box unchecked.
    const std::string dualData = b.Sub().Chunk("DATA", b.Sub().U32(kDialogProjectileID).U32(0).U32(0).U32(0).U32(0).U32(0x2).Get()).Get();
    // Bits puts a float's bit pattern into a 32-bit word. The dialog shows the second word as
    // radius 64.0 and the fifth as target interval 0.500. The flags word 0x4 has bit 2 set, which
    // is the check box at kFirstFlagCheck + 2, and the word after it is the spell.
    const std::string hazardData = b.Sub()
                                       .Chunk("DATA", b.Sub().U32(0).U32(b.Bits(64.0f)).U32(b.Bits(5.0f)).U32(0)
                                                          .U32(b.Bits(0.5f)).U32(0x4).U32(kDialogSpellID).U32(0)
                                                          .U32(0).U32(0).Get())
                                       .Get();
    m_data.WriteFile(
        "Magic.qdp",
        b.File(b.Group(0, CodeOf("ENCH"), b.Record("ENCH", kDialogEnchantmentID, b.Text("EDID", "Chill"))) +
               b.Group(0, CodeOf("SPEL"), b.Record("SPEL", kDialogSpellID, b.Text("EDID", "Frost"))) +
               b.Group(0, CodeOf("PROJ"),
                       b.Record("PROJ", kDialogProjectileID, b.Text("EDID", "Bolt") + projectileData) +
                           b.Record("PROJ", kDialogOtherProjectileID, b.Text("EDID", "Arrow") + projectileData)) +
               b.Group(0, CodeOf("HAZD"), b.Record("HAZD", kDialogHazardID, b.Text("EDID", "Cloud") + hazardData)) +
               b.Group(0, CodeOf("IPDS"), b.Record("IPDS", kDialogImpactsID, b.Text("EDID", "Impacts"))) +
               b.Group(0, CodeOf("DUAL"), b.Record("DUAL", kDialogDualID, b.Text("EDID", "BothHands") + dualData))));
    m_data.Select({}, "Magic.qdp");
    // A fatal failure here makes gtest skip the test's body, so no test runs on forms that did not
    // load.
    ASSERT_TRUE(m_data->LoadFiles(false));
  }
  // Closes a dialog that a failed assertion left open. gtest runs this before the fixture's
  // members are destroyed, so m_data is still there.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }

  DataFolderScope m_data;
};

}  // namespace

TEST_F(HazardAndDualCastDialogsTest, TheDualCastDialogShowsItsDataAndOKReadsTheChoicesBack) {
  // The cast gives null both for a missing form and for one of another class, so one assertion
  // covers both.
  auto* dual = dynamic_cast<VLTDualCastData*>(QRNForm::LookupByID(kDialogDualID));
  ASSERT_NE(dual, nullptr);
  QRNDialog::OpenFormDialog(dual, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(dual);
  ASSERT_NE(dialog, nullptr);
  HWND projectiles = GetDlgItem(dialog, VLTDualCastDataEditor::kProjectileCombo);
  EXPECT_EQ(SendMessageA(projectiles, CB_GETCOUNT, 0, 0), 3);  // none, Arrow, Bolt
  EXPECT_EQ(ComboBoxGetSelectedData(projectiles), QRNForm::LookupByID(kDialogProjectileID));
  HWND impacts = GetDlgItem(dialog, VLTDualCastDataEditor::kImpactDataSetCombo);
  // The data set is listed but not chosen: its word in the record is 0, so the selected entry is
  // the none entry, whose data is null.
  EXPECT_GE(ComboBoxFindData(impacts, QRNForm::LookupByID(kDialogImpactsID)), 0);
  EXPECT_EQ(ComboBoxGetSelectedData(impacts), nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog, VLTDualCastDataEditor::kProjectileScaleCheck), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, VLTDualCastDataEditor::kExplosionScaleCheck), BST_UNCHECKED);

  ComboBoxSelectByData(projectiles, QRNForm::LookupByID(kDialogOtherProjectileID));
  ComboBoxSelectByData(impacts, QRNForm::LookupByID(kDialogImpactsID));
  // CheckDlgButton sends the dialog no click message, so the new states reach the form only if OK
  // reads the boxes themselves.
  CheckDlgButton(dialog, VLTDualCastDataEditor::kProjectileScaleCheck, BST_UNCHECKED);
  CheckDlgButton(dialog, VLTDualCastDataEditor::kHitEffectArtScaleCheck, BST_CHECKED);
  // SendMessage returns after the dialog has handled OK, so the window must already be gone and
  // the form updated on the next lines.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(dual->GetReference(VLTDualCastData::kProjectile), QRNForm::LookupByID(kDialogOtherProjectileID));
  EXPECT_EQ(dual->GetReference(VLTDualCastData::kImpactDataSet), QRNForm::LookupByID(kDialogImpactsID));
  // The whole flags value is compared: the projectile bit must be cleared as well as the hit
  // effect art bit set.
  EXPECT_EQ(dual->GetInheritScaleFlags(), VLTDualCastData::kFlagHitEffectArtScale);
}

TEST_F(HazardAndDualCastDialogsTest, TheHazardDialogKeepsAnEnchantmentAsItsSpell) {
  auto* hazard = dynamic_cast<VLTHazard*>(QRNForm::LookupByID(kDialogHazardID));
  ASSERT_NE(hazard, nullptr);
  QRNDialog::OpenFormDialog(hazard, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(hazard);
  ASSERT_NE(dialog, nullptr);
  char text[32] = {};
  GetDlgItemTextA(dialog, VLTHazardEditor::kLimitEdit, text, sizeof text);
  EXPECT_STREQ(text, "0");
  GetDlgItemTextA(dialog, VLTHazardEditor::kRadiusEdit, text, sizeof text);
  EXPECT_STREQ(text, "64.0");
  GetDlgItemTextA(dialog, VLTHazardEditor::kTargetIntervalEdit, text, sizeof text);
  EXPECT_STREQ(text, "0.500");  // written with 1 decimal, the clamp shows 3
  EXPECT_EQ(IsDlgButtonChecked(dialog, VLTHazardEditor::kFirstFlagCheck + 2), BST_CHECKED);
  // " NONE ", the enchantment, then the spell.
  HWND spells = GetDlgItem(dialog, VLTHazardEditor::kSpellCombo);
  // Fatal, because the next checks read entries 1 and 2 by position. Each entry's item data is the
  // form's pointer.
  ASSERT_EQ(SendMessageA(spells, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(spells, CB_GETITEMDATA, 1, 0), LRESULT(QRNForm::LookupByID(kDialogEnchantmentID)));
  EXPECT_EQ(SendMessageA(spells, CB_GETITEMDATA, 2, 0), LRESULT(QRNForm::LookupByID(kDialogSpellID)));
  EXPECT_EQ(ComboBoxGetSelectedData(spells), QRNForm::LookupByID(kDialogSpellID));

  // The enchantment is a form of another type than the spell it replaces, and OK must store it in
  // the same reference.
  ComboBoxSelectByData(spells, QRNForm::LookupByID(kDialogEnchantmentID));
  SetDlgItemTextA(dialog, VLTHazardEditor::kLimitEdit, "12");
  SetDlgItemTextA(dialog, VLTHazardEditor::kLifetimeEdit, "7.5");
  // Unchecks the one box the record had set and checks another, so an old flag that survived would
  // show up in the final comparison.
  CheckDlgButton(dialog, VLTHazardEditor::kFirstFlagCheck + 2, BST_UNCHECKED);
  CheckDlgButton(dialog, VLTHazardEditor::kFirstFlagCheck + 4, BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(hazard->GetReference(VLTHazard::kSpell), QRNForm::LookupByID(kDialogEnchantmentID));
  EXPECT_EQ(hazard->GetLimit(), 12u);
  // 7.5 has an exact binary form, so the text turns into this very value.
  EXPECT_FLOAT_EQ(hazard->GetLifetime(), 7.5f);
  EXPECT_EQ(hazard->GetHazardFlags(), VLTHazard::kFlagDropToGround);
}
