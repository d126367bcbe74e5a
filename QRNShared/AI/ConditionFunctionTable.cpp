#include "QRNShared/AI/ConditionFunctionTable.h"

#include <strings.h>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

bool GetIsID(QRNObjectREFR* subject, const QRNConditionItem& item, double* result) {
  if (subject == nullptr) return false;
  *result = subject->GetBaseObject() != nullptr && subject->GetBaseObject() == item.m_parameterForms[0] ? 1.0 : 0.0;
  return true;
}

bool GetIsRace(QRNObjectREFR* subject, const QRNConditionItem& item, double* result) {
  if (subject == nullptr) return false;
  const QRNNPC* npc = dynamic_cast<const QRNNPC*>(subject->GetBaseObject());
  *result = npc != nullptr && npc->GetRace() != nullptr && npc->GetRace() == item.m_parameterForms[0] ? 1.0 : 0.0;
  return true;
}

bool GetIsVoiceType(QRNObjectREFR* subject, const QRNConditionItem& item, double* result) {
  if (subject == nullptr) return false;
  const QRNActorBase* actor = dynamic_cast<const QRNActorBase*>(subject->GetBaseObject());
  const QRNForm* voiceType = actor != nullptr ? actor->GetVoiceType() : nullptr;
  *result = voiceType != nullptr && voiceType == item.m_parameterForms[0] ? 1.0 : 0.0;
  return true;
}

