// What the AI, game-service, character, gameplay, object and magic units have
// registered when the program starts (this test program's main runs the
// editor's start-up): their game settings by name, type and default, their
// INI and preference settings, the package-data creators by key, the
// procedures' parameter tables and the perk entry points' condition tabs.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "QRNShared/AI/AIProcedureRegistration.h"
#include "QRNShared/AI/IPackageData.h"
#include "QRNShared/AI/IPackageDataTypeCheck.h"
#include "QRNShared/AI/IProcedureTreeExecState.h"
#include "QRNShared/AI/IProcedureTreeItem.h"
#include "QRNShared/AI/QRNParameters.h"
#include "QRNShared/AI/VLTAIWorldLocationFactory.h"
#include "QRNShared/AI/VLTPackageDataBool.h"
#include "QRNShared/AI/VLTPackageDataLocation.h"
#include "QRNShared/AI/VLTPackageDataObjectList.h"
#include "QRNShared/AI/VLTPackageDataRef.h"
#include "QRNShared/AI/VLTPackageDataRefOLD.h"
#include "QRNShared/AI/VLTPackageDataSaveableTemplate.h"
#include "QRNShared/AI/VLTPackageDataTargetSelector.h"
#include "QRNShared/AI/VLTPackageDataTopic.h"
#include "QRNShared/AI/VLTProcedureCatalogue.h"
#include "QRNShared/GameSettingDefaultsTestSupport.h"
#include "QRNShared/QRNForms/Character/VLTPerk.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/CrimeTypeNames.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace {

// Every entry of the tables is a registered game setting of its type, and
// the tables hold count entries together.
void ExpectTablesRegistered(std::initializer_list<std::span<const GameSettingTableEntry>> tables, size_t count) {
  // Adds up the table sizes for the final comparison. A setting listed in two tables would be
  // counted twice.
  size_t total = 0;
  for (std::span<const GameSettingTableEntry> table : tables) {
    total += table.size();
    for (const GameSettingTableEntry& entry : table) {
      const Setting* setting = GameSettingCollection::GetSingleton()->Find(entry.name);
      // A failed ASSERT returns from this helper only, not from the calling test. It is needed
      // before the pointer is used below, and it also means that entries after a missing one, and
      // the total, go unchecked in that run.
      ASSERT_NE(setting, nullptr) << entry.name;
      // The collection hands out Setting pointers, so the cast confirms that the object found
      // really is a GameSetting.
      EXPECT_NE(dynamic_cast<const GameSetting*>(setting), nullptr) << entry.name;
      EXPECT_EQ(setting->GetType(), entry.type) << entry.name;
    }
  }
  // The loop can only check entries that are present. The total is what notices an entry added to
  // or dropped from a table, so a deliberate change must also change the count in the calling
  // test.
  EXPECT_EQ(total, count);
}

// One expected INI or preference setting. There is no field for a text, so string settings can't
// be listed here.
struct INICase {
  const char* name;
  // True places the setting in the preference collection, false in the INI collection; it must be
  // absent from the other one.
  bool preference;
  Setting::Type type;
  // One float serves all four types. Whole numbers are exact in a float up to 16777216, far above
  // the largest used here, so converting back to int or unsigned loses nothing.
  float number;  // float, int, unsigned or bool default
};

void ExpectINISettings(std::span<const INICase> cases) {
  for (const INICase& c : cases) {
    // Picks the collection that must hold the setting and the one that must not. The cast gives
    // both arms of the conditional the common base type, which two unrelated pointer types would
    // lack.
    SettingCollectionList* mine = c.preference ? static_cast<SettingCollectionList*>(INIPrefSettingCollection::GetSingleton())
                                               : INISettingCollection::GetSingleton();
    SettingCollectionList* other = c.preference ? INISettingCollection::GetSingleton()
                                                : static_cast<SettingCollectionList*>(INIPrefSettingCollection::GetSingleton());
    const Setting* setting = mine->Find(c.name);
    ASSERT_NE(setting, nullptr) << c.name;
    // Registration in both collections fails here, even if type and default are right.
    EXPECT_EQ(other->Find(c.name), nullptr) << c.name;
    // Stops on a wrong type, because the switch picks the getter by the expected type and would
    // otherwise read the value as something it is not.
    ASSERT_EQ(setting->GetType(), c.type) << c.name;
    switch (c.type) {
      case Setting::kFloat:
        // Comparing bits allows no rounding tolerance and tells 0.0f from -0.0f, which == would
        // treat as equal.
        EXPECT_EQ(std::bit_cast<uint32_t>(setting->GetFloat()), std::bit_cast<uint32_t>(c.number)) << c.name;
        break;
      case Setting::kInt: EXPECT_EQ(setting->GetInt(), int32_t(c.number)) << c.name; break;
      case Setting::kUnsigned: EXPECT_EQ(setting->GetUnsigned(), uint32_t(c.number)) << c.name; break;
      // A number other than 0 stands for true; the rows use 1 and 0.
      case Setting::kBool: EXPECT_EQ(setting->GetBool(), c.number != 0.0f) << c.name; break;
      // A row of another type fails instead of passing without its default having been compared.
      default: ADD_FAILURE() << c.name;
    }
  }
}

}  // namespace

