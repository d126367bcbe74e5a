/*
 * Keeps two tables indexed by form type number and converts four-letter record names to 32-bit
 * codes and back. The name table starts with its codes at 0. CheckFormEnumStringTable packs each
 * name into its row's code and, in the same pass, tests the row's number and looks for repeated
 * codes, so a lookup by code works only after that call. ChunkIDToString undoes the packing and
 * uses the same byte order, so the two must change together. The second table describes how each
 * type is made and is constant; only row position ties it to the first.
 */
#include "QRNShared/QRNForms/FormEnumString.h"

#include "QXMain/MessageHandler.h"

// Row n must describe form type n: the first column repeats the index so that
// CheckFormEnumStringTable can catch a row inserted or moved by mistake. The third column is left
// 0 here because the check computes it from the name, which is also why the array is not const. A
// new type needs its row at the same position in kFormFactoryDescriptions.
FormEnumString formEnumString[kFormTypeCount] = {
    {0, "NONE", 0},   {1, "QRN4", 0},   {2, "GRUP", 0},   {3, "GMST", 0},   {4, "KYWD", 0},   {5, "LCRT", 0},
    {6, "AACT", 0},   {7, "TXST", 0},   {8, "MICN", 0},   {9, "GLOB", 0},   {10, "CLAS", 0},  {11, "FACT", 0},
    {12, "HDPT", 0},  {13, "EYES", 0},  {14, "RACE", 0},  {15, "SOUN", 0},  {16, "ASPC", 0},  {17, "SKIL", 0},
    {18, "MGEF", 0},  {19, "SCPT", 0},  {20, "LTEX", 0},  {21, "ENCH", 0},  {22, "SPEL", 0},  {23, "SCRL", 0},
    {24, "ACTI", 0},  {25, "TACT", 0},  {26, "ARMO", 0},  {27, "BOOK", 0},  {28, "CONT", 0},  {29, "DOOR", 0},
    {30, "INGR", 0},  {31, "LIGH", 0},  {32, "MISC", 0},  {33, "APPA", 0},  {34, "STAT", 0},  {35, "SCOL", 0},
    {36, "MSTT", 0},  {37, "GRAS", 0},  {38, "TREE", 0},  {39, "FLOR", 0},  {40, "FURN", 0},  {41, "WEAP", 0},
    {42, "AMMO", 0},  {43, "NPC_", 0},  {44, "LVLN", 0},  {45, "KEYM", 0},  {46, "ALCH", 0},  {47, "IDLM", 0},
    {48, "NOTE", 0},  {49, "COBJ", 0},  {50, "PROJ", 0},  {51, "HAZD", 0},  {52, "SLGM", 0},  {53, "LVLI", 0},
    {54, "WTHR", 0},  {55, "CLMT", 0},  {56, "SPGD", 0},  {57, "RFCT", 0},  {58, "REGN", 0},  {59, "NAVI", 0},
    {60, "CELL", 0},  {61, "REFR", 0},  {62, "ACHR", 0},  {63, "PMIS", 0},  {64, "PARW", 0},  {65, "PGRE", 0},
    {66, "PBEA", 0},  {67, "PFLA", 0},  {68, "PCON", 0},  {69, "PBAR", 0},  {70, "PHZD", 0},  {71, "WRLD", 0},
    {72, "LAND", 0},  {73, "NAVM", 0},  {74, "TLOD", 0},  {75, "DIAL", 0},  {76, "INFO", 0},  {77, "QUST", 0},
    {78, "IDLE", 0},  {79, "PACK", 0},  {80, "CSTY", 0},  {81, "LSCR", 0},  {82, "LVSP", 0},  {83, "ANIO", 0},
    {84, "WATR", 0},  {85, "EFSH", 0},  {86, "TOFT", 0},  {87, "EXPL", 0},  {88, "DEBR", 0},  {89, "IMGS", 0},
    {90, "IMAD", 0},  {91, "FLST", 0},  {92, "PERK", 0},  {93, "BPTD", 0},  {94, "ADDN", 0},  {95, "AVIF", 0},
    {96, "CAMS", 0},  {97, "CPTH", 0},  {98, "VTYP", 0},  {99, "MATT", 0},  {100, "IPCT", 0}, {101, "IPDS", 0},
    {102, "ARMA", 0}, {103, "ECZN", 0}, {104, "LCTN", 0}, {105, "MESG", 0}, {106, "RGDL", 0}, {107, "DOBJ", 0},
    {108, "LGTM", 0}, {109, "MUSC", 0}, {110, "FSTP", 0}, {111, "FSTS", 0}, {112, "SMBN", 0}, {113, "SMQN", 0},
    {114, "SMEN", 0}, {115, "DLBR", 0}, {116, "MUST", 0}, {117, "DLVW", 0}, {118, "WOOP", 0}, {119, "SHOU", 0},
    {120, "EQUP", 0}, {121, "RELA", 0}, {122, "SCEN", 0}, {123, "ASTP", 0}, {124, "OTFT", 0}, {125, "ARTO", 0},
    {126, "MATO", 0}, {127, "MOVT", 0}, {128, "SNDR", 0}, {129, "DUAL", 0}, {130, "SNCT", 0}, {131, "SOPM", 0},
    {132, "COLL", 0}, {133, "CLFM", 0}, {134, "REVB", 0},
};

