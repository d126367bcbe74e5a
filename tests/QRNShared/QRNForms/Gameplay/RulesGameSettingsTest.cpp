// The game's rule and interface settings of the three data-only units: the
// count and order of each unit's list and of its groups, edge defaults of
// every group compared by bits, one object per name, and a data file's GMST
// record replacing one value through the data handler's load.

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/INISettingCollection.h"

namespace {

std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return text;
}

// The three units' whole lists, in the order they register.
std::vector<std::span<const GameSettingTableEntry>> WholeLists() {
  return {RulesGameSettings1InFileOrder(), RulesGameSettings2InFileOrder(), RulesGameSettings3InFileOrder()};
}

size_t IndexOf(std::span<const GameSettingTableEntry> list, const char* name) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (std::strcmp(list[i].name, name) == 0) return i;
  }
  return list.size();
}

// Checks the type and value of setting against an entry of a table: texts
// as text, bools as 0 or 1, the other types by their 32 bits.
void ExpectValue(const Setting& setting, const GameSettingTableEntry& expected) {
  ASSERT_EQ(setting.GetType(), expected.type) << expected.name;
  if (expected.type == Setting::kString) {
    EXPECT_STREQ(setting.GetString(), expected.text) << expected.name;
  } else if (expected.type == Setting::kBool) {
    EXPECT_EQ(setting.GetBool(), expected.bits != 0) << expected.name;
  } else {
    EXPECT_EQ(setting.GetUnsigned(), expected.bits) << expected.name;
  }
}

// A registered setting's value and form state, put back when the scope ends.
class GameSettingRestore {
 public:
  explicit GameSettingRestore(const char* name)
      : m_setting(dynamic_cast<GameSetting*>(GameSettingCollection::GetSingleton()->Find(name))) {
    if (m_setting == nullptr) return;
    m_bits = m_setting->GetUnsigned();
    if (m_setting->Setting::GetType() == Setting::kString) m_text = m_setting->GetString();
    m_flags = m_setting->GetFlags();
    m_formID = m_setting->GetFormID();
  }
  ~GameSettingRestore() {
    if (m_setting == nullptr) return;
    if (m_setting->Setting::GetType() == Setting::kString) {
      m_setting->SetString(m_text.c_str());
    } else {
      m_setting->SetUnsigned(m_bits);
    }
    m_setting->SetFlags(m_flags);
    m_setting->SetFormID(m_formID, false);
  }
  GameSettingRestore(const GameSettingRestore&) = delete;
  GameSettingRestore& operator=(const GameSettingRestore&) = delete;

 private:
  GameSetting* m_setting;
  uint32_t m_bits = 0;
  std::string m_text;
  uint32_t m_flags = 0;
  uint32_t m_formID = 0;
};

}  // namespace

// Each unit's list has its count, and its groups follow one another in the
// list with their own counts: a group runs from its first name to its last.
TEST(RulesGameSettings, EachUnitListsItsGroupsInOrderWithTheirCounts) {
  struct Group {
    size_t unit;  // 0, 1, 2
    const char* first;
    const char* last;
    size_t count;
  };
  const Group groups[] = {
      {0, "fSneakBaseValue", "fTeleportDoorActivateDelayTimer", 264},
      {0, "sFirstPersonSkeleton", "fOratryFavorMax", 170},
      {0, "fCombatGroupOffensiveMultMin", "fCombatFlyingAttackTargetDistanceThreshold", 218},
      {0, "fCombatMagicDefaultMinCastTime", "fCombatAreaStandardCheckViewConeDistanceMax", 256},
      {1, "fAIMeleeWeaponMult", "fWeaponConditionSpread10", 255},
      {1, "fHandDamageSkillBase", "fStaggerMaxDuration", 216},
      {1, "fDamageWeaponMult", "fKillCamLevelFactor", 170},
      {2, "fQXUnitsPerFoot", "iPCStartSpellSkillLevel", 192},
      {2, "fBuoyancyMultBody", "fPickpocketSkillUsesCurve", 274},
      {2, "fMagicUnitsPerFoot", "iMaxPlayerRunes", 165},
      {2, "sSexMale", "sPrisoner", 330},
      {2, "fCreditsScrollSpeed", "sMaster", 366},
  };
  const std::vector<std::span<const GameSettingTableEntry>> lists = WholeLists();
  const size_t unitCounts[] = {908, 641, 1327};
  size_t next[] = {0, 0, 0};
  size_t total = 0;
  for (const Group& group : groups) {
    const std::span<const GameSettingTableEntry> list = lists[group.unit];
    EXPECT_EQ(IndexOf(list, group.first), next[group.unit]) << group.first;
    EXPECT_EQ(IndexOf(list, group.last), next[group.unit] + group.count - 1) << group.last;
    next[group.unit] += group.count;
  }
  for (size_t unit = 0; unit < 3; ++unit) {
    EXPECT_EQ(lists[unit].size(), unitCounts[unit]) << unit;
    EXPECT_EQ(next[unit], lists[unit].size()) << unit;
    total += lists[unit].size();
  }
  EXPECT_EQ(total, 2876u);
}

