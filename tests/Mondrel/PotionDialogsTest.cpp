// The potion (165) and ingredient (3247) dialogs on the editor's own
// resources: the addiction combo's candidates, the auto-calculate box storing
// the calculated cost and clearing it again, the flag boxes and the chance
// read back, and the ingredient's refusal of a fifth effect.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/QRNForms/Magic/AlchemyItem_Editor.h"
#include "Mondrel/QRNForms/Magic/MagicItem_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/Magic/AlchemyItem.h"
#include "QRNShared/Magic/IngredientItem.h"

#include "Platform/Win32/Win32.h"

namespace {

// A plugin file is built in memory, record by record, written to a data folder and loaded, and the
// dialogs are then opened on the loaded forms. The IDs below tie the parts together: the records
// refer to each other by them, and the tests look the forms up by them. Input reaches a dialog as
// the messages a user's actions would cause, and the form is read after IDOK has closed the
// dialog. SetUp must register the editor dialogs before a test opens one.
constexpr uint32_t kPotionDialogEffectID = 0x8F0;
constexpr uint32_t kPotionDialogPotionID = 0x8F1;
constexpr uint32_t kPotionDialogIngredientID = 0x8F2;
constexpr uint32_t kPotionDialogAddictionID = 0x8F3;  // a spell of type 10
constexpr uint32_t kPotionDialogAbilityID = 0x8F4;    // a spell of type 4: not a candidate

std::string PotionDialogEffect(FixtureBuilder& b) {
  auto data = b.Sub();
  // The block is 152 bytes written as 38 words of four bytes, so each offset tested below must be
  // a multiple of 4 or it would never match. Floats go in as their bit patterns.
  for (uint32_t offset = 0; offset < 152; offset += 4) {
    uint32_t value = 0;
    if (offset == 4) value = FixtureBuilder::Bits(10.0f);  // base cost
    if (offset == 12 || offset == 16 || offset == 68 || offset == 88) value = 0xFFFFFFFFu;
    if (offset == 64) value = 2;
    if (offset == 80) value = 1;
    if (offset == 112) value = FixtureBuilder::Bits(1.0f);
    data.U32(value);
  }
  return b.Record("MGEF", kPotionDialogEffectID,
                  b.Text("EDID", "RestoreHealth") + b.Text("FULL", "Restore Health") +
                      b.Sub().Chunk("DATA", data.Get()).Get());
}

std::string PotionDialogEffectItem(FixtureBuilder& b) {
  // The item names its effect by form ID, so the MGEF record has to be in the same file. The
  // potion, the ingredient and both spells share this one item.
  return b.Sub()
      .Chunk("EFID", b.Sub().U32(kPotionDialogEffectID).Get())
      .Chunk("EFIT", b.Sub().U32(FixtureBuilder::Bits(1.0f)).U32(0).U32(0).Get())
      .Get();
}

std::string Spell(FixtureBuilder& b, uint32_t id, const char* editorID, uint32_t type) {
  auto spit = b.Sub();
  // The third word is the spell's type, the one thing besides ID and name that sets the two spells
  // apart: 10 makes an addiction candidate, 4 does not.
  for (uint32_t word : {0xFFFFFFFFu, 0u, type, 0u, 1u, 0u, 0u, 0u, 0u}) spit.U32(word);
  return b.Record("SPEL", id, b.Text("EDID", editorID) + b.Sub().Chunk("SPIT", spit.Get()).Get() +
                                  PotionDialogEffectItem(b));
}

class PotionDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEditorDialogs();
    FixtureBuilder b(false);
    auto potion = b.Sub();
    // The first word, 0xFFFFFFFF, is the same value the potion test expects as stored cost once
    // the cost is calculated again.
    for (uint32_t word : {0xFFFFFFFFu, 0u, 0u, 0u, 0u}) potion.U32(word);
    std::string effects;
    // Four effects put the ingredient exactly at its limit, so the next insert must be refused.
    for (int i = 0; i < 4; ++i) effects += PotionDialogEffectItem(b);
    m_data.WriteFile(
        "Potions.qdp",
        b.File(b.Group(0, CodeOf("MGEF"), PotionDialogEffect(b)) +
               b.Group(0, CodeOf("SPEL"), Spell(b, kPotionDialogAddictionID, "Skooma", 10) +
                                              Spell(b, kPotionDialogAbilityID, "Strong", 4)) +
               b.Group(0, CodeOf("INGR"),
                       b.Record("INGR", kPotionDialogIngredientID,
                                b.Text("EDID", "Wheat") +
                                    b.Sub().Chunk("ENIT", b.Sub().U32(0xFFFFFFFFu).U32(0).Get()).Get() + effects)) +
               b.Group(0, CodeOf("ALCH"),
                       b.Record("ALCH", kPotionDialogPotionID,
                                b.Text("EDID", "Healing") + b.Sub().Chunk("ENIT", potion.Get()).Get() +
                                    PotionDialogEffectItem(b)))));
    m_data.Select({}, "Potions.qdp");
    // A failed ASSERT in SetUp skips the test body, so no test runs on forms that did not load.
    ASSERT_TRUE(m_data->LoadFiles(false));
  }
  // A test that stops at a failed ASSERT leaves its dialog open; it is closed here, before m_data
  // goes away with the fixture.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }

  HWND Open(QRNForm* form) {
    // The call returns while the dialog is still open, so the window can be looked up by its form;
    // a null result means it did not open.
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }
  static std::string Text(HWND dialog, int control) {
    char text[512] = {};
    GetDlgItemTextA(dialog, control, text, sizeof text);
    return text;
  }
  static void Click(HWND dialog, int control, bool checked) {
    // CheckDlgButton changes the box without notifying the dialog, so the click is sent
    // separately; without it the dialog's handler for the box would not run.
    CheckDlgButton(dialog, control, checked ? BST_CHECKED : BST_UNCHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), 0);
  }

  DataFolderScope m_data;
};

}  // namespace

