/*
 * Computes weapon damage, damage per second, combat scores, magic costs and enchantment charges
 * from form data and named game settings. GetWeaponDamage is the core: GetWeaponDPS calls it with
 * health and multiplier 1, and GetWeaponCombatScore builds on GetWeaponDPS for NPCs, so a change
 * to the damage steps reaches both. The fallbacks passed to FormulaSetting repeat the defaults in
 * the table at the end, and the two must be changed together.
 */
#include "QRNShared/QRNForms/Objects/GameFormulas.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <cmath>

#include "QRNShared/FormComponents/QRNAttackDamageForm.h"
#include "QRNShared/QRNForms/Character/ActorValueOwner.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNAmmo.h"
#include "QRNShared/QRNForms/Objects/QRNCombatStyle.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/FrameTimer.h"
#include "QXMain/Setting.h"

namespace {

// Both bounds are inclusive: weapon skills 6 and 23 still get a skill factor.
constexpr uint32_t kFormulaFirstSkill = 6;
constexpr uint32_t kFormulaLastSkill = 23;
constexpr uint32_t kFormulaMeleeDamage = 34;
constexpr uint32_t kFormulaUnarmedDamage = 35;
constexpr uint32_t kFormulaUnarmedWeaponID = 0x1F4;
// This mask and the next are tested against m_extendedFlags, whereas kFlagAutomatic belongs to
// m_flags; the two words are not interchangeable.
constexpr uint16_t kFormulaNotNormalCombat = 0x0040;
constexpr uint16_t kFormulaBoundWeapon = 0x2000;
// The equipment score multipliers of a combat style's general group.
constexpr uint32_t kFormulaMeleeScore = 3;
constexpr uint32_t kFormulaRangedScore = 5;
constexpr uint32_t kFormulaUnarmedScore = 7;

// The setting's value now; fallback when it is not registered.
float FormulaSetting(const char* name, float fallback) {
  // Only a missing setting selects the fallback; a registered value of 0 is returned as 0.
  const Setting* setting = GameSettingCollection::GetSingleton()->Find(name);
  return setting != nullptr ? setting->GetFloat() : fallback;
}

float WeaponBaseDamage(const QRNObjectWEAP* weapon) { return weapon != nullptr ? float(weapon->GetAttackDamage()) : 0.0f; }

}  // namespace

// With settings 1 and 3, skill 50 gives 1 + 0.5 x 2 = 2. Nothing is clamped here, so skill 150
// gives 4. A null owner counts as a non-player.
float GetSkillDamageMult(ActorValueOwner* owner, float skill) {
  const bool player = owner != nullptr && owner->IsPlayerOwner();
  const float minimum = FormulaSetting(player ? "fDamagePCSkillMin" : "fDamageSkillMin", 1.0f);
  const float maximum = FormulaSetting(player ? "fDamagePCSkillMax" : "fDamageSkillMax", 3.0f);
  return float(minimum + skill * 0.01f * (maximum - minimum));
}

float GetHealthDamageBonus(float health) {
  const Setting* lowest = GameSettingCollection::GetSingleton()->Find("fHealthDataValue1");
  const Setting* highest = GameSettingCollection::GetSingleton()->Find("fHealthDataValue6");
  float base = 1.0f;
  float range = 0.0f;
  // Both settings are needed to form a range. If either is missing, base stays 1 and range becomes
  // 1 below, so health 1 yields a bonus of 1.
  if (lowest != nullptr && highest != nullptr) {
    base = lowest->GetFloat();
    range = float(highest->GetFloat() - base);
  }
  // Equal settings would otherwise divide by zero.
  if (range == 0.0f) range = 1.0f;
  // With settings 1.1, 1.6 and 10, health 1.35 gives 0.25 / 0.5 x 9 + 1 = 5.5; health 1 gives -0.2
  // x 9 + 1 = -0.8, which the next line turns into 0.
  const float bonus =
      float(float(float(health - base) / range) * float(FormulaSetting("fSmithingWeaponMax", 10.0f) - 1.0f) + 1.0f);
  return bonus > 0.0f ? bonus : 0.0f;  // not a number fails the test too
}

