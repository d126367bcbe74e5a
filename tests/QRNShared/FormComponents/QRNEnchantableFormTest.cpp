/*
 * Tests the form component that holds an enchantment and its amount: chunk saving and loading in
 * both byte orders, ID resolution, static lookups, copying and the Win32 dialog. The fixture
 * registers forms under fixed IDs, and loaded or ID-valued references are resolved against these
 * when InitItem runs. Warnings raised along the way land in the fixture's report capture, which
 * tests either match by text or expect to be empty. CompareComponent returns true when two
 * components differ, so EXPECT_FALSE on it means they are equal.
 */
#include "QRNShared/FormComponents/QRNEnchantableForm.h"

#include "FormComponentTestSupport.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraEnchantment.h"
#include "QXCore/QXString.h"

namespace {

// Inherits both the bound object and the component, so the same object can be passed as a form to
// the static lookups and be edited as a component through Enchanting().
class TestArmour : public QRNBoundObject, public QRNEnchantableForm {
 public:
  TestArmour() : QRNBoundObject(kFormTypeARMO) {}
  QRNEnchantableForm& Enchanting() { return *this; }
};

class QRNEnchantableFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder.Write("Data/.keep", "");
    m_armour.SetFormID(0x990, false);
    m_armour.SetEditorID("Helmet");
    m_fire.SetFormID(0x980, false);
    m_fire.SetEditorID("FireEnch");
    m_notEnchantment.SetFormID(0x981, false);
  }
  // The byte-order switch and the record buffer are not fixture members and would outlive the
  // test, so a swapped save could otherwise affect whichever test runs next.
  void TearDown() override {
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }

  // Members are destroyed in reverse order, so the forms go before the data handler, the report
  // capture and the folder.
  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x800};
  TestArmour m_armour;
  // m_notEnchantment has a valid ID but the wrong form type. It separates "ID not found" from
  // "found, but not an enchantment".
  QRNPlaceholderForm m_fire{kFormTypeENCH}, m_notEnchantment{kFormTypeSPEL};
};

TEST_F(QRNEnchantableFormTest, SaveWritesOnlyWhatIsSet) {
  struct Case {
    const char* name;
    QRNForm* enchantment;
    uint16_t amount;
    std::string little;
    std::string big;
  };
  // An unset part writes no chunk at all: an amount of 0 leaves out EAMT, and without an
  // enchantment or amount the output is empty.
  const Case cases[] = {
      {"nothing", nullptr, 0, "", ""},
      {"enchantment without amount", &m_fire, 0, Bytes().Chunk("EITM", Bytes().U32(0x980).Get()).Get(),
       SwappedBytes().Chunk("EITM", SwappedBytes().U32(0x980).Get()).Get()},
      {"both", &m_fire, 500,
       Bytes().Chunk("EITM", Bytes().U32(0x980).Get()).Chunk("EAMT", Bytes().U16(500).Get()).Get(),
       SwappedBytes().Chunk("EITM", SwappedBytes().U32(0x980).Get()).Chunk("EAMT", SwappedBytes().U16(500).Get()).Get()},
  };
  for (const Case& c : cases) {
    TestArmour armour;
    armour.Enchanting().SetEnchantment(c.enchantment);
    armour.Enchanting().SetAmount(c.amount);
    EXPECT_EQ(SavedChunks([&] { armour.Enchanting().Save(); }), c.little) << c.name;
    EXPECT_EQ(SavedChunks([&] { armour.Enchanting().Save(); }, true), c.big) << c.name;
    for (const bool swap : {false, true}) {
      TestArmour loaded;
      LoadChunks(m_folder, "ARMO", swap ? c.big : c.little,
                 [&](QRNFile* file) { EXPECT_TRUE(loaded.Enchanting().LoadChunk(file)); }, swap);
      // Loading alone leaves the enchantment as an ID. InitItem must turn it into the form pointer
      // before the comparison with the original can succeed.
      loaded.Enchanting().InitItem(&m_armour);
      EXPECT_FALSE(loaded.Enchanting().CompareComponent(&armour.Enchanting())) << c.name;
    }
  }
  EXPECT_TRUE(m_reports.m_reports.empty());
}

TEST_F(QRNEnchantableFormTest, InitItemDropsWhatIsNoEnchantment) {
  struct Case {
    uint32_t id;
    QRNForm* owner;
    const char* warning;
  };
  // Has an ID but no editor ID, which makes the warning fall back to the owner's number. A null
  // owner gives the third wording.
  TestArmour unnamed;
  unnamed.SetFormID(0x991, false);
  const Case cases[] = {
      {0x980, &m_armour, nullptr},
      {0x981, &m_armour, "Unable to find enchanting (00000981) on owner object \"Helmet\"."},
      {0x7777, nullptr, "Unable to find enchanting (00007777) on unknown owner."},
      {0x7777, &unnamed, "Unable to find enchanting (00007777) on owner object (00000991)."},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the expected count of 0 or 1 covers this case alone.
    m_reports.m_reports.clear();
    TestArmour armour;
    // Puts a bare ID where the pointer goes, the state that InitItem is there to resolve: 0x980
    // becomes m_fire, while 0x981 (wrong type) and 0x7777 (no such form) become null.
    armour.Enchanting().SetEnchantment(IDAsForm(c.id));
    armour.Enchanting().InitItem(c.owner);
    EXPECT_EQ(armour.Enchanting().GetEnchantmentForm(), c.warning == nullptr ? &m_fire : nullptr) << c.id;
    EXPECT_EQ(m_reports.m_reports.size(), c.warning == nullptr ? 0u : 1u);
    if (c.warning != nullptr) {
      EXPECT_EQ(m_reports.Count(c.warning, int(WarningCategory::MasterFile)), 1) << c.warning;
    }
  }
}