// The script functions in opcode order (0x1000 + index), then the closing
// entry. Flag 1 marks the functions the editor tests on a speaker's base.
const ConditionFunction kScriptFunctions[ConditionFunctionTable::kFunctionCount + 1] = {
    {"GetWantBlocking", "", 0x1000, 0, nullptr},  // 0
    {"GetDistance", "", 0x1001, 0, nullptr},  // 1
    {"AddItem", "", 0x1002, 0, nullptr},  // 2
    {"SetEssential", "", 0x1003, 0, nullptr},  // 3
    {"Rotate", "", 0x1004, 0, nullptr},  // 4
    {"GetLocked", "", 0x1005, 0, nullptr},  // 5
    {"GetPos", "", 0x1006, 0, nullptr},  // 6
    {"SetPos", "", 0x1007, 0, nullptr},  // 7
    {"GetAngle", "", 0x1008, 0, nullptr},  // 8
    {"SetAngle", "", 0x1009, 0, nullptr},  // 9
    {"GetStartingPos", "", 0x100A, 0, nullptr},  // 10
    {"GetStartingAngle", "", 0x100B, 0, nullptr},  // 11
    {"GetSecondsPassed", "", 0x100C, 0, nullptr},  // 12
    {"Activate", "", 0x100D, 0, nullptr},  // 13
    {"GetActorValue", "GetAV", 0x100E, 0, nullptr},  // 14
    {"SetActorValue", "SetAV", 0x100F, 0, nullptr},  // 15
    {"ModActorValue", "ModAV", 0x1010, 0, nullptr},  // 16
    {"SetAtStart", "", 0x1011, 0, nullptr},  // 17
    {"GetCurrentTime", "", 0x1012, 0, nullptr},  // 18
    {"PlayGroup", "", 0x1013, 0, nullptr},  // 19
    {"LoopGroup", "", 0x1014, 0, nullptr},  // 20
    {"SkipAnim", "", 0x1015, 0, nullptr},  // 21
    {"StartCombat", "", 0x1016, 0, nullptr},  // 22
    {"StopCombat", "", 0x1017, 0, nullptr},  // 23
    {"GetScale", "", 0x1018, 0, nullptr},  // 24
    {"IsMoving", "", 0x1019, 0, nullptr},  // 25
    {"IsTurning", "", 0x101A, 0, nullptr},  // 26
    {"GetLineOfSight", "GetLOS", 0x101B, 0, nullptr},  // 27
    {"AddSpell", "", 0x101C, 0, nullptr},  // 28
    {"RemoveSpell", "", 0x101D, 0, nullptr},  // 29
    {"Cast", "", 0x101E, 0, nullptr},  // 30
    {"GetButtonPressed", "", 0x101F, 0, nullptr},  // 31
    {"GetInSameCell", "", 0x1020, 0, nullptr},  // 32
    {"Enable", "", 0x1021, 0, nullptr},  // 33
    {"Disable", "", 0x1022, 0, nullptr},  // 34
    {"GetDisabled", "", 0x1023, 0, nullptr},  // 35
    {"MenuMode", "", 0x1024, 0, nullptr},  // 36
    {"PlaceAtMe", "", 0x1025, 0, nullptr},  // 37
    {"PlaySound", "", 0x1026, 0, nullptr},  // 38
    {"GetDisease", "", 0x1027, 0, nullptr},  // 39
    {"FailAllObjectives", "", 0x1028, 0, nullptr},  // 40
    {"GetClothingValue", "", 0x1029, 0, nullptr},  // 41
    {"SameFaction", "", 0x102A, 0, nullptr},  // 42
    {"SameRace", "", 0x102B, 0, nullptr},  // 43
    {"SameSex", "", 0x102C, 0, nullptr},  // 44
    {"GetDetected", "", 0x102D, 0, nullptr},  // 45
    {"GetDead", "", 0x102E, 0, nullptr},  // 46
    {"GetItemCount", "", 0x102F, 0, nullptr},  // 47
    {"GetGold", "", 0x1030, 0, nullptr},  // 48
    {"GetSleeping", "", 0x1031, 0, nullptr},  // 49
    {"GetTalkedToPC", "", 0x1032, 0, nullptr},  // 50
    {"Say", "", 0x1033, 0, nullptr},  // 51
    {"SayTo", "", 0x1034, 0, nullptr},  // 52
    {"GetScriptVariable", "", 0x1035, 0, nullptr},  // 53
    {"StartQuest", "", 0x1036, 0, nullptr},  // 54
    {"StopQuest", "", 0x1037, 0, nullptr},  // 55
    {"GetQuestRunning", "GetQR", 0x1038, 0, nullptr},  // 56
    {"SetStage", "", 0x1039, 0, nullptr},  // 57
    {"GetStage", "", 0x103A, 0, nullptr},  // 58
    {"GetStageDone", "", 0x103B, 0, nullptr},  // 59
    {"GetFactionRankDifference", "", 0x103C, 0, nullptr},  // 60
    {"GetAlarmed", "", 0x103D, 0, nullptr},  // 61
    {"IsRaining", "", 0x103E, 0, nullptr},  // 62
    {"GetAttacked", "", 0x103F, 0, nullptr},  // 63
    {"GetIsCreature", "", 0x1040, 1, nullptr},  // 64
    {"GetLockLevel", "", 0x1041, 0, nullptr},  // 65
    {"GetShouldAttack", "", 0x1042, 0, nullptr},  // 66
    {"GetInCell", "", 0x1043, 0, nullptr},  // 67
    {"GetIsClass", "", 0x1044, 1, nullptr},  // 68
    {"GetIsRace", "", 0x1045, 1, &GetIsRace},  // 69
    {"GetIsSex", "", 0x1046, 1, nullptr},  // 70
    {"GetInFaction", "", 0x1047, 1, nullptr},  // 71
    {"GetIsID", "", 0x1048, 1, &GetIsID},  // 72
    {"GetFactionRank", "", 0x1049, 0, nullptr},  // 73
    {"GetGlobalValue", "", 0x104A, 0, nullptr},  // 74
    {"IsSnowing", "", 0x104B, 0, nullptr},  // 75
    {"FastTravel", "ft", 0x104C, 0, nullptr},  // 76
    {"GetRandomPercent", "", 0x104D, 0, nullptr},  // 77
    {"RemoveMusic", "", 0x104E, 0, nullptr},  // 78
    {"GetQuestVariable", "", 0x104F, 0, nullptr},  // 79
    {"GetLevel", "", 0x1050, 0, nullptr},  // 80
    {"IsRotating", "", 0x1051, 0, nullptr},  // 81
    {"RemoveItem", "", 0x1052, 0, nullptr},  // 82
    {"GetLeveledEncounterValue", "", 0x1053, 0, nullptr},  // 83
    {"GetDeadCount", "", 0x1054, 0, nullptr},  // 84
    {"AddToMap", "ShowMap", 0x1055, 0, nullptr},  // 85
    {"StartConversation", "", 0x1056, 0, nullptr},  // 86
    {"Drop", "", 0x1057, 0, nullptr},  // 87
    {"AddTopic", "", 0x1058, 0, nullptr},  // 88
    {"ShowMessage", "", 0x1059, 0, nullptr},  // 89
    {"SetAlert", "", 0x105A, 0, nullptr},  // 90
    {"GetIsAlerted", "", 0x105B, 0, nullptr},  // 91
    {"Look", "", 0x105C, 0, nullptr},  // 92
    {"StopLook", "", 0x105D, 0, nullptr},  // 93
    {"EvaluatePackage", "evp", 0x105E, 0, nullptr},  // 94
    {"SendAssaultAlarm", "", 0x105F, 0, nullptr},  // 95
    {"EnablePlayerControls", "epc", 0x1060, 0, nullptr},  // 96
    {"DisablePlayerControls", "dpc", 0x1061, 0, nullptr},  // 97
    {"GetPlayerControlsDisabled", "gpc", 0x1062, 0, nullptr},  // 98
    {"GetHeadingAngle", "", 0x1063, 0, nullptr},  // 99
    {"PickIdle", "", 0x1064, 0, nullptr},  // 100
    {"IsWeaponMagicOut", "", 0x1065, 0, nullptr},  // 101
    {"IsTorchOut", "", 0x1066, 0, nullptr},  // 102
    {"IsShieldOut", "", 0x1067, 0, nullptr},  // 103
    {"CreateDetectionEvent", "", 0x1068, 0, nullptr},  // 104
    {"IsActionRef", "", 0x1069, 0, nullptr},  // 105
    {"IsFacingUp", "", 0x106A, 0, nullptr},  // 106
    {"GetKnockedState", "", 0x106B, 0, nullptr},  // 107
    {"GetWeaponAnimType", "", 0x106C, 0, nullptr},  // 108
    {"IsWeaponSkillType", "", 0x106D, 0, nullptr},  // 109
    {"GetCurrentAIPackage", "", 0x106E, 0, nullptr},  // 110
    {"IsWaiting", "", 0x106F, 0, nullptr},  // 111
    {"IsIdlePlaying", "", 0x1070, 0, nullptr},  // 112
    {"CompleteQuest", "", 0x1071, 0, nullptr},  // 113
    {"Lock", "", 0x1072, 0, nullptr},  // 114
    {"UnLock", "", 0x1073, 0, nullptr},  // 115
    {"IsIntimidatedbyPlayer", "", 0x1074, 0, nullptr},  // 116
    {"IsPlayerInRegion", "", 0x1075, 0, nullptr},  // 117
    {"GetActorAggroRadiusViolated", "", 0x1076, 0, nullptr},  // 118
    {"GetCrimeKnown", "", 0x1077, 0, nullptr},  // 119
    {"SetEnemy", "", 0x1078, 0, nullptr},  // 120
    {"SetAlly", "", 0x1079, 0, nullptr},  // 121
    {"GetCrime", "", 0x107A, 0, nullptr},  // 122
    {"IsGreetingPlayer", "", 0x107B, 0, nullptr},  // 123
    {"StartMisterSandMan", "", 0x107C, 0, nullptr},  // 124
    {"IsGuard", "", 0x107D, 0, nullptr},  // 125
    {"StartCannibal", "", 0x107E, 0, nullptr},  // 126
    {"HasBeenEaten", "", 0x107F, 0, nullptr},  // 127
    {"GetStaminaPercentage", "GetStamina", 0x1080, 0, nullptr},  // 128
    {"GetPCIsClass", "", 0x1081, 0, nullptr},  // 129
    {"GetPCIsRace", "", 0x1082, 0, nullptr},  // 130
    {"GetPCIsSex", "", 0x1083, 0, nullptr},  // 131
    {"GetPCInFaction", "", 0x1084, 0, nullptr},  // 132
    {"SameFactionAsPC", "", 0x1085, 0, nullptr},  // 133
    {"SameRaceAsPC", "", 0x1086, 0, nullptr},  // 134
    {"SameSexAsPC", "", 0x1087, 0, nullptr},  // 135
    {"GetIsReference", "", 0x1088, 1, nullptr},  // 136
    {"SetFactionRank", "", 0x1089, 0, nullptr},  // 137
    {"ModFactionRank", "", 0x108A, 0, nullptr},  // 138
    {"KillActor", "kill", 0x108B, 0, nullptr},  // 139
    {"ResurrectActor", "resurrect", 0x108C, 0, nullptr},  // 140
    {"IsTalking", "", 0x108D, 0, nullptr},  // 141
    {"GetWalkSpeed", "GetWalk", 0x108E, 0, nullptr},  // 142
    {"GetCurrentAIProcedure", "", 0x108F, 0, nullptr},  // 143
    {"GetTrespassWarningLevel", "", 0x1090, 0, nullptr},  // 144
    {"IsTrespassing", "", 0x1091, 0, nullptr},  // 145
    {"IsInMyOwnedCell", "", 0x1092, 0, nullptr},  // 146
    {"GetWindSpeed", "", 0x1093, 0, nullptr},  // 147
    {"GetCurrentWeatherPercent", "getweatherpct", 0x1094, 0, nullptr},  // 148
    {"GetIsCurrentWeather", "getweather", 0x1095, 0, nullptr},  // 149
    {"IsContinuingPackagePCNear", "", 0x1096, 0, nullptr},  // 150
    {"SetCrimeFaction", "", 0x1097, 0, nullptr},  // 151
    {"GetIsCrimeFaction", "", 0x1098, 0, nullptr},  // 152
    {"CanHaveFlames", "", 0x1099, 0, nullptr},  // 153
    {"HasFlames", "", 0x109A, 0, nullptr},  // 154
    {"AddFlames", "", 0x109B, 0, nullptr},  // 155
    {"RemoveFlames", "", 0x109C, 0, nullptr},  // 156
    {"GetOpenState", "", 0x109D, 0, nullptr},  // 157
    {"MoveToMarker", "MoveTo", 0x109E, 0, nullptr},  // 158
    {"GetSitting", "", 0x109F, 0, nullptr},  // 159
    {"GetFurnitureMarkerID", "", 0x10A0, 0, nullptr},  // 160
    {"GetIsCurrentPackage", "", 0x10A1, 0, nullptr},  // 161
    {"IsCurrentFurnitureRef", "", 0x10A2, 0, nullptr},  // 162
    {"IsCurrentFurnitureObj", "", 0x10A3, 0, nullptr},  // 163
    {"SetSize", "CSize", 0x10A4, 0, nullptr},  // 164
    {"RemoveMe", "", 0x10A5, 0, nullptr},  // 165
    {"DropMe", "", 0x10A6, 0, nullptr},  // 166
    {"GetFactionReaction", "", 0x10A7, 0, nullptr},  // 167
    {"SetFactionReaction", "", 0x10A8, 0, nullptr},  // 168
    {"ModFactionReaction", "", 0x10A9, 0, nullptr},  // 169
    {"GetDayOfWeek", "", 0x10AA, 0, nullptr},  // 170
    {"IgnoreCrime", "", 0x10AB, 0, nullptr},  // 171
    {"GetTalkedToPCParam", "", 0x10AC, 0, nullptr},  // 172
    {"RemoveAllItems", "", 0x10AD, 0, nullptr},  // 173
    {"WakeUpPC", "", 0x10AE, 0, nullptr},  // 174
    {"IsPCSleeping", "", 0x10AF, 0, nullptr},  // 175
    {"IsPCAMurderer", "", 0x10B0, 0, nullptr},  // 176
    {"SetCombatStyle", "setcs", 0x10B1, 0, nullptr},  // 177
    {"PlaySound3D", "", 0x10B2, 0, nullptr},  // 178
    {"SelectPlayerSpell", "spspell", 0x10B3, 0, nullptr},  // 179
    {"HasSameEditorLocAsRef", "", 0x10B4, 0, nullptr},  // 180
    {"HasSameEditorLocAsRefAlias", "", 0x10B5, 0, nullptr},  // 181
    {"GetEquipped", "", 0x10B6, 0, nullptr},  // 182
    {"Wait", "", 0x10B7, 0, nullptr},  // 183
    {"StopWaiting", "", 0x10B8, 0, nullptr},  // 184
    {"IsSwimming", "", 0x10B9, 0, nullptr},  // 185
    {"ScriptEffectElapsedSeconds", "", 0x10BA, 0, nullptr},  // 186
    {"SetCellPublicFlag", "setpublic", 0x10BB, 0, nullptr},  // 187
    {"GetPCSleepHours", "", 0x10BC, 0, nullptr},  // 188
    {"SetPCSleepHours", "", 0x10BD, 0, nullptr},  // 189
    {"GetAmountSoldStolen", "", 0x10BE, 0, nullptr},  // 190
    {"ModAmountSoldStolen", "", 0x10BF, 0, nullptr},  // 191
    {"GetIgnoreCrime", "", 0x10C0, 0, nullptr},  // 192
    {"GetPCExpelled", "", 0x10C1, 0, nullptr},  // 193
    {"SetPCExpelled", "", 0x10C2, 0, nullptr},  // 194
    {"GetPCFactionMurder", "", 0x10C3, 0, nullptr},  // 195
    {"SetPCFactionMurder", "", 0x10C4, 0, nullptr},  // 196
    {"GetPCEnemyofFaction", "", 0x10C5, 0, nullptr},  // 197
    {"SetPCEnemyofFaction", "", 0x10C6, 0, nullptr},  // 198
    {"GetPCFactionAttack", "", 0x10C7, 0, nullptr},  // 199
    {"SetPCFactionAttack", "", 0x10C8, 0, nullptr},  // 200
    {"StartScene", "", 0x10C9, 0, nullptr},  // 201
    {"StopScene", "", 0x10CA, 0, nullptr},  // 202
    {"GetDestroyed", "", 0x10CB, 0, nullptr},  // 203
    {"SetDestroyed", "", 0x10CC, 0, nullptr},  // 204
    {"GetActionRef", "getAR", 0x10CD, 0, nullptr},  // 205
    {"GetSelf", "this", 0x10CE, 0, nullptr},  // 206
    {"GetContainer", "", 0x10CF, 0, nullptr},  // 207
    {"GetForceRun", "", 0x10D0, 0, nullptr},  // 208
    {"SetForceRun", "", 0x10D1, 0, nullptr},  // 209
    {"GetForceSneak", "", 0x10D2, 0, nullptr},  // 210
    {"SetForceSneak", "", 0x10D3, 0, nullptr},  // 211
    {"AdvancePCSkill", "AdvSkill", 0x10D4, 0, nullptr},  // 212
    {"AdvancePCLevel", "AdvLevel", 0x10D5, 0, nullptr},  // 213
    {"HasMagicEffect", "", 0x10D6, 0, nullptr},  // 214
    {"GetDefaultOpen", "", 0x10D7, 0, nullptr},  // 215
    {"SetDefaultOpen", "", 0x10D8, 0, nullptr},  // 216
    {"ShowClassMenu", "", 0x10D9, 0, nullptr},  // 217
    {"ShowRaceMenu", "SetPlayerRace", 0x10DA, 0, nullptr},  // 218
    {"GetAnimAction", "", 0x10DB, 0, nullptr},  // 219
    {"ShowNameMenu", "", 0x10DC, 0, nullptr},  // 220
    {"SetOpenState", "", 0x10DD, 0, nullptr},  // 221
    {"ResetReference", "RecycleActor", 0x10DE, 0, nullptr},  // 222
    {"IsSpellTarget", "", 0x10DF, 0, nullptr},  // 223
    {"GetZELTMode", "", 0x10E0, 0, nullptr},  // 224
    {"GetPersuasionNumber", "", 0x10E1, 0, nullptr},  // 225
    {"GetVampireFeed", "", 0x10E2, 0, nullptr},  // 226
    {"GetCannibal", "", 0x10E3, 0, nullptr},  // 227
    {"GetIsClassDefault", "", 0x10E4, 0, nullptr},  // 228
    {"GetClassDefaultMatch", "", 0x10E5, 0, nullptr},  // 229
    {"GetInCellParam", "", 0x10E6, 0, nullptr},  // 230
    {"UnusedFunction1", "", 0x10E7, 0, nullptr},  // 231
    {"GetCombatTarget", "", 0x10E8, 0, nullptr},  // 232
    {"GetPackageTarget", "", 0x10E9, 0, nullptr},  // 233
    {"ShowSpellMaking", "", 0x10EA, 0, nullptr},  // 234
    {"GetZeltTargetHeight", "", 0x10EB, 0, nullptr},  // 235
    {"SetGhost", "", 0x10EC, 0, nullptr},  // 236
    {"GetIsGhost", "", 0x10ED, 0, nullptr},  // 237
    {"EquipItem", "EquipObject", 0x10EE, 0, nullptr},  // 238
    {"UnequipItem", "UnEquipObject", 0x10EF, 0, nullptr},  // 239
    {"SetClass", "", 0x10F0, 0, nullptr},  // 240
    {"SetUnconscious", "", 0x10F1, 0, nullptr},  // 241
    {"GetUnconscious", "", 0x10F2, 0, nullptr},  // 242
    {"SetRestrained", "", 0x10F3, 0, nullptr},  // 243
    {"GetRestrained", "", 0x10F4, 0, nullptr},  // 244
    {"ForceFlee", "Flee", 0x10F5, 0, nullptr},  // 245
    {"GetIsUsedItem", "", 0x10F6, 0, nullptr},  // 246
    {"GetIsUsedItemType", "", 0x10F7, 0, nullptr},  // 247
    {"IsScenePlaying", "", 0x10F8, 0, nullptr},  // 248
    {"IsInDialogueWithPlayer", "", 0x10F9, 0, nullptr},  // 249
    {"GetLocationCleared", "", 0x10FA, 0, nullptr},  // 250
    {"SetLocationCleared", "", 0x10FB, 0, nullptr},  // 251
    {"ForceRefIntoAlias", "", 0x10FC, 0, nullptr},  // 252
    {"EmptyRefAlias", "", 0x10FD, 0, nullptr},  // 253
    {"GetIsPlayableRace", "", 0x10FE, 1, nullptr},  // 254
    {"GetOffersServicesNow", "", 0x10FF, 0, nullptr},  // 255
    {"GetGameSetting", "GetGS", 0x1100, 0, nullptr},  // 256
    {"StopCombatAlarmOnActor", "SCAOnActor", 0x1101, 0, nullptr},  // 257
    {"HasAssociationType", "", 0x1102, 0, nullptr},  // 258
    {"HasFamilyRelationship", "Family", 0x1103, 0, nullptr},  // 259
    {"SetWeather", "sw", 0x1104, 0, nullptr},  // 260
    {"HasParentRelationship", "IsParent", 0x1105, 0, nullptr},  // 261
    {"IsWarningAbout", "", 0x1106, 0, nullptr},  // 262
    {"IsWeaponOut", "", 0x1107, 0, nullptr},  // 263
    {"HasSpell", "", 0x1108, 0, nullptr},  // 264
    {"IsTimePassing", "", 0x1109, 0, nullptr},  // 265
    {"IsPleasant", "", 0x110A, 0, nullptr},  // 266
    {"IsCloudy", "", 0x110B, 0, nullptr},  // 267
    {"TrapUpdate", "", 0x110C, 0, nullptr},  // 268
    {"ShowQuestObjectives", "SQO", 0x110D, 0, nullptr},  // 269
    {"ForceActorValue", "ForceAV", 0x110E, 0, nullptr},  // 270
    {"IncrementPCSkill", "IncPCS", 0x110F, 0, nullptr},  // 271
    {"DoTrap", "", 0x1110, 0, nullptr},  // 272
    {"EnableFastTravel", "EnableFast", 0x1111, 0, nullptr},  // 273
    {"IsSmallBump", "", 0x1112, 0, nullptr},  // 274
    {"GetParentRef", "", 0x1113, 0, nullptr},  // 275
    {"PlayBink", "", 0x1114, 0, nullptr},  // 276
    {"GetBaseActorValue", "GetBaseAV", 0x1115, 0, nullptr},  // 277
    {"IsOwner", "", 0x1116, 0, nullptr},  // 278
    {"SetOwnership", "", 0x1117, 0, nullptr},  // 279
    {"IsCellOwner", "", 0x1118, 0, nullptr},  // 280
    {"SetCellOwnership", "", 0x1119, 0, nullptr},  // 281
    {"IsHorseStolen", "", 0x111A, 0, nullptr},  // 282
    {"SetCellFullName", "", 0x111B, 0, nullptr},  // 283
    {"SetActorFullName", "", 0x111C, 0, nullptr},  // 284
    {"IsLeftUp", "", 0x111D, 0, nullptr},  // 285
    {"IsSneaking", "", 0x111E, 0, nullptr},  // 286
    {"IsRunning", "", 0x111F, 0, nullptr},  // 287
    {"GetFriendHit", "", 0x1120, 0, nullptr},  // 288
    {"IsInCombat", "", 0x1121, 0, nullptr},  // 289
    {"SetPackDuration", "SPDur", 0x1122, 0, nullptr},  // 290
    {"PlayMagicShaderVisuals", "PMS", 0x1123, 0, nullptr},  // 291
    {"PlayMagicEffectVisuals", "PME", 0x1124, 0, nullptr},  // 292
    {"StopMagicShaderVisuals", "SMS", 0x1125, 0, nullptr},  // 293
    {"StopMagicEffectVisuals", "SME", 0x1126, 0, nullptr},  // 294
    {"ResetInterior", "", 0x1127, 0, nullptr},  // 295
    {"IsAnimPlaying", "", 0x1128, 0, nullptr},  // 296
    {"SetActorAlpha", "SAA", 0x1129, 0, nullptr},  // 297
    {"EnableLinkedPathPoints", "", 0x112A, 0, nullptr},  // 298
    {"DisableLinkedPathPoints", "", 0x112B, 0, nullptr},  // 299
    {"IsInInterior", "", 0x112C, 0, nullptr},  // 300
    {"ForceWeather", "fw", 0x112D, 0, nullptr},  // 301
    {"ToggleActorsAI", "", 0x112E, 0, nullptr},  // 302
    {"IsActorsAIOff", "", 0x112F, 0, nullptr},  // 303
    {"IsWaterObject", "", 0x1130, 0, nullptr},  // 304
    {"GetPlayerAction", "", 0x1131, 0, nullptr},  // 305
    {"IsActorUsingATorch", "", 0x1132, 0, nullptr},  // 306
    {"SetLevel", "", 0x1133, 0, nullptr},  // 307
    {"ResetFallDamageTimer", "", 0x1134, 0, nullptr},  // 308
    {"IsXBox", "", 0x1135, 0, nullptr},  // 309
    {"GetInWorldspace", "", 0x1136, 0, nullptr},  // 310
    {"ModPCMiscStat", "ModPCMS", 0x1137, 0, nullptr},  // 311
    {"GetPCMiscStat", "GetPCMS", 0x1138, 0, nullptr},  // 312
    {"GetPairedAnimation", "GPA", 0x1139, 0, nullptr},  // 313
    {"IsActorAVictim", "", 0x113A, 0, nullptr},  // 314
    {"GetTotalPersuasionNumber", "", 0x113B, 0, nullptr},  // 315
    {"SetScale", "", 0x113C, 0, nullptr},  // 316
    {"ModScale", "", 0x113D, 0, nullptr},  // 317
    {"GetIdleDoneOnce", "", 0x113E, 0, nullptr},  // 318
    {"KillAllActors", "killall", 0x113F, 0, nullptr},  // 319
    {"GetNoRumors", "", 0x1140, 0, nullptr},  // 320
    {"SetNoRumors", "", 0x1141, 0, nullptr},  // 321
    {"Dispel", "", 0x1142, 0, nullptr},  // 322
    {"GetCombatState", "", 0x1143, 0, nullptr},  // 323
    {"TriggerHitShader", "ths", 0x1144, 0, nullptr},  // 324
    {"GetWithinPackageLocation", "", 0x1145, 0, nullptr},  // 325
    {"Reset3DState", "", 0x1146, 0, nullptr},  // 326
    {"IsRidingHorse", "", 0x1147, 0, nullptr},  // 327
    {"DispelAllSpells", "", 0x1148, 0, nullptr},  // 328
    {"IsFleeing", "", 0x1149, 0, nullptr},  // 329
    {"AddAchievement", "", 0x114A, 0, nullptr},  // 330
    {"DuplicateAllItems", "", 0x114B, 0, nullptr},  // 331
    {"IsInDangerousWater", "", 0x114C, 0, nullptr},  // 332
    {"EssentialDeathReload", "", 0x114D, 0, nullptr},  // 333
    {"SetShowQuestItems", "", 0x114E, 0, nullptr},  // 334
    {"DuplicateNPCStats", "", 0x114F, 0, nullptr},  // 335
    {"ResetHealth", "", 0x1150, 0, nullptr},  // 336
    {"SetIgnoreFriendlyHits", "sifh", 0x1151, 0, nullptr},  // 337
    {"GetIgnoreFriendlyHits", "gifh", 0x1152, 0, nullptr},  // 338
    {"IsPlayersLastRiddenHorse", "", 0x1153, 0, nullptr},  // 339
    {"SetActorRefraction", "sar", 0x1154, 0, nullptr},  // 340
    {"SetItemValue", "", 0x1155, 0, nullptr},  // 341
    {"SetRigidBodyMass", "", 0x1156, 0, nullptr},  // 342
    {"ShowViewerStrings", "svs", 0x1157, 0, nullptr},  // 343
    {"ReleaseWeatherOverride", "rwo", 0x1158, 0, nullptr},  // 344
    {"SetAllReachable", "", 0x1159, 0, nullptr},  // 345
    {"SetAllVisible", "", 0x115A, 0, nullptr},  // 346
    {"SetNoAvoidance", "", 0x115B, 0, nullptr},  // 347
    {"SendTrespassAlarm", "", 0x115C, 0, nullptr},  // 348
    {"SetSceneIsComplex", "", 0x115D, 0, nullptr},  // 349
    {"Autosave", "", 0x115E, 0, nullptr},  // 350
    {"StartMasterFileSeekData", "", 0x115F, 0, nullptr},  // 351
    {"DumpMasterFileSeekData", "", 0x1160, 0, nullptr},  // 352
    {"IsActor", "", 0x1161, 0, nullptr},  // 353
    {"IsEssential", "", 0x1162, 0, nullptr},  // 354
    {"PreloadMagicEffect", "", 0x1163, 0, nullptr},  // 355
    {"ShowDialogSubtitles", "", 0x1164, 0, nullptr},  // 356
    {"SetPlayerResistingArrest", "", 0x1165, 0, nullptr},  // 357
    {"IsPlayerMovingIntoNewSpace", "", 0x1166, 0, nullptr},  // 358
    {"GetInCurrentLoc", "", 0x1167, 0, nullptr},  // 359
    {"GetInCurrentLocAlias", "", 0x1168, 0, nullptr},  // 360
    {"GetTimeDead", "", 0x1169, 0, nullptr},  // 361
    {"HasLinkedRef", "", 0x116A, 0, nullptr},  // 362
    {"GetLinkedRef", "", 0x116B, 0, nullptr},  // 363
    {"DamageObject", "do", 0x116C, 0, nullptr},  // 364
    {"IsChild", "", 0x116D, 1, nullptr},  // 365
    {"GetStolenItemValueNoCrime", "", 0x116E, 0, nullptr},  // 366
    {"GetLastPlayerAction", "", 0x116F, 0, nullptr},  // 367
    {"IsPlayerActionActive", "", 0x1170, 0, nullptr},  // 368
    {"SetTalkingActivatorActor", "", 0x1171, 0, nullptr},  // 369
    {"IsTalkingActivatorActor", "", 0x1172, 0, nullptr},  // 370
    {"ShowBarterMenu", "sbm", 0x1173, 0, nullptr},  // 371
    {"IsInList", "", 0x1174, 1, nullptr},  // 372
    {"GetStolenItemValue", "", 0x1175, 0, nullptr},  // 373
    {"AddPerk", "", 0x1176, 0, nullptr},  // 374
    {"GetCrimeGoldViolent", "getviolent", 0x1177, 0, nullptr},  // 375
    {"GetCrimeGoldNonviolent", "getnonviolent", 0x1178, 0, nullptr},  // 376
    {"ShowRepairMenu", "srm", 0x1179, 0, nullptr},  // 377
    {"HasShout", "", 0x117A, 0, nullptr},  // 378
    {"AddNote", "AN", 0x117B, 0, nullptr},  // 379
    {"RemoveNote", "RN", 0x117C, 0, nullptr},  // 380
    {"GetHasNote", "GetN", 0x117D, 0, nullptr},  // 381
    {"AddToFaction", "Addfac", 0x117E, 0, nullptr},  // 382
    {"RemoveFromFaction", "Removefac", 0x117F, 0, nullptr},  // 383
    {"DamageActorValue", "DamageAV", 0x1180, 0, nullptr},  // 384
    {"RestoreActorValue", "RestoreAV", 0x1181, 0, nullptr},  // 385
    {"TriggerHUDShudder", "hudsh", 0x1182, 0, nullptr},  // 386
    {"GetObjectiveFailed", "", 0x1183, 0, nullptr},  // 387
    {"SetObjectiveFailed", "", 0x1184, 0, nullptr},  // 388
    {"SetGlobalTimeMultiplier", "sgtm", 0x1185, 0, nullptr},  // 389
    {"GetHitLocation", "", 0x1186, 0, nullptr},  // 390
    {"IsPC1stPerson", "pc1st", 0x1187, 0, nullptr},  // 391
    {"PurgeCellBuffers", "pcb", 0x1188, 0, nullptr},  // 392
    {"PushActorAway", "", 0x1189, 0, nullptr},  // 393
    {"SetActorsAI", "", 0x118A, 0, nullptr},  // 394
    {"ClearOwnership", "", 0x118B, 0, nullptr},  // 395
    {"GetCauseofDeath", "", 0x118C, 0, nullptr},  // 396
    {"IsLimbGone", "", 0x118D, 0, nullptr},  // 397
    {"IsWeaponInList", "", 0x118E, 0, nullptr},  // 398
    {"PlayIdle", "", 0x118F, 0, nullptr},  // 399
    {"ApplyImageSpaceModifier", "imod", 0x1190, 0, nullptr},  // 400
    {"RemoveImageSpaceModifier", "rimod", 0x1191, 0, nullptr},  // 401
    {"IsBribedbyPlayer", "", 0x1192, 0, nullptr},  // 402
    {"GetRelationshipRank", "", 0x1193, 0, nullptr},  // 403
    {"SetRelationshipRank", "", 0x1194, 0, nullptr},  // 404
    {"SetCellImageSpace", "", 0x1195, 0, nullptr},  // 405
    {"ShowChargenMenu", "scgm", 0x1196, 0, nullptr},  // 406
    {"GetZELTValue", "", 0x1197, 0, nullptr},  // 407
    {"IsKiller", "", 0x1198, 0, nullptr},  // 408
    {"IsKillerObject", "", 0x1199, 0, nullptr},  // 409
    {"GetFactionCombatReaction", "", 0x119A, 0, nullptr},  // 410
    {"UseWeapon", "", 0x119B, 0, nullptr},  // 411
    {"EvaluateSpellConditions", "esc", 0x119C, 0, nullptr},  // 412
    {"ToggleMotionBlur", "tmb", 0x119D, 0, nullptr},  // 413
    {"Exists", "", 0x119E, 0, nullptr},  // 414
    {"GetGroupMemberCount", "", 0x119F, 0, nullptr},  // 415
    {"GetGroupTargetCount", "", 0x11A0, 0, nullptr},  // 416
    {"SetObjectiveCompleted", "", 0x11A1, 0, nullptr},  // 417
    {"SetObjectiveDisplayed", "", 0x11A2, 0, nullptr},  // 418
    {"GetObjectiveCompleted", "", 0x11A3, 0, nullptr},  // 419
    {"GetObjectiveDisplayed", "", 0x11A4, 0, nullptr},  // 420
    {"SetImageSpace", "", 0x11A5, 0, nullptr},  // 421
    {"KelboxRadio", "prad", 0x11A6, 0, nullptr},  // 422
    {"RemovePerk", "", 0x11A7, 0, nullptr},  // 423
    {"DisableAllActors", "DisAA", 0x11A8, 0, nullptr},  // 424
    {"GetIsFormType", "", 0x11A9, 1, nullptr},  // 425
    {"GetIsVoiceType", "", 0x11AA, 1, &GetIsVoiceType},  // 426
    {"GetPlantedExplosive", "", 0x11AB, 0, nullptr},  // 427
    {"CompleteAllObjectives", "", 0x11AC, 0, nullptr},  // 428
    {"IsScenePackageRunning", "", 0x11AD, 0, nullptr},  // 429
    {"GetHealthPercentage", "", 0x11AE, 0, nullptr},  // 430
    {"SetAudioMultithreading", "SAM", 0x11AF, 0, nullptr},  // 431
    {"GetIsObjectType", "", 0x11B0, 0, nullptr},  // 432
    {"ShowChargenMenuParams", "scgmp", 0x11B1, 0, nullptr},  // 433
    {"GetDialogueEmotion", "", 0x11B2, 0, nullptr},  // 434
    {"GetDialogueEmotionValue", "", 0x11B3, 0, nullptr},  // 435
    {"ExitGame", "exit", 0x11B4, 0, nullptr},  // 436
    {"GetIsCreatureType", "", 0x11B5, 1, nullptr},  // 437
    {"PlayerCreatePotion", "", 0x11B6, 0, nullptr},  // 438
    {"PlayerEnchantObject", "", 0x11B7, 0, nullptr},  // 439
    {"ShowWarning", "", 0x11B8, 0, nullptr},  // 440
    {"EnterTrigger", "", 0x11B9, 0, nullptr},  // 441
    {"MarkForDelete", "", 0x11BA, 0, nullptr},  // 442
    {"SetPlayerAIDriven", "", 0x11BB, 0, nullptr},  // 443
    {"GetInCurrentLocFormList", "", 0x11BC, 0, nullptr},  // 444
    {"GetInZone", "", 0x11BD, 0, nullptr},  // 445
    {"GetVelocity", "", 0x11BE, 0, nullptr},  // 446
    {"GetGraphVariableFloat", "", 0x11BF, 0, nullptr},  // 447
    {"HasPerk", "", 0x11C0, 0, nullptr},  // 448
    {"GetFactionRelation", "", 0x11C1, 0, nullptr},  // 449
    {"IsLastIdlePlayed", "", 0x11C2, 0, nullptr},  // 450
    {"SetNPCRadio", "snr", 0x11C3, 0, nullptr},  // 451
    {"SetPlayerTeammate", "", 0x11C4, 0, nullptr},  // 452
    {"GetPlayerTeammate", "", 0x11C5, 0, nullptr},  // 453
    {"GetPlayerTeammateCount", "", 0x11C6, 0, nullptr},  // 454
    {"OpenActorContainer", "", 0x11C7, 0, nullptr},  // 455
    {"ClearFactionPlayerEnemyFlag", "", 0x11C8, 0, nullptr},  // 456
    {"ClearActorsFactionsPlayerEnemyFlag", "", 0x11C9, 0, nullptr},  // 457
    {"GetActorCrimePlayerEnemy", "", 0x11CA, 0, nullptr},  // 458
    {"GetCrimeGold", "", 0x11CB, 0, nullptr},  // 459
    {"SetCrimeGold", "", 0x11CC, 0, nullptr},  // 460
    {"ModCrimeGold", "", 0x11CD, 0, nullptr},  // 461
    {"GetPlayerGrabbedRef", "", 0x11CE, 0, nullptr},  // 462
    {"IsPlayerGrabbedRef", "", 0x11CF, 0, nullptr},  // 463
    {"PlaceLeveledActorAtMe", "", 0x11D0, 0, nullptr},  // 464
    {"GetKeywordItemCount", "", 0x11D1, 0, nullptr},  // 465
    {"ShowLockpickMenu", "slpm", 0x11D2, 0, nullptr},  // 466
    {"GetBroadcastState", "", 0x11D3, 0, nullptr},  // 467
    {"SetBroadcastState", "", 0x11D4, 0, nullptr},  // 468
    {"StartRadioConversation", "", 0x11D5, 0, nullptr},  // 469
    {"GetDestructionStage", "", 0x11D6, 0, nullptr},  // 470
    {"ClearDestruction", "", 0x11D7, 0, nullptr},  // 471
    {"CastImmediateOnSelf", "cios", 0x11D8, 0, nullptr},  // 472
    {"GetIsAlignment", "", 0x11D9, 0, nullptr},  // 473
    {"ResetQuest", "", 0x11DA, 0, nullptr},  // 474
    {"SetQuestDelay", "", 0x11DB, 0, nullptr},  // 475
    {"IsProtected", "", 0x11DC, 0, nullptr},  // 476
    {"GetThreatRatio", "", 0x11DD, 0, nullptr},  // 477
    {"MatchFaceGeometry", "", 0x11DE, 0, nullptr},  // 478
    {"GetIsUsedItemEquipType", "", 0x11DF, 0, nullptr},  // 479
    {"GetPlayerName", "", 0x11E0, 0, nullptr},  // 480
    {"FireWeapon", "", 0x11E1, 0, nullptr},  // 481
    {"PayCrimeGold", "", 0x11E2, 0, nullptr},  // 482
    {"UnusedFunction2", "", 0x11E3, 0, nullptr},  // 483
    {"MatchRace", "", 0x11E4, 0, nullptr},  // 484
    {"SetPCYoung", "", 0x11E5, 0, nullptr},  // 485
    {"SexChange", "", 0x11E6, 0, nullptr},  // 486
    {"IsCarryable", "", 0x11E7, 0, nullptr},  // 487
    {"GetConcussed", "", 0x11E8, 0, nullptr},  // 488
    {"SetZoneRespawns", "", 0x11E9, 0, nullptr},  // 489
    {"SetZELTTarget", "", 0x11EA, 0, nullptr},  // 490
    {"GetMapMarkerVisible", "", 0x11EB, 0, nullptr},  // 491
    {"ResetInventory", "", 0x11EC, 0, nullptr},  // 492
    {"PlayerKnows", "", 0x11ED, 0, nullptr},  // 493
    {"GetPermanentActorValue", "GetPermAV", 0x11EE, 0, nullptr},  // 494
    {"GetKillingBlowLimb", "", 0x11EF, 0, nullptr},  // 495
    {"GoToJail", "", 0x11F0, 0, nullptr},  // 496
    {"CanPayCrimeGold", "", 0x11F1, 0, nullptr},  // 497
    {"ServeTime", "", 0x11F2, 0, nullptr},  // 498
    {"GetDaysInJail", "", 0x11F3, 0, nullptr},  // 499
    {"EPAlchemyGetMakingPoison", "", 0x11F4, 0, nullptr},  // 500
    {"EPAlchemyEffectHasKeyword", "", 0x11F5, 0, nullptr},  // 501
    {"ShowAllMapMarkers", "tmm", 0x11F6, 0, nullptr},  // 502
    {"GetAllowWorldInteractions", "", 0x11F7, 1, nullptr},  // 503
    {"ResetAI", "", 0x11F8, 0, nullptr},  // 504
    {"SetRumble", "", 0x11F9, 0, nullptr},  // 505
    {"SetNoActivationSound", "", 0x11FA, 0, nullptr},  // 506
    {"ClearNoActivationSound", "", 0x11FB, 0, nullptr},  // 507
    {"GetLastHitCritical", "", 0x11FC, 0, nullptr},  // 508
    {"AddMusic", "", 0x11FD, 0, nullptr},  // 509
    {"UnusedFunction3", "", 0x11FE, 0, nullptr},  // 510
    {"UnusedFunction4", "", 0x11FF, 0, nullptr},  // 511
    {"SetPCToddler", "", 0x1200, 0, nullptr},  // 512
    {"IsCombatTarget", "", 0x1201, 0, nullptr},  // 513
    {"TriggerScreenBlood", "tsb", 0x1202, 0, nullptr},  // 514
    {"GetZELTRightAreaFree", "", 0x1203, 0, nullptr},  // 515
    {"GetZELTLeftAreaFree", "", 0x1204, 0, nullptr},  // 516
    {"GetZELTBackAreaFree", "", 0x1205, 0, nullptr},  // 517
    {"GetZELTFrontAreaFree", "", 0x1206, 0, nullptr},  // 518
    {"GetIsLockBroken", "", 0x1207, 0, nullptr},  // 519
    {"IsPS3", "", 0x1208, 0, nullptr},  // 520
    {"IsWin32", "", 0x1209, 0, nullptr},  // 521
    {"GetZELTRightTargetVisible", "", 0x120A, 0, nullptr},  // 522
    {"GetZELTLeftTargetVisible", "", 0x120B, 0, nullptr},  // 523
    {"GetZELTBackTargetVisible", "", 0x120C, 0, nullptr},  // 524
    {"GetZELTFrontTargetVisible", "", 0x120D, 0, nullptr},  // 525
    {"AttachAshPile", "", 0x120E, 0, nullptr},  // 526
    {"SetCriticalStage", "", 0x120F, 0, nullptr},  // 527
    {"IsInCriticalStage", "", 0x1210, 0, nullptr},  // 528
    {"RemoveFromAllFactions", "", 0x1211, 0, nullptr},  // 529
    {"GetXPForNextLevel", "", 0x1212, 0, nullptr},  // 530
    {"ShowLockpickMenuDebug", "slpmd", 0x1213, 0, nullptr},  // 531
    {"ForceSave", "", 0x1214, 0, nullptr},  // 532
    {"GetInfamy", "", 0x1215, 0, nullptr},  // 533
    {"GetInfamyViolent", "", 0x1216, 0, nullptr},  // 534
    {"GetInfamyNonViolent", "", 0x1217, 0, nullptr},  // 535
    {"UnusedFunction5", "", 0x1218, 0, nullptr},  // 536
    {"Sin", "", 0x1219, 0, nullptr},  // 537
    {"Cos", "", 0x121A, 0, nullptr},  // 538
    {"Tan", "", 0x121B, 0, nullptr},  // 539
    {"Sqrt", "", 0x121C, 0, nullptr},  // 540
    {"Log", "", 0x121D, 0, nullptr},  // 541
    {"Abs", "", 0x121E, 0, nullptr},  // 542
    {"GetQuestCompleted", "GetQC", 0x121F, 0, nullptr},  // 543
    {"UnusedFunction6", "", 0x1220, 0, nullptr},  // 544
    {"KelboxRadioOff", "", 0x1221, 0, nullptr},  // 545
    {"AutoDisplayObjectives", "", 0x1222, 0, nullptr},  // 546
    {"IsGoreDisabled", "", 0x1223, 0, nullptr},  // 547
    {"FadeSFX", "FSFX", 0x1224, 0, nullptr},  // 548
    {"SetMinimalUse", "", 0x1225, 0, nullptr},  // 549
    {"IsSceneActionComplete", "", 0x1226, 0, nullptr},  // 550
    {"ShowQuestStages", "SQS", 0x1227, 0, nullptr},  // 551
    {"GetSpellUsageNum", "", 0x1228, 0, nullptr},  // 552
    {"ForceRadioStationUpdate", "FRSU", 0x1229, 0, nullptr},  // 553
    {"GetActorsInHigh", "", 0x122A, 0, nullptr},  // 554
    {"HasLoaded3D", "", 0x122B, 0, nullptr},  // 555
    {"DisableAllMines", "", 0x122C, 0, nullptr},  // 556
    {"SetLastExtDoorActivated", "", 0x122D, 0, nullptr},  // 557
    {"KillQuestUpdates", "KQU", 0x122E, 0, nullptr},  // 558
    {"IsImageSpaceActive", "", 0x122F, 0, nullptr},  // 559
    {"HasKeyword", "", 0x1230, 0, nullptr},  // 560
    {"HasRefType", "", 0x1231, 0, nullptr},  // 561
    {"LocationHasKeyword", "", 0x1232, 0, nullptr},  // 562
    {"LocationHasRefType", "", 0x1233, 0, nullptr},  // 563
    {"CreateEvent", "", 0x1234, 0, nullptr},  // 564
    {"GetIsEditorLocation", "", 0x1235, 0, nullptr},  // 565
    {"GetIsAliasRef", "", 0x1236, 1, nullptr},  // 566
    {"GetIsEditorLocAlias", "", 0x1237, 0, nullptr},  // 567
    {"IsSprinting", "", 0x1238, 0, nullptr},  // 568
    {"IsBlocking", "", 0x1239, 0, nullptr},  // 569
    {"HasEquippedSpell", "hasspell", 0x123A, 0, nullptr},  // 570
    {"GetCurrentCastingType", "getcasting", 0x123B, 0, nullptr},  // 571
    {"GetCurrentDeliveryType", "getdelivery", 0x123C, 0, nullptr},  // 572
    {"EquipSpell", "", 0x123D, 0, nullptr},  // 573
    {"GetAttackState", "", 0x123E, 0, nullptr},  // 574
    {"GetAliasedRef", "", 0x123F, 0, nullptr},  // 575
    {"GetEventData", "", 0x1240, 0, nullptr},  // 576
    {"IsCloserToAThanB", "", 0x1241, 0, nullptr},  // 577
    {"EquipShout", "", 0x1242, 0, nullptr},  // 578
    {"GetEquippedShout", "", 0x1243, 0, nullptr},  // 579
    {"IsBleedingOut", "", 0x1244, 0, nullptr},  // 580
    {"UnlockWord", "", 0x1245, 0, nullptr},  // 581
    {"TeachWord", "", 0x1246, 0, nullptr},  // 582
    {"AddToContainer", "", 0x1247, 0, nullptr},  // 583
    {"GetRelativeAngle", "", 0x1248, 0, nullptr},  // 584
    {"SendAnimEvent", "sae", 0x1249, 0, nullptr},  // 585
    {"Shout", "", 0x124A, 0, nullptr},  // 586
    {"AddShout", "", 0x124B, 0, nullptr},  // 587
    {"RemoveShout", "", 0x124C, 0, nullptr},  // 588
    {"GetMovementDirection", "", 0x124D, 0, nullptr},  // 589
    {"IsInScene", "", 0x124E, 0, nullptr},  // 590
    {"GetRefTypeDeadCount", "", 0x124F, 0, nullptr},  // 591
    {"GetRefTypeAliveCount", "", 0x1250, 0, nullptr},  // 592
    {"ApplyHavokImpulse", "", 0x1251, 0, nullptr},  // 593
    {"GetIsFlying", "", 0x1252, 0, nullptr},  // 594
    {"IsCurrentSpell", "", 0x1253, 0, nullptr},  // 595
    {"SpellHasKeyword", "", 0x1254, 0, nullptr},  // 596
    {"GetEquippedItemType", "", 0x1255, 0, nullptr},  // 597
    {"GetLocationAliasCleared", "", 0x1256, 0, nullptr},  // 598
    {"SetLocationAliasCleared", "", 0x1257, 0, nullptr},  // 599
    {"GetLocAliasRefTypeDeadCount", "", 0x1258, 0, nullptr},  // 600
    {"GetLocAliasRefTypeAliveCount", "", 0x1259, 0, nullptr},  // 601
    {"IsWardState", "", 0x125A, 0, nullptr},  // 602
    {"IsInSameCurrentLocAsRef", "", 0x125B, 0, nullptr},  // 603
    {"IsInSameCurrentLocAsRefAlias", "", 0x125C, 0, nullptr},  // 604
    {"LocAliasIsLocation", "", 0x125D, 0, nullptr},  // 605
    {"GetKeywordDataForLocation", "", 0x125E, 0, nullptr},  // 606
    {"SetKeywordDataForLocation", "", 0x125F, 0, nullptr},  // 607
    {"GetKeywordDataForAlias", "", 0x1260, 0, nullptr},  // 608
    {"SetKeywordDataForAlias", "", 0x1261, 0, nullptr},  // 609
    {"LocAliasHasKeyword", "", 0x1262, 0, nullptr},  // 610
    {"IsNullPackageData", "", 0x1263, 0, nullptr},  // 611
    {"GetNumericPackageData", "", 0x1264, 0, nullptr},  // 612
    {"IsFurnitureAnimType", "", 0x1265, 0, nullptr},  // 613
    {"IsFurnitureEntryType", "", 0x1266, 0, nullptr},  // 614
    {"GetHighestRelationshipRank", "", 0x1267, 0, nullptr},  // 615
    {"GetLowestRelationshipRank", "", 0x1268, 0, nullptr},  // 616
    {"HasAssociationTypeAny", "", 0x1269, 0, nullptr},  // 617
    {"HasFamilyRelationshipAny", "", 0x126A, 0, nullptr},  // 618
    {"GetPathingTargetOffset", "", 0x126B, 0, nullptr},  // 619
    {"GetPathingTargetAngleOffset", "", 0x126C, 0, nullptr},  // 620
    {"GetPathingTargetSpeed", "", 0x126D, 0, nullptr},  // 621
    {"GetPathingTargetSpeedAngle", "", 0x126E, 0, nullptr},  // 622
    {"GetMovementSpeed", "", 0x126F, 0, nullptr},  // 623
    {"GetInContainer", "", 0x1270, 0, nullptr},  // 624
    {"IsLocationLoaded", "", 0x1271, 0, nullptr},  // 625
    {"IsLocAliasLoaded", "", 0x1272, 0, nullptr},  // 626
    {"IsDualCasting", "", 0x1273, 0, nullptr},  // 627
    {"DualCast", "", 0x1274, 0, nullptr},  // 628
    {"GetVMQuestVariable", "", 0x1275, 0, nullptr},  // 629
    {"GetVMScriptVariable", "", 0x1276, 0, nullptr},  // 630
    {"IsEnteringInteractionQuick", "", 0x1277, 0, nullptr},  // 631
    {"IsCasting", "", 0x1278, 0, nullptr},  // 632
    {"GetFlyingState", "", 0x1279, 0, nullptr},  // 633
    {"SetFavorState", "", 0x127A, 0, nullptr},  // 634
    {"IsInFavorState", "", 0x127B, 0, nullptr},  // 635
    {"HasTwoHandedWeaponEquipped", "", 0x127C, 0, nullptr},  // 636
    {"IsExitingInstant", "", 0x127D, 0, nullptr},  // 637
    {"IsInFriendStatewithPlayer", "", 0x127E, 0, nullptr},  // 638
    {"GetWithinDistance", "", 0x127F, 0, nullptr},  // 639
    {"GetActorValuePercent", "", 0x1280, 0, nullptr},  // 640
    {"IsUnique", "", 0x1281, 0, nullptr},  // 641
    {"GetLastBumpDirection", "", 0x1282, 0, nullptr},  // 642
    {"CameraShake", "", 0x1283, 0, nullptr},  // 643
    {"IsInFurnitureState", "", 0x1284, 0, nullptr},  // 644
    {"GetIsInjured", "", 0x1285, 0, nullptr},  // 645
    {"GetIsCrashLandRequest", "", 0x1286, 0, nullptr},  // 646
    {"GetIsHastyLandRequest", "", 0x1287, 0, nullptr},  // 647
    {"UpdateQuestInstanceGlobal", "", 0x1288, 0, nullptr},  // 648
    {"SetAllowFlying", "", 0x1289, 0, nullptr},  // 649
    {"IsLinkedTo", "", 0x128A, 0, nullptr},  // 650
    {"GetKeywordDataForCurrentLocation", "", 0x128B, 0, nullptr},  // 651
    {"GetInSharedCrimeFaction", "", 0x128C, 0, nullptr},  // 652
    {"GetBribeAmount", "", 0x128D, 0, nullptr},  // 653
    {"GetBribeSuccess", "", 0x128E, 0, nullptr},  // 654
    {"GetIntimidateSuccess", "", 0x128F, 0, nullptr},  // 655
    {"GetArrestedState", "", 0x1290, 0, nullptr},  // 656
    {"GetArrestingActor", "", 0x1291, 0, nullptr},  // 657
    {"ClearArrestState", "", 0x1292, 0, nullptr},  // 658
    {"EPTemperingItemIsEnchanted", "", 0x1293, 0, nullptr},  // 659
    {"EPTemperingItemHasKeyword", "", 0x1294, 0, nullptr},  // 660
    {"GetReceivedGiftValue", "", 0x1295, 0, nullptr},  // 661
    {"GetGiftGivenValue", "", 0x1296, 0, nullptr},  // 662
    {"ForceLocIntoAlias", "", 0x1297, 0, nullptr},  // 663
    {"GetReplacedItemType", "", 0x1298, 0, nullptr},  // 664
    {"SetHorseActor", "", 0x1299, 0, nullptr},  // 665
    {"PlayReferenceEffect", "pre", 0x129A, 0, nullptr},  // 666
    {"StopReferenceEffect", "sre", 0x129B, 0, nullptr},  // 667
    {"PlayShaderParticleGeometry", "pspg", 0x129C, 0, nullptr},  // 668
    {"StopShaderParticleGeometry", "sspg", 0x129D, 0, nullptr},  // 669
    {"ApplyImageSpaceModifierCrossFade", "imodcf", 0x129E, 0, nullptr},  // 670
    {"RemoveImageSpaceModifierCrossFade", "rimodcf", 0x129F, 0, nullptr},  // 671
    {"IsAttacking", "", 0x12A0, 0, nullptr},  // 672
    {"IsPowerAttacking", "", 0x12A1, 0, nullptr},  // 673
    {"IsLastHostileActor", "", 0x12A2, 0, nullptr},  // 674
    {"GetGraphVariableInt", "", 0x12A3, 0, nullptr},  // 675
    {"GetCurrentShoutVariation", "", 0x12A4, 0, nullptr},  // 676
    {"PlayImpactEffect", "pie", 0x12A5, 0, nullptr},  // 677
    {"ShouldAttackKill", "", 0x12A6, 0, nullptr},  // 678
    {"SendStealAlarm", "steal", 0x12A7, 0, nullptr},  // 679
    {"GetActivationHeight", "", 0x12A8, 0, nullptr},  // 680
    {"EPModSkillUsage_IsAdvanceSkill", "", 0x12A9, 0, nullptr},  // 681
    {"WornHasKeyword", "", 0x12AA, 0, nullptr},  // 682
    {"GetPathingCurrentSpeed", "", 0x12AB, 0, nullptr},  // 683
    {"GetPathingCurrentSpeedAngle", "", 0x12AC, 0, nullptr},  // 684
    {"KnockAreaEffect", "kae", 0x12AD, 0, nullptr},  // 685
    {"InterruptCast", "", 0x12AE, 0, nullptr},  // 686
    {"AddFormToFormList", "", 0x12AF, 0, nullptr},  // 687
    {"RevertFormList", "", 0x12B0, 0, nullptr},  // 688
    {"AddFormToLeveledList", "", 0x12B1, 0, nullptr},  // 689
    {"RevertLeveledList", "", 0x12B2, 0, nullptr},  // 690
    {"EPModSkillUsage_AdvanceObjectHasKeyword", "", 0x12B3, 0, nullptr},  // 691
    {"EPModSkillUsage_IsAdvanceAction", "", 0x12B4, 0, nullptr},  // 692
    {"EPMagic_SpellHasKeyword", "", 0x12B5, 0, nullptr},  // 693
    {"GetNoBleedoutRecovery", "", 0x12B6, 0, nullptr},  // 694
    {"SetNoBleedoutRecovery", "", 0x12B7, 0, nullptr},  // 695
    {"EPMagic_SpellHasSkill", "", 0x12B8, 0, nullptr},  // 696
    {"IsAttackType", "", 0x12B9, 0, nullptr},  // 697
    {"IsAllowedToFly", "", 0x12BA, 0, nullptr},  // 698
    {"HasMagicEffectKeyword", "", 0x12BB, 0, nullptr},  // 699
    {"IsCommandedActor", "", 0x12BC, 0, nullptr},  // 700
    {"IsStaggered", "", 0x12BD, 0, nullptr},  // 701
    {"IsRecoiling", "", 0x12BE, 0, nullptr},  // 702
    {"IsExitingInteractionQuick", "", 0x12BF, 0, nullptr},  // 703
    {"IsPathing", "", 0x12C0, 0, nullptr},  // 704
    {"GetShouldHelp", "", 0x12C1, 0, nullptr},  // 705
    {"HasBoundWeaponEquipped", "", 0x12C2, 0, nullptr},  // 706
    {"GetCombatTargetHasKeyword", "gcthk", 0x12C3, 0, nullptr},  // 707
    {"UpdateLevel", "", 0x12C4, 0, nullptr},  // 708
    {"GetCombatGroupMemberCount", "gcgmc", 0x12C5, 0, nullptr},  // 709
    {"IsIgnoringCombat", "", 0x12C6, 0, nullptr},  // 710
    {"GetLightLevel", "gll", 0x12C7, 0, nullptr},  // 711
    {"SavePCFace", "spf", 0x12C8, 0, nullptr},  // 712
    {"SpellHasCastingPerk", "", 0x12C9, 0, nullptr},  // 713
    {"IsBeingRidden", "", 0x12CA, 0, nullptr},  // 714
    {"IsUndead", "", 0x12CB, 0, nullptr},  // 715
    {"GetRealHoursPassed", "", 0x12CC, 0, nullptr},  // 716
    {"UnequipAll", "", 0x12CD, 0, nullptr},  // 717
    {"IsUnlockedDoor", "", 0x12CE, 0, nullptr},  // 718
    {"IsHostileToActor", "", 0x12CF, 0, nullptr},  // 719
    {"GetTargetHeight", "", 0x12D0, 0, nullptr},  // 720
    {"IsPoison", "", 0x12D1, 0, nullptr},  // 721
    {"WornApparelHasKeywordCount", "", 0x12D2, 0, nullptr},  // 722
    {"GetItemHealthPercent", "", 0x12D3, 0, nullptr},  // 723
    {"EffectWasDualCast", "", 0x12D4, 0, nullptr},  // 724
    {"GetKnockStateEnum", "", 0x12D5, 0, nullptr},  // 725
    {"DoesNotExist", "", 0x12D6, 0, nullptr},  // 726
    {"ADD NEW FUNCTIONS BEFORE THIS ONE!!!", "", 0x12D7, 0, nullptr},  // closing entry
};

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
  uint16_t m_function;
  uint32_t m_count;
  ScriptParamInfo m_params[3];
};
const ScriptFunctionParameters kScriptFunctionParameters[] = {
    {68, 1, {{"Class", 16, 0}}},
    {69, 1, {{"Race", 15, 0}}},
    {70, 1, {{"Sex", 18, 0}}},
    {71, 1, {{"Faction", 17, 0}}},
    {72, 1, {{"Object", 21, 0}}},
    {136, 1, {{"ObjectReferenceID", 4, 0}}},
    {372, 1, {{"Form List", 37, 0}}},
    {425, 1, {{"Form Type", 32, 0}}},
    {426, 1, {{"Voice Type", 49, 0}}},
    {437, 1, {{"Integer", 1, 0}}},
    {566, 1, {{"Quest Alias", 63, 0}}},
    {576, 3, {{"Event Function", 46, 0}, {"Event Member", 47, 0}, {"Event Data", 45, 0}}},
    {629, 2, {{"Quest", 14, 0}, {"VM Variable Name", 76, 0}}},
    {630, 2, {{"Form", 62, 0}, {"VM Variable Name", 76, 0}}},
};

}  // namespace

