// The projectile's dialog (3262) on the editor's own resources: the type
// enabling the fields it uses, the trigger radios following Lobber, and the
// values, type and sound level read back on OK.

#include <gtest/gtest.h>

#include "Mondrel/QRNForms/Objects/VLTProjectile_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/VLTProjectile.h"

#include "Platform/Win32/Win32.h"

namespace {

using ShotEditor = VLTProjectileEditor;

// The fixture loads a plugin holding a single projectile record and gives the test the live form.
// The dialog edits that same object, so after OK the test can read the results straight from
// m_projectile.
class ProjectileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VLTProjectileEditor::Install();
    FixtureBuilder b(false);
    m_data.WriteFile("Shots.qdp", b.File(b.Group(0, CodeOf("PROJ"), b.Record("PROJ", 0x8E0, b.Text("EDID", "Bolt")))));
    m_data.Select({}, "Shots.qdp");
    // A fatal assertion in SetUp makes gtest skip the test body, so the body can use m_projectile
    // without checking it again.
    ASSERT_TRUE(m_data->LoadFiles(false));
    // The cast gives null both when the ID is missing and when the form is of another type, so the
    // next check covers both.
    m_projectile = dynamic_cast<VLTProjectile*>(QRNForm::LookupByID(0x8E0));
    ASSERT_NE(m_projectile, nullptr);
  }
  // Runs even when an assertion leaves the test early, so no open dialog is carried into the next
  // test.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }
  static bool Enabled(HWND dialog, int control) { return IsWindowEnabled(GetDlgItem(dialog, control)) != FALSE; }

  DataFolderScope m_data;
  VLTProjectile* m_projectile = nullptr;
};

}  // namespace

TEST_F(ProjectileDialogTest, ChoosingLobberDisablesItsUnusedFieldsAndForcesTheAlternateTrigger) {
  QRNDialog::OpenFormDialog(m_projectile, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(m_projectile);
  ASSERT_NE(dialog, nullptr);
  HWND types = GetDlgItem(dialog, ShotEditor::kTypeCombo);
  EXPECT_EQ(ComboBoxGetSelectedData(types), reinterpret_cast<void*>(uintptr_t(VLTProjectile::kTypeMissile)));
  struct Case {
    int control;
    bool missile;
    bool lobber;
  };
  // Expected enabled state of each control under the two types. Lifetime is the one field only
  // Lobber uses. The explosion list is off under both because Explodes is not ticked yet.
  const Case cases[] = {
      {ShotEditor::kGravityEdit, true, false},       {ShotEditor::kRangeEdit, true, false},
      {ShotEditor::kTracerChanceEdit, true, false},  {ShotEditor::kHitscanCheck, true, false},
      {ShotEditor::kCollisionRadiusEdit, true, true}, {ShotEditor::kLifetimeEdit, false, true},
      {ShotEditor::kConeSpreadEdit, false, false},   {ShotEditor::kExplosionCombo, false, false},
  };
  for (const Case& row : cases) EXPECT_EQ(Enabled(dialog, row.control), row.missile) << row.control;
  EXPECT_EQ(IsDlgButtonChecked(dialog, ShotEditor::kImpactTriggerRadio), BST_CHECKED);
  ComboBoxSelectByData(types, reinterpret_cast<void*>(uintptr_t(VLTProjectile::kTypeLobber)));
  // Setting a combo's selection from code raises no CBN_SELCHANGE, so the test sends the
  // notification a user's choice would have caused. Without it the dialog would not learn of the
  // new type.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(ShotEditor::kTypeCombo, CBN_SELCHANGE), LPARAM(types));
  for (const Case& row : cases) EXPECT_EQ(Enabled(dialog, row.control), row.lobber) << row.control;
  EXPECT_EQ(IsDlgButtonChecked(dialog, ShotEditor::kAlternateTriggerRadio), BST_CHECKED);
  CheckDlgButton(dialog, ShotEditor::kExplodesCheck, BST_CHECKED);
  // CheckDlgButton only changes the tick, so the click has to be sent as well.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(ShotEditor::kExplodesCheck, BN_CLICKED), 0);
  EXPECT_TRUE(Enabled(dialog, ShotEditor::kExplosionCombo));
  SetDlgItemTextA(dialog, ShotEditor::kLifetimeEdit, "3.5");
  ComboBoxSetCurSel(GetDlgItem(dialog, ShotEditor::kSoundLevelCombo), 3);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(m_projectile->GetProjectileType(), VLTProjectile::kTypeLobber);
  EXPECT_NE(m_projectile->GetFlagsWord() & VLTProjectile::kFlagExplodes, 0u);
  EXPECT_NE(m_projectile->GetFlagsWord() & VLTProjectile::kFlagAlternateTrigger, 0u);
  EXPECT_FLOAT_EQ(m_projectile->GetValue(VLTProjectile::kLifetime), 3.5f);
  // The record carries nothing but an EDID and the test never edits the speed, so 1000 is the
  // form's own starting value surviving the round trip through the dialog.
  EXPECT_FLOAT_EQ(m_projectile->GetValue(VLTProjectile::kSpeed), 1000.0f);
  EXPECT_EQ(m_projectile->GetSoundLevel(), 3u);
}