TEST(GameUnitRegistrations, TheAIUnitsRegisterTheirEightyFiveGameSettingsAndFourINISettings) {
  // Name and type are checked for every entry of the three tables, while the rows below check the
  // defaults of a sample only.
  ExpectTablesRegistered({ActorValueGameSettings(), PackageTargetGameSettings(), CrimeTypeGameSettings()}, 85);
  const GameSettingDefault cases[] = {
      {"fActionPointsAttackUnarmed", Setting::kFloat, 1.0f, nullptr},
      {"sActionPointsToggleWeaponDrawn", Setting::kString, 0, "Toggle Weapon Drawn"},
      {"fActionPointsFOVBase", Setting::kFloat, 0.0f, nullptr},
      {"fActionPointsZELTMeleeMult", Setting::kFloat, 5.0f, nullptr},
      {"iXPLevelKillCreatureVeryHard", Setting::kInt, 15, nullptr},
      {"iXPRewardKillOpponentVeryEasy", Setting::kInt, 0, nullptr},
      {"iXPRewardPickLockAverage", Setting::kInt, 20, nullptr},
      {"iXPRewardSpeechChallengeVeryHard", Setting::kInt, 50, nullptr},
      {"iXPDeathRewardHealthThreshold", Setting::kInt, 75, nullptr},
      {"fTargetSearchRadius", Setting::kFloat, 20000.0f, nullptr},
      {"sCrimeTypeEscape", Setting::kString, 0, "Escape Jail"},
      {"sCrimeTypeWerewolf", Setting::kString, 0, "Werewolf Transformation"},
  };
  ExpectGameSettingDefaults(cases);
  // The section after the colon is part of the name handed to the lookup, so a setting moved to
  // another section is no longer found under these names.
  const INICase ini[] = {
      {"iPathRequestsAllowedPerFrame:Pathfinding", false, Setting::kInt, 2},
      {"iMaxPathRequestsPerFrameTracked:Pathfinding", false, Setting::kInt, 32},
      {"iEnumRefsAllowedPerFrame:General", false, Setting::kInt, 1},
      {"iUpdateDetectionsAllowedPerFrame:General", false, Setting::kInt, 100},
      {"bColorEditorFilteredConditionItems:General", false, Setting::kBool, 1},
  };
  ExpectINISettings(ini);
}

// The crime names are the registered settings' own texts (compared by
// address: changing a registered text would rename the setting for the
// rest of the program, as the engine marks a setting whose text it owns).
TEST(GameUnitRegistrations, CrimeNamesAreReadFromTheirRegisteredSettings) {
  GameSettingCollection* collection = GameSettingCollection::GetSingleton();
  // The position in this list is the crime type number: sCrimeTypeEscape is at 5, the index that
  // yields "Escape Jail" below. A new crime type needs its setting name added at its own number,
  // since the loop runs to kCrimeTypeCount and indexes this array.
  const char* const names[] = {"sCrimeTypeSteal",  "sCrimeTypePickpocket", "sCrimeTypeTrespass", "sCrimeTypeAttack",
                               "sCrimeTypeMurder", "sCrimeTypeEscape",     "sCrimeTypeWerewolf"};
  for (int32_t i = 0; i < kCrimeTypeCount; ++i) {
    const Setting* setting = collection->Find(names[i]);
    ASSERT_NE(setting, nullptr) << names[i];
    EXPECT_EQ(GetCrimeTypeName(i), setting->GetString()) << names[i];
  }
  EXPECT_STREQ(GetCrimeTypeName(5), "Escape Jail");
  // The valid numbers are 0 to 6. One below and one above give a null pointer, so a caller must
  // test the result before using it as a text.
  EXPECT_EQ(GetCrimeTypeName(-1), nullptr);
  EXPECT_EQ(GetCrimeTypeName(7), nullptr);
}