// The result is ((base + bonus) x skill factor x multiplier + addend) x frame. The actor's addend
// comes after the scaling, so neither skill nor multiplier changes it: base 10, bonus 1, skill
// factor 2, multiplier 1 and addend 5 give 27.
float GetWeaponDamage(ActorValueOwner* owner, const QRNObjectWEAP* weapon, const QRNForm* ammunition, float health,
                      float multiplier, const FrameTimer* frameTimer) {
  // 1. Base damage.
  // Ammunition keeps its damage in its own data; any other form through its attack damage.
  float ammunitionDamage = 0.0f;
  // Casting a null pointer gives null, so without ammunition both branches are passed over and 0
  // is added.
  if (const auto* ammo = dynamic_cast<const QRNAmmo*>(ammunition)) {
    ammunitionDamage = ammo->GetDamage();
  } else if (ammunition != nullptr) {
    ammunitionDamage = float(QRNAttackDamageForm::GetAttackDamageOf(const_cast<QRNForm*>(ammunition)));
  }
  const float base = float((WeaponBaseDamage(weapon) + ammunitionDamage) * FormulaSetting("fDamageWeaponMult", 1.0f));
  // 2. Health bonus and actor addend by animation type.
  float bonus = 0.0f;
  float addend = 0.0f;
  // The value -2 matches none of the type ranges below, so a missing weapon cannot be taken for
  // type -1.
  const int8_t type = weapon != nullptr ? weapon->GetAnimationType() : int8_t(-2);
  if (weapon == nullptr) {
    // Bare hands get the actor's addend only when no ammunition is given.
    if (owner != nullptr && ammunition == nullptr) addend = owner->GetActorValue(kFormulaUnarmedDamage);
  } else if (type == -1 || type == 0) {
    bonus = GetHealthDamageBonus(health);
    if (owner != nullptr) addend = owner->GetActorValue(kFormulaUnarmedDamage);
  } else if (type >= 1 && type <= 6) {
    bonus = GetHealthDamageBonus(health);
    if (owner != nullptr) addend = owner->GetActorValue(kFormulaMeleeDamage);
  } else if (type == 7) {
    // Type 7 gets the health bonus but no actor value; types above 7 get neither.
    bonus = GetHealthDamageBonus(health);
  }
  // 3. Skill factor, 4. the multiplier.
  float skillFactor = 1.0f;
  if (owner != nullptr && weapon != nullptr) {
    const int32_t skill = weapon->GetWeaponData().m_skill;
    // A skill outside the range, such as -1, leaves the factor at 1 and is not used as an actor
    // value index.
    if (skill >= int32_t(kFormulaFirstSkill) && skill <= int32_t(kFormulaLastSkill)) {
      skillFactor = GetSkillDamageMult(owner, owner->GetClampedActorValue(uint32_t(skill)));
    }
  }
  const float scale = float(skillFactor * multiplier);
  // 5. An automatic weapon's damage is per frame.
  float frame = 1.0f;
  // Types above 6 keep their full damage even with the automatic flag set.
  if (weapon != nullptr && (weapon->GetWeaponData().m_flags & QRNObjectWEAP::kFlagAutomatic) != 0 && type >= -1 &&
      type <= 6) {
    // A frame time of 0.02 turns 27 into 0.54; the addend is scaled as well, since the factor
    // covers the whole sum.
    frame = frameTimer != nullptr && !frameTimer->IsPaused() ? frameTimer->GetScaledFrameTime() : 0.0f;
  }
  // 6.
  return float(float(float(float(base + bonus) * scale) + addend) * frame);
}

float GetWeaponDamageNoAmmo(ActorValueOwner* owner, const QRNObjectWEAP* weapon, float health, float multiplier,
                            const FrameTimer* frameTimer) {
  return GetWeaponDamage(owner, weapon, nullptr, health, multiplier, frameTimer);
}

