/*
 * Tests the table that holds a form's components by slot number and passes calls on to them. One
 * group fills a table by hand with logging components, so the shared log shows which were called,
 * in what order, and where a walk stopped. The other group builds tables from real forms and
 * checks the slots found, the exported header and data columns, and the form's own validate, reset
 * and compare calls. The table stores plain pointers, so the components and forms here are
 * declared to live as long as it is used.
 */
#include "QRNShared/FormComponents/ComponentTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNHealthForm.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/QRNForms/Character/VLTKeyword.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/Objects/QRNObjectMISC.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"

namespace {

// A component that logs each call as "<name>:<slot>" and answers as told.
class LoggingComponent : public BaseFormComponent {
 public:
  // The log is borrowed, not owned: several components append to the same vector, which is what
  // makes the order of calls across components visible. It has to outlive them.
  LoggingComponent(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
  void InitComponent() override { Log("init"); }
  void ResetComponent() override { Log("reset"); }
  void CopyComponent(BaseFormComponent* source) override {
    Log("copy");
    m_copiedFrom = source;
  }
  // The answer is true for a difference, not for equality, so the default of m_differs lets a walk
  // carry on to the next component.
  bool CompareComponent(BaseFormComponent* other) override {
    Log("compare");
    m_comparedWith = other;
    return m_differs;
  }
  void RemoveComponentReferences(QRNForm*) override { Log("remove"); }
  bool CheckComponentReferences(const QRNFormList*) override {
    Log("check");
    return m_accepts;
  }
  void ReportComponentReferences(const QRNFormList*, QXString& message) override {
    Log("report");
    message.Append(m_name.c_str());
  }
  // The result is written only when the component handles the message, so a 7 found by the caller
  // proves that a handling component was reached.
  bool HandleComponentDialogMessage(HWND, uint32_t, WPARAM, LPARAM, INT_PTR* result) override {
    Log("message");
    if (m_handles && result != nullptr) *result = 7;
    return m_handles;
  }
  bool ValidateComponentDialog(HWND) override {
    Log("validate");
    return m_accepts;
  }
  void LoadDialog(HWND) override { Log("fill"); }
  void GetComponentDialog(HWND) override { Log("read"); }
  void CloseComponentDialog(HWND) override { Log("close"); }
  // Collecting leaves no log entry; the component's name stands in as the path, so the order is
  // read from the array instead.
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) override { paths.AddUnique(QXFixedString(m_name.c_str())); }

  bool m_differs = false;
  bool m_accepts = true;
  bool m_handles = false;
  BaseFormComponent* m_copiedFrom = nullptr;
  // Starts as a non-null marker that is compared but never dereferenced. A compare call with a
  // null partner overwrites it, which tells "called with nothing" apart from "never called".
  BaseFormComponent* m_comparedWith = reinterpret_cast<BaseFormComponent*>(1);

 private:
  void Log(const char* what) { m_log->push_back(m_name + ":" + what); }
  std::vector<std::string>* m_log;
  std::string m_name;
};

// Three components sit in the table under test; the two "other" ones are left for the tests to
// place in a second table as copy source or compare partner. All five write to m_log, which a test
// clears between steps when it wants only the latest calls.
class ComponentTableTest : public ::testing::Test {
 protected:
  ComponentTableTest()
      : m_fullName(&m_log, "fullName"),
        m_model(&m_log, "model"),
        m_perks(&m_log, "perks"),
        m_otherFullName(&m_log, "otherFullName"),
        m_otherModel(&m_log, "otherModel") {
    // Out of order on purpose: the walks go by slot number.
    m_table.SetEntry(uint32_t(ComponentSlot::PerkRankArray), &m_perks);
    m_table.SetEntry(uint32_t(ComponentSlot::Model), &m_model);
    m_table.SetEntry(uint32_t(ComponentSlot::FullName), &m_fullName);
  }
  std::vector<std::string> m_log;
  LoggingComponent m_fullName;
  LoggingComponent m_model;
  LoggingComponent m_perks;
  LoggingComponent m_otherFullName;
  LoggingComponent m_otherModel;
  ComponentTable m_table;
};

}  // namespace