TEST(GameUnitRegistrations, PackageDataCreatorsMakeTheirClassByKey) {
  struct Case {
    const char* key;
    // A reference, because type_info objects can't be copied; the objects that typeid refers to
    // last until the program ends.
    const std::type_info& made;
  };
  // Keys and classes are not one to one: Location and LocationSelector both make
  // VLTPackageDataLocation. Ref makes VLTPackageDataRefOLD, while VLTPackageDataRef is made under
  // the key SingleRef.
  const Case cases[] = {
      {"Location", typeid(VLTPackageDataLocation)},
      {"TargetSelector", typeid(VLTPackageDataTargetSelector)},
      {"Ref", typeid(VLTPackageDataRefOLD)},
      {"Float", typeid(VLTPackageDataFloat)},
      {"Int", typeid(VLTPackageDataInt)},
      {"Bool", typeid(VLTPackageDataBool)},
      {"LocationSelector", typeid(VLTPackageDataLocation)},
      {"ObjectList", typeid(VLTPackageDataObjectList)},
      {"SingleRef", typeid(VLTPackageDataRef)},
      {"Topic", typeid(VLTPackageDataTopic)},
  };
  for (const Case& c : cases) {
    // The creator returns a new object that the caller owns, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<IPackageData> made(CreatePackageData(c.key));
    ASSERT_NE(made, nullptr) << c.key;
    // Applied to the object, typeid gives its run-time class and not the interface. The match is
    // exact: a class derived from the expected one would fail.
    EXPECT_EQ(typeid(*made), c.made) << c.key;
  }
  // A key none registered creates nothing.
  for (const char* key : {"LocWrapper", "", "Wobble"}) {
    std::unique_ptr<IPackageData> none(CreatePackageData(key));
    EXPECT_EQ(none, nullptr) << key;
  }
  // A null key is accepted too and creates nothing.
  EXPECT_EQ(CreatePackageData(nullptr), nullptr);
}

// Every parameter of one type points at the one check of that type; the
// weapon procedure's last parameter is optional and the next is out of range.
TEST(GameUnitRegistrations, EveryProceduresParametersShareTheTypeChecks) {
  // The capture is in place before the walk, so that the walk over valid indices can be shown to
  // print nothing.
  ReportCapture capture;
  // Collects each distinct check object once, by address. Its final size shows whether procedures
  // share checks or bring their own.
  std::vector<const IPackageDataTypeCheck*> checks;
  uint32_t ints = 0;
  uint32_t tables = 0;
  for (uint32_t i = 0; i < kProcedureCount; ++i) {
    std::unique_ptr<IProcedure> procedure(CreateProcedure(QXFixedString(GetProcedureNameAt(i))));
    ASSERT_NE(procedure, nullptr) << GetProcedureNameAt(i);
    // Counts the procedures that take at least one parameter.
    if (procedure->GetParamCount() > 0) ++tables;
    for (uint32_t p = 0; p < procedure->GetParamCount(); ++p) {
      const IPackageDataTypeCheck* check = procedure->QExpectedParamType(p);
      ASSERT_NE(check, nullptr) << GetProcedureNameAt(i) << " " << p;
      // The type name is compared as text, but the check must then be the very object
      // kIntTypeCheck. A second check that also calls itself Int would fail.
      if (std::string(check->GetCreatedTypeName().c_str()) == "Int") {
        EXPECT_EQ(check, &kIntTypeCheck) << GetProcedureNameAt(i) << " " << p;
        ++ints;
      }
      // A linear search is enough, since only ten distinct checks are expected.
      bool known = false;
      for (const IPackageDataTypeCheck* seen : checks) known = known || seen == check;
      if (!known) checks.push_back(check);
    }
  }
  EXPECT_EQ(tables, 32u);
  // Ten objects serve the parameters of all procedures. If one procedure made its own copy of a
  // check, the count would rise above ten even though the type names stayed the same.
  EXPECT_EQ(checks.size(), 10u);
  // Makes sure that the Int comparison inside the loop really ran, and more than a few times.
  EXPECT_GT(ints, 5u);
  std::unique_ptr<IProcedure> weapon(CreateProcedure(QXFixedString("UseWeapon")));
  // With 19 parameters the valid indices are 0 to 18, so 18 is the last parameter and 19 the first
  // index out of range.
  ASSERT_EQ(weapon->GetParamCount(), 19u);
  EXPECT_STREQ(weapon->QExpectedParamName(18), "BlockPercent");
  EXPECT_FALSE(weapon->GetParamRequired(18));
  // This must come before the request for index 19, which prints a report of its own.
  EXPECT_TRUE(capture.m_reports.empty());
  // An index out of range gives an empty text, not a null pointer, and prints exactly one report.
  EXPECT_STREQ(weapon->QExpectedParamName(19), "");
  EXPECT_EQ(capture.Count("VLTProcedureTyped<?>::QExpectedParamName() index out of range", -1), 1);
}

