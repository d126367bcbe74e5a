// The Preferences dialog: its tabs, the script prefix check, autosave and the
// time of day, through the dialog's own controls and Apply.

#include "Mondrel/misc/MainWindow/PreferencesDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/Startup/EditorSettingFiles.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/Sky/Sky.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The list is a function-local static because the message box hook is a plain function with no
// fixture to write to. It outlives each test, so SetUp empties it.
std::vector<std::string>& Boxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

// Stores the box as caption, colon, text, the form the expected strings use, and answers IDOK at
// once so that Apply never waits for a user.
int RecordBox(HWND, LPCSTR text, LPCSTR caption, UINT, void*) {
  Boxes().push_back(std::string(caption) + ": " + text);
  return IDOK;
}

class PreferencesDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Boxes().clear();
    Win32SetMessageBoxHook(&RecordBox, nullptr);
    ReadSettingCollectionFromFile(INIPrefSettingCollection::GetSingleton(), kEditorPrefsINIFile);
  }
  void TearDown() override {
    // Several tests end with the dialog open. A window left behind would be picked up again by the
    // next test's OpenPreferencesDialog, which reuses an open dialog.
    if (HWND dialog = GetPreferencesDialog()) DestroyWindow(dialog);
    Win32SetMessageBoxHook(nullptr, nullptr);
    // The preference record is shared by the whole program, so the 5 minutes set by the autosave
    // test must not reach later tests.
    EditorPreferences::Get().iAutoSaveTime.SetInt(0);
  }
  // SendMessageA returns only after the dialog has handled the command, so callers can check
  // settings, fields and the file straight away.
  static void Apply(HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kPreferencesApply, BN_CLICKED), 0); }
  // The buffer starts empty and holds 63 characters plus the terminator; longer text comes back
  // cut.
  static std::string Text(HWND dialog, int id) {
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
  }

  ReportCapture m_reports;
  TemporaryWorkingFolder m_folder;
};

}  // namespace

TEST_F(PreferencesDialogTest, NineTabsAndAReopenSelectsTheAskedTabOnTheSameWindow) {
  HWND dialog = OpenPreferencesDialog(nullptr, 2);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SendDlgItemMessageA(dialog, kPreferencesTabs, TCM_GETITEMCOUNT, 0, 0), kPreferencesTabCount);
  EXPECT_EQ(GetPreferencesTab(), 2);
  EXPECT_NE(GetDlgItem(dialog, 1036), nullptr);  // the shader tab's reload button

  // The same handle shows that the open window was reused, while its tab moves from 2 to 7.
  EXPECT_EQ(OpenPreferencesDialog(nullptr, 7), dialog);
  EXPECT_EQ(GetPreferencesTab(), 7);
  EXPECT_EQ(GetDlgItem(dialog, 1036), nullptr);  // the previous page is gone
  EXPECT_NE(GetDlgItem(dialog, 5821), nullptr);

  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);  // Close
  EXPECT_EQ(GetPreferencesDialog(), nullptr);
  EXPECT_TRUE(m_folder.Exists(kEditorPrefsINIFile));
}

