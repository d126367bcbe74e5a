// The enchantment (166), spell (279) and scroll (455) dialogs on the
// editor's own resources: the effect list's row and the description result,
// the auto-calculate box storing the calculated values and clearing them
// again, a new spell taking casting type 0 and delivery 0, and a scroll
// confirmed unchanged keeping the fields its dialog does not show.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/QRNForms/Magic/EnchantmentItem_Editor.h"
#include "Mondrel/QRNForms/Magic/MagicItem_Editor.h"
#include "Mondrel/QRNForms/Magic/SpellItem_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/Magic/EffectSetting.h"
#include "QRNShared/Magic/EnchantmentItem.h"
#include "QRNShared/Magic/ScrollItem.h"
#include "QRNShared/Magic/SpellItem.h"

#include "Platform/Win32/Win32.h"

namespace {

// The IDs sit together so the records can refer to one another: the enchantment and the scroll
// name the effect, and the scroll also names the perk.
constexpr uint32_t kMagicDialogEffectID = 0x8E0;
constexpr uint32_t kMagicDialogEnchantmentID = 0x8E1;
constexpr uint32_t kMagicDialogScrollID = 0x8E2;
constexpr uint32_t kMagicDialogPerkID = 0x8E3;

// Builds the one magic effect the tests share. Its 152 data bytes are written as 38 four-byte
// words, with zero for each offset not named in the loop. The <mag> in its description is what the
// dialog later replaces with the magnitude.
std::string MagicDialogEffect(FixtureBuilder& b) {
  auto data = b.Sub();
  for (uint32_t offset = 0; offset < 152; offset += 4) {
    uint32_t value = 0;
    // Floats go through Bits because the loop writes whole 32-bit words; a plain conversion would
    // store the integer 10 instead of the float's bit pattern.
    if (offset == 4) value = FixtureBuilder::Bits(10.0f);  // base cost
    if (offset == 12 || offset == 16 || offset == 68 || offset == 88) value = 0xFFFFFFFFu;
    if (offset == 64) value = 2;  // Dispel
    // Both words match the 1s in the enchantment's and the scroll's data. The last test relies on
    // this delivery of 1 by giving its spell 0.
    if (offset == 80 || offset == 84) value = 1;
    if (offset == 112) value = FixtureBuilder::Bits(1.0f);
    data.U32(value);
  }
  return b.Record("MGEF", kMagicDialogEffectID,
                  b.Text("EDID", "FireDamage") + b.Text("FULL", "Fire") + b.Sub().Chunk("DATA", data.Get()).Get() +
                      b.Text("DNAM", "Burns for <mag> points."));
}

// An effect entry is a pair of chunks in this order: the effect's ID, then its values. The
// magnitude of 3 is the number expected in the description text and in the sort test.
std::string MagicDialogEffectItem(FixtureBuilder& b) {
  return b.Sub()
      .Chunk("EFID", b.Sub().U32(kMagicDialogEffectID).Get())
      .Chunk("EFIT", b.Sub().U32(FixtureBuilder::Bits(3.0f)).U32(0).U32(0).Get())
      .Get();
}

class MagicItemDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEditorDialogs();
    FixtureBuilder b(false);
    auto enit = b.Sub();
    // The flags word is 0, so the enchantment loads as auto-calculated. The cost starts as
    // 0xFFFFFFFF, the value the first test expects again after the box is checked a second time.
    for (uint32_t word : {0xFFFFFFFFu, 0u, 1u, 0xFFFFFFFFu, 1u, 6u, 0u, 0u, 0u}) enit.U32(word);
    // A scroll whose master data its dialog does not show: type 4, flags 0x20000 and 0x800000, a perk.
    auto spit = b.Sub();
    for (uint32_t word : {0xFFFFFFFFu, 0x820000u, 4u, 0u, 1u, 0u, 0u, 0u, kMagicDialogPerkID}) spit.U32(word);
    // The enchantment and scroll groups stand before the perk and effect they refer to, so the
    // tests also need the load to resolve IDs that point forward in the file.
    m_data.WriteFile(
        "Magic.qdp",
        b.File(b.Group(0, CodeOf("ENCH"),
                       b.Record("ENCH", kMagicDialogEnchantmentID,
                                b.Text("EDID", "FireBrand") + b.Sub().Chunk("ENIT", enit.Get()).Get() +
                                    MagicDialogEffectItem(b))) +
               b.Group(0, CodeOf("SCRL"),
                       b.Record("SCRL", kMagicDialogScrollID,
                                b.Text("EDID", "FireScroll") + b.Sub().Chunk("SPIT", spit.Get()).Get() +
                                    MagicDialogEffectItem(b))) +
               b.Group(0, CodeOf("PERK"), b.Record("PERK", kMagicDialogPerkID, b.Text("EDID", "HalfCost"))) +
               b.Group(0, CodeOf("MGEF"), MagicDialogEffect(b))));
    // With no other file selected the IDs keep their written values, which is why the lookups use
    // the bare constants and the report prints 000008E1.
    m_data.Select({}, "Magic.qdp");
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
    // forms that did not load.
    ASSERT_TRUE(m_data->LoadFiles(false));
  }
  // Some tests end with their dialog still open, as does one stopped by a failed ASSERT. TearDown
  // runs before m_data is destroyed, so the dialogs close while their forms still exist.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }

  // The window is looked up by its form after opening. The result is null when no dialog exists
  // for the form, so callers assert on it before use.
  HWND Open(QRNForm* form) {
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }
  // Returns at most 511 characters; longer text is cut. The buffer starts zeroed, so a control
  // that does not exist reads as empty text.
  static std::string Text(HWND dialog, int control) {
    char text[512] = {};
    GetDlgItemTextA(dialog, control, text, sizeof text);
    return text;
  }

  DataFolderScope m_data;
};

}  // namespace