// The AI classes made by name: 74 type names, each creating its class from
// its registry (an exec-state name from the exec states, and the one its
// procedure makes).
TEST(GameUnitRegistrations, TheAIClassNamesAreNamedAndEachCreatesItsClass) {
  // The order of the names is fixed: 0 to 2 are world locations, 3 to 7 procedure tree items, then
  // come the procedures from 8 and their exec states from 41, in the same procedure order. That
  // makes 8 + 2 * 33 = 74, and a new procedure shifts the exec-state names as well.
  const std::span<const QXFixedString> names = GetAIClassNames();
  ASSERT_EQ(names.size(), 74u);
  // The samples pin the first and last name of the procedure and exec-state ranges. They also show
  // that exec-state names repeat: 51, 52 and 61 are all Follow, so the procedures 10, 11 and 20
  // each make a state of that name.
  const struct {
    uint32_t index;
    const char* name;
  } samples[] = {{0, "LocRef"}, {1, "LocPt"}, {2, "LocCell"}, {3, "Procedure"}, {4, "Sequence"}, {5, "Stacked"},
                 {8, "Acquire"}, {28, "Pursue"}, {40, "Wait"}, {41, "Acquire"}, {51, "Follow"}, {52, "Follow"},
                 {61, "Follow"}, {73, "Wait"}};
  for (const auto& sample : samples) EXPECT_STREQ(names[sample.index].c_str(), sample.name) << sample.index;
  // The location names are only looked up in their factory; no location is created.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_TRUE(GetAIWorldLocationFactory().IsRegistered(names[i])) << names[i].c_str();
  for (uint32_t i = 3; i < 8; ++i) {
    std::unique_ptr<IProcedureTreeItem> item(CreateProcedureTreeItem(names[i]));
    ASSERT_NE(item, nullptr) << names[i].c_str();
    // The created item must report the same name it was created by.
    EXPECT_EQ(item->GetName(), names[i]);
  }
  for (uint32_t i = 0; i < kProcedureCount; ++i) {
    const QXFixedString& name = names[8 + i];
    // The state name of procedure i lies kProcedureCount places after its own name. For i = 0
    // these are the names 8 and 41, which both read Acquire.
    const QXFixedString& stateName = names[8 + kProcedureCount + i];
    EXPECT_STREQ(name.c_str(), GetProcedureNameAt(i));
    std::unique_ptr<IProcedure> procedure(CreateProcedure(name));
    ASSERT_NE(procedure, nullptr) << name.c_str();
    // The exec state comes back as a raw pointer and must be handed to DestroyExecState, so no
    // unique_ptr holds it.
    IProcedureTreeExecState* state = procedure->CreateExecState();
    ASSERT_NE(state, nullptr) << name.c_str();
    // EXPECT rather than ASSERT, so that after a wrong name the test still goes on to destroy the
    // state.
    EXPECT_EQ(state->GetName(), stateName) << name.c_str();
    DestroyExecState(state);
    // The second way to get a state: from its name alone, without a procedure. Procedures whose
    // states share a name ask for the same entry here.
    IProcedureTreeExecState* byName = CreateExecStateByName(stateName);
    EXPECT_NE(byName, nullptr) << stateName.c_str();
    DestroyExecState(byName);
  }
  // A second run names nothing anew.
  const char* before = names[8].c_str();
  RegisterAIClasses();
  EXPECT_EQ(names[8].c_str(), before);
}

