// The grass dialog (3237) on the editor's own resources, driven through
// window messages: the fill, OK passing every value through its setter (a
// refused value keeps the old one) and a refused spin that does not move.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/QRNForms/Objects/QRNGrass_Editor.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNGrass.h"

#include "Platform/Win32/Win32.h"

namespace {

// Opens the grass dialog on a single loaded record with known slopes, 10 to 20. One test fills the
// controls with a mix of acceptable and refused values and reads the grass after OK; the other
// sends spin notifications and reads the answer left in the notification itself.
class GrassDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QRNGrassEditor::Install();
    FixtureBuilder b(false);
    m_data.WriteFile("Grass.qdp", b.File(b.Group(0, CodeOf("GRAS"), b.Record("GRAS", 0x860, b.Text("EDID", "Fern")))));
    m_data.Select({}, "Grass.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_grass = dynamic_cast<QRNGrass*>(QRNForm::LookupByID(0x860));
    ASSERT_NE(m_grass, nullptr);
    // A record without DATA loads zeros: start from the defaults instead.
    m_grass->InitFormData();
    // The setters report whether they took the value. These two bounds are what the slope cases in
    // both tests are measured against.
    ASSERT_TRUE(m_grass->SetMinSlope(10));
    ASSERT_TRUE(m_grass->SetMaxSlope(20));
  }
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }
  HWND Open() {
    QRNDialog::OpenFormDialog(m_grass, nullptr, false, 1);
    return QRNDialog::FindFormDialog(m_grass);
  }
  static std::string Text(HWND dialog, int control) {
    char text[64] = "";
    GetDlgItemTextA(dialog, control, text, sizeof text);
    return text;
  }

  DataFolderScope m_data;
  QRNGrass* m_grass = nullptr;
};

}  // namespace

TEST_F(GrassDialogTest, TheDialogShowsTheValuesAndOKPassesThemThroughTheSetters) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Text(dialog, QRNGrassEditor::kDensityEdit), "30");
  EXPECT_EQ(Text(dialog, QRNGrassEditor::kWavePeriodEdit), "10.0000");
  EXPECT_EQ(SendDlgItemMessageA(dialog, QRNGrassEditor::kWaterModeCombo, CB_GETCOUNT, 0, 0), 8);
  // Density 101 is refused and stays 30. The slopes 30 and 40 would be a valid pair, but the
  // minimum is tried first, against the old maximum of 20, so only the 40 is taken.
  SetDlgItemTextA(dialog, QRNGrassEditor::kDensityEdit, "101");
  SetDlgItemTextA(dialog, QRNGrassEditor::kMinSlopeEdit, "30");
  SetDlgItemTextA(dialog, QRNGrassEditor::kMaxSlopeEdit, "40");
  // Also refused: the range keeps its 32, while the small wave period on the next line is
  // accepted.
  SetDlgItemTextA(dialog, QRNGrassEditor::kPositionRangeEdit, "512.5");
  SetDlgItemTextA(dialog, QRNGrassEditor::kWavePeriodEdit, "0.001");
  SendDlgItemMessageA(dialog, QRNGrassEditor::kWaterModeCombo, CB_SETCURSEL, 6, 0);
  CheckDlgButton(dialog, QRNGrassEditor::kFitToSlopeBox, BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(m_grass->GetDensity(), 30);
  EXPECT_EQ(m_grass->GetMinSlope(), 10);  // tested against the maximum still at 20
  EXPECT_EQ(m_grass->GetMaxSlope(), 40);
  EXPECT_FLOAT_EQ(m_grass->GetPositionRange(), 32.0f);
  EXPECT_FLOAT_EQ(m_grass->GetWavePeriod(), 0.001f);
  EXPECT_EQ(m_grass->GetWaterMode(), 6u);
  EXPECT_TRUE(m_grass->FitsToSlope());
}

// An up-down control asks its parent before it moves, and the parent stops it by setting iDelta to
// 0.
TEST_F(GrassDialogTest, ASpinTheSetterRefusesDoesNotMove) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  struct SpinCase {
    int spin;
    int position;
    int delta;
    int expectedDelta;
  };
  // The rows share one dialog, so a step taken in one row stays in the working copy for the next.
  const SpinCase cases[] = {
      {QRNGrassEditor::kDensitySpin, 100, 1, 0},   // 101 refused
      {QRNGrassEditor::kDensitySpin, 40, 1, 1},    // 41 taken (by the dialog's working copy)
      {QRNGrassEditor::kMaxSlopeSpin, 10, -1, 0},  // below the minimum of 10
      {QRNGrassEditor::kMinSlopeSpin, 10, 1, 1},
  };
  for (const SpinCase& row : cases) {
    NMUPDOWN spin{};
    spin.hdr = {GetDlgItem(dialog, row.spin), UINT_PTR(row.spin), UINT(UDN_DELTAPOS)};
    // The tested value is position plus delta from the notification, not the number in the edit
    // box: 100 + 1 is refused although the density shown is 30.
    spin.iPos = row.position;
    spin.iDelta = row.delta;
    SendMessageA(dialog, WM_NOTIFY, WPARAM(row.spin), reinterpret_cast<LPARAM>(&spin));
    // The dialog got a pointer to this local struct, so its answer can be read here once the call
    // returns.
    EXPECT_EQ(spin.iDelta, row.expectedDelta) << row.spin << " " << row.position;
  }
}
