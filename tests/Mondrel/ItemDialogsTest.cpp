// The dialogs of the armour addons, armour, ammunition and soul gems on the
// editor's own resources, driven through window messages.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "Mondrel/DialogClassSupport.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMA.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"
#include "QRNShared/QRNForms/Objects/QRNSoulGem.h"
#include "Mondrel/QRNForms/Objects/QRNObjectARMA_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNObjectARMO_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNSoulGem_Editor.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowColumns.h"

#include "Platform/Win32/Win32.h"

namespace {

// Loads one small data file: the race Nord, the armours Boots and IronBoots, the addon BootsAA and
// the soul gem BlackGem. Boots starts with rating 0, slot mask 1 and neither addon nor template,
// so what a test finds changed on it came through the dialog or the test itself.
class ItemDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDialogClassClone("ArmorClass");
    QRNObjectARMOEditor::Install();
    QRNObjectARMAEditor::Install();
    QRNSoulGemEditor::Install();
    FixtureBuilder b(false);
    // The first word is the slot mask: 1 for Boots and its addon, against 2 for IronBoots, so a
    // mask taken over from the template can be told apart.
    const std::string bodt = b.Sub().U32(1).U32(0).U32(2).Get();
    const std::string races = b.Group(0, CodeOf("RACE"), b.Record("RACE", 0x860, b.Text("EDID", "Nord")));
    const std::string boots =
        b.Record("ARMO", 0x861,
                 b.Text("EDID", "Boots") + b.Sub()
                                               .Chunk("OBND", std::string(12, '\0'))
                                               .Chunk("BODT", bodt)
                                               .Chunk("RNAM", b.Sub().U32(0x860).Get())
                                               .Chunk("DATA", b.Sub().U32(0).U32(0).Get())
                                               .Chunk("DNAM", b.Sub().U32(0).Get())
                                               .Get());
    const std::string addons = b.Group(
        0, CodeOf("ARMA"),
        b.Record("ARMA", 0x862,
                 b.Text("EDID", "BootsAA") +
                     b.Sub()
                         .Chunk("BODT", bodt)
                         .Chunk("RNAM", b.Sub().U32(0x860).Get())
                         .Chunk("DNAM", std::string(12, '\0'))
                         .Get()));
    // A soul gem for NPC souls whose stored capacity is 2.
    const std::string gems = b.Group(
        0, CodeOf("SLGM"),
        b.Record("SLGM", 0x863,
                 b.Text("EDID", "BlackGem") + b.Sub()
                                                  .Chunk("OBND", std::string(12, '\0'))
                                                  .Chunk("DATA", b.Sub().U32(0).U32(0).Get())
                                                  .Chunk("SOUL", std::string(1, '\0'))
                                                  .Chunk("SLCP", std::string(1, '\2'))
                                                  .Get(),
                 QRNSoulGem::kFlagCanHoldNPCSouls));
    // A second armour to serve as a template: rating 5.00, slot 2.
    const std::string templateArmour = b.Record(
        "ARMO", 0x864,
        b.Text("EDID", "IronBoots") + b.Sub()
                                          .Chunk("OBND", std::string(12, '\0'))
                                          .Chunk("BODT", b.Sub().U32(2).U32(0).U32(1).Get())
                                          .Chunk("RNAM", b.Sub().U32(0x860).Get())
                                          .Chunk("DATA", b.Sub().U32(0).U32(0).Get())
                                          .Chunk("DNAM", b.Sub().U16(500).U16(0).Get())
                                          .Get());
    m_data.WriteFile("Items.qdp", b.File(races + b.Group(0, CodeOf("ARMO"), boots + templateArmour) + gems + addons));
    m_data.Select({}, "Items.qdp");
    // A failed load is a fatal failure in SetUp, and the test body is then not run.
    ASSERT_TRUE(m_data->LoadFiles(false));
  }
  // Runs before m_data is destroyed, so no dialog outlives the loaded data.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }
  static QRNForm* Form(uint32_t formID) { return QRNForm::LookupByID(formID); }
  // Opens the dialog without a parent window and looks it up again by its form; null means that
  // none is open for it, which the tests assert on.
  static HWND Open(QRNForm* form) {
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }

  DataFolderScope m_data;
};

}  // namespace

