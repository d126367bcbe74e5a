// The activator's (147) and the talking activator's (3272) dialogs on the
// editor's own resources, driven through window messages: each form flag box
// keeps exactly its own flag, 5067 follows the dangerous flag, and the lists,
// sounds, text and colour are read back on OK.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/QRNForms/Objects/QRNObjectACTI_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/Objects/VLTTalkingActivator.h"

#include "Platform/Win32/Win32.h"

namespace {

using ActivatorEditor = QRNObjectACTIEditor;

// Loads a small plugin built in memory, opens the dialogs of its two activators and works their
// controls as a user would, then compares the forms after OK. The fixture's LoadActivators writes
// the records, selects the file and looks the two forms up; it has to run before Open, which needs
// one of those forms. The IDs below tie the records together: the activator names its sound and
// the talking activator its voice type by them, and the tests look the same forms up again to
// compare pointers.
constexpr uint32_t kDialogActivatorID = 0x880;
constexpr uint32_t kDialogTalkingID = 0x881;
constexpr uint32_t kDialogWaterID = 0x882;
constexpr uint32_t kDialogKeywordID = 0x883;
constexpr uint32_t kDialogVoiceID = 0x884;
constexpr uint32_t kDialogSoundID = 0x885;

class ActivatorDialogsTest : public ::testing::Test {
 protected:
  // A plugin of one activator with formFlags and a talking activator.
  void LoadActivators(uint32_t formFlags) {
    QRNObjectACTIEditor::Install();
    FixtureBuilder b(false);
    const std::string keywords = b.Group(0, CodeOf("KYWD"), b.Record("KYWD", kDialogKeywordID, b.Text("EDID", "UseKey")));
    // formFlags goes into the record's own flags, while the FNAM field holds the separate
    // activator flags. No-displacement is set there whatever formFlags is, so every test starts
    // with that box ticked.
    const std::string activators = b.Group(
        0, CodeOf("ACTI"),
        b.Record("ACTI", kDialogActivatorID,
                 b.Text("EDID", "Lever") + b.Sub()
                                               .Chunk("SNAM", b.Sub().U32(kDialogSoundID).Get())
                                               .Chunk("FNAM", b.Sub().U16(QRNObjectACTI::kFlagNoDisplacement).Get())
                                               .Get(),
                 formFlags));
    const std::string talking =
        b.Group(0, CodeOf("TACT"),
                b.Record("TACT", kDialogTalkingID,
                         b.Text("EDID", "Radio") + b.Sub().Chunk("VNAM", b.Sub().U32(kDialogVoiceID).Get()).Get()));
    const std::string waters = b.Group(0, CodeOf("WATR"), b.Record("WATR", kDialogWaterID, b.Text("EDID", "Pond")));
    // The second voice type is used by no record; it is there so that a test can change the
    // selection to something else.
    const std::string voices = b.Group(0, CodeOf("VTYP"), b.Record("VTYP", kDialogVoiceID, b.Text("EDID", "MaleVoice")) +
                                                              b.Record("VTYP", 0x886, b.Text("EDID", "FemaleVoice")));
    const std::string sounds = b.Group(0, CodeOf("SNDR"), b.Record("SNDR", kDialogSoundID, b.Text("EDID", "Hum")));
    m_data.WriteFile("Activators.qdp", b.File(keywords + activators + talking + waters + voices + sounds));
    m_data.Select({}, "Activators.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    // The cast gives null both for a form that was not found and for one of another class, so the
    // two asserts below cover either case.
    m_activator = dynamic_cast<QRNObjectACTI*>(QRNForm::LookupByID(kDialogActivatorID));
    m_talking = dynamic_cast<VLTTalkingActivator*>(QRNForm::LookupByID(kDialogTalkingID));
    ASSERT_NE(m_activator, nullptr);
    ASSERT_NE(m_talking, nullptr);
  }
  // Runs even when a test stopped at a failed ASSERT. The fixture's members are destroyed only
  // after it, so the dialogs close while the data folder scope still exists.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }
  // Opening hands back no window here, so the dialog is looked up by the form it was opened for;
  // the tests check the result for null.
  static HWND Open(QRNForm* form) {
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }
  // Compares with BST_CHECKED itself, so a box in the indeterminate state would count as not
  // ticked.
  static bool Ticked(HWND dialog, int control) { return IsDlgButtonChecked(dialog, control) == BST_CHECKED; }
  // SendMessage returns only after the dialog has handled the command, so the form can be examined
  // right away.
  static void PressOK(HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0); }