TEST_F(PotionDialogsTest, ThePotionDialogListsAddictionsAndReadsBackCostFlagsChanceAndAddiction) {
  auto* potion = dynamic_cast<AlchemyItem*>(QRNForm::LookupByID(kPotionDialogPotionID));
  ASSERT_NE(potion, nullptr);
  // The effect's base cost of 10 yields this calculated cost, which the cost edit shows later.
  ASSERT_EQ(potion->GetCost(), 10);
  HWND dialog = Open(potion);
  ASSERT_NE(dialog, nullptr);
  HWND combo = GetDlgItem(dialog, AlchemyItemEditor::kAddictionCombo);
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);  // " NONE " and the type-10 spell only
  EXPECT_EQ(ComboBoxGetSelectedData(combo), nullptr);
  EXPECT_EQ(Text(dialog, AlchemyItemEditor::kCostEdit), "10");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, AlchemyItemEditor::kCostEdit)));
  EXPECT_EQ(Text(dialog, AlchemyItemEditor::kAddictionChanceEdit), "0.00");

  // Entered by hand: the calculated cost becomes the stored one and the edit opens.
  Click(dialog, AlchemyItemEditor::kAutoCalcCheck, false);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, AlchemyItemEditor::kCostEdit)));
  // Both entries are out of range on purpose: 3000000000 is stored as 2147483648, and the chance
  // of 1.5 ends as 1.0.
  SetDlgItemTextA(dialog, AlchemyItemEditor::kCostEdit, "3000000000");
  SetDlgItemTextA(dialog, AlchemyItemEditor::kAddictionChanceEdit, "1.5");
  CheckDlgButton(dialog, AlchemyItemEditor::kPoisonCheck, BST_CHECKED);
  Click(dialog, AlchemyItemEditor::kFoodCheck, true);
  ComboBoxSelectByData(combo, QRNForm::LookupByID(kPotionDialogAddictionID));
  // SendMessage returns only after the dialog has handled IDOK, so the potion can be read at once.
  // The combo handle is dead from here on.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(potion->IsAutoCalc());
  EXPECT_EQ(potion->GetDataCost(), 2147483648u);
  EXPECT_FLOAT_EQ(potion->GetAddictionChance(), 1.0f);
  // Both boxes were ticked and both flags are stored, yet IsFood answers false while the poison
  // flag is set.
  EXPECT_EQ(potion->GetDataFlags(), 0x1u | AlchemyItem::kFlagFood | AlchemyItem::kFlagPoison);
  EXPECT_TRUE(potion->IsPoison());
  EXPECT_FALSE(potion->IsFood());
  EXPECT_EQ(potion->GetAddiction(), QRNForm::LookupByID(kPotionDialogAddictionID));

  // Calculated again: the stored cost is cleared.
  dialog = Open(potion);
  ASSERT_NE(dialog, nullptr);
  // Ticking the box brings the calculated 10 back into the edit at once, in place of the stored
  // 2147483648; the potion itself is checked after IDOK.
  Click(dialog, AlchemyItemEditor::kAutoCalcCheck, true);
  EXPECT_EQ(Text(dialog, AlchemyItemEditor::kCostEdit), "10");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_TRUE(potion->IsAutoCalc());
  EXPECT_EQ(potion->GetDataCost(), 0xFFFFFFFFu);
}

TEST_F(PotionDialogsTest, TheIngredientDialogRefusesAFifthEffect) {
  // The recorder must exist before the insert, since it is what catches the refusal's message box.
  MessageBoxRecorder boxes;
  auto* ingredient = dynamic_cast<IngredientItem*>(QRNForm::LookupByID(kPotionDialogIngredientID));
  ASSERT_NE(ingredient, nullptr);
  ASSERT_EQ(ingredient->GetEffectCount(), 4u);
  HWND dialog = Open(ingredient);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, MagicItemEditor::kEffectList);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 4);
  NMLVKEYDOWN key = {};
  key.hdr.hwndFrom = list;
  key.hdr.idFrom = MagicItemEditor::kEffectList;
  key.hdr.code = UINT(LVN_KEYDOWN);
  key.wVKey = VK_INSERT;
  // The Insert key arrives as the list's own key notification, sent directly to the dialog, so the
  // test needs no keyboard focus.
  SendMessageA(dialog, WM_NOTIFY, MagicItemEditor::kEffectList, reinterpret_cast<LPARAM>(&key));
  EXPECT_TRUE(boxes.Shown("The Magic Item already has maximum number of effects (4)"));
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 4);
  // The refusal must leave the dialog usable: the food flag is still stored on IDOK and the four
  // effects survive. The ingredient dialog uses the same control ID for this box as the potion's.
  Click(dialog, AlchemyItemEditor::kFoodCheck, true);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_TRUE(ingredient->IsFood());
  EXPECT_EQ(ingredient->GetEffectCount(), 4u);
}
