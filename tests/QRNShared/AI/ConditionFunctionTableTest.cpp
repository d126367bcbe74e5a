// The script function table: 727 functions in opcode order with their names
// and short names, the closing entry, lookups by opcode and by name, and
// the functions flagged for tests on a speaker's base, which entries are
// condition functions and their parameter lists.

#include "QRNShared/AI/ConditionFunctionTable.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The functions the editor answers in conditions: real tests, then those
// answering -1, 1 and 0 whatever their arguments.
const char* const kEvaluatedReal =
    "HasLoaded3D, SameRace, SameSex, GetInSameCell, GetInCell, GetInCellParam, GetInWorldspace, "
    "GetIsClass, GetIsRace, GetIsSex, GetIsPlayableRace, GetInFaction, GetIsID, IsInList, IsChild, "
    "GetIsUsedItem, GetIsUsedItemType, GetIsObjectType, GetIsReference, GetDefaultOpen, GetNoRumors, "
    "IsWaterObject, HasKeyword, HasMagicEffectKeyword, HasLinkedRef, GetIsVoiceType";
// Adjacent string literals join into one string, so a line that the next one continues has to end
// in a comma and a space; without them the last name of one line and the first name of the next
// would merge into one unknown name. The -1 only labels failure messages below, where the names
// are checked for having an evaluator and the evaluator is not run.
const char* const kEvaluatedMinusOne =
    "GetFactionRank, GetTrespassWarningLevel, GetAnimAction, GetHitLocation, GetCauseofDeath, "
    "GetDestructionStage, GetKillingBlowLimb, GetCurrentShoutVariation, GetKnockStateEnum";
