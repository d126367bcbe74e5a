/*
 * Answers lookups on two fixed tables and ties each subtype to a game setting for its text.
 * Lookups by index return pointers into the tables or null, and a subtype reaches its category
 * through the number in its row. SubtypeFromCode goes the other way, from a saved code to an
 * index. The lookups need no set-up, but the setting pointers are null until
 * RegisterTopicSubtypeSettings runs and again after ReleaseTopicSubtypeSettingNames, so code that
 * reads m_setting belongs between the two.
 */
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"

#include <cstdio>

#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QXSystem/QXFixedString.h"

namespace {

// Row order is part of the data: m_category in a subtype row is an index into this array, and the
// last number here is an index into kSubtypes. A row inserted among the subtypes shifts those
// numbers and the literals in IsMenuTopic and AllowsMultiple. Combat, for example, starts at 20
// because "Attack" is the 21st row.
constexpr TopicCategory kCategories[DialogueSubtypeTable::kCategoryCount] = {
    {"Topic", "PlayerDialogue", 0}, {"有利对话", "FavorDialogue", 3}, {"Scene", "SceneDialogue", 14},
    {"Combat", "Combat", 20},       {"Favors", "Favors", 15},          {"Detection", "Detection", 49},
    {"Service", "Service", 60},     {"Miscellaneous", "Miscellaneous", 69},
};

// In table order; category 4 ("Favors") sits between the scene and combat subtypes.
TopicSubtype kSubtypes[DialogueSubtypeTable::kSubtypeCount] = {
    {"Custom", 0, "CUST"},
    {"ForceGreet", 0, "PFGT"},
    {"Rumors", 0, "RUMO"},
    {"Custom", 1, "FVDL"},
    {"Intimidate", 1, "INTI"},
    {"Flatter", 1, "FLAT"},
    {"Bribe", 1, "BRIB"},
    {"AskGift", 1, "ASKG"},
    {"Gift", 1, "GIFF"},
    {"AskFavor", 1, "ASKF"},
    {"Favor", 1, "FAVO"},
    {"ShowRelationships", 1, "SHRE"},
    {"Follow", 1, "FOLL"},
    {"Reject", 1, "FRJT"},
    {"Custom", 2, "SCEN"},
    {"Show", 4, "SHOW"},
    {"Agree", 4, "AGRE"},
    {"Refuse", 4, "REFU"},
    {"ExitFavorState", 4, "FEXT"},
    {"MoralRefusal", 4, "MREF"},
    {"Attack", 3, "ATCK"},
    {"PowerAttack", 3, "POAT"},
    {"Bash", 3, "BASH"},
    {"Hit", 3, "HIT_"},
    {"Flee", 3, "FLEE"},
    {"BleedOut", 3, "BLED"},
    {"AvoidThreat", 3, "AVTH"},
    {"Death", 3, "DETH"},
    {"GroupStrategy", 3, "GRST"},
    {"Block", 3, "BLOC"},
    {"Taunt", 3, "TAUT"},
    {"AllyKilled", 3, "ALKL"},
    {"Steal", 3, "STEA"},
    {"Yield", 3, "YIEL"},
    {"AcceptYield", 3, "ACYI"},
    {"PickpocketCombat", 3, "PICC"},
    {"Assault", 3, "ASSA"},
    {"Murder", 3, "MURD"},
    {"AssaultNC", 3, "ASNC"},
    {"MurderNC", 3, "MUNC"},
    {"PickpocketNC", 3, "PICN"},
    {"StealFromNC", 3, "STFN"},
    {"TrespassAgainstNC", 3, "TRAN"},
    {"Trespass", 3, "TRES"},
    {"WereTransformCrime", 3, "WTCR"},
    {"VoicePowerStartShort", 3, "VPSS"},
    {"VoicePowerStartLong", 3, "VPSL"},
    {"VoicePowerEndShort", 3, "VPES"},
    {"VoicePowerEndLong", 3, "VPEL"},
    {"AlertIdle", 5, "ALIL"},
    {"LostIdle", 5, "LOIL"},
    {"NormalToAlert", 5, "NOTA"},
    {"AlertToCombat", 5, "ALTC"},
    {"NormalToCombat", 5, "NOTC"},
    {"AlertToNormal", 5, "ALTN"},
    {"CombatToNormal", 5, "COTN"},
    {"CombatToLost", 5, "COLO"},
    {"LostToNormal", 5, "LOTN"},
    {"LostToCombat", 5, "LOTC"},
    {"DetectFriendDie", 5, "DFDA"},
    {"ServiceRefusal", 6, "SERU"},
    {"Repair", 6, "REPA"},
    {"Travel", 6, "TRAV"},
    {"Training", 6, "TRAI"},
    {"BarterExit", 6, "BAEX"},
    {"RepairExit", 6, "REEX"},
    {"Recharge", 6, "RECH"},
    {"RechargeExit", 6, "RCEX"},
    {"TrainingExit", 6, "TREX"},
    {"ObserveCombat", 7, "OBCO"},
    {"NoticeCorpse", 7, "NOTI"},
    {"TimeToGo", 7, "TITG"},
    {"Goodbye", 7, "GBYE"},
    {"Hello", 7, "HELO"},
    {"SwingMeleeWeapon", 7, "SWMW"},
    {"ShootBow", 7, "FIWE"},
    {"ZKeyObject", 7, "ZKEY"},
    {"Jump", 7, "JUMP"},
    {"KnockOverObject", 7, "KNOO"},
    {"DestroyObject", 7, "DEOB"},
    {"StandonFurniture", 7, "STOF"},
    {"LockedObject", 7, "LOOB"},
    {"PickpocketTopic", 7, "PICT"},
    {"PursueIdleTopic", 7, "PURS"},
    {"SharedInfo", 7, "IDAT"},
    {"PlayerCastProjectileSpell", 7, "PCPS"},
    {"PlayerCastSelfSpell", 7, "PCSS"},
    {"PlayerShout", 7, "PCSH"},
    {"Idle", 7, "IDLE"},
    {"EnterSprintBreath", 7, "BREA"},
    {"EnterBowZoomBreath", 7, "ENBZ"},
    {"ExitBowZoomBreath", 7, "EXBZ"},
    {"ActorCollidewithActor", 7, "ACAC"},
    {"PlayerinIronSights", 7, "PIRN"},
    {"OutofBreath", 7, "OUTB"},
    {"CombatGrunt", 7, "GRNT"},
    {"LeaveWaterBreath", 7, "LWBS"},
};

}  // namespace

