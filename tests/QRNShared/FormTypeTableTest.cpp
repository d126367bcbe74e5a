/*
 * Pins the form type table and the factory registry to fixed values: signatures, type numbers,
 * names and object-window places. One type number indexes formEnumString, kFormFactoryDescriptions
 * and the IFormFactory slots, and the tests hold these against each other. Walks over the
 * factories go through CountingVisitor, while expected warnings and fatal errors are caught in a
 * FatalCapture. Table and registry are shared between the tests, so the one that needs wrong rows
 * builds a table of its own.
 */
#include "QRNShared/QRNForms/FormEnumString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/AI/ActorValueFormFactory.h"
#include "QRNShared/AI/PackageCreator.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingFactory.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFRFactory.h"
#include "QRNShared/misc/GameSettingCollection.h"

#include <memory>

namespace {

// Rows of formEnumString that name a type without a factory. These 17 and the 118 factories
// counted below make up the 135 rows, so a type that gains or loses its factory changes this set
// and those counts.
const std::set<uint32_t> kTypesWithoutFactory = {0, 1, 2, 17, 59, 62, 63, 64, 65, 66, 67, 68, 69, 70, 74, 86, 107};

// Records the types a walk visits and stops after a given number.
class CountingVisitor : public IFormFactory::IFactoryVisitor {
 public:
  explicit CountingVisitor(size_t stopAfter = 1000) : m_stopAfter(stopAfter) {}
  uint32_t Visit(IFormFactory* factory) override {
    m_types.push_back(factory->GetFormType());
    // A walk goes on while Visit returns 1 and ends on 0. The type is stored first, so with a
    // limit of 3 the third call still records its type, then 3 < 3 fails and gives 0.
    return m_types.size() < m_stopAfter ? 1 : 0;
  }
  size_t m_stopAfter;
  std::vector<uint32_t> m_types;
};

}  // namespace

TEST(FormTypeTable, EverySignatureIntegerReadsItsFourLettersLowByteFirst) {
  QRNForm::GetFormTypeFromCode(0);  // the check fills the integers on first use
  std::set<uint32_t> seen;
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    const FormEnumString& row = formEnumString[type];
    ASSERT_EQ(row.cFormID, type);
    // Ends the test on a bad row, since the copy below reads four bytes of the string whatever its
    // length.
    ASSERT_EQ(std::strlen(row.pFormString), 4u);
    uint32_t expected = 0;
    std::memcpy(&expected, row.pFormString, 4);  // little-endian, like a data file
    EXPECT_EQ(row.iFormString, expected) << row.pFormString;
    EXPECT_TRUE(seen.insert(row.iFormString).second) << row.pFormString;
  }
  // K, Y, W and D are 0x4B, 0x59, 0x57 and 0x44; with the first letter in the lowest byte they
  // read 0x4457594B.
  EXPECT_EQ(formEnumString[kFormTypeKYWD].iFormString, 0x4457594Bu);
  EXPECT_EQ(formEnumString[kFormTypeWEAP].iFormString, MakeChunkID("WEAP"));
}

TEST(FormTypeTable, SignaturesAndTypesMatchTheTableAtItsLandmarks) {
  struct Case {
    uint8_t type;
    const char* signature;
  };
  const Case cases[] = {{0, "NONE"},  {1, "QRN4"},  {3, "GMST"},  {43, "NPC_"},  {60, "CELL"}, {61, "REFR"},
                        {62, "ACHR"}, {70, "PHZD"}, {79, "PACK"}, {107, "DOBJ"}, {134, "REVB"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(formEnumString[c.type].pFormString, c.signature);
    uint32_t code = 0;
    std::memcpy(&code, c.signature, 4);
    EXPECT_EQ(QRNForm::GetFormTypeFromCode(code), c.type) << c.signature;
  }
}

TEST(FormTypeTable, OneHundredEighteenTypesHaveAFactoryAndTheSeventeenOthersNone) {
  uint32_t withFactory = 0;
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    IFormFactory* factory = IFormFactory::GetFormFactory(type);
    const bool expectFactory = kTypesWithoutFactory.count(type) == 0;
    ASSERT_EQ(factory != nullptr, expectFactory) << formEnumString[type].pFormString;
    EXPECT_EQ(kFormFactoryDescriptions[type].kind != FormFactoryKind::None, expectFactory);
    if (factory == nullptr) continue;
    ++withFactory;
    const FormFactoryDescription& description = kFormFactoryDescriptions[type];
    EXPECT_EQ(factory->GetFormType(), type);
    EXPECT_STREQ(factory->GetName(), description.displayName);
    EXPECT_EQ(factory->GetObjectCategory(), description.category) << description.className;
    EXPECT_EQ(factory->GetObjectCategoryGroup(), description.group) << description.className;
    const bool listed = description.category != kObjectCategoryNotListed;
    // Compares pointers, not text: a listed type hands out its factory name itself as the object
    // name, and a type outside the object window gives null.
    EXPECT_EQ(factory->GetObjectName(), listed ? factory->GetName() : nullptr);
  }
  EXPECT_EQ(withFactory, 118u);
}