TEST_F(ItemDialogsTest, ConfirmingAnUnchangedAddonOrArmourChangesNothing) {
  for (uint32_t id : {0x862u, 0x861u}) {
    QRNForm* form = Form(id);
    ASSERT_NE(form, nullptr);
    // A snapshot to compare with after OK, made by the factory of the form's own type because one
    // loop serves addon and armour. The unique_ptr frees it at the end of the round.
    std::unique_ptr<QRNForm> before(IFormFactory::GetFormFactory(form->GetFormType())->Create());
    before->MakeTemporary();
    before->CopyForm(form);
    HWND dialog = Open(form);
    ASSERT_NE(dialog, nullptr);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(form->IsDifferentForm(before.get())) << std::hex << id;
    // Compared one by one besides IsDifferentForm, so a failure names the field. Addon and armour
    // are both read through the biped form they have in common.
    auto* biped = dynamic_cast<VLTBipedObjectForm*>(form);
    auto* oldBiped = dynamic_cast<VLTBipedObjectForm*>(before.get());
    EXPECT_EQ(biped->GetSlotMask(), oldBiped->GetSlotMask());
    EXPECT_EQ(biped->GetBipedFlags(), oldBiped->GetBipedFlags());
    EXPECT_EQ(biped->GetArmorType(), oldBiped->GetArmorType());
    EXPECT_EQ(GetFormRace(form), GetFormRace(before.get()));
  }
}

TEST_F(ItemDialogsTest, AnArmourRatingIsStoredTimesAHundredAndShownWithTwoDecimals) {
  auto* armor = dynamic_cast<QRNObjectARMO*>(Form(0x861));
  ASSERT_NE(armor, nullptr);
  HWND dialog = Open(armor);
  ASSERT_NE(dialog, nullptr);
  // The armour's own addon is listed by its editor ID.
  armor->AddArmorAddon(dynamic_cast<QRNObjectARMA*>(Form(0x862)));
  // 12.345 * 100 is 1234.5 and is stored as the whole number 1234; the half is not rounded up, so
  // both the Object Window's cell and the reopened dialog show 12.34.
  SetDlgItemTextA(dialog, QRNObjectARMOEditor::kRatingEdit, "12.345");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(armor->GetArmorData().m_rating, 1234);
  char cell[32] = "";
  GetObjectWindowCellText(armor, 25, cell, sizeof cell);
  EXPECT_STREQ(cell, "12.34");
  GetObjectWindowCellText(armor, 51, cell, sizeof cell);
  EXPECT_STREQ(cell, "None");
  dialog = Open(armor);
  ASSERT_NE(dialog, nullptr);
  char shown[32] = "";
  GetDlgItemTextA(dialog, QRNObjectARMOEditor::kRatingEdit, shown, sizeof shown);
  EXPECT_STREQ(shown, "12.34");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
}

