// The shout (3371), word of power (404) and load screen (3246) dialogs on the
// editor's own resources: each shows its form, OK without a change keeps the
// record byte for byte, and the changes made in the dialog reach the form;
// choosing no static in the load screen dialog removes the model from the save.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/QRNForms/Gameplay/QRNLoadScreen_Editor.h"
#include "Mondrel/QRNForms/Gameplay/QRNShout_Editor.h"
#include "Mondrel/QRNForms/Gameplay/QRNWordOfPower_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/QRNLoadScreen.h"
#include "QRNShared/QRNForms/Gameplay/QRNShout.h"
#include "QRNShared/QRNForms/Gameplay/QRNWordOfPower.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"

#include "Platform/Win32/Win32.h"

namespace {

// Builds a small plugin in memory, loads it through a data folder, and opens the real form dialogs
// on the loaded forms. Small helpers write the chunks and records, DialogPlugin joins them into
// one file, and the fixture loads it before each test. OpenAndAccept then carries each round: it
// opens the dialog, runs the test's own checks or edits while the window is up, presses OK and
// closes what remains. Tests compare the saved sub-records from before and after, so an untouched
// OK must give back identical bytes.
std::string U32Chunk(FixtureBuilder& b, const char (&code)[5], uint32_t value) {
  return b.Sub().Chunk(code, b.Sub().U32(value).Get()).Get();
}

std::string Spell(FixtureBuilder& b, uint32_t formID, const char* editorID, uint32_t spellType) {
  Layout block = b.Sub();
  // Nine 32-bit values make a 36-byte block; the spell type is the third, at byte offset 8, and is
  // the only one that differs between the spells here.
  for (uint32_t value : {0xFFFFFFFFu, 0u, spellType, 0u, 1u, 0u, 0u, 0u, 0u}) block.U32(value);
  return b.Record("SPEL", formID, b.Text("EDID", editorID) + b.Sub().Chunk("SPIT", block.Get()).Get());
}

// One stage is 12 bytes: word ID, spell ID and the bit pattern of the recovery time. Stages are
// told apart only by their order in the record, and an ID of 0 means none.
std::string Stage(FixtureBuilder& b, uint32_t word, uint32_t spell, float recovery) {
  return b.Sub().Chunk("SNAM", b.Sub().U32(word).U32(spell).U32(b.Bits(recovery)).Get()).Get();
}

// Words of power 0x900 and 0x901, a voice power 0x910 and a spell of
// another type 0x911, statics 0x920 and 0x921, a shout 0x930 and a load
// screen 0x940 showing the first static.
std::string DialogPlugin() {
  FixtureBuilder b(false);
  const std::string words =
      b.Record("WOOP", 0x900, b.Text("EDID", "WordFus") + b.Text("FULL", "Fus") + b.Text("TNAM", "Force")) +
      b.Record("WOOP", 0x901, b.Text("EDID", "WordRo") + b.Text("FULL", "Ro") + b.Text("TNAM", "Balance"));
  // Type 11 is the one the shout dialog offers in its spell boxes; type 0 stands for a spell it
  // would not offer by itself.
  const std::string spells = Spell(b, 0x910, "VoicePower", 11) + Spell(b, 0x911, "FireSpell", 0);
  const std::string statics = b.Record("STAT", 0x920, b.Text("EDID", "Barrel")) +
                              b.Record("STAT", 0x921, b.Text("EDID", "Crate"));
  // The second stage deliberately uses the spell of the other type, and the third is empty so that
  // a test can fill it. The record flag 0x80 is what the dialog shows as its checked powers box.
  const std::string shout =
      b.Record("SHOU", 0x930,
               b.Text("EDID", "PushShout") + b.Text("FULL", "Push") + Stage(b, 0x900, 0x910, 5.0f) +
                   Stage(b, 0x901, 0x911, 10.5f) + Stage(b, 0, 0, 0.0f),
               0x80);
  // Chunk codes belong to their record type: SNAM is the scale here but a stage in a shout.
  // Negative angles are stored as 16-bit two's complement, so -30 is written as 65506 and has to
  // be read back as signed.
  const std::string screen = b.Record(
      "LSCR", 0x940,
      b.Text("EDID", "HintScreen") + b.Text("DESC", "A hint.") + U32Chunk(b, "NNAM", 0x920) +
          U32Chunk(b, "SNAM", b.Bits(1.5f)) + b.Sub().Chunk("RNAM", b.Sub().U16(0).U16(45).U16(uint16_t(-30)).Get()).Get() +
          b.Sub().Chunk("ONAM", b.Sub().U16(uint16_t(-90)).U16(90).Get()).Get() +
          b.Sub().Chunk("XNAM", b.Sub().U32(b.Bits(0.0f)).U32(b.Bits(10.25f)).U32(b.Bits(-5.0f)).Get()).Get());
  return b.File(b.Group(0, CodeOf("SPEL"), spells) + b.Group(0, CodeOf("STAT"), statics) +
                b.Group(0, CodeOf("LSCR"), screen) + b.Group(0, CodeOf("WOOP"), words) +
                b.Group(0, CodeOf("SHOU"), shout));
}

std::string ItemText(HWND dialog, int id) {
  // Starts empty so that a missing control yields an empty string. Text beyond 299 characters
  // would be cut to leave room for the terminator.
  char text[300] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Opens form's dialog, lets check look at it and presses OK.
template <typename Check>
void OpenAndAccept(QRNForm* form, int resource, Check check) {
  EXPECT_EQ(QRNDialog::GetDialogTemplateForFormType(form->GetFormType()), resource);
  QRNDialog::OpenFormDialog(form, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(form);
  // A fatal check leaves only this helper, not the test that called it, so the caller's later
  // checks still run and may fail as well.
  ASSERT_NE(dialog, nullptr);
  // Edits have to be made inside this call: the window is still open, and OK below is what carries
  // them to the form.
  check(dialog);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  // Nothing is left open for this form, so a second round in the same test starts with a new
  // window filled from the form.
  QRNDialog::CloseAllFormDialogs();
}

class ShoutAndLoadScreenDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file has to exist before it is selected, and be selected before loading. If the load
    // fails, the fatal check in SetUp keeps the test body from running.
    m_data.WriteFile("Shouts.qdp", DialogPlugin());
    m_data.Select({}, "Shouts.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
  }
  DataFolderScope m_data;
};

}  // namespace

TEST_F(ShoutAndLoadScreenDialogsTest, TheShoutDialogShowsItsStagesAndOKKeepsOrChangesThem) {
  auto* shout = dynamic_cast<QRNShout*>(QRNForm::LookupByID(0x930));
  ASSERT_NE(shout, nullptr);
  // Taken before the first opening, so it holds what the load alone produced. Comparing bytes also
  // catches values that change slightly on their way through the edit boxes' text.
  const std::string before = world_record_test::SavedSubRecords(*shout);
  const auto& ids = QRNShoutEditor::kStageControls;
  OpenAndAccept(shout, QRNShoutEditor::kResource, [&](HWND dialog) {
    EXPECT_EQ(IsDlgButtonChecked(dialog, QRNShoutEditor::kPowersCheck), UINT(BST_CHECKED));
    // Each word combo: none and the two words; the spell combo: none and the voice power,
    // and the second stage's spell of another type, which it names.
    EXPECT_EQ(SendDlgItemMessageA(dialog, ids[0][0], CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendDlgItemMessageA(dialog, ids[0][1], CB_GETCOUNT, 0, 0), 2);
    // One more than the first stage's box: none, the voice power, and the stage's own spell, which
    // is added so that OK does not lose it.
    EXPECT_EQ(SendDlgItemMessageA(dialog, ids[1][1], CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(dialog, ids[1][0])), QRNForm::LookupByID(0x901));
    EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(dialog, ids[0][1])), QRNForm::LookupByID(0x910));
    EXPECT_EQ(ItemText(dialog, ids[1][2]), "10.5000");
    EXPECT_EQ(ItemText(dialog, 1060), "Push");
  });
  EXPECT_EQ(world_record_test::SavedSubRecords(*shout), before);