TEST(FormTypeTable, FactoryNamesAndObjectWindowNumbersAreThoseOfTheTable) {
  struct Case {
    uint8_t type;
    const char* name;
    uint32_t category;
    uint32_t group;
  };
  // GMST, REGN, REFR and AVIF share category 103 and group 9, while the other rows have a category
  // of their own. The 8 of STAT is looked up the other way round, from category to factory, in the
  // next test.
  const Case cases[] = {{kFormTypeGMST, "GameSetting", 103, 9}, {kFormTypeKYWD, "关键字", 70, 4},
                        {kFormTypeACTI, "物件触发", 0, 3},      {kFormTypeSTAT, "静止", 8, 3},
                        {kFormTypeREGN, "Region", 103, 9},      {kFormTypeREFR, "Reference", 103, 9},
                        {kFormTypePACK, "组件", 47, 5},         {kFormTypeAVIF, "ActorValueInfo", 103, 9},
                        {kFormTypeSCRL, "卷轴", 100, 2},        {kFormTypeREVB, "混响参数", 102, 8}};
  for (const Case& c : cases) {
    IFormFactory* factory = IFormFactory::GetFormFactory(c.type);
    ASSERT_NE(factory, nullptr);
    EXPECT_STREQ(factory->GetName(), c.name);
    EXPECT_EQ(factory->GetObjectCategory(), c.category);
    EXPECT_EQ(factory->GetObjectCategoryGroup(), c.group);
  }
}

TEST(FormTypeTable, ObjectWindowCategoriesAreUniqueAndSkipElevenAndEightySix) {
  std::set<uint32_t> categories;
  uint32_t listed = 0;
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    IFormFactory* factory = IFormFactory::GetFormFactory(type);
    if (factory == nullptr || factory->GetObjectCategory() == kObjectCategoryNotListed) continue;
    ++listed;
    EXPECT_TRUE(categories.insert(factory->GetObjectCategory()).second) << type;
    EXPECT_LE(factory->GetObjectCategoryGroup(), 9u);
  }
  // 101 distinct numbers and the gaps at 11 and 86 make 103, the size of the range 0 to 102. The
  // remaining 118 - 101 = 17 factories have no place in the object window.
  EXPECT_EQ(listed, 101u);
  EXPECT_EQ(categories.count(11), 0u);
  EXPECT_EQ(categories.count(86), 0u);
  EXPECT_EQ(IFormFactory::FindByObjectType(8), IFormFactory::GetFormFactory(kFormTypeSTAT));
  EXPECT_EQ(IFormFactory::FindByObjectType(11), nullptr);
  CountingVisitor objects;
  EXPECT_EQ(IFormFactory::VisitObjectFactories(objects), 1u);
  EXPECT_EQ(objects.m_types.size(), 101u);
}

TEST(FormTypeTable, AWalkStoppedAtTheThirdFactoryVisitsTypesThreeFourAndFive) {
  CountingVisitor visitor(3);
  EXPECT_EQ(IFormFactory::VisitFactories(visitor), 0u);
  // Types 0, 1 and 2 have no factory, so the walk begins at 3 and goes up by type number. The 0
  // that ended it comes back as the result of VisitFactories.
  EXPECT_EQ(visitor.m_types, (std::vector<uint32_t>{3, 4, 5}));
  CountingVisitor all;
  EXPECT_EQ(IFormFactory::VisitFactories(all), 1u);
  EXPECT_EQ(all.m_types.size(), 118u);
}