  DataFolderScope m_data;
  // Both pointers are set anew by each LoadActivators call; one kept from an earlier load must not
  // be used after the next.
  QRNObjectACTI* m_activator = nullptr;
  VLTTalkingActivator* m_talking = nullptr;
};

constexpr uint32_t kDangerous = QRNObjectACTI::kFormFlagDangerous;
constexpr uint32_t kIgnoreInteraction = QRNObjectACTI::kFormFlagIgnoreObjectInteraction;
constexpr uint32_t kCheck5067Flag = QRNObjectACTI::kFormFlagCheck5067;

struct ActivatorFlagCase {
  const char* name;
  uint32_t formFlags;
  // What the boxes show on opening. Box 5067 is usable only with the dangerous flag and ticked
  // only when both flags are set: its flag alone gives a disabled, empty box.
  bool dangerousBox, interactionBox, box5067Enabled, box5067Ticked;
};

}  // namespace

TEST_F(ActivatorDialogsTest, EachFlagBoxShowsOnlyItsFlagAndOKLeavesTheFlagsAsTheyWere) {
  const ActivatorFlagCase cases[] = {
      {"Dangerous", kDangerous, true, false, true, false},
      {"IgnoreInteraction", kIgnoreInteraction, false, true, false, false},
      {"5067WithoutDangerous", kCheck5067Flag, false, false, false, false},
      {"5067AndDangerous", kCheck5067Flag | kDangerous, true, false, true, true},
  };
  for (const ActivatorFlagCase& row : cases) {
    SCOPED_TRACE(row.name);
    LoadActivators(row.formFlags);
    // Read from the loaded form and not taken from the row, so OK is measured against what loading
    // really produced.
    const uint32_t before = m_activator->GetFlags();
    HWND dialog = Open(m_activator);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Ticked(dialog, ActivatorEditor::kDangerousCheck), row.dangerousBox);
    EXPECT_EQ(Ticked(dialog, ActivatorEditor::kIgnoreObjectInteractionCheck), row.interactionBox);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, ActivatorEditor::kCheck5067)) != FALSE, row.box5067Enabled);
    EXPECT_EQ(Ticked(dialog, ActivatorEditor::kCheck5067), row.box5067Ticked);
    EXPECT_TRUE(Ticked(dialog, ActivatorEditor::kNoDisplacementCheck));
    PressOK(dialog);
    EXPECT_FALSE(IsWindow(dialog));
    // The flags of the loaded record, as they were; 5067's flag is dropped only when the box was usable.
    EXPECT_EQ(m_activator->GetFlags() & (kDangerous | kIgnoreInteraction), before & (kDangerous | kIgnoreInteraction));
    // The row with 5067's flag but no dangerous flag matters most here: its box is disabled and
    // empty, yet the flag must survive OK. Copying the empty box into the form would lose it.
    EXPECT_EQ(m_activator->GetFlags() & kCheck5067Flag, before & kCheck5067Flag);
    // The next row loads the forms again, so no dialog may remain open on those of this row.
    QRNDialog::CloseAllFormDialogs();
  }
}

