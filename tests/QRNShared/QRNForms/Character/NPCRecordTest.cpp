// NPCs: the NPC_ record loaded and saved back in both byte orders (defaults,
// filled, old ACBS/AIDT layouts, repaired values, face data, sounds, head
// parts past 255), the forms it names resolved or reported, name tokens,
// copy and compare, deleted forms, check-in texts and a reference's scale.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Character/QRNClass.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Objects/QRNCombatStyle.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXCore/QXString.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

// Each ID below gets a record in NPCPlugin, so every reference in a test body points to a form
// that exists. What a case can get wrong is the kind of form, not its presence.
constexpr uint32_t kNpcID = 0x9A0;
constexpr uint32_t kClassID = 0x9A1;
constexpr uint32_t kFactionID = 0x9A2;
constexpr uint32_t kRaceID = 0x9A3;
constexpr uint32_t kHeadPartID = 0x9A4;
constexpr uint32_t kColorID = 0x9A5;
constexpr uint32_t kTextureSetID = 0x9A6;
constexpr uint32_t kListID = 0x9A7;
constexpr uint32_t kStyleID = 0x9A8;
constexpr uint32_t kOutfitID = 0x9A9;
constexpr uint32_t kSoundNpcID = 0x9AA;
// The static is the wrong form on purpose: it loads properly, yet no field of an NPC accepts it.
constexpr uint32_t kStaticID = 0x9AB;
constexpr uint32_t kSoundID = 0x9AC;

// Floats are written as their 32-bit pattern through U32, so they follow the builder's byte order
// like any integer.
uint32_t Bits(float value) { return QRNRecordBuffer::FloatBits(value); }

// The 24-byte ACBS by its fields.
struct Acbs {
  // The defaults are what an NPC is saved with when its record had no ACBS, which the "Default"
  // case relies on. Four bytes of flags and ten 16-bit values make the 24.
  uint32_t flags = 0;
  uint16_t thaumis = 0, stamina = 0, level = 1, calcMin = 0, calcMax = 0, speed = 100, disposition = 35,
           templateFlags = 0, health = 0, bleedout = 0;
};

std::string AcbsBytes(FixtureBuilder& b, const Acbs& a) {
  // The values go out in the order the struct declares them. That order is the file layout, so a
  // field moved here has to move in the record code as well.
  return b.Sub().U32(a.flags).U16(a.thaumis).U16(a.stamina).U16(a.level).U16(a.calcMin).U16(a.calcMax).U16(a.speed)
      .U16(a.disposition).U16(a.templateFlags).U16(a.health).U16(a.bleedout).Get();
}

// AIDT: seven bytes, a padding byte, three u32.
std::string AidtBytes(FixtureBuilder& b, std::vector<uint8_t> bytes, uint32_t w8 = 0, uint32_t w12 = 0,
                      uint32_t w16 = 0) {
  // Fills short lists with zeros up to eight bytes and would cut longer ones, so callers can name
  // just the leading bytes. With the three words the result is 20 bytes.
  bytes.resize(8, 0);
  return b.Sub().Raw(std::string(bytes.begin(), bytes.end())).U32(w8).U32(w12).U32(w16).Get();
}

// DNAM by its fields.
struct Dnam {
  // One value serves for all 18 skills and one for all 18 offsets. A default NPC has skills of 5
  // and gear count 1.
  uint8_t skill = 5, offset = 0;
  uint16_t health = 0, thaumis = 0, stamina = 0;
  float distance = 0.0f;
  uint8_t gear = 1;
};

std::string DnamBytes(FixtureBuilder& b, const Dnam& d) {
  // 36 bytes of skills and offsets, three 16-bit values and two bytes of padding, the distance,
  // then the gear count with three bytes of padding: 52 bytes in all.
  return b.Sub().Raw(std::string(18, char(d.skill))).Raw(std::string(18, char(d.offset))).U16(d.health)
      .U16(d.thaumis).U16(d.stamina).U16(0).U32(Bits(d.distance)).Raw(std::string(1, char(d.gear)))
      .Raw(std::string(3, '\0')).Get();
}

std::string Word(FixtureBuilder& b, uint32_t value) { return b.Sub().U32(value).Get(); }

// The body an NPC writes (after EDID): OBND, ACBS and what goes before
// AIDT, AIDT, then middle (CNAM...FULL, SHRT), the empty DATA, DNAM, then
// head (PNAM.. HCLF ZNAM GNAM), NAM5-NAM8, then tail (sounds, outfits ... face).
struct Saved {
  // Holds the changeable parts of an expected record, with defaults for an NPC that was loaded
  // from an empty body. A case sets only what it expects to differ.
  Acbs acbs;
  std::string beforeAidt;
  // Left empty, it stands for the default data: aggression 0, confidence 2, energy 50 and 3 in the
  // fourth byte.
  std::string aidt;
  std::string middle;
  Dnam dnam;
  std::string head;
  float height = 1.0f, weight = 50.0f;
  uint32_t soundLevel = 1;
  std::string tail;
  float lighting[3] = {0.0f, 0.0f, 0.0f};
  std::string face;
};

// The result is compared byte for byte, so the order of the sub-records counts as much as their
// content. NAM5 is a fixed 255, whatever was read, and the empty DATA is written for every NPC.
std::string SavedBody(FixtureBuilder& b, const Saved& s) {
  return b.Sub()
             .Chunk("OBND", std::string(12, '\0'))
             .Chunk("ACBS", AcbsBytes(b, s.acbs))
             .Get() +
         s.beforeAidt + b.Sub().Chunk("AIDT", s.aidt.empty() ? AidtBytes(b, {0, 2, 50, 3}) : s.aidt).Get() +
         s.middle +
         b.Sub().Chunk("DATA", "").Chunk("DNAM", DnamBytes(b, s.dnam)).Get() + s.head +
         b.Sub()
             .Chunk("NAM5", b.Sub().U16(255).Get())
             .Chunk("NAM6", Word(b, Bits(s.height)))
             .Chunk("NAM7", Word(b, Bits(s.weight)))
             .Chunk("NAM8", Word(b, s.soundLevel))
             .Get() +
         s.tail +
         b.Sub()
             .Chunk("QNAM", b.Sub().U32(Bits(s.lighting[0])).U32(Bits(s.lighting[1])).U32(Bits(s.lighting[2])).Get())
             .Get() +
         s.face;
}

