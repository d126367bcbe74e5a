/*
 * Defines the constant table of default objects, one row for each of the slots 0 to 297, pairing a
 * display name and a four-letter key with the form type and a category number. The number at the
 * end of each row is its index, so a row inserted in the middle shifts the index of all rows after
 * it and makes their numbers stale. Surplus rows do not compile, but missing ones do and leave the
 * last entries without a name or key. The category does not follow from the form type: spells
 * stand in 4 (row 0) and in 0 (row 24).
 */
#include "QRNShared/QRNForms/Gameplay/DefaultObjectTable.h"

#include "QRNShared/QRNForms/FormEnumString.h"

namespace {
// A short name for MakeChunkID that keeps the rows readable. The parameter accepts only a
// five-character array, so a literal of three or five letters does not compile. The first letter
// lands in the low byte: "GOLD" is 47 4F 4C 44 in hex and becomes 0x444C4F47. Case and digits
// count, so "AAS1" and "AASS" are different keys. A key is separate from the row's form type even
// where the letters agree, as in row 31, where both read CSTY.
constexpr uint32_t Key(const char (&text)[5]) { return MakeChunkID(text); }
}  // namespace

// Name, form type, key, category (0 "Miscellaneous", 1 "FaceGen", 2 movement
// types, 3 "Actions", 4 items, 5 sounds, 6 keywords).
const DefaultObjectData kDefaultObjectTable[VLTDefaultObjectManager::kDefaultObjectCount] = {
    {"Werewolf Spell", kFormTypeSPEL, Key("WWSP"), 4},  // 0
    {"Sitting Angle Limit", kFormTypeGLOB, Key("SALT"), 0},  // 1
    {"Allow Player Shout", kFormTypeGLOB, Key("APSH"), 0},  // 2
    {"Gold", kFormTypeMISC, Key("GOLD"), 4},  // 3
    {"Lockpick", kFormTypeMISC, Key("LKPK"), 4},  // 4
    {"SkeletonKey", kFormTypeMISC, Key("SKLK"), 4},  // 5
    {"Player Faction", kFormTypeFACT, Key("PFAC"), 0},  // 6
    {"Guard Faction", kFormTypeFACT, Key("GFAC"), 0},  // 7
    {"Default Music", kFormTypeMUSC, Key("DFMS"), 5},  // 8
    {"Battle Music", kFormTypeMUSC, Key("BTMS"), 5},  // 9
    {"Death Music", kFormTypeMUSC, Key("DTMS"), 5},  // 10
    {"Success Music", kFormTypeMUSC, Key("SCMS"), 5},  // 11
    {"Level Up Music", kFormTypeMUSC, Key("LUMS"), 5},  // 12
    {"Dungeon Cleared Music", kFormTypeMUSC, Key("DCMS"), 5},  // 13
    {"Player Voice (Male)", kFormTypeVTYP, Key("PVMA"), 5},  // 14
    {"Player Voice (Male Child)", kFormTypeVTYP, Key("PVMC"), 5},  // 15
    {"Player Voice (Female)", kFormTypeVTYP, Key("PVFA"), 5},  // 16
    {"Player Voice (Female Child)", kFormTypeVTYP, Key("PVFC"), 5},  // 17
    {"Eat Package Default Food", kFormTypeFLST, Key("EPDF"), 0},  // 18
    {"LeftHand Equip", kFormTypeEQUP, Key("LHEQ"), 0},  // 19
    {"RightHand Equip", kFormTypeEQUP, Key("RHEQ"), 0},  // 20
    {"EitherHand Equip", kFormTypeEQUP, Key("EHEQ"), 0},  // 21
    {"Voice Equip", kFormTypeEQUP, Key("VOEQ"), 0},  // 22
    {"Potion Equip", kFormTypeEQUP, Key("POEQ"), 0},  // 23
    {"Every Actor Ability", kFormTypeSPEL, Key("EACA"), 0},  // 24
    {"Commanded Actor Ability", kFormTypeSPEL, Key("CACA"), 0},  // 25
    {"Drug Wears Off Image Space", kFormTypeIMAD, Key("DEIS"), 0},  // 26
    {"脚步集", kFormTypeFSTS, Key("DFTS"), 5},  // 27
    {"Landscape Material", kFormTypeMATT, Key("DLMT"), 0},  // 28
    {"Dragon Land Zone Marker", kFormTypeSTAT, Key("DLZM"), 0},  // 29
    {"Dragon Crash Zone Marker", kFormTypeSTAT, Key("DCZM"), 0},  // 30
    {"Combat Style", kFormTypeCSTY, Key("CSTY"), 0},  // 31
    {"Default Pack List", kFormTypeFLST, Key("PLST"), 0},  // 32
    {"Wait-For-Dialogue Package", kFormTypePACK, Key("PWFD"), 0},  // 33
    {"LocRefType Boss", kFormTypeLCRT, Key("LRTB"), 0},  // 34
    {"Virtual Location", kFormTypeLCTN, Key("VLOC"), 0},  // 35
    {"PersistAll Location", kFormTypeLCTN, Key("PLOC"), 0},  // 36
    {"Inventory Player", kFormTypeNPC_, Key("INVP"), 0},  // 37
    {"Pathing Test NPC", kFormTypeNPC_, Key("PTNP"), 0},  // 38
    {"Favor Cost Small", kFormTypeGLOB, Key("FPCS"), 0},  // 39
    {"Favor Cost Medium", kFormTypeGLOB, Key("FPCM"), 0},  // 40
    {"Favor Cost Large", kFormTypeGLOB, Key("FPCL"), 0},  // 41
    {"Favor Gifts Per Day", kFormTypeGLOB, Key("FGPD"), 0},  // 42
    {"Action Swim State Change", kFormTypeAACT, Key("AASW"), 3},  // 43
    {"Action Look", kFormTypeAACT, Key("AALK"), 3},  // 44
    {"Action LeftAttack", kFormTypeAACT, Key("AALA"), 3},  // 45
    {"Action LeftReady", kFormTypeAACT, Key("AALD"), 3},  // 46
    {"Action LeftRelease", kFormTypeAACT, Key("AALR"), 3},  // 47
    {"Action LeftInterrupt", kFormTypeAACT, Key("AALI"), 3},  // 48
    {"Action RightAttack", kFormTypeAACT, Key("AARA"), 3},  // 49
    {"Action RightReady", kFormTypeAACT, Key("AARD"), 3},  // 50
    {"Action RightRelease", kFormTypeAACT, Key("AARR"), 3},  // 51
    {"Action RightInterrupt", kFormTypeAACT, Key("AARI"), 3},  // 52
    {"Action DualAttack", kFormTypeAACT, Key("AADA"), 3},  // 53
    {"Action DualRelease", kFormTypeAACT, Key("AADL"), 3},  // 54
    {"Action Activate", kFormTypeAACT, Key("AAAC"), 3},  // 55
    {"Action Jump", kFormTypeAACT, Key("AAJP"), 3},  // 56
    {"Action Fall", kFormTypeAACT, Key("AAFA"), 3},  // 57
    {"Action Land", kFormTypeAACT, Key("AALN"), 3},  // 58
    {"Action Sneak", kFormTypeAACT, Key("AASN"), 3},  // 59
    {"Action Voice", kFormTypeAACT, Key("AAVC"), 3},  // 60
    {"Action VoiceReady", kFormTypeAACT, Key("AAVD"), 3},  // 61
    {"Action VoiceRelease", kFormTypeAACT, Key("AAVR"), 3},  // 62
    {"Action VoiceInterrupt", kFormTypeAACT, Key("AAVI"), 3},  // 63
    {"Action Idle", kFormTypeAACT, Key("AAID"), 3},  // 64
    {"Action Sprint Start", kFormTypeAACT, Key("AAST"), 3},  // 65
    {"Action Sprint Stop", kFormTypeAACT, Key("AASP"), 3},  // 66
    {"Action Draw", kFormTypeAACT, Key("AADR"), 3},  // 67
    {"Action Sheath", kFormTypeAACT, Key("AASH"), 3},  // 68
    {"Action Left Power Attack", kFormTypeAACT, Key("ALPA"), 3},  // 69
    {"Action Right Power Attack", kFormTypeAACT, Key("AAPA"), 3},  // 70
    {"Action Dual Power Attack", kFormTypeAACT, Key("ADPA"), 3},  // 71
    {"Action Stagger Start", kFormTypeAACT, Key("AAS1"), 3},  // 72
    {"Action Block Hit", kFormTypeAACT, Key("AABH"), 3},  // 73
    {"Action Block Anticipate", kFormTypeAACT, Key("AABA"), 3},  // 74
    {"Action Recoil", kFormTypeAACT, Key("AARC"), 3},  // 75
    {"Action Large Recoil", kFormTypeAACT, Key("AAR2"), 3},  // 76
    {"Action Bleedout Start", kFormTypeAACT, Key("AAB1"), 3},  // 77
    {"Action Bleedout Stop", kFormTypeAACT, Key("AAB2"), 3},  // 78
    {"Action Idle Stop", kFormTypeAACT, Key("AAIS"), 3},  // 79
    {"Action Ward Hit", kFormTypeAACT, Key("AAWH"), 3},  // 80
    {"Action Force Equip", kFormTypeAACT, Key("AAFQ"), 3},  // 81
    {"Action Shield Change", kFormTypeAACT, Key("AASC"), 3},  // 82
    {"Action Path Start", kFormTypeAACT, Key("AAPS"), 3},  // 83
    {"Action Path End", kFormTypeAACT, Key("AAPE"), 3},  // 84
    {"Action Large Movement Delta", kFormTypeAACT, Key("AALM"), 3},  // 85
    {"Action Fly Start", kFormTypeAACT, Key("AAF1"), 3},  // 86
    {"Action Fly Stop", kFormTypeAACT, Key("AAF2"), 3},  // 87
    {"Action Hover Start", kFormTypeAACT, Key("AAH1"), 3},  // 88
    {"Action Hover Stop", kFormTypeAACT, Key("AAH2"), 3},  // 89
    {"Action Bumped Into", kFormTypeAACT, Key("AABI"), 3},  // 90
    {"Action Summoned Start", kFormTypeAACT, Key("AASS"), 3},  // 91
    {"Action Talking Idle", kFormTypeAACT, Key("ATKI"), 3},  // 92
    {"Action Listen Idle", kFormTypeAACT, Key("ALTI"), 3},  // 93
    {"Action Death", kFormTypeAACT, Key("AADE"), 3},  // 94
    {"Action Death Wait", kFormTypeAACT, Key("AADW"), 3},  // 95
    {"Action Idle Warn", kFormTypeAACT, Key("AIDW"), 3},  // 96
    {"Action Move Start", kFormTypeAACT, Key("AMST"), 3},  // 97
    {"Action Move Stop", kFormTypeAACT, Key("AMSP"), 3},  // 98
    {"Action Turn Right", kFormTypeAACT, Key("ATRI"), 3},  // 99
    {"Action Turn Left", kFormTypeAACT, Key("ATLE"), 3},  // 100
    {"Action Turn Stop", kFormTypeAACT, Key("ATSP"), 3},  // 101
    {"Action Move Forward", kFormTypeAACT, Key("AMFD"), 3},  // 102
    {"Action Move Backward", kFormTypeAACT, Key("AMBK"), 3},  // 103
    {"Action Move Left", kFormTypeAACT, Key("AMLT"), 3},  // 104
    {"Action Move Right", kFormTypeAACT, Key("AMRT"), 3},  // 105
    {"Action Reset Animation Graph", kFormTypeAACT, Key("ARAG"), 3},  // 106
    {"Action Knockdown", kFormTypeAACT, Key("AKDN"), 3},  // 107
    {"Action Get Up", kFormTypeAACT, Key("AAGU"), 3},  // 108
    {"Action Idle Stop Instant", kFormTypeAACT, Key("ASID"), 3},  // 109
    {"Action Ragdoll Instant", kFormTypeAACT, Key("ARGI"), 3},  // 110
    {"Pickup Sound Generic", kFormTypeSNDR, Key("PUSG"), 5},  // 111
    {"Putdown Sound Generic", kFormTypeSNDR, Key("PDSG"), 5},  // 112
    {"Pickup Sound Weapon", kFormTypeSNDR, Key("PUSW"), 5},  // 113
    {"Putdown Sound Weapon", kFormTypeSNDR, Key("PDSW"), 5},  // 114
    {"Pickup Sound Armor", kFormTypeSNDR, Key("PUSA"), 5},  // 115
    {"Putdown Sound Armor", kFormTypeSNDR, Key("PDSA"), 5},  // 116
    {"Pickup Sound Book", kFormTypeSNDR, Key("PUSB"), 5},  // 117
    {"Putdown Sound Book", kFormTypeSNDR, Key("PDSB"), 5},  // 118
    {"Pickup Sound Ingredient", kFormTypeSNDR, Key("PUSI"), 5},  // 119
    {"Putdown Sound Ingredient", kFormTypeSNDR, Key("PDSI"), 5},  // 120
    {"Harvest Sound", kFormTypeSNDR, Key("HVSS"), 5},  // 121
    {"Harvest Failed Sound", kFormTypeSNDR, Key("HVFS"), 5},  // 122
    {"Ward Break Sound", kFormTypeSNDR, Key("WBSN"), 5},  // 123
    {"Ward Absorb Sound", kFormTypeSNDR, Key("WASN"), 5},  // 124
    {"Ward Deflect Sound", kFormTypeSNDR, Key("WDSN"), 5},  // 125
    {"Magic Fail Sound", kFormTypeSNDR, Key("MFSN"), 5},  // 126
    {"Shout Fail Sound", kFormTypeSNDR, Key("SFSN"), 5},  // 127
    {"Heartbeat Sound Fast", kFormTypeSNDR, Key("HFSD"), 5},  // 128
    {"Heartbeat Sound Slow", kFormTypeSNDR, Key("HSSD"), 5},  // 129
    {"Imagespace: Low Health", kFormTypeIMAD, Key("IMLH"), 0},  // 130
    {"Soul Captured Sound", kFormTypeSNDR, Key("SCSD"), 5},  // 131
    {"No-Activation Sound", kFormTypeSNDR, Key("NASD"), 5},  // 132
    {"Map Menu Looping Sound", kFormTypeSNDR, Key("MMSD"), 5},  // 133
    {"Dialogue Voice Category", kFormTypeSNCT, Key("DDSC"), 5},  // 134
    {"Non-Dialogue Voice Category", kFormTypeSNCT, Key("NDSC"), 5},  // 135
    {"SFX To Fade In Dialogue Category", kFormTypeSNCT, Key("SFDC"), 5},  // 136
    {"Pause During Menu Category (Fade)", kFormTypeSNCT, Key("PDMC"), 5},  // 137
    {"Pause During Menu Category (Immediate)", kFormTypeSNCT, Key("PIMC"), 5},  // 138
    {"Pause During Loading Menu Category", kFormTypeSNCT, Key("PDLC"), 5},  // 139
    {"Music Sound Category", kFormTypeSNCT, Key("MDSC"), 5},  // 140
    {"Stats Mute Category", kFormTypeSNCT, Key("SMSC"), 5},  // 141
    {"Stats Music", kFormTypeMUSC, Key("SSSC"), 5},  // 142
    {"Master Sound Category", kFormTypeSNCT, Key("MTSC"), 5},  // 143
    {"Time Sensitive Sound Category", kFormTypeSNCT, Key("TSSC"), 5},  // 144
    {"Dialogue Output Model (3D)", kFormTypeSOPM, Key("DOP2"), 5},  // 145
    {"Dialogue Output Model (2D)", kFormTypeSOPM, Key("DOP3"), 5},  // 146
    {"Player's Output Model (1st Person)", kFormTypeSOPM, Key("POPM"), 5},  // 147
    {"Player's Output Model (3rd Person)", kFormTypeSOPM, Key("P3OM"), 5},  // 148
    {"Interface Output Model", kFormTypeSOPM, Key("IOPM"), 5},  // 149
    {"Reverb Type", kFormTypeREVB, Key("RVBT"), 5},  // 150
    {"Underwater Loop Sound", kFormTypeSNDR, Key("UWLS"), 5},  // 151
    {"Underwater Reverb Type", kFormTypeREVB, Key("URVT"), 5},  // 152
    {"Keyword - Horse", kFormTypeKYWD, Key("HRSK"), 6},  // 153
    {"Keyword - Undead", kFormTypeKYWD, Key("UNDK"), 6},  // 154
    {"Keyword - NPC", kFormTypeKYWD, Key("NPCK"), 6},  // 155
    {"Keyword - BeastRace", kFormTypeKYWD, Key("KWBR"), 6},  // 156
    {"Keyword - DummyObject", kFormTypeKYWD, Key("KWDM"), 6},  // 157
    {"Keyword - UseGeometryEmitter", kFormTypeKYWD, Key("KWGE"), 6},  // 158
    {"Keyword - MustStop", kFormTypeKYWD, Key("KWMS"), 6},  // 159
    {"Keyword - UpdateDuringArchery", kFormTypeKYWD, Key("KWUA"), 6},  // 160
    {"Male Face Texture Set: Head", kFormTypeTXST, Key("FTHD"), 1},  // 161
    {"Male Face Texture Set: Mouth", kFormTypeTXST, Key("FTMO"), 1},  // 162
    {"Male Face Texture Set: Eyes", kFormTypeTXST, Key("FTEL"), 1},  // 163
    {"Female Face Texture Set: Head", kFormTypeTXST, Key("FTHF"), 1},  // 164
    {"Female Face Texture Set: Mouth", kFormTypeTXST, Key("FTMF"), 1},  // 165
    {"Female Face Texture Set: Eyes", kFormTypeTXST, Key("FTRF"), 1},  // 166
    {"ImageSpaceModifier for inventory menu.", kFormTypeIMAD, Key("IMID"), 0},  // 167
    {"Package template", kFormTypePACK, Key("PTEM"), 0},  // 168
    {"Main Menu Cell", kFormTypeCELL, Key("MMCL"), 0},  // 169
    {"Default MovementType: Walk", kFormTypeMOVT, Key("DMWL"), 2},  // 170
    {"Default MovementType: Run", kFormTypeMOVT, Key("DMRN"), 2},  // 171
    {"Default MovementType: Swim", kFormTypeMOVT, Key("DMSW"), 2},  // 172
    {"Default MovementType: Fly", kFormTypeMOVT, Key("DMFL"), 2},  // 173
    {"Default MovementType: Sneak", kFormTypeMOVT, Key("DMSN"), 2},  // 174
    {"Default MovementType: Sprint", kFormTypeMOVT, Key("DMSP"), 2},  // 175
    {"Keyword - Special Furniture", kFormTypeKYWD, Key("SPFK"), 6},  // 176
    {"Keyword - Furniture Forces 1st Person", kFormTypeKYWD, Key("FFFP"), 6},  // 177
    {"Keyword - Furniture Forces 3rd Person", kFormTypeKYWD, Key("FFTP"), 6},  // 178
    {"Keyword - Activator Furniture No Player", kFormTypeKYWD, Key("AFNP"), 6},  // 179
    {"Telekinesis Grab Sound", kFormTypeSNDR, Key("TKGS"), 5},  // 180
    {"Telekinesis Throw Sound", kFormTypeSNDR, Key("TKTS"), 5},  // 181
    {"World Map Weather", kFormTypeWTHR, Key("WMWE"), 0},  // 182
    {"Help Manual PC", kFormTypeFLST, Key("HMPC"), 0},  // 183
    {"Help Manual XBox", kFormTypeFLST, Key("HMXB"), 0},  // 184
    {"Keyword - Type Ammo", kFormTypeKYWD, Key("TKAM"), 6},  // 185
    {"Keyword - Type Armor", kFormTypeKYWD, Key("TKAR"), 6},  // 186
    {"Keyword - Type Book", kFormTypeKYWD, Key("TKBK"), 6},  // 187
    {"Keyword - Type Ingredient", kFormTypeKYWD, Key("TKIG"), 6},  // 188
    {"Keyword - Type Key", kFormTypeKYWD, Key("TKKY"), 6},  // 189
    {"Keyword - Type Misc", kFormTypeKYWD, Key("TKMS"), 6},  // 190
    {"Keyword - Type SoulGem", kFormTypeKYWD, Key("TKSG"), 6},  // 191
    {"Keyword - Type Weapon", kFormTypeKYWD, Key("TKWP"), 6},  // 192
    {"Keyword - Type Potion", kFormTypeKYWD, Key("TKPT"), 6},  // 193
    {"Base Weapon Enchantment", kFormTypeENCH, Key("BENW"), 0},  // 194
    {"Base Armor Enchantment", kFormTypeENCH, Key("BENA"), 0},  // 195
    {"Base Potion", kFormTypeALCH, Key("BAPO"), 0},  // 196
    {"Base Poison", kFormTypeALCH, Key("BAPS"), 0},  // 197
    {"Keyword - Dragon", kFormTypeKYWD, Key("DRAK"), 6},  // 198
    {"Keyword - Movable", kFormTypeKYWD, Key("MVBL"), 6},  // 199
    {"Art Object - Absorb Effect", kFormTypeARTO, Key("ABSE"), 0},  // 200
    {"Weapon Material List", kFormTypeFLST, Key("WEML"), 6},  // 201
    {"Armor Material List", kFormTypeFLST, Key("ARTL"), 6},  // 202
    {"Keyword - Disallow Enchanting", kFormTypeKYWD, Key("DIEN"), 6},  // 203
    {"Favor travel marker location", kFormTypeSTAT, Key("FTML"), 0},  // 204
    {"Keyword - Hold Location", kFormTypeKYWD, Key("LKHO"), 6},  // 205
    {"Keyword - Questline Owner", kFormTypeKYWD, Key("KWQO"), 6},  // 206
    {"Keyword - Questline Neutral", kFormTypeKYWD, Key("KWQN"), 6},  // 207
    {"LocRefType - Questline Soldier", kFormTypeLCRT, Key("LRQS"), 0},  // 208
    {"Keyword - ClearableLocation", kFormTypeKYWD, Key("KWDO"), 6},  // 209
    {"LocRefType - Resource Destructible", kFormTypeLCRT, Key("LRRD"), 0},  // 210
    {"FormList - Hair Color List", kFormTypeFLST, Key("HCLL"), 0},  // 211
    {"Complex Scene Object", kFormTypeSTAT, Key("CMPX"), 0},  // 212
    {"Keyword - Reusable SoulGem", kFormTypeKYWD, Key("RUSG"), 6},  // 213
    {"Keyword - Animal", kFormTypeKYWD, Key("ANML"), 6},  // 214
    {"Keyword - Creature Class", kFormTypeKYWD, Key("KWCC"), 6},  // 215
    {"Keyword - Robot", kFormTypeKYWD, Key("BEEP"), 6},  // 216
    {"Keyword - Plant", kFormTypeKYWD, Key("KWPL"), 6},  // 217
    {"Guild Faction 1", kFormTypeFACT, Key("GLF1"), 0},  // 218
    {"Guild Faction 2", kFormTypeFACT, Key("GLF2"), 0},  // 219
    {"Guild Faction 3", kFormTypeFACT, Key("GLF3"), 0},  // 220
    {"Assassins Faction", kFormTypeFACT, Key("ASFC"), 0},  // 221
    {"Rulers Faction", kFormTypeFACT, Key("RLFC"), 0},  // 222
    {"Bunny Faction", kFormTypeFACT, Key("AWWW"), 0},  // 223
    {"Player Is Vampire Variable", kFormTypeGLOB, Key("PIVV"), 0},  // 224
    {"Player Is Werewolf Variable", kFormTypeGLOB, Key("PIWV"), 0},  // 225
    {"Road Marker", kFormTypeSTAT, Key("NMRD"), 0},  // 226
    {"Keyword: Scale Actor To 1.0", kFormTypeKYWD, Key("SAT1"), 6},  // 227
    {"Keyword: Vampire", kFormTypeKYWD, Key("VAMP"), 6},  // 228
    {"Keyword: Forge", kFormTypeKYWD, Key("FORG"), 6},  // 229
    {"Keyword: Cooking Pot", kFormTypeKYWD, Key("COOK"), 6},  // 230
    {"Keyword: Smelter", kFormTypeKYWD, Key("SMLT"), 6},  // 231
    {"Keyword: Tanning Rack", kFormTypeKYWD, Key("TANN"), 6},  // 232
    {"Help - Basic Lockpicking (PC)", kFormTypeMESG, Key("HBLK"), 0},  // 233
    {"Help - Basic Lockpicking (Console)", kFormTypeMESG, Key("HBLX"), 0},  // 234
    {"Help - Basic Forging", kFormTypeMESG, Key("HBFG"), 0},  // 235
    {"Help - Basic Cooking", kFormTypeMESG, Key("HBCO"), 0},  // 236
    {"Help - Basic Smelting", kFormTypeMESG, Key("HBML"), 0},  // 237
    {"Help - Basic Tanning", kFormTypeMESG, Key("HBTA"), 0},  // 238
    {"Help - Basic Object Creation", kFormTypeMESG, Key("HBOC"), 0},  // 239
    {"Help - Basic Enchanting", kFormTypeMESG, Key("HBEC"), 0},  // 240
    {"Help - Basic Smithing Weapon", kFormTypeMESG, Key("HBSM"), 0},  // 241
    {"Help - Basic Smithing Armor", kFormTypeMESG, Key("HBSA"), 0},  // 242
    {"Help - Basic Alchemy", kFormTypeMESG, Key("HBAL"), 0},  // 243
    {"Help - Barter", kFormTypeMESG, Key("HBBR"), 0},  // 244
    {"Help - Leveling up", kFormTypeMESG, Key("HBLU"), 0},  // 245
    {"Help - Skills Menu", kFormTypeMESG, Key("HBSK"), 0},  // 246
    {"Help - Map Menu", kFormTypeMESG, Key("HBMM"), 0},  // 247
    {"Help - Journal", kFormTypeMESG, Key("HBJL"), 0},  // 248
    {"Help - Low Health", kFormTypeMESG, Key("HBLH"), 0},  // 249
    {"Help - Low Thaumis", kFormTypeMESG, Key("HBLM"), 0},  // 250
    {"Help - Low Stamina", kFormTypeMESG, Key("HBLS"), 0},  // 251
    {"Help - Jail", kFormTypeMESG, Key("HBHJ"), 0},  // 252
    {"Help - Teamate Favor", kFormTypeMESG, Key("HBFT"), 0},  // 253
    {"Help - Weapon Charge", kFormTypeMESG, Key("HBWC"), 0},  // 254
    {"Help - Favorites", kFormTypeMESG, Key("HBFS"), 0},  // 255
    {"Imagespace: Load screen", kFormTypeIMGS, Key("LSIS"), 0},  // 256
    {"Keyword - Weapon Material Ore", kFormTypeKYWD, Key("WMOE"), 6},  // 257
    {"Keyword - Weapon Material Creature", kFormTypeKYWD, Key("WMCR"), 6},  // 258
    {"Keyword - Weapon Material Creature Honed", kFormTypeKYWD, Key("WMCH"), 6},  // 259
    {"Keyword - Weapon Material Dwarven", kFormTypeKYWD, Key("WMDW"), 6},  // 260
    {"Keyword - Weapon Material Ebony", kFormTypeKYWD, Key("WMEB"), 6},  // 261
    {"Keyword - Weapon Material Elven", kFormTypeKYWD, Key("WMEL"), 6},  // 262
    {"Keyword - Weapon Material People", kFormTypeKYWD, Key("WMPE"), 6},  // 263
    {"Keyword - Weapon Material People Honed", kFormTypeKYWD, Key("WMPH"), 6},  // 264
    {"Keyword - Weapon Material Glass", kFormTypeKYWD, Key("WMGL"), 6},  // 265
    {"Keyword - Weapon Material Imperial", kFormTypeKYWD, Key("WMIM"), 6},  // 266
    {"Keyword - Weapon Material Iron", kFormTypeKYWD, Key("WMIR"), 6},  // 267
    {"Keyword - Weapon Material Orcish", kFormTypeKYWD, Key("WMOR"), 6},  // 268
    {"Keyword - Weapon Material Steel", kFormTypeKYWD, Key("WMST"), 6},  // 269
    {"Keyword - Weapon Material Wood", kFormTypeKYWD, Key("WMWO"), 6},  // 270
    {"Keyword - WeaponTypeBoundArrow", kFormTypeKYWD, Key("WTBA"), 6},  // 271
    {"Keyword - Armor Material Ore", kFormTypeKYWD, Key("AOOE"), 6},  // 272
    {"Keyword - Armor Material Dragonplate", kFormTypeKYWD, Key("AODP"), 6},  // 273
    {"Keyword - Armor Material Dragonscale", kFormTypeKYWD, Key("AODS"), 6},  // 274
    {"Keyword - Armor Material Dwarven", kFormTypeKYWD, Key("AODW"), 6},  // 275
    {"Keyword - Armor Material Ebony", kFormTypeKYWD, Key("AOEB"), 6},  // 276
    {"Keyword - Armor Material Elven", kFormTypeKYWD, Key("AOEL"), 6},  // 277
    {"Keyword - Armor Material ElvenSplinted", kFormTypeKYWD, Key("AOES"), 6},  // 278
    {"Keyword - Armor Material FullLeather", kFormTypeKYWD, Key("AOFL"), 6},  // 279
    {"Keyword - Armor Material Glass", kFormTypeKYWD, Key("AOGL"), 6},  // 280
    {"Keyword - Armor Material Hide", kFormTypeKYWD, Key("AOHI"), 6},  // 281
    {"Keyword - Armor Material Imperial", kFormTypeKYWD, Key("AOIM"), 6},  // 282
    {"Keyword - Armor Material ImperialHeavy", kFormTypeKYWD, Key("AOIH"), 6},  // 283
    {"Keyword - Armor Material ImperialReinforced", kFormTypeKYWD, Key("AOIR"), 6},  // 284
    {"Keyword - Armor Material Iron", kFormTypeKYWD, Key("AOFE"), 6},  // 285
    {"Keyword - Armor Material IronBanded", kFormTypeKYWD, Key("AOIB"), 6},  // 286
    {"Keyword - Armor Material Orcish", kFormTypeKYWD, Key("AOOR"), 6},  // 287
    {"Keyword - Armor Material Scaled", kFormTypeKYWD, Key("AOSC"), 6},  // 288
    {"Keyword - Armor Material Steel", kFormTypeKYWD, Key("AOST"), 6},  // 289
    {"Keyword - Armor Material SteelPlate", kFormTypeKYWD, Key("AOSP"), 6},  // 290
    {"Keyword - Armor Material Faction", kFormTypeKYWD, Key("AOFC"), 6},  // 291
    {"Keyword - Armor Material Studded", kFormTypeKYWD, Key("AOSD"), 6},  // 292
    {"Keyword - Jewelry", kFormTypeKYWD, Key("JWLR"), 6},  // 293
    {"Keyword - Cuirass", kFormTypeKYWD, Key("KWCU"), 6},  // 294
    {"Local Map Hide Plane", kFormTypeSTAT, Key("LMHP"), 0},  // 295
    {"Snow LOD Material", kFormTypeMATO, Key("SLDM"), 0},  // 296
    {"Snow LOD Material (HD)", kFormTypeMATO, Key("SLHD"), 0},  // 297
};
