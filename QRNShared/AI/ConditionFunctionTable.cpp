/*
 * Holds the editor's fixed tables of script functions, parameter types and parameter lists, and
 * answers lookups on them by index, opcode or name. The index is the key that ties them together:
 * it is a function's place in the table, its opcode less 0x1000, the number inside its Evaluate
 * handler where it has one, and the key of its parameter row. GetParameters and
 * GetScriptParameters turn an index into a list, and the small tests read types, forms and flags
 * from such results. The tables are constant, so returned pointers lead into them and callers free
 * nothing. Moving a row therefore means changing each of these places together.
 */
#include "QRNShared/AI/ConditionFunctionTable.h"

#include <strings.h>

#include "QRNShared/AI/ConditionEvaluators.h"
#include "QRNShared/QRNForms/Gameplay/ScriptCommandHandlers.h"

using namespace ConditionEvaluators;

namespace {

namespace command_handlers = ScriptCommandHandlers;

// The evaluator of the condition functions the editor has no answer for:
// true, the result left as the caller set it.
bool EvalTrueWithoutResult(QRNForm*, uintptr_t, uintptr_t, double*) { return true; }

// The script functions in opcode order (0x1000 + index), then the closing
// entry. Flag 1 marks the functions the editor tests on a speaker's base;
// the evaluator is null for a function that is no condition function; the
// last field marks the functions that run on a reference.
const ConditionFunction kScriptFunctions[ConditionFunctionTable::kFunctionCount + 1] = {
    {"GetWantBlocking", "", 0x1000, 0, &EvalTrueWithoutResult, 0},  // 0
    {"GetDistance", "", 0x1001, 0, &EvalTrueWithoutResult, 1},  // 1
    {"AddItem", "", 0x1002, 0, nullptr, 0},  // 2
    {"SetEssential", "", 0x1003, 0, nullptr, 0, &command_handlers::Run<&command_handlers::ResultZero>},  // 3
    {"Rotate", "", 0x1004, 0, nullptr, 0},  // 4
    {"GetLocked", "", 0x1005, 0, &EvalTrueWithoutResult, 0},  // 5
    {"GetPos", "", 0x1006, 0, &EvalTrueWithoutResult, 0},  // 6
    {"SetPos", "", 0x1007, 0, nullptr, 0},  // 7
    {"GetAngle", "", 0x1008, 0, &EvalTrueWithoutResult, 0},  // 8
    {"SetAngle", "", 0x1009, 0, nullptr, 0},  // 9
    {"GetStartingPos", "", 0x100A, 0, &EvalTrueWithoutResult, 0},  // 10
    {"GetStartingAngle", "", 0x100B, 0, &EvalTrueWithoutResult, 0},  // 11
    {"GetSecondsPassed", "", 0x100C, 0, &EvalTrueWithoutResult, 0},  // 12
    {"Activate", "", 0x100D, 0, nullptr, 0},  // 13
    {"GetActorValue", "GetAV", 0x100E, 0, &EvalTrueWithoutResult, 0},  // 14
    {"SetActorValue", "SetAV", 0x100F, 0, nullptr, 0},  // 15
    {"ModActorValue", "ModAV", 0x1010, 0, nullptr, 0},  // 16
    {"SetAtStart", "", 0x1011, 0, nullptr, 0},  // 17
    {"GetCurrentTime", "", 0x1012, 0, &EvalTrueWithoutResult, 0},  // 18
    {"PlayGroup", "", 0x1013, 0, nullptr, 0},  // 19
    {"LoopGroup", "", 0x1014, 0, nullptr, 0},  // 20
    {"SkipAnim", "", 0x1015, 0, nullptr, 0},  // 21
    {"StartCombat", "", 0x1016, 0, nullptr, 0},  // 22
    {"StopCombat", "", 0x1017, 0, nullptr, 0},  // 23
    {"GetScale", "", 0x1018, 0, &EvalTrueWithoutResult, 0},  // 24
    {"IsMoving", "", 0x1019, 0, &EvalZero, 0, &command_handlers::Run<&command_handlers::Evaluate<25>>},  // 25
    {"IsTurning", "", 0x101A, 0, &EvalZero, 0, &command_handlers::Run<&command_handlers::Evaluate<26>>},  // 26
    {"GetLineOfSight", "GetLOS", 0x101B, 0, &EvalTrueWithoutResult, 0},  // 27
    {"AddSpell", "", 0x101C, 0, nullptr, 0},  // 28
    {"RemoveSpell", "", 0x101D, 0, nullptr, 0},  // 29
    {"Cast", "", 0x101E, 0, nullptr, 0},  // 30
    {"GetButtonPressed", "", 0x101F, 0, nullptr, 0},  // 31
    {"GetInSameCell", "", 0x1020, 0, &EvalGetInSameCell, 0},  // 32
    {"Enable", "", 0x1021, 0, nullptr, 0},  // 33
    {"Disable", "", 0x1022, 0, nullptr, 0},  // 34
    {"GetDisabled", "", 0x1023, 0, &EvalTrueWithoutResult, 0},  // 35
    {"MenuMode", "", 0x1024, 0, &EvalTrueWithoutResult, 0},  // 36
    {"PlaceAtMe", "", 0x1025, 0, nullptr, 0},  // 37
    {"PlaySound", "", 0x1026, 0, nullptr, 0},  // 38
    {"GetDisease", "", 0x1027, 0, nullptr, 0},  // 39
    {"FailAllObjectives", "", 0x1028, 0, nullptr, 0, &command_handlers::Run<&command_handlers::FailAllObjectives>},  // 40
    {"GetClothingValue", "", 0x1029, 0, nullptr, 0},  // 41
    {"SameFaction", "", 0x102A, 0, &EvalZero, 0},  // 42
    {"SameRace", "", 0x102B, 0, &EvalSameRace, 0},  // 43
    {"SameSex", "", 0x102C, 0, &EvalSameSex, 0},  // 44
    {"GetDetected", "", 0x102D, 0, &EvalTrueWithoutResult, 0},  // 45
    {"GetDead", "", 0x102E, 0, &EvalTrueWithoutResult, 0},  // 46
    {"GetItemCount", "", 0x102F, 0, &EvalTrueWithoutResult, 0},  // 47
    {"GetGold", "", 0x1030, 0, &EvalTrueWithoutResult, 0},  // 48
    {"GetSleeping", "", 0x1031, 0, &EvalTrueWithoutResult, 0},  // 49
    {"GetTalkedToPC", "", 0x1032, 0, &EvalZero, 0},  // 50
    {"Say", "", 0x1033, 0, nullptr, 0, &command_handlers::Run<&command_handlers::ResultZero>},  // 51
    {"SayTo", "", 0x1034, 0, nullptr, 0, &command_handlers::Run<&command_handlers::ResultZero>},  // 52
    {"GetScriptVariable", "", 0x1035, 0, &EvalTrueWithoutResult, 0},  // 53
    {"StartQuest", "", 0x1036, 0, nullptr, 0},  // 54
    {"StopQuest", "", 0x1037, 0, nullptr, 0},  // 55
    {"GetQuestRunning", "GetQR", 0x1038, 0, &EvalTrueWithoutResult, 0},  // 56
    {"SetStage", "", 0x1039, 0, nullptr, 0},  // 57
    {"GetStage", "", 0x103A, 0, &EvalTrueWithoutResult, 0},  // 58
    {"GetStageDone", "", 0x103B, 0, &EvalTrueWithoutResult, 0},  // 59
    {"GetFactionRankDifference", "", 0x103C, 0, &EvalZero, 0},  // 60
    {"GetAlarmed", "", 0x103D, 0, &EvalTrueWithoutResult, 0},  // 61
    {"IsRaining", "", 0x103E, 0, &EvalTrueWithoutResult, 0},  // 62
    {"GetAttacked", "", 0x103F, 0, &EvalTrueWithoutResult, 0},  // 63
    {"GetIsCreature", "", 0x1040, 1, &EvalTrueWithoutResult, 1},  // 64
    {"GetLockLevel", "", 0x1041, 0, &EvalTrueWithoutResult, 0},  // 65
    {"GetShouldAttack", "", 0x1042, 0, &EvalTrueWithoutResult, 0},  // 66
    {"GetInCell", "", 0x1043, 0, &EvalGetInCell, 0},  // 67
    {"GetIsClass", "", 0x1044, 1, &EvalGetIsClass, 1},  // 68
    {"GetIsRace", "", 0x1045, 1, &EvalGetIsRace, 1},  // 69
    {"GetIsSex", "", 0x1046, 1, &EvalGetIsSex, 1},  // 70
    {"GetInFaction", "", 0x1047, 1, &EvalGetInFaction, 1},  // 71
    {"GetIsID", "", 0x1048, 1, &EvalGetIsID, 1},  // 72
    {"GetFactionRank", "", 0x1049, 0, &EvalMinusOne, 0},  // 73
    {"GetGlobalValue", "", 0x104A, 0, &EvalTrueWithoutResult, 0},  // 74
    {"IsSnowing", "", 0x104B, 0, &EvalTrueWithoutResult, 0},  // 75
    {"FastTravel", "ft", 0x104C, 0, nullptr, 0},  // 76
    {"GetRandomPercent", "", 0x104D, 0, &EvalTrueWithoutResult, 0},  // 77
    {"RemoveMusic", "", 0x104E, 0, nullptr, 0},  // 78
    {"GetQuestVariable", "", 0x104F, 0, &EvalTrueWithoutResult, 0},  // 79
    {"GetLevel", "", 0x1050, 0, &EvalZero, 0},  // 80
    {"IsRotating", "", 0x1051, 0, &EvalZero, 0},  // 81
    {"RemoveItem", "", 0x1052, 0, nullptr, 0},  // 82
    {"GetLeveledEncounterValue", "", 0x1053, 0, nullptr, 0},  // 83
    {"GetDeadCount", "", 0x1054, 0, &EvalZero, 0},  // 84
    {"AddToMap", "ShowMap", 0x1055, 0, nullptr, 0},  // 85
    {"StartConversation", "", 0x1056, 0, nullptr, 0},  // 86
    {"Drop", "", 0x1057, 0, nullptr, 0, &command_handlers::Run<&command_handlers::Drop>},  // 87
    {"AddTopic", "", 0x1058, 0, nullptr, 0},  // 88
    {"ShowMessage", "", 0x1059, 0, nullptr, 0},  // 89
    {"SetAlert", "", 0x105A, 0, nullptr, 0},  // 90
    {"GetIsAlerted", "", 0x105B, 0, &EvalZero, 0},  // 91
    {"Look", "", 0x105C, 0, nullptr, 0},  // 92
    {"StopLook", "", 0x105D, 0, nullptr, 0},  // 93
    {"EvaluatePackage", "evp", 0x105E, 0, nullptr, 0},  // 94
    {"SendAssaultAlarm", "", 0x105F, 0, nullptr, 0},  // 95
    {"EnablePlayerControls", "epc", 0x1060, 0, nullptr, 0},  // 96
    {"DisablePlayerControls", "dpc", 0x1061, 0, nullptr, 0},  // 97
    {"GetPlayerControlsDisabled", "gpc", 0x1062, 0, &EvalZero, 0},  // 98
    {"GetHeadingAngle", "", 0x1063, 0, &EvalZero, 0},  // 99
    {"PickIdle", "", 0x1064, 0, nullptr, 0},  // 100
    {"IsWeaponMagicOut", "", 0x1065, 0, &EvalZero, 0},  // 101
    {"IsTorchOut", "", 0x1066, 0, &EvalZero, 0},  // 102
    {"IsShieldOut", "", 0x1067, 0, &EvalZero, 0},  // 103
    {"CreateDetectionEvent", "", 0x1068, 0, nullptr, 0},  // 104
    {"IsActionRef", "", 0x1069, 0, &EvalTrueWithoutResult, 0, &command_handlers::Run<&command_handlers::ResultZero>},  // 105
    {"IsFacingUp", "", 0x106A, 0, &EvalZero, 0},  // 106
    {"GetKnockedState", "", 0x106B, 0, &EvalZero, 0},  // 107
    {"GetWeaponAnimType", "", 0x106C, 0, &EvalZero, 0},  // 108
    {"IsWeaponSkillType", "", 0x106D, 0, &EvalZero, 0, &command_handlers::Run<&command_handlers::Evaluate<109>>},  // 109
    {"GetCurrentAIPackage", "", 0x106E, 0, &EvalZero, 0},  // 110
    {"IsWaiting", "", 0x106F, 0, &EvalZero, 0},  // 111
    {"IsIdlePlaying", "", 0x1070, 0, &EvalZero, 0},  // 112
    {"CompleteQuest", "", 0x1071, 0, nullptr, 0},  // 113
    {"Lock", "", 0x1072, 0, nullptr, 0},  // 114
    {"UnLock", "", 0x1073, 0, nullptr, 0, &command_handlers::Run<&command_handlers::UnLock>},  // 115
    {"IsIntimidatedbyPlayer", "", 0x1074, 0, &EvalZero, 0},  // 116
    {"IsPlayerInRegion", "", 0x1075, 0, &EvalZero, 0},  // 117
    {"GetActorAggroRadiusViolated", "", 0x1076, 0, &EvalZero, 0},  // 118
    {"GetCrimeKnown", "", 0x1077, 0, &EvalTrueWithoutResult, 0},  // 119
    {"SetEnemy", "", 0x1078, 0, nullptr, 0},  // 120
    {"SetAlly", "", 0x1079, 0, nullptr, 0},  // 121
    {"GetCrime", "", 0x107A, 0, &EvalZero, 0},  // 122
    {"IsGreetingPlayer", "", 0x107B, 0, &EvalZero, 0},  // 123
    {"StartMisterSandMan", "", 0x107C, 0, nullptr, 0},  // 124
    {"IsGuard", "", 0x107D, 0, &EvalZero, 0, &command_handlers::Run<&command_handlers::Evaluate<125>>},  // 125
    {"StartCannibal", "", 0x107E, 0, nullptr, 0},  // 126
    {"HasBeenEaten", "", 0x107F, 0, &EvalZero, 0},  // 127
    {"GetStaminaPercentage", "GetStamina", 0x1080, 0, &EvalTrueWithoutResult, 0},  // 128
    {"GetPCIsClass", "", 0x1081, 0, &EvalTrueWithoutResult, 0},  // 129
    {"GetPCIsRace", "", 0x1082, 0, &EvalTrueWithoutResult, 0},  // 130
    {"GetPCIsSex", "", 0x1083, 0, &EvalTrueWithoutResult, 0},  // 131
    {"GetPCInFaction", "", 0x1084, 0, &EvalTrueWithoutResult, 0},  // 132
    {"SameFactionAsPC", "", 0x1085, 0, &EvalTrueWithoutResult, 0},  // 133
    {"SameRaceAsPC", "", 0x1086, 0, &EvalTrueWithoutResult, 0},  // 134
    {"SameSexAsPC", "", 0x1087, 0, &EvalTrueWithoutResult, 0},  // 135
    {"GetIsReference", "", 0x1088, 1, &EvalGetIsReference, 1},  // 136
    {"SetFactionRank", "", 0x1089, 0, nullptr, 0},  // 137
    {"ModFactionRank", "", 0x108A, 0, nullptr, 0},  // 138
    {"KillActor", "kill", 0x108B, 0, nullptr, 0},  // 139
    {"ResurrectActor", "resurrect", 0x108C, 0, nullptr, 0},  // 140
    {"IsTalking", "", 0x108D, 0, &EvalZero, 0},  // 141
    {"GetWalkSpeed", "GetWalk", 0x108E, 0, &EvalTrueWithoutResult, 0},  // 142
    {"GetCurrentAIProcedure", "", 0x108F, 0, &EvalZero, 0},  // 143
    {"GetTrespassWarningLevel", "", 0x1090, 0, &EvalMinusOne, 0},  // 144
    {"IsTrespassing", "", 0x1091, 0, &EvalZero, 0},  // 145
    {"IsInMyOwnedCell", "", 0x1092, 0, &EvalZero, 0},  // 146
    {"GetWindSpeed", "", 0x1093, 0, &EvalTrueWithoutResult, 0},  // 147
    {"GetCurrentWeatherPercent", "getweatherpct", 0x1094, 0, &EvalTrueWithoutResult, 0},  // 148
    {"GetIsCurrentWeather", "getweather", 0x1095, 0, &EvalTrueWithoutResult, 0},  // 149
    {"IsContinuingPackagePCNear", "", 0x1096, 0, &EvalZero, 0},  // 150
    {"SetCrimeFaction", "", 0x1097, 0, nullptr, 0},  // 151
    {"GetIsCrimeFaction", "", 0x1098, 0, &EvalTrueWithoutResult, 0},  // 152
    {"CanHaveFlames", "", 0x1099, 0, &EvalZero, 0},  // 153
    {"HasFlames", "", 0x109A, 0, &EvalZero, 0},  // 154
    {"AddFlames", "", 0x109B, 0, nullptr, 0},  // 155
    {"RemoveFlames", "", 0x109C, 0, nullptr, 0},  // 156
    {"GetOpenState", "", 0x109D, 0, &EvalZero, 0},  // 157
    {"MoveToMarker", "MoveTo", 0x109E, 0, nullptr, 0},  // 158
    {"GetSitting", "", 0x109F, 0, &EvalTrueWithoutResult, 0},  // 159
    {"GetFurnitureMarkerID", "", 0x10A0, 0, nullptr, 0},  // 160
    {"GetIsCurrentPackage", "", 0x10A1, 0, &EvalZero, 0},  // 161
    {"IsCurrentFurnitureRef", "", 0x10A2, 0, &EvalTrueWithoutResult, 0},  // 162
    {"IsCurrentFurnitureObj", "", 0x10A3, 0, &EvalTrueWithoutResult, 0},  // 163
    {"SetSize", "CSize", 0x10A4, 0, nullptr, 0},  // 164
    {"RemoveMe", "", 0x10A5, 0, nullptr, 0},  // 165
    {"DropMe", "", 0x10A6, 0, nullptr, 0},  // 166
    {"GetFactionReaction", "", 0x10A7, 0, &EvalTrueWithoutResult, 0},  // 167
    {"SetFactionReaction", "", 0x10A8, 0, nullptr, 0},  // 168
    {"ModFactionReaction", "", 0x10A9, 0, nullptr, 0},  // 169
    {"GetDayOfWeek", "", 0x10AA, 0, &EvalZero, 0, &command_handlers::Run<&command_handlers::Evaluate<170>>},  // 170
    {"IgnoreCrime", "", 0x10AB, 0, nullptr, 0},  // 171
    {"GetTalkedToPCParam", "", 0x10AC, 0, &EvalZero, 0},  // 172
    {"RemoveAllItems", "", 0x10AD, 0, nullptr, 0},  // 173
    {"WakeUpPC", "", 0x10AE, 0, nullptr, 0},  // 174
    {"IsPCSleeping", "", 0x10AF, 0, &EvalZero, 0, &command_handlers::Run<&command_handlers::Evaluate<175>>},  // 175
    {"IsPCAMurderer", "", 0x10B0, 0, &EvalZero, 0, &command_handlers::Run<&command_handlers::Evaluate<176>>},  // 176
    {"SetCombatStyle", "setcs", 0x10B1, 0, nullptr, 0},  // 177
    {"PlaySound3D", "", 0x10B2, 0, nullptr, 0},  // 178
    {"SelectPlayerSpell", "spspell", 0x10B3, 0, nullptr, 0},  // 179
    {"HasSameEditorLocAsRef", "", 0x10B4, 0, &EvalZero, 0},  // 180
    {"HasSameEditorLocAsRefAlias", "", 0x10B5, 0, &EvalZero, 0},  // 181
    {"GetEquipped", "", 0x10B6, 0, &EvalTrueWithoutResult, 0},  // 182
    {"Wait", "", 0x10B7, 0, nullptr, 0},  // 183
    {"StopWaiting", "", 0x10B8, 0, nullptr, 0},  // 184
    {"IsSwimming", "", 0x10B9, 0, &EvalZero, 0, &command_handlers::Run<&command_handlers::Evaluate<185>>},  // 185
    {"ScriptEffectElapsedSeconds", "", 0x10BA, 0, nullptr, 0},  // 186
    {"SetCellPublicFlag", "setpublic", 0x10BB, 0, nullptr, 0},  // 187
    {"GetPCSleepHours", "", 0x10BC, 0, nullptr, 0},  // 188
    {"SetPCSleepHours", "", 0x10BD, 0, nullptr, 0},  // 189
    {"GetAmountSoldStolen", "", 0x10BE, 0, &EvalZero, 0},  // 190
    {"ModAmountSoldStolen", "", 0x10BF, 0, nullptr, 0},  // 191
    {"GetIgnoreCrime", "", 0x10C0, 0, &EvalZero, 0},  // 192
    {"GetPCExpelled", "", 0x10C1, 0, &EvalZero, 0},  // 193
    {"SetPCExpelled", "", 0x10C2, 0, nullptr, 0},  // 194
    {"GetPCFactionMurder", "", 0x10C3, 0, &EvalZero, 0},  // 195
    {"SetPCFactionMurder", "", 0x10C4, 0, nullptr, 0},  // 196
    {"GetPCEnemyofFaction", "", 0x10C5, 0, &EvalZero, 0},  // 197
    {"SetPCEnemyofFaction", "", 0x10C6, 0, nullptr, 0},  // 198
    {"GetPCFactionAttack", "", 0x10C7, 0, &EvalZero, 0},  // 199
    {"SetPCFactionAttack", "", 0x10C8, 0, nullptr, 0},  // 200
    {"StartScene", "", 0x10C9, 0, nullptr, 0},  // 201
    {"StopScene", "", 0x10CA, 0, nullptr, 0},  // 202
    {"GetDestroyed", "", 0x10CB, 0, &EvalZero, 0},  // 203
    {"SetDestroyed", "", 0x10CC, 0, nullptr, 0},  // 204
    {"GetActionRef", "getAR", 0x10CD, 0, nullptr, 0},  // 205
    {"GetSelf", "this", 0x10CE, 0, nullptr, 0},  // 206
    {"GetContainer", "", 0x10CF, 0, nullptr, 0},  // 207
    {"GetForceRun", "", 0x10D0, 0, &EvalTrueWithoutResult, 0},  // 208
    {"SetForceRun", "", 0x10D1, 0, nullptr, 0},  // 209
    {"GetForceSneak", "", 0x10D2, 0, &EvalTrueWithoutResult, 0},  // 210
    {"SetForceSneak", "", 0x10D3, 0, nullptr, 0},  // 211
    {"AdvancePCSkill", "AdvSkill", 0x10D4, 0, nullptr, 0},  // 212
    {"AdvancePCLevel", "AdvLevel", 0x10D5, 0, nullptr, 0},  // 213
    {"HasMagicEffect", "", 0x10D6, 0, &EvalZero, 0},  // 214
    {"GetDefaultOpen", "", 0x10D7, 0, &EvalGetDefaultOpen, 0},  // 215
    {"SetDefaultOpen", "", 0x10D8, 0, nullptr, 0},  // 216
    {"ShowClassMenu", "", 0x10D9, 0, nullptr, 0},  // 217
    {"ShowRaceMenu", "SetPlayerRace", 0x10DA, 0, nullptr, 0},  // 218
    {"GetAnimAction", "", 0x10DB, 0, &EvalMinusOne, 0, &command_handlers::Run<&command_handlers::Evaluate<219>>},  // 219
    {"ShowNameMenu", "", 0x10DC, 0, nullptr, 0},  // 220
    {"SetOpenState", "", 0x10DD, 0, nullptr, 0},  // 221
    {"ResetReference", "RecycleActor", 0x10DE, 0, nullptr, 0},  // 222
    {"IsSpellTarget", "", 0x10DF, 0, &EvalZero, 0},  // 223
    {"GetZELTMode", "", 0x10E0, 0, &EvalZero, 0},  // 224
    {"GetPersuasionNumber", "", 0x10E1, 0, &EvalZero, 0},  // 225
    {"GetVampireFeed", "", 0x10E2, 0, &EvalZero, 0},  // 226
    {"GetCannibal", "", 0x10E3, 0, &EvalZero, 0},  // 227
    {"GetIsClassDefault", "", 0x10E4, 0, &EvalZero, 0},  // 228
    {"GetClassDefaultMatch", "", 0x10E5, 0, &EvalZero, 0},  // 229
    {"GetInCellParam", "", 0x10E6, 0, &EvalGetInCell, 0},  // 230
    {"UnusedFunction1", "", 0x10E7, 0, nullptr, 0},  // 231
    {"GetCombatTarget", "", 0x10E8, 0, nullptr, 0},  // 232
    {"GetPackageTarget", "", 0x10E9, 0, nullptr, 0},  // 233
    {"ShowSpellMaking", "", 0x10EA, 0, nullptr, 0},  // 234
    {"GetZeltTargetHeight", "", 0x10EB, 0, &EvalZero, 0},  // 235
    {"SetGhost", "", 0x10EC, 0, nullptr, 0},  // 236
    {"GetIsGhost", "", 0x10ED, 0, &EvalZero, 0},  // 237
    {"EquipItem", "EquipObject", 0x10EE, 0, nullptr, 0},  // 238
    {"UnequipItem", "UnEquipObject", 0x10EF, 0, nullptr, 0},  // 239
    {"SetClass", "", 0x10F0, 0, nullptr, 0},  // 240
    {"SetUnconscious", "", 0x10F1, 0, nullptr, 0},  // 241
    {"GetUnconscious", "", 0x10F2, 0, &EvalZero, 0},  // 242
    {"SetRestrained", "", 0x10F3, 0, nullptr, 0},  // 243
    {"GetRestrained", "", 0x10F4, 0, &EvalZero, 0},  // 244
    {"ForceFlee", "Flee", 0x10F5, 0, nullptr, 0},  // 245
    {"GetIsUsedItem", "", 0x10F6, 0, &EvalGetIsUsedItem, 0},  // 246
    {"GetIsUsedItemType", "", 0x10F7, 0, &EvalGetIsObjectType, 0},  // 247
    {"IsScenePlaying", "", 0x10F8, 0, &EvalTrueWithoutResult, 0},  // 248
    {"IsInDialogueWithPlayer", "", 0x10F9, 0, &EvalTrueWithoutResult, 0},  // 249
    {"GetLocationCleared", "", 0x10FA, 0, &EvalTrueWithoutResult, 0},  // 250
    {"SetLocationCleared", "", 0x10FB, 0, nullptr, 0},  // 251
    {"ForceRefIntoAlias", "", 0x10FC, 0, nullptr, 0},  // 252
    {"EmptyRefAlias", "", 0x10FD, 0, nullptr, 0},  // 253
    {"GetIsPlayableRace", "", 0x10FE, 1, &EvalGetIsPlayableRace, 1},  // 254
    {"GetOffersServicesNow", "", 0x10FF, 0, &EvalZero, 0},  // 255
    {"GetGameSetting", "GetGS", 0x1100, 0, nullptr, 0},  // 256
    {"StopCombatAlarmOnActor", "SCAOnActor", 0x1101, 0, nullptr, 0},  // 257
    {"HasAssociationType", "", 0x1102, 0, &EvalZero, 0},  // 258
    {"HasFamilyRelationship", "Family", 0x1103, 0, &EvalZero, 0},  // 259
    {"SetWeather", "sw", 0x1104, 0, nullptr, 0, &command_handlers::Run<&command_handlers::SetWeather>},  // 260
    {"HasParentRelationship", "IsParent", 0x1105, 0, &EvalZero, 0},  // 261
    {"IsWarningAbout", "", 0x1106, 0, &EvalZero, 0},  // 262
    {"IsWeaponOut", "", 0x1107, 0, &EvalZero, 0},  // 263
    {"HasSpell", "", 0x1108, 0, &EvalZero, 0},  // 264
    {"IsTimePassing", "", 0x1109, 0, &EvalTrueWithoutResult, 0},  // 265
    {"IsPleasant", "", 0x110A, 0, &EvalTrueWithoutResult, 0},  // 266
    {"IsCloudy", "", 0x110B, 0, &EvalTrueWithoutResult, 0},  // 267
    {"TrapUpdate", "", 0x110C, 0, nullptr, 0},  // 268
    {"ShowQuestObjectives", "SQO", 0x110D, 0, nullptr, 0},  // 269
    {"ForceActorValue", "ForceAV", 0x110E, 0, nullptr, 0},  // 270
    {"IncrementPCSkill", "IncPCS", 0x110F, 0, nullptr, 0},  // 271
    {"DoTrap", "", 0x1110, 0, nullptr, 0},  // 272
    {"EnableFastTravel", "EnableFast", 0x1111, 0, nullptr, 0},  // 273
    {"IsSmallBump", "", 0x1112, 0, &EvalZero, 0},  // 274
    {"GetParentRef", "", 0x1113, 0, nullptr, 0},  // 275
    {"PlayBink", "", 0x1114, 0, nullptr, 0},  // 276
    {"GetBaseActorValue", "GetBaseAV", 0x1115, 0, &EvalTrueWithoutResult, 0},  // 277
    {"IsOwner", "", 0x1116, 0, &EvalTrueWithoutResult, 0},  // 278
    {"SetOwnership", "", 0x1117, 0, nullptr, 0},  // 279
    {"IsCellOwner", "", 0x1118, 0, &EvalTrueWithoutResult, 0},  // 280
    {"SetCellOwnership", "", 0x1119, 0, nullptr, 0},  // 281
    {"IsHorseStolen", "", 0x111A, 0, &EvalTrueWithoutResult, 0},  // 282
    {"SetCellFullName", "", 0x111B, 0, nullptr, 0},  // 283
    {"SetActorFullName", "", 0x111C, 0, nullptr, 0},  // 284
    {"IsLeftUp", "", 0x111D, 0, &EvalZero, 0},  // 285
    {"IsSneaking", "", 0x111E, 0, &EvalTrueWithoutResult, 0},  // 286
    {"IsRunning", "", 0x111F, 0, &EvalTrueWithoutResult, 0},  // 287
    {"GetFriendHit", "", 0x1120, 0, &EvalTrueWithoutResult, 0},  // 288
    {"IsInCombat", "", 0x1121, 0, &EvalTrueWithoutResult, 0},  // 289
    {"SetPackDuration", "SPDur", 0x1122, 0, nullptr, 0},  // 290
    {"PlayMagicShaderVisuals", "PMS", 0x1123, 0, nullptr, 0},  // 291
    {"PlayMagicEffectVisuals", "PME", 0x1124, 0, nullptr, 0},  // 292
    {"StopMagicShaderVisuals", "SMS", 0x1125, 0, nullptr, 0},  // 293
    {"StopMagicEffectVisuals", "SME", 0x1126, 0, nullptr, 0},  // 294
    {"ResetInterior", "", 0x1127, 0, nullptr, 0},  // 295
    {"IsAnimPlaying", "", 0x1128, 0, &EvalTrueWithoutResult, 0},  // 296
    {"SetActorAlpha", "SAA", 0x1129, 0, nullptr, 0},  // 297
    {"EnableLinkedPathPoints", "", 0x112A, 0, nullptr, 0},  // 298
    {"DisableLinkedPathPoints", "", 0x112B, 0, nullptr, 0},  // 299
    {"IsInInterior", "", 0x112C, 0, &EvalTrueWithoutResult, 0},  // 300
    {"ForceWeather", "fw", 0x112D, 0, nullptr, 0, &command_handlers::Run<&command_handlers::ForceWeather>},  // 301
    {"ToggleActorsAI", "", 0x112E, 0, nullptr, 0},  // 302
    {"IsActorsAIOff", "", 0x112F, 0, nullptr, 0},  // 303
    {"IsWaterObject", "", 0x1130, 0, &EvalIsWaterObject, 0, &command_handlers::Run<&command_handlers::Evaluate<304>>},  // 304
    {"GetPlayerAction", "", 0x1131, 0, &EvalTrueWithoutResult, 0},  // 305
    {"IsActorUsingATorch", "", 0x1132, 0, &EvalTrueWithoutResult, 0},  // 306
    {"SetLevel", "", 0x1133, 0, nullptr, 0},  // 307
    {"ResetFallDamageTimer", "", 0x1134, 0, nullptr, 0},  // 308
    {"IsXBox", "", 0x1135, 0, &EvalZero, 0, &command_handlers::Run<&command_handlers::Evaluate<309>>},  // 309
    {"GetInWorldspace", "", 0x1136, 0, &EvalGetInWorldspace, 0},  // 310
    {"ModPCMiscStat", "ModPCMS", 0x1137, 0, nullptr, 0},  // 311
    {"GetPCMiscStat", "GetPCMS", 0x1138, 0, &EvalTrueWithoutResult, 0},  // 312
    {"GetPairedAnimation", "GPA", 0x1139, 0, &EvalTrueWithoutResult, 0},  // 313
    {"IsActorAVictim", "", 0x113A, 0, &EvalTrueWithoutResult, 0},  // 314
    {"GetTotalPersuasionNumber", "", 0x113B, 0, &EvalZero, 0},  // 315
    {"SetScale", "", 0x113C, 0, nullptr, 0},  // 316
    {"ModScale", "", 0x113D, 0, nullptr, 0},  // 317
    {"GetIdleDoneOnce", "", 0x113E, 0, &EvalTrueWithoutResult, 0},  // 318
    {"KillAllActors", "killall", 0x113F, 0, nullptr, 0},  // 319
    {"GetNoRumors", "", 0x1140, 0, &EvalGetNoRumors, 0},  // 320
    {"SetNoRumors", "", 0x1141, 0, nullptr, 0},  // 321
    {"Dispel", "", 0x1142, 0, nullptr, 0},  // 322
    {"GetCombatState", "", 0x1143, 0, &EvalZero, 0},  // 323
    {"TriggerHitShader", "ths", 0x1144, 0, nullptr, 0},  // 324
    {"GetWithinPackageLocation", "", 0x1145, 0, &EvalZero, 0},  // 325
    {"Reset3DState", "", 0x1146, 0, nullptr, 0},  // 326
    {"IsRidingHorse", "", 0x1147, 0, &EvalZero, 0},  // 327
    {"DispelAllSpells", "", 0x1148, 0, nullptr, 0},  // 328
    {"IsFleeing", "", 0x1149, 0, &EvalZero, 0},  // 329
    {"AddAchievement", "", 0x114A, 0, nullptr, 0},  // 330
    {"DuplicateAllItems", "", 0x114B, 0, nullptr, 0},  // 331
    {"IsInDangerousWater", "", 0x114C, 0, &EvalZero, 0},  // 332
    {"EssentialDeathReload", "", 0x114D, 0, nullptr, 0},  // 333
    {"SetShowQuestItems", "", 0x114E, 0, nullptr, 0},  // 334
    {"DuplicateNPCStats", "", 0x114F, 0, nullptr, 0},  // 335
    {"ResetHealth", "", 0x1150, 0, nullptr, 0},  // 336
    {"SetIgnoreFriendlyHits", "sifh", 0x1151, 0, nullptr, 0, &command_handlers::Run<&command_handlers::Evaluate<337>>},  // 337
    {"GetIgnoreFriendlyHits", "gifh", 0x1152, 0, &EvalZero, 0},  // 338
    {"IsPlayersLastRiddenHorse", "", 0x1153, 0, &EvalZero, 0},  // 339
    {"SetActorRefraction", "sar", 0x1154, 0, nullptr, 0},  // 340
    {"SetItemValue", "", 0x1155, 0, nullptr, 0},  // 341
    {"SetRigidBodyMass", "", 0x1156, 0, nullptr, 0},  // 342
    {"ShowViewerStrings", "svs", 0x1157, 0, nullptr, 0},  // 343
    {"ReleaseWeatherOverride", "rwo", 0x1158, 0, nullptr, 0, &command_handlers::Run<&command_handlers::ReleaseWeatherOverride>},  // 344
    {"SetAllReachable", "", 0x1159, 0, nullptr, 0},  // 345
    {"SetAllVisible", "", 0x115A, 0, nullptr, 0},  // 346
    {"SetNoAvoidance", "", 0x115B, 0, nullptr, 0},  // 347
    {"SendTrespassAlarm", "", 0x115C, 0, nullptr, 0},  // 348
    {"SetSceneIsComplex", "", 0x115D, 0, nullptr, 0},  // 349
    {"Autosave", "", 0x115E, 0, nullptr, 0},  // 350
    {"StartMasterFileSeekData", "", 0x115F, 0, nullptr, 0},  // 351
    {"DumpMasterFileSeekData", "", 0x1160, 0, nullptr, 0},  // 352
    {"IsActor", "", 0x1161, 0, &EvalZero, 0},  // 353
    {"IsEssential", "", 0x1162, 0, &EvalZero, 0},  // 354
    {"PreloadMagicEffect", "", 0x1163, 0, nullptr, 0},  // 355
    {"ShowDialogSubtitles", "", 0x1164, 0, nullptr, 0},  // 356
    {"SetPlayerResistingArrest", "", 0x1165, 0, nullptr, 0},  // 357
    {"IsPlayerMovingIntoNewSpace", "", 0x1166, 0, &EvalZero, 0},  // 358
    {"GetInCurrentLoc", "", 0x1167, 0, &EvalZero, 0},  // 359
    {"GetInCurrentLocAlias", "", 0x1168, 0, &EvalZero, 0},  // 360
    {"GetTimeDead", "", 0x1169, 0, &EvalZero, 0},  // 361
    {"HasLinkedRef", "", 0x116A, 0, &EvalHasLinkedRef, 0},  // 362
    {"GetLinkedRef", "", 0x116B, 0, nullptr, 0},  // 363
    {"DamageObject", "do", 0x116C, 0, nullptr, 0},  // 364
    {"IsChild", "", 0x116D, 1, &EvalIsChild, 1},  // 365
    {"GetStolenItemValueNoCrime", "", 0x116E, 0, &EvalZero, 0},  // 366
    {"GetLastPlayerAction", "", 0x116F, 0, &EvalZero, 0},  // 367
    {"IsPlayerActionActive", "", 0x1170, 0, &EvalZero, 0},  // 368
    {"SetTalkingActivatorActor", "", 0x1171, 0, nullptr, 0},  // 369
    {"IsTalkingActivatorActor", "", 0x1172, 0, &EvalZero, 0},  // 370
    {"ShowBarterMenu", "sbm", 0x1173, 0, nullptr, 0},  // 371
    {"IsInList", "", 0x1174, 1, &EvalIsInList, 1},  // 372
    {"GetStolenItemValue", "", 0x1175, 0, &EvalZero, 0},  // 373
    {"AddPerk", "", 0x1176, 0, nullptr, 0},  // 374
    {"GetCrimeGoldViolent", "getviolent", 0x1177, 0, &EvalZero, 0},  // 375
    {"GetCrimeGoldNonviolent", "getnonviolent", 0x1178, 0, &EvalZero, 0},  // 376
    {"ShowRepairMenu", "srm", 0x1179, 0, nullptr, 0},  // 377
    {"HasShout", "", 0x117A, 0, &EvalZero, 0},  // 378
    {"AddNote", "AN", 0x117B, 0, nullptr, 0},  // 379
    {"RemoveNote", "RN", 0x117C, 0, nullptr, 0},  // 380
    {"GetHasNote", "GetN", 0x117D, 0, &EvalZero, 0},  // 381
    {"AddToFaction", "Addfac", 0x117E, 0, nullptr, 0},  // 382
    {"RemoveFromFaction", "Removefac", 0x117F, 0, nullptr, 0},  // 383
    {"DamageActorValue", "DamageAV", 0x1180, 0, nullptr, 0},  // 384
    {"RestoreActorValue", "RestoreAV", 0x1181, 0, nullptr, 0},  // 385
    {"TriggerHUDShudder", "hudsh", 0x1182, 0, nullptr, 0},  // 386
    {"GetObjectiveFailed", "", 0x1183, 0, nullptr, 0, &command_handlers::Run<&command_handlers::GetObjectiveFailed>},  // 387
    {"SetObjectiveFailed", "", 0x1184, 0, nullptr, 0, &command_handlers::Run<&command_handlers::SetObjectiveFailed>},  // 388
    {"SetGlobalTimeMultiplier", "sgtm", 0x1185, 0, nullptr, 0},  // 389
    {"GetHitLocation", "", 0x1186, 0, &EvalMinusOne, 0},  // 390
    {"IsPC1stPerson", "pc1st", 0x1187, 0, &EvalZero, 0},  // 391
    {"PurgeCellBuffers", "pcb", 0x1188, 0, nullptr, 0},  // 392
    {"PushActorAway", "", 0x1189, 0, nullptr, 0},  // 393
    {"SetActorsAI", "", 0x118A, 0, nullptr, 0},  // 394
    {"ClearOwnership", "", 0x118B, 0, nullptr, 0},  // 395
    {"GetCauseofDeath", "", 0x118C, 0, &EvalMinusOne, 0},  // 396
    {"IsLimbGone", "", 0x118D, 0, &EvalZero, 0},  // 397
    {"IsWeaponInList", "", 0x118E, 0, &EvalZero, 0},  // 398
    {"PlayIdle", "", 0x118F, 0, nullptr, 0},  // 399
    {"ApplyImageSpaceModifier", "imod", 0x1190, 0, nullptr, 0},  // 400
    {"RemoveImageSpaceModifier", "rimod", 0x1191, 0, nullptr, 0},  // 401
    {"IsBribedbyPlayer", "", 0x1192, 0, &EvalZero, 0},  // 402
    {"GetRelationshipRank", "", 0x1193, 0, &EvalTrueWithoutResult, 0},  // 403
    {"SetRelationshipRank", "", 0x1194, 0, nullptr, 0},  // 404
    {"SetCellImageSpace", "", 0x1195, 0, nullptr, 0},  // 405
    {"ShowChargenMenu", "scgm", 0x1196, 0, nullptr, 0},  // 406
    {"GetZELTValue", "", 0x1197, 0, &EvalZero, 0},  // 407
    {"IsKiller", "", 0x1198, 0, &EvalTrueWithoutResult, 0},  // 408
    {"IsKillerObject", "", 0x1199, 0, &EvalTrueWithoutResult, 0},  // 409
    {"GetFactionCombatReaction", "", 0x119A, 0, &EvalTrueWithoutResult, 0},  // 410
    {"UseWeapon", "", 0x119B, 0, nullptr, 0},  // 411
    {"EvaluateSpellConditions", "esc", 0x119C, 0, nullptr, 0},  // 412
    {"ToggleMotionBlur", "tmb", 0x119D, 0, nullptr, 0},  // 413
    {"Exists", "", 0x119E, 0, &EvalTrueWithoutResult, 0},  // 414
    {"GetGroupMemberCount", "", 0x119F, 0, nullptr, 0},  // 415
    {"GetGroupTargetCount", "", 0x11A0, 0, nullptr, 0},  // 416
    {"SetObjectiveCompleted", "", 0x11A1, 0, nullptr, 0, &command_handlers::Run<&command_handlers::SetObjectiveCompleted>},  // 417
    {"SetObjectiveDisplayed", "", 0x11A2, 0, nullptr, 0, &command_handlers::Run<&command_handlers::SetObjectiveDisplayed>},  // 418
    {"GetObjectiveCompleted", "", 0x11A3, 0, nullptr, 0, &command_handlers::Run<&command_handlers::GetObjectiveCompleted>},  // 419
    {"GetObjectiveDisplayed", "", 0x11A4, 0, nullptr, 0, &command_handlers::Run<&command_handlers::GetObjectiveDisplayed>},  // 420
    {"SetImageSpace", "", 0x11A5, 0, nullptr, 0},  // 421
    {"KelboxRadio", "prad", 0x11A6, 0, nullptr, 0},  // 422
    {"RemovePerk", "", 0x11A7, 0, nullptr, 0},  // 423
    {"DisableAllActors", "DisAA", 0x11A8, 0, nullptr, 0},  // 424
    {"GetIsFormType", "", 0x11A9, 1, nullptr, 1, &command_handlers::Run<&command_handlers::GetIsFormType>},  // 425
    {"GetIsVoiceType", "", 0x11AA, 1, &EvalGetIsVoiceType, 1, &command_handlers::Run<&command_handlers::Evaluate<426>>},  // 426
    {"GetPlantedExplosive", "", 0x11AB, 0, nullptr, 0},  // 427
    {"CompleteAllObjectives", "", 0x11AC, 0, nullptr, 0, &command_handlers::Run<&command_handlers::CompleteAllObjectives>},  // 428
    {"IsScenePackageRunning", "", 0x11AD, 0, &EvalZero, 0},  // 429
    {"GetHealthPercentage", "", 0x11AE, 0, &EvalTrueWithoutResult, 0},  // 430
    {"SetAudioMultithreading", "SAM", 0x11AF, 0, nullptr, 0, &command_handlers::Run<&command_handlers::SetAudioMultithreading>},  // 431
    {"GetIsObjectType", "", 0x11B0, 0, &EvalGetIsObjectType, 0},  // 432
    {"ShowChargenMenuParams", "scgmp", 0x11B1, 0, nullptr, 0},  // 433
    {"GetDialogueEmotion", "", 0x11B2, 0, &EvalZero, 0, &command_handlers::Run<&command_handlers::Evaluate<434>>},  // 434
    {"GetDialogueEmotionValue", "", 0x11B3, 0, &EvalZero, 0, &command_handlers::Run<&command_handlers::Evaluate<435>>},  // 435
    {"ExitGame", "exit", 0x11B4, 0, nullptr, 0},  // 436
    {"GetIsCreatureType", "", 0x11B5, 1, &EvalZero, 1},  // 437
    {"PlayerCreatePotion", "", 0x11B6, 0, nullptr, 0},  // 438
    {"PlayerEnchantObject", "", 0x11B7, 0, nullptr, 0},  // 439
    {"ShowWarning", "", 0x11B8, 0, nullptr, 0},  // 440
    {"EnterTrigger", "", 0x11B9, 0, nullptr, 0},  // 441
    {"MarkForDelete", "", 0x11BA, 0, nullptr, 0},  // 442
    {"SetPlayerAIDriven", "", 0x11BB, 0, nullptr, 0},  // 443
    {"GetInCurrentLocFormList", "", 0x11BC, 0, &EvalZero, 0},  // 444
    {"GetInZone", "", 0x11BD, 0, &EvalZero, 0},  // 445
    {"GetVelocity", "", 0x11BE, 0, &EvalZero, 0},  // 446
    {"GetGraphVariableFloat", "", 0x11BF, 0, &EvalZero, 0},  // 447
    {"HasPerk", "", 0x11C0, 0, &EvalZero, 0},  // 448
    {"GetFactionRelation", "", 0x11C1, 0, &EvalZero, 0},  // 449
    {"IsLastIdlePlayed", "", 0x11C2, 0, &EvalZero, 0},  // 450
    {"SetNPCRadio", "snr", 0x11C3, 0, nullptr, 0},  // 451
    {"SetPlayerTeammate", "", 0x11C4, 0, nullptr, 0},  // 452
    {"GetPlayerTeammate", "", 0x11C5, 0, &EvalZero, 0},  // 453
    {"GetPlayerTeammateCount", "", 0x11C6, 0, &EvalZero, 0},  // 454
    {"OpenActorContainer", "", 0x11C7, 0, nullptr, 0},  // 455
    {"ClearFactionPlayerEnemyFlag", "", 0x11C8, 0, nullptr, 0},  // 456
    {"ClearActorsFactionsPlayerEnemyFlag", "", 0x11C9, 0, nullptr, 0},  // 457
    {"GetActorCrimePlayerEnemy", "", 0x11CA, 0, &EvalZero, 0},  // 458
    {"GetCrimeGold", "", 0x11CB, 0, &EvalZero, 0},  // 459
    {"SetCrimeGold", "", 0x11CC, 0, nullptr, 0},  // 460
    {"ModCrimeGold", "", 0x11CD, 0, nullptr, 0},  // 461
    {"GetPlayerGrabbedRef", "", 0x11CE, 0, nullptr, 0},  // 462
    {"IsPlayerGrabbedRef", "", 0x11CF, 0, &EvalZero, 0},  // 463
    {"PlaceLeveledActorAtMe", "", 0x11D0, 0, nullptr, 0},  // 464
    {"GetKeywordItemCount", "", 0x11D1, 0, &EvalTrueWithoutResult, 0},  // 465
    {"ShowLockpickMenu", "slpm", 0x11D2, 0, nullptr, 0},  // 466
    {"GetBroadcastState", "", 0x11D3, 0, nullptr, 0},  // 467
    {"SetBroadcastState", "", 0x11D4, 0, nullptr, 0},  // 468
    {"StartRadioConversation", "", 0x11D5, 0, nullptr, 0},  // 469
    {"GetDestructionStage", "", 0x11D6, 0, &EvalMinusOne, 0},  // 470
    {"ClearDestruction", "", 0x11D7, 0, nullptr, 0},  // 471
    {"CastImmediateOnSelf", "cios", 0x11D8, 0, nullptr, 0},  // 472
    {"GetIsAlignment", "", 0x11D9, 0, &EvalZero, 0},  // 473
    {"ResetQuest", "", 0x11DA, 0, nullptr, 0},  // 474
    {"SetQuestDelay", "", 0x11DB, 0, nullptr, 0},  // 475
    {"IsProtected", "", 0x11DC, 0, &EvalZero, 0},  // 476
    {"GetThreatRatio", "", 0x11DD, 0, &EvalZero, 0},  // 477
    {"MatchFaceGeometry", "", 0x11DE, 0, nullptr, 0},  // 478
    {"GetIsUsedItemEquipType", "", 0x11DF, 0, &EvalZero, 0},  // 479
    {"GetPlayerName", "", 0x11E0, 0, nullptr, 0},  // 480
    {"FireWeapon", "", 0x11E1, 0, nullptr, 0},  // 481
    {"PayCrimeGold", "", 0x11E2, 0, nullptr, 0},  // 482
    {"UnusedFunction2", "", 0x11E3, 0, nullptr, 0},  // 483
    {"MatchRace", "", 0x11E4, 0, nullptr, 0},  // 484
    {"SetPCYoung", "", 0x11E5, 0, nullptr, 0},  // 485
    {"SexChange", "", 0x11E6, 0, nullptr, 0},  // 486
    {"IsCarryable", "", 0x11E7, 0, &EvalZero, 0},  // 487
    {"GetConcussed", "", 0x11E8, 0, &EvalZero, 0},  // 488
    {"SetZoneRespawns", "", 0x11E9, 0, nullptr, 0},  // 489
    {"SetZELTTarget", "", 0x11EA, 0, nullptr, 0},  // 490
    {"GetMapMarkerVisible", "", 0x11EB, 0, &EvalZero, 0},  // 491
    {"ResetInventory", "", 0x11EC, 0, nullptr, 0},  // 492
    {"PlayerKnows", "", 0x11ED, 0, &EvalZero, 0},  // 493
    {"GetPermanentActorValue", "GetPermAV", 0x11EE, 0, &EvalTrueWithoutResult, 0},  // 494
    {"GetKillingBlowLimb", "", 0x11EF, 0, &EvalMinusOne, 0},  // 495
    {"GoToJail", "", 0x11F0, 0, nullptr, 0},  // 496
    {"CanPayCrimeGold", "", 0x11F1, 0, &EvalZero, 0},  // 497
    {"ServeTime", "", 0x11F2, 0, nullptr, 0},  // 498
    {"GetDaysInJail", "", 0x11F3, 0, nullptr, 0},  // 499
    {"EPAlchemyGetMakingPoison", "", 0x11F4, 0, &EvalZero, 0},  // 500
    {"EPAlchemyEffectHasKeyword", "", 0x11F5, 0, &EvalZero, 0},  // 501
    {"ShowAllMapMarkers", "tmm", 0x11F6, 0, nullptr, 0},  // 502
    {"GetAllowWorldInteractions", "", 0x11F7, 1, &EvalOne, 1},  // 503
    {"ResetAI", "", 0x11F8, 0, nullptr, 0},  // 504
    {"SetRumble", "", 0x11F9, 0, nullptr, 0},  // 505
    {"SetNoActivationSound", "", 0x11FA, 0, nullptr, 0},  // 506
    {"ClearNoActivationSound", "", 0x11FB, 0, nullptr, 0},  // 507
    {"GetLastHitCritical", "", 0x11FC, 0, &EvalZero, 0},  // 508
    {"AddMusic", "", 0x11FD, 0, nullptr, 0},  // 509
    {"UnusedFunction3", "", 0x11FE, 0, nullptr, 0},  // 510
    {"UnusedFunction4", "", 0x11FF, 0, nullptr, 0},  // 511
    {"SetPCToddler", "", 0x1200, 0, nullptr, 0},  // 512
    {"IsCombatTarget", "", 0x1201, 0, &EvalZero, 0},  // 513
    {"TriggerScreenBlood", "tsb", 0x1202, 0, nullptr, 0},  // 514
    {"GetZELTRightAreaFree", "", 0x1203, 0, &EvalZero, 0},  // 515
    {"GetZELTLeftAreaFree", "", 0x1204, 0, &EvalZero, 0},  // 516
    {"GetZELTBackAreaFree", "", 0x1205, 0, &EvalZero, 0},  // 517
    {"GetZELTFrontAreaFree", "", 0x1206, 0, &EvalZero, 0},  // 518
    {"GetIsLockBroken", "", 0x1207, 0, &EvalTrueWithoutResult, 0},  // 519
    {"IsPS3", "", 0x1208, 0, &EvalZero, 0, &command_handlers::Run<&command_handlers::Evaluate<520>>},  // 520
    {"IsWin32", "", 0x1209, 0, &EvalOne, 0, &command_handlers::Run<&command_handlers::Evaluate<521>>},  // 521
    {"GetZELTRightTargetVisible", "", 0x120A, 0, &EvalZero, 0},  // 522
    {"GetZELTLeftTargetVisible", "", 0x120B, 0, &EvalZero, 0},  // 523
    {"GetZELTBackTargetVisible", "", 0x120C, 0, &EvalZero, 0},  // 524
    {"GetZELTFrontTargetVisible", "", 0x120D, 0, &EvalZero, 0},  // 525
    {"AttachAshPile", "", 0x120E, 0, nullptr, 0},  // 526
    {"SetCriticalStage", "", 0x120F, 0, nullptr, 0},  // 527
    {"IsInCriticalStage", "", 0x1210, 0, &EvalZero, 0},  // 528
    {"RemoveFromAllFactions", "", 0x1211, 0, nullptr, 0},  // 529
    {"GetXPForNextLevel", "", 0x1212, 0, &EvalZero, 0},  // 530
    {"ShowLockpickMenuDebug", "slpmd", 0x1213, 0, nullptr, 0},  // 531
    {"ForceSave", "", 0x1214, 0, nullptr, 0},  // 532
    {"GetInfamy", "", 0x1215, 0, &EvalZero, 0},  // 533
    {"GetInfamyViolent", "", 0x1216, 0, &EvalZero, 0},  // 534
    {"GetInfamyNonViolent", "", 0x1217, 0, &EvalZero, 0},  // 535
    {"UnusedFunction5", "", 0x1218, 0, nullptr, 0},  // 536
    {"Sin", "", 0x1219, 0, nullptr, 0, &command_handlers::Run<&command_handlers::Sin>},  // 537
    {"Cos", "", 0x121A, 0, nullptr, 0, &command_handlers::Run<&command_handlers::Cos>},  // 538
    {"Tan", "", 0x121B, 0, nullptr, 0, &command_handlers::Run<&command_handlers::Tan>},  // 539
    {"Sqrt", "", 0x121C, 0, nullptr, 0, &command_handlers::Run<&command_handlers::Sqrt>},  // 540
    {"Log", "", 0x121D, 0, nullptr, 0, &command_handlers::Run<&command_handlers::Log>},  // 541
    {"Abs", "", 0x121E, 0, nullptr, 0, &command_handlers::Run<&command_handlers::Abs>},  // 542
    {"GetQuestCompleted", "GetQC", 0x121F, 0, &EvalTrueWithoutResult, 0},  // 543
    {"UnusedFunction6", "", 0x1220, 0, nullptr, 0},  // 544
    {"KelboxRadioOff", "", 0x1221, 0, nullptr, 0},  // 545
    {"AutoDisplayObjectives", "", 0x1222, 0, nullptr, 0},  // 546
    {"IsGoreDisabled", "", 0x1223, 0, &EvalZero, 0, &command_handlers::Run<&command_handlers::Evaluate<547>>},  // 547
    {"FadeSFX", "FSFX", 0x1224, 0, nullptr, 0},  // 548
    {"SetMinimalUse", "", 0x1225, 0, nullptr, 0},  // 549
    {"IsSceneActionComplete", "", 0x1226, 0, &EvalTrueWithoutResult, 0},  // 550
    {"ShowQuestStages", "SQS", 0x1227, 0, nullptr, 0},  // 551
    {"GetSpellUsageNum", "", 0x1228, 0, &EvalZero, 0},  // 552
    {"ForceRadioStationUpdate", "FRSU", 0x1229, 0, nullptr, 0},  // 553
    {"GetActorsInHigh", "", 0x122A, 0, &EvalZero, 0, &command_handlers::Run<&command_handlers::Evaluate<554>>},  // 554
    {"HasLoaded3D", "", 0x122B, 0, &EvalHasLoaded3D, 0},  // 555
    {"DisableAllMines", "", 0x122C, 0, nullptr, 0},  // 556
    {"SetLastExtDoorActivated", "", 0x122D, 0, nullptr, 0},  // 557
    {"KillQuestUpdates", "KQU", 0x122E, 0, nullptr, 0},  // 558
    {"IsImageSpaceActive", "", 0x122F, 0, nullptr, 0},  // 559
    {"HasKeyword", "", 0x1230, 0, &EvalHasKeyword, 0},  // 560
    {"HasRefType", "", 0x1231, 0, &EvalZero, 0},  // 561
    {"LocationHasKeyword", "", 0x1232, 0, &EvalZero, 0},  // 562
    {"LocationHasRefType", "", 0x1233, 0, &EvalZero, 0},  // 563
    {"CreateEvent", "", 0x1234, 0, nullptr, 0},  // 564
    {"GetIsEditorLocation", "", 0x1235, 0, &EvalZero, 0},  // 565
    {"GetIsAliasRef", "", 0x1236, 1, &EvalZero, 1},  // 566
    {"GetIsEditorLocAlias", "", 0x1237, 0, &EvalZero, 0},  // 567
    {"IsSprinting", "", 0x1238, 0, &EvalTrueWithoutResult, 0},  // 568
    {"IsBlocking", "", 0x1239, 0, &EvalTrueWithoutResult, 0},  // 569
    {"HasEquippedSpell", "hasspell", 0x123A, 0, &EvalZero, 0},  // 570
    {"GetCurrentCastingType", "getcasting", 0x123B, 0, &EvalZero, 0},  // 571
    {"GetCurrentDeliveryType", "getdelivery", 0x123C, 0, &EvalZero, 0},  // 572
    {"EquipSpell", "", 0x123D, 0, nullptr, 0},  // 573
    {"GetAttackState", "", 0x123E, 0, &EvalZero, 0},  // 574
    {"GetAliasedRef", "", 0x123F, 0, nullptr, 0},  // 575
    {"GetEventData", "", 0x1240, 0, &EvalZero, 0},  // 576
    {"IsCloserToAThanB", "", 0x1241, 0, &EvalZero, 0},  // 577
    {"EquipShout", "", 0x1242, 0, nullptr, 0},  // 578
    {"GetEquippedShout", "", 0x1243, 0, &EvalZero, 0},  // 579
    {"IsBleedingOut", "", 0x1244, 0, &EvalZero, 0},  // 580
    {"UnlockWord", "", 0x1245, 0, nullptr, 0},  // 581
    {"TeachWord", "", 0x1246, 0, nullptr, 0},  // 582
    {"AddToContainer", "", 0x1247, 0, nullptr, 0},  // 583
    {"GetRelativeAngle", "", 0x1248, 0, &EvalTrueWithoutResult, 0},  // 584
    {"SendAnimEvent", "sae", 0x1249, 0, nullptr, 0},  // 585
    {"Shout", "", 0x124A, 0, nullptr, 0},  // 586
    {"AddShout", "", 0x124B, 0, nullptr, 0},  // 587
    {"RemoveShout", "", 0x124C, 0, nullptr, 0},  // 588
    {"GetMovementDirection", "", 0x124D, 0, &EvalTrueWithoutResult, 0},  // 589
    {"IsInScene", "", 0x124E, 0, &EvalTrueWithoutResult, 0},  // 590
    {"GetRefTypeDeadCount", "", 0x124F, 0, &EvalTrueWithoutResult, 0},  // 591
    {"GetRefTypeAliveCount", "", 0x1250, 0, &EvalTrueWithoutResult, 0},  // 592
    {"ApplyHavokImpulse", "", 0x1251, 0, nullptr, 0},  // 593
    {"GetIsFlying", "", 0x1252, 0, &EvalZero, 0},  // 594
    {"IsCurrentSpell", "", 0x1253, 0, &EvalZero, 0},  // 595
    {"SpellHasKeyword", "", 0x1254, 0, &EvalZero, 0},  // 596
    {"GetEquippedItemType", "", 0x1255, 0, &EvalZero, 0},  // 597
    {"GetLocationAliasCleared", "", 0x1256, 0, &EvalTrueWithoutResult, 0},  // 598
    {"SetLocationAliasCleared", "", 0x1257, 0, nullptr, 0},  // 599
    {"GetLocAliasRefTypeDeadCount", "", 0x1258, 0, &EvalTrueWithoutResult, 0},  // 600
    {"GetLocAliasRefTypeAliveCount", "", 0x1259, 0, &EvalTrueWithoutResult, 0},  // 601
    {"IsWardState", "", 0x125A, 0, &EvalZero, 0},  // 602
    {"IsInSameCurrentLocAsRef", "", 0x125B, 0, &EvalZero, 0},  // 603
    {"IsInSameCurrentLocAsRefAlias", "", 0x125C, 0, &EvalZero, 0},  // 604
    {"LocAliasIsLocation", "", 0x125D, 0, &EvalZero, 0},  // 605
    {"GetKeywordDataForLocation", "", 0x125E, 0, &EvalZero, 0},  // 606
    {"SetKeywordDataForLocation", "", 0x125F, 0, nullptr, 0},  // 607
    {"GetKeywordDataForAlias", "", 0x1260, 0, &EvalZero, 0},  // 608
    {"SetKeywordDataForAlias", "", 0x1261, 0, nullptr, 0},  // 609
    {"LocAliasHasKeyword", "", 0x1262, 0, &EvalZero, 0},  // 610
    {"IsNullPackageData", "", 0x1263, 0, &EvalZero, 0},  // 611
    {"GetNumericPackageData", "", 0x1264, 0, &EvalZero, 0},  // 612
    {"IsFurnitureAnimType", "", 0x1265, 0, &EvalZero, 0},  // 613
    {"IsFurnitureEntryType", "", 0x1266, 0, &EvalZero, 0},  // 614
    {"GetHighestRelationshipRank", "", 0x1267, 0, &EvalZero, 0},  // 615
    {"GetLowestRelationshipRank", "", 0x1268, 0, &EvalZero, 0},  // 616
    {"HasAssociationTypeAny", "", 0x1269, 0, &EvalZero, 0},  // 617
    {"HasFamilyRelationshipAny", "", 0x126A, 0, &EvalZero, 0},  // 618
    {"GetPathingTargetOffset", "", 0x126B, 0, &EvalTrueWithoutResult, 0},  // 619
    {"GetPathingTargetAngleOffset", "", 0x126C, 0, &EvalTrueWithoutResult, 0},  // 620
    {"GetPathingTargetSpeed", "", 0x126D, 0, &EvalTrueWithoutResult, 0},  // 621
    {"GetPathingTargetSpeedAngle", "", 0x126E, 0, &EvalTrueWithoutResult, 0},  // 622
    {"GetMovementSpeed", "", 0x126F, 0, &EvalTrueWithoutResult, 0},  // 623
    {"GetInContainer", "", 0x1270, 0, &EvalTrueWithoutResult, 0},  // 624
    {"IsLocationLoaded", "", 0x1271, 0, &EvalTrueWithoutResult, 0},  // 625
    {"IsLocAliasLoaded", "", 0x1272, 0, &EvalTrueWithoutResult, 0},  // 626
    {"IsDualCasting", "", 0x1273, 0, &EvalZero, 0},  // 627
    {"DualCast", "", 0x1274, 0, nullptr, 0},  // 628
    {"GetVMQuestVariable", "", 0x1275, 0, &EvalTrueWithoutResult, 0},  // 629
    {"GetVMScriptVariable", "", 0x1276, 0, &EvalTrueWithoutResult, 0},  // 630
    {"IsEnteringInteractionQuick", "", 0x1277, 0, &EvalTrueWithoutResult, 0},  // 631
    {"IsCasting", "", 0x1278, 0, &EvalZero, 0},  // 632
    {"GetFlyingState", "", 0x1279, 0, &EvalTrueWithoutResult, 0},  // 633
    {"SetFavorState", "", 0x127A, 0, nullptr, 0},  // 634
    {"IsInFavorState", "", 0x127B, 0, &EvalZero, 0},  // 635
    {"HasTwoHandedWeaponEquipped", "", 0x127C, 0, &EvalZero, 0},  // 636
    {"IsExitingInstant", "", 0x127D, 0, &EvalTrueWithoutResult, 0},  // 637
    {"IsInFriendStatewithPlayer", "", 0x127E, 0, &EvalZero, 0},  // 638
    {"GetWithinDistance", "", 0x127F, 0, &EvalTrueWithoutResult, 0},  // 639
    {"GetActorValuePercent", "", 0x1280, 0, &EvalTrueWithoutResult, 0},  // 640
    {"IsUnique", "", 0x1281, 0, &EvalTrueWithoutResult, 0},  // 641
    {"GetLastBumpDirection", "", 0x1282, 0, &EvalTrueWithoutResult, 0},  // 642
    {"CameraShake", "", 0x1283, 0, nullptr, 0},  // 643
    {"IsInFurnitureState", "", 0x1284, 0, &EvalZero, 0},  // 644
    {"GetIsInjured", "", 0x1285, 0, &EvalZero, 0},  // 645
    {"GetIsCrashLandRequest", "", 0x1286, 0, &EvalZero, 0},  // 646
    {"GetIsHastyLandRequest", "", 0x1287, 0, &EvalZero, 0},  // 647
    {"UpdateQuestInstanceGlobal", "", 0x1288, 0, nullptr, 0},  // 648
    {"SetAllowFlying", "", 0x1289, 0, nullptr, 0},  // 649
    {"IsLinkedTo", "", 0x128A, 0, &EvalZero, 0},  // 650
    {"GetKeywordDataForCurrentLocation", "", 0x128B, 0, &EvalZero, 0},  // 651
    {"GetInSharedCrimeFaction", "", 0x128C, 0, &EvalZero, 0},  // 652
    {"GetBribeAmount", "", 0x128D, 0, nullptr, 0},  // 653
    {"GetBribeSuccess", "", 0x128E, 0, &EvalZero, 0},  // 654
    {"GetIntimidateSuccess", "", 0x128F, 0, &EvalZero, 0},  // 655
    {"GetArrestedState", "", 0x1290, 0, &EvalZero, 0},  // 656
    {"GetArrestingActor", "", 0x1291, 0, &EvalZero, 0},  // 657
    {"ClearArrestState", "", 0x1292, 0, nullptr, 0},  // 658
    {"EPTemperingItemIsEnchanted", "", 0x1293, 0, &EvalZero, 0},  // 659
    {"EPTemperingItemHasKeyword", "", 0x1294, 0, &EvalZero, 0},  // 660
    {"GetReceivedGiftValue", "", 0x1295, 0, nullptr, 0},  // 661
    {"GetGiftGivenValue", "", 0x1296, 0, nullptr, 0},  // 662
    {"ForceLocIntoAlias", "", 0x1297, 0, nullptr, 0},  // 663
    {"GetReplacedItemType", "", 0x1298, 0, &EvalZero, 0},  // 664
    {"SetHorseActor", "", 0x1299, 0, nullptr, 0},  // 665
    {"PlayReferenceEffect", "pre", 0x129A, 0, nullptr, 0},  // 666
    {"StopReferenceEffect", "sre", 0x129B, 0, nullptr, 0},  // 667
    {"PlayShaderParticleGeometry", "pspg", 0x129C, 0, nullptr, 0},  // 668
    {"StopShaderParticleGeometry", "sspg", 0x129D, 0, nullptr, 0},  // 669
    {"ApplyImageSpaceModifierCrossFade", "imodcf", 0x129E, 0, nullptr, 0},  // 670
    {"RemoveImageSpaceModifierCrossFade", "rimodcf", 0x129F, 0, nullptr, 0},  // 671
    {"IsAttacking", "", 0x12A0, 0, &EvalZero, 0},  // 672
    {"IsPowerAttacking", "", 0x12A1, 0, &EvalZero, 0},  // 673
    {"IsLastHostileActor", "", 0x12A2, 0, &EvalZero, 0},  // 674
    {"GetGraphVariableInt", "", 0x12A3, 0, &EvalZero, 0},  // 675
    {"GetCurrentShoutVariation", "", 0x12A4, 0, &EvalMinusOne, 0},  // 676
    {"PlayImpactEffect", "pie", 0x12A5, 0, nullptr, 0},  // 677
    {"ShouldAttackKill", "", 0x12A6, 0, &EvalZero, 0},  // 678
    {"SendStealAlarm", "steal", 0x12A7, 0, nullptr, 0},  // 679
    {"GetActivationHeight", "", 0x12A8, 0, &EvalZero, 0},  // 680
    {"EPModSkillUsage_IsAdvanceSkill", "", 0x12A9, 0, &EvalZero, 0},  // 681
    {"WornHasKeyword", "", 0x12AA, 0, &EvalZero, 0},  // 682
    {"GetPathingCurrentSpeed", "", 0x12AB, 0, &EvalTrueWithoutResult, 0},  // 683
    {"GetPathingCurrentSpeedAngle", "", 0x12AC, 0, &EvalTrueWithoutResult, 0},  // 684
    {"KnockAreaEffect", "kae", 0x12AD, 0, nullptr, 0},  // 685
    {"InterruptCast", "", 0x12AE, 0, nullptr, 0},  // 686
    {"AddFormToFormList", "", 0x12AF, 0, nullptr, 0},  // 687
    {"RevertFormList", "", 0x12B0, 0, nullptr, 0},  // 688
    {"AddFormToLeveledList", "", 0x12B1, 0, nullptr, 0},  // 689
    {"RevertLeveledList", "", 0x12B2, 0, nullptr, 0},  // 690
    {"EPModSkillUsage_AdvanceObjectHasKeyword", "", 0x12B3, 0, &EvalZero, 0},  // 691
    {"EPModSkillUsage_IsAdvanceAction", "", 0x12B4, 0, &EvalZero, 0},  // 692
    {"EPMagic_SpellHasKeyword", "", 0x12B5, 0, &EvalZero, 0},  // 693
    {"GetNoBleedoutRecovery", "", 0x12B6, 0, &EvalZero, 0},  // 694
    {"SetNoBleedoutRecovery", "", 0x12B7, 0, nullptr, 0},  // 695
    {"EPMagic_SpellHasSkill", "", 0x12B8, 0, &EvalZero, 0},  // 696
    {"IsAttackType", "", 0x12B9, 0, &EvalZero, 0},  // 697
    {"IsAllowedToFly", "", 0x12BA, 0, &EvalZero, 0},  // 698
    {"HasMagicEffectKeyword", "", 0x12BB, 0, &EvalHasMagicEffectKeyword, 0},  // 699
    {"IsCommandedActor", "", 0x12BC, 0, &EvalZero, 0},  // 700
    {"IsStaggered", "", 0x12BD, 0, &EvalZero, 0},  // 701
    {"IsRecoiling", "", 0x12BE, 0, &EvalZero, 0},  // 702
    {"IsExitingInteractionQuick", "", 0x12BF, 0, &EvalTrueWithoutResult, 0},  // 703
    {"IsPathing", "", 0x12C0, 0, &EvalZero, 0},  // 704
    {"GetShouldHelp", "", 0x12C1, 0, &EvalZero, 0},  // 705
    {"HasBoundWeaponEquipped", "", 0x12C2, 0, &EvalZero, 0},  // 706
    {"GetCombatTargetHasKeyword", "gcthk", 0x12C3, 0, &EvalZero, 0},  // 707
    {"UpdateLevel", "", 0x12C4, 0, nullptr, 0},  // 708
    {"GetCombatGroupMemberCount", "gcgmc", 0x12C5, 0, &EvalZero, 0},  // 709
    {"IsIgnoringCombat", "", 0x12C6, 0, &EvalZero, 0},  // 710
    {"GetLightLevel", "gll", 0x12C7, 0, &EvalZero, 0},  // 711
    {"SavePCFace", "spf", 0x12C8, 0, nullptr, 0},  // 712
    {"SpellHasCastingPerk", "", 0x12C9, 0, &EvalZero, 0},  // 713
    {"IsBeingRidden", "", 0x12CA, 0, &EvalZero, 0},  // 714
    {"IsUndead", "", 0x12CB, 0, &EvalZero, 0},  // 715
    {"GetRealHoursPassed", "", 0x12CC, 0, &EvalZero, 0},  // 716
    {"UnequipAll", "", 0x12CD, 0, nullptr, 0},  // 717
    {"IsUnlockedDoor", "", 0x12CE, 0, &EvalTrueWithoutResult, 0},  // 718
    {"IsHostileToActor", "", 0x12CF, 0, &EvalTrueWithoutResult, 0},  // 719
    {"GetTargetHeight", "", 0x12D0, 0, &EvalZero, 0},  // 720
    {"IsPoison", "", 0x12D1, 0, &EvalZero, 0},  // 721
    {"WornApparelHasKeywordCount", "", 0x12D2, 0, &EvalTrueWithoutResult, 0},  // 722
    {"GetItemHealthPercent", "", 0x12D3, 0, &EvalTrueWithoutResult, 0},  // 723
    {"EffectWasDualCast", "", 0x12D4, 0, &EvalZero, 0},  // 724
    {"GetKnockStateEnum", "", 0x12D5, 0, &EvalMinusOne, 0},  // 725
    {"DoesNotExist", "", 0x12D6, 0, &EvalTrueWithoutResult, 0},  // 726
    {"ADD NEW FUNCTIONS BEFORE THIS ONE!!!", "", 0x12D7, 0, nullptr},  // closing entry
};

// One row per parameter type, and the row's place is the type number: GetParamType indexes the
// array and never compares the first value, so a row put in the middle would shift the types after
// it. The parameter lists below store these numbers as bare literals, which would then name other
// types. The third value is 1 for Integer, Float, Stage and the numeric package data. The last is
// 1 for types whose argument is a form, such as Cell (9), and 0 for others such as Axis (8) or Sex
// (18).
const ScriptParamTypeInfo kScriptParamTypes[ConditionFunctionTable::kParamTypeCount] = {
    {0, "String", 0, 0},
    {1, "Integer", 1, 0},
    {2, "Float", 1, 0},
    {3, "Inventory object", 0, 1},
    {4, "Object reference", 0, 1},
    {5, "Actor value", 0, 0},
    {6, "Actor", 0, 1},
    {7, "Spell item", 0, 1},
    {8, "Axis", 0, 0},
    {9, "Cell", 0, 1},
    {10, "Animation group", 0, 0},
    {11, "Magic item", 0, 1},
    {12, "Sound", 0, 1},
    {13, "Topic", 0, 1},
    {14, "Quest", 0, 1},
    {15, "Race", 0, 1},
    {16, "Class", 0, 1},
    {17, "Faction", 0, 1},
    {18, "Sex", 0, 0},
    {19, "Global", 0, 1},
    {20, "Furniture", 0, 1},
    {21, "Object", 0, 1},
    {22, "Variable name", 0, 0},
    {23, "Stage", 1, 0},
    {24, "Map marker", 0, 1},
    {25, "Actor base", 0, 1},
    {26, "Container", 0, 1},
    {27, "Worldspace", 0, 1},
    {28, "Crime type", 0, 0},
    {29, "Package", 0, 1},
    {30, "Combat style", 0, 1},
    {31, "Magic effect", 0, 1},
    {32, "Form type", 0, 0},
    {33, "Weather", 0, 1},
    {34, "NPC", 0, 1},
    {35, "Owner", 0, 1},
    {36, "Effect shader", 0, 1},
    {37, "Form list", 0, 1},
    {38, "Menu icon", 0, 1},
    {39, "Perk", 0, 1},
    {40, "Note", 0, 1},
    {41, "Misc stat", 0, 0},
    {42, "Imagespace modifier", 0, 1},
    {43, "Imagespace", 0, 1},
    {44, "ZELT value", 0, 1},
    {45, "Data", 0, 0},
    {46, "Event function", 0, 0},
    {47, "Event member", 0, 0},
    {48, "Form data", 0, 1},
    {49, "Voice type", 0, 1},
    {50, "Encounter zone", 0, 1},
    {51, "Idle form", 0, 1},
    {52, "Message", 0, 1},
    {53, "Inventory object or list", 0, 1},
    {54, "Alignment", 0, 0},
    {55, "Equip type", 0, 1},
    {56, "Bound object or list", 0, 1},
    {57, "Music", 0, 1},
    {58, "Critical stage", 0, 0},
    {59, "Keyword", 0, 1},
    {60, "Location ref type", 0, 1},
    {61, "Location", 0, 1},
    {62, "Form", 0, 1},
    {63, "Quest alias", 0, 0},
    {64, "Shout", 0, 1},
    {65, "Word of power", 0, 1},
    {66, "Relationship rank", 0, 0},
    {67, "Scene", 0, 1},
    {68, "Casting source", 0, 0},
    {69, "Association type", 0, 1},
    {70, "Ward state", 0, 0},
    {71, "Package data, possibly null", 0, 0},
    {72, "Package data, numeric", 1, 0},
    {73, "Furniture anim type", 0, 0},
    {74, "Furniture entry type", 0, 0},
    {75, "Unnamed (no entry uses it)", 0, 0},
    {76, "VM variable name", 0, 0},
    {77, "Reference effect", 0, 1},
    {78, "Package data, location", 0, 0},
    {79, "Sound category", 0, 1},
    {80, "Skill action", 0, 0},
    {81, "Knowable form", 0, 1},
    {82, "Region", 0, 1},
    {83, "Action", 0, 1},
};

// The parameter lists, by function index.
struct ScriptFunctionParameters {
  // The index in the function table, not the opcode: GetDistance is 1 here, while its opcode is
  // 0x1001. No code checks it against the function table, and the name in the comment after each
  // row is for the reader only. It has to be unique within a list, since a search stops at the
  // first row that has it.
  uint16_t m_function;
  // How many of the three slots are filled; readers must not go past it. It is written by hand
  // beside the braces and has to change together with them: IsCloserToAThanB says 2 and names two
  // references, GetEventData says 3. The rows all have at least one parameter, so a function that
  // takes none has no row at all, rather than a row with 0.
  uint32_t m_count;
  // GetEventData (576) is the one row that fills all three slots; a fourth parameter would need a
  // larger array. An entry gives the label, the type number from the table above and a last value
  // that is 1 on five parameters, among them GetZELTValue's "Data (Optional)" and HasLinkedRef's
  // keyword, which its evaluator takes even when null. Slots past the count are left to empty
  // initialisation, and a type read there would normally be 0, which is the number of String.
  ScriptParamInfo m_params[3];
};
// The lists of functions that have an evaluator, plus GetIsFormType (425), whose evaluator is
// null. The rows rise by index, but the search reads them one by one and does not rely on that
// order. When a function moves in the function table its index must change here too, or it would
// get a neighbour's parameters. A condition function without a row, such as GetLocked (5), counts
// as taking none. The label plays no part in the lookups: "Action" on IsPlayerActionActive (368)
// has type 1, Integer, and not type 83, Action.
const ScriptFunctionParameters kScriptFunctionParameters[] = {
    {1, 1, {{"ObjectReferenceID", 4, 0}}},  // GetDistance
    {6, 1, {{"Axis", 8, 0}}},  // GetPos
    {8, 1, {{"Axis", 8, 0}}},  // GetAngle
    {10, 1, {{"Axis", 8, 0}}},  // GetStartingPos
    {11, 1, {{"Axis", 8, 0}}},  // GetStartingAngle
    {14, 1, {{"Actor Value", 5, 0}}},  // GetActorValue
    {27, 1, {{"ObjectReferenceID", 4, 0}}},  // GetLineOfSight
    {32, 1, {{"ObjectReferenceID", 4, 0}}},  // GetInSameCell
    {36, 1, {{"Menu Mode", 1, 0}}},  // MenuMode
    {42, 1, {{"Actor", 6, 0}}},  // SameFaction
    {43, 1, {{"Actor", 6, 0}}},  // SameRace
    {44, 1, {{"Actor", 6, 0}}},  // SameSex
    {45, 1, {{"Actor", 6, 0}}},  // GetDetected
    {47, 1, {{"Inventory Object", 3, 0}}},  // GetItemCount
    {53, 2, {{"ObjectReferenceID", 4, 0}, {"Variable Name", 22, 0}}},  // GetScriptVariable
    {56, 1, {{"Quest", 14, 0}}},  // GetQuestRunning
    {58, 1, {{"Quest", 14, 0}}},  // GetStage
    {59, 2, {{"Quest", 14, 0}, {"Stage", 23, 0}}},  // GetStageDone
    {60, 2, {{"Faction", 17, 0}, {"Actor", 6, 0}}},  // GetFactionRankDifference
    {66, 1, {{"Actor", 6, 0}}},  // GetShouldAttack
    {67, 1, {{"Cell", 9, 0}}},  // GetInCell
    {68, 1, {{"Class", 16, 0}}},  // GetIsClass
    {69, 1, {{"Race", 15, 0}}},  // GetIsRace
    {70, 1, {{"Sex", 18, 0}}},  // GetIsSex
    {71, 1, {{"Faction", 17, 0}}},  // GetInFaction
    {72, 1, {{"Object", 21, 0}}},  // GetIsID
    {73, 1, {{"Faction", 17, 0}}},  // GetFactionRank
    {74, 1, {{"Global", 19, 0}}},  // GetGlobalValue
    {79, 2, {{"Quest", 14, 0}, {"Variable Name", 22, 0}}},  // GetQuestVariable
    {84, 1, {{"Actor Base", 25, 0}}},  // GetDeadCount
    {99, 1, {{"ObjectReferenceID", 4, 0}}},  // GetHeadingAngle
    {105, 1, {{"ObjectReferenceID", 4, 0}}},  // IsActionRef
    {109, 1, {{"Actor Value", 5, 0}}},  // IsWeaponSkillType
    {117, 1, {{"Region", 82, 0}}},  // IsPlayerInRegion
    {119, 2, {{"Crime Type", 28, 0}, {"Actor", 6, 0}}},  // GetCrimeKnown
    {122, 2, {{"Actor", 6, 0}, {"Crime Type", 28, 0}}},  // GetCrime
    {129, 1, {{"Class", 16, 0}}},  // GetPCIsClass
    {130, 1, {{"Race", 15, 0}}},  // GetPCIsRace
    {131, 1, {{"Sex", 18, 0}}},  // GetPCIsSex
    {132, 1, {{"Faction", 17, 0}}},  // GetPCInFaction
    {136, 1, {{"ObjectReferenceID", 4, 0}}},  // GetIsReference
    {149, 1, {{"Weather", 33, 0}}},  // GetIsCurrentWeather
    {152, 1, {{"Faction", 17, 0}}},  // GetIsCrimeFaction
    {161, 1, {{"Package", 29, 0}}},  // GetIsCurrentPackage
    {162, 1, {{"ObjectReferenceID", 4, 0}}},  // IsCurrentFurnitureRef
    {163, 1, {{"Furniture", 20, 0}}},  // IsCurrentFurnitureObj
    {167, 2, {{"Faction", 17, 0}, {"Faction", 17, 0}}},  // GetFactionReaction
    {172, 1, {{"Actor", 6, 0}}},  // GetTalkedToPCParam
    {180, 2, {{"ObjectReferenceID", 4, 0}, {"Keyword", 59, 0}}},  // HasSameEditorLocAsRef
    {181, 2, {{"Quest Alias", 63, 0}, {"Keyword", 59, 0}}},  // HasSameEditorLocAsRefAlias
    {182, 1, {{"Inventory Object Or List", 53, 0}}},  // GetEquipped
    {193, 1, {{"Faction", 17, 0}}},  // GetPCExpelled
    {195, 1, {{"Faction", 17, 0}}},  // GetPCFactionMurder
    {197, 1, {{"Faction", 17, 0}}},  // GetPCEnemyofFaction
    {199, 1, {{"Faction", 17, 0}}},  // GetPCFactionAttack
    {214, 1, {{"Magic Effect", 31, 0}}},  // HasMagicEffect
    {223, 1, {{"Magic Item", 11, 0}}},  // IsSpellTarget
    {228, 1, {{"Class", 16, 0}}},  // GetIsClassDefault
    {230, 2, {{"Cell", 9, 0}, {"ObjectReferenceID", 4, 0}}},  // GetInCellParam
    {246, 1, {{"Object Or List", 56, 0}}},  // GetIsUsedItem
    {247, 1, {{"Form Type", 32, 0}}},  // GetIsUsedItemType
    {248, 1, {{"Scene", 67, 0}}},  // IsScenePlaying
    {250, 1, {{"Location", 61, 0}}},  // GetLocationCleared
    {258, 2, {{"Actor", 6, 0}, {"Association Type", 69, 0}}},  // HasAssociationType
    {259, 1, {{"Actor", 6, 0}}},  // HasFamilyRelationship
    {261, 1, {{"Actor", 6, 0}}},  // HasParentRelationship
    {262, 1, {{"Form List", 37, 0}}},  // IsWarningAbout
    {264, 1, {{"Spell Item", 7, 0}}},  // HasSpell
    {277, 1, {{"Actor Value", 5, 0}}},  // GetBaseActorValue
    {278, 1, {{"Owner", 35, 0}}},  // IsOwner
    {280, 2, {{"Cell", 9, 0}, {"Owner", 35, 0}}},  // IsCellOwner
    {310, 1, {{"WorldSpace", 27, 0}}},  // GetInWorldspace
    {312, 1, {{"Miscellaneous Stat", 41, 0}}},  // GetPCMiscStat
    {325, 1, {{"PackageData (Location)", 78, 0}}},  // GetWithinPackageLocation
    {359, 1, {{"Location", 61, 0}}},  // GetInCurrentLoc
    {360, 1, {{"Quest Alias", 63, 0}}},  // GetInCurrentLocAlias
    {362, 1, {{"Keyword", 59, 1}}},  // HasLinkedRef
    {366, 1, {{"Faction", 17, 0}}},  // GetStolenItemValueNoCrime
    {368, 1, {{"Action", 1, 0}}},  // IsPlayerActionActive
    {370, 1, {{"Actor", 6, 0}}},  // IsTalkingActivatorActor
    {372, 1, {{"Form List", 37, 0}}},  // IsInList
    {373, 1, {{"Faction", 17, 0}}},  // GetStolenItemValue
    {375, 1, {{"Faction", 17, 1}}},  // GetCrimeGoldViolent
    {376, 1, {{"Faction", 17, 1}}},  // GetCrimeGoldNonviolent
    {378, 1, {{"Shout", 64, 0}}},  // HasShout
    {381, 1, {{"Note", 40, 0}}},  // GetHasNote
    {397, 1, {{"Body Part", 1, 0}}},  // IsLimbGone
    {398, 1, {{"Form List", 37, 0}}},  // IsWeaponInList
    {403, 1, {{"Actor", 6, 0}}},  // GetRelationshipRank
    {407, 2, {{"ZELT Value", 44, 0}, {"Data (Optional)", 45, 1}}},  // GetZELTValue
    {408, 1, {{"Actor", 6, 0}}},  // IsKiller
    {409, 1, {{"Form List", 37, 0}}},  // IsKillerObject
    {410, 2, {{"Faction", 17, 0}, {"Faction", 17, 0}}},  // GetFactionCombatReaction
    {414, 1, {{"ObjectReferenceID", 4, 0}}},  // Exists
    {425, 1, {{"Form Type", 32, 0}}},  // GetIsFormType
    {426, 1, {{"Voice Type", 49, 0}}},  // GetIsVoiceType
    {432, 1, {{"Form Type", 32, 0}}},  // GetIsObjectType
    {437, 1, {{"Integer", 1, 0}}},  // GetIsCreatureType
    {444, 1, {{"Form List", 37, 0}}},  // GetInCurrentLocFormList
    {445, 1, {{"EncounterZone", 50, 0}}},  // GetInZone
    {446, 1, {{"Axis", 8, 0}}},  // GetVelocity
    {447, 1, {{"Graph Variable", 0, 0}}},  // GetGraphVariableFloat
    {448, 1, {{"Perk", 39, 0}}},  // HasPerk
    {449, 1, {{"Actor", 6, 0}}},  // GetFactionRelation
    {450, 1, {{"Idle Form", 51, 0}}},  // IsLastIdlePlayed
    {459, 1, {{"Faction", 17, 1}}},  // GetCrimeGold
    {463, 1, {{"ObjectReferenceID", 4, 0}}},  // IsPlayerGrabbedRef
    {465, 1, {{"Keyword", 59, 0}}},  // GetKeywordItemCount
    {473, 1, {{"Alignment", 54, 0}}},  // GetIsAlignment
    {477, 1, {{"Actor", 6, 0}}},  // GetThreatRatio
    {479, 1, {{"EquipType", 55, 0}}},  // GetIsUsedItemEquipType
    {493, 1, {{"Knowable Form", 81, 0}}},  // PlayerKnows
    {494, 1, {{"Actor Value", 5, 0}}},  // GetPermanentActorValue
    {497, 1, {{"Faction", 17, 0}}},  // CanPayCrimeGold
    {501, 1, {{"Keyword", 59, 0}}},  // EPAlchemyEffectHasKeyword
    {513, 1, {{"Actor", 6, 0}}},  // IsCombatTarget
    {515, 1, {{"ObjectReferenceID", 4, 0}}},  // GetZELTRightAreaFree
    {516, 1, {{"ObjectReferenceID", 4, 0}}},  // GetZELTLeftAreaFree
    {517, 1, {{"ObjectReferenceID", 4, 0}}},  // GetZELTBackAreaFree
    {518, 1, {{"ObjectReferenceID", 4, 0}}},  // GetZELTFrontAreaFree
    {522, 1, {{"ObjectReferenceID", 4, 0}}},  // GetZELTRightTargetVisible
    {523, 1, {{"ObjectReferenceID", 4, 0}}},  // GetZELTLeftTargetVisible
    {524, 1, {{"ObjectReferenceID", 4, 0}}},  // GetZELTBackTargetVisible
    {525, 1, {{"ObjectReferenceID", 4, 0}}},  // GetZELTFrontTargetVisible
    {528, 1, {{"CriticalStage", 58, 0}}},  // IsInCriticalStage
    {533, 1, {{"Faction", 17, 0}}},  // GetInfamy
    {534, 1, {{"Faction", 17, 0}}},  // GetInfamyViolent
    {535, 1, {{"Faction", 17, 0}}},  // GetInfamyNonViolent
    {543, 1, {{"Quest", 14, 0}}},  // GetQuestCompleted
    {550, 1, {{"Scene", 67, 0}}},  // IsSceneActionComplete
    {552, 1, {{"Magic Item", 11, 0}}},  // GetSpellUsageNum
    {560, 1, {{"Keyword", 59, 0}}},  // HasKeyword
    {561, 1, {{"Ref Type", 60, 0}}},  // HasRefType
    {562, 1, {{"Keyword", 59, 0}}},  // LocationHasKeyword
    {563, 1, {{"Ref Type", 60, 0}}},  // LocationHasRefType
    {565, 1, {{"Location", 61, 0}}},  // GetIsEditorLocation
    {566, 1, {{"Quest Alias", 63, 0}}},  // GetIsAliasRef
    {567, 1, {{"Quest Alias", 63, 0}}},  // GetIsEditorLocAlias
    {570, 1, {{"Casting Source", 68, 0}}},  // HasEquippedSpell
    {571, 1, {{"Casting Source", 68, 0}}},  // GetCurrentCastingType
    {572, 1, {{"Casting Source", 68, 0}}},  // GetCurrentDeliveryType
    {576, 3, {{"Event Function", 46, 0}, {"Event Member", 47, 0}, {"Event Data", 48, 0}}},  // GetEventData
    {577, 2, {{"ObjectReferenceID", 4, 0}, {"ObjectReferenceID", 4, 0}}},  // IsCloserToAThanB
    {579, 1, {{"Shout", 64, 0}}},  // GetEquippedShout
    {584, 2, {{"ObjectReferenceID", 4, 0}, {"Axis", 8, 0}}},  // GetRelativeAngle
    {591, 2, {{"Location", 61, 0}, {"Ref Type", 60, 0}}},  // GetRefTypeDeadCount
    {592, 2, {{"Location", 61, 0}, {"Ref Type", 60, 0}}},  // GetRefTypeAliveCount
    {595, 2, {{"Magic Item", 11, 0}, {"Casting Source", 68, 0}}},  // IsCurrentSpell
    {596, 2, {{"Casting Source", 68, 0}, {"Keyword", 59, 0}}},  // SpellHasKeyword
    {597, 1, {{"Casting Source", 68, 0}}},  // GetEquippedItemType
    {598, 1, {{"Quest Alias", 63, 0}}},  // GetLocationAliasCleared
    {600, 2, {{"Quest Alias", 63, 0}, {"Ref Type", 60, 0}}},  // GetLocAliasRefTypeDeadCount
    {601, 2, {{"Quest Alias", 63, 0}, {"Ref Type", 60, 0}}},  // GetLocAliasRefTypeAliveCount
    {602, 1, {{"Ward State", 70, 0}}},  // IsWardState
    {603, 2, {{"ObjectReferenceID", 4, 0}, {"Keyword", 59, 0}}},  // IsInSameCurrentLocAsRef
    {604, 2, {{"Quest Alias", 63, 0}, {"Keyword", 59, 0}}},  // IsInSameCurrentLocAsRefAlias
    {605, 2, {{"Quest Alias", 63, 0}, {"Location", 61, 0}}},  // LocAliasIsLocation
    {606, 2, {{"Location", 61, 0}, {"Keyword", 59, 0}}},  // GetKeywordDataForLocation
    {608, 2, {{"Quest Alias", 63, 0}, {"Keyword", 59, 0}}},  // GetKeywordDataForAlias
    {610, 2, {{"Quest Alias", 63, 0}, {"Keyword", 59, 0}}},  // LocAliasHasKeyword
    {611, 1, {{"PackageData (Possibly Null)", 71, 0}}},  // IsNullPackageData
    {612, 1, {{"PackageData (Numeric)", 72, 0}}},  // GetNumericPackageData
    {613, 1, {{"Furniture Anim Type", 73, 0}}},  // IsFurnitureAnimType
    {614, 1, {{"Furniture Entry Type", 74, 0}}},  // IsFurnitureEntryType
    {617, 1, {{"Association Type", 69, 0}}},  // HasAssociationTypeAny
    {619, 1, {{"Axis", 8, 0}}},  // GetPathingTargetOffset
    {620, 1, {{"Axis", 8, 0}}},  // GetPathingTargetAngleOffset
    {622, 1, {{"Axis", 8, 0}}},  // GetPathingTargetSpeedAngle
    {624, 1, {{"Container", 26, 0}}},  // GetInContainer
    {625, 1, {{"Location", 61, 0}}},  // IsLocationLoaded
    {626, 1, {{"Quest Alias", 63, 0}}},  // IsLocAliasLoaded
    {629, 2, {{"Quest", 14, 0}, {"VM Variable Name", 76, 0}}},  // GetVMQuestVariable
    {630, 2, {{"Form", 62, 0}, {"VM Variable Name", 76, 0}}},  // GetVMScriptVariable
    {639, 2, {{"ObjectReferenceID", 4, 0}, {"Distance", 2, 0}}},  // GetWithinDistance
    {640, 1, {{"Actor Value", 5, 0}}},  // GetActorValuePercent
    {644, 1, {{"Furniture Anim Type", 73, 0}}},  // IsInFurnitureState
    {650, 2, {{"ObjectReferenceID", 4, 0}, {"Keyword", 59, 0}}},  // IsLinkedTo
    {651, 1, {{"Keyword", 59, 0}}},  // GetKeywordDataForCurrentLocation
    {652, 1, {{"ObjectReferenceID", 4, 0}}},  // GetInSharedCrimeFaction
    {660, 1, {{"Keyword", 59, 0}}},  // EPTemperingItemHasKeyword
    {664, 1, {{"Casting Source", 68, 0}}},  // GetReplacedItemType
    {675, 1, {{"Graph Variable", 0, 0}}},  // GetGraphVariableInt
    {678, 1, {{"Actor", 6, 0}}},  // ShouldAttackKill
    {681, 1, {{"Actor Value", 5, 0}}},  // EPModSkillUsage_IsAdvanceSkill
    {682, 1, {{"Keyword", 59, 0}}},  // WornHasKeyword
    {684, 1, {{"Axis", 8, 0}}},  // GetPathingCurrentSpeedAngle
    {691, 1, {{"Keyword", 59, 0}}},  // EPModSkillUsage_AdvanceObjectHasKeyword
    {692, 1, {{"Skill Action", 80, 0}}},  // EPModSkillUsage_IsAdvanceAction
    {693, 1, {{"Keyword", 59, 0}}},  // EPMagic_SpellHasKeyword
    {696, 1, {{"Actor Value", 5, 0}}},  // EPMagic_SpellHasSkill
    {697, 1, {{"Keyword", 59, 0}}},  // IsAttackType
    {699, 1, {{"Keyword", 59, 0}}},  // HasMagicEffectKeyword
    {705, 1, {{"Actor", 6, 0}}},  // GetShouldHelp
    {706, 1, {{"Casting Source", 68, 0}}},  // HasBoundWeaponEquipped
    {707, 1, {{"Keyword", 59, 0}}},  // GetCombatTargetHasKeyword
    {713, 1, {{"Perk", 39, 0}}},  // SpellHasCastingPerk
    {719, 1, {{"Actor", 6, 0}}},  // IsHostileToActor
    {720, 1, {{"ObjectReferenceID", 4, 0}}},  // GetTargetHeight
    {722, 1, {{"Keyword", 59, 0}}},  // WornApparelHasKeywordCount
};

// The parameters of script functions that are no condition functions, as far
// as the editor knows them.
const ScriptFunctionParameters kScriptOnlyParameters[] = {
    {57, 2, {{"Quest", 14, 0}, {"Stage", 23, 0}}},  // SetStage
    {89, 1, {{"Message", 52, 0}}},  // ShowMessage
    {333, 1, {{"Message", 52, 0}}},  // EssentialDeathReload
    {440, 1, {{"String", 0, 0}}},  // ShowWarning
    {537, 1, {{"Float", 2, 0}}},  // Sin
    {538, 1, {{"Float", 2, 0}}},  // Cos
    {539, 1, {{"Float", 2, 0}}},  // Tan
    {540, 1, {{"Float", 2, 0}}},  // Sqrt
    {541, 1, {{"Float", 2, 0}}},  // Log
    {542, 1, {{"Float", 2, 0}}},  // Abs
};

}  // namespace