// read builds the body that is loaded, saved the body expected after saving. check runs on the
// loaded NPC in between, before the test takes back any repairs.
struct NPCCase {
  const char* name;
  std::function<std::string(FixtureBuilder&)> read;
  std::function<std::string(FixtureBuilder&)> saved;  // null: as read
  std::function<void(QRNNPC&)> check;
  // A part of the report text, with the number of times it has to appear. "Could not find" with 0
  // is the usual pair and shows that none of the NPC's references went unresolved in those words.
  const char* warning;
  int warnings;
  // The form version put into the NPC's record header. The conversion cases lower it to 28, 3 or
  // 32 to bring old layouts into play.
  uint16_t version = 40;
};

// Shared by the loaded and the expected body, so the two can differ only where FilledCalculated
// says so. The auto-calculation flag is what makes them differ.
Saved FilledFields(FixtureBuilder& b) {
  Saved s;
  s.acbs.flags = QRNActorBaseData::kUnique | QRNActorBaseData::kFemale | QRNActorBase::kFlagAutoCalc;
  s.acbs.level = 12;
  s.acbs.health = 30;
  s.acbs.speed = 110;
  // The rank is one byte followed by three filler bytes, so it is written raw and looks the same
  // in both byte orders. The explicit length of 4 keeps the zeros, which would otherwise end the
  // string.
  s.beforeAidt = b.Sub()
                     .Chunk("SNAM", b.Sub().U32(kFactionID).Raw(std::string("\x02\0\0\0", 4)).Get())
                     .Chunk("RNAM", Word(b, kRaceID))
                     .Get();
  s.aidt = AidtBytes(b, {1, 3, 40, 2, 1, 1, 1}, 100, 200, 300);
  // The lengths 5 and 3 count the closing zero, which belongs to the stored text.
  s.middle = b.Sub()
                 .Chunk("CNAM", Word(b, kClassID))
                 .Chunk("FULL", std::string("Anna\0", 5))
                 .Chunk("SHRT", std::string("An\0", 3))
                 .Get();
  // Skill 40 and the values 120, 80 and 90 are chosen to be replaced: they must not survive the
  // calculation.
  s.dnam = {40, 3, 120, 80, 90, 4000.0f, 2};
  s.head = b.Sub()
               .Chunk("PNAM", Word(b, kHeadPartID))
               .Chunk("HCLF", Word(b, kColorID))
               .Chunk("ZNAM", Word(b, kStyleID))
               .Chunk("GNAM", Word(b, kListID))
               .Get();
  s.height = 1.25f;
  s.weight = 40.0f;
  s.soundLevel = 3;
  s.tail = b.Sub()
               .Chunk("CSCR", Word(b, kSoundNpcID))
               .Chunk("DOFT", Word(b, kOutfitID))
               .Chunk("SOFT", Word(b, kOutfitID))
               .Chunk("DPLT", Word(b, kListID))
               .Chunk("CRIF", Word(b, kFactionID))
               .Chunk("FTST", Word(b, kTextureSetID))
               .Get();
  // Lighting is kept as one byte per channel, so only multiples of 1/255 come back unchanged.
  // 51/255 is stored as 51 and saved as the same float; a value such as 0.3 would not match.
  s.lighting[0] = 51.0f / 255.0f;
  s.lighting[1] = 1.0f;
  s.lighting[2] = 0.0f;
  std::string morphs;
  // One value other than zero is enough for the whole block to be saved; with none, NAM9 is left
  // out.
  for (uint32_t i = 0; i < QRNNPC::kMorphCount; ++i) morphs += Word(b, Bits(i == 4 ? 0.5f : 0.0f));
  // The colour 0x80402010 has four different bytes, so a wrong byte order cannot go unnoticed. In
  // NAMA the 2 stands second and is later read as face part 1.
  s.face = b.Sub()
               .Chunk("NAM9", morphs)
               .Chunk("NAMA", b.Sub().U32(0).U32(2).U32(0).U32(0).Get())
               .Chunk("TINI", b.Sub().U16(3).Get())
               .Chunk("TINC", Word(b, 0x80402010))
               .Chunk("TINV", Word(b, 60))
               .Chunk("TIAS", b.Sub().U16(2).Get())
               .Get();
  return s;
}

std::string Filled(FixtureBuilder& b) { return SavedBody(b, FilledFields(b)); }

// The filled NPC calculates its statistics at InitItem: level 12 of a class
// without weights and a race with the default starts (50) and no boosts
// gives skills of 15, health 30 + 50 + 11 x 5, thaumis and stamina 50.
std::string FilledCalculated(FixtureBuilder& b) {
  // Only these four fields change. The skill offset 3, the distance 4000 and the gear count 2 have
  // to come through as they were read.
  Saved s = FilledFields(b);
  s.dnam.skill = 15;
  s.dnam.health = 135;
  s.dnam.thaumis = 50;
  s.dnam.stamina = 50;
  return SavedBody(b, s);
}