  OpenAndAccept(shout, QRNShoutEditor::kResource, [&](HWND dialog) {
    CheckDlgButton(dialog, QRNShoutEditor::kPowersCheck, BST_UNCHECKED);
    // Fills the empty third stage, so word, spell and time must all come from the controls.
    ComboBoxSelectByData(GetDlgItem(dialog, ids[2][0]), QRNForm::LookupByID(0x900));
    ComboBoxSelectByData(GetDlgItem(dialog, ids[2][1]), QRNForm::LookupByID(0x910));
    SetDlgItemTextA(dialog, ids[2][2], "2.25");
  });
  EXPECT_EQ(shout->GetFlags() & QRNShout::kFlagTreatSpellsAsPowers, 0u);
  EXPECT_EQ(shout->GetStage(2)->m_word, QRNForm::LookupByID(0x900));
  EXPECT_EQ(shout->GetStage(2)->m_spell, QRNForm::LookupByID(0x910));
  EXPECT_EQ(shout->GetStage(2)->m_recoveryTime, 2.25f);
  // The untouched second stage keeps its spell of the other type even when other parts of the
  // shout change.
  EXPECT_EQ(shout->GetStage(1)->m_spell, QRNForm::LookupByID(0x911));
}

TEST_F(ShoutAndLoadScreenDialogsTest, TheWordOfPowerDialogEditsTheTranslationUpTo255Characters) {
  auto* word = dynamic_cast<QRNWordOfPower*>(QRNForm::LookupByID(0x900));
  ASSERT_NE(word, nullptr);
  const std::string before = world_record_test::SavedSubRecords(*word);
  OpenAndAccept(word, QRNWordOfPowerEditor::kResource,
                [&](HWND dialog) { EXPECT_EQ(ItemText(dialog, QRNWordOfPower::kTranslationControl), "Force"); });
  EXPECT_EQ(world_record_test::SavedSubRecords(*word), before);
  OpenAndAccept(word, QRNWordOfPowerEditor::kResource, [&](HWND dialog) {
    // Text set from code is not held back by an edit control's typing limit, so all 300 characters
    // get in and the form must end up with only the first 255.
    SetDlgItemTextA(dialog, QRNWordOfPower::kTranslationControl, std::string(300, 'w').c_str());
  });
  EXPECT_EQ(std::string(word->GetTranslation().GetText()), std::string(255, 'w'));
}