TEST_F(QRNEnchantableFormTest, LookupsFallBackToTheReferenceExtraData) {
  ExtraDataList extras;
  // The armour has no enchantment of its own yet, so the lookups below take m_fire and 120 from
  // the extra data. Without extra data the result is null, and the name is an empty string instead
  // of a null pointer.
  extras.SetEnchantment(&m_fire, 120, 0);
  EXPECT_EQ(QRNEnchantableForm::GetEnchantment(&m_armour, &extras), &m_fire);
  EXPECT_EQ(QRNEnchantableForm::GetEnchantmentAmount(&m_armour, &extras), 120);
  EXPECT_EQ(QRNEnchantableForm::GetEnchantment(&m_armour, nullptr), nullptr);
  EXPECT_STREQ(QRNEnchantableForm::GetEnchantmentName(&m_armour), "");
  m_armour.Enchanting().SetEnchantment(&m_notEnchantment);
  m_armour.Enchanting().SetAmount(7);
  // The form's own enchantment wins over the extra data, and the lookup does not check its type:
  // the SPEL form is returned as it is.
  EXPECT_EQ(QRNEnchantableForm::GetEnchantment(&m_armour, &extras), &m_notEnchantment);
  EXPECT_EQ(QRNEnchantableForm::GetEnchantmentAmount(&m_armour, &extras), 7);
  m_armour.Enchanting().SetEnchantment(&m_fire);
  EXPECT_STREQ(QRNEnchantableForm::GetEnchantmentName(&m_armour), "FireEnch");
  QXString line;
  QRNEnchantableForm::WriteExportColumn(line, nullptr, true);
  QRNEnchantableForm::WriteExportColumn(line, nullptr, false);
  QRNEnchantableForm::WriteExportColumn(line, &m_armour.Enchanting(), false);
  // The header call writes two titles, the null component two empty columns, and the last call the
  // amount before the name. Each column ends in a tab, which explains the three tabs in a row.
  EXPECT_STREQ(line.c_str(), "Max Enchantment\tEnchanting\t\t\t7\tFireEnch\t");
}

TEST_F(QRNEnchantableFormTest, CopyCarriesTheValueAndUsers) {
  m_armour.Enchanting().SetEnchantment(&m_fire);
  m_armour.Enchanting().SetAmount(9);
  TestArmour copy;
  copy.SetFormID(0x992, false);
  copy.Enchanting().CopyComponent(&m_armour.Enchanting());
  EXPECT_FALSE(copy.Enchanting().CompareComponent(&m_armour.Enchanting()));
  EXPECT_EQ(copy.Enchanting().GetCarriedValue(), 3u);
  // Both armours now hold m_fire, yet it counts one user, so setting the enchantment directly and
  // copying it do not both register one.
  EXPECT_EQ(m_fire.GetUserCount(), 1u);
  copy.Enchanting().RemoveComponentReferences(&m_fire);
  EXPECT_TRUE(copy.Enchanting().CompareComponent(&m_armour.Enchanting()));
}

TEST_F(QRNEnchantableFormTest, DialogReadsTheSelectedEnchantmentAndAmount) {
  // A bare window without child controls makes the first validation fail and report the missing
  // combo box. The controls are added afterwards.
  HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  QRNEnchantableForm& enchanting = m_armour.Enchanting();
  EXPECT_FALSE(enchanting.ValidateComponentDialog(dialog));
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_ENCHANTING control for QRNEnchantableForm form component.",
                            int(WarningCategory::Editor)),
            1);
  HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, dialog,
                               reinterpret_cast<HMENU>(intptr_t(QRNEnchantableForm::kEnchantmentCombo)), nullptr, nullptr);
  CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, dialog,
                  reinterpret_cast<HMENU>(intptr_t(QRNEnchantableForm::kAmountEdit)), nullptr, nullptr);
  EXPECT_TRUE(enchanting.ValidateComponentDialog(dialog));
  const LRESULT none = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(" NONE "));
  // The item data carries the form pointer, and -1 marks the entry that stands for no enchantment.
  SendMessageA(combo, CB_SETITEMDATA, WPARAM(none), LPARAM(-1));
  const LRESULT fire = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM("FireEnch"));
  SendMessageA(combo, CB_SETITEMDATA, WPARAM(fire), LPARAM(&m_fire));
  SendMessageA(combo, CB_SETCURSEL, WPARAM(fire), 0);
  // Too large for the 16-bit amount. It must be clamped to 65535; plain truncation would give
  // 70000 - 65536 = 4464.
  SetDlgItemTextA(dialog, QRNEnchantableForm::kAmountEdit, "70000");
  enchanting.GetComponentDialog(dialog);
  EXPECT_EQ(enchanting.GetEnchantmentForm(), &m_fire);
  EXPECT_EQ(enchanting.GetAmount(), 65535);
  SendMessageA(combo, CB_SETCURSEL, WPARAM(none), 0);
  enchanting.SetAmount(42);
  // Puts the amount 42 into the edit control in place of 70000, as the next read shows. The
  // enchantment reads back as null, so the combo box does not return to m_fire.
  enchanting.LoadDialog(dialog);
  enchanting.GetComponentDialog(dialog);
  EXPECT_EQ(enchanting.GetEnchantmentForm(), nullptr);
  EXPECT_EQ(enchanting.GetAmount(), 42);
  // Destroying the parent window destroys its child controls too.
  DestroyWindow(dialog);
}

}  // namespace