TEST_F(ItemDialogsTest, ASoulGemForNPCSoulsShowsAndStoresCapacityFive) {
  auto* gem = dynamic_cast<QRNSoulGem*>(Form(0x863));
  ASSERT_NE(gem, nullptr);
  // The file stores 2, which differs from the 5 expected below, so the 5 can be seen to come from
  // the dialog.
  ASSERT_EQ(gem->GetCapacity(), 2);
  HWND dialog = Open(gem);
  ASSERT_NE(dialog, nullptr);
  HWND capacity = GetDlgItem(dialog, QRNSoulGemEditor::kCapacityCombo);
  // With the NPC souls flag set, the dialog selects 5 over the stored 2 and locks the combo. The
  // item data is the capacity itself, cast to a pointer.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(capacity)), 5u);
  EXPECT_FALSE(IsWindowEnabled(capacity));
  EXPECT_EQ(IsDlgButtonChecked(dialog, QRNSoulGemEditor::kNPCSoulsCheck), BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  // OK writes the shown 5 even though no control was touched, so confirming this dialog does
  // change the form.
  EXPECT_EQ(gem->GetCapacity(), 5);
  EXPECT_TRUE(gem->CanHoldNPCSouls());
}

TEST_F(ItemDialogsTest, ChoosingATemplateShowsItsDataAndLocksAllButTheIdentityControls) {
  auto* armor = dynamic_cast<QRNObjectARMO*>(Form(0x861));
  auto* base = dynamic_cast<QRNObjectARMO*>(Form(0x864));
  ASSERT_NE(armor, nullptr);
  ASSERT_NE(base, nullptr);
  HWND dialog = Open(armor);
  ASSERT_NE(dialog, nullptr);
  HWND templates = GetDlgItem(dialog, QRNObjectARMOEditor::kTemplateCombo);
  ComboBoxSelectByData(templates, base);
  // The CBN_SELENDOK that a user's choice would cause is sent by hand; on it the dialog shows the
  // template's data and locks its controls, before OK is pressed.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(QRNObjectARMOEditor::kTemplateCombo, CBN_SELENDOK), LPARAM(templates));
  char shown[32] = "";
  GetDlgItemTextA(dialog, QRNObjectARMOEditor::kRatingEdit, shown, sizeof shown);
  EXPECT_STREQ(shown, "5.00");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, QRNObjectARMOEditor::kRatingEdit)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, QRNObjectARMOEditor::kAddonList)));
  // 1 and 2 are IDOK and IDCANCEL; without them a locked dialog could not be confirmed or
  // cancelled.
  for (int kept : {1, 2, 5500, 1060, 1029, 1052}) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kept))) << kept;
  // The locked list takes no dropped addons.
  INT_PTR answer = -1;
  // The return value tells that the message was handled, the answer whether the drop is accepted.
  // The answer starts at -1, so the 0 checked below must have been written by the handler.
  EXPECT_TRUE(QRNObjectARMOEditor::HandleMessage(
      dynamic_cast<QRNObjectARMO*>(QRNDialog::GetLocalCopyForm(dialog)), dialog, QRNObjectARMOEditor::kDropQueryMessage,
      kFormTypeARMA, reinterpret_cast<LPARAM>(GetDlgItem(dialog, QRNObjectARMOEditor::kAddonList)), &answer));
  EXPECT_EQ(answer, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(armor->GetTemplate(), base);
  // Boots had slot mask 1; the 2 comes from the template and is in the stored armour after OK.
  EXPECT_EQ(armor->GetSlotMask(), 2u);
}