// A name may stand in just one of the four lists: their sizes, 26 + 9 + 2 + 231, add up to the 268
// distinct names expected below, so a name listed twice would make that total come out short.
const char* const kEvaluatedOne = "GetAllowWorldInteractions, IsWin32";
// Adding or removing a name here means changing the 231 and the 268 in the test that reads the
// lists. The 391 there counts evaluators in the table itself, so it changes only when a function
// gains or loses its evaluator.
const char* const kEvaluatedZero =
    "IsMoving, IsTurning, SameFaction, GetTalkedToPC, GetFactionRankDifference, GetLevel, IsRotating, "
    "GetDeadCount, GetIsAlerted, GetPlayerControlsDisabled, GetHeadingAngle, IsWeaponMagicOut, "
    "IsTorchOut, IsShieldOut, IsFacingUp, GetKnockedState, GetWeaponAnimType, IsWeaponSkillType, "
    "GetCurrentAIPackage, IsWaiting, IsIdlePlaying, IsIntimidatedbyPlayer, IsPlayerInRegion, "
    "GetActorAggroRadiusViolated, GetCrime, IsGreetingPlayer, IsGuard, HasBeenEaten, IsTalking, "
    "GetCurrentAIProcedure, IsTrespassing, IsInMyOwnedCell, IsContinuingPackagePCNear, CanHaveFlames, "
    "HasFlames, GetOpenState, GetIsCurrentPackage, GetDayOfWeek, GetTalkedToPCParam, IsPCSleeping, "
    "IsPCAMurderer, HasSameEditorLocAsRef, HasSameEditorLocAsRefAlias, IsSwimming, GetAmountSoldStolen, "
    "GetIgnoreCrime, GetPCExpelled, GetPCFactionMurder, GetPCEnemyofFaction, GetPCFactionAttack, "
    "GetDestroyed, HasMagicEffect, IsSpellTarget, GetZELTMode, GetPersuasionNumber, GetVampireFeed, "
    "GetCannibal, GetIsClassDefault, GetClassDefaultMatch, GetZeltTargetHeight, GetIsGhost, "
    "GetUnconscious, GetRestrained, GetOffersServicesNow, HasAssociationType, HasFamilyRelationship, "
    "HasParentRelationship, IsWarningAbout, IsWeaponOut, HasSpell, IsSmallBump, IsLeftUp, IsXBox, "
    "GetTotalPersuasionNumber, GetCombatState, GetWithinPackageLocation, IsRidingHorse, IsFleeing, "
    "IsInDangerousWater, GetIgnoreFriendlyHits, IsPlayersLastRiddenHorse, IsActor, IsEssential, "
    "IsPlayerMovingIntoNewSpace, GetInCurrentLoc, GetInCurrentLocAlias, GetTimeDead, "
    "GetStolenItemValueNoCrime, GetLastPlayerAction, IsPlayerActionActive, IsTalkingActivatorActor, "
    "GetStolenItemValue, GetCrimeGoldViolent, GetCrimeGoldNonviolent, HasShout, GetHasNote, "
    "IsPC1stPerson, IsLimbGone, IsWeaponInList, IsBribedbyPlayer, GetZELTValue, IsScenePackageRunning, "
    "GetDialogueEmotion, GetDialogueEmotionValue, GetIsCreatureType, GetInCurrentLocFormList, GetInZone, "
    "GetVelocity, GetGraphVariableFloat, HasPerk, GetFactionRelation, IsLastIdlePlayed, "
    "GetPlayerTeammate, GetPlayerTeammateCount, GetActorCrimePlayerEnemy, GetCrimeGold, "
    "IsPlayerGrabbedRef, GetIsAlignment, IsProtected, GetThreatRatio, GetIsUsedItemEquipType, "
    "IsCarryable, GetConcussed, GetMapMarkerVisible, PlayerKnows, CanPayCrimeGold, "
    "EPAlchemyGetMakingPoison, EPAlchemyEffectHasKeyword, GetLastHitCritical, IsCombatTarget, "
    "GetZELTRightAreaFree, GetZELTLeftAreaFree, GetZELTBackAreaFree, GetZELTFrontAreaFree, IsPS3, "
    "GetZELTRightTargetVisible, GetZELTLeftTargetVisible, GetZELTBackTargetVisible, "
    "GetZELTFrontTargetVisible, IsInCriticalStage, GetXPForNextLevel, GetInfamy, GetInfamyViolent, "
    "GetInfamyNonViolent, IsGoreDisabled, GetSpellUsageNum, GetActorsInHigh, HasRefType, "
    "LocationHasKeyword, LocationHasRefType, GetIsEditorLocation, GetIsAliasRef, GetIsEditorLocAlias, "
    "HasEquippedSpell, GetCurrentCastingType, GetCurrentDeliveryType, GetAttackState, GetEventData, "
    "IsCloserToAThanB, GetEquippedShout, IsBleedingOut, GetIsFlying, IsCurrentSpell, SpellHasKeyword, "
    "GetEquippedItemType, IsWardState, IsInSameCurrentLocAsRef, IsInSameCurrentLocAsRefAlias, "
    "LocAliasIsLocation, GetKeywordDataForLocation, GetKeywordDataForAlias, LocAliasHasKeyword, "
    "IsNullPackageData, GetNumericPackageData, IsFurnitureAnimType, IsFurnitureEntryType, "
    "GetHighestRelationshipRank, GetLowestRelationshipRank, HasAssociationTypeAny, "
    "HasFamilyRelationshipAny, IsDualCasting, IsCasting, IsInFavorState, HasTwoHandedWeaponEquipped, "
    "IsInFriendStatewithPlayer, IsInFurnitureState, GetIsInjured, GetIsCrashLandRequest, "
    "GetIsHastyLandRequest, IsLinkedTo, GetKeywordDataForCurrentLocation, GetInSharedCrimeFaction, "
    "GetBribeSuccess, GetIntimidateSuccess, GetArrestedState, GetArrestingActor, "
    "EPTemperingItemIsEnchanted, EPTemperingItemHasKeyword, GetReplacedItemType, IsAttacking, "
    "IsPowerAttacking, IsLastHostileActor, GetGraphVariableInt, ShouldAttackKill, GetActivationHeight, "
    "EPModSkillUsage_IsAdvanceSkill, WornHasKeyword, EPModSkillUsage_AdvanceObjectHasKeyword, "
    "EPModSkillUsage_IsAdvanceAction, EPMagic_SpellHasKeyword, GetNoBleedoutRecovery, "
    "EPMagic_SpellHasSkill, IsAttackType, IsAllowedToFly, IsCommandedActor, IsStaggered, IsRecoiling, "
    "IsPathing, GetShouldHelp, HasBoundWeaponEquipped, GetCombatTargetHasKeyword, "
    "GetCombatGroupMemberCount, IsIgnoringCombat, GetLightLevel, SpellHasCastingPerk, IsBeingRidden, "
    "IsUndead, GetRealHoursPassed, GetTargetHeight, IsPoison, EffectWasDualCast";

// Splits a list at its commas and cuts the blanks in front of a name, so "GetCrime, IsGuard" gives
// "GetCrime" and "IsGuard". Blanks behind a name would stay and make its lookup fail. No piece may
// be empty or blank: find_first_not_of would then return npos, and substr throws on that.
std::vector<std::string> Names(const char* list) {
  std::vector<std::string> names;
  std::stringstream stream(list);
  std::string name;
  while (std::getline(stream, name, ',')) names.push_back(name.substr(name.find_first_not_of(' ')));
  return names;
}

