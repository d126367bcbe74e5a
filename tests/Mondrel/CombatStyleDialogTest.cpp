// The combat style's dialog (305) on the editor's own resources: the slider
// scales, the pages built when their tab is shown, read back when left and
// on OK, each touching only its own group.

#include <gtest/gtest.h>

#include "Mondrel/QRNForms/Objects/QRNCombatStyle_Editor.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNCombatStyle.h"

#include "Platform/Win32/Win32.h"

namespace {

using StyleEditor = QRNCombatStyleEditor;

struct CombatSliderCase {
  float value;
  bool extended;
  int position;
  float readBack;
};

class CombatStyleDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QRNCombatStyleEditor::Install();
    FixtureBuilder b(false);
    m_data.WriteFile("Styles.qdp",
                     b.File(b.Group(0, CodeOf("CSTY"), b.Record("CSTY", 0x8A0, b.Text("EDID", "Brawler")))));
    m_data.Select({}, "Styles.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_style = dynamic_cast<QRNCombatStyle*>(QRNForm::LookupByID(0x8A0));
    ASSERT_NE(m_style, nullptr);
  }
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }
  HWND Open() {
    QRNDialog::OpenFormDialog(m_style, nullptr, false, 1);
    return QRNDialog::FindFormDialog(m_style);
  }
  static void SelectTab(HWND dialog, int tab) {
    HWND tabs = GetDlgItem(dialog, StyleEditor::kTabs);
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    NMHDR header = {tabs, UINT_PTR(StyleEditor::kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, StyleEditor::kTabs, reinterpret_cast<LPARAM>(&header));
  }
  static int Position(HWND dialog, int slider) {
    return int(SendMessageA(GetDlgItem(dialog, slider), TBM_GETPOS, 0, 0));
  }

  DataFolderScope m_data;
  QRNCombatStyle* m_style = nullptr;
};

}  // namespace

TEST(QRNCombatStyleEditor, SlidersQuantiseValuesByTheirScale) {
  const CombatSliderCase cases[] = {
      {2.5f, true, 130, 2.5f}, {10.7f, true, 280, 10.0f}, {0.337f, false, 33, 0.33f},
      {1.0f, true, 100, 1.0f}, {-1.0f, false, 0, 0.0f},   {3.0f, false, 100, 1.0f},
      {0.52f, false, 52, 0.52f}, {0.29f, false, 29, 0.29f}, {1.05f, true, 101, 1.05f},
  };
  for (const CombatSliderCase& row : cases) {
    SCOPED_TRACE(row.value);
    const int position = StyleEditor::SliderPosition(row.value, row.extended);
    EXPECT_EQ(position, row.position);
    EXPECT_FLOAT_EQ(StyleEditor::SliderValue(position, row.extended), row.readBack);
  }
  // Every step's value comes back to its own position, so values do not drift.
  for (const bool extended : {false, true}) {
    for (int position = 0; position <= (extended ? StyleEditor::kExtendedMaximum : StyleEditor::kUnitMaximum); ++position) {
      EXPECT_EQ(StyleEditor::SliderPosition(StyleEditor::SliderValue(position, extended), extended), position)
          << (extended ? "extended " : "unit ") << position;
    }
  }
}

TEST_F(CombatStyleDialogTest, TheGeneralPageShowsItsSlidersAndOKKeepsTheValuesOfUnmovedSliders) {
  m_style->SetValue(QRNCombatStyle::kGeneral, QRNCombatStyle::kGeneralMeleeScore, 2.5f);
  m_style->SetValue(QRNCombatStyle::kGeneral, QRNCombatStyle::kGeneralAvoidThreatChance, 0.337f);
  m_style->SetValue(QRNCombatStyle::kMelee, 7, 0.337f);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Position(dialog, 5413), 130);  // the melee equipment score
  EXPECT_EQ(Position(dialog, 5423), 33);   // avoid threat
  char text[32] = {};
  GetDlgItemTextA(dialog, 5414, text, sizeof text);
  EXPECT_STREQ(text, "2.50");
  SendMessageA(GetDlgItem(dialog, 5413), TBM_SETPOS, TRUE, 140);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FLOAT_EQ(m_style->GetValue(QRNCombatStyle::kGeneral, QRNCombatStyle::kGeneralMeleeScore), 3.0f);
  // Avoid threat was not moved: it keeps the value its steps do not reach.
  EXPECT_FLOAT_EQ(m_style->GetValue(QRNCombatStyle::kGeneral, QRNCombatStyle::kGeneralAvoidThreatChance), 0.337f);
  EXPECT_FLOAT_EQ(m_style->GetValue(QRNCombatStyle::kMelee, 7), 0.337f);  // its page was never shown
}

TEST_F(CombatStyleDialogTest, LeavingAPageReadsItBackAndTheCloseRangeRadiosSetTheFlags) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  SelectTab(dialog, 2);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 5642), BST_CHECKED);  // dueling by default
  EXPECT_EQ(GetDlgItem(dialog, 5408), nullptr);              // the general page is gone
  CheckDlgButton(dialog, 5642, BST_UNCHECKED);
  CheckDlgButton(dialog, 5643, BST_CHECKED);
  SendMessageA(GetDlgItem(dialog, 5411), TBM_SETPOS, TRUE, 75);
  SelectTab(dialog, 1);
  EXPECT_NE(GetDlgItem(dialog, 5818), nullptr);
  CheckDlgButton(dialog, 5818, BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  // The close range page was read when it was left, the melee page on OK.
  EXPECT_FLOAT_EQ(m_style->GetValue(QRNCombatStyle::kCloseRange, 0), 0.75f);
  EXPECT_EQ(m_style->GetCombatFlags(), QRNCombatStyle::kFlagFlanking | QRNCombatStyle::kFlagAllowDualWielding);
}