// Nothing in this file checks the order of these rows, so the trailing index and record name are
// the only guide: row 48 here must be the type that formEnumString[48] calls NOTE. A type of kind
// None may still carry a class name, as NAVI and DOBJ do, so a non-null name does not mean the
// type has a factory. Fourth values below 103 occur once each, while 103 repeats and is paired
// with 9 in the last column; a new row should keep to that pattern. Some labels are not ASCII, so
// the file's encoding matters when it is edited.
const FormFactoryDescription kFormFactoryDescriptions[kFormTypeCount] = {
    {FormFactoryKind::None, nullptr, nullptr, 103, 9},                                   // 0 NONE
    {FormFactoryKind::None, nullptr, nullptr, 103, 9},                                   // 1 QRN4
    {FormFactoryKind::None, nullptr, nullptr, 103, 9},                                   // 2 GRUP
    {FormFactoryKind::Own, "GameSetting", "GameSetting", 103, 9},                        // 3 GMST
    {FormFactoryKind::Object, "VLTKeyword", "关键字", 70, 4},                            // 4 KYWD
    {FormFactoryKind::Object, "VLTLocationRefType", "地点尺寸类型", 72, 7},              // 5 LCRT
    {FormFactoryKind::Object, "VLTAction", "角色动作", 76, 0},                           // 6 AACT
    {FormFactoryKind::Object, "VLTTextureSet", "材质集", 35, 4},                         // 7 TXST
    {FormFactoryKind::Object, "VLTMenuIcon", "MenuIcon", 37, 9},                         // 8 MICN
    {FormFactoryKind::Object, "QRNGlobal", "全局", 58, 4},                               // 9 GLOB
    {FormFactoryKind::Object, "QRNClass", "职业", 49, 5},                                // 10 CLAS
    {FormFactoryKind::Object, "QRNFaction", "阵营", 53, 5},                              // 11 FACT
    {FormFactoryKind::Object, "VLTHeadPart", "头部部件", 52, 5},                         // 12 HDPT
    {FormFactoryKind::Object, "QRNEyes", "Eyes", 51, 9},                                 // 13 EYES
    {FormFactoryKind::Object, "QRNRace", "种族", 50, 5},                                 // 14 RACE
    {FormFactoryKind::Object, "QRNSound", "声音标记", 23, 8},                            // 15 SOUN
    {FormFactoryKind::Object, "VLTAcousticSpace", "声学空间", 64, 8},                    // 16 ASPC
    {FormFactoryKind::None, nullptr, nullptr, 103, 9},                                   // 17 SKIL
    {FormFactoryKind::Object, "EffectSetting", "魔法效果", 67, 2},                       // 18 MGEF
    {FormFactoryKind::Object, "Script", "Script", 66, 9},                                // 19 SCPT
    {FormFactoryKind::Object, "QRNLandTexture", "地面纹理", 24, 4},                      // 20 LTEX
    {FormFactoryKind::Object, "EnchantmentItem", "附魔", 16, 2},                         // 21 ENCH
    {FormFactoryKind::Object, "SpellItem", "咒术", 15, 2},                               // 22 SPEL
    {FormFactoryKind::Object, "ScrollItem", "卷轴", 100, 2},                             // 23 SCRL
    {FormFactoryKind::Object, "QRNObjectACTI", "物件触发", 0, 3},                        // 24 ACTI
    {FormFactoryKind::Object, "VLTTalkingActivator", "交谈触发", 33, 0},                 // 25 TACT
    {FormFactoryKind::Object, "QRNObjectARMO", "护甲", 1, 1},                            // 26 ARMO
    {FormFactoryKind::Object, "QRNObjectBOOK", "书籍", 2, 1},                            // 27 BOOK
    {FormFactoryKind::Object, "QRNObjectCONT", "容器", 3, 3},                            // 28 CONT
    {FormFactoryKind::Object, "QRNObjectDOOR", "门", 4, 3},                              // 29 DOOR
    {FormFactoryKind::Object, "IngredientItem", "配方", 5, 1},                           // 30 INGR
    {FormFactoryKind::Object, "QRNObjectLIGH", "光照", 6, 3},                            // 31 LIGH
    {FormFactoryKind::Object, "QRNObjectMISC", "杂项物品", 7, 1},                        // 32 MISC
    {FormFactoryKind::Object, "VLTApparatus", "Apparatus", 90, 9},                       // 33 APPA
    {FormFactoryKind::Object, "QRNObjectSTAT", "静止", 8, 3},                            // 34 STAT
    {FormFactoryKind::Object, "VLTStaticCollection", "静止集合", 69, 3},                 // 35 SCOL
    {FormFactoryKind::Object, "VLTMovableStatic", "活动或静止", 42, 3},                  // 36 MSTT
    {FormFactoryKind::Object, "QRNGrass", "Grass", 9, 3},                                // 37 GRAS
    {FormFactoryKind::Object, "QRNObjectTREE", "树木", 10, 3},                           // 38 TREE
    {FormFactoryKind::Object, "QRNFlora", "植物", 21, 3},                                // 39 FLOR
    {FormFactoryKind::Object, "QRNFurniture", "家具", 22, 3},                            // 40 FURN
    {FormFactoryKind::Object, "QRNObjectWEAP", "武器", 12, 1},                           // 41 WEAP
    {FormFactoryKind::Object, "QRNAmmo", "弹药", 20, 1},                                 // 42 AMMO
    {FormFactoryKind::Object, "QRNNPC", "角色", 13, 0},                                  // 43 NPC_
    {FormFactoryKind::Object, "QRNLevCharacter", "可升级特征", 14, 0},                   // 44 LVLN
    {FormFactoryKind::Object, "QRNKey", "钥", 19, 1},                                    // 45 KEYM
    {FormFactoryKind::Object, "AlchemyItem", "药水", 17, 2},                             // 46 ALCH
    {FormFactoryKind::Object, "VLTIdleMarker", "空闲标记", 30, 4},                       // 47 IDLM
    {FormFactoryKind::Object, "VLTNote", "Note", 54, 9},                                 // 48 NOTE
    {FormFactoryKind::Object, "VLTConstructibleObject", "可构造物件", 63, 1},            // 49 COBJ
    {FormFactoryKind::Object, "VLTProjectile", "弹道", 32, 6},                           // 50 PROJ
    {FormFactoryKind::Object, "VLTHazard", "危害", 92, 6},                               // 51 HAZD
    {FormFactoryKind::Object, "QRNSoulGem", "灵魂石", 97, 1},                            // 52 SLGM
    {FormFactoryKind::Object, "QRNLevItem", "可升级物品", 18, 1},                        // 53 LVLI
    {FormFactoryKind::Object, "QRNWeather", "天气", 55, 7},                              // 54 WTHR
    {FormFactoryKind::Object, "QRNClimate", "气候", 56, 7},                              // 55 CLMT
    {FormFactoryKind::Object, "VLTShaderParticleGeometryData", "粒子几何渲染", 88, 7},   // 56 SPGD
    {FormFactoryKind::Object, "VLTReferenceEffect", "视觉效果", 89, 7},                  // 57 RFCT
    {FormFactoryKind::Concrete, "QRNRegion", "Region", 103, 9},                          // 58 REGN
    {FormFactoryKind::None, "NavMeshInfoMap", nullptr, 103, 9},                          // 59 NAVI
    {FormFactoryKind::Concrete, "QRNObjectCELL", "Cell", 103, 9},                        // 60 CELL
    {FormFactoryKind::Own, "QRNObjectREFR", "Reference", 103, 9},                        // 61 REFR
    {FormFactoryKind::None, nullptr, nullptr, 103, 9},                                   // 62 ACHR
    {FormFactoryKind::None, nullptr, nullptr, 103, 9},                                   // 63 PMIS
    {FormFactoryKind::None, nullptr, nullptr, 103, 9},                                   // 64 PARW
    {FormFactoryKind::None, nullptr, nullptr, 103, 9},                                   // 65 PGRE
    {FormFactoryKind::None, nullptr, nullptr, 103, 9},                                   // 66 PBEA
    {FormFactoryKind::None, nullptr, nullptr, 103, 9},                                   // 67 PFLA
    {FormFactoryKind::None, nullptr, nullptr, 103, 9},                                   // 68 PCON
    {FormFactoryKind::None, nullptr, nullptr, 103, 9},                                   // 69 PBAR
    {FormFactoryKind::None, nullptr, nullptr, 103, 9},                                   // 70 PHZD
    {FormFactoryKind::Concrete, "QRNWorldSpace", "WorldSpace", 103, 9},                  // 71 WRLD
    {FormFactoryKind::Concrete, "QRNObjectLAND", "Land", 103, 9},                        // 72 LAND
    {FormFactoryKind::Concrete, "NavMesh", "NavMesh", 103, 9},                           // 73 NAVM
    {FormFactoryKind::None, nullptr, nullptr, 103, 9},                                   // 74 TLOD
    {FormFactoryKind::Concrete, "QRNTopic", "Topic", 103, 9},                            // 75 DIAL
    {FormFactoryKind::Concrete, "QRNTopicInfo", "Topic Info", 103, 9},                   // 76 INFO
    {FormFactoryKind::Object, "QRNQuest", "任务", 46, 5},                                // 77 QUST
    {FormFactoryKind::Concrete, "QRNIdleForm", "Idle", 103, 9},                          // 78 IDLE
    {FormFactoryKind::Own, "QRNPackage", "组件", 47, 5},                                 // 79 PACK
    {FormFactoryKind::Object, "QRNCombatStyle", "战斗风格", 25, 4},                      // 80 CSTY
    {FormFactoryKind::Object, "QRNLoadScreen", "载入画面", 26, 4},                       // 81 LSCR
    {FormFactoryKind::Object, "QRNLevSpell", "级别对应的咒", 27, 2},                     // 82 LVSP
    {FormFactoryKind::Object, "QRNObjectANIO", "物件动作", 28, 4},                       // 83 ANIO
    {FormFactoryKind::Object, "QRNWaterForm", "水质类型", 29, 7},                        // 84 WATR
    {FormFactoryKind::Object, "QRNEffectShader", "效果渲染", 31, 6},                     // 85 EFSH
    {FormFactoryKind::None, nullptr, nullptr, 103, 9},                                   // 86 TOFT
    {FormFactoryKind::Object, "VLTExplosion", "爆炸", 34, 6},                            // 87 EXPL
    {FormFactoryKind::Object, "VLTDebris", "碎片", 36, 6},                               // 88 DEBR
    {FormFactoryKind::Object, "QRNImageSpace", "后期效果", 59, 6},                       // 89 IMGS
    {FormFactoryKind::Object, "QRNImageSpaceModifier", "后期效果修饰", 60, 6},           // 90 IMAD
    {FormFactoryKind::Object, "VLTListForm", "窗口列表", 38, 4},                         // 91 FLST
    {FormFactoryKind::Object, "VLTPerk", "天赋", 39, 0},                                 // 92 PERK
    {FormFactoryKind::Object, "VLTBodyPartData", "身体部件数据", 40, 0},                 // 93 BPTD
    {FormFactoryKind::Object, "VLTAddonNode", "添加节点", 41, 6},                        // 94 ADDN
    {FormFactoryKind::Own, "ActorValueInfo", "ActorValueInfo", 103, 9},                  // 95 AVIF
    {FormFactoryKind::Object, "VLTCameraShot", "摄像镜头", 43, 6},                       // 96 CAMS
    {FormFactoryKind::Concrete, "VLTCameraPath", "Camera Path", 103, 9},                 // 97 CPTH
    {FormFactoryKind::Object, "VLTVoiceType", "声音类型", 48, 5},                        // 98 VTYP
    {FormFactoryKind::Object, "VLTMaterialType", "材料类型", 75, 6},                     // 99 MATT
    {FormFactoryKind::Object, "VLTImpactData", "碰撞数据", 44, 6},                       // 100 IPCT
    {FormFactoryKind::Object, "VLTImpactDataSet", "碰撞数据集", 45, 6},                  // 101 IPDS
    {FormFactoryKind::Object, "QRNObjectARMA", "盔甲部件", 57, 1},                       // 102 ARMA
    {FormFactoryKind::Object, "VLTEncounterZone", "触发区域", 61, 7},                    // 103 ECZN
    {FormFactoryKind::Object, "VLTLocation", "Location", 71, 7},                         // 104 LCTN
    {FormFactoryKind::Object, "VLTMessage", "讯息", 62, 4},                              // 105 MESG
    {FormFactoryKind::Object, "VLTRagdoll", "Ragdoll", 65, 9},                           // 106 RGDL
    {FormFactoryKind::None, "VLTDefaultObjectManager", nullptr, 103, 9},                 // 107 DOBJ
    {FormFactoryKind::Object, "VLTLightingTemplate", "光照模板", 87, 7},                 // 108 LGTM
    {FormFactoryKind::Object, "VLTMusicType", "音乐类型", 68, 8},                        // 109 MUSC
    {FormFactoryKind::Object, "VLTFootstep", "脚步", 73, 6},                             // 110 FSTP
    {FormFactoryKind::Object, "VLTFootstepSet", "脚步集", 74, 6},                        // 111 FSTS
    {FormFactoryKind::Concrete, "VLTStoryManagerBranchNode", "SM Branch Node", 103, 9},  // 112 SMBN
    {FormFactoryKind::Concrete, "VLTStoryManagerQuestNode", "SM Quest Node", 103, 9},    // 113 SMQN
    {FormFactoryKind::Object, "VLTStoryManagerEventNode", "模型事件节点", 93, 5},        // 114 SMEN
    {FormFactoryKind::Concrete, "VLTDialogueBranch", "Dialogue Branch", 103, 9},         // 115 DLBR
    {FormFactoryKind::Object, "VLTMusicTrackFormWrapper", "音乐曲目", 77, 8},            // 116 MUST
    {FormFactoryKind::Concrete, "VLTDialogueView", "Dialogue View", 103, 9},             // 117 DLVW
    {FormFactoryKind::Object, "QRNWordOfPower", "龙语文字", 78, 2},                      // 118 WOOP
    {FormFactoryKind::Object, "QRNShout", "Shout", 79, 2},                               // 119 SHOU
    {FormFactoryKind::Object, "VLTEquipSlot", "装备槽", 81, 5},                          // 120 EQUP
    {FormFactoryKind::Object, "VLTRelationship", "关系", 80, 5},                         // 121 RELA
    {FormFactoryKind::Concrete, "VLTScene", "Scene", 103, 9},                            // 122 SCEN
    {FormFactoryKind::Object, "VLTAssociationType", "公会类型", 82, 5},                  // 123 ASTP
    {FormFactoryKind::Object, "VLTOutfit", "装备", 83, 1},                               // 124 OTFT
    {FormFactoryKind::Object, "VLTArtObject", "效果物件", 84, 4},                        // 125 ARTO
    {FormFactoryKind::Object, "VLTMaterialObject", "物件材料", 85, 4},                   // 126 MATO
    {FormFactoryKind::Object, "VLTMovementType", "运动类型", 91, 5},                     // 127 MOVT
    {FormFactoryKind::Object, "VLTSoundDescriptorForm", "音效解码器", 94, 8},            // 128 SNDR
    {FormFactoryKind::Object, "VLTDualCastData", "双手施法数据", 95, 2},                 // 129 DUAL
    {FormFactoryKind::Object, "VLTSoundCategory", "音效目录", 96, 8},                    // 130 SNCT
    {FormFactoryKind::Object, "VLTSoundOutput", "声音输出模式", 98, 8},                  // 131 SOPM
    {FormFactoryKind::Object, "VLTCollisionLayer", "碰撞层", 99, 4},                     // 132 COLL
    {FormFactoryKind::Object, "VLTColorForm", "颜色表", 101, 4},                         // 133 CLFM
    {FormFactoryKind::Object, "VLTReverbParameters", "混响参数", 102, 8},                // 134 REVB
};

