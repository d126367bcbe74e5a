// The game formulas with the registered default settings: magic cost,
// health bonus, weapon damage by animation type, damage per second, combat
// score, attacks per second and the actor-value defaults.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/QRNForms/Character/ActorValueOwner.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Objects/GameFormulas.h"
#include "QRNShared/QRNForms/Objects/QRNAmmo.h"
#include "QRNShared/QRNForms/Objects/QRNCombatStyle.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/FrameTimer.h"
#include "QXMain/Setting.h"

namespace {

// An owner answering a fixed table of actor values.
class FormulaOwner : public ActorValueOwner {
 public:
  // The flag is fixed at construction and is what IsPlayerOwner answers, so an owner made with
  // true takes the player's skill settings in GetSkillDamageMult.
  explicit FormulaOwner(bool player = false) : m_player(player) {}
  // An index missing from the table reads as 0. The count comes first because operator[] on a map
  // would insert an entry for the missing index.
  float GetActorValue(uint32_t index) override { return m_values.count(index) != 0 ? m_values[index] : 0.0f; }
  bool IsPlayerOwner() const override { return m_player; }
  std::map<uint32_t, float> m_values;
  bool m_player;
};

// A weapon of damage 10, speed 1, skill 6 (one-handed) and the given animation type.
void SetUpFormulaWeapon(QRNObjectWEAP& weapon, int8_t animationType, uint8_t flags = 0) {
  *weapon.GetAttackDamageField() = 10;
  WeaponData& data = weapon.GetWeaponData();
  data.m_animationType = animationType;
  data.m_flags = flags;
  data.m_speed = 1.0f;
  data.m_skill = 6;
  data.m_animationMultiplier = 1.0f;
}

// Settings live in a singleton collection that outlasts a single test. SetUp registers them before
// each test, and a test that changes or removes a setting puts it back itself, so that the next
// one meets the default numbers.
class GameFormulas : public ::testing::Test {
 protected:
  void SetUp() override { RegisterGameSettings(); }
};

}  // namespace

TEST_F(GameFormulas, MagicCostFollowsThePowerCurve) {
  struct CostCase {
    float base;
    int32_t area;
    int32_t duration;
    float magnitude;
    bool aimed;
    bool concentration;
    float expected;
  };
  // Magnitude 10 over duration 30 gives 10 x 30 / 10 = 30, which is then raised to 1.1. The power
  // is taken in double and narrowed to float, and the expected products below are rounded in the
  // same steps.
  const float power30 = float(std::pow(double(30.0f), double(1.1f)));
  // The first row is the base case and the others vary it. Area 20 multiplies by 20 x 0.15 = 3,
  // while area 5 gives 0.75 and counts as 1. Magnitude 0.5 also counts as 1, so the power is taken
  // of 30 / 10 = 3. Aiming multiplies by 1.5. Concentration leaves the duration out and raises the
  // bare magnitude 10. Duration 0 with magnitude 1 costs just the base.
  const CostCase cases[] = {
      {2.0f, 0, 30, 10.0f, false, false, float(2.0f * power30)},  // about 84.3
      {2.0f, 5, 30, 10.0f, false, false, float(2.0f * power30)},  // 0.75 raised to 1
      {2.0f, 20, 30, 10.0f, false, false, float(float(3.0f * 2.0f) * power30)},
      {2.0f, 0, 30, 0.5f, false, false, float(2.0f * float(std::pow(double(3.0f), double(1.1f))))},
      {2.0f, 0, 30, 10.0f, true, false, float(float(2.0f * power30) * 1.5f)},
      {2.0f, 0, 30, 10.0f, false, true, float(2.0f * float(std::pow(double(10.0f), double(1.1f))))},
      {2.0f, 0, 0, 1.0f, false, false, 2.0f},
  };
  for (const CostCase& row : cases) {
    SCOPED_TRACE(testing::Message() << row.area << " " << row.duration << " " << row.magnitude);
    EXPECT_FLOAT_EQ(GetMagicCost(row.base, row.area, row.duration, row.magnitude, row.aimed, row.concentration),
                    row.expected);
  }
  // A plain number checks the curve independently of the pow expressions, which would share an
  // error in the exponent with the table.
  EXPECT_NEAR(GetMagicCost(2.0f, 0, 30, 10.0f, false, false), 84.3f, 0.1f);
  EXPECT_FLOAT_EQ(GetEnchantmentCharge(12.5f), 12.5f);
}