namespace ConditionFunctionTable {

const ScriptParamTypeInfo* GetParamType(uint32_t type) {
  return type < kParamTypeCount ? &kScriptParamTypes[type] : nullptr;
}

const ScriptParamInfo* GetParameters(uint16_t index, uint32_t* count) {
  if (count != nullptr) *count = 0;
  for (const ScriptFunctionParameters& entry : kScriptFunctionParameters) {
    if (entry.m_function != index) continue;
    if (count != nullptr) *count = entry.m_count;
    return entry.m_params;
  }
  return nullptr;
}

int32_t GetParameterType(uint16_t index, uint32_t position) {
  uint32_t count = 0;
  const ScriptParamInfo* params = GetParameters(index, &count);
  return params != nullptr && position < count ? int32_t(params[position].m_type) : -1;
}

bool IsStringParameter(uint16_t index, uint32_t position) {
  const int32_t type = GetParameterType(index, position);
  return type == int32_t(kParamTypeString) || type == int32_t(kParamTypeVMVariableName);
}

bool IsFormParameter(uint16_t index, uint32_t position) {
  const int32_t type = GetParameterType(index, position);
  const ScriptParamTypeInfo* info = type >= 0 ? GetParamType(uint32_t(type)) : nullptr;
  return info != nullptr && info->m_isForm != 0;
}

const ConditionFunction* GetFunction(uint16_t index) {
  return index < kFunctionCount ? &kScriptFunctions[index] : nullptr;
}

const ConditionFunction* GetClosingEntry() { return &kScriptFunctions[kFunctionCount]; }

const ConditionFunction* GetFunctionByOpcode(uint32_t opcode) {
  if (opcode < kFirstOpcode || opcode >= kFirstOpcode + kFunctionCount) return nullptr;
  return &kScriptFunctions[opcode - kFirstOpcode];
}

int32_t FindFunction(const char* name) {
  if (name == nullptr || name[0] == '\0') return -1;
  for (uint16_t index = 0; index < kFunctionCount; ++index) {
    const ConditionFunction& function = kScriptFunctions[index];
    if (strcasecmp(function.m_name, name) == 0 || (function.m_shortName[0] != '\0' && strcasecmp(function.m_shortName, name) == 0)) {
      return index;
    }
  }
  return -1;
}

bool IsSpeakerBaseFunction(uint16_t index) {
  // Only the flagged functions whose evaluators are built are tested; the others count as passed.
  const ConditionFunction* function = GetFunction(index);
  return function != nullptr && (function->m_flags & kFlagSpeakerBase) != 0 && function->m_callback != nullptr;
}

}  // namespace ConditionFunctionTable
