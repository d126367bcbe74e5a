// A unit's game settings as a table: the entries' default bits, the check
// that each name's letter is its type, and the program's settings made from
// their tables at start-up (this test program's main makes them as the
// editor's start-up does).

#include "QRNShared/QRNForms/Gameplay/GameSettingTable.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "QRNShared/GameSettingDefaultsTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/GameSettingCollection.h"

namespace {

// One entry of each of the five types, each named with its type's letter. The table is constexpr
// so that the assertions below run while compiling: an entry whose name and type disagree stops
// the build before any test runs.
constexpr GameSettingTableEntry kSoundTable[] = {FloatGameSetting("fTableScale", 1.5f),
                                                 IntGameSetting("iTableCount", -3),
                                                 UnsignedGameSetting("uTableMask", 0xFFFFFFFFu),
                                                 BoolGameSetting("bTableFlag", true),
                                                 TextGameSetting("sTableName", "text")};
static_assert(IsGameSettingTableSound(kSoundTable));
// The bits field holds the default whatever its type. 1.5f has exponent 127 and only the top
// mantissa bit set, which gives 0x3FC00000; -3 is kept in two's complement as 0xFFFFFFFD, and true
// as 1.
static_assert(kSoundTable[0].bits == 0x3FC00000u);
static_assert(kSoundTable[1].bits == 0xFFFFFFFDu);
static_assert(kSoundTable[3].bits == 1u);
// A text default is held through the text pointer instead of bits. One character is compared
// because the contents of two strings can't be compared with == in a constant expression.
static_assert(kSoundTable[4].text[0] == 't');

}  // namespace

TEST(GameSettingTable, ATableIsSoundOnlyWhenEveryNameBeginsWithTheLetterOfItsType) {
  // The what text only labels a failure; sound is the verdict expected for a table that holds this
  // entry alone.
  struct Case {
    const char* what;
    GameSettingTableEntry entry;
    bool sound;
  };
  // The letter must fit the type in both directions and is case-sensitive, so SValue is refused
  // although lookups by name ignore case. A string entry also needs a text pointer: an empty text
  // passes, a null one fails even under a correct name. A null name gives false.
  const Case cases[] = {
      {"float named f", FloatGameSetting("fValue", 1.0f), true},
      {"float named i", FloatGameSetting("iValue", 1.0f), false},
      {"int named f", IntGameSetting("fValue", 1), false},
      {"bool named s", BoolGameSetting("sValue", true), false},
      {"text named s", TextGameSetting("sValue", ""), true},
      {"text without a default", GameSettingTableEntry{"sValue", Setting::kString, 0, nullptr}, false},
      {"no name", GameSettingTableEntry{nullptr, Setting::kFloat, 0, nullptr}, false},
      {"upper-case S", TextGameSetting("SValue", "x"), false},
  };
  for (const Case& c : cases) {
    // Each entry gets a table of its own, since one unsound entry makes a whole table unsound and
    // would hide the verdicts on the others.
    const GameSettingTableEntry table[] = {c.entry};
    EXPECT_EQ(IsGameSettingTableSound(table), c.sound) << c.what;
  }
}

// Start-up made the program's settings: found by name in any case, and as
// forms by their editor ID.
TEST(GameSettingTable, TheProgramsSettingsAreFoundByNameInAnyCaseAndAsEditorIDs) {
  RegisterGameSettings();  // as start-up does; later calls do nothing
  GameSettingCollection* collection = GameSettingCollection::GetSingleton();
  struct Case {
    const char* lookup;
    const char* name;
  };
  // The lookup spellings differ from the registered ones only in case, one setting for each of the
  // letters f, i, s and b.
  for (const Case& c : {Case{"FLARGEREFMINSIZE", "fLargeRefMinSize"}, Case{"ilocklevelmaximpossible", "iLockLevelMaxImpossible"},
                        Case{"SPRONOUNMALE", "sPronounMale"}, Case{"bREGENnpcTHAUMISduringCAST", "bRegenNPCThaumisDuringCast"}}) {
    Setting* setting = collection->Find(c.lookup);
    ASSERT_NE(setting, nullptr) << c.lookup;
    // The comparison is case-sensitive: the setting must report the name it was registered with,
    // not the spelling used to find it.
    EXPECT_STREQ(setting->GetName(), c.name);
    auto* gameSetting = dynamic_cast<GameSetting*>(setting);
    ASSERT_NE(gameSetting, nullptr) << c.name;
    // GameSetting has both Setting and QRNForm as bases, and the two base parts can lie at
    // different addresses. The upcast gives the form address, so this shows that both lookups
    // reach the same object.
    EXPECT_EQ(QRNForm::LookupByEditorID(c.lookup), static_cast<QRNForm*>(gameSetting)) << c.lookup;
    EXPECT_EQ(gameSetting->GetFormType(), kFormTypeGMST);
  }
  EXPECT_FLOAT_EQ(collection->Find("fLargeRefMinSize")->GetFloat(), 1024.0f);
  EXPECT_EQ(collection->Find("iLockLevelMaxImpossible")->GetInt(), 255);
  EXPECT_STREQ(collection->Find("sPronounMale")->GetString(), "he");
  EXPECT_TRUE(collection->Find("bRegenNPCThaumisDuringCast")->GetBool());
}