TEST(ComponentTable, BuildingPutsTheFormInSlotZeroAndLeavesSlot25Empty) {
  QRNForm form;
  ComponentTable table;
  // A leftover entry is planted in slot 25 first, so the loop below shows that Build empties what
  // it does not fill, rather than merely leaving an empty table empty.
  table.SetEntry(25, &form);
  table.Build(&form);
  EXPECT_EQ(table.GetEntry(ComponentSlot::Form), static_cast<BaseFormComponent*>(&form));
  for (uint32_t i = 1; i < ComponentTable::kSlotCount; ++i) EXPECT_EQ(table.GetEntry(i), nullptr) << i;
  // kSlotCount is one past the last slot, 37; asking for it gives null instead of reading beyond
  // the entries.
  EXPECT_EQ(table.GetEntry(ComponentTable::kSlotCount), nullptr);
  table.Clear();
  EXPECT_EQ(table.GetEntry(0u), nullptr);
}

// The table remembers each form class's component offsets: forms of several
// classes in turn, two of one class among them, still get their own components.
TEST(ComponentTable, FormsOfClassesInTurnEachGetTheirOwnComponents) {
  QRNObjectMISC misc;
  QRNObjectSTAT statue;
  QRNObjectMISC otherMisc;
  VLTKeyword keyword;
  QRNGlobal global;
  QRNPlaceholderForm kept(kFormTypeSOUN);
  // The order mixes classes and comes back to earlier ones: misc and statue appear twice as the
  // same object, otherMisc as a second object of misc's class. Offsets kept from one class or
  // pointers kept from one object would show up as a wrong entry.
  QRNForm* forms[] = {&misc, &statue, &otherMisc, &keyword, &misc, &global, &kept, &statue, &otherMisc};
  for (QRNForm* form : forms) {
    ComponentTable table;
    table.Build(form);
    EXPECT_EQ(table.GetEntry(ComponentSlot::Form), static_cast<BaseFormComponent*>(form));
    // The dynamic_cast passed in by each call below serves as the reference answer. It gives null
    // for a component the form's class lacks, so the same comparison covers both found and absent
    // components.
    const auto expect = [&](ComponentSlot slot, BaseFormComponent* component) {
      EXPECT_EQ(table.GetEntry(slot), component) << typeid(*form).name() << " slot " << uint32_t(slot);
    };
    expect(ComponentSlot::FullName, dynamic_cast<QRNFullName*>(form));
    expect(ComponentSlot::Model, dynamic_cast<QRNModel*>(form));
    expect(ComponentSlot::ValueForm, dynamic_cast<QRNValueForm*>(form));
    expect(ComponentSlot::WeightForm, dynamic_cast<QRNWeightForm*>(form));
    expect(ComponentSlot::KeywordForm, dynamic_cast<VLTKeywordForm*>(form));
  }
  // The classes differ where it matters: the misc item has a name, a model and a value, the global none.
  ComponentTable table;
  table.Build(&misc);
  EXPECT_NE(table.GetEntry(ComponentSlot::FullName), nullptr);
  EXPECT_NE(table.GetEntry(ComponentSlot::Model), nullptr);
  EXPECT_NE(table.GetEntry(ComponentSlot::ValueForm), nullptr);
  // The same table is built again for another form, so the name and model entries of the misc item
  // must be gone and not just overwritten where the new form has something.
  table.Build(&global);
  EXPECT_EQ(table.GetEntry(ComponentSlot::FullName), nullptr);
  EXPECT_EQ(table.GetEntry(ComponentSlot::Model), nullptr);
}

TEST(ComponentTable, TheSlotNumbersFollowTheFixedComponentOrder) {
  struct Case {
    ComponentSlot slot;
    uint32_t index;
  };
  // The numbers are spelled out because the enum alone would hide a shift: a slot inserted before
  // Model, for example, would move it from 12 to 13 and fail here.
  const Case cases[] = {{ComponentSlot::AIForm, 1},       {ComponentSlot::Container, 5},
                        {ComponentSlot::FullName, 8},     {ComponentSlot::Model, 12},
                        {ComponentSlot::ValueForm, 18},   {ComponentSlot::WeightForm, 19},
                        {ComponentSlot::EquipType, 24},   {ComponentSlot::ImageSpaceModifiableForm, 26},
                        {ComponentSlot::KeywordForm, 31}, {ComponentSlot::PerkRankArray, 37}};
  for (const Case& c : cases) EXPECT_EQ(uint32_t(c.slot), c.index);
  EXPECT_EQ(ComponentTable::kSlotCount, 38u);
}

