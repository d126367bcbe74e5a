#pragma once
// The numbers the game derives from weapon, actor and magic data. Every
// constant is a game setting read by name at the call, so data files can
// change it; results are rounded to single precision. No state. UI thread.

#include <cstdint>

class ActorValueOwner;
class FrameTimer;
class QRNCombatStyle;
class QRNForm;
class QRNObjectWEAP;

// min + skill x 0.01 x (max - min), with the player's settings for a player owner.
float GetSkillDamageMult(ActorValueOwner* owner, float skill);
// The damage bonus of an improved item of health (1.1 gives 1, 1.6 gives
// "fSmithingWeaponMax"); 0 where the bonus is 0 or less.
float GetHealthDamageBonus(float health);
// The damage of weapon (none: bare hands) with ammunition in owner's hands
// (none: no skill factor, no actor addend). An automatic weapon's damage is
// per frame: it is multiplied by frameTimer's scaled frame time (0 without
// a timer or while it is paused).
float GetWeaponDamage(ActorValueOwner* owner, const QRNObjectWEAP* weapon, const QRNForm* ammunition, float health,
                      float multiplier, const FrameTimer* frameTimer = nullptr);
float GetWeaponDamageNoAmmo(ActorValueOwner* owner, const QRNObjectWEAP* weapon, float health, float multiplier,
                            const FrameTimer* frameTimer = nullptr);
// Damage per second; without a weapon the built-in "Unarmed" weapon (0x1F4).
float GetWeaponDPS(ActorValueOwner* owner, const QRNObjectWEAP* weapon, const QRNForm* ammunition,
                   const FrameTimer* frameTimer = nullptr);
// The score by which an NPC picks its best weapon (0 for other actor forms
// but for a bound weapon's bonus); combatStyle null: the NPC's own.
float GetWeaponCombatScore(const QRNForm* actor, const QRNObjectWEAP* weapon, const QRNForm* ammunition,
                           const QRNCombatStyle* combatStyle, const FrameTimer* frameTimer = nullptr);
// speed x fire rate (automatic weapons; 0 otherwise) x animation attack multiplier.
float GetWeaponAttacksPerSecond(const QRNObjectWEAP* weapon);
float GetAIMeleeDamageMult(float damage, bool unarmed);
// The power curve of magic effects: area and duration raise the cost, aimed delivery multiplies it.
float GetMagicCost(float baseCost, int32_t area, int32_t duration, float magnitude, bool aimed, bool concentration);
float GetEnchantmentCharge(float cost);
// The defaults of actor values 38 (VoiceRate) and 78 (BowSpeedBonus).
float GetDefaultVoiceRate();
float GetDefaultBowSpeedBonus();
