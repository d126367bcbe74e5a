/*
 * Holds the fixed tables that describe the script language's statements, event blocks and console
 * commands, and offers lookup and start-up checking over them. Each table row pairs names with an
 * opcode, and for blocks and console commands the row's position must agree with that opcode. The
 * Get functions turn an index or console opcode into a row, and the Find functions scan for a name
 * without regard to case. GetScriptTables gathers the block and console tables with the
 * parameter-type and function tables of ConditionFunctionTable, and CheckScriptTables walks that
 * set and reports rows that are out of place or share an opcode. A separate check looks at the
 * closing entries, which show whether the console and function lists were filled to their declared
 * length.
 */
#include "QRNShared/QRNForms/Gameplay/QRNScriptShared.h"

#include <strings.h>

#include "QRNShared/QRNForms/Gameplay/ScriptCommandHandlers.h"
#include "QXMain/MessageHandler.h"

namespace script_tables {

namespace handlers = ScriptCommandHandlers;

// The parameters of the blocks that take one: label, type, optional.
const ScriptParamInfo kInteger[] = {{"Integer", 1, 0}};
// These lists are shared: MenuMode and OnDestructionStageChange both point at this one, so an edit
// here changes both blocks. The rows keep only a pointer and a hand-written count, so a list that
// grows to two entries also needs the count of 1 raised in every row that names it.
const ScriptParamInfo kIntegerOptional[] = {{"Integer (Optional)", 1, 1}};
// Shared by six blocks: OnActivate, OnHit, OnDeath, OnMurder, OnSell and OnStartCombat. A block
// that needs a different label or type must get its own list rather than a change here.
const ScriptParamInfo kActorOptional[] = {{"Actor (optional)", 6, 1}};
// Serves OnAdd, OnEquip, OnUnequip and OnDrop.
const ScriptParamInfo kContainerOptional[] = {{"Container (optional)", 26, 1}};
// The label does not say so, but the closing 1 makes this parameter optional. The flag, not the
// wording of the label, is what marks it.
const ScriptParamInfo kTopic[] = {{"Topic", 13, 1}};
// Shares the label "ObjectID" with kObject but differs in both type (53 against 21) and
// optionality, so the two lists cannot stand in for each other.
const ScriptParamInfo kObjectOrList[] = {{"ObjectID", 53, 1}};
// The closing 0 makes the parameter required for the three blocks that use it: OnPackageStart,
// OnPackageDone and OnPackageChange.
const ScriptParamInfo kPackage[] = {{"组件", 29, 0}};
const ScriptParamInfo kMagicEffectOptional[] = {{"Magic Effect (optional)", 31, 1}};
// Used by OnTrigger, OnTriggerEnter and OnTriggerLeave. It is optional although its label does not
// mention it.
const ScriptParamInfo kReferenceOptional[] = {{"ObjectReferenceID", 4, 1}};
// Required, unlike kObjectOrList. OnActorEquip and OnActorUnequip use it, so both always need an
// object named.
const ScriptParamInfo kObject[] = {{"ObjectID", 21, 0}};

// Builds a row for a language keyword. The fourth member is nullptr here where console and block
// rows hold an empty string, so code that reads that member across tables has to allow for null.
// No handler is given, which leaves that member at the type's own default.
constexpr ScriptCommandInfo Statement(const char* longName, const char* shortName, uint32_t opcode) {
  return {longName, shortName, opcode, nullptr, 0, 0, 0, nullptr, 0};
}

// The flags argument defaults to 0, so a three-argument call can only mean this overload. A fourth
// argument picks the overload by its type: a number such as the 0x100 of ToggleMultiboundCheck
// lands here as flags, while the address of a handler selects the next overload.
constexpr ScriptCommandInfo Console(const char* longName, const char* shortName, uint32_t opcode, uint32_t flags = 0) {
  return {longName, shortName, opcode, "", 0, 0, 0, nullptr, flags};
}

// A console command whose handler does more than succeed.
constexpr ScriptCommandInfo Console(const char* longName, const char* shortName, uint32_t opcode,
                                    ScriptExecuteHandler execute) {
  // Flags are fixed at 0 because this overload has no argument for them. A command that needs both
  // flags and a handler would need another overload or a row written out in full.
  return {longName, shortName, opcode, "", 0, 0, 0, nullptr, 0, execute};
}

// A console command with a parameter list whose handler does more than succeed.
constexpr ScriptCommandInfo Console(const char* longName, const char* shortName, uint32_t opcode,
                                    const ScriptParamInfo* params, uint16_t paramCount, ScriptExecuteHandler execute) {
  // paramCount comes before params in the row, the reverse of the argument order above. The count
  // is taken as given and not derived from the array, so it must match the list's real length:
  // SaveWorld passes kFileNameOptional with 1.
  return {longName, shortName, opcode, "", 0, 0, paramCount, params, 0, execute};
}

// SaveWorld's file name, ".hkx" appended.
const ScriptParamInfo kFileNameOptional[] = {{"File Name (optional)", 0, 1}};

// Run takes the wrapped function as a template argument, so each instantiation is a distinct
// function whose address has the one type the tables store. This address is named once because
// nine block rows share it: OnActivate, the three ScriptEffect blocks, OnOpen, OnClose, OnGrab,
// OnRelease and OnDestructionStageChange. The other block rows leave the handler at its default.
constexpr ScriptExecuteHandler kResultZero = &handlers::Run<&handlers::ResultZero>;

// Opcodes run from 0x10 to 0x1F in step with the index, so ScriptName at index 13 is 0x1D. The
// bound is the declared count: one row too many fails to compile, but one too few compiles and
// leaves a last slot without a real name, which Find would still hand to NameIs. Change
// kStatementCount and this list together. This table is not part of ScriptTableSet, so its order
// has to be kept by hand.
const ScriptCommandInfo kStatements[QRNScriptShared::kStatementCount] = {
    Statement("Begin", "", 0x10),
    Statement("End", "", 0x11),
    Statement("Short", "int", 0x12),
    Statement("Long", "", 0x13),
    Statement("Float", "", 0x14),
    Statement("Set", "", 0x15),
    Statement("If", "", 0x16),
    Statement("Else", "", 0x17),
    Statement("ElseIf", "", 0x18),
    Statement("EndIf", "", 0x19),
    Statement("While_DEPRECATED", "", 0x1A),
    Statement("EndWhile_DEPRECATED", "", 0x1B),
    Statement(".", "", 0x1C),
    Statement("ScriptName", "scn", 0x1D),
    Statement("Return", "", 0x1E),
    Statement("Reference", "ref", 0x1F),
};

// Blocks refused in quest scripts carry the reference flag.
const ScriptCommandInfo kBlocks[QRNScriptShared::kBlockCount] = {
    {"GameMode", "", 0, "", 0, 0, 0, nullptr, 0},                            // 0
    {"MenuMode", "", 1, "", 0, 0, 1, kIntegerOptional, 0},                   // 1
    {"OnActivate", "", 2, "", 1, 0, 1, kActorOptional, 0, kResultZero},                   // 2
    {"OnAdd", "", 3, "", 1, 0, 1, kContainerOptional, 0},                    // 3
    {"OnEquip", "", 4, "", 1, 0, 1, kContainerOptional, 0},                  // 4
    {"OnUnequip", "", 5, "", 1, 0, 1, kContainerOptional, 0},                // 5
    {"OnDrop", "", 6, "", 1, 0, 1, kContainerOptional, 0},                   // 6
    {"SayToDone", "", 7, "", 1, 0, 1, kTopic, 0},                            // 7
    {"OnHit", "", 8, "", 1, 0, 1, kActorOptional, 0},                        // 8
    {"OnHitWith", "", 9, "", 1, 0, 1, kObjectOrList, 0},                     // 9
    {"OnDeath", "", 10, "", 1, 0, 1, kActorOptional, 0},                     // 10
    {"OnMurder", "", 11, "", 1, 0, 1, kActorOptional, 0},                    // 11
    {"OnCombatEnd", "", 12, "", 1, 0, 0, nullptr, 0},                        // 12
    {"Unused", "", 13, "", 1, 0, 0, nullptr, 0},                             // 13
    {"Unused2", "", 14, "", 1, 0, 0, nullptr, 0},                            // 14
    {"OnPackageStart", "", 15, "", 1, 0, 1, kPackage, 0},                    // 15
    {"OnPackageDone", "OnPackageEnd", 16, "", 1, 0, 1, kPackage, 0},         // 16
    {"ScriptEffectStart", "", 17, "", 1, 0, 0, nullptr, 0, kResultZero},                  // 17
    {"ScriptEffectFinish", "", 18, "", 1, 0, 0, nullptr, 0, kResultZero},                 // 18
    {"ScriptEffectUpdate", "", 19, "", 1, 0, 0, nullptr, 0, kResultZero},                 // 19
    {"OnPackageChange", "", 20, "", 1, 0, 1, kPackage, 0},                   // 20
    {"OnLoad", "", 21, "", 1, 0, 0, nullptr, 0},                             // 21
    {"OnMagicEffectHit", "", 22, "", 1, 0, 1, kMagicEffectOptional, 0},      // 22
    {"OnSell", "", 23, "", 1, 0, 1, kActorOptional, 0},                      // 23
    {"OnTrigger", "", 24, "", 1, 0, 1, kReferenceOptional, 0},               // 24
    {"OnStartCombat", "", 25, "", 1, 0, 1, kActorOptional, 0},               // 25
    {"OnTriggerEnter", "", 26, "", 1, 0, 1, kReferenceOptional, 0},          // 26
    {"OnTriggerLeave", "", 27, "", 1, 0, 1, kReferenceOptional, 0},          // 27
    {"OnActorEquip", "", 28, "", 1, 0, 1, kObject, 0},                       // 28
    {"OnActorUnequip", "", 29, "", 1, 0, 1, kObject, 0},                     // 29
    {"OnReset", "", 30, "", 1, 0, 0, nullptr, 0},                            // 30
    {"OnOpen", "", 31, "", 1, 0, 0, nullptr, 0, kResultZero},                             // 31
    {"OnClose", "", 32, "", 1, 0, 0, nullptr, 0, kResultZero},                            // 32
    {"OnGrab", "", 33, "", 1, 0, 0, nullptr, 0, kResultZero},                             // 33
    {"OnRelease", "", 34, "", 1, 0, 0, nullptr, 0, kResultZero},                          // 34
    {"OnDestructionStageChange", "", 35, "", 1, 0, 1, kIntegerOptional, 0, kResultZero},  // 35
};

// The console commands in opcode order, then the closing entry.
const ScriptCommandInfo kConsole[QRNScriptShared::kConsoleCount + 1] = {
    Console("Show", "TST", 0x100),                                 // 0
    Console("ShowVars", "SV", 0x101),                              // 1
    Console("ShowGlobalVars", "SGLV", 0x102),                      // 2
    Console("ShowQuestVars", "SQV", 0x103),                        // 3
    Console("ShowQuests", "SQ", 0x104),                            // 4
    Console("ShowQuestAliases", "", 0x105),                        // 5
    Console("SetOstrelQuestVar", "SETPQV", 0x106),                 // 6
    Console("SetOstrelVar", "SETPV", 0x107),                       // 7
    Console("SetQuestAliases", "", 0x108),                         // 8
    Console("ClearQuestAliases", "", 0x109),                       // 9
    Console("ToggleCombatStats", "TCS", 0x10A),                    // 10
    Console("ToggleSafeZone", "TSZ", 0x10B),                       // 11
    Console("ToggleAI", "TAI", 0x10C),                             // 12
    Console("ToggleCollisionGeometry", "TCG", 0x10D, &handlers::Run<&handlers::ToggleCollisionGeometry>),  // 13
    Console("ToggleMaterialGeometry", "TMG", 0x10E, &handlers::Run<&handlers::ToggleMaterialGeometry>),  // 14
    Console("ToggleStairsGeometry", "TSG", 0x10F, &handlers::Run<&handlers::ToggleStairsGeometry>),  // 15
    Console("ToggleBorders", "TB", 0x110),                         // 16
    Console("ToggleSky", "TS", 0x111),                             // 17
    Console("ToggleWireframe", "TWF", 0x112),                      // 18
    Console("ToggleCollision", "TCL", 0x113),                      // 19
    Console("ToggleDebugText", "TDT", 0x114),                      // 20
    Console("ToggleMenus", "TM", 0x115),                           // 21
    Console("TogglePrimitives", "TPR", 0x116),                     // 22
    Console("ShowScenegraph", "SSG", 0x117),                       // 23
    Console("ShowScenegraph", "SFSG", 0x118),                      // 24
    Console("ToggleMagicStats", "TMS", 0x119),                     // 25
    Console("ShowAnim", "SA", 0x11A),                              // 26
    Console("Show1stPerson", "S1ST", 0x11B),                       // 27
    Console("Help", "", 0x11C),                                    // 28
    Console("ToggleNavMesh", "TNM", 0x11D),                        // 29
    Console("TogglePathLine", "TPL", 0x11E),                       // 30
    Console("PickRefByID", "PRID", 0x11F),                         // 31
    Console("SetLightingPasses", "SLP", 0x120),                    // 32
    Console("ToggleLODLand", "TLL", 0x121),                        // 33
    Console("ToggleMapEffect", "TME", 0x122),                      // 34
    Console("SetLODObjectDistance", "SLOD", 0x123),                // 35
    Console("ToggleGrassUpdate", "TGU", 0x124),                    // 36
    Console("CenterOnCell", "COC", 0x125),                         // 37
    Console("SetGameSetting", "SetGS", 0x126),                     // 38
    Console("SetINISetting", "SetINI", 0x127),                     // 39
    Console("GetINISetting", "GetINI", 0x128),                     // 40
    Console("CenterOnExterior", "COE", 0x129),                     // 41
    Console("CalcPathToPoint", "P2P", 0x12A),                      // 42
    Console("CalcLowPathToPoint", "LP2P", 0x12B),                  // 43
    Console("SetFog", "", 0x12C),                                  // 44
    Console("SetClipDist", "", 0x12D),                             // 45
    Console("ToggleShadowVolumes", "TSV", 0x12E),                  // 46
    Console("SetImageSpaceGlow", "SISG", 0x12F),                   // 47
    Console("ToggleDetection", "TDETECT", 0x130),                  // 48
    Console("ToggleHighProcess", "THIGHPROCESS", 0x131),           // 49
    Console("ToggleLowProcess", "TLOWPROCESS", 0x132),             // 50
    Console("ToggleMiddleLowProcess", "TMLOWPROCESS", 0x133),      // 51
    Console("ToggleMiddleHighProcess", "TMHIGHPROCESS", 0x134),    // 52
    Console("ToggleAiSchedules", "TAIS", 0x135),                   // 53
    Console("SpeakSound", "", 0x136),                              // 54
    Console("BetaComment", "BC", 0x137),                           // 55
    Console("GameComment", "GC", 0x138),                           // 56
    Console("ToggleCellNode", "TCN", 0x139),                       // 57
    Console("ToggleTrees", "TT", 0x13A),                           // 58
    Console("SetCameraFOV", "FOV", 0x13B),                         // 59
    Console("ToggleGodMode", "TGM", 0x13C),                        // 60
    Console("RefreshShaders", "RS", 0x13D),                        // 61
    Console("ToggleScripts", "TSCR", 0x13E),                       // 62
    Console("ToggleConversations", "TCONV", 0x13F),                // 63
    Console("ToggleFullHelp", "TFH", 0x140),                       // 64
    Console("ShowQuestLog", "SQL", 0x141),                         // 65
    Console("ShowFullQuestLog", "SFQL", 0x142),                    // 66
    Console("DumpTexturePalette", "DTP", 0x143),                   // 67
    Console("DumpModelMap", "DMM", 0x144),                         // 68
    Console("CenterOnWorld", "COW", 0x145),                        // 69
    Console("ToggleGrass", "TG", 0x146),                           // 70
    Console("CreateGrassAt", "cga", 0x147),                        // 71
    Console("AddFaceAnimNote", "AFAN", 0x148),                     // 72
    Console("RefreshINI", "REFINI", 0x149),                        // 73
    Console("ToggleEmotions", "temo", 0x14A),                      // 74
    Console("AddDecal", "", 0x14B),                                // 75
    Console("TestCode", "", 0x14C),                                // 76
    Console("PlayerSpellBook", "psb", 0x14D),                      // 77
    Console("PrintAiList", "pai", 0x14E),                          // 78
    Console("ShowQuestTargets", "SQT", 0x14F),                     // 79
    Console("HairTint", "", 0x150),                                // 80
    Console("SaveGame", "save", 0x151),                            // 81
    Console("LoadGame", "load", 0x152),                            // 82
    Console("TestAllCells", "TAC", 0x153, &handlers::Run<&handlers::TestAllCells>),  // 83
    Console("RenderTestCell", "rtc", 0x154),                       // 84
    Console("RenderTestHere", "rth", 0x155),                       // 85
    Console("SaveWorld", "", 0x156, kFileNameOptional, 1, &handlers::Run<&handlers::SaveWorld>),    // 86
    Console("ReloadCurrentClimate", "rcc", 0x157, &handlers::Run<&handlers::ReloadCurrentClimate>),  // 87
    Console("ReloadCurrentWeather", "rcw", 0x158, &handlers::Run<&handlers::ReloadCurrentWeather>),  // 88
    Console("TestSeenData", "tsd", 0x159),                         // 89
    Console("TestLocalMap", "tlm", 0x15A),                         // 90
    Console("MoveToQuestTarget", "movetoqt", 0x15B),               // 91
    Console("PrintNPCDialog", "pdialog", 0x15C),                   // 92
    Console("ShowSubtitle", "", 0x15D),                            // 93
    Console("ShowRenderPasses", "srp", 0x15E),                     // 94
    Console("FreezeRenderAccumulation", "fra", 0x15F),             // 95
    Console("ToggleOcclusion", "tocc", 0x160, &handlers::Run<&handlers::ToggleOcclusion>),  // 96
    Console("OutputMemContexts", "omc", 0x161),                    // 97
    Console("OutputMemStats", "oms", 0x162),                       // 98
    Console("SetMemCheckPoint", "smcp", 0x163),                    // 99
    Console("GetMemCheckPoint", "gmcp", 0x164),                    // 100
    Console("IncMemCheckPoint", "imcp", 0x165),                    // 101
    Console("OutputAllocations", "outalloc", 0x166),               // 102
    Console("AddWatchAddress", "awa", 0x167),                      // 103
    Console("RemoveWatchAddress", "rwa", 0x168),                   // 104
    Console("ToggleDetectionStats", "tds", 0x169),                 // 105
    Console("SetTargetRefraction", "str", 0x16A),                  // 106
    Console("SetTargetRefractionFire", "strf", 0x16B),             // 107
    Console("ToggleRefractionDebug", "trd", 0x16C),                // 108
    Console("ToggleCharControllerShape", "TCCS", 0x16D),           // 109
    Console("ShowHeadTrackTarget", "SHeadT", 0x16E),               // 110
    Console("SetCinematicParam", "SCP", 0x16F),                    // 111
    Console("SetTintParam", "STP", 0x170),                         // 112
    Console("SetHDRParam", "SHP", 0x171),                          // 113
    Console("VisualRefPosition", "VRP", 0x172),                    // 114
    Console("ShowPivot", "SP", 0x173),                             // 115
    Console("PrintHDRParam", "PHP", 0x174),                        // 116
    Console("ToggleHDRDebug", "THD", 0x175),                       // 117
    Console("RevertWorld", "rw", 0x176),                           // 118
    Console("OutputArchiveProfile", "oap", 0x177),                 // 119
    Console("QuitGame", "qqq", 0x178),                             // 120
    Console("SaveIniFiles", "saveini", 0x179),                     // 121
    Console("SetDebugText", "sdt", 0x17A),                         // 122
    Console("ToggleLiteBrite", "tlb", 0x17B),                      // 123
    Console("RunMemoryPass", "rmp", 0x17C),                        // 124
    Console("ResetMemContexts", "rmc", 0x17D),                     // 125
    Console("ToggleWaterSystem", "TWS", 0x17E),                    // 126
    Console("ToggleWaterRadius", "TWR", 0x17F),                    // 127
    Console("ShowWhoDetectsPlayer", "SWDP", 0x180),                // 128
    Console("ToggleCombatAI", "tcai", 0x181),                      // 129
    Console("ToggleFlyCam", "tfc", 0x182),                         // 130
    Console("ModWaterShader", "mws", 0x183),                       // 131
    Console("WaterColor", "mwc", 0x184),                           // 132
    Console("BeginTrace", "", 0x185),                              // 133
    Console("RunCellTest", "rct", 0x186),                          // 134
    Console("StartAllQuests", "saq", 0x187),                       // 135
    Console("CompleteAllQuestStages", "caqs", 0x188),              // 136
    Console("ToggleFogOfWar", "TFOW", 0x189),                      // 137
    Console("OutputLocalMapPictures", "OLMP", 0x18A),              // 138
    Console("SetGamma", "sg", 0x18B),                              // 139
    Console("WasteMemory", "wm", 0x18C),                           // 140
    Console("ClearAdaptedLight", "cal", 0x18D),                    // 141
    Console("ToggleCastShadows", "tsh", 0x18E),                    // 142
    Console("SetHudGlowConstants", "shgc", 0x18F),                 // 143
    Console("CloseFile", "", 0x190),                               // 144
    Console("SetTreeMipmapBias", "stmb", 0x191),                   // 145
    Console("SendSherlockDebugText", "ssdt", 0x192),               // 146
    Console("OutputMemStats", "omsfw", 0x193),                     // 147
    Console("PlayExplosion", "", 0x194),                           // 148
    Console("SetMaxAniso", "sma", 0x195),                          // 149
    Console("SetMeshLODLevel", "smll", 0x196),                     // 150
    Console("SetTargetDOF", "stdof", 0x197),                       // 151
    Console("ToggleFullScreenMotionBlur", "tfsmb", 0x198),         // 152
    Console("SetTriLinearThreshold", "stlt", 0x199),               // 153
    Console("SetVel", "", 0x19A),                                  // 154
    Console("DebugCombatBehavior", "dcb", 0x19B),                  // 155
    Console("ToggleCombatDebug", "tcd", 0x19C),                    // 156
    Console("TogglePathingInfoFunction", "TPI", 0x19D),            // 157
    Console("ShowInventory", "inv", 0x19E),                        // 158
    Console("ResetPerformanceTimers", "rpt", 0x19F),               // 159
    Console("ToggleDebugDecal", "TDD", 0x1A0),                     // 160
    Console("ToggleDecalRendering", "TDR", 0x1A1),                 // 161
    Console("SetImageSpaceModifiersEnable", "sisme", 0x1A2),       // 162
    Console("SetUFOCamSpeedMult", "sucsm", 0x1A3),                 // 163
    Console("ToggleTestLight", "TTL", 0x1A4),                      // 164
    Console("PlaceLocationMarker", "plm", 0x1A5),                  // 165
    Console("ClearLocationMarkers", "clm", 0x1A6),                 // 166
    Console("ToggleMultiboundCheck", "mbc", 0x1A7, 0x100),         // 167
    Console("AddOcclusionPlane", "AOP", 0x1A8),                    // 168
    Console("SetGlobalRadialBlur", "sgrb", 0x1A9),                 // 169
    Console("OutputTextureUseMap", "OTUM", 0x1AA),                 // 170
    Console("ClearScreenBlood", "csb", 0x1AB),                     // 171
    Console("ResetDialogueFlags", "rdf", 0x1AC),                   // 172
    Console("GetActorValueInfo", "GetAVInfo", 0x1AD),              // 173
    Console("ToggleBoundVisGeom", "tbvg", 0x1AE),                  // 174
    Console("SetConsoleOuputFile", "scof", 0x1AF),                 // 175
    Console("IgnoreRenderPass", "irp", 0x1B0),                     // 176
    Console("PlayZELTCameras", "pvc", 0x1B1),                      // 177
    Console("SetTargetFalloff", "stfo", 0x1B2),                    // 178
    Console("ToggleActorMover", "tam", 0x1B3),                     // 179
    Console("CopySaves", "CopySaves", 0x1B4),                      // 180
    Console("ToggleEOFImageSpace", "teofis", 0x1B5),               // 181
    Console("ForceFileCache", "ffc", 0x1B6),                       // 182
    Console("DumpNiUpdates", "dnu", 0x1B7),                        // 183
    Console("TestDegrade", "", 0x1B8),                             // 184
    Console("ToggleDepthBias", "tdb", 0x1B9),                      // 185
    Console("ToggleSPURenderBatch", "tSPURB", 0x1BA),              // 186
    Console("ToggleSPUTransformUpdate", "tSPUTU", 0x1BB),          // 187
    Console("ToggleSPUCulling", "tSPUC", 0x1BC),                   // 188
    Console("ModifyFaceGen", "mfg", 0x1BD),                        // 189
    Console("ForceRSXCrash", "fRSX", 0x1BE),                       // 190
    Console("SetEmitterParticleMax", "", 0x1BF),                   // 191
    Console("SetMPSParticleMax", "", 0x1C0),                       // 192
    Console("SetTaskThreadSleep", "", 0x1C1),                      // 193
    Console("SetTaskThreadUpdateSleep", "", 0x1C2),                // 194
    Console("EvalActorTextures", "EAT", 0x1C3),                    // 195
    Console("CreateSaveData", "createsaves", 0x1C4),               // 196
    Console("CreateGameData", "", 0x1C5),                          // 197
    Console("LoadFlashMovie", "", 0x1C6),                          // 198
    Console("ShowMenu", "", 0x1C7),                                // 199
    Console("HideMenu", "", 0x1C8),                                // 200
    Console("RecvAnimEvent", "rae", 0x1C9),                        // 201
    Console("RunConsoleBatch", "bat", 0x1CA),                      // 202
    Console("LTGraph", "LTGraph", 0x1CB),                          // 203
    Console("RTGraph", "RTGraph", 0x1CC),                          // 204
    Console("ToggleHeapTracking", "THT", 0x1CD),                   // 205
    Console("TogglePoolTracking", "TPT", 0x1CE),                   // 206
    Console("RumbleManager", "RM", 0x1CF),                         // 207
    Console("InstallMemoryTracker", "IMT", 0x1D0),                 // 208
    Console("UninstallMemoryTracker", "UMT", 0x1D1),               // 209
    Console("CheckMemory", "chkmem", 0x1D2),                       // 210
    Console("SetStackDepth", "SSD", 0x1D3),                        // 211
    Console("PathToRef", "PTR", 0x1D4),                            // 212
    Console("StartAIControlledRobotTest", "SPTP", 0x1D5),          // 213
    Console("TestHandleManagerWarnAndKillSDM", "THMWAKS", 0x1D6),  // 214
    Console("SetFaceTarget", "SFT", 0x1D7),                        // 215
    Console("PrecomputedLOSGeneration", "plg", 0x1D8),             // 216
    Console("PrecomputedLOSDebug", "pld", 0x1D9),                  // 217
    Console("SetPathSprinting", "SPS", 0x1DA),                     // 218
    Console("SetAnimGraphVar", "sgv", 0x1DB),                      // 219
    Console("SetTreeTrunkFlexibility", "STSTF", 0x1DC),            // 220
    Console("SetTreeBranchFlexibility", "STSBF", 0x1DD),           // 221
    Console("SetTreeBranchAnimationRange", "STSBR", 0x1DE),        // 222
    Console("SetTreeLeafFlexibility", "STSLF", 0x1DF),             // 223
    Console("SetTreeLeafAmplitude", "STSLAMP", 0x1E0),             // 224
    Console("SetTreeLeafFrequency", "STSLFRQ", 0x1E1),             // 225
    Console("SetTreeWindDirection", "STSWD", 0x1E2),               // 226
    Console("SetTreeWindMagnitude", "STSWM", 0x1E3),               // 227
    Console("SetBloodParam", "SBP", 0x1E4),                        // 228
    Console("RegisterPrefix", "RPRFX", 0x1E5),                     // 229
    Console("ToggleEventLog", "TEL", 0x1E6),                       // 230
    Console("ExportPerfTrackingData", "EPTD", 0x1E7),              // 231
    Console("DisplayGraphVariable", "dgv", 0x1E8),                 // 232
    Console("ToggleMotionDriven", "TMD", 0x1E9),                   // 233
    Console("ToggleControlsDriven", "TC", 0x1EA),                  // 234
    Console("ToggleGUIOverlay", "TGO", 0x1EB),                     // 235
    Console("ModifyGUIOverlay", "MGO", 0x1EC),                     // 236
    Console("SetActionComplete", "SAC", 0x1ED),                    // 237
    Console("SetConsoleScopeQuest", "SSQ", 0x1EE),                 // 238
    Console("GetDistanceFromActorsPath", "GDFAP", 0x1EF),          // 239
    Console("ClearConsole", "clear", 0x1F0),                       // 240
    Console("ToggleMarkers", "TMK", 0x1F1),                        // 241
    Console("KillAllProjectiles", "kap", 0x1F2),                   // 242
    Console("PlayTerrainEffect", "PTFX", 0x1F3),                   // 243
    Console("CellInfo", "", 0x1F4),                                // 244
    Console("Textures", "tx", 0x1F5),                              // 245
    Console("Timing", "FPS", 0x1F6),                               // 246
    Console("Polygons", "Polys", 0x1F7),                           // 247
    Console("角色库", "角色库", 0x1F8),                            // 248
    Console("任务", "任务", 0x1F9),                                // 249
    Console("Particles", "Particles", 0x1FA),                      // 250
    Console("Memory", "", 0x1FB),                                  // 251
    Console("ShowNodes", "", 0x1FC, &handlers::Run<&handlers::ShowNodes>),  // 252
    Console("SaveDebugTextPages", "SaveDTP", 0x1FD),               // 253
    Console("OutputFixedStringTable", "OFST", 0x1FE),              // 254
    Console("AttachOstrelScript", "APS", 0x1FF),                   // 255
    Console("SaveHavokSnapshot", "SHS", 0x200),                    // 256
    Console("SetNPCWeight", "SNPCW", 0x201),                       // 257
    Console("ShowClosestLocationForSphere", "SCLFS", 0x202),       // 258
    Console("PrintShaderMacros", "PSM", 0x203),                    // 259
    Console("ToggleAudioOverlay", "TAO", 0x204),                   // 260
    Console("ToggleOstrelLog", "TPLog", 0x205),                    // 261
    Console("ToggleContextOverlay", "TCO", 0x206),                 // 262
    Console("ForceOutOfMemory", "FOOM", 0x207),                    // 263
    Console("ToggleMovement", "TMOVE", 0x208),                     // 264
    Console("ToggleAnimations", "TANIM", 0x209),                   // 265
    Console("SetWarning", "", 0x20A),                              // 266
    Console("TestFadeNodes", "TestFN", 0x20B),                     // 267
    Console("ShowLowMaxHeights", "slmh", 0x20C),                   // 268
    Console("ShowHighMaxHeights", "shmh", 0x20D),                  // 269
    Console("EnableStoryManagerLogging", "esml", 0x20E),           // 270
    Console("SetFramebufferRange", "sfbr", 0x20F),                 // 271
    Console("DumpOstrelStacks", "dps", 0x210),                     // 272
    Console("DumpOstrelUpdates", "dpu", 0x211),                    // 273
    Console("SoundCatMod", "scm", 0x212),                          // 274
    Console("RunCompaction", "rcmpct", 0x213),                     // 275
    Console("ToggleAnimatorCam", "animcam", 0x214),                // 276
    Console("ToggleImmortalMode", "TIM", 0x215),                   // 277
    Console("SetSubgraphToDebug", "sgd", 0x216),                   // 278
    Console("EnableRumble", "", 0x217),                            // 279
    Console("HavokVDBCapture", "vdbcapture", 0x218),               // 280
    Console("ToggleMapCam", "tmc", 0x219),                         // 281
    Console("ToggleNavmeshInfo", "tni", 0x21A),                    // 282
    Console("PlaySyncAnim", "syncanim", 0x21B),                    // 283
    Console("SetFormKnown", "", 0x21C),                            // 284
    Console("SetDebugQuest", "", 0x21D),                           // 285
    Console("SetQuestAliasLogging", "sqal", 0x21E),                // 286
    Console("SetRace", "", 0x21F),                                 // 287
    Console("FindForm", "find", 0x220),                            // 288
    Console("StartOstrelScriptProfile", "StartPSP", 0x221),        // 289
    Console("StopOstrelScriptProfile", "StopPSP", 0x222),          // 290
    Console("StartOstrelFormProfile", "StartPFP", 0x223),          // 291
    Console("StopOstrelFormProfile", "StopPFP", 0x224),            // 292
    Console("PrintQuestSceneInfo", "PrintS", 0x225),               // 293
    Console("IsInvulnerable", "isinv", 0x226),                     // 294
    Console("ExportInventoryItemInfo", "eiii", 0x227),             // 295
    Console("CollisionMesh", "colmesh", 0x228),                    // 296
    Console("IsolateRendering", "ir", 0x229, &handlers::Run<&handlers::IsolateRendering>),  // 297
    Console("ToggleWaterCurrentGeometry", "twcg", 0x22A, &handlers::Run<&handlers::ToggleWaterCurrentGeometry>),  // 298
    Console("PerformAction", "pa", 0x22B),                         // 299
    Console("StartTrackPlayerDoors", "StartTPD", 0x22C),           // 300
    Console("StopTrackPlayerDoors", "StopTPD", 0x22D),             // 301
    Console("CheckPlayerDoors", "CheckPD", 0x22E),                 // 302
    Console("ToggleSPUMovement", "tSPUM", 0x22F),                  // 303
    Console("SetInChargen", "", 0x230),                            // 304
    Console("ClearAchievement", "", 0x231),                        // 305
    Console("ForceReset", "", 0x232),                              // 306
    Console(" ", "", QRNScriptShared::kConsoleClosingOpcode),
};

// Both names of the entry must be non-null, since m_longName goes straight to strcasecmp and
// m_shortName is read at its first character. That is why rows without an alias store "" and not
// nullptr. The query must be non-null too, which Find ensures before calling.
bool NameIs(const ScriptCommandInfo& entry, const char* name) {
  // The test for an empty alias comes first so that an entry without one can only match by its
  // long name. Without it, an empty query would equal every empty alias. Case is ignored in both
  // comparisons, so "tcl", "TCL" and "togglecollision" all match the same row.
  return strcasecmp(entry.m_longName, name) == 0 ||
         (entry.m_shortName[0] != '\0' && strcasecmp(entry.m_shortName, name) == 0);
}

// A linear scan that returns a pointer into the table itself, not a copy, so the result stays
// valid as long as the table does. A name that matches nothing gives nullptr, and callers must
// test for it.
const ScriptCommandInfo* Find(const ScriptCommandInfo* entries, uint32_t count, const char* name) {
  // Turns away null before strcasecmp can see it, and treats an empty name as not found.
  if (name == nullptr || name[0] == '\0') return nullptr;
  // The scan runs in table order and stops at the first match, which matters where names repeat.
  // "ShowScenegraph" is the long name of both 0x117 and 0x118, so it yields 0x117, and the second
  // is reached only by its alias "SFSG". In the same way "OutputMemStats" yields 0x162, and
  // "omsfw" is needed for 0x193. Moving rows would change which one wins.
  for (uint32_t i = 0; i < count; ++i) {
    if (NameIs(entries[i], name)) return &entries[i];
  }
  return nullptr;
}

// This and the five functions after it give CheckCommandTable one pair of signatures for three
// tables. They are needed because function rows are a different type, with m_name where command
// rows have m_longName. None of them checks the index: the caller must keep i below the matching
// count in the set.
const char* BlockName(const ScriptTableSet& t, uint32_t i) { return t.m_blocks[i].m_longName; }
uint32_t BlockOpcode(const ScriptTableSet& t, uint32_t i) { return t.m_blocks[i].m_opcode; }
const char* ConsoleName(const ScriptTableSet& t, uint32_t i) { return t.m_console[i].m_longName; }
uint32_t ConsoleOpcode(const ScriptTableSet& t, uint32_t i) { return t.m_console[i].m_opcode; }
// Reads m_name from a ConditionFunction row. The result is printed through %s in the warnings, so
// it must be a real string.
const char* FunctionName(const ScriptTableSet& t, uint32_t i) { return t.m_functions[i].m_name; }
uint32_t FunctionOpcode(const ScriptTableSet& t, uint32_t i) { return t.m_functions[i].m_opcode; }

// The order check of one table: each entry must carry base + its index, and
// every pair is compared (each entry with every later one). The count of reports.
uint32_t CheckCommandTable(const ScriptTableSet& tables, uint32_t count, uint32_t base,
                           const char* (*name)(const ScriptTableSet&, uint32_t),
                           uint32_t (*opcode)(const ScriptTableSet&, uint32_t), const char* outOfOrder,
                           const char* sameValue) {
  // Counts warnings, not faulty rows, so one bad row can add several. With base 0, a row at index
  // 5 that carries opcode 4 beside a correct row 4 adds two: one for being out of place and one
  // for the clash. Two swapped neighbours also add two, both for order, since their opcodes still
  // differ.
  uint32_t reports = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Lookup by opcode subtracts the base and indexes directly, so a misplaced row would make
    // GetConsoleCommandByOpcode return the wrong command. This test is what guards that shortcut.
    if (opcode(tables, i) != base + i) {
      // The argument order is fixed by the format strings the callers pass: index then name here,
      // and two such pairs for a clash. The cast to int matches the %i in those strings, as i is
      // unsigned.
      ReportWarning(WarningCategory::Scripts, outOfOrder, int(i), name(tables, i));
      ++reports;
    }
    // Starting at i + 1 visits each pair once and never compares a row with itself. The work grows
    // with the square of the count: the 307 console commands listed above make 46,971 pairs.
    for (uint32_t j = i + 1; j < count; ++j) {
      // If every row carries base plus its index, no two can be equal, so this test never fires on
      // a table that passed the order test. What it adds is the name of the other row in the
      // clash, which the order warning alone does not show.
      if (opcode(tables, i) == opcode(tables, j)) {
        ReportWarning(WarningCategory::Scripts, sameValue, int(i), name(tables, i), int(j), name(tables, j));
        ++reports;
      }
    }
  }
  // An empty table skips both loops and returns 0, which counts as correct.
  return reports;
}

}  // namespace script_tables