TEST_F(PreferencesDialogTest, ScriptPrefixIsCleanedAndTrimmedWithItsBox) {
  const char* kInvalid = "Script Settings: Script fragment prefix has invalid characters. Bad characters replaced.";
  const char* kTooLong =
      "Script Settings: Script fragment prefix is too long, must be 4 characters or less. Extra characters trimmed.";
  struct Case {
    const char* typed;
    const char* stored;
    const char* box;  // null: none
  };
  // Replacement comes before trimming: "a-bcxyz" becomes "a_bcxyz", then its first four
  // characters, "a_bc".
  const Case cases[] = {
      {"ab-c", "ab_c", kInvalid},
      {"abcdef", "abcd", kTooLong},
      {"ab", "ab", nullptr},
      {"a-bcxyz", "a_bc", kInvalid},  // replaced and too long: only the first box
  };
  HWND dialog = OpenPreferencesDialog(nullptr, 7);
  ASSERT_NE(dialog, nullptr);
  Setting* prefix = INIPrefSettingCollection::GetSingleton()->Find("sDLCPrefix:Ostrel");
  ASSERT_NE(prefix, nullptr);
  for (const Case& c : cases) {
    // Emptied for each case, so that the count below covers this Apply only.
    Boxes().clear();
    SetDlgItemTextA(dialog, 5821, c.typed);
    Apply(dialog);
    EXPECT_STREQ(prefix->GetString(), c.stored) << c.typed;
    EXPECT_EQ(Text(dialog, 5821), c.stored) << c.typed;
    if (c.box == nullptr) {
      EXPECT_TRUE(Boxes().empty()) << c.typed;
    } else {
      // Must stop the test on a mismatch, because the next line indexes the first box.
      ASSERT_EQ(Boxes().size(), 1u) << c.typed;
      EXPECT_EQ(Boxes()[0], c.box) << c.typed;
    }
  }
  // Each Apply stores a new prefix, so the file is expected to hold the last case's value.
  const std::string written = m_folder.Read(kEditorPrefsINIFile);
  EXPECT_NE(written.find("DLCPrefix=a_bc"), std::string::npos) << written;
  // The setting belongs to a singleton collection and would keep "a_bc" after this test.
  prefix->SetString("");
}

TEST_F(PreferencesDialogTest, AutosaveUncheckedAndAppliedWritesZeroMinutes) {
  // Set before the dialog opens, because the page takes its first state from it: 5 gives a checked
  // box and an enabled field showing "5".
  EditorPreferences::Get().iAutoSaveTime.SetInt(5);
  HWND dialog = OpenPreferencesDialog(nullptr, 4);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1006), BST_CHECKED);
  // Id 1000 is the minutes field here but the hour field on tab 1, so an id is meaningful only
  // together with the open tab.
  EXPECT_EQ(Text(dialog, 1000), "5");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1000)));

  CheckDlgButton(dialog, 1006, BST_UNCHECKED);
  // CheckDlgButton changes the mark without notifying the dialog, so the click is sent by hand;
  // the dialog's reaction to it zeroes and disables the field.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1006, BN_CLICKED), LPARAM(GetDlgItem(dialog, 1006)));
  EXPECT_EQ(Text(dialog, 1000), "0");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1000)));
  Apply(dialog);

  EXPECT_EQ(EditorPreferences::Get().iAutoSaveTime.GetInt(), 0);
  const std::string written = m_folder.Read(kEditorPrefsINIFile);
  EXPECT_NE(written.find("iAutoSave Time=0"), std::string::npos) << written;
}

TEST_F(PreferencesDialogTest, TheSkyRefusesATimeOf24AndTheFieldShowsTheKeptTime) {
  Sky::GetSingleton()->SetCurrentHour(6.5f);
  HWND dialog = OpenPreferencesDialog(nullptr, 1);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FLOAT_EQ(GetDlgItemFloat(dialog, 1000), 6.5f);
  // The slider counts quarter hours: 6.5 x 4 = 26, and 23.5 x 4 = 94 further down.
  EXPECT_EQ(SendDlgItemMessageA(dialog, 1014, TBM_GETPOS, 0, 0), 26);

  SetDlgItemTextA(dialog, 1000, "24");
  // The refused 24 must leave the sky's hour alone and also be replaced in the field by the kept
  // 6.5.
  Apply(dialog);
  EXPECT_FLOAT_EQ(Sky::GetSingleton()->GetCurrentHour(), 6.5f);
  EXPECT_FLOAT_EQ(GetDlgItemFloat(dialog, 1000), 6.5f);

  // A valid hour afterwards shows that Apply still works after a refusal and that the slider
  // follows the typed time.
  SetDlgItemTextA(dialog, 1000, "23.5");
  Apply(dialog);
  EXPECT_FLOAT_EQ(Sky::GetSingleton()->GetCurrentHour(), 23.5f);
  EXPECT_EQ(SendDlgItemMessageA(dialog, 1014, TBM_GETPOS, 0, 0), 94);
}