TEST_F(ComponentTableTest, EveryWalkVisitsTheComponentsInSlotOrder) {
  m_table.InitComponents();
  m_table.ResetComponents();
  // Null is enough for the arguments of these walks, since the logging components ignore their
  // form, list and window parameters.
  m_table.RemoveReferences(nullptr);
  QXString message;
  m_table.ReportReferences(nullptr, message);
  m_table.LoadDialog(nullptr);
  m_table.GetDialog(nullptr);
  m_table.CloseDialog(nullptr);
  std::vector<std::string> expected;
  // The expected log is built walk by walk, with the three names in slot order 8, 12, 37 inside
  // each, giving 21 entries. The fixture filled the slots in the opposite order, so insertion
  // order would not pass.
  for (const char* step : {"init", "reset", "remove", "report", "fill", "read", "close"}) {
    for (const char* name : {"fullName", "model", "perks"}) expected.push_back(std::string(name) + ":" + step);
  }
  EXPECT_EQ(m_log, expected);
  // Each component appends its name to the one message it is handed, so the text shows that the
  // walk shares a single string and keeps the slot order there too.
  EXPECT_STREQ(message.c_str(), "fullNamemodelperks");
  QXTArray<QXFixedString> paths;
  m_table.CollectAssetPaths(paths);
  ASSERT_EQ(paths.GetSize(), 3u);
  EXPECT_STREQ(paths[0].c_str(), "fullName");
}

TEST_F(ComponentTableTest, CopyingPairsEqualSlotsAndSkipsSlotsTheSourceLacks) {
  ComponentTable source;
  source.SetEntry(uint32_t(ComponentSlot::FullName), &m_otherFullName);
  source.SetEntry(uint32_t(ComponentSlot::Model), &m_otherModel);
  m_table.CopyComponents(&source);
  EXPECT_EQ(m_log, (std::vector<std::string>{"fullName:copy", "model:copy"}));
  EXPECT_EQ(m_fullName.m_copiedFrom, &m_otherFullName);
  EXPECT_EQ(m_model.m_copiedFrom, &m_otherModel);
  // The source has no entry in the perk slot, so the perk component is not called at all. That
  // differs from comparing, where a component without a partner is called with null.
  EXPECT_EQ(m_perks.m_copiedFrom, nullptr);
  m_log.clear();
  m_table.CopyComponents(nullptr);
  EXPECT_TRUE(m_log.empty());
}

TEST_F(ComponentTableTest, ComparingStopsAtTheFirstDifference) {
  ComponentTable same;
  same.SetEntry(uint32_t(ComponentSlot::FullName), &m_otherFullName);
  same.SetEntry(uint32_t(ComponentSlot::Model), &m_otherModel);
  // The perk component compares against a missing slot and decides itself.
  EXPECT_FALSE(m_table.CompareComponents(&same));
  // Null here, instead of the marker the field starts with, proves the perk component was asked
  // although its partner is missing. Its answer of "no difference" stands.
  EXPECT_EQ(m_perks.m_comparedWith, nullptr);
  m_model.m_differs = true;
  m_log.clear();
  EXPECT_TRUE(m_table.CompareComponents(&same));
  // The perk component comes after the model, which already reported a difference, so it is
  // missing from the log.
  EXPECT_EQ(m_log, (std::vector<std::string>{"fullName:compare", "model:compare"}));
  m_model.m_differs = false;
  ComponentTable more = same;
  // Container is slot 5, lower than any slot filled in m_table. The extra component alone makes
  // the tables differ, and the empty log shows that none of this table's components was asked.
  more.SetEntry(uint32_t(ComponentSlot::Container), &m_otherModel);  // a component this form lacks
  m_log.clear();
  EXPECT_TRUE(m_table.CompareComponents(&more));
  EXPECT_TRUE(m_log.empty());
  EXPECT_TRUE(m_table.CompareComponents(nullptr));
}