float GetWeaponDPS(ActorValueOwner* owner, const QRNObjectWEAP* weapon, const QRNForm* ammunition,
                   const FrameTimer* frameTimer) {
  // Replaced before the damage call, so that the unarmed weapon's own damage, type and skill are
  // used. The cast gives null when the lookup finds nothing or a form of another class.
  if (weapon == nullptr) weapon = dynamic_cast<const QRNObjectWEAP*>(QRNForm::LookupByID(kFormulaUnarmedWeaponID));
  const float damage = GetWeaponDamage(owner, weapon, ammunition, 1.0f, 1.0f, frameTimer);
  // Without a weapon there is no speed to multiply by.
  if (weapon == nullptr) return 0.0f;
  const bool bow = weapon->GetAnimationType() == QRNObjectWEAP::kBow;
  // At damage 20 and speed 0.5 the defaults give 2 for a bow and 10 for any other weapon.
  const float speedMult = FormulaSetting(bow ? "fCombatDPSBowSpeedMult" : "fCombatDPSMeleeSpeedMult", bow ? 0.2f : 1.0f);
  return float(damage * float(weapon->GetWeaponData().m_speed * speedMult));
}

float GetWeaponCombatScore(const QRNForm* actor, const QRNObjectWEAP* weapon, const QRNForm* ammunition,
                           const QRNCombatStyle* combatStyle, const FrameTimer* frameTimer) {
  // 1. Weapons not used in normal combat.
  if (weapon != nullptr && (weapon->GetWeaponData().m_extendedFlags & kFormulaNotNormalCombat) != 0) return 0.0f;
  // 2. An NPC's damage per second; its own combat style unless one is given.
  float score = 0.0f;
  const auto* npc = actor != nullptr && actor->GetFormType() == kFormTypeNPC_ ? dynamic_cast<const QRNNPC*>(actor) : nullptr;
  if (npc != nullptr) {
    // GetWeaponDPS swaps a null weapon for the unarmed one only in its own parameter; here weapon
    // stays null, which the unarmed test below relies on.
    score = GetWeaponDPS(const_cast<QRNNPC*>(npc), weapon, ammunition, frameTimer);
    if (combatStyle == nullptr) combatStyle = npc->GetCombatStyle();
  }
  // 3. Bare hands of a race with any of flags 0x02-0x40 (applied as the mask reads).
  const bool unarmed = weapon == nullptr || weapon->GetAnimationType() == QRNObjectWEAP::kHandToHandMelee;
  // The default penalty turns a score of 10 into 2. It needs an NPC, because the race is read from
  // it.
  if (unarmed && npc != nullptr && QRNRace::HasAnyFlagOf0x7E(npc->GetRace())) {
    score = float(score * FormulaSetting("fDamageUnarmedPenalty", 0.2f));
  }
  // 4. The combat style's equipment score multiplier.
  if (combatStyle != nullptr) {
    uint32_t index = kFormulaUnarmedScore;
    // The unarmed test covers a null weapon, so the weapon can be dereferenced here. Weapons that
    // are neither unarmed nor bows share the melee multiplier.
    if (!unarmed) index = weapon->GetAnimationType() == QRNObjectWEAP::kBow ? kFormulaRangedScore : kFormulaMeleeScore;
    score = float(score * combatStyle->GetValue(QRNCombatStyle::kGeneral, index));
  }
  // 5. Bound weapons.
  if (weapon != nullptr && (weapon->GetWeaponData().m_extendedFlags & kFormulaBoundWeapon) != 0) {
    // Added last, so that the penalty and the style multiplier do not scale it: 12 becomes 100012.
    // It also applies when the actor is no NPC and the score is still 0.
    score = float(score + FormulaSetting("fCombatBoundWeaponDPSBonus", 100000.0f));
  }
  return score;
}

float GetWeaponAttacksPerSecond(const QRNObjectWEAP* weapon) {
  if (weapon == nullptr) return 0.0f;
  const WeaponData& data = weapon->GetWeaponData();
  // A rate of 0 makes the whole product 0 for a weapon that is not automatic.
  const float fireRate = (data.m_flags & QRNObjectWEAP::kFlagAutomatic) != 0 ? weapon->GetFireRate() : 0.0f;
  return float(float(data.m_speed * fireRate) * data.m_animationMultiplier);
}

float GetAIMeleeDamageMult(float damage, bool unarmed) {
  return float(damage * FormulaSetting(unarmed ? "fAIMeleeHandMult" : "fAIMeleeWeaponMult", unarmed ? 1.3f : 2.0f));
}