namespace ConditionFunctionTable {

// Bounds the type number before indexing, so a caller may pass one it has not checked.
// GetParamType(59) gives the Keyword row; the last row is 83, Action, and anything from
// kParamTypeCount on gives null. The row is constant and lives as long as the program, so its
// address can be kept.
const ScriptParamTypeInfo* GetParamType(uint32_t type) {
  // type is unsigned, so one upper test is enough: a negative number converted on the way in
  // becomes very large and gives null as well. The number is used directly as the place in the
  // array, which is right only while the table has no gap and stays in order.
  return type < kParamTypeCount ? &kScriptParamTypes[type] : nullptr;
}

// Finds the parameter list of a function by a linear search over the rows. The return value points
// at the first of *count entries inside the static table. Null with a count of 0 means that the
// index has no row here, which covers functions without parameters, functions of the script-only
// list and indices past the table alike; GetScriptParameters is the call that tells some of these
// apart. For index 59, GetStageDone, the result is two entries, Quest (14) and Stage (23).
const ScriptParamInfo* GetParameters(uint16_t index, uint32_t* count) {
  // The count is cleared before the search, so the null return at the end already has its 0 and an
  // old number in the caller's variable cannot survive. count itself may be null for a caller that
  // wants only the list.
  if (count != nullptr) *count = 0;
  // The size of the array drives the loop, so a new row is picked up without a number to adjust,
  // unlike in the function and type tables, whose sizes are named constants. The entry is taken by
  // reference, and the return below depends on that: a pointer into a copied row would dangle as
  // soon as the method ended.
  for (const ScriptFunctionParameters& entry : kScriptFunctionParameters) {
    // The first match wins, so a second row with the same index would never be seen. An index that
    // falls between rows, such as 2 (AddItem), passes all of them and ends at the null return; the
    // search does not stop early once the rows have gone past it.
    if (entry.m_function != index) continue;
    // Only the filled slots are reported. For GetInCellParam (230) this is 2, the cell and the
    // reference, and the third slot of the row stays out of reach for callers that respect the
    // count.
    if (count != nullptr) *count = entry.m_count;
    // The array turns into a pointer to its first entry, so its length is lost here, and a caller
    // that passed a null count cannot tell where the list ends. Since a row holds at least one
    // parameter, a result that is not null can be read at position 0 without looking at the count.
    return entry.m_params;
  }
  // No row has this index, and *count is still 0. Null is not an error: GetSleeping (49) is a
  // condition function without parameters and ends here, and so does ShowMessage (89), whose list
  // is kept in the script-only table.
  return nullptr;
}

// Gives the type number at a position counted from 0, or -1 when there is no such parameter. The
// result is signed because 0 is itself a type, String, and could not stand for "none". Only the
// first of the two parameter tables is asked: ShowWarning (440) has a String in the script-only
// list, yet the answer for it is -1. IsStringParameter and IsFormParameter rest on this method and
// share that limit.
int32_t GetParameterType(uint16_t index, uint32_t position) {
  // Has to be passed on, because the position is checked against it below and the list pointer
  // alone carries no length.
  uint32_t count = 0;
  // The index needs no bounds test of its own. One past the function table, such as 727, matches
  // no row, so params is null and the answer becomes -1.
  const ScriptParamInfo* params = GetParameters(index, &count);
  // Both tests are needed. GetDistance (1) has a list of one, so position 0 gives 4, Object
  // reference, while position 1 must stop at the count: that slot exists in the array but holds no
  // parameter, and its empty type would normally read as 0 and pass for String. The slot is read
  // only when both tests hold. For GetEventData (576), positions 0, 1 and 2 give 46, 47 and 48,
  // and position 3 gives -1.
  return params != nullptr && position < count ? int32_t(params[position].m_type) : -1;
}

// Tells whether a parameter has one of two textual types. Position 0 of GetGraphVariableFloat
// (447) is a String and position 1 of GetVMQuestVariable (629) is a VM variable name, so both give
// true. Variable name (22), as in position 1 of GetScriptVariable (53), is a type of its own and
// gives false in spite of the similar label.
bool IsStringParameter(uint16_t index, uint32_t position) {
  // Asked once and compared twice. A missing parameter comes back as -1, which equals neither of
  // the two type numbers, so it gives false without a separate test.
  const int32_t type = GetParameterType(index, position);
  // The two types are named in the expression itself. The type table has a column for forms but
  // none for text, so a further type to be treated as text has to be added here. The conversions
  // keep the comparison between signed numbers, in line with the -1 that the lookup can return.
  return type == int32_t(kParamTypeString) || type == int32_t(kParamTypeVMVariableName);
}

// Tells whether the argument at a position is a form. Evaluators receive their arguments as
// uintptr_t, and for form types they read the number as a QRNForm pointer, so this separates an
// address from a plain value. Position 0 of GetIsClass (68) is type 16 and gives true; position 0
// of GetIsSex (70) is type 18 and gives false. GetZELTValue (407) has one of each: ZELT value (44)
// is a form, Data (45) is not.
bool IsFormParameter(uint16_t index, uint32_t position) {
  // A negative answer covers an index without a row as well as a position past the count; both end
  // as false.
  const int32_t type = GetParameterType(index, position);
  // The sign is tested before the conversion, because -1 as an unsigned 32-bit number would be
  // 4294967295. GetParamType would refuse that number too, but the test means a missing parameter
  // is never passed off as a type. info is null in either case, and the next line needs to know no
  // more than that.
  const ScriptParamTypeInfo* info = type >= 0 ? GetParamType(uint32_t(type)) : nullptr;
  // The answer comes from the type row and not from the parameter, so changing the last value of a
  // row in the type table changes it for each function that uses the type. For GetEventData (576),
  // position 1 ends at row 47 with 0 and position 2 at row 48 with 1.
  return info != nullptr && info->m_isForm != 0;
}

// Gives the entry at an index, leaving out the closing entry although it lies in the same array.
// GetScriptParameters and the three tests at the end take their bounds from here, so they accept
// any uint16_t and see null as "no such function". GetFunction(72) is the GetIsID entry and
// GetFunction(727) is null.
const ConditionFunction* GetFunction(uint16_t index) {
  // The array has one element more than kFunctionCount, so the test is against the number of
  // functions and not against the size of the array. index is unsigned and needs no lower test.
  // The last index accepted is 726, DoesNotExist.
  return index < kFunctionCount ? &kScriptFunctions[index] : nullptr;
}

// Gives the entry behind the last function, found by the count and not by its name or opcode. It
// has to stay last: a new function goes in front of it, and kFunctionCount rises by one in the
// same step. Raising the count alone would leave an element without initialiser at the end and
// move this result onto it; adding a row alone gives more initialisers than the array has
// elements, which does not compile. Its evaluator is null, and its opcode, 0x12D7, is the first
// above the range that GetFunctionByOpcode accepts.
const ConditionFunction* GetClosingEntry() { return &kScriptFunctions[kFunctionCount]; }

// Turns an opcode into its entry by subtraction instead of a search, which works because the rows
// stand in opcode order without gaps. 0x1048 less 0x1000 is 0x48, or 72, the place of GetIsID. The
// opcode field of the entry is not compared with the argument, so a row out of place would be
// returned for an opcode that is not its own.
const ConditionFunction* GetFunctionByOpcode(uint32_t opcode) {
  // The accepted opcodes run from 0x1000 to 0x12D6. The lower test must come before the
  // subtraction, since 0x0FFF less 0x1000 would wrap round to 0xFFFFFFFF in unsigned arithmetic
  // and index far outside the array. The upper test is exclusive: 0x1000 plus 727 is 0x12D7, the
  // closing entry, which gives null just like an unknown opcode.
  if (opcode < kFirstOpcode || opcode >= kFirstOpcode + kFunctionCount) return nullptr;
  // The difference lies between 0 and 726 at this point, so no second bounds test is needed. Only
  // the entry is returned; a caller that goes on to GetParameters or to one of the tests needs
  // this same difference as the index, not the opcode.
  return &kScriptFunctions[opcode - kFirstOpcode];
}

// Looks a function up by its long or its short name, ignoring case, and returns the index or -1.
// The first row that matches on either name wins, so the order of the rows settles a clash:
// "hasspell" is the short name of HasEquippedSpell (570), but HasSpell (264) comes earlier and
// matches by its long name, so 264 is returned. "getav" gives 14 and "ADVLEVEL" gives 213. The
// whole name has to fit; "GetAct" finds nothing.
int32_t FindFunction(const char* name) {
  // The null test has to come first, since name[0] and strcasecmp both need a real string. An
  // empty name is turned away at once and gets the same answer as an unknown one, without a pass
  // over the table.
  if (name == nullptr || name[0] == '\0') return -1;
  // The bound is the number of functions, so the text of the closing entry is never offered as a
  // name. An unknown name costs a pass over all 727 rows, with a second comparison for those that
  // have a short name. The counter has the type that the other methods take as an index.
  for (uint16_t index = 0; index < kFunctionCount; ++index) {
    // A reference, so the row is not copied on each turn. Both name fields are read below without
    // a null test, which means that a row without a short name has to hold "" as the rows above
    // do, never a null pointer.
    const ConditionFunction& function = kScriptFunctions[index];
    // strcasecmp returns 0 for equal strings. The long name is tried first within a row, yet a
    // short name in an earlier row still beats a long name in a later one. A short name of ""
    // means that there is none, and it is skipped before the comparison. MoveToMarker (158) is
    // thus found both as "movetomarker" and as "moveto", the first by the left half of the test
    // and the second by the right half.
    if (strcasecmp(function.m_name, name) == 0 || (function.m_shortName[0] != '\0' && strcasecmp(function.m_shortName, name) == 0)) {
      // The index widens from uint16_t to int32_t without change, so a function that was found is
      // never negative. 0 is a valid result, GetWantBlocking, so callers have to test for a
      // negative number and not for 0.
      return index;
    }
  }
  // No row matched on either name. The value has to be tested before it is used as an index:
  // converted to uint16_t, -1 becomes 65535, which the methods here would answer as a function
  // that does not exist, and the failed search would go unnoticed.
  return -1;
}

// Gives the parameters of any script function, condition function or not, and reports through
// known whether the answer is complete. GetDistance (1) returns its list with known true.
// GetLocked (5) returns null with a count of 0 and known true, so it takes no parameters. AddItem
// (2) returns null with a count of 0 and known false, so its parameters are not recorded. A caller
// that passes null for known cannot tell the last two apart; count may be null as well.
const ScriptParamInfo* GetScriptParameters(uint16_t index, uint32_t* count, bool* known) {
  // Null for an index of 727 or more. There is no early return for that case: such an index also
  // runs through the script-only rows, matches none of them and leaves with null, a count of 0 and
  // known false.
  const ConditionFunction* function = GetFunction(index);
  // Written before the first return, so the caller's variable is set on every path. A function
  // with an evaluator counts as known even if it has no parameter row, which is what lets a null
  // list mean "no parameters". For the others the value starts as false and turns true only when a
  // script-only row is found.
  if (known != nullptr) *known = function != nullptr && function->m_evaluator != nullptr;
  // The evaluator alone decides which of the two lists applies. One that returns true without a
  // result counts as well: GetStage (58) has it and still gets its Quest parameter. GetParameters
  // sets the count itself, so nothing has to be cleared on this path.
  if (function != nullptr && function->m_evaluator != nullptr) return GetParameters(index, count);
  // This path does not go through GetParameters, so the count has to be cleared here for a
  // function that matches no row below.
  if (count != nullptr) *count = 0;
  // The second list is searched only here, so its functions stay unknown to GetParameters,
  // GetParameterType and the tests built on them. It has rows for SetStage, ShowMessage,
  // EssentialDeathReload, ShowWarning and the six arithmetic functions from Sin to Abs. A row
  // added for a function that has an evaluator would never be reached, because the return above
  // comes first.
  for (const ScriptFunctionParameters& entry : kScriptOnlyParameters) {
    // Uses the function index as in the other list, so these rows must follow a renumbering too. A
    // function that exists but has no row here, such as Enable (33), falls out of the loop with
    // known still false.
    if (entry.m_function != index) continue;
    // 2 for SetStage (57), which takes a quest and a stage, and 1 for the other rows of this list.
    if (count != nullptr) *count = entry.m_count;
    // Replaces the false written at the start: the function has no evaluator, but its parameters
    // are recorded. For Sqrt (540) the caller ends with one Float entry, a count of 1 and true.
    if (known != nullptr) *known = true;
    // Points into the script-only table, which lives as long as the other one, so a caller need
    // not know from which of the two lists the result came.
    return entry.m_params;
  }
  // Reached with a count of 0 and known false. Either the index is past the table or the
  // function's parameters are not recorded; the caller sees the same in both cases and can ask
  // GetFunction to separate them.
  return nullptr;
}

// Tells whether the editor has an answer of its own for a function. Three cases give false: an
// index past the table, a function without evaluator such as AddItem (2), and one such as
// GetDistance (1), whose evaluator returns true without writing a result. A constant counts as an
// answer, so GetLevel (80) with EvalZero and IsWin32 (521) with EvalOne both give true.
bool HasEditorEvaluator(uint16_t index) {
  // Null for an index past the table, which the first test of the next line turns into false.
  const ConditionFunction* function = GetFunction(index);
  // The tests run from left to right, so the entry is read only once it is known to exist. The
  // last one compares function addresses. It matters because EvalTrueWithoutResult returns true
  // like a real evaluator but leaves the result as it was; taken as an answer, that would be
  // whatever number the caller had put there beforehand. Another evaluator that writes no result
  // would have to be excluded here by name as well.
  return function != nullptr && function->m_evaluator != nullptr && function->m_evaluator != &EvalTrueWithoutResult;
}

// The narrower of two tests on the same flag: the function must carry the speaker-base bit and
// must also have an evaluator. GetIsID (72) passes on both counts. GetIsFormType (425) has the bit
// but no evaluator, and is the one function on which this test and IsEditorFilteredFunction
// differ. GetIsCreature (64) passes here although its evaluator writes no result;
// HasEditorEvaluator gives false for it.
bool IsSpeakerBaseFunction(uint16_t index) {
  // May be null, and this method does not test it directly; the return relies on
  // IsEditorFilteredFunction, which is false for every index that GetFunction refuses.
  const ConditionFunction* function = GetFunction(index);
  // The order of the two operands matters. For an index of 727 the left one is false, the right
  // one is then skipped, and the null entry is never read. With the operands swapped, the same
  // index would read through a null pointer.
  return IsEditorFilteredFunction(index) && function->m_evaluator != nullptr;
}

// True for a function whose flags carry the speaker-base bit, whether or not it has an evaluator.
// Fifteen rows have it, among them GetIsClass (68) to GetIsID (72), IsInList (372) and
// GetIsAliasRef (566). The reference mark further along in the row is a separate field:
// GetDistance (1) has that one set but not this bit, so it gives false here.
bool IsEditorFilteredFunction(uint16_t index) {
  // Looked up here again even when IsSpeakerBaseFunction is the caller, so this method holds for
  // any uint16_t on its own. IsSpeakerBaseFunction needs exactly that, because it has no null test
  // for its own copy of the entry.
  const ConditionFunction* function = GetFunction(index);
  // The bit is masked out instead of comparing the whole field, so a row could carry a further
  // flag without changing this answer. The null test comes first because the flags are read
  // through the entry, and it makes an unknown index count as not filtered.
  return function != nullptr && (function->m_flags & kFlagSpeakerBase) != 0;
}

}  // namespace ConditionFunctionTable