// The condition parameters' accepted package-data checks by parameter type,
// each list ended by a null pointer.
TEST(GameUnitRegistrations, TheConditionParametersAcceptTheirListsOfTypeChecks) {
  // The checks are listed in the order in which the parameter type offers them. Type 72 accepts
  // Int, Float and Bool; the other two accept one check each.
  const struct {
    int32_t type;
    std::vector<const IPackageDataTypeCheck*> checks;
  } cases[] = {{72, {&kIntTypeCheck, &kFloatTypeCheck, &kBoolTypeCheck}},
               {75, {&kTargetToRefTypeCheck}},
               {78, {&kLocationToLocationTypeCheck}}};
  for (const auto& c : cases) {
    // Adds the parameter type to the messages of failures in this pass, which would otherwise not
    // say which row failed.
    SCOPED_TRACE(c.type);
    const IPackageDataTypeCheck* const* list = QRNParameters::GetAcceptedTypeChecks(c.type);
    ASSERT_NE(list, nullptr);
    std::vector<const IPackageDataTypeCheck*> read;
    // The null pointer ends the walk and is not copied. For type 72 three checks are read and the
    // fourth element stops the loop, so a list without its end mark would be read past its last
    // element.
    for (; *list != nullptr; ++list) read.push_back(*list);
    // Comparing the vectors checks length and order together, so an extra, missing or swapped
    // check fails.
    EXPECT_EQ(read, c.checks);
    // Asked twice, the same list.
    EXPECT_EQ(QRNParameters::GetAcceptedTypeChecks(c.type), QRNParameters::GetAcceptedTypeChecks(c.type));
  }
  // Types without a list give a null pointer, not a list that is empty, so callers must test the
  // pointer before walking it. The numbers lie around the listed types 72, 75 and 78.
  for (int32_t other : {0, 71, 73, 76}) EXPECT_EQ(QRNParameters::GetAcceptedTypeChecks(other), nullptr) << other;
}

TEST(GameUnitRegistrations, EveryPerkEntryPointOffersThePerkOwnerTabFirst) {
  // Indexed by the number of tabs; element 0 stays unused, since an entry point has at least one
  // tab.
  uint32_t byCount[4] = {};
  for (uint32_t i = 0; i < perk_entry_points::kEntryPointCount; ++i) {
    const PerkEntryPointInfo* info = perk_entry_points::GetEntryPointInfo(i);
    ASSERT_NE(info, nullptr) << i;
    // The two limits come before the uses they protect: at least one tab before the first is read,
    // and at most three before the number indexes byCount.
    ASSERT_GE(info->m_tabCount, 1u) << info->m_name;
    ASSERT_LE(info->m_tabCount, 3u) << info->m_name;
    EXPECT_STREQ(info->m_tabs[0], "Perk Owner") << info->m_name;
    ++byCount[info->m_tabCount];
  }
  // The valid indices are 0 to 90. The three groups counted below add up to the same 27 + 41 + 23
  // = 91 entry points.
  EXPECT_EQ(perk_entry_points::GetEntryPointInfo(91), nullptr);
  // 27 entry points with the owner alone, 41 with two tabs, 23 with three.
  EXPECT_EQ(byCount[1], 27u);
  EXPECT_EQ(byCount[2], 41u);
  EXPECT_EQ(byCount[3], 23u);
  struct Case {
    uint32_t index;
    const char* name;
    std::vector<std::string> tabs;
  };
  // Names and tab labels must match byte for byte. The name at 65 ends in a space that belongs to
  // it, and the labels that are not English must keep the encoding used by the entry point table.
  const Case cases[] = {
      {0, "Calculate Weapon Damage", {"Perk Owner", "武器", "目标"}},
      {1, "Calculate My Critical Hit Chance", {"Perk Owner", "武器", "目标"}},
      {3, "Calculate Mine Explode Chance", {"Perk Owner", "Item"}},
      {4, "Adjust Limb Damage", {"Perk Owner", "Attacker", "Attacker Weapon"}},
      {59, "Modify Lockpick Sweet Spot", {"Perk Owner", "Locked Ref"}},
      {65, "Make lockpicks unbreakable ", {"Perk Owner"}},
      {77, "Modify Enchantment Power", {"Perk Owner", "附魔", "Item"}},
      {82, "Mod Shout OK", {"Perk Owner"}},
      {83, "Mod Poison Dose Count", {"Perk Owner", "武器", "咒术"}},
      {90, "Modify lockpicking key reward chance", {"Perk Owner", "Locked Ref"}},
  };
  for (const Case& c : cases) {
    // The pointer is used without a test because these indices are all below 91, and the loop
    // above has already stopped the test if one of them gave null.
    const PerkEntryPointInfo* info = perk_entry_points::GetEntryPointInfo(c.index);
    EXPECT_STREQ(info->m_name, c.name);
    // Only the first m_tabCount elements are read. Copying them into strings makes the comparison
    // go by text instead of by address.
    std::vector<std::string> tabs(info->m_tabs, info->m_tabs + info->m_tabCount);
    EXPECT_EQ(tabs, c.tabs) << c.name;
  }
}