TEST_F(ComponentTableTest, DialogMessagesAndChecksStopAtTheFirstComponentThatAnswers) {
  // Only the model, the second of three, handles the message, so the perk component must not see
  // it.
  m_model.m_handles = true;
  INT_PTR result = 0;
  EXPECT_TRUE(m_table.HandleDialogMessage(nullptr, 0x111, 0, 0, &result));
  EXPECT_EQ(result, 7);
  EXPECT_EQ(m_log, (std::vector<std::string>{"fullName:message", "model:message"}));
  // Validating and checking both use m_accepts and stop at the first refusal, so each leaves two
  // log entries and the perk component is skipped both times.
  m_model.m_accepts = false;
  m_log.clear();
  EXPECT_FALSE(m_table.ValidateDialog(nullptr));
  EXPECT_FALSE(m_table.CheckReferences(nullptr));
  EXPECT_EQ(m_log, (std::vector<std::string>{"fullName:validate", "model:validate", "fullName:check", "model:check"}));
  m_model.m_accepts = true;
  m_model.m_handles = false;
  EXPECT_TRUE(m_table.ValidateDialog(nullptr));
  EXPECT_TRUE(m_table.CheckReferences(nullptr));
  EXPECT_FALSE(m_table.HandleDialogMessage(nullptr, 0x111, 0, 0, &result));
}

TEST(ComponentTable, TheExportHeaderNamesTheColumnsAndReportsSlotsWithoutACase) {
  FatalCapture capture;
  ComponentTable table;
  QXString header;
  table.ExportHeaders(header);
  EXPECT_STREQ(header.c_str(),
               "Form Type\tEditor ID\tNumeric ID\t"
               "Aggression\tConfidence\tEnergy\tMorality\tPackage List\t"
               "Factions\tBarter Gold\tLevel\tThaumis\tStamina\tSpeedMult\t"
               "Attack Damage\t"
               "World Model (Male)\tWorld Model (Female)\tIcon (Male)\tIcon (Female)\t"
               "Inventory\tText Description\tMax Enchantment\tEnchanting\tFull Name\tHealth\tTexture File\t"
               "Leveled List\tModel\t"
               "Flora Ingredient\tSpring Chance\tSummer Chance\tFall Chance\tWinter Chance\t"
               "Quality\tRace\tSpell List\tValue\tWeight\tSound File\tDestructible Object\t"
               "ImageSpaceModifier\tImageSpaceModifier\tSkin\t");
  std::vector<std::string> expected;
  // These slots have no export case: each adds a report in slot order and no column of its own to
  // the header.
  for (int slot : {24, 25, 28, 31, 37}) {
    expected.push_back("Case not setup for form component type " + std::to_string(slot) +
                       " in ExportDataHeadersAllComponents().");
  }
  // The counts must agree before the loop, which indexes the captured reports by the position of
  // the expected ones.
  ASSERT_EQ(capture.m_reports.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(capture.m_reports[i].m_text, expected[i]);
    EXPECT_EQ(capture.m_reports[i].m_category, int(WarningCategory::MasterFile));
  }
}

TEST(ComponentTable, ADataLineHasAsManyColumnsAsTheHeader) {
  FatalCapture capture;
  QRNForm form;
  form.SetFormType(kFormTypeMISC);
  form.SetFormID(0x00012EB7, false);
  form.SetEditorID("Gold001");
  ComponentTable table;
  table.Build(&form);
  QXString header;
  QXString line;
  table.ExportHeaders(header);
  table.ExportData(line);
  // The form's own three columns come first, each closed by a tab. A plain form fills none of the
  // other 40, so only their tabs remain: 43 in all, matching the header.
  EXPECT_EQ(std::string(line.c_str()), "MISC\tGold001\t(00012EB7)\t" + std::string(40, '\t'));
  auto tabs = [](const char* text) {
    int count = 0;
    for (; *text != '\0'; ++text) count += *text == '\t';
    return count;
  };
  EXPECT_EQ(tabs(line.c_str()), tabs(header.c_str()));
}

// A form built of a few components: the table finds each by its class and
// their columns carry the values in their places.
class PricedItem : public QRNPlaceholderForm, public QRNValueForm, public QRNWeightForm, public QRNHealthForm {
 public:
  // The type is set to MISC although the class is not the misc item, which shows that Build goes
  // by the class's components and not by the form type.
  PricedItem() : QRNPlaceholderForm(kFormTypeMISC) {}
};