namespace QRNScriptShared {

// Takes a position, not an opcode: Begin is index 0 although its opcode is 0x10. The index is
// unsigned, so the single comparison covers the whole range, and a negative value converted by a
// caller becomes large and gives nullptr.
const ScriptCommandInfo* GetStatement(uint32_t index) {
  return index < kStatementCount ? &script_tables::kStatements[index] : nullptr;
}

// For blocks the index and the opcode are the same number, so a block opcode can be passed here
// directly: 8 gives OnHit. CheckScriptTables keeps this true by testing the table with base 0.
const ScriptCommandInfo* GetBlock(uint32_t index) {
  return index < kBlockCount ? &script_tables::kBlocks[index] : nullptr;
}

// The bound leaves out the closing entry, although the array holds it at index kConsoleCount. A
// loop that counts up until it meets nullptr therefore sees only real commands.
const ScriptCommandInfo* GetConsoleCommand(uint32_t index) {
  return index < kConsoleCount ? &script_tables::kConsole[index] : nullptr;
}

// The index is in range because the array is declared with kConsoleCount + 1 slots. This is the
// one accessor here that reaches the closing entry, and the result is never null.
const ScriptCommandInfo* GetConsoleClosingEntry() { return &script_tables::kConsole[kConsoleCount]; }

// Accepts aliases as well as keywords: "int" finds Short, "scn" finds ScriptName and "ref" finds
// Reference.
const ScriptCommandInfo* FindStatement(const char* name) {
  return script_tables::Find(script_tables::kStatements, kStatementCount, name);
}

// OnPackageDone is the only block with an alias, so "OnPackageEnd" and "OnPackageDone" both return
// index 16.
const ScriptCommandInfo* FindBlock(const char* name) {
  return script_tables::Find(script_tables::kBlocks, kBlockCount, name);
}

// Passes kConsoleCount and not the array's full length, so the closing entry, whose name is a
// single space, cannot be found by name.
const ScriptCommandInfo* FindConsoleCommand(const char* name) {
  return script_tables::Find(script_tables::kConsole, kConsoleCount, name);
}

// Goes straight to the row without a scan, relying on the table being in opcode order with no
// gaps. With the first row at 0x100, opcode 0x113 gives index 19, which is ToggleCollision.
const ScriptCommandInfo* GetConsoleCommandByOpcode(uint32_t opcode) {
  // The lower test must come before the subtraction below, which would otherwise wrap round to a
  // huge index for a statement opcode such as 0x10. The upper test keeps the index inside the
  // table only while kConsoleClosingOpcode equals kFirstConsoleOpcode plus kConsoleCount, so a new
  // command means moving the count and the closing opcode together.
  if (opcode < kFirstConsoleOpcode || opcode >= kConsoleClosingOpcode) return nullptr;
  return &script_tables::kConsole[opcode - kFirstConsoleOpcode];
}

// Bundles pointers and counts without copying rows, so a check reads the live tables. The block
// and console arrays last for the whole run, so their pointers in the returned set do not expire.
ScriptTableSet GetScriptTables() {
  // The values are matched to members by position, as pointer and count pairs in the order types,
  // blocks, console, functions. The two ConditionFunctionTable calls ask for entry 0 and the
  // checks then index onward from that pointer, so those tables must be contiguous arrays. The
  // counts leave out the closing entry of the console table.
  return {ConditionFunctionTable::GetParamType(0),
          ConditionFunctionTable::kParamTypeCount,
          script_tables::kBlocks,
          kBlockCount,
          script_tables::kConsole,
          kConsoleCount,
          ConditionFunctionTable::GetFunction(0),
          ConditionFunctionTable::kFunctionCount};
}

}  // namespace QRNScriptShared