// A game setting refused before message output exists is printed when
// start-up asks for the silent refusals.
TEST(GameSettingTable, AGameSettingRefusedBeforeMessageOutputIsPrintedLater) {
  // The test only means something while refusals are still silent, so it stops here if message
  // output is already set up.
  ASSERT_FALSE(IsMessageOutputSetUp());
  // This call empties the backlog, so that the count of 1 further down can only come from the
  // second setting below.
  SettingCollection::ReportSilentDuplicateKeys();  // what earlier registrations left
  // The names differ only in case and so are the same key. The order matters: the first one made
  // keeps the key, and the second is refused.
  GameSetting first("fTestSilentGameSetting", 1.0f);
  GameSetting second("FTESTSILENTGAMESETTING", 2.0f);
  EXPECT_EQ(GameSettingCollection::GetSingleton()->Find("fTestSilentGameSetting"), static_cast<Setting*>(&first));
  // Refusal only keeps the second setting out of the lookup; the object itself still holds its own
  // default.
  EXPECT_FLOAT_EQ(second.GetFloat(), 2.0f);
  // The capture starts after the backlog was emptied and both settings were made, so it sees only
  // what the next call prints.
  ReportCapture capture;
  EXPECT_EQ(SettingCollection::ReportSilentDuplicateKeys(), 1u);
  // The message carries the refused spelling in upper case, not that of the setting that holds the
  // key.
  EXPECT_EQ(capture.Count("Setting key 'FTESTSILENTGAMESETTING' already used in map.", int(WarningCategory::Default)),
            1);
}

// Samples of the data handler's, extra data's, world manager's, form
// components' and world forms' settings, as start-up makes them: name,
// type and default bits (a float's IEEE bits) or text.
TEST(GameSettingTable, TheDataWorldAndFormUnitsSettingsStartAtTheirDefaults) {
  // Float and int rows use the number and leave the text null; string rows use the text, and their
  // 0 is not read. Floats must match bit for bit, so a default such as 0.9f has to be written as
  // the same float value here and in its table.
  const GameSettingDefault cases[] = {
      {"iUpdateQDMVersion", Setting::kInt, 4, nullptr},
      {"iBaseDisposition", Setting::kInt, 35, nullptr},
      {"fAlignVeryEvilMaxKarma", Setting::kFloat, -750.0f, nullptr},
      {"fAlignMinKarma", Setting::kFloat, -1000.0f, nullptr},
      {"fConfidenceFoolhardy", Setting::kFloat, 0.0f, nullptr},
      {"fConfidenceCowardly", Setting::kFloat, 1000.0f, nullptr},
      {"iMaxAttachedArrows", Setting::kInt, 3, nullptr},
      {"fAttachedArrowAgeMax", Setting::kFloat, 30.0f, nullptr},
      {"fRefTranslationAlmostDonePercent", Setting::kFloat, 0.9f, nullptr},
      {"fLeveledLockMult", Setting::kFloat, 1.5f, nullptr},
      {"sLockLevelNameVeryEasy", Setting::kString, 0, "Very Easy"},
      {"sLockLevelNameImpossible", Setting::kString, 0, "Requires Key"},
      {"iLockLevelMaxVeryEasy", Setting::kInt, 0, nullptr},
      {"fHealthDataValue1", Setting::kFloat, 1.1f, nullptr},
      {"fHealthDataValue6", Setting::kFloat, 1.6f, nullptr},
      {"sHealthDataPrefixWeap5", Setting::kString, 0, "Super Duper Fine"},
      {"sHealthDataPrefixArmo6", Setting::kString, 0, "Ultra Fine"},
      {"fLeveledActorMultEasy", Setting::kFloat, 0.25f, nullptr},
      {"fLeveledActorMultVeryHard", Setting::kFloat, 1.0f, nullptr},
      {"fCharacterControllerMultipleStepSpeed", Setting::kFloat, 25.0f, nullptr},
      {"fDebrisMinExtent", Setting::kFloat, 2.0f, nullptr},
      {"fSpecialLootMinPCLevelBase", Setting::kFloat, 0.0f, nullptr},
      {"fSpecialLootMaxZoneLevelMult", Setting::kFloat, 1.5f, nullptr},
      {"fSpecialLootWeighting", Setting::kFloat, 4.0f, nullptr},
      {"iFloraEmptyAlpha", Setting::kInt, 160, nullptr},
      {"iFloraFullAlpha", Setting::kInt, 128, nullptr},
      {"sJourneymanDisplayName", Setting::kString, 0, "Journeyman"},
      {"fLevelScalingMult", Setting::kFloat, 0.6f, nullptr},
      {"fLargeRefMinSize", Setting::kFloat, 1024.0f, nullptr},
      {"sDefaultCellName", Setting::kString, 0, "Wilderness"},
      {"fSeenDataUpdateRadius", Setting::kFloat, 1024.0f, nullptr},
      {"iHoursToClearCorpses", Setting::kInt, 24, nullptr},
      {"iHoursToRespawnCell", Setting::kInt, 72, nullptr},
      {"iHoursToRespawnCellCleared", Setting::kInt, 144, nullptr},
      {"fSkyCellRefProcessDistanceMult", Setting::kFloat, 10.0f, nullptr},
      {"sDefaultCubeMap", Setting::kString, 0, "Cubemaps\\CaveGreenCube_e.dds"},
      {"iCalcLevelAdjustUp", Setting::kInt, 1, nullptr},
      {"sRefAttachNodeName", Setting::kString, 0, "REF_ATTACH_NODE"},
      {"fDragonLandingZoneClearRadius", Setting::kFloat, 256.0f, nullptr},
  };
  ExpectGameSettingDefaults(cases);
}