TEST(FormTypeTable, LookupsOutsideTheTableGiveNullAndRegistrationsThereAreIgnored) {
  EXPECT_EQ(IFormFactory::GetFormFactory(135), nullptr);
  EXPECT_EQ(IFormFactory::GetFormFactory(255), nullptr);
  // Only the low 8 bits name the type.
  EXPECT_EQ(IFormFactory::GetFormFactory(0x100 + kFormTypeSTAT), IFormFactory::GetFormFactory(kFormTypeSTAT));
  IFormFactory* stat = IFormFactory::GetFormFactory(kFormTypeSTAT);
  // The number passed in comes back even though nothing is registered, so the result does not tell
  // the two cases apart; the null lookup and the unchanged count of 118 do.
  EXPECT_EQ(IFormFactory::SetFormFactory(200, stat), 200u);
  EXPECT_EQ(IFormFactory::GetFormFactory(200), nullptr);
  CountingVisitor all;
  IFormFactory::VisitFactories(all);
  EXPECT_EQ(all.m_types.size(), 118u);
}

TEST(FormTypeTable, TheFormNameOfATypeWithoutFactoryIsUnknownWithAWarning) {
  FatalCapture capture;
  // ACHR is row 62 of the table but has no factory, and 135 is past the last row; both give the
  // same text and one warning each, hence the count of 2.
  EXPECT_STREQ(QRNForm::GetFormName(kFormTypeACHR), "UNKNOWN");
  EXPECT_STREQ(QRNForm::GetFormName(135), "UNKNOWN");
  EXPECT_EQ(
      capture.Count("A form has an invalid ID; discovered in QRNForm::GetFormName().", int(WarningCategory::Forms)), 2);
  EXPECT_STREQ(QRNForm::GetFormName(kFormTypeWEAP), "武器");
  EXPECT_EQ(capture.m_reports.size(), 2u);
}

TEST(FormTypeTable, CodesResolveToTypesAndUnknownCodesToNone) {
  EXPECT_EQ(QRNForm::GetFormTypeFromCode(MakeChunkID("WEAP")), kFormTypeWEAP);
  // Asked again after a hit and, below, after a miss: an answer must not depend on the lookup
  // before it.
  EXPECT_EQ(QRNForm::GetFormTypeFromCode(MakeChunkID("WEAP")), kFormTypeWEAP);
  EXPECT_EQ(QRNForm::GetFormTypeFromCode(MakeChunkID("ZZZZ")), kFormTypeNONE);
  EXPECT_EQ(QRNForm::GetFormTypeFromCode(MakeChunkID("WEAP")), kFormTypeWEAP);
  EXPECT_EQ(QRNForm::GetFormTypeFromCode(MakeChunkID("CELL")), kFormTypeCELL);
}

TEST(FormTypeTable, ChunkIDToStringNeedsMoreThanFourBytes) {
  FatalCapture capture;
  // Filled with x, so the terminator after CELL has to come from the call. Four letters and a zero
  // byte need 5 bytes.
  char out[5] = {'x', 'x', 'x', 'x', 'x'};
  ChunkIDToString(MakeChunkID("CELL"), out, 5);
  EXPECT_STREQ(out, "CELL");
  char small[4] = {'a', 'b', 'c', 'd'};
  ChunkIDToString(MakeChunkID("CELL"), small, 4);
  EXPECT_EQ(std::memcmp(small, "abcd", 4), 0);
  ChunkIDToString(MakeChunkID("CELL"), nullptr, 16);
  EXPECT_EQ(capture.Count("Insuffient buffer passed to ChunkIDToString", int(WarningCategory::Default)), 2);
}