// A function counts as a condition function when its table entry has an evaluator. A name the
// table does not know gives false as well, so a false answer does not tell the two apart.
bool IsConditionFunction(const char* name) {
  const int32_t index = ConditionFunctionTable::FindFunction(name);
  // The sign has to be tested before the cast: the -1 of a failed lookup would turn into index
  // 65535 as a uint16_t.
  return index >= 0 && ConditionFunctionTable::GetFunction(uint16_t(index))->m_evaluator != nullptr;
}

}  // namespace

// Spot checks pin some names to their indices, so that an entry inserted or dropped in the middle
// of the table shows up; the loop then checks the numbering of the whole table, and the last lines
// check its ends and the lookups by name.
TEST(ConditionFunctionTable, EveryFunctionHasItsNameAndOpcodeAndTheTableEndsWithTheClosingEntry) {
  struct Case {
    uint16_t index;
    const char* name;
    const char* shortName;
  };
  // The samples include the first index, 0, and the last, 726, and two entries with a short name.
  const Case cases[] = {{0, "GetWantBlocking", ""},    {1, "GetDistance", ""},      {14, "GetActorValue", "GetAV"},
                        {69, "GetIsRace", ""},         {72, "GetIsID", ""},         {76, "FastTravel", "ft"},
                        {426, "GetIsVoiceType", ""},   {725, "GetKnockStateEnum", ""}, {726, "DoesNotExist", ""}};
  for (const Case& c : cases) {
    const ConditionFunction* function = ConditionFunctionTable::GetFunction(c.index);
    // ASSERT rather than EXPECT, because the lines below read through the pointer and a null one
    // would crash the test instead of failing it.
    ASSERT_NE(function, nullptr) << c.index;
    EXPECT_STREQ(function->m_name, c.name) << c.index;
    EXPECT_STREQ(function->m_shortName, c.shortName) << c.index;
  }
  for (uint16_t index = 0; index < ConditionFunctionTable::kFunctionCount; ++index) {
    const ConditionFunction* function = ConditionFunctionTable::GetFunction(index);
    ASSERT_NE(function, nullptr) << index;
    // The opcode follows from the position: index 72 has opcode 0x1048. An entry out of order
    // breaks this even if its own name and opcode belong together.
    EXPECT_EQ(function->m_opcode, 0x1000u + index) << index;
    EXPECT_NE(function->m_name[0], '\0') << index;
    // Compares addresses, not contents: the lookup by opcode must return the very entry that the
    // lookup by index returns.
    EXPECT_EQ(ConditionFunctionTable::GetFunctionByOpcode(0x1000u + index), function) << index;
  }
  // Index 727 is where the closing entry would come by its number, yet the lookup by index treats
  // it as past the end; GetClosingEntry is the way to reach it.
  EXPECT_EQ(ConditionFunctionTable::GetFunction(727), nullptr);
  EXPECT_STREQ(ConditionFunctionTable::GetClosingEntry()->m_name, "ADD NEW FUNCTIONS BEFORE THIS ONE!!!");
  // 4823 is 0x1000 + 727, so the closing entry continues the numbering right after the last
  // function, 726, with opcode 4822.
  EXPECT_EQ(ConditionFunctionTable::GetClosingEntry()->m_opcode, 4823u);
  // 0x12D7 is the closing entry's own opcode, 4823, and must not be found. 0xFFF lies one below
  // the first opcode, and 0x233 and 0 lie further below, where an unchecked subtraction of 0x1000
  // would wrap to a huge unsigned index.
  for (uint32_t opcode : {0x12D7u, 0xFFFu, 0x233u, 0u}) EXPECT_EQ(ConditionFunctionTable::GetFunctionByOpcode(opcode), nullptr);
  // Short names are searched too, and without regard to case: "getav" finds "GetAV", the short
  // name of GetActorValue at index 14.
  EXPECT_EQ(ConditionFunctionTable::FindFunction("getav"), 14);
  EXPECT_EQ(ConditionFunctionTable::FindFunction("GETISID"), 72);
  EXPECT_EQ(ConditionFunctionTable::FindFunction("NoSuchFunction"), -1);
  EXPECT_EQ(ConditionFunctionTable::FindFunction(""), -1);
}