// The armour itself, and an armour whose template chain leads back to it, are
// refused as its template: the template stays, and a chosen loop names both.
TEST_F(ItemDialogsTest, AnArmourOrAChainLeadingBackToItIsRefusedAsItsTemplate) {
  auto* armor = dynamic_cast<QRNObjectARMO*>(Form(0x861));
  auto* base = dynamic_cast<QRNObjectARMO*>(Form(0x864));
  ASSERT_NE(armor, nullptr);
  ASSERT_NE(base, nullptr);
  // One round of the loop: the template set in advance, the armour picked in the combo and how
  // often the loop warning has to be reported.
  struct RefusalCase {
    const char* name;
    QRNObjectARMO* before;  // the armour's template when the dialog opens
    QRNObjectARMO* chosen;
    int warnings;
  };
  // Picking the armour itself ends in no template and no warning, even if it had a template
  // before. Picking IronBoots while it takes its data from Boots would close a ring, so the choice
  // is dropped with one warning.
  const RefusalCase cases[] = {
      {"Itself", nullptr, armor, 0},
      {"ItselfOverATemplate", base, armor, 0},
      {"AChainBack", nullptr, base, 1},
  };
  for (const RefusalCase& row : cases) {
    SCOPED_TRACE(row.name);
    ReportCapture capture;
    // Sets up the ring before the dialog opens: IronBoots points at Boots, so choosing IronBoots
    // for Boots would lead back. In the other rounds IronBoots has no template.
    base->SetTemplate(std::string(row.name) == "AChainBack" ? armor : nullptr);
    armor->SetTemplate(row.before);
    HWND dialog = Open(armor);
    ASSERT_NE(dialog, nullptr);
    HWND templates = GetDlgItem(dialog, QRNObjectARMOEditor::kTemplateCombo);
    // The choice must be on offer: the refusal comes after it, not by leaving the armour out of
    // the combo.
    ASSERT_GE(ComboBoxSelectByData(templates, row.chosen), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(QRNObjectARMOEditor::kTemplateCombo, CBN_SELENDOK), LPARAM(templates));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    EXPECT_EQ(QRNDialog::FindFormDialog(armor), nullptr);
    EXPECT_EQ(armor->GetTemplate(), row.chosen == armor ? nullptr : row.before);
    EXPECT_EQ(capture.Count("Armor 'Boots' cannot take 'IronBoots' as its template: 'IronBoots' takes its data from "
                            "'Boots', directly or through other templates.",
                            int(WarningCategory::Editor)),
              row.warnings);
    // The save finds the armour's file: a template chain that loops ends.
    EXPECT_NE(armor->GetLastFile(), nullptr);
  }
  // The last round left IronBoots pointing at Boots; both links are cut before the fixture lets go
  // of the forms.
  base->SetTemplate(nullptr);
  armor->SetTemplate(nullptr);
}

TEST_F(ItemDialogsTest, TheAddonListTakesDroppedAddonsOnceAndItsPopupDeletes) {
  auto* armor = dynamic_cast<QRNObjectARMO*>(Form(0x861));
  auto* addon = dynamic_cast<QRNObjectARMA*>(Form(0x862));
  ASSERT_NE(armor, nullptr);
  ASSERT_NE(addon, nullptr);
  HWND dialog = Open(armor);
  ASSERT_NE(dialog, nullptr);
  auto* copy = dynamic_cast<QRNObjectARMO*>(QRNDialog::GetLocalCopyForm(dialog));
  ASSERT_NE(copy, nullptr);
  HWND list = GetDlgItem(dialog, QRNObjectARMOEditor::kAddonList);
  // Only armour addons may be dragged onto the list.
  for (const auto& [type, accepted] : {std::pair{kFormTypeARMA, 1}, std::pair{kFormTypeARMO, 0}}) {
    INT_PTR answer = -1;
    EXPECT_TRUE(QRNObjectARMOEditor::HandleMessage(copy, dialog, QRNObjectARMOEditor::kDropQueryMessage, type,
                                                   reinterpret_cast<LPARAM>(list), &answer));
    EXPECT_EQ(answer, accepted) << int(type);
  }
  // A group with the addon twice and an armour adds the addon once.
  QRNObjectARMOEditor::AddDroppedAddons(copy, dialog, {addon, addon, armor});
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(ListViewGetItemData(list, 0), addon);
  EXPECT_EQ(ListViewGetSelectedData(list), addon);
  QRNObjectARMOEditor::AddDroppedAddons(copy, dialog, {addon});
  EXPECT_EQ(copy->GetAddonCount(), 1u);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  ASSERT_EQ(armor->GetAddonCount(), 1u);
  EXPECT_EQ(armor->GetAddon(0), addon);
  // Delete from the list's popup menu removes the selected row's addon.
  dialog = Open(armor);
  ASSERT_NE(dialog, nullptr);
  list = GetDlgItem(dialog, QRNObjectARMOEditor::kAddonList);
  ListViewSelectItem(list, 0, false);
  // The popup is not opened here, so the list it belongs to is set by hand; the delete command
  // then acts on that list's selected row.
  SetComponentPopupMenuControl(dialog, QRNObjectARMOEditor::kAddonPopupMenu, QRNObjectARMOEditor::kAddonList);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kListMenuDeleteCommand, 0), 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(armor->GetAddonCount(), 0u);
}