TEST(FormTypeTable, TheStartUpCheckReportsRowsOutOfOrderAndDuplicatesThenStops) {
  struct Case {
    const char* name;
    uint32_t row;
    uint32_t cFormID;
    const char* signature;
    const char* warning;
  };
  // Each case breaks one rule: the first has the number 8 at index 7, the second has the right
  // number 9 but the letters of row 4, so two rows would share one code.
  const Case cases[] = {
      {"row 7 holds 8", 7, 8, "TXST", "formEnumString[ 7 ].cFormID in QRNForm is out of order."},
      {"row 9 repeats KYWD", 9, 9, "KYWD",
       "formEnumString[ 9 ] and formEnumString[ 4 ] have the same iFormString KYWD in QRNForm."},
  };
  for (const Case& c : cases) {
    FatalCapture capture;
    FormEnumString table[kFormTypeCount];
    // The integers start at 0, so the check has to build them from the letters; compared as they
    // stand, the rows would all look like duplicates.
    for (uint32_t i = 0; i < kFormTypeCount; ++i)
      table[i] = {formEnumString[i].cFormID, formEnumString[i].pFormString, 0};
    table[c.row].cFormID = c.cFormID;
    table[c.row].pFormString = c.signature;
    EXPECT_FALSE(CheckFormEnumStringTable(table, kFormTypeCount)) << c.name;
    ASSERT_EQ(capture.m_reports.size(), 1u) << c.name;  // a duplicate is reported once
    EXPECT_EQ(capture.m_reports[0].m_text, c.warning);
    EXPECT_EQ(capture.m_reports[0].m_category, int(WarningCategory::Forms));
    ASSERT_EQ(capture.m_fatalErrors.size(), 1u);
    EXPECT_NE(capture.m_fatalErrors[0].find("You must fix the problems in QRNForm to run this game."),
              std::string::npos);
    EXPECT_EQ(GetMessageBoxSuppressCount(), 0);
  }
  FatalCapture capture;
  FormEnumString sound[kFormTypeCount];
  for (uint32_t i = 0; i < kFormTypeCount; ++i) sound[i] = {i, formEnumString[i].pFormString, 0};
  EXPECT_TRUE(CheckFormEnumStringTable(sound, kFormTypeCount));
  EXPECT_TRUE(capture.m_reports.empty());
  EXPECT_TRUE(capture.m_fatalErrors.empty());
}

// The four factories of their own are those classes, under their names;
// a game setting made by its factory is unnamed and outside the collection.
TEST(FormTypeTable, TheFourFactoriesOfTheirOwnAreTheirClassesAndMakeBareForms) {
  // A missing factory fails here just as one of another class does, because dynamic_cast of a null
  // pointer gives null.
  EXPECT_NE(dynamic_cast<GameSettingFactory*>(IFormFactory::GetFormFactory(kFormTypeGMST)), nullptr);
  EXPECT_NE(dynamic_cast<QRNObjectREFRFactory*>(IFormFactory::GetFormFactory(kFormTypeREFR)), nullptr);
  EXPECT_NE(dynamic_cast<PackageCreator*>(IFormFactory::GetFormFactory(kFormTypePACK)), nullptr);
  EXPECT_NE(dynamic_cast<ActorValueFormFactory*>(IFormFactory::GetFormFactory(kFormTypeAVIF)), nullptr);
  EXPECT_STREQ(IFormFactory::GetFormFactory(kFormTypeGMST)->GetName(), "GameSetting");
  EXPECT_STREQ(IFormFactory::GetFormFactory(kFormTypeAVIF)->GetName(), "ActorValueInfo");

  // Taken before Create, as the collection is shared and its count has no fixed value; the point
  // is that making the form leaves it unchanged.
  const uint32_t settings = GameSettingCollection::GetSingleton()->GetCount();
  std::unique_ptr<QRNForm> form(IFormFactory::GetFormFactory(kFormTypeGMST)->Create());
  auto* setting = dynamic_cast<GameSetting*>(form.get());
  ASSERT_NE(setting, nullptr);
  EXPECT_EQ(setting->Setting::GetName(), nullptr);
  EXPECT_EQ(setting->GetFormType(), kFormTypeGMST);
  EXPECT_EQ(GameSettingCollection::GetSingleton()->GetCount(), settings);
  std::unique_ptr<QRNForm> info(IFormFactory::GetFormFactory(kFormTypeAVIF)->Create());
  ASSERT_NE(dynamic_cast<ActorValueInfo*>(info.get()), nullptr);
  EXPECT_EQ(info->GetFormType(), kFormTypeAVIF);
  const char* name = info->GetFullName();
  EXPECT_TRUE(name == nullptr || name[0] == '\0');
}