TEST(GameUnitRegistrations, TheGameServiceUnitsRegisterTheirGameSettingsAndINISettings) {
  // The four tables are checked entry by entry for name and type, and together must hold 73
  // entries.
  ExpectTablesRegistered({AttachTechniquesGameSettings(), DecalGameSettings(), BipedAnimGameSettings(),
                          CalendarGameSettings()},
                         73);
  const GameSettingDefault cases[] = {
      {"sParticleArrayAttachExcludeList", Setting::kString, 0, "Node1,Node2,Node3"},
      {"fSprayDecalsGravity", Setting::kFloat, 128.0f, nullptr},
      {"iSprayDecalsDebug", Setting::kInt, 0, nullptr},
      {"sHandToHandIcon", Setting::kString, 0, "Icons\\Weapons\\HandToHand.dds"},
      {"fBodyMorphWeaponAdjustMult", Setting::kFloat, 0.5f, nullptr},
      {"sMonthJanuary", Setting::kString, 0, "January"},
      {"sDaySaturday", Setting::kString, 0, "Saturday"},
      {"sSeasonFall", Setting::kString, 0, "Fall"},
      {"sThirdOrdSuffix", Setting::kString, 0, "rd"},
      {"sTimeSpanEvening", Setting::kString, 0, "evening"},
      {"fTimeSpanEveningEnd", Setting::kFloat, 18.5f, nullptr},
      {"fTimeSpanNightEnd", Setting::kFloat, 0.0f, nullptr},
  };
  ExpectGameSettingDefaults(cases);
  // Names that begin with u are read as unsigned. uMaxDecals is the one row expected among the
  // preferences, although other settings of its Decals section belong to the INI collection.
  const INICase ini[] = {
      {"bSkinnedDecals:Decals", false, Setting::kBool, 1},
      {"bDecalMultithreaded:Decals", false, Setting::kBool, 0},
      {"bLoadHelmetsInBackground:BackgroundLoad", false, Setting::kBool, 1},
      {"uRefCount:BudgetCaps", false, Setting::kUnsigned, 700},
      {"uRefCountInterior:BudgetCaps", false, Setting::kUnsigned, 1000},
      {"uMaxDecals:Decals", true, Setting::kUnsigned, 100},
      {"fMapLocalHeight:MapMenu", false, Setting::kFloat, 40000.0f},
  };
  ExpectINISettings(ini);
}