// A unit's registered table is its list without the settings that the units
// reading them register, in the list's order.
TEST(RulesGameSettings, EachUnitRegistersItsListInOrderLessTheSettingsItsReadersRegister) {
  const std::span<const GameSettingTableEntry> made[] = {RulesGameSettings1(), RulesGameSettings2(), RulesGameSettings3()};
  const size_t readElsewhere[] = {11, 15, 28};
  const std::vector<std::span<const GameSettingTableEntry>> lists = WholeLists();
  for (size_t unit = 0; unit < 3; ++unit) {
    EXPECT_EQ(made[unit].size() + readElsewhere[unit], lists[unit].size()) << unit;
    size_t at = 0;
    for (const GameSettingTableEntry& entry : made[unit]) {
      while (at < lists[unit].size() && std::strcmp(lists[unit][at].name, entry.name) != 0) ++at;
      ASSERT_LT(at, lists[unit].size()) << entry.name << " out of order";
      EXPECT_EQ(lists[unit][at].bits, entry.bits) << entry.name;
      EXPECT_EQ(lists[unit][at].text, entry.text) << entry.name;
    }
  }
  // Two that their readers keep: the explosion form's length unit and the faction's crime gold.
  EXPECT_EQ(IndexOf(made[2], "fQXUnitsPerFoot"), made[2].size());
  EXPECT_EQ(IndexOf(made[2], "iCrimeGoldMurder"), made[2].size());
  // One that nobody registered before, read by the race form.
  EXPECT_LT(IndexOf(made[0], "fCombatAttackStrikeAngleMult"), made[0].size());
}

// Every name of the lists is one program-wide object after start-up, found
// in any case and as its editor ID, with the list's type and default, whoever
// registers it; no name stands twice in the lists.
TEST(RulesGameSettings, EveryListedNameIsOneSettingWithItsDefaultAfterStartUp) {
  GameSettingCollection* collection = GameSettingCollection::GetSingleton();
  std::set<std::string> seen;
  for (const std::span<const GameSettingTableEntry> list : WholeLists()) {
    for (const GameSettingTableEntry& entry : list) {
      EXPECT_TRUE(seen.insert(LowerCase(entry.name)).second) << "listed twice: " << entry.name;
      Setting* setting = collection->Find(LowerCase(entry.name).c_str());
      ASSERT_NE(setting, nullptr) << entry.name;
      // A text that a data file gave owns its name block, marked by an upper-case 'S'.
      EXPECT_EQ(setting->GetName() + 1, std::string(entry.name + 1));
      EXPECT_EQ(LowerCase(setting->GetName()), LowerCase(entry.name));
      auto* gameSetting = dynamic_cast<GameSetting*>(setting);
      ASSERT_NE(gameSetting, nullptr) << entry.name;
      EXPECT_EQ(QRNForm::LookupByEditorID(entry.name), static_cast<QRNForm*>(gameSetting)) << entry.name;
      ExpectValue(*setting, entry);
    }
  }
  // The collection holds each name once.
  std::set<std::string> names;
  size_t count = 0;
  collection->ForEachSetting([&](Setting* setting) {
    ++count;
    names.insert(LowerCase(setting->GetName()));
  });
  EXPECT_EQ(names.size(), count);
  // The one INI setting of the first unit.
  Setting* regeneration = INISettingCollection::GetSingleton()->Find("bHealthRegenFromRacePlayerOnly:General");
  ASSERT_NE(regeneration, nullptr);
  EXPECT_TRUE(regeneration->GetBool());
}