// Two lists are gathered in one pass, by the raw flag and by IsSpeakerBaseFunction. They differ in
// the one flagged function that has no evaluator, which shows that the flag alone is not enough.
TEST(ConditionFunctionTable, FifteenFunctionsAreFlaggedAndThoseWithEvaluatorsAreTestedOnTheSpeakersBase) {
  std::vector<std::string> flagged;
  std::vector<std::string> tested;
  for (uint16_t index = 0; index < ConditionFunctionTable::kFunctionCount; ++index) {
    const ConditionFunction* function = ConditionFunctionTable::GetFunction(index);
    // The flag is one bit in m_flags, so it is masked out; comparing the whole field would fail on
    // an entry that carries other flags too.
    if ((function->m_flags & ConditionFunctionTable::kFlagSpeakerBase) != 0) flagged.push_back(function->m_name);
    if (ConditionFunctionTable::IsSpeakerBaseFunction(index)) tested.push_back(function->m_name);
  }
  // Vectors compare in order, and the loop runs by rising index, so the names must stand here in
  // table order: GetIsRace (69) before GetIsID (72) before GetIsVoiceType (426). A newly flagged
  // function goes in at its index, not at the end.
  EXPECT_EQ(flagged, (std::vector<std::string>{"GetIsCreature", "GetIsClass", "GetIsRace", "GetIsSex", "GetInFaction",
                                               "GetIsID", "GetIsReference", "GetIsPlayableRace", "IsChild",
                                               "IsInList", "GetIsFormType", "GetIsVoiceType", "GetIsCreatureType",
                                               "GetAllowWorldInteractions", "GetIsAliasRef"}));
  // Every flagged function with an evaluator; GetIsFormType is no condition function.
  std::vector<std::string> evaluated = flagged;
  evaluated.erase(std::find(evaluated.begin(), evaluated.end(), "GetIsFormType"));
  // Fourteen names remain, still in table order, because erase keeps the order of the others.
  EXPECT_EQ(tested, evaluated);
}

// Checks the lists at the top from both sides: the listed names must have evaluators, and the
// number of evaluators in the whole table is fixed, so one that is added or lost elsewhere is
// noticed as well.
TEST(ConditionFunctionTable, TheConditionFunctionsAreThoseTheEditorAnswersWithTheRestOfTheThreeHundredNinetyOne) {
  struct ListCase {
    const char* name;
    const char* list;
    size_t count;
  } lists[] = {{"real tests", kEvaluatedReal, 26},
               {"-1", kEvaluatedMinusOne, 9},
               {"1", kEvaluatedOne, 2},
               {"0", kEvaluatedZero, 231}};
  // A set, so that a name found in two lists, or twice in one, is stored once and lowers the size
  // checked below.
  std::set<std::string> answered;
  for (const ListCase& c : lists) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> names = Names(c.list);
    // The size per list shows which list lost or gained a name; the total further down could not
    // tell.
    EXPECT_EQ(names.size(), c.count);
    for (const std::string& name : names) {
      EXPECT_TRUE(IsConditionFunction(name.c_str())) << name;
      answered.insert(name);
    }
  }
  // 268 distinct names leave 391 - 268 = 123 condition functions that are in none of the four
  // lists.
  EXPECT_EQ(answered.size(), 268u);
  // The flagged functions are condition functions, except GetIsFormType; so
  // are those the data names in its conditions; the commands are not.
  for (const char* name : {"GetIsCreature", "GetIsClass", "GetIsAliasRef", "GetIsCreatureType", "GetStage", "GetStageDone",
                           "GetDistance", "GetQuestRunning", "GetActorValue", "GetGlobalValue", "GetVMQuestVariable",
                           "IsSceneActionComplete", "GetEventData"}) {
    EXPECT_TRUE(IsConditionFunction(name)) << name;
  }
  for (const char* name : {"GetIsFormType", "SetStage", "AddItem", "ShowMessage", "StartQuest", "Sin", "Abs", "PlaceAtMe",
                           "GetSelf", "GetLinkedRef", "GetButtonPressed"}) {
    // Without an evaluator a function cannot be used in a condition even though the table holds
    // it. GetIsFormType belongs here in spite of its speaker-base flag.
    EXPECT_FALSE(IsConditionFunction(name)) << name;
  }
  uint32_t conditionFunctions = 0;
  for (uint16_t index = 0; index < ConditionFunctionTable::kFunctionCount; ++index) {
    conditionFunctions += ConditionFunctionTable::GetFunction(index)->m_evaluator != nullptr ? 1 : 0;
  }
  // The count covers the whole table, so 727 - 391 = 336 entries have no evaluator. A change to an
  // evaluator that touches none of the names above still shows here.
  EXPECT_EQ(conditionFunctions, 391u);
  // The loop stops before the closing entry, so that entry is checked by itself and is not part of
  // the 391.
  EXPECT_EQ(ConditionFunctionTable::GetClosingEntry()->m_evaluator, nullptr);
}