namespace DialogueSubtypeTable {

// The index is unsigned, so one upper bound catches every bad value, including the 97 that
// SubtypeFromCode returns for an unknown code.
const TopicSubtype* GetSubtype(uint16_t subtype) { return subtype < kSubtypeCount ? &kSubtypes[subtype] : nullptr; }

const TopicCategory* GetCategory(uint8_t category) {
  return category < kCategoryCount ? &kCategories[category] : nullptr;
}

const TopicCategory* GetCategoryOfSubtype(uint16_t subtype) {
  const TopicSubtype* entry = GetSubtype(subtype);
  return entry != nullptr ? GetCategory(entry->m_category) : nullptr;
}

// The limit is not a category border: "Reject" (13) belongs to category 1 like 3 to 12, yet it is
// left out.
bool IsMenuTopic(uint16_t subtype) { return subtype <= 12; }

bool AllowsMultiple(uint16_t subtype) { return subtype == 0 || subtype == 3 || subtype == 14; }

namespace {
// The settings' pooled names, made with the settings (never at static
// initialisation or exit, where the pool may not exist).
QXFixedString* s_settingNames = nullptr;
}  // namespace

void RegisterTopicSubtypeSettings() {
  // The array pointer doubles as the mark that the settings exist; without this test a second call
  // would lose the first array and make 97 more settings.
  if (s_settingNames != nullptr) return;
  s_settingNames = new QXFixedString[kSubtypeCount];
  for (uint16_t i = 0; i < kSubtypeCount; ++i) {
    TopicSubtype& entry = kSubtypes[i];
    char name[128];
    // The category part keeps the three "Custom" rows apart: row 0 gives
    // sTopicSubtypeTextPlayerDialogueCustom, row 3 sTopicSubtypeTextFavorDialogueCustom.
    std::snprintf(name, sizeof name, "sTopicSubtypeText%s%s", kCategories[entry.m_category].m_internalName, entry.m_name);
    s_settingNames[i] = QXFixedString(name);
    // The setting is given the pooled string's pointer, not name, because that buffer ends with
    // this pass of the loop.
    entry.m_setting = new GameSetting(s_settingNames[i].c_str(), entry.m_name);
  }
}

void ReleaseTopicSubtypeSettingNames() {
  if (s_settingNames == nullptr) return;
  for (TopicSubtype& entry : kSubtypes) {
    // Settings go before the name array, since they were made with pointers into its strings.
    delete entry.m_setting;
    entry.m_setting = nullptr;
  }
  delete[] s_settingNames;
  // Null again, so a later registration starts afresh.
  s_settingNames = nullptr;
}

}  // namespace DialogueSubtypeTable

uint16_t SubtypeFromCode(uint32_t code) {
  for (uint16_t i = 0; i < DialogueSubtypeTable::kSubtypeCount; ++i) {
    // Codes compare as whole words with the first letter lowest: "CUST" is 0x54535543 and gives 0.
    // No two rows share a code, so the first match is the only one.
    if (kSubtypes[i].GetCode() == code) return i;
  }
  return DialogueSubtypeTable::kSubtypeCount;
}
