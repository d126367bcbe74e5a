#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"

namespace {

constexpr TopicCategory kCategories[DialogueSubtypeTable::kCategoryCount] = {
    {"Topic", "PlayerDialogue"}, {"有利对话", "FavorDialogue"}, {"Scene", "SceneDialogue"},
    {"Combat", "Combat"},        {"Favors", "Favors"},          {"Detection", "Detection"},
    {"Service", "Service"},      {"Miscellaneous", "Miscellaneous"},
};

// In table order; category 4 ("Favors") sits between the scene and combat subtypes.
constexpr TopicSubtype kSubtypes[DialogueSubtypeTable::kSubtypeCount] = {
    {"Custom", 0},
    {"ForceGreet", 0},
    {"Rumors", 0},
    {"Custom", 1},
    {"Intimidate", 1},
    {"Flatter", 1},
    {"Bribe", 1},
    {"AskGift", 1},
    {"Gift", 1},
    {"AskFavor", 1},
    {"Favor", 1},
    {"ShowRelationships", 1},
    {"Follow", 1},
    {"Reject", 1},
    {"Custom", 2},
    {"Show", 4},
    {"Agree", 4},
    {"Refuse", 4},
    {"ExitFavorState", 4},
    {"MoralRefusal", 4},
    {"Attack", 3},
    {"PowerAttack", 3},
    {"Bash", 3},
    {"Hit", 3},
    {"Flee", 3},
    {"BleedOut", 3},
    {"AvoidThreat", 3},
    {"Death", 3},
    {"GroupStrategy", 3},
    {"Block", 3},
    {"Taunt", 3},
    {"AllyKilled", 3},
    {"Steal", 3},
    {"Yield", 3},
    {"AcceptYield", 3},
    {"PickpocketCombat", 3},
    {"Assault", 3},
    {"Murder", 3},
    {"AssaultNC", 3},
    {"MurderNC", 3},
    {"PickpocketNC", 3},
    {"StealFromNC", 3},
    {"TrespassAgainstNC", 3},
    {"Trespass", 3},
    {"WereTransformCrime", 3},
    {"VoicePowerStartShort", 3},
    {"VoicePowerStartLong", 3},
    {"VoicePowerEndShort", 3},
    {"VoicePowerEndLong", 3},
    {"AlertIdle", 5},
    {"LostIdle", 5},
    {"NormalToAlert", 5},
    {"AlertToCombat", 5},
    {"NormalToCombat", 5},
    {"AlertToNormal", 5},
    {"CombatToNormal", 5},
    {"CombatToLost", 5},
    {"LostToNormal", 5},
    {"LostToCombat", 5},
    {"DetectFriendDie", 5},
    {"ServiceRefusal", 6},
    {"Repair", 6},
    {"Travel", 6},
    {"Training", 6},
    {"BarterExit", 6},
    {"RepairExit", 6},
    {"Recharge", 6},
    {"RechargeExit", 6},
    {"TrainingExit", 6},
    {"ObserveCombat", 7},
    {"NoticeCorpse", 7},
    {"TimeToGo", 7},
    {"Goodbye", 7},
    {"Hello", 7},
    {"SwingMeleeWeapon", 7},
    {"ShootBow", 7},
    {"ZKeyObject", 7},
    {"Jump", 7},
    {"KnockOverObject", 7},
    {"DestroyObject", 7},
    {"StandonFurniture", 7},
    {"LockedObject", 7},
    {"PickpocketTopic", 7},
    {"PursueIdleTopic", 7},
    {"SharedInfo", 7},
    {"PlayerCastProjectileSpell", 7},
    {"PlayerCastSelfSpell", 7},
    {"PlayerShout", 7},
    {"Idle", 7},
    {"EnterSprintBreath", 7},
    {"EnterBowZoomBreath", 7},
    {"ExitBowZoomBreath", 7},
    {"ActorCollidewithActor", 7},
    {"PlayerinIronSights", 7},
    {"OutofBreath", 7},
    {"CombatGrunt", 7},
    {"LeaveWaterBreath", 7},
};

}  // namespace

namespace DialogueSubtypeTable {

const TopicSubtype* GetSubtype(uint16_t subtype) { return subtype < kSubtypeCount ? &kSubtypes[subtype] : nullptr; }

const TopicCategory* GetCategory(uint8_t category) {
  return category < kCategoryCount ? &kCategories[category] : nullptr;
}

const TopicCategory* GetCategoryOfSubtype(uint16_t subtype) {
  const TopicSubtype* entry = GetSubtype(subtype);
  return entry != nullptr ? GetCategory(entry->m_category) : nullptr;
}

}  // namespace DialogueSubtypeTable