// Edge defaults of every group, as start-up makes them: floats by their bits.
TEST(RulesGameSettings, EdgeDefaultsOfEveryGroupStartAsListed) {
  auto real = FloatGameSetting;
  auto integer = IntGameSetting;
  auto text = TextGameSetting;
  const GameSettingTableEntry cases[] = {
      // Stealth, detection, crime and social behaviour.
      real("fSneakBaseValue", -25.0f), real("fSneakMaxDistance", 1500.0f), integer("iLightLevelMax", 100),
      integer("iRelationshipArchnemesisValue", -400), integer("iRelationshipRivalValue", -100),
      real("fAiAcquireStealMult", -1.0f), real("fAiAcquirePickMult", -1.0f), real("fAiAcquireKillMult", -1.0f),
      real("fDetectionSneakLightMod", 0.0f), real("fAiAcquireStealBase", 0.0f), integer("iLightLevelExteriorMod", 0),
      real("fAIEscortWaitDistanceExterior", 2.0f), real("fAIEscortWaitDistanceInterior", 512.0f),
      // Actor behaviour, sandboxing, following and regeneration.
      real("fActorDefaultTurningSpeed", std::bit_cast<float>(0x40C90FDBu)),
      real("fFlyingActorDefaultTurningSpeed", std::bit_cast<float>(0x3FC90FDBu)),
      text("sFirstPersonSkeleton", "Actors\\Character\\_1stPerson\\Skeleton.NIF"), integer("iKarmaMin", -1000),
      integer("iKarmaMax", 1000), real("fKarmaModMurderingNonEvilNPC", -100.0f),
      // Combat positioning and attacks.
      real("fCombatBlockTimeMin", 4.0f), real("fCombatBlockTimeMid", 8.0f), real("fCombatBlockTimeMax", 10000.0f),
      integer("iCombatUnloadedActorLastSeenTimeLimit", 6), integer("iCombatFlankingAngleOffsetCount", 2),
      integer("iCombatFlankingAngleOffsetGoalCount", 2), integer("iCombatFlankingDirectionOffsetCount", 2),
      integer("iCombatTargetLocationCount", 24), integer("iCombatHoverLocationCount", 4),
      real("fCombatAttackStrikeAngleMult", 0.67f),
      // Combat magic, equipment, threats and searching.
      integer("iCombatAimMaxIterations", 10), integer("iCombatStealthPointSneakDetectionThreshold", 70),
      integer("iCombatStealthPointDetectionThreshold", 25), integer("iCombatSearchDoorFailureMax", 3),
      // Combat tuning, aiming aids and the targeting mode.
      BoolGameSetting("bAutoAimBasedOnDistance", false), real("fAutoAimMaxDegrees", 1.2f),
      real("fWeaponConditionJam1", 0.4f), real("fWeaponConditionJam5", 0.0f), real("fWeaponConditionJam10", 0.0f),
      real("fWeaponConditionRateOfFire1", 0.5f), real("fWeaponConditionRateOfFire9", 0.9f),
      real("fWeaponConditionRateOfFire10", 1.0f), real("fWeaponConditionSpread1", 1.0f),
      real("fWeaponConditionSpread2", 0.8f), real("fWeaponConditionSpread10", 0.0f),
      // Weapons, projectiles, gore and hit reactions.
      text("sActivateNPCCalmed", "is calmed and cannot respond."), integer("iArmorDamageCuirassChance", 25),
      integer("iArmorDamageShieldChance", 30), integer("iAICombatMinDetection", -50),
      // Damage, blocking, armour and stamina.
      real("fCombatBoundWeaponDPSBonus", 100000.0f), real("fMaxArmorRating", 95.0f), integer("iArrowMaxCount", 32),
      integer("iMinClipSizeToAddReloadDelay", 2), integer("iCombatDismemberPartChance", 25),
      integer("iCombatExplodePartChance", 5), integer("iKillCamLevelOffset", 4),
      // Actor attributes, movement, crime gold and persuasion.
      real("fQXUnitsPerFoot", 22.0f), integer("iActorLuckSkillBase", -20), integer("iPersuasionDemandDisposition", -2),
      integer("iCrimeGoldMurder", 1000), integer("iCrimeMaxNumberofDaysinJail", 7), real("fCrimeGoldSteal", 0.5f),
      // Physics, difficulty, progression and world interaction.
      real("fDifficultyMinValue", -2.0f), real("fDifficultyMaxValue", 2.0f), real("fDifficultyDefaultValue", 0.0f),
      integer("iMaxCharacterLevel", 20), integer("iXPBase", 200), integer("iClassAcrobat", 145320),
      integer("iClassPilgrim", 2098), integer("iSkillUsageSneakMinDetection", -18),
      BoolGameSetting("bRegenNPCThaumisDuringCast", true),
      // Magic.
      integer("iLesserSoulActorLevel", 2), integer("iCommonSoulActorLevel", 8), integer("iGreaterSoulActorLevel", 14),
      integer("iGrandSoulActorLevel", 19), integer("iMaxSummonedCreatures", 1), integer("iMaxPlayerRunes", 6),
      integer("iShockDebug", 0), real("fMagicResistActorSkillMult", -0.0025f), real("fShockGlowColorG", 0.6f),
      // Interface texts of words, inventory, HUD, map and character creation.
      text("sSpace", " "), text("sScrollEquipped", " equipped."), text("sCreatedPotionNamePrefix", "Potion of "),
      text("sRequirementsText", "Requires:  "), text("sTraitsTitle", "OPTIONAL TRAITS:  %d/%d Selected"),
      text("sSkillsTitle", "SKILLS:  %d/%d Selected"),
      text("sNotEnoughVendorGold", "Transaction value: %d gold.\nVendor only has %d gold."),
      text("sPlaceMarkerUndiscovered", "You have not discovered this location yet.\nPlace marker?"),
      text("sMissingName", "<Missing Name>"), text("sHairColor15", "sHairColor15"), text("sNone", "None"),
      UnsignedGameSetting("uiMuteMusicPauseTime", 1000), integer("iLevelUpReminder", 300000),
      // Interface texts of menus, saving, equipment, locks, travel and crafting.
      text("sOf", " of "), text("sConfirmWarning", "WARNING:  Any unsaved progress will be lost."),
      text("sNoTalkUnConscious", " is unconscious."), text("sNoTalkFleeing", " is fleeing for their life."),
      text("sNoPickPocketAgain", " has already caught you."), text("sPoisonConfirmMessage", "Do you want to poison the "),
      text("sVideoChange", "You must exit and restart Vardel for the new resolution to take effect."),
      text("sMustRestart", "You must exit and restart Vardel for changes in this setting to take effect."),
      text("sCantRepairPastMax", "CANNOT REPAIR PAST %.0f%s"), text("sSteel", "STEEL"), text("sMorvic", "MORVIC"),
      text("sJewelry", "JEWELRY"), integer("iAllowRechargeDuringCombat", 1), text("sMaster", "Master"),
  };
  GameSettingCollection* collection = GameSettingCollection::GetSingleton();
  for (const GameSettingTableEntry& c : cases) {
    const Setting* setting = collection->Find(c.name);
    ASSERT_NE(setting, nullptr) << c.name;
    ExpectValue(*setting, c);
  }
  // The length unit of the rules is not the engine's 128 / 6 units per foot.
  EXPECT_NE(collection->Find("fQXUnitsPerFoot")->GetFloat(), 128.0f / 6.0f);
}