// The list is built by a function and the bodies by callbacks, so each row can be made anew for
// both byte orders.
std::vector<NPCCase> NPCCases() {
  return {
      {"Default", [](FixtureBuilder&) { return std::string(); }, [](FixtureBuilder& b) { return SavedBody(b, {}); },
       [](QRNNPC& npc) {
         // The body was empty, so these values come from the NPC's own defaults and not from the
         // file.
         EXPECT_EQ(npc.GetSkill(0), 5);
         EXPECT_EQ(npc.GetGearCount(), 1);
         EXPECT_FLOAT_EQ(npc.GetHeight(), 1.0f);
         EXPECT_EQ(npc.GetConfidence(), 2);
         EXPECT_EQ(npc.GetEnergy(), 50);
       },
       "Could not find", 0},
      {"Filled", Filled, FilledCalculated,
       [](QRNNPC& npc) {
         // Comparing with LookupByID shows that the slot holds the resolved form and no longer the
         // ID from the file.
         EXPECT_EQ(npc.GetLink(QRNNPC::kClass), QRNForm::LookupByID(kClassID));
         EXPECT_EQ(npc.GetCombatStyle(), QRNForm::LookupByID(kStyleID));
         EXPECT_EQ(npc.GetSoundTemplate(), QRNForm::LookupByID(kSoundNpcID));
         EXPECT_EQ(npc.GetHeadPart(0), QRNForm::LookupByID(kHeadPartID));
         EXPECT_EQ(npc.GetRace(), QRNForm::LookupByID(kRaceID));
         // The token 简称 asks for the short name, so the answer is "An" and not "Anna".
         EXPECT_STREQ(npc.GetFullName("简称"), "An");
         EXPECT_EQ(npc.GetTextureLighting()[0], 51);
         EXPECT_EQ(npc.GetTextureLighting()[1], 255);
         EXPECT_EQ(npc.GetFarAwayModelDistance(), 4000);
         ASSERT_EQ(npc.GetTintLayerCount(), 1u);
         EXPECT_EQ(npc.GetTintLayer(0)->m_color, 0x80402010u);
         EXPECT_EQ(npc.GetTintLayer(0)->m_preset, 2);
         EXPECT_EQ(npc.GetFacePart(1), 2u);
         EXPECT_EQ(npc.GetFactionRank(QRNForm::LookupByID(kFactionID), false), 2);
       },
       "Could not find", 0},
      {"OldActorAndAIDataAreConverted",
       [](FixtureBuilder& b) {
         // ACBS of 28 bytes: flags, two offsets, a dropped u16, eight u16 values, two dropped bytes.
         const std::string acbs = b.Sub().U32(0x20).U16(4).U16(6).U16(0xEEEE).U16(7).U16(1).U16(9).U16(120)
                                      .U16(35).U16(0).U16(22).U16(0).Raw(std::string(2, '\x7F')).Get();
         // Old AIDT: bytes 0-4, old 14 and 15 to 5 and 6, the u32 at 16 to 12.
         std::string aidt = std::string("\x01\x02\x03\x01\x02", 5) + std::string(9, '\0') + std::string("\x01\x01", 2);
         // These 5 + 9 + 2 + 4 bytes make 20, exactly the length of the newer layout, so the size
         // of an AIDT does not tell the two apart.
         aidt += Word(b, 500);
         return b.Sub().Chunk("ACBS", acbs).Chunk("AIDT", aidt).Get();
       },
       [](FixtureBuilder& b) {
         // The fillers 0xEEEE and 0x7F must show up nowhere. The 500 disappears too: it first
         // lands at 12, then the step for versions below 33 puts the 0 from 8 over it and 0 / 4 at
         // 16.
         Saved s;
         s.acbs.flags = 0x20;
         s.acbs.thaumis = 4;
         s.acbs.stamina = 6;
         s.acbs.level = 7;
         s.acbs.calcMin = 1;
         s.acbs.calcMax = 9;
         s.acbs.speed = 120;
         s.acbs.health = 22;
         // Version 28 (above 7): the bytes stay; the value at 8 (none) moves to 12, 16 gets it / 4.
         s.aidt = AidtBytes(b, {1, 2, 3, 1, 2, 1, 1});
         return SavedBody(b, s);
       },
       [](QRNNPC& npc) { EXPECT_EQ(npc.GetLevelField(), 7); }, "Could not find", 0, 28},
      {"AIDataOfVersion3",
       [](FixtureBuilder& b) {
         // Aggression 3, confidence 1 and energy 0x32, which is 50; the other bytes are zero.
         return b.Sub().Chunk("AIDT", std::string("\x03\x01\x32\x00\x00", 5) + std::string(15, '\0')).Get();
       },
       [](FixtureBuilder& b) {
         Saved s;
         // Byte 0 = 3 becomes 4 (below 4), then (2, 2) (below 6); confidence 4 - 1 (below 7).
         s.aidt = AidtBytes(b, {2, 3, 50, 0, 0, 2});
         return SavedBody(b, s);
       },
       [](QRNNPC& npc) {
         // Both values come from the one old byte: 3 was raised to 4 and then split into 2 and 2.
         EXPECT_EQ(npc.GetAggression(), 2);
         EXPECT_EQ(npc.GetAssistance(), 2);
       },
       "Could not find", 0, 3},
      {"AggroRadiiMoveBelowVersion33",
       [](FixtureBuilder& b) { return b.Sub().Chunk("AIDT", AidtBytes(b, {0, 2, 50, 3}, 400, 7, 9)).Get(); },
       [](FixtureBuilder& b) {
         // The 400 at offset 8 moves to 12, offset 16 gets 400 / 4 = 100 and 8 is left at 0. The 7
         // and 9 that were there are overwritten. Version 32 is the last one that is still
         // converted.
         Saved s;
         s.aidt = AidtBytes(b, {0, 2, 50, 3}, 0, 400, 100);
         return SavedBody(b, s);
       },
       [](QRNNPC&) {}, "Could not find", 0, 32},
      {"ValuesAreRepaired",
       [](FixtureBuilder& b) {
         Dnam d;
         d.distance = 1.0e9f;
         // NaN fails every comparison, so a clamp written the wrong way round would let it through
         // to the saved record.
         const float nan = std::numeric_limits<float>::quiet_NaN();
         // The order of the tint entries is deliberate: TINC comes before any TINI has opened a
         // layer, so there is nothing for the colour to belong to.
         return b.Sub()
             .Chunk("DNAM", DnamBytes(b, d))
             .Chunk("NAM6", Word(b, Bits(0.0f)))
             .Chunk("NAM8", Word(b, 7))
             .Chunk("TINC", Word(b, 0x11223344))
             .Chunk("TINI", b.Sub().U16(1).Get())
             .Chunk("TINV", Word(b, uint32_t(-5)))
             .Chunk("QNAM", b.Sub().U32(Bits(2.0f)).U32(Bits(-1.0f)).U32(Bits(nan)).Get())
             .Get();
       },
       [](FixtureBuilder& b) {
         Saved s;
         // The distance is capped at 65535. Of the lighting, 2.0 becomes 1.0, while -1.0 and NaN
         // both become 0.0.
         s.dnam.distance = 65535.0f;
         s.lighting[0] = 1.0f;
         // The layer opened by TINI keeps its default colour 0xFFFFFFFF, because the early TINC
         // was ignored. The value -5 is raised to 0, and with no TIAS read the preset is saved as
         // 0xFFFF, which is -1.
         s.face = b.Sub()
                      .Chunk("TINI", b.Sub().U16(1).Get())
                      .Chunk("TINC", Word(b, 0xFFFFFFFF))
                      .Chunk("TINV", Word(b, 0))
                      .Chunk("TIAS", b.Sub().U16(0xFFFF).Get())
                      .Get();
         return SavedBody(b, s);
       },
       [](QRNNPC& npc) {
         EXPECT_FLOAT_EQ(npc.GetHeight(), 1.0f);
         EXPECT_EQ(npc.GetSoundLevel(), 1);
         EXPECT_EQ(npc.GetTintLayer(0)->m_value, 0);
       },
       "Could not find", 0},
      {"SoundWithoutChanceIsDroppedAndTheClassStillRead",
       [](FixtureBuilder& b) {
         // The sound entry has no CSDC to finish it. The reader learns that only when it meets
         // CNAM, and must still treat CNAM as the next sub-record.
         return b.Sub()
             .Chunk("CSDT", Word(b, 2))
             .Chunk("CSDI", Word(b, kSoundID))
             .Chunk("CNAM", Word(b, kClassID))
             .Get();
       },
       [](FixtureBuilder& b) {
         Saved s;
         // The flag stays although the only sound was dropped: CSDT has already switched the NPC
         // to sounds of its own.
         s.acbs.flags = QRNNPC::kFlagOwnSounds;
         s.middle = b.Sub().Chunk("CNAM", Word(b, kClassID)).Get();
         return SavedBody(b, s);
       },
       [](QRNNPC& npc) {
         ASSERT_NE(npc.GetCreatureSounds(), nullptr);
         EXPECT_EQ(npc.GetCreatureSounds()->GetCategory(2), nullptr);
         EXPECT_EQ(npc.GetLink(QRNNPC::kClass), QRNForm::LookupByID(kClassID));
       },
       "Could not find", 0},
      {"OwnCreatureSounds",
       [](FixtureBuilder& b) {
         // The input is built with the writer's layout, so it has to come back unchanged; that is
         // why saved is null for this row.
         Saved s;
         s.acbs.flags = QRNNPC::kFlagOwnSounds;
         s.tail = b.Sub()
                      .Chunk("CSDT", Word(b, 2))
                      .Chunk("CSDI", Word(b, kSoundID))
                      .Chunk("CSDC", std::string(1, char(50)))
                      .Get();
         return SavedBody(b, s);
       },
       nullptr, [](QRNNPC& npc) { EXPECT_EQ(npc.GetSoundTemplate(), nullptr); }, "CreatureSound", 0},
      {"ZeroMorphsWriteNoFaceValuesAndTemplateNamesAreNotSaved",
       [](FixtureBuilder& b) {
         // All morphs are zero, which counts as having none: neither NAM9 nor NAMA may appear in
         // the saved record.
         std::string morphs(4 * QRNNPC::kMorphCount, '\0');
         return b.Sub()
             .Chunk("ACBS", AcbsBytes(b, Acbs{.templateFlags = 0x80}))
             .Chunk("FULL", std::string("Anna\0", 5))
             .Chunk("SHRT", std::string("An\0", 3))
             .Chunk("NAM9", morphs)
             .Chunk("NAMA", std::string(16, '\0'))
             .Get();
       },
       [](FixtureBuilder& b) {
         Saved s;
         // 0x80 is bit 7, the template bit that covers the names. FULL and SHRT are therefore left
         // out on saving, while the NPC in memory still answers "Anna".
         s.acbs.templateFlags = 0x80;
         return SavedBody(b, s);
       },
       [](QRNNPC& npc) { EXPECT_STREQ(npc.GetFullName(), "Anna"); }, "Could not find", 0},
      {"LegacyFaceSubRecords",
       [](FixtureBuilder& b) {
         return b.Sub()
             .Chunk("HEAD", Word(b, kHeadPartID))
             .Chunk("NAM0", std::string(4, '\0'))
             .Chunk("NAM1", std::string(4, '\0'))
             .Chunk("ENAM", Word(b, kHeadPartID))
             .Chunk("FNAM", b.Sub().U16(3).Get())
             .Chunk("NAM5", b.Sub().U16(7).Get())
             .Get();
       },
       [](FixtureBuilder& b) {
         Saved s;
         // HEAD and ENAM are each turned into a head part, hence two PNAM entries for the same
         // form. NAM0, NAM1 and FNAM leave no trace, and the 7 in NAM5 is saved as 255.
         s.head = b.Sub().Chunk("PNAM", Word(b, kHeadPartID)).Chunk("PNAM", Word(b, kHeadPartID)).Get();
         return SavedBody(b, s);
       },
       [](QRNNPC& npc) { EXPECT_EQ(npc.GetHeadPartCount(), 2u); }, "Found face texture for NPC 'Anna' (000009A0) in file", 1},
      {"MoreThan255HeadPartsKeep255",
       [](FixtureBuilder& b) {
         std::string parts;
         // One more than the limit. Naming the same part each time is fine, as repeated parts are
         // not merged when loading.
         for (int i = 0; i < 256; ++i) parts += b.Sub().Chunk("PNAM", Word(b, kHeadPartID)).Get();
         return parts;
       },
       [](FixtureBuilder& b) {
         Saved s;
         // The last part is dropped with a single warning, and the first 255 are written back.
         for (int i = 0; i < 255; ++i) s.head += b.Sub().Chunk("PNAM", Word(b, kHeadPartID)).Get();
         return SavedBody(b, s);
       },
       [](QRNNPC& npc) { EXPECT_EQ(npc.GetHeadPartCount(), 255u); }, "names more than 255 head parts", 1},
      {"FormsOfTheWrongKindAreDropped",
       [](FixtureBuilder& b) {
         // Ten of these entries name the static, which gives the ten reports with 000009AB. CSCR
         // names the NPC itself and the second PNAM is good, so neither adds to that count.
         return b.Sub()
             .Chunk("CNAM", Word(b, kStaticID))
             .Chunk("PNAM", Word(b, kStaticID))
             .Chunk("PNAM", Word(b, kHeadPartID))
             .Chunk("ZNAM", Word(b, kStaticID))
             .Chunk("CSCR", Word(b, kNpcID))
             .Chunk("DOFT", Word(b, kStaticID))
             .Chunk("CRIF", Word(b, kStaticID))
             .Chunk("DPLT", Word(b, kStaticID))
             .Chunk("HCLF", Word(b, kStaticID))
             .Chunk("FTST", Word(b, kStaticID))
             .Chunk("GNAM", Word(b, kStaticID))
             .Chunk("SOFT", Word(b, kStaticID))
             .Get();
       },
       [](FixtureBuilder& b) {
         Saved s;
         // The unfit head part leaves no gap: the good one moves up to index 0.
         s.head = b.Sub().Chunk("PNAM", Word(b, kHeadPartID)).Get();
         return SavedBody(b, s);
       },
       [](QRNNPC& npc) {
         EXPECT_EQ(npc.GetHeadPart(0), QRNForm::LookupByID(kHeadPartID));
         EXPECT_EQ(npc.GetSoundTemplate(), nullptr);  // itself: "Invalid sound creature ..."
       },
       "000009AB", 10},
  };
}