namespace {

// Packs up to four characters with the first in the lowest byte, the order in which a
// little-endian machine reads the four bytes of a record name from memory. "NOTE" is the bytes 4E
// 4F 54 45 and gives 0x45544F4E.
uint32_t SignatureOf(const char* text) {
  // Stays 0 for a null or empty name. Since 0 is also the value of a row not yet filled in, each
  // name in the table needs at least one character.
  uint32_t code = 0;
  // The null test sits in the loop condition ahead of the character read, so a null pointer ends
  // the loop before it is dereferenced. Stopping at the terminator keeps a short name from being
  // read past its end: "AB" gives 0x00004241, with the upper bytes 0. Characters after the fourth
  // are ignored, so two longer names that differ only there get the same code.
  for (uint32_t i = 0; i < 4 && text != nullptr && text[i] != '\0'; ++i) {
    // The cast to uint8_t comes first because char may be signed: a character of 0x80 or above
    // would otherwise widen to a value with its upper 24 bits set and overwrite the other
    // characters. Widening to uint32_t before the shift keeps the shift by 24 out of a signed
    // int's sign bit.
    code |= uint32_t(uint8_t(text[i])) << (8 * i);
  }
  return code;
}

}  // namespace

// Fills in the codes of the caller's table as well as checking it, so it must run before anything
// compares iFormString. The codes are written even when the check fails. The table must have at
// least rowCount rows; with a rowCount of 0 nothing is touched and the result is true. Comparing
// each row with all others takes 135 * 134 = 18090 comparisons for 135 rows, which is small enough
// for a check made once.
bool CheckFormEnumStringTable(FormEnumString* table, uint32_t rowCount) {
  // Raised around the whole loop, so that a badly ordered table, which can produce a warning for
  // row after row, does not stop at each one. It is a count and not a switch, so it must be
  // lowered exactly once: a return added inside the loop would leave it raised.
  IncrementMessageBoxSuppressCount();
  bool failed = false;
  for (uint32_t i = 0; i < rowCount; ++i) {
    // Must come before the inner loop, which compares this row's new code with those of the
    // earlier rows. Moving the packing into a separate pass beforehand would make each duplicate
    // pair show up twice, once from either side.
    table[i].iFormString = SignatureOf(table[i].pFormString);
    // Only the low byte of the type number is compared, so a table can pass with at most 256 rows:
    // at row 256 the masked value can no longer equal i. One row inserted without renumbering
    // makes each later row fail too, so the first warning is the one that points at the mistake.
    if ((table[i].cFormID & 0xFF) != i) {
      ReportWarning(WarningCategory::Forms, "formEnumString[ %d ].cFormID in QRNForm is out of order.", int(i));
      // The loop goes on after a failure, so a single run lists all misplaced rows and duplicates
      // and still fills in the remaining codes.
      failed = true;
    }
    // Rows after i are still 0, so a duplicate is reported once, at its second occurrence.
    for (uint32_t j = 0; j < rowCount; ++j) {
      // Skipping j == i is needed because a row's code equals itself. Codes are compared instead
      // of strings, so the test is case-sensitive and sees only the first four characters.
      if (j != i && table[j].iFormString == table[i].iFormString) {
        // The later row is named first. If rows 5 and 48 both held "NOTE", row 48 would still be 0
        // while i is 5, and the pair would be reported at i = 48 as [ 48 ] and [ 5 ]. A third row
        // with the same name would be reported twice, once against each earlier one.
        ReportWarning(WarningCategory::Forms,
                      "formEnumString[ %d ] and formEnumString[ %d ] have the same iFormString %s in QRNForm.", int(i),
                      int(j), table[i].pFormString);
        failed = true;
      }
    }
  }
  // Lowered before the failure is handled, so that FatalError is not called with the count still
  // raised, and so that it is balanced on the passing path too.
  DecrementMessageBoxSuppressCount();
  if (failed) {
    // Called once after all warnings are out, so the log already holds the details that this
    // general message leaves out.
    FatalError("You must fix the problems in QRNForm to run this game.");
  }
  // Gives the caller false if FatalError returns.
  return !failed;
}

// The inverse of SignatureOf, for putting a record name into a message: 0x45544F4E becomes "NOTE".
// The caller owns the buffer and gives its size in bytes.
void ChunkIDToString(uint32_t code, char* out, uint32_t size) {
  // Four characters and the terminator need five bytes, so a size of 4 is refused and 5 is the
  // smallest accepted.
  if (out == nullptr || size <= 4) {
    ReportWarning(WarningCategory::Default, "Insuffient buffer passed to ChunkIDToString");
    // Nothing has been written at this point, so the buffer keeps its old content and a caller
    // must not print it as if it held the name.
    return;
  }
  // Takes the lowest byte first, matching the packing order; shifting from the top down would
  // print "ETON" for NOTE.
  for (uint32_t i = 0; i < 4; ++i) {
    // Bytes are copied as they are, with no test for printable characters. A zero byte ends the
    // string early for its readers, so 0x00004241 reads back as "AB" and a code of 0 as an empty
    // string.
    out[i] = char((code >> (8 * i)) & 0xFF);
  }
  // Written at a fixed place, so the result is terminated whatever the code's bytes are; this is
  // the fifth byte that the size test reserves.
  out[4] = '\0';
}