// A master's GMST records replace the values they name and leave their
// neighbours; a record whose DATA is shorter than the value leaves the default.
TEST(RulesGameSettings, AGameSettingRecordOfADataFileReplacesItsDefaultOnly) {
  GameSettingRestore sneak("fSneakBaseValue");
  GameSettingRestore acrobat("iClassAcrobat");
  GameSettingRestore space("sSpace");
  GameSettingRestore light("iLightLevelMax");
  GameSettingCollection* collection = GameSettingCollection::GetSingleton();
  {
    LoadCapture capture;
    DataFolderScope data;
    const std::string sneakValue = Bytes().Chunk("DATA", Bytes().U32(std::bit_cast<uint32_t>(-10.5f)).Get()).Get();
    const std::string acrobatValue = Bytes().Chunk("DATA", Bytes().U32(0x900).Get()).Get();
    const std::string spaceValue = Bytes().Chunk("DATA", std::string("  \0", 3)).Get();
    const std::string shortValue = Bytes().Chunk("DATA", Bytes().U16(7).Get()).Get();
    data.WriteFile("Base.qdm", BuildDataFile(true, {},
                                             {{"GMST", 0x900, "fSneakBaseValue", 0, sneakValue},
                                              {"GMST", 0x901, "iClassAcrobat", 0, acrobatValue},
                                              {"GMST", 0x902, "sSpace", 0, spaceValue},
                                              {"GMST", 0x903, "iLightLevelMax", 0, shortValue}}));
    data.Select({"Base.qdm"});

    ASSERT_TRUE(data->LoadFiles(false));
    EXPECT_EQ(std::bit_cast<uint32_t>(collection->Find("fSneakBaseValue")->GetFloat()), std::bit_cast<uint32_t>(-10.5f));
    EXPECT_EQ(collection->Find("iClassAcrobat")->GetInt(), 0x900);
    EXPECT_STREQ(collection->Find("sSpace")->GetString(), "  ");
    EXPECT_EQ(collection->Find("iLightLevelMax")->GetInt(), 100);
    // The neighbours in the list keep their defaults.
    EXPECT_EQ(collection->Find("fSneakMaxDistance")->GetFloat(), 1500.0f);
    EXPECT_EQ(collection->Find("iClassAgent")->GetInt(), 145298);
    EXPECT_STREQ(collection->Find("sOk")->GetString(), "Ok");
    EXPECT_EQ(collection->Find("iLightLevelInteriorMod")->GetInt(), 50);
    EXPECT_EQ(capture.Count("is not recognized by the current EXE", int(WarningCategory::MasterFile)), 0);
  }
}