TEST(GameUnitRegistrations, TheCharacterGameplayAndObjectUnitsRegisterTheirSettings) {
  // The sum has one term for each table, in the order of the tables, and comes to 48. Only the
  // total is compared, so an entry moved from one of these tables to another is not noticed, while
  // one added or removed is.
  ExpectTablesRegistered({TopicInfoGameSettings(), ResponseGameSettings(), CameraShotGameSettings(),
                          ShoutGameSettings(), EffectShaderGameSettings(), DoorGameSettings(), WeaponGameSettings(),
                          ArmorGameSettings()},
                         5 + 1 + 3 + 12 + 2 + 3 + 13 + 9);
  // The rows are looked up in the whole collection, not in the tables above, so a row may name a
  // setting that comes from elsewhere.
  const GameSettingDefault cases[] = {
      {"iDaysToRespawnVendor", Setting::kInt, 1, nullptr},
      {"iStandardEmotionValue", Setting::kInt, 0, nullptr},
      {"iSpeechChallengeDifficultyHard", Setting::kInt, 75, nullptr},
      {"fZELTCameraDollyMin", Setting::kFloat, 256.0f, nullptr},
      {"fShoutRumbleSmallMotorDurationV3", Setting::kFloat, 0.0f, nullptr},
      {"fHazardMinimumSpawnInterval", Setting::kFloat, 0.1f, nullptr},
      {"fArrowWobblePeriod", Setting::kFloat, 0.05f, nullptr},
      {"fEffectShaderParticleMinFadeRate", Setting::kFloat, 0.33f, nullptr},
      {"sRandomDoorTeleportFailureMessage", Setting::kString, 0, "This door leads nowhere."},
      {"fCombatSneak1HDaggerMult", Setting::kFloat, 2.0f, nullptr},
      {"fStagger2WeapAR", Setting::kFloat, 15.0f, nullptr},
      {"sArmorWeightLight", Setting::kString, 0, "Light"},
      {"sArmorWeightNone", Setting::kString, 0, "None"},
      {"iArmorWeightCuirass", Setting::kInt, 30, nullptr},
      {"iSoulLevelValueGrand", Setting::kInt, 3000, nullptr},
  };
  ExpectGameSettingDefaults(cases);
  // The rows cover several sections and both collections: the two AudioMenu settings must be found
  // among the preferences only, the others in the INI collection only.
  const INICase ini[] = {
      {"bCheckOutOnTopicQuestSort:General", false, Setting::kBool, 0},
      {"bKeepHeadOnRaceChange:General", false, Setting::kBool, 0},
      {"bWarnMissingFaceTexture:MESSAGES", false, Setting::kBool, 0},
      {"bWarnOnFillAliasFailure:General", false, Setting::kBool, 0},
      {"bTrackAliasReservation:General", false, Setting::kBool, 0},
      {"bShowEventHandlingOutput:General", false, Setting::kBool, 0},
      {"bPerforceEnabled:Flowchart", false, Setting::kBool, 1},
      {"fAutoDoorFadeSecs:General", false, Setting::kFloat, 0.5f},
      {"fNormalDoorFadeWait:General", false, Setting::kFloat, 0.01f},
      {"fNormalDoorFadeSecs:General", false, Setting::kFloat, 0.4f},
      {"bCalculateArmorMeshAndTextureFileCounts:General", false, Setting::kBool, 1},
      {"uID7:AudioMenu", true, Setting::kUnsigned, 0},
      {"fVal7:AudioMenu", true, Setting::kFloat, 1.0f},
  };
  ExpectINISettings(ini);
}

TEST(GameUnitRegistrations, TheMagicUnitsRegisterTheirEightyThreeGameSettings) {
  // Together the five tables must hold 83 entries. The rows below then compare the defaults of
  // some of them, and a changed default outside these rows is not noticed by this test.
  ExpectTablesRegistered({EnchantmentGameSettings(), MagicItemGameSettings(), EffectItemGameSettings(),
                          IngredientGameSettings(), CloudGameSettings()},
                         83);
  const GameSettingDefault cases[] = {
      {"sMagicEffectItemUpToLevel", Setting::kString, 0, "up to level"},
      {"sMagicEffectItemPercent", Setting::kString, 0, "%"},
      {"sMagicDeliveryStrike", Setting::kString, 0, "Strike"},
      {"iIngredientUseEffectThreshold", Setting::kInt, 50, nullptr},
      {"sMagicSchoolIllusion", Setting::kString, 0, "Illusion"},
      {"fMagicSprayMaximumDistance", Setting::kFloat, 1000.0f, nullptr},
      {"sMagicProjectileTypeFog", Setting::kString, 0, "Fog"},
      {"iWortcraftMaxEffectsMaster", Setting::kInt, 5, nullptr},
      {"fInvisibilityMinRefraction", Setting::kFloat, 0.01f, nullptr},
      {"sMagicCastOKText", Setting::kString, 0, ""},
      {"sMagicCastInsufficientThaumis", Setting::kString, 0, "You don't have enough Thaumis"},
      {"fWeatherCloudSpeedMax", Setting::kFloat, 0.1f, nullptr},
  };
  ExpectGameSettingDefaults(cases);
}