TEST_F(MagicItemDialogsTest, TheEnchantmentDialogListsItsEffectAndTheAutoCalculateBoxStoresAndClearsTheValues) {
  auto* enchantment = dynamic_cast<EnchantmentItem*>(QRNForm::LookupByID(kMagicDialogEnchantmentID));
  ASSERT_NE(enchantment, nullptr);
  // Taken before the dialog opens, as the expected value for both the edit box and the stored
  // cost. It must be above 0 to differ from an empty field and from the -1 that marks a calculated
  // amount.
  const int32_t calculated = enchantment->GetCost();
  ASSERT_GT(calculated, 0);
  HWND dialog = Open(enchantment);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, MagicItemEditor::kEffectList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  char name[64] = {};
  LVITEMA item = {};
  // Subitem 2 is the column holding the effect's name; the row is the message's wParam, 0 here.
  item.iSubItem = 2;
  item.pszText = name;
  item.cchTextMax = sizeof name;
  SendMessageA(list, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(name, "Fire");
  EXPECT_EQ(Text(dialog, MagicItemEditor::kDescriptionResult), "Burns for <b>3</b> points.");
  EXPECT_EQ(Text(dialog, EnchantmentItemEditor::kCostEdit), std::to_string(calculated));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, EnchantmentItemEditor::kCostEdit)));
  // Casting type and delivery are fixed while the enchantment has effects.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, MagicItemEditor::kCastingTypeCombo)));

  // Entered by hand: the calculated cost and amount become the stored ones.
  CheckDlgButton(dialog, MagicItemEditor::kAutoCalcCheck, BST_UNCHECKED);
  // CheckDlgButton changes the box without notifying the dialog, so the click is sent by hand,
  // after the new state is set.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(MagicItemEditor::kAutoCalcCheck, BN_CLICKED), 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, EnchantmentItemEditor::kCostEdit)));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(enchantment->IsAutoCalc());
  EXPECT_EQ(enchantment->GetDataCost(), uint32_t(calculated));
  EXPECT_EQ(enchantment->GetEnchantmentData().m_amount, calculated);

  // Calculated again: 0xFFFFFFFF and -1.
  dialog = Open(enchantment);
  // OK destroyed the first window, so its handle is dead and the second round needs the one from
  // the new Open.
  ASSERT_NE(dialog, nullptr);
  CheckDlgButton(dialog, MagicItemEditor::kAutoCalcCheck, BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(MagicItemEditor::kAutoCalcCheck, BN_CLICKED), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_TRUE(enchantment->IsAutoCalc());
  EXPECT_EQ(enchantment->GetDataCost(), 0xFFFFFFFFu);
  EXPECT_EQ(enchantment->GetEnchantmentData().m_amount, -1);
}