// Parameter types are compared as numbers. A few functions are checked exactly; then rules that
// hold for the whole table catch a list that is malformed in a function not named here.
TEST(ConditionFunctionTable, ConditionFunctionsCarryTheirParametersAndTheListsKeepTheTypeRules) {
  struct Case {
    const char* function;
    std::vector<uint32_t> types;
  } cases[] = {
      {"GetDistance", {4}},        {"GetStage", {14}},          {"GetStageDone", {14, 23}},      {"GetActorValue", {5}},
      {"GetPos", {8}},             {"GetInCellParam", {9, 4}},  {"GetIsSex", {18}},              {"HasKeyword", {59}},
      {"GetWithinDistance", {4, 2}}, {"GetEventData", {46, 47, 48}}, {"GetZELTValue", {44, 45}}, {"GetVMQuestVariable", {14, 76}},
      {"GetLocAliasRefTypeAliveCount", {63, 60}}, {"IsNullPackageData", {71}}, {"GetDead", {}}, {"IsChild", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    const int32_t index = ConditionFunctionTable::FindFunction(c.function);
    // The index is cast to uint16_t for the next call, so a failed lookup has to end the test
    // here.
    ASSERT_GE(index, 0);
    // Starts at a value that no case expects, so the test fails if GetParameters leaves count
    // untouched. This matters for GetDead and IsChild, where a start value of 0 would pass by
    // chance.
    uint32_t count = 99;
    const ScriptParamInfo* params = ConditionFunctionTable::GetParameters(uint16_t(index), &count);
    // Must stop the test on a mismatch, since the loop below indexes c.types up to count and would
    // read past its end.
    ASSERT_EQ(count, c.types.size());
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(params[i].m_type, c.types[i]) << i;
  }
  // Every list: only condition functions have one; at most three; a named,
  // known type each; optional ones last; the types that follow another
  // parameter stand where that parameter is (Stage and VM variable names
  // after a form, ZELT value data second, event data third).
  for (uint16_t index = 0; index < ConditionFunctionTable::kFunctionCount; ++index) {
    uint32_t count = 0;
    const ScriptParamInfo* params = ConditionFunctionTable::GetParameters(index, &count);
    // Functions without parameters are skipped before params is read, so the checks below do not
    // depend on what pointer comes with an empty list.
    if (count == 0) continue;
    SCOPED_TRACE(ConditionFunctionTable::GetFunction(index)->m_name);
    // GetIsFormType is the one exception: it may have a parameter list although it has no
    // evaluator.
    EXPECT_TRUE(ConditionFunctionTable::GetFunction(index)->m_evaluator != nullptr ||
                index == ConditionFunctionTable::kGetIsFormType);
    ASSERT_LE(count, 3u);
    // Remembers whether an optional parameter has been seen in this function's list, and is reset
    // for the next function.
    bool optional = false;
    for (uint32_t i = 0; i < count; ++i) {
      EXPECT_NE(params[i].m_name[0], '\0');
      EXPECT_LT(params[i].m_type, ConditionFunctionTable::kParamTypeCount);
      EXPECT_NE(params[i].m_type, 75u);
      // Once a parameter is optional, the ones behind it must be too: required, optional, optional
      // passes, while optional, required fails at the second.
      if (optional) {
        EXPECT_NE(params[i].m_optional, 0u) << i;
      }
      // Updated only after the check above, so the first optional parameter is not itself held to
      // the rule.
      optional = optional || params[i].m_optional != 0;
      const uint32_t type = params[i].m_type;
      // These two types name something inside the form given by the first parameter. GetStageDone
      // has {14, 23} and GetVMQuestVariable {14, 76}: the dependent type is at position 1, and
      // parameter 0 must be a form.
      if (type == 23 || type == 76) {
        EXPECT_TRUE(i == 1 && ConditionFunctionTable::IsFormParameter(index, 0)) << i;
      }
      // As in GetZELTValue, {44, 45}: type 45 depends on the parameter before it and has no
      // meaning in first place.
      if (type == 45) {
        EXPECT_EQ(i, 1u);
      }
      // As in GetEventData, {46, 47, 48}, where type 48 is the last of the three.
      if (type == 48) {
        EXPECT_EQ(i, 2u);
      }
    }
  }
}