// The distant-terrain units' settings, each in its own collection only: the
// view distances are saved per user with the preferences, the rest with the INI.
TEST(GameUnitRegistrations, TheDistantTerrainUnitsRegisterTheirEighteenSettingsInTheirCollections) {
  // The flag belongs to the single setting, not to its section: in TerrainManager,
  // bUseNewTerrainSystem is an INI setting while bShowLODInEditor is a preference. Moving a
  // setting to the other collection fails twice over, as missing from one and present in the
  // other.
  const INICase cases[] = {
      {"iMinimumVerts4:General", false, Setting::kInt, 0},
      {"iMinimumVerts8:General", false, Setting::kInt, 0},
      {"iMinimumVerts16:General", false, Setting::kInt, 25},
      {"fLODSnowThresholdAngle:Terrain", false, Setting::kFloat, 100.0f},
      {"fHDLODSnowThresholdAngle:Terrain", false, Setting::kFloat, 87.0f},
      {"uDistantTreeBlockCacheSizePerCell:TerrainManager", false, Setting::kUnsigned, 1},
      {"bUseNewTerrainSystem:TerrainManager", false, Setting::kBool, 1},
      {"bShowLODInEditor:TerrainManager", true, Setting::kBool, 0},
      {"bDisplayCloudLOD:TerrainManager", false, Setting::kBool, 1},
      {"fCameraAboveMaxHeightThreshold:TerrainManager", false, Setting::kFloat, 2048.0f},
      {"fSplitDistanceMult:TerrainManager", true, Setting::kFloat, 0.75f},
      {"fBlockLevel0Distance:TerrainManager", true, Setting::kFloat, 20480.0f},
      {"fBlockLevel1Distance:TerrainManager", true, Setting::kFloat, 32768.0f},
      {"fBlockMaximumDistance:TerrainManager", true, Setting::kFloat, 100000.0f},
      {"fTreeLoadDistance:TerrainManager", true, Setting::kFloat, 25000.0f},
      {"bKeepLowDetailTerrain:TerrainManager", false, Setting::kBool, 1},
      {"uLockedTerrainLOD:MapMenu", false, Setting::kUnsigned, 32},
      {"uLockedObjectMapLOD:MapMenu", false, Setting::kUnsigned, 16},
  };
  ExpectINISettings(cases);
}

// The navmesh check's, navmesh info map's and obstacle manager's INI settings.
TEST(GameUnitRegistrations, TheNavMeshUnitsRegisterTheirINISettings) {
  // Every row has the preference flag false, so each of these must also be absent from the
  // preference collection.
  const INICase cases[] = {
      {"uNavmeshTriangleCountWarnThreshold:NavMeshGeneration", false, Setting::kUnsigned, 3500},
      {"uNavmeshTriangleCountInteriorWarnThreshold:NavMeshGeneration", false, Setting::kUnsigned, 5000},
      {"bGlobalNavMeshCheck:NavMeshGeneration", false, Setting::kBool, 0},
      {"bGlobalNavMeshCheckDeleteWarningTriangles:NavMeshGeneration", false, Setting::kBool, 0},
      {"bFixNavmeshInfosOnLoad:Pathfinding", false, Setting::kBool, 0},
      {"bUseTaskletsToRecomputeBounds:Pathfinding", false, Setting::kBool, 0},
      {"bBackgroundNavmeshUpdate:Pathfinding", false, Setting::kBool, 1},
      {"fObstacleUpdateDeltaWhenMoving:Pathfinding", false, Setting::kFloat, 1.0f},
      {"fObstacleUpdateDeltaWhenUnknown:Pathfinding", false, Setting::kFloat, 5.0f},
      {"bCutDoors:Pathfinding", false, Setting::kBool, 1},
      {"fObstacleManagerMinHeight:Pathfinding", false, Setting::kFloat, 48.0f},
      {"fObstacleManagerMinWidth:Pathfinding", false, Setting::kFloat, 16.0f},
  };
  // The helper returns at the first missing setting or wrong type, so one such failure can hide
  // others further down the list.
  ExpectINISettings(cases);
}