// Takes the tables as an argument, so it can be run on any set and not just the built-in one. All
// four tables are examined before the verdict, so a single run lists every mismatch instead of
// stopping at the first. Returns true only when nothing was reported.
bool CheckScriptTables(const ScriptTableSet& tables) {
  using namespace script_tables;
  // Paired with the decrement further down. No return lies between the two, and an early exit
  // added there would leave the count raised after the check.
  IncrementMessageBoxSuppressCount();
  uint32_t reports = 0;
  for (uint32_t i = 0; i < tables.m_paramTypeCount; ++i) {
    // A parameter type must equal its own index, as with blocks. There is no pair test here
    // because none is needed for the verdict: two equal types cannot both match their index, so at
    // least one is reported.
    if (tables.m_paramTypes[i].m_type != i) {
      ReportWarning(WarningCategory::Scripts, "ScriptParam data %i in QRNScriptShared.cpp is out of order.", int(i));
      ++reports;
    }
  }
  // Base 0 because block opcodes start at zero. The first message must take an index and a name,
  // and the second an index and a name twice, in that order, as CheckCommandTable passes them.
  reports += CheckCommandTable(tables, tables.m_blockCount, 0, &BlockName, &BlockOpcode,
                               "ScriptBlock data %i (%s)in QRNScriptShared.cpp is out of order.",
                               "ScriptBlock %i (%s) and ScriptBlock %i (%s) have the same output value.");
  // The base is the same constant that GetConsoleCommandByOpcode subtracts, so a pass here means
  // that lookup lands on the right row for every command in the table.
  reports += CheckCommandTable(tables, tables.m_consoleCount, QRNScriptShared::kFirstConsoleOpcode, &ConsoleName,
                               &ConsoleOpcode, "ScriptConsole data %i (%s) in QRNScriptShared.cpp is out of order.",
                               "ScriptConsole data %i (%s) and ScriptConsole data %i (%s) have the same output value.");
  // The function rows are read through FunctionName and FunctionOpcode, and their numbering starts
  // at the function table's own first opcode.
  reports +=
      CheckCommandTable(tables, tables.m_functionCount, ConditionFunctionTable::kFirstOpcode, &FunctionName,
                        &FunctionOpcode, "ScriptFunction data %i (%s) in QRNScriptShared.cpp is out of order.",
                        "ScriptFunction data %i (%s) and ScriptFunction data %i (%s) have the same output value.");
  // Lowered before the fatal message below, so that FatalError is not raised while this function
  // still holds the suppression. It also has to come before the early return for a correct set.
  DecrementMessageBoxSuppressCount();
  if (reports == 0) return true;
  // One closing message stands for all the warnings, which have already named the rows at fault.
  // The false after it matters to the caller only if FatalError returns.
  FatalError("You must fix the problems in QRNScriptShared.h/cpp to run this game.");
  return false;
}