// The bonus is a straight line from 1 at health 1.1 to 10 at health 1.6, that is (health - 1.1) /
// 0.5 x 9 + 1. Health 1.0 would give -0.8 on that line, and the result is 0 instead.
TEST_F(GameFormulas, TheHealthBonusRunsFromTheLowestToTheHighestItemHealth) {
  EXPECT_FLOAT_EQ(GetHealthDamageBonus(1.0f), 0.0f);
  EXPECT_FLOAT_EQ(GetHealthDamageBonus(1.1f), 1.0f);
  EXPECT_FLOAT_EQ(GetHealthDamageBonus(1.6f), 10.0f);
  // Without "fHealthDataValue6": base 1, range 1.
  Setting* highest = GameSettingCollection::GetSingleton()->Find("fHealthDataValue6");
  // The pointer is handed to Remove next and is needed again to put the same setting back, so the
  // test stops here if the lookup fails.
  ASSERT_NE(highest, nullptr);
  GameSettingCollection::GetSingleton()->Remove(highest);
  // Health 1.5 lies 0.5 above the base of 1, giving 0.5 x 9 + 1 = 5.5. Health 0.5 would give -3.5
  // and yields 0.
  EXPECT_FLOAT_EQ(GetHealthDamageBonus(1.5f), float(float(0.5f * 9.0f) + 1.0f));
  EXPECT_FLOAT_EQ(GetHealthDamageBonus(0.5f), 0.0f);
  GameSettingCollection::GetSingleton()->Add(highest);
  EXPECT_FLOAT_EQ(GetHealthDamageBonus(1.6f), 10.0f);
}

TEST_F(GameFormulas, WeaponDamageByAnimationTypeOwnerAndAmmunition) {
  FormulaOwner owner;
  // Index 6 matches the m_skill that SetUpFormulaWeapon stores. 34 supplies the 4 added for melee
  // types and 35 the 7 added for bare hands, so the two differ to show which one was taken.
  owner.m_values = {{6, 50.0f}, {34, 4.0f}, {35, 7.0f}};
  // Skill 50 is half of the way from 1 to the maximum multiplier 3: 1 + 0.5 x 2 = 2.
  const float skill = 1.0f + 50.0f * 0.01f * 2.0f;  // 2.0
  struct DamageCase {
    int8_t type;
    bool withOwner;
    float expected;
  };
  // Health 1.1 gives bonus 1; melee adds MeleeDamage, bare hands UnarmedDamage, bows and staves nothing.
  const DamageCase cases[] = {
      {-1, true, (10 + 1) * skill + 7}, {0, true, (10 + 1) * skill + 7}, {1, true, (10 + 1) * skill + 4},
      {6, true, (10 + 1) * skill + 4},  {7, true, (10 + 1) * skill},     {8, true, 10 * skill},
      {0, false, 11.0f},                {3, false, 11.0f},               {8, false, 10.0f},
  };
  // The skill multiplies weapon damage and health bonus together, and the owner's flat value is
  // added afterwards: type 1 gives (10 + 1) x 2 + 4 = 26. Type 8 gets no health bonus, hence 20
  // with the owner and 10 without. With no owner the skill factor is 1 and nothing is added.
  for (const DamageCase& row : cases) {
    SCOPED_TRACE(testing::Message() << int(row.type) << (row.withOwner ? " owner" : " none"));
    QRNObjectWEAP weapon;
    SetUpFormulaWeapon(weapon, row.type);
    EXPECT_FLOAT_EQ(GetWeaponDamage(row.withOwner ? &owner : nullptr, &weapon, nullptr, 1.1f, 1.0f), row.expected);
  }
  QRNObjectWEAP arrow;  // ammunition with damage of its own
  *arrow.GetAttackDamageField() = 5;
  QRNObjectWEAP bow;
  SetUpFormulaWeapon(bow, QRNObjectWEAP::kBow);
  // Ammunition damage is added before the last multiplier applies: (10 + 5) x 2 = 30, where
  // multiplying the bow alone would give 25. Health 1.0 adds no bonus.
  EXPECT_FLOAT_EQ(GetWeaponDamage(nullptr, &bow, &arrow, 1.0f, 2.0f), 30.0f);
  QRNAmmo bolt;  // ammunition as its class holds it
  bolt.SetDamage(5.0f);
  EXPECT_FLOAT_EQ(GetWeaponDamage(nullptr, &bow, &bolt, 1.0f, 2.0f), 30.0f);
  // No weapon: the owner's UnarmedDamage only without ammunition.
  EXPECT_FLOAT_EQ(GetWeaponDamage(&owner, nullptr, nullptr, 1.0f, 1.0f), 7.0f);
  // With ammunition the result is its own 5, not 5 + 7.
  EXPECT_FLOAT_EQ(GetWeaponDamage(&owner, nullptr, &arrow, 1.0f, 1.0f), 5.0f);
  // An automatic weapon's damage is per frame: 0 at frame time 0.
  QRNObjectWEAP automatic;
  SetUpFormulaWeapon(automatic, QRNObjectWEAP::kOneHandSword, QRNObjectWEAP::kFlagAutomatic);
  FrameTimer timer;
  // The timer has not been advanced, so its frame time is 0 and the damage of 11 is scaled to
  // nothing. A null timer is accepted and gives 0 as well.
  EXPECT_FLOAT_EQ(GetWeaponDamage(nullptr, &automatic, nullptr, 1.1f, 1.0f, &timer), 0.0f);
  EXPECT_FLOAT_EQ(GetWeaponDamage(nullptr, &automatic, nullptr, 1.1f, 1.0f, nullptr), 0.0f);
  // The player's skill settings.
  FormulaOwner player(true);
  // With the maximum at 5 the player's multiplier for skill 50 becomes 1 + 0.5 x 4 = 3. The other
  // owner stays at 2, so this setting does not reach it.
  GameSettingCollection::GetSingleton()->Find("fDamagePCSkillMax")->SetFloat(5.0f);
  EXPECT_FLOAT_EQ(GetSkillDamageMult(&player, 50.0f), 3.0f);
  EXPECT_FLOAT_EQ(GetSkillDamageMult(&owner, 50.0f), 2.0f);
  GameSettingCollection::GetSingleton()->Find("fDamagePCSkillMax")->SetFloat(3.0f);
}