TEST_F(ActivatorDialogsTest, TheActivatorDialogShowsItsFieldsAndOKWritesThemBack) {
  LoadActivators(0);
  HWND dialog = Open(m_activator);
  ASSERT_NE(dialog, nullptr);
  char text[64] = {};
  GetDlgItemTextA(dialog, ActivatorEditor::kLoopingSoundButton, text, sizeof text);
  EXPECT_STREQ(text, "Hum");
  GetDlgItemTextA(dialog, 1109, text, sizeof text);
  EXPECT_STREQ(text, "204");  // 0.8 of 255
  HWND water = GetDlgItem(dialog, ActivatorEditor::kWaterCombo);
  // A missing entry gives a negative index. Checking first tells a list that was never filled
  // apart from a selection that was not read back.
  ASSERT_GE(ComboBoxFindData(water, QRNForm::LookupByID(kDialogWaterID)), 0);
  ComboBoxSelectByData(water, QRNForm::LookupByID(kDialogWaterID));
  ComboBoxSelectByData(GetDlgItem(dialog, ActivatorEditor::kKeywordCombo), QRNForm::LookupByID(kDialogKeywordID));
  // The two trailing spaces are deliberate: the text must come back as "Pull".
  SetDlgItemTextA(dialog, ActivatorEditor::kActivateTextEdit, "Pull  ");
  CheckDlgButton(dialog, ActivatorEditor::kIgnoredBySandboxCheck, BST_CHECKED);
  CheckDlgButton(dialog, ActivatorEditor::kNoDisplacementCheck, BST_UNCHECKED);
  PressOK(dialog);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(m_activator->GetWaterForm(), QRNForm::LookupByID(kDialogWaterID));
  EXPECT_TRUE(m_activator->HasWaterType());
  EXPECT_EQ(m_activator->GetInteractionKeyword(), QRNForm::LookupByID(kDialogKeywordID));
  EXPECT_STREQ(m_activator->GetActivateText().GetText(), "Pull");
  // Compares the whole value: the sandbox flag was ticked and no-displacement, set by the record,
  // was cleared, so exactly one flag may be left.
  EXPECT_EQ(m_activator->GetActivatorFlags(), uint32_t(QRNObjectACTI::kFlagIgnoredBySandbox));
  EXPECT_EQ(m_activator->GetSound(QRNObjectACTI::kLoopingSound), QRNForm::LookupByID(kDialogSoundID));
  EXPECT_EQ(m_activator->GetMarkerColor()[0], 0.8f);  // unchanged components keep their exact values
  // The telling case: 0.3 of 255 is 76.5, and neither 76 nor 77 divided by 255 gives 0.3 again.
  // Equality holds only if the old float is kept when the number in the box was not changed.
  EXPECT_EQ(m_activator->GetMarkerColor()[1], 0.3f);
}

TEST_F(ActivatorDialogsTest, TheTalkingActivatorDialogTakesItsVoiceTypeAndKeepsWhatItLacks) {
  LoadActivators(0);
  // The flag and the text are put straight on the form before the dialog opens, and no control is
  // touched for them, so OK must leave both alone.
  m_talking->SetActivatorFlags(QRNObjectACTI::kFlagNoDisplacement);
  m_talking->SetActivateText("Tune");
  HWND dialog = Open(m_talking);
  ASSERT_NE(dialog, nullptr);
  HWND voices = GetDlgItem(dialog, ActivatorEditor::kVoiceTypeCombo);
  EXPECT_EQ(ComboBoxGetSelectedData(voices), QRNForm::LookupByID(kDialogVoiceID));
  ComboBoxSelectByData(voices, QRNForm::LookupByID(0x886));
  CheckDlgButton(dialog, ActivatorEditor::kDangerousCheck, BST_CHECKED);  // the radio flag
  PressOK(dialog);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(m_talking->GetVoiceType(), QRNForm::LookupByID(0x886));
  EXPECT_NE(m_talking->GetFlags() & VLTTalkingActivator::kFormFlagRadio, 0u);
  EXPECT_EQ(m_talking->GetActivatorFlags(), uint32_t(QRNObjectACTI::kFlagNoDisplacement));
  EXPECT_STREQ(m_talking->GetActivateText().GetText(), "Tune");
}