// Runs the check on the built-in tables. It does not look at the closing entries, which lie
// outside the counts in the set and have their own check below.
bool CheckScriptTables() { return CheckScriptTables(QRNScriptShared::GetScriptTables()); }

// Catches lists that are shorter than their declared length, which the order check is not aimed
// at. The console array always has kConsoleCount + 1 slots, so if a command is left out the rows
// after it move up, the closing entry with them, and the last slot no longer holds the closing
// opcode. With 307 slots for commands and only 306 written, the closing entry sits at index 306
// and slot 307 is left at its default.
bool CheckScriptTableClosingEntries(const ConditionFunction& functionClosing, const ScriptCommandInfo& consoleClosing) {
  bool whole = true;
  // The closing function entry must carry the opcode one past the last function. For a list of 10
  // functions starting at opcode F, the last is F + 9 and the closing entry F + 10.
  if (functionClosing.m_opcode != ConditionFunctionTable::kFirstOpcode + ConditionFunctionTable::kFunctionCount) {
    FatalError("The script function list doesn't have all the names filled in.\r\n");
    whole = false;
  }
  // Tested whatever the function list gave, so when FatalError returns, one call can report both
  // lists. The flag gathers the results instead of returning at the first failure.
  if (consoleClosing.m_opcode != QRNScriptShared::kConsoleClosingOpcode) {
    FatalError("The script console-command list doesn't have all the names filled in.\r\n");
    whole = false;
  }
  return whole;
}

// Applies the check to the real closing entries. Both pointers are dereferenced without a test.
// The console one is the address of an array element and so cannot be null, and GetClosingEntry
// has to return a valid entry as well.
bool CheckScriptTableClosingEntries() {
  return CheckScriptTableClosingEntries(*ConditionFunctionTable::GetClosingEntry(),
                                        *QRNScriptShared::GetConsoleClosingEntry());
}
