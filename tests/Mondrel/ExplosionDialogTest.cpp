// The explosion's dialog (3267) on the editor's own resources: the radius
// shown in world units and stored so on OK, the spawn projectile list taking
// only Beam projectiles, the knock-down radios and the sound level.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/QRNForms/Objects/VLTExplosion_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/VLTExplosion.h"
#include "QRNShared/QRNForms/Objects/VLTProjectile.h"

#include "Platform/Win32/Win32.h"

namespace {

using BlastEditor = VLTExplosionEditor;

// Loads a small data file with one explosion and two projectiles, opens the explosion's form
// dialog on it and reads the form back after OK. The projectiles and the explosion have to be on
// disk and loaded before the lookup, because the tests work on the loaded form and not on a copy.
class ExplosionDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VLTExplosionEditor::Install();
    FixtureBuilder b(false);
    // DATA: no references, radius 10 (feet: flag 0x1 clear), knock-down by formula, sound level Silent.
    const std::string words = b.Sub().U32(0).U32(0).U32(0).U32(0).U32(0).U32(0x8D1).U32(b.Bits(0.0f)).U32(b.Bits(0.0f))
                                  .U32(b.Bits(10.0f)).U32(b.Bits(1.0f)).U32(b.Bits(0.0f)).U32(0x8).U32(2).Get();
    // The first DATA word is what tells the two apart: 0x10000 for Missile and 0x40000 for Ray,
    // which is the one the dialog should list. The explosion's own DATA points at Missile (0x8D1).
    const std::string projectiles =
        b.Group(0, CodeOf("PROJ"),
                b.Record("PROJ", 0x8D1, b.Text("EDID", "Missile") + b.Sub().Chunk("DATA", b.Sub().U32(0x10000).Get()).Get()) +
                    b.Record("PROJ", 0x8D2, b.Text("EDID", "Ray") + b.Sub().Chunk("DATA", b.Sub().U32(0x40000).Get()).Get()));
    const std::string explosions =
        b.Group(0, CodeOf("EXPL"), b.Record("EXPL", 0x8D0, b.Text("EDID", "Blast") + b.Sub().Chunk("DATA", words).Get()));
    m_data.WriteFile("Blasts.qdp", b.File(projectiles + explosions));
    m_data.Select({}, "Blasts.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_explosion = dynamic_cast<VLTExplosion*>(QRNForm::LookupByID(0x8D0));
    // A fatal failure here makes gtest skip the test body, so the tests can use m_explosion
    // without checking it.
    ASSERT_NE(m_explosion, nullptr);
  }
  // Closes a dialog that a failed assertion left open. This runs before m_data is destroyed, while
  // the forms are still loaded.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }

  DataFolderScope m_data;
  VLTExplosion* m_explosion = nullptr;
};

}  // namespace

TEST_F(ExplosionDialogTest, TheRadiusShowsInUnitsAndOKStoresItSoWithTheUnitsFlag) {
  ASSERT_EQ(m_explosion->GetExplosionFlags() & VLTExplosion::kFlagRadiusInUnits, 0u);
  QRNDialog::OpenFormDialog(m_explosion, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(m_explosion);
  ASSERT_NE(dialog, nullptr);
  char text[32] = {};
  GetDlgItemTextA(dialog, BlastEditor::kRadiusEdit, text, sizeof text);
  // The stored 10 feet times 22 units per foot gives 220.0; the image space radius of 1 gives 22.0
  // in the same way.
  EXPECT_STREQ(text, "220.0");
  GetDlgItemTextA(dialog, BlastEditor::kImageSpaceRadiusEdit, text, sizeof text);
  EXPECT_STREQ(text, "22.0");
  EXPECT_EQ(IsDlgButtonChecked(dialog, BlastEditor::kKnockDownFormulaRadio), BST_CHECKED);
  HWND levels = GetDlgItem(dialog, BlastEditor::kSoundLevelCombo);
  char level[32] = {};
  ComboBoxGetSelectedText(levels, level, sizeof level);
  EXPECT_STREQ(level, "Silent");
  // Only the Beam projectile is listed (after the none entry): the stored Missile is not, so none is shown.
  HWND projectiles = GetDlgItem(dialog, BlastEditor::kSpawnProjectileCombo);
  EXPECT_EQ(SendMessageA(projectiles, CB_GETCOUNT, 0, 0), 2);
  EXPECT_GE(ComboBoxFindData(projectiles, QRNForm::LookupByID(0x8D2)), 0);
  EXPECT_LT(ComboBoxFindData(projectiles, QRNForm::LookupByID(0x8D1)), 0);
  EXPECT_EQ(ComboBoxGetSelectedData(projectiles), nullptr);
  // CheckDlgButton changes one button and leaves the rest of its group alone, so the old radio has
  // to be cleared by hand.
  CheckDlgButton(dialog, BlastEditor::kKnockDownFormulaRadio, BST_UNCHECKED);
  CheckDlgButton(dialog, BlastEditor::kKnockDownNPCsRadio, BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_NE(m_explosion->GetExplosionFlags() & VLTExplosion::kFlagRadiusInUnits, 0u);
  // The stored number itself is now 220, and GetRadius gives the same 220 because the units flag
  // stops a second conversion.
  EXPECT_FLOAT_EQ(m_explosion->GetStoredRadius(), 220.0f);
  EXPECT_FLOAT_EQ(m_explosion->GetRadius(), 220.0f);
  EXPECT_EQ(m_explosion->GetExplosionFlags() & VLTExplosion::kKnockDownMask, 0xCu);
  // Missile could not be shown, so OK stores the empty selection in its place.
  EXPECT_EQ(m_explosion->GetReference(VLTExplosion::kSpawnProjectile), nullptr);
  EXPECT_EQ(m_explosion->GetSoundLevel(), 2u);
}