TEST_F(GameFormulas, CombatScoreAndAttacksPerSecond) {
  QRNNPC npc;
  QRNObjectWEAP sword;
  SetUpFormulaWeapon(sword, QRNObjectWEAP::kOneHandSword);
  // Skill -1 keeps any skill factor out of the scores, so the numbers below come from damage,
  // speed and style alone.
  sword.GetWeaponData().m_skill = -1;
  // DPS = damage 10 (health 1: bonus 0) x speed 1 x 1.0.
  EXPECT_FLOAT_EQ(GetWeaponCombatScore(&npc, &sword, nullptr, nullptr), 10.0f);
  EXPECT_FLOAT_EQ(GetWeaponCombatScore(&sword, &sword, nullptr, nullptr), 0.0f);  // not an NPC
  sword.GetWeaponData().m_extendedFlags = 0x40;
  EXPECT_FLOAT_EQ(GetWeaponCombatScore(&npc, &sword, nullptr, nullptr), 0.0f);
  sword.GetWeaponData().m_extendedFlags = 0x2000;  // bound
  // The bound weapon is tested with a lower limit here because the NPC's usual score may come on
  // top. The next check passes a first argument that is no NPC and still gets 100000, so the bound
  // rule holds ahead of the NPC test.
  EXPECT_GE(GetWeaponCombatScore(&npc, &sword, nullptr, nullptr), 100000.0f);
  EXPECT_FLOAT_EQ(GetWeaponCombatScore(&sword, &sword, nullptr, nullptr), 100000.0f);
  sword.GetWeaponData().m_extendedFlags = 0;
  // The style's multipliers: melee for a sword, ranged for a bow, unarmed for bare hands; the NPC's own style.
  QRNCombatStyle style;
  // Each multiplier has a different value, so a wrong choice shows in the score: entry 3 turns the
  // sword's 10 into 20, entry 5 triples the bow's score, and entry 7 halves the fists' to 5.
  style.SetValue(QRNCombatStyle::kGeneral, 3, 2.0f);
  style.SetValue(QRNCombatStyle::kGeneral, 5, 3.0f);
  style.SetValue(QRNCombatStyle::kGeneral, 7, 0.5f);
  EXPECT_FLOAT_EQ(GetWeaponCombatScore(&npc, &sword, nullptr, &style), 20.0f);
  // From here on the style argument is null and the multipliers come from the style held by the
  // NPC.
  npc.SetCombatStyle(&style);
  EXPECT_FLOAT_EQ(GetWeaponCombatScore(&npc, &sword, nullptr, nullptr), 20.0f);
  QRNObjectWEAP bow;
  SetUpFormulaWeapon(bow, QRNObjectWEAP::kBow);
  bow.GetWeaponData().m_skill = -1;
  EXPECT_FLOAT_EQ(GetWeaponCombatScore(&npc, &bow, nullptr, nullptr), float(10.0f * 0.2f * 3.0f));
  QRNObjectWEAP fists;
  SetUpFormulaWeapon(fists, QRNObjectWEAP::kHandToHandMelee);
  fists.GetWeaponData().m_skill = -1;
  EXPECT_FLOAT_EQ(GetWeaponCombatScore(&npc, &fists, nullptr, nullptr), 5.0f);
  // A race with any of flags 0x02-0x40 scores bare hands down.
  QRNRace race;
  // Flag 0x1 lies just outside the range and leaves the 5 unchanged. 0x40, its upper end, brings
  // it down to 5 x 0.2 = 1, while the sword keeps its 20.
  race.SetRaceFlags(0x1);
  npc.SetRace(&race);
  EXPECT_FLOAT_EQ(GetWeaponCombatScore(&npc, &fists, nullptr, nullptr), 5.0f);
  race.SetRaceFlags(0x40);
  EXPECT_FLOAT_EQ(GetWeaponCombatScore(&npc, &fists, nullptr, nullptr), float(5.0f * 0.2f));
  EXPECT_FLOAT_EQ(GetWeaponCombatScore(&npc, &sword, nullptr, nullptr), 20.0f);
  // The race and style are locals declared after the NPC and are destroyed before it, so its
  // pointers to them are dropped while both still exist.
  npc.SetRace(nullptr);
  npc.SetCombatStyle(nullptr);
  // Attacks per second: only automatic weapons fire.
  EXPECT_FLOAT_EQ(GetWeaponAttacksPerSecond(&sword), 0.0f);
  QRNObjectWEAP automatic;
  SetUpFormulaWeapon(automatic, QRNObjectWEAP::kBow, QRNObjectWEAP::kFlagAutomatic);
  EXPECT_FLOAT_EQ(GetWeaponAttacksPerSecond(&automatic), 5.0f);
  EXPECT_FLOAT_EQ(GetAIMeleeDamageMult(10.0f, true), 13.0f);
  EXPECT_FLOAT_EQ(GetAIMeleeDamageMult(10.0f, false), 20.0f);
}

TEST_F(GameFormulas, VoiceRateAndBowSpeedBonusDefaultFromTheirSettings) {
  EXPECT_FLOAT_EQ(GetDefaultVoiceRate(), 5.0f);
  EXPECT_FLOAT_EQ(GetDefaultBowSpeedBonus(), 0.5f);
  float value = 0.0f;
  // The table has to be filled before derived values are asked for. Both lookups below pass a null
  // owner, so the answers rest on the settings alone.
  ActorValueTable::GetSingleton()->Fill();
  ASSERT_TRUE(GetDerivedActorValue(nullptr, 38, &value));
  EXPECT_FLOAT_EQ(value, 5.0f);
  // The table is not filled again after this change, yet value 78 answers 0.75: the setting is
  // read at the time of the call.
  GameSettingCollection::GetSingleton()->Find("fDefaultBowSpeedBonus")->SetFloat(0.75f);
  ASSERT_TRUE(GetDerivedActorValue(nullptr, 78, &value));
  EXPECT_FLOAT_EQ(value, 0.75f);
  GameSettingCollection::GetSingleton()->Find("fDefaultBowSpeedBonus")->SetFloat(0.5f);
  // The values are forms of the form map: later tests start without them.
  ActorValueTable::GetSingleton()->Clear();
}