TEST_F(MagicItemDialogsTest, DeleteOnTheEffectListAsksFirstAndAnItemLeftWithoutEffectsIsReported) {
  MessageBoxRecorder boxes;
  auto* enchantment = dynamic_cast<EnchantmentItem*>(QRNForm::LookupByID(kMagicDialogEnchantmentID));
  ASSERT_NE(enchantment, nullptr);
  HWND dialog = Open(enchantment);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, MagicItemEditor::kEffectList);
  ListViewSelectItem(list, 0, false);
  NMLVKEYDOWN key = {};
  key.hdr.hwndFrom = list;
  key.hdr.idFrom = MagicItemEditor::kEffectList;
  // The key press is delivered as the list's notification, so the test needs neither keyboard
  // focus nor a message loop. LVN_KEYDOWN is a negative constant, hence the cast.
  key.hdr.code = UINT(LVN_KEYDOWN);
  key.wVKey = VK_DELETE;
  // Answers must be queued before the message is sent, because the box is answered inside that
  // SendMessageA call.
  boxes.m_answers.push_back(IDNO);
  SendMessageA(dialog, WM_NOTIFY, MagicItemEditor::kEffectList, reinterpret_cast<LPARAM>(&key));
  ASSERT_TRUE(boxes.Shown("Are you sure you want to delete the effect 'Fire'?"));
  EXPECT_EQ(boxes.m_boxes.back().caption, "Delete Effect Item?");
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  ListViewSelectItem(list, 0, false);
  // No answer is queued this time, so the deletion relies on the recorder's default reply being
  // one that confirms.
  SendMessageA(dialog, WM_NOTIFY, MagicItemEditor::kEffectList, reinterpret_cast<LPARAM>(&key));
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(Text(dialog, MagicItemEditor::kDescriptionResult), "");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_TRUE(boxes.Shown("Magic Item (000008E1) FireBrand has no effects defined."));
  // The report does not block OK: the emptied effect list is stored in the enchantment.
  EXPECT_EQ(enchantment->GetEffectCount(), 0u);
}

TEST_F(MagicItemDialogsTest, ANewSpellOpensWithCastingTypeAndDeliveryZero) {
  MessageBoxRecorder boxes;
  auto* spell = new SpellItem;
  spell->SetEditorID("NewSpell");
  m_data->AddForm(spell);
  // The starting values 3 and 5 are checked first, so the zeros after OK are shown to come from
  // the dialog and not from the constructor.
  EXPECT_EQ(spell->GetCastingType(), 3u);
  EXPECT_EQ(spell->GetDelivery(), 5u);
  HWND dialog = Open(spell);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Text(dialog, SpellItemEditor::kSchoolLabel), "(No Effects)");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, MagicItemEditor::kCastingTypeCombo)));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(spell->GetCastingType(), 0u);
  EXPECT_EQ(spell->GetDelivery(), 0u);
}

TEST_F(MagicItemDialogsTest, AScrollConfirmedUnchangedKeepsWhatItsDialogDoesNotShow) {
  auto* scroll = dynamic_cast<ScrollItem*>(QRNForm::LookupByID(kMagicDialogScrollID));
  ASSERT_NE(scroll, nullptr);
  // Without this check the last comparison could pass with null on both sides.
  ASSERT_NE(scroll->GetPerk(), nullptr);
  HWND dialog = Open(scroll);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, MagicItemEditor::kCastingTypeCombo)));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(scroll->GetSpellData().m_spellType, 4u);
  EXPECT_EQ(scroll->GetDataFlags(), 0x820000u);
  EXPECT_EQ(scroll->GetPerk(), QRNForm::LookupByID(kMagicDialogPerkID));
}