TEST_F(ShoutAndLoadScreenDialogsTest, TheLoadScreenDialogShowsTheModelAndNoStaticRemovesItFromTheSave) {
  auto* screen = dynamic_cast<QRNLoadScreen*>(QRNForm::LookupByID(0x940));
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(screen->GetModelData(), nullptr);
  const std::string before = world_record_test::SavedSubRecords(*screen);
  using Editor = QRNLoadScreenEditor;
  OpenAndAccept(screen, Editor::kResource, [&](HWND dialog) {
    EXPECT_EQ(IsDlgButtonChecked(dialog, Editor::kMainMenuCheck), UINT(BST_UNCHECKED));
    EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(dialog, Editor::kStaticCombo)), QRNForm::LookupByID(0x920));
    // None first, then every static (the built-in markers among them).
    EXPECT_EQ(SendDlgItemMessageA(dialog, Editor::kStaticCombo, CB_GETITEMDATA, 0, 0), 0);
    // Only a lower bound, none plus the plugin's two statics, because the built-in forms add more.
    EXPECT_GE(SendDlgItemMessageA(dialog, Editor::kStaticCombo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(ItemText(dialog, Editor::kScaleEdit), "1.5000");
    EXPECT_EQ(ItemText(dialog, Editor::kRotationEdits[2]), "-30");
    EXPECT_EQ(ItemText(dialog, Editor::kRotationMinimumEdit), "-90");
    EXPECT_EQ(ItemText(dialog, Editor::kTranslationEdits[1]), "10.2500");
    EXPECT_EQ(ItemText(dialog, 1138), "A hint.");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, Editor::kScaleEdit)));
  });
  EXPECT_EQ(world_record_test::SavedSubRecords(*screen), before);

  OpenAndAccept(screen, Editor::kResource, [&](HWND dialog) {
    HWND statics = GetDlgItem(dialog, Editor::kStaticCombo);
    ComboBoxSelectByData(statics, nullptr);
    // Changing a combo box from code sends no selection notice, so it is sent by hand; the dialog
    // reacts to it by disabling the model's fields.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kStaticCombo, CBN_SELCHANGE), LPARAM(statics));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, Editor::kScaleEdit)));
    CheckDlgButton(dialog, Editor::kMainMenuCheck, BST_CHECKED);
  });
  EXPECT_EQ(screen->GetModelData(), nullptr);
  EXPECT_NE(screen->GetFlags() & QRNLoadScreen::kFlagShownInMainMenu, 0u);
  FixtureBuilder b(false);
  // Only the editor ID and description remain; the static, scale, rotation and translation chunks
  // all go with the model. The main menu choice is a record flag, so it does not show up among the
  // sub-records.
  EXPECT_EQ(world_record_test::SavedSubRecords(*screen), b.Text("EDID", "HintScreen") + b.Text("DESC", "A hint."));

  // Choosing a static again makes the model data with its defaults.
  OpenAndAccept(screen, Editor::kResource, [&](HWND dialog) {
    HWND statics = GetDlgItem(dialog, Editor::kStaticCombo);
    ComboBoxSelectByData(statics, QRNForm::LookupByID(0x921));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kStaticCombo, CBN_SELCHANGE), LPARAM(statics));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, Editor::kScaleEdit)));
    // The defaults appear, not the 1.5 the plugin had: removing the model discarded its old
    // values.
    EXPECT_EQ(ItemText(dialog, Editor::kScaleEdit), "1.0000");
    EXPECT_EQ(ItemText(dialog, Editor::kRotationMaximumEdit), "180");
  });
  ASSERT_NE(screen->GetModelData(), nullptr);
  EXPECT_EQ(screen->GetModelData()->m_static, QRNForm::LookupByID(0x921));
  EXPECT_EQ(screen->GetModelData()->m_rotationOffsetMin, -180);
}