// Cost is area factor x baseCost x (magnitude x duration factor) to the power of the scale. With
// the defaults, baseCost 2, area 10, duration 20 and magnitude 5 give 1.5 x 2 x 10^1.1, about
// 37.8, or about 56.6 when aimed.
float GetMagicCost(float baseCost, int32_t area, int32_t duration, float magnitude, bool aimed, bool concentration) {
  // 1. Area, 2. magnitude, 3. duration.
  float areaFactor = float(float(area) * FormulaSetting("fMagicAreaBaseCostMult", 0.15f));
  // Small areas are free: area 6 gives 0.9, raised to 1. The negated test also turns a value that
  // is not a number into 1.
  if (!(areaFactor > 1.0f)) areaFactor = 1.0f;
  const float magnitudeFactor = magnitude > 1.0f ? magnitude : 1.0f;
  double durationFactor = 1.0;
  // Unlike area and magnitude, this factor has no lower limit of 1: duration 5 gives 0.5.
  // Concentration and durations below 1 keep 1.
  if (!concentration && duration >= 1) durationFactor = double(duration) * double(FormulaSetting("fMagicDurMagBaseCostMult", 0.1f));
  // 4. The power in double precision, each stored step in single precision.
  const float product = float(magnitudeFactor * float(durationFactor));
  const float power = float(std::pow(double(product), double(FormulaSetting("fMagicCostScale", 1.1f))));
  float cost = float(float(areaFactor * baseCost) * power);
  // 5. Aimed delivery.
  if (aimed) cost = float(cost * FormulaSetting("fMagicRangeTargetCostMult", 1.5f));
  return cost;
}

float GetEnchantmentCharge(float cost) {
  return float(FormulaSetting("fMagicEnchantmentChargeMult", 1.0f) * cost +
               FormulaSetting("fMagicEnchantmentChargeBase", 0.0f));
}

float GetDefaultVoiceRate() { return FormulaSetting("fVoiceRateBase", 5.0f); }
float GetDefaultBowSpeedBonus() { return FormulaSetting("fDefaultBowSpeedBonus", 0.5f); }

namespace {

// What the object, magic and actor forms' formulas read.
constexpr GameSettingTableEntry kGameFormulasGameSettings[] = {
    FloatGameSetting("fAIMeleeHandMult", 1.3f),
    FloatGameSetting("fAIMeleeWeaponMult", 2.0f),
    FloatGameSetting("fCombatBoundWeaponDPSBonus", 100000.0f),
    FloatGameSetting("fCombatDPSBowSpeedMult", 0.2f),
    FloatGameSetting("fCombatDPSMeleeSpeedMult", 1.0f),
    FloatGameSetting("fDamagePCSkillMax", 3.0f),
    FloatGameSetting("fDamagePCSkillMin", 1.0f),
    FloatGameSetting("fDamageSkillMax", 3.0f),
    FloatGameSetting("fDamageSkillMin", 1.0f),
    FloatGameSetting("fDamageUnarmedPenalty", 0.2f),
    FloatGameSetting("fDamageWeaponMult", 1.0f),
    FloatGameSetting("fDefaultBowSpeedBonus", 0.5f),
    FloatGameSetting("fMagicAreaBaseCostMult", 0.15f),
    FloatGameSetting("fMagicCostScale", 1.1f),
    FloatGameSetting("fMagicDurMagBaseCostMult", 0.1f),
    FloatGameSetting("fMagicEnchantmentChargeBase", 0.0f),
    FloatGameSetting("fMagicEnchantmentChargeMult", 1.0f),
    FloatGameSetting("fMagicRangeTargetCostMult", 1.5f),
    FloatGameSetting("fSmithingWeaponMax", 10.0f),
    FloatGameSetting("fVoiceRateBase", 5.0f),
    BoolGameSetting("bAutoAimBasedOnDistance", false),
    BoolGameSetting("bRegenNPCThaumisDuringCast", true),
};
// Evaluated by the compiler, so a table that fails the test stops the build.
static_assert(IsGameSettingTableSound(kGameFormulasGameSettings));

}  // namespace

// The span points at a constant array of static storage, so it stays valid for the whole run.
// Nothing in this file reads the two bool entries.
std::span<const GameSettingTableEntry> GameFormulasGameSettings() { return kGameFormulasGameSettings; }