TEST_F(MagicItemDialogsTest, ColumnClicksSortTheEffectsAndTheListsMenuActsOnIt) {
  MessageBoxRecorder boxes;
  auto* enchantment = dynamic_cast<EnchantmentItem*>(QRNForm::LookupByID(kMagicDialogEnchantmentID));
  auto* fire = dynamic_cast<EffectSetting*>(QRNForm::LookupByID(kMagicDialogEffectID));
  ASSERT_NE(enchantment, nullptr);
  ASSERT_NE(fire, nullptr);
  // Added before the dialog opens, so the list is filled with magnitudes 3, 7 and 1 in that order.
  // All three use the same effect setting, leaving the magnitude to tell them apart.
  ASSERT_TRUE(enchantment->AddEffect(std::make_unique<EffectItem>(fire, 7.0f, 0, 0)));
  ASSERT_TRUE(enchantment->AddEffect(std::make_unique<EffectItem>(fire, 1.0f, 0, 0)));
  HWND dialog = Open(enchantment);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, MagicItemEditor::kEffectList);
  // Reads the order afresh from the list's item data on each call. Joining the digits is
  // unambiguous only while every magnitude is a single digit.
  auto magnitudes = [list]() {
    std::string order;
    for (int row = 0; row < int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); ++row) {
      order += std::to_string(int(static_cast<EffectItem*>(ListViewGetItemData(list, row))->GetMagnitude()));
    }
    return order;
  };
  EXPECT_EQ(magnitudes(), "371");  // by position at first
  NMLISTVIEW click = {};
  click.hdr = {list, UINT_PTR(MagicItemEditor::kEffectList), UINT(LVN_COLUMNCLICK)};
  // Subitem 3 is the magnitude column. The first click on it sorts upwards, 371 to 137, and a
  // second click reverses that to 731.
  click.iSubItem = 3;
  SendMessageA(dialog, WM_NOTIFY, MagicItemEditor::kEffectList, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(magnitudes(), "137");
  SendMessageA(dialog, WM_NOTIFY, MagicItemEditor::kEffectList, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(magnitudes(), "731");
  // Delete from menu 248 acts only when the menu was opened on the list.
  ListViewSelectItem(list, 0, false);
  // The first command shows no box, so this answer stays queued until the command after the right
  // click uses it.
  boxes.m_answers.push_back(IDYES);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(251, 0), 0);
  EXPECT_FALSE(boxes.Shown("Are you sure you want to delete the effect 'Fire'?"));
  NMHDR rightClick = {list, UINT_PTR(MagicItemEditor::kEffectList), UINT(NM_RCLICK)};
  SendMessageA(dialog, WM_NOTIFY, MagicItemEditor::kEffectList, reinterpret_cast<LPARAM>(&rightClick));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(251, 0), 0);
  EXPECT_TRUE(boxes.Shown("Are you sure you want to delete the effect 'Fire'?"));
  // Row 0 was the 7 once the order was 731, so deleting it leaves 3 and 1.
  EXPECT_EQ(magnitudes(), "31");  // still sorted after the refill
}

// A new spell type checks the effects against the spell's casting type and
// delivery: OK edits an effect that does not fit, Cancel deletes it.
TEST_F(MagicItemDialogsTest, ANewSpellTypeChecksTheEffectsAndCancelDeletesOneThatDoesNotFit) {
  MessageBoxRecorder boxes;
  auto* setting = dynamic_cast<EffectSetting*>(QRNForm::LookupByID(kMagicDialogEffectID));
  ASSERT_NE(setting, nullptr);
  auto* spell = new SpellItem;
  spell->SetEditorID("TouchSpell");
  // Casting type 1 agrees with the effect, so the delivery is the mismatch under test.
  spell->SetCastingType(1);
  spell->SetDelivery(0);  // the effect is delivered by contact (1)
  spell->AddEffect(std::make_unique<EffectItem>(setting, 3.0f, 0, 0));
  m_data->AddForm(spell);
  HWND dialog = Open(spell);
  ASSERT_NE(dialog, nullptr);
  // The dialog edits a local copy of the spell, so the deletion can be checked there although OK
  // is never sent.
  auto* copy = dynamic_cast<SpellItem*>(QRNDialog::GetLocalCopyForm(dialog));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetEffectCount(), 1u);
  HWND types = GetDlgItem(dialog, SpellItemEditor::kTypeCombo);
  // CB_SETCURSEL does not raise CBN_SELCHANGE, so the notification that starts the check is sent
  // separately below.
  SendMessageA(types, CB_SETCURSEL, 1, 0);
  boxes.m_answers.push_back(IDCANCEL);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(SpellItemEditor::kTypeCombo, CBN_SELCHANGE), LPARAM(types));
  ASSERT_TRUE(boxes.Shown("The Effect 'Fire' is invalid.\nPress OK to edit, or CANCEL to delete."));
  EXPECT_EQ(boxes.m_boxes.back().caption, "Invalid Effect Item");
  EXPECT_EQ(copy->GetEffectCount(), 0u);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, MagicItemEditor::kEffectList), LVM_GETITEMCOUNT, 0, 0), 0);
  // Effects that fit ask nothing.
  const size_t shown = boxes.m_boxes.size();
  // The same notification again, now with the effect list empty; an unchanged box count shows that
  // nothing was asked.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(SpellItemEditor::kTypeCombo, CBN_SELCHANGE), LPARAM(types));
  EXPECT_EQ(boxes.m_boxes.size(), shown);
}