// The forms an NPC names, then the NPC.
std::string NPCPlugin(FixtureBuilder& b, const std::string& body, uint16_t version = 40) {
  // Wraps a single record with its editor ID in a group of its own type.
  const auto one = [&](const char(&type)[5], uint32_t id, const char* name, const std::string& extra = "") {
    return b.Group(0, CodeOf(type), b.Record(type, id, b.Text("EDID", name) + extra));
  };
  // Nord is the only race in the file, so an NPC without RNAM is always forced to it. The version
  // is passed to Anna's record alone; the other forms keep the builder's default.
  return b.File(one("CLAS", kClassID, "Warrior") + one("FACT", kFactionID, "Town") + one("RACE", kRaceID, "Nord") +
                one("HDPT", kHeadPartID, "Hair", b.Sub().Chunk("DATA", std::string(1, '\x01')).Get()) +
                one("CLFM", kColorID, "Brown") + one("TXST", kTextureSetID, "Skin") + one("FLST", kListID, "Gifts") +
                one("CSTY", kStyleID, "Brawler") + one("OTFT", kOutfitID, "Rags") +
                one("STAT", kStaticID, "Rock",
                    b.Sub().Chunk("OBND", std::string(12, '\0')).Chunk("DNAM", b.Sub().U32(b.Bits(90.0f)).U32(0).Get()).Get()) +
                one("SNDR", kSoundID, "Growl") +
                b.Group(0, CodeOf("NPC_"),
                        b.Record("NPC_", kNpcID, b.Text("EDID", "Anna") + body, 0, version) +
                            b.Record("NPC_", kSoundNpcID, b.Text("EDID", "Wolf"))));
}