TEST(ComponentTable, BuildingFindsTheFormsComponentsAndTheirColumnsCarryTheValues) {
  FatalCapture capture;
  PricedItem item;
  item.SetFormID(0x00000F00, false);
  item.SetEditorID("Lantern");
  item.SetValue(25);
  item.SetWeight(1.5f);
  item.SetHealth(-3);
  ComponentTable table;
  table.Build(&item);
  for (uint32_t i = 1; i < ComponentTable::kSlotCount; ++i) {
    const bool expected = i == uint32_t(ComponentSlot::ValueForm) || i == uint32_t(ComponentSlot::WeightForm) ||
                          i == uint32_t(ComponentSlot::HealthForm);
    EXPECT_EQ(table.GetEntry(i) != nullptr, expected) << i;
  }
  // The cast goes through QRNValueForm to reach that base's component part; the item has several
  // component bases, each at its own address.
  EXPECT_EQ(table.GetEntry(ComponentSlot::ValueForm), static_cast<BaseFormComponent*>(static_cast<QRNValueForm*>(&item)));

  QXString line;
  table.ExportData(line);
  std::vector<std::string> columns;
  std::string column;
  // A column is stored when its closing tab is met, so empty columns count too and the indices
  // below match the header's order, counted from zero.
  for (const char* c = line.c_str(); *c != '\0'; ++c) {
    if (*c == '\t') {
      columns.push_back(column);
      column.clear();
    } else {
      column.push_back(*c);
    }
  }
  ASSERT_EQ(columns.size(), 43u);
  EXPECT_EQ(columns[0], "MISC");
  EXPECT_EQ(columns[2], "(00000F00)");
  EXPECT_EQ(columns[24], "-3");    // Health
  EXPECT_EQ(columns[36], "25");    // Value
  EXPECT_EQ(columns[37], "1.50");  // Weight
}

TEST(ComponentTable, FormLevelFanOutsFollowTheTypeRules) {
  FatalCapture capture;
  struct Case {
    uint8_t type;
    bool validatesWithoutDialog;
  };
  const Case cases[] = {{kFormTypeFACT, true},
                        {kFormTypeRACE, true},
                        {kFormTypeQUST, true},
                        {kFormTypeSMEN, true},
                        {kFormTypeWEAP, false}};
  for (const Case& c : cases) {
    QRNForm form;
    form.SetFormType(c.type);
    EXPECT_EQ(form.ValidateFormDialog(nullptr), c.validatesWithoutDialog) << int(c.type);
  }
  // Five forms are validated without a dialog and one report is expected, in line with the single
  // row that fails.
  EXPECT_EQ(
      capture.Count("dialog box missing IDC_ID control for QRNForm form component.", int(WarningCategory::Editor)), 1);
  // References, land, navmeshes, scripts, packages and cells only empty their editor ID on reset.
  for (uint8_t type : {kFormTypeREFR, kFormTypeCELL, kFormTypeLAND, kFormTypeSCPT, kFormTypeMISC}) {
    QRNForm form;
    form.SetFormType(type);
    form.SetEditorID("Named");
    form.ResetAllComponents();
    EXPECT_STREQ(form.GetFormEditorID(), "") << int(type);
    // The reset must also drop the name from the editor ID lookup, not just blank the text; the
    // next form in the loop takes the same name again.
    EXPECT_EQ(QRNForm::LookupByEditorID("Named"), nullptr);
  }
}

TEST(ComponentTable, TheFormPartComparesTypeEditorIDAndFlagsButNotTheBookkeepingBits) {
  struct Case {
    const char* name;
    uint8_t otherType;
    const char* otherEditorID;
    uint32_t otherFlags;
    bool differs;
  };
  // The first two rows give the other form different low bits, 0x8 and then 0x3, and both must
  // equal the same form, so those bits do not count. Adding 0x400 to the first row's flags does.
  const Case cases[] = {
      {"same", kFormTypeMISC, "Coin", 0x8, false},
      {"altered, initialised and master bits only", kFormTypeMISC, "Coin", 0x1 | 0x2, false},
      {"another type", kFormTypeWEAP, "Coin", 0x8, true},
      {"another editor ID", kFormTypeMISC, "Coins", 0x8, true},
      {"another flag", kFormTypeMISC, "Coin", 0x8 | 0x400, true},
  };
  for (const Case& c : cases) {
    QRNForm form;
    QRNForm other;
    form.SetFormType(kFormTypeMISC);
    form.SetEditorID("Coin");
    other.MakeTemporary();  // a working copy may carry the same editor ID
    other.SetFormType(c.otherType);
    other.SetEditorID(c.otherEditorID);
    // The temporary flag is passed along with the row's flags so that setting them does not take
    // it away from the working copy.
    other.SetFlags(c.otherFlags | QRNForm::kFlagTemporary);
    EXPECT_EQ(form.CompareComponents(&other), c.differs) << c.name;
  }
  QRNForm form;
  // A missing partner counts as a difference, as it does for the table.
  EXPECT_TRUE(form.CompareComponents(nullptr));
}