// The record of the given ID in a data file (groups entered, records skipped).
std::string FindRecord(const std::string& file, uint32_t formID, bool big) {
  // Walks the file from header to header. Each header takes 24 bytes, with the size at 4 and the
  // form ID at 12. The result includes the header, and an ID that is not found gives an empty
  // string.
  size_t offset = 0;
  while (offset + 24 <= file.size()) {
    const auto* at = reinterpret_cast<const uint8_t*>(file.data() + offset);
    const uint32_t size = QRNRecordBuffer::GetUInt32(at + 4, big);
    // A big-endian file stores the four letters in reverse. Only the group's header is stepped
    // over, so the next pass finds the first record inside it.
    if (file.compare(offset, 4, big ? "PURG" : "GRUP") == 0) {
      offset += 24;
      continue;
    }
    if (QRNRecordBuffer::GetUInt32(at + 12, big) == formID) return file.substr(offset, 24 + size);
    // The size field does not count the header, so 24 is added to reach the next record.
    offset += 24 + size;
  }
  return "";
}

// The parameter is the byte order: true for big-endian.
class NPCRecordRoundTrip : public ::testing::TestWithParam<bool> {};

}  // namespace

// Each row goes the whole way: build a plugin, load it, check the NPC, undo the repairs, save, and
// compare the record in the file with the expected bytes. Reports and data folder are new for each
// row, so counts do not add up.
TEST_P(NPCRecordRoundTrip, EachLayoutLoadsAndSavesBackAsTheNPCWritesIt) {
  const bool big = GetParam();
  for (const NPCCase& row : NPCCases()) {
    SCOPED_TRACE(row.name);
    ReportCapture capture;
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    FixtureBuilder b(big);
    data.WriteFile("People.qdp", NPCPlugin(b, row.read(b), row.version));
    // The plugin goes in as the second argument because it is the file that Save writes and that
    // is read back below.
    data.Select({}, "People.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    auto* npc = dynamic_cast<QRNNPC*>(QRNForm::LookupByID(kNpcID));
    ASSERT_NE(npc, nullptr);
    row.check(*npc);
    EXPECT_EQ(capture.Count(row.warning), row.warnings);
    // An NPC compared with itself must show no difference, whatever unusual values the row has
    // loaded.
    EXPECT_FALSE(npc->IsDifferentForm(npc));
    // The layouts are compared as read: the repairs of initialisation (the
    // first race for an NPC without one, the no-health flag) are undone here
    // and tested with the NPC's initialisation.
    if (capture.Count("NPC 'Anna' (000009A0) has no race. Forcing to race") == 1) npc->SetRace(nullptr);
    // The flag is part of the record header, which is compared too, and the expected header is
    // built without it.
    npc->SetFlags(npc->QRNForm::GetFlags() & ~0x80000u);
    ASSERT_TRUE(data->Save(nullptr));
    // The expected record is built with the default version even where the row was read as 3, 28
    // or 32, so saving has to write the current version.
    FixtureBuilder e(big);
    const std::string expected =
        e.Record("NPC_", kNpcID, e.Text("EDID", "Anna") + (row.saved ? row.saved(e) : row.read(e)));
    const std::string saved = FindRecord(data.ReadFile("People.qdp"), kNpcID, big);
    // Comparing the sizes first gives a readable failure when a sub-record is missing or extra.
    // The contents are compared as a bool, so a failure prints the first difference and not two
    // blocks of binary data.
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, NPCRecordRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(QRNNPCRecord, ARecordOfAnotherTypeIsRefused) {
  TemporaryWorkingFolder folder;
  FixtureBuilder b(false);
  // A single record without file header or group is enough, because the test steps to it by hand.
  folder.Write("Other.qdp", b.Record("STAT", 0x800, b.Text("EDID", "Rock")));
  QRNFile file("Other.qdp", "");
  ASSERT_TRUE(file.OpenForRead());
  ASSERT_TRUE(file.ReadNextRecord());
  QRNNPC npc;
  EXPECT_FALSE(npc.Load(&file));
  // The refusal comes before any sub-record is taken over, so "Rock" does not become the NPC's
  // editor ID.
  EXPECT_STREQ(npc.GetFormEditorID(), "");
  npc.ClearFileList();
}

TEST(QRNNPCRecord, ASpeedMultiplierOfZeroIsReportedAtLoad) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  data.WriteFile("People.qdp", NPCPlugin(b, b.Sub().Chunk("ACBS", AcbsBytes(b, Acbs{.speed = 0})).Get()));
  data.Select({}, "People.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  EXPECT_EQ(capture.Count("Speed multiplier is zero on NPC 'Anna' (000009A0)."), 1);
}

TEST(QRNNPCForm, NameTokensAnswerBySexRaceAndShortName) {
  RegisterGameSettings();
  QRNNPC npc;
  npc.SetFullName("Anna");
  npc.SetShortName("An");
  QRNRace race;
  npc.SetRace(&race);
  struct Case {
    const char* token;
    const char* male;
    const char* female;
  };
  // A token that is not known, such as "Other", falls back to the full name, and so does a null
  // token at the end.
  for (const Case& row : {Case{"Pronoun", "he", "she"}, Case{"PronounObj", "him", "her"},
                          Case{"PronounPos", "his", "hers"}, Case{"PronounPosObj", "his", "her"},
                          Case{"PronounRef", "himself", "herself"}, Case{"PronounInt", "himself", "herself"},
                          Case{"Gender", "male", "female"}, Case{"简称", "An", "An"}, Case{"Other", "Anna", "Anna"}}) {
    SCOPED_TRACE(row.token);
    // The sex is changed on the same NPC between two questions, so the answer has to follow the
    // flag as it is at the time of the call.
    npc.SetFlag(QRNActorBaseData::kFemale, false);
    EXPECT_STREQ(npc.GetFullName(row.token), row.male);
    npc.SetFlag(QRNActorBaseData::kFemale, true);
    EXPECT_STREQ(npc.GetFullName(row.token), row.female);
  }
  EXPECT_STREQ(npc.GetFullName("种族"), race.GetFullName());
  EXPECT_STREQ(npc.GetFullName(nullptr), "Anna");
}

// An NPC has either a sound template or sounds of its own, never both. Each setter drops what the
// other has left and keeps the flag in step.
TEST(QRNNPCForm, TheSoundsAreATemplateOrOwnSoundsByFlag0x100) {
  QRNNPC npc;
  QRNNPC wolf;
  npc.SetSoundTemplate(&wolf);
  EXPECT_EQ(npc.GetSoundTemplate(), &wolf);
  EXPECT_EQ(npc.GetCreatureSounds(), nullptr);
  // Asking for own sounds removes the template. A second call returns the same object, so entries
  // already made are kept.
  CreatureSounds* sounds = npc.GetOrCreateCreatureSounds();
  ASSERT_NE(sounds, nullptr);
  EXPECT_NE(npc.GetActorBaseFlags() & QRNNPC::kFlagOwnSounds, 0u);
  EXPECT_EQ(npc.GetSoundTemplate(), nullptr);
  EXPECT_EQ(npc.GetOrCreateCreatureSounds(), sounds);
  // From here on the pointer in sounds must not be used, as the NPC has given up its own sounds.
  npc.SetSoundTemplate(&wolf);
  EXPECT_EQ(npc.GetActorBaseFlags() & QRNNPC::kFlagOwnSounds, 0u);
  EXPECT_EQ(npc.GetCreatureSounds(), nullptr);
  EXPECT_EQ(npc.GetSoundTemplate(), &wolf);
}

TEST(QRNNPCForm, EachOwnFieldCopiesAndCompares) {
  struct Case {
    const char* name;
    std::function<void(QRNNPC&)> change;
  };
  // Declared before the sources and copies that point to it, so it is still there when they are
  // destroyed.
  QRNNPC other;
  const Case cases[] = {
      {"short name", [](QRNNPC& n) { n.SetShortName("Bo"); }},
      {"class", [&](QRNNPC& n) { n.SetLink(QRNNPC::kClass, &other); }},
      {"outfit", [&](QRNNPC& n) { n.SetLink(QRNNPC::kSleepOutfit, &other); }},
      {"crime faction", [&](QRNNPC& n) { n.SetLink(QRNNPC::kCrimeFaction, &other); }},
      {"hair colour", [&](QRNNPC& n) { n.SetHairColor(&other); }},
      {"far-away skin", [&](QRNNPC& n) { n.SetLink(QRNNPC::kFarAwaySkin, &other); }},
      {"sound template", [&](QRNNPC& n) { n.SetSoundTemplate(&other); }},
      {"own sounds", [&](QRNNPC& n) { n.GetOrCreateCreatureSounds()->AddEntry(1, nullptr, 0x55, 10); }},
      {"height", [](QRNNPC& n) { n.SetHeight(1.5f); }},
      {"weight", [](QRNNPC& n) { n.SetBodyWeight(80.0f); }},
      {"lighting", [](QRNNPC& n) { n.SetTextureLighting(1, 2, 3); }},
      {"morph", [](QRNNPC& n) { n.SetMorphValue(18, 0.25f); }},
      {"face part", [](QRNNPC& n) { n.SetFacePart(3, 1); }},
      {"tint layer", [](QRNNPC& n) { n.AddTintLayer(2)->m_value = 40; }},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    QRNNPC source;
    row.change(source);
    QRNNPC copy;
    // This shows that the comparison looks at the field at all, so a row has to pick a value other
    // than the default: 1.5 for the height that starts at 1.0, 80 for the weight that starts at
    // 50.
    EXPECT_TRUE(copy.IsDifferentForm(&source));
    copy.CopyForm(&source);
    EXPECT_FALSE(copy.IsDifferentForm(&source));
    // Checked in both directions, since a field that only one side holds could be missed from the
    // other.
    EXPECT_FALSE(source.IsDifferentForm(&copy));
    // Users follow the copy; clear them before the forms go.
    copy.SetLink(QRNNPC::kClass, nullptr);
    copy.SetLink(QRNNPC::kSleepOutfit, nullptr);
    copy.SetLink(QRNNPC::kCrimeFaction, nullptr);
    source.SetLink(QRNNPC::kClass, nullptr);
    source.SetLink(QRNNPC::kSleepOutfit, nullptr);
    source.SetLink(QRNNPC::kCrimeFaction, nullptr);
  }
}

TEST(QRNNPCForm, ADeletedFormLeavesEverySlotAndAClassGivesWayToTheFirstOtherClass) {
  DataFolderScope data;
  // Two classes are needed: one to delete and one to take its place. Both are added to the data
  // handler, where the replacement is looked for.
  auto* first = new QRNClass();
  first->SetFormID(0x9B0, true);
  data->AddForm(first);
  auto* second = new QRNClass();
  second->SetFormID(0x9B1, true);
  data->AddForm(second);
  QRNNPC npc;
  npc.SetClass(first);
  QRNNPC gone;
  for (QRNNPC::Link link : {QRNNPC::kHairColor, QRNNPC::kFaceDetails, QRNNPC::kGiftFilter, QRNNPC::kFarAwaySkin,
                            QRNNPC::kDefaultOutfit, QRNNPC::kSleepOutfit, QRNNPC::kDefaultPackList,
                            QRNNPC::kCrimeFaction, QRNNPC::kSoundTemplate}) {
    npc.SetLink(link, &gone);
  }
  VLTHeadPart hair;
  VLTHeadPart eyes;
  // The hair is listed twice to show that removing a form takes out each of its entries and not
  // just the first.
  npc.AddHeadParts({&hair, &eyes, &hair});
  npc.RemoveFormReferences(&gone);
  npc.RemoveFormReferences(&hair);
  ASSERT_EQ(npc.GetHeadPartCount(), 1u);
  EXPECT_EQ(npc.GetHeadPart(0), &eyes);
  for (uint32_t i = 0; i < QRNNPC::kLinkCount; ++i) {
    // The class is left out because it is replaced, not emptied, as the next step shows.
    if (i != QRNNPC::kClass) {
      EXPECT_EQ(npc.GetLink(QRNNPC::Link(i)), nullptr) << i;
    }
  }
  npc.RemoveFormReferences(first);
  EXPECT_EQ(npc.GetClass(), second);
  npc.SetClass(nullptr);
}

TEST(QRNNPCForm, AReferenceToAnNPCIsScaledByItsEffectiveHeight) {
  QRNRace race;
  // The NPC is female and the value set for index 1 is the one that has to enter the scale.
  race.SetHeight(1, 1.1f);
  QRNNPC npc;
  npc.SetRace(&race);
  npc.SetHeight(1.5f);
  npc.SetFlag(QRNActorBaseData::kFemale, true);
  QRNObjectREFR reference;
  reference.SetBaseObject(&npc);
  reference.SetScale(2.0f);
  // The three factors are multiplied: 2.0 x 1.5 x 1.1 = 3.3. The small tolerance allows for float
  // rounding.
  EXPECT_NEAR(reference.GetScale(), 2.0f * 1.5f * 1.1f, 1e-5);
  reference.SetBaseObject(nullptr);
}

TEST(QRNNPCForm, TheCheckInReportNamesEveryFormThatIsNotCheckedInAlong) {
  QRNNPC npc;
  npc.SetFormID(0x9E0, false);
  struct Case {
    QRNNPC::Link link;
    const char* text;
  };
  const Case cases[] = {
      {QRNNPC::kClass, "class (000009E1) 'Form1', "},
      {QRNNPC::kDefaultOutfit, "default outfit (000009E2) 'Form2', "},
      {QRNNPC::kSleepOutfit, "sleep outfit (000009E3) 'Form3', "},
      {QRNNPC::kDefaultPackList, "default packlist (000009E4) 'Form4', "},
      {QRNNPC::kCombatStyle, "combat style (000009E5) 'Form5', "},
      {QRNNPC::kGiftFilter, "gift filter (000009E6) 'Form6', "},
      {QRNNPC::kHairColor, "hair color (000009E7) 'Form7', "},
      {QRNNPC::kFaceDetails, "complexion texture (000009E8) 'Form8', "},
      {QRNNPC::kSoundTemplate, "sound creature (000009E9) 'Form9', "},
  };
  // The forms are held by pointer so that their addresses stay the same while the vector grows;
  // the NPC and the list both keep those addresses.
  std::vector<std::unique_ptr<QRNNPC>> forms;
  QRNFormList all;
  for (const Case& row : cases) {
    forms.push_back(std::make_unique<QRNNPC>());
    QRNNPC* form = forms.back().get();
    // Taken after the push, so counting starts at 1: the first form is 0x9E1 and 'Form1', as the
    // texts above expect.
    const uint32_t index = uint32_t(forms.size());
    form->SetFormID(0x9E0 + index, false);
    form->SetEditorID(("Form" + std::to_string(index)).c_str());
    npc.SetLink(row.link, form);
    all.Add(form);
  }
  // With every linked form in the list the check passes; with an empty list it fails, and the
  // report must then name all nine.
  EXPECT_TRUE(npc.CheckFormReferences(&all));
  QRNFormList none;
  EXPECT_FALSE(npc.CheckFormReferences(&none));
  QXString report;
  npc.ReportFormReferences(&none, report);
  for (const Case& row : cases) EXPECT_NE(std::string(report.c_str()).find(row.text), std::string::npos) << row.text;
  // The forms are destroyed before the NPC, so its links are emptied first.
  for (const Case& row : cases) npc.SetLink(row.link, nullptr);
}

TEST(QRNNPCRecord, APluginsRecordReplacesTheMastersFactionsAndInventoryInsteadOfAddingToThem) {
  ReportCapture capture;
  DataFolderScope data;
  // The six words are an ACBS in pairs of 16-bit values: 100u << 16 puts speed 100 in the upper
  // half after a zero, and 35 is the disposition. The body names one faction and one item.
  const std::string npc = Bytes()
                              .Chunk("ACBS", Bytes().U32(0).U32(0).U32(1).U32(100u << 16).U32(35).U32(0).Get())
                              .Chunk("SNAM", Bytes().U32(0x802).U32(1).Get())
                              .Chunk("COCT", Bytes().U32(1).Get())
                              .Chunk("CNTO", Bytes().U32(0x803).U32(2).Get())
                              .Get();
  const std::string master =
      BuildDataFile(true, {}, {{"FACT", 0x802, "Town"}, {"STAT", 0x803, "Cup"}, {"NPC_", 0x801, "Anna", 0, npc}});
  data.WriteFile("Base.qdm", master, 20);
  // The plugin has the same NPC with the same body under the same ID. If its lists were added to
  // the master's, both counts below would be 2 and not 1.
  data.WriteFile("Mod.qdp", BuildDataFile(false, {{"Base.qdm", master.size()}}, {{"NPC_", 0x801, "Anna", 0, npc}}), 10);
  data.Select({"Base.qdm"}, "Mod.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* anna = dynamic_cast<QRNNPC*>(QRNForm::LookupByID(0x801));
  ASSERT_NE(anna, nullptr);
  EXPECT_EQ(anna->GetFactions().size(), 1u);
  EXPECT_EQ(anna->QRNContainer::GetCount(), 1u);
}

TEST(QRNNPCRecord, TheBuiltInPlayerIsAnNPCThatAMastersRecordLoadsInto) {
  ReportCapture capture;
  DataFolderScope data;
  // The third word carries level 5, which differs from the default of 1 and so shows that the
  // record has been read.
  const std::string player = Bytes().Chunk("ACBS", Bytes().U32(0).U32(0).U32(5).U32(100u << 16).U32(35).U32(0).Get()).Get();
  data.WriteFile("Base.qdm", BuildDataFile(true, {}, {{"NPC_", QRNActorBase::kPlayerFormID, "Player", 0, player}}));
  data.Select({"Base.qdm"}, "");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* npc = dynamic_cast<QRNNPC*>(QRNForm::LookupByID(QRNActorBase::kPlayerFormID));
  ASSERT_NE(npc, nullptr);
  EXPECT_EQ(npc->GetLevelField(), 5);
}

TEST(QRNNPCRecord, EachFormOfTheWrongKindIsReportedInItsOwnWords) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  std::string body;
  for (const char* code : {"CNAM", "HCLF", "FTST", "ZNAM", "GNAM", "PNAM", "DOFT", "SOFT", "CRIF", "DPLT"}) {
    // Chunk takes an array of five characters, and a plain pointer has lost that length. The four
    // letters are copied into a zero-filled array, which also provides the closing zero.
    char signature[5] = {};
    std::copy(code, code + 4, signature);
    body += b.Sub().Chunk(reinterpret_cast<const char(&)[5]>(signature), Word(b, kStaticID)).Get();
  }
  body += b.Sub().Chunk("CSCR", Word(b, kStaticID)).Get();
  data.WriteFile("People.qdp", NPCPlugin(b, body));
  data.Select({}, "People.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  // The texts are matched to the letter. They differ in their order of ID and name, and the double
  // space before "package list" is part of the report.
  for (const char* text : {
           "Could not find class (000009AB) on NPC (000009A0) 'Anna'.",
           "Could not find hair color form (000009AB) for NPC 'Anna' (000009A0).",
           "Could not find face detail form (000009AB) for NPC 'Anna' (000009A0).",
           "Combat Style (000009AB) not found in InitItem for NPC (000009A0) 'Anna'.",
           "Could not find gift filter (000009AB) on NPC 'Anna' (000009A0).",
           "Could not find head part (000009AB) on NPC 'Anna' (000009A0).",
           "Unable to find default outfit (000009AB) for actor 'Anna' (000009A0).",
           "Unable to find sleep outfit (000009AB) for actor 'Anna' (000009A0).",
           "Unable to find crime faction (000009AB) for actor 'Anna' (000009A0).",
           "Unable to find 'Default'  package list (000009AB) for actor 'Anna' (000009A0).",
           "Sound Creature (000009AB) not found in InitItem for Creature (000009A0) 'Anna'.",
       }) {
    EXPECT_EQ(capture.Count(text), 1) << text;
  }
}

TEST(QRNNPCRecord, TheSampleMastersNPCLoadsWithItsRaceClassAndShortNameAndWritesItsRecordAsStored) {
  ReportCapture capture;
  DataFolderScope data;
  ASSERT_TRUE(SampleData::BuildSampleDataFolder("Data").m_ok);
  data.Select({SampleData::kMasterName});
  ASSERT_TRUE(data->LoadFiles(false));
  // The sample data numbers its forms by type, so the NPC is found at 0x800 plus its type.
  auto* npc = dynamic_cast<QRNNPC*>(QRNForm::LookupByID(0x800 + kFormTypeNPC_));
  ASSERT_NE(npc, nullptr);
  EXPECT_STREQ(npc->GetRaceEditorID(), "SampleRACE");
  ASSERT_NE(npc->GetClass(), nullptr);
  EXPECT_STREQ(npc->GetClass()->GetFormEditorID(), "SampleCLAS");
  EXPECT_STREQ(npc->GetFullName("简称"), "Sam");
  const std::string stored = FindRecord(data.ReadFile(SampleData::kMasterName), npc->GetFormID(), false);
  // Both strings must be longer than a header, because substr(24) throws on a shorter one.
  ASSERT_GT(stored.size(), 24u);
  // SaveData leaves the record in a shared buffer, so it is copied into a string before the buffer
  // is freed.
  npc->SaveData();
  const std::string written(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
  QRNForm::FreeRecordBuffer();
  ASSERT_GT(written.size(), 24u);
  // The sub-records, after the record header.
  EXPECT_TRUE(written.substr(24) == stored.substr(24)) << FirstDifference(written.substr(24), stored.substr(24));
}
