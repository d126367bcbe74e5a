// Weapons: the record loaded and saved back in both byte orders (defaults,
// filled, the old 136-byte weapon data, short blocks, values repaired at
// load, an unknown sub-record), templates resolved or not, a record of
// another type refused, deleted references cleared and the ranged block
// allocated only when needed.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Form IDs shared by the plugin records and the expected warning texts, so changing one breaks the
// literal (000008D0) or (000008D3) in the case table. The static is there to be the wrong type:
// its ID exists in the file, yet naming it where a spell, sound or template belongs must not
// resolve.
constexpr uint32_t kWeaponID = 0x8D0;
constexpr uint32_t kWeaponTemplateID = 0x8D1;
constexpr uint32_t kWeaponSoundID = 0x8D2;
constexpr uint32_t kWeaponStaticID = 0x8D3;

// Floats are written through U32 as their bit pattern, so the builder applies the byte order under
// test to them as it does to integers.
uint32_t WeaponBits(float value) { return QRNRecordBuffer::FloatBits(value); }
// Keeps the low byte only, and the length of 1 keeps a zero byte in the string. Single bytes go
// out with Raw because four of them packed into one U32 would change places between the two byte
// orders.
std::string WeaponByte(uint32_t value) { return std::string(1, char(uint8_t(value))); }

// The values of the 100-byte weapon data, by the fields of its layout.
struct WeaponDnamValues {
  // The initial values are what the class writes for a weapon loaded from an empty record, apart
  // from the three that InitializedWeaponValues sets to 1. A case therefore only assigns the
  // fields it is about.
  uint8_t animationType = 0;
  float speed = 0.0f, reach = 0.0f;
  uint8_t flags = 0, durability = 0;
  float sightFOV = 0.0f;
  uint8_t killMove = 5, attackAnimation = 255, projectile = 1, embeddedIndex = 0;
  float minRange = 500.0f, maxRange = 2000.0f;
  uint32_t onHit = 0, extendedFlags = 0;
  float animationMultiplier = 0.0f, fireRate = 5.0f, rumbleLeft = 0.5f, rumbleRight = 1.0f, rumbleDuration = 0.33f,
        gated = 1.0f, attacksPerSecond = 0.0f;
  // Minus one is written through uint32_t as 0xFFFFFFFF. It is also what a rejected skill or
  // resistance is repaired to.
  int32_t skill = -1, resistance = -1;
  float stagger = 1.0f;
};

// Writes the fields strictly in file order, so the position of each call is its offset: flags at
// 12, minimum range at 28, fire rate at 48, skill at 76, resistance at 88 and stagger at 96, which
// ends the block at 100 bytes. The constant zeros fill the places between fields; leaving one out
// would shift everything after it.
std::string WeaponDnam(FixtureBuilder& b, const WeaponDnamValues& v) {
  return b.Sub()
      .Raw(WeaponByte(v.animationType)).Raw(WeaponByte(0)).Raw(WeaponByte(0)).Raw(WeaponByte(0))
      .U32(WeaponBits(v.speed))
      .U32(WeaponBits(v.reach))
      .Raw(WeaponByte(v.flags)).Raw(WeaponByte(v.durability)).Raw(WeaponByte(0)).Raw(WeaponByte(0))
      .U32(WeaponBits(v.sightFOV))
      .U32(0)
      .Raw(WeaponByte(v.killMove)).Raw(WeaponByte(v.attackAnimation)).Raw(WeaponByte(v.projectile)).Raw(WeaponByte(v.embeddedIndex))
      .U32(WeaponBits(v.minRange))
      .U32(WeaponBits(v.maxRange))
      .U32(v.onHit)
      .U32(v.extendedFlags)
      .U32(WeaponBits(v.animationMultiplier))
      .U32(WeaponBits(v.fireRate))
      .U32(WeaponBits(v.rumbleLeft))
      .U32(WeaponBits(v.rumbleRight))
      .U32(WeaponBits(v.rumbleDuration))
      .U32(WeaponBits(v.gated))
      .U32(WeaponBits(v.attacksPerSecond))
      .U32(0)
      .U32(uint32_t(v.skill))
      .U32(0).U32(0)
      .U32(uint32_t(v.resistance))
      .U32(0)
      .U32(WeaponBits(v.stagger))
      .Get();
}

// The 136-byte weapon data of records up to version 16, by its offsets.
std::string WeaponOldDnam(FixtureBuilder& b, const WeaponDnamValues& v) {
  // 34 words of 4 bytes make the 136 bytes, and words[n] lies at offset 4n, so skill in word 26 is
  // at byte 104. Words left at 0 here are either unused by this test or made of single bytes,
  // which the loop below writes. The stagger has no place in this layout, so v.stagger is ignored.
  std::vector<uint32_t> words(34, 0);
  words[1] = WeaponBits(v.speed);
  words[2] = WeaponBits(v.reach);
  words[7] = WeaponBits(v.sightFOV);
  words[11] = WeaponBits(v.minRange);
  words[12] = WeaponBits(v.maxRange);
  words[13] = v.onHit;
  words[14] = v.extendedFlags;
  words[15] = WeaponBits(v.animationMultiplier);
  words[16] = WeaponBits(v.fireRate);
  words[18] = WeaponBits(v.rumbleLeft);
  words[19] = WeaponBits(v.rumbleRight);
  words[20] = WeaponBits(v.rumbleDuration);
  words[21] = WeaponBits(v.gated);
  words[22] = WeaponBits(v.attacksPerSecond);
  words[26] = uint32_t(v.skill);
  words[30] = uint32_t(v.resistance);
  auto data = b.Sub();
  // Words 0, 3, 8 and 10 hold single bytes and go out raw, in the same order for both byte orders;
  // the others go through U32. Durability has a word of its own here (byte 32), while the 100-byte
  // layout keeps it beside the flags at byte 13.
  for (uint32_t i = 0; i < words.size(); ++i) {
    if (i == 0) {
      data.Raw(WeaponByte(v.animationType)).Raw(WeaponByte(0)).Raw(WeaponByte(0)).Raw(WeaponByte(0));
    } else if (i == 3) {
      data.Raw(WeaponByte(v.flags)).Raw(WeaponByte(0)).Raw(WeaponByte(0)).Raw(WeaponByte(0));
    } else if (i == 8) {
      data.Raw(WeaponByte(v.durability)).Raw(WeaponByte(0)).Raw(WeaponByte(0)).Raw(WeaponByte(0));
    } else if (i == 10) {
      data.Raw(WeaponByte(v.killMove)).Raw(WeaponByte(v.attackAnimation)).Raw(WeaponByte(v.projectile)).Raw(WeaponByte(v.embeddedIndex));
    } else {
      data.U32(words[i]);
    }
  }
  return data.Get();
}

// Sixteen bytes: damage, padding to 4, multiplier, the on-death byte padded to 12, then the form
// ID of the effect. The default arguments are what an untouched weapon saves.
std::string WeaponCrdt(FixtureBuilder& b, uint16_t damage = 0, float multiplier = 1.0f, uint8_t onDeath = 1,
                       uint32_t effect = 0) {
  return b.Sub().U16(damage).U16(0).U32(WeaponBits(multiplier)).Raw(WeaponByte(onDeath)).Raw(WeaponByte(0)).Raw(WeaponByte(0)).Raw(WeaponByte(0)).U32(effect).Get();
}

// OBND, the extra sub-records, DATA, DNAM, CRDT, VNAM and after them the rest (CNAM).
std::string WeaponBody(FixtureBuilder& b, const WeaponDnamValues& values, const std::string& before = "",
                       const std::string& crdt = "", uint32_t soundLevel = 1, const std::string& after = "",
                       const std::string& data = "") {
  // The order is the one the class saves in, since the result is compared byte for byte. An empty
  // crdt or data means the default block, not a missing one; a case that needs a chunk left out
  // builds its body by hand instead.
  return b.Sub().Chunk("OBND", std::string(12, '\0')).Get() + before +
         b.Sub()
             .Chunk("DATA", data.empty() ? b.Sub().U32(0).U32(0).U16(0).Get() : data)
             .Chunk("DNAM", WeaponDnam(b, values))
             .Chunk("CRDT", crdt.empty() ? WeaponCrdt(b) : crdt)
             .Chunk("VNAM", b.Sub().U32(soundLevel).Get())
             .Get() +
         after;
}

// Each value differs from its default in WeaponDnamValues and from the 1.0 of
// InitializedWeaponValues, so a field that is skipped on load or save shows up as a difference.
// Skill 9 and resistance 45 are values the load accepts; 5 and 46 are not.
WeaponDnamValues FilledWeaponValues() {
  WeaponDnamValues v;
  v.animationType = 7;
  v.speed = 1.25f;
  v.reach = 0.75f;
  v.flags = QRNObjectWEAP::kFlagEmbedded | QRNObjectWEAP::kFlagAutomatic;
  v.durability = 3;
  v.sightFOV = 40.0f;
  v.killMove = 20;
  v.attackAnimation = 30;
  v.projectile = 2;
  v.embeddedIndex = 4;
  v.minRange = 100.0f;
  v.maxRange = 3000.0f;
  v.onHit = 2;
  v.extendedFlags = 0x2081;
  v.animationMultiplier = 1.5f;
  v.fireRate = 7.0f;
  v.rumbleLeft = 0.25f;
  v.rumbleRight = 0.75f;
  v.rumbleDuration = 0.5f;
  v.gated = 2.5f;
  v.attacksPerSecond = 1.5f;
  v.skill = 9;
  v.resistance = 45;
  v.stagger = 0.5f;
  return v;
}

// What a weapon saves when its record gave no weapon data: speed, reach and animation multiplier
// come out as 1, not 0. Cases that are not about reach also use it as input, as a reach of 0 would
// add a warning.
WeaponDnamValues InitializedWeaponValues() {
  WeaponDnamValues v;
  v.speed = 1.0f;
  v.reach = 1.0f;
  v.animationMultiplier = 1.0f;
  return v;
}

// One row of the round trip: the body to load, the body expected after saving, and checks on the
// loaded weapon in between. Both builders are called with the byte order under test, so a row must
// not contain bytes fixed to one order.
struct WeaponRecordCase {
  const char* name;
  std::function<std::string(FixtureBuilder&)> read;
  std::function<std::string(FixtureBuilder&)> saved;  // null: as read
  std::function<void(QRNObjectWEAP&)> check;
  // Only warnings containing this text are counted. A row with a count of 0 thus proves that this
  // text is absent, not that the load was silent.
  const char* warning;  // the text the warnings counted contain
  int warnings;
  // Applies to the record that is loaded; the expected file is always built with 40. Version 16
  // selects the old weapon data layout.
  uint16_t version = 40;
};

std::vector<WeaponRecordCase> WeaponRecordCases() {
  return {
      {"Default", [](FixtureBuilder&) { return std::string(); },
       [](FixtureBuilder& b) { return WeaponBody(b, InitializedWeaponValues()); },
       [](QRNObjectWEAP& weapon) {
         // With no weapon data read, the ranged values are all at their defaults, so no block is
         // allocated and the getters still answer, such as 1 for the projectile byte.
         EXPECT_FALSE(weapon.HasRangedData());
         EXPECT_EQ(weapon.GetProjectileByte(), 1);
         EXPECT_EQ(weapon.GetWeaponData().m_skill, -1);
         EXPECT_EQ(weapon.GetSoundLevel(), 1u);
         EXPECT_EQ(weapon.GetEmbeddedActorValue(), -1);
       },
       "Bad reach value (0.00) found for weapon 'Sword'", 1},
      {"Filled",
       [](FixtureBuilder& b) {
         // The same bytes are expected back, so the extra chunks must stand in the order the class
         // writes them. The string lengths given count the closing zero ("Quiver" is 6 + 1);
         // without them the literal would stop before it and the saved chunk would be a byte
         // longer.
         return WeaponBody(b, FilledWeaponValues(),
                           b.Sub()
                               .Chunk("FULL", std::string("Bow\0", 4))
                               .Chunk("MODL", std::string("Weapons\\Bow.nif\0", 16))
                               .Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get())
                               .Chunk("NNAM", std::string("Quiver\0", 7))
                               .Chunk("SNAM", b.Sub().U32(kWeaponSoundID).Get())
                               .Chunk("NAM8", b.Sub().U32(kWeaponSoundID).Get())
                               .Get(),
                           WeaponCrdt(b, 12, 2.0f, 0, 0), 3, "", b.Sub().U32(40).U32(WeaponBits(9.0f)).U16(18).Get());
       },
       nullptr,
       [](QRNObjectWEAP& weapon) {
         const WeaponData& data = weapon.GetWeaponData();
         EXPECT_TRUE(weapon.HasRangedData());
         EXPECT_FLOAT_EQ(weapon.GetFireRate(), 7.0f);
         EXPECT_EQ(weapon.GetProjectileByte(), 2);
         EXPECT_FLOAT_EQ(data.m_gatedValue, 2.5f);
         EXPECT_EQ(data.m_extendedFlags, 0x2081);
         EXPECT_EQ(data.m_resistance, 45);
         // The embedded flag is set and the index is 4, and actor values count up from 46, giving
         // 50. Without the flag this would be -1.
         EXPECT_EQ(weapon.GetEmbeddedActorValue(), 50);
         EXPECT_STREQ(weapon.GetEmbeddedNode().c_str(), "Quiver");
         EXPECT_EQ(weapon.GetSound(QRNObjectWEAP::kAttackSound), QRNForm::LookupByID(kWeaponSoundID));
         EXPECT_EQ(weapon.GetSound(QRNObjectWEAP::kUnequipSound), QRNForm::LookupByID(kWeaponSoundID));
         EXPECT_EQ(weapon.GetCriticalData().m_damage, 12);
         EXPECT_EQ(weapon.GetCriticalData().m_effectOnDeath, 0);
         EXPECT_EQ(weapon.GetSoundLevel(), 3u);
         EXPECT_EQ(weapon.GetRangeKind(), QRNObjectWEAP::kRangeRanged);
         // The text comes from animation type 7; that the weapon's full name is also "Bow" is a
         // coincidence of the data.
         EXPECT_STREQ(weapon.GetObjectTypeName(), "Bow");
       },
       "Could not find", 0},
      {"OldWeaponDataIsConverted",
       [](FixtureBuilder& b) {
         WeaponDnamValues v = FilledWeaponValues();
         // The old layout carries no stagger, so the loaded weapon keeps the default 1.0 and the
         // 0.5 of the filled values could not come back.
         v.stagger = 1.0f;
         return b.Sub().Chunk("DNAM", WeaponOldDnam(b, v)).Get();
       },
       [](FixtureBuilder& b) {
         WeaponDnamValues v = FilledWeaponValues();
         v.stagger = 1.0f;
         return WeaponBody(b, v);
       },
       [](QRNObjectWEAP& weapon) {
         EXPECT_FLOAT_EQ(weapon.GetRumbleDuration(), 0.5f);
         EXPECT_EQ(weapon.GetWeaponData().m_skill, 9);
       },
       "Could not find", 0, 16},
      {"NewSizeInAnOldRecordReadsTheOldLayout",
       [](FixtureBuilder& b) {
         // Only fields at the same place in both layouts are set, and the stagger
         // at 96, which the old layout does not read.
         WeaponDnamValues v;
         // The version decides the layout, not the size of the block: 100 bytes in a version 16
         // record are still read at the old offsets. Type, speed, reach and flags lie at bytes 0,
         // 4, 8 and 12 in both.
         v.animationType = 7;
         v.speed = 1.25f;
         v.reach = 0.75f;
         v.flags = QRNObjectWEAP::kFlagAutomatic;
         v.killMove = v.attackAnimation = v.projectile = 0;
         // These are zeroed because the old layout reads other fields from their places. A fire
         // rate at byte 48, for example, would be taken as the maximum range, and a minimum range
         // at byte 28 as the sight field of view.
         v.minRange = v.maxRange = v.fireRate = v.rumbleLeft = v.rumbleRight = v.rumbleDuration = v.gated = 0.0f;
         // The default of -1 would not do here: bytes 76 and 88 are the right rumble and the
         // attacks per second in the old layout, and 0xFFFFFFFF there is not a number.
         v.skill = v.resistance = 0;
         v.stagger = 0.5f;
         return b.Sub().Chunk("DNAM", WeaponDnam(b, v)).Get();
       },
       [](FixtureBuilder& b) {
         // The old fields past byte 100 (skill, resistance) read 0 and are repaired to -1.
         WeaponDnamValues v;
         v.animationType = 7;
         v.speed = 1.25f;
         v.reach = 0.75f;
         v.flags = QRNObjectWEAP::kFlagAutomatic;
         // The projectile byte is left at its default of 1, as the 0 that was read is repaired to
         // it. Kill move and attack animation have no such repair and stay 0.
         v.killMove = v.attackAnimation = 0;
         v.minRange = v.maxRange = v.fireRate = v.rumbleLeft = v.rumbleRight = v.rumbleDuration = v.gated = 0.0f;
         // The multiplier is read as 0 from old byte 60 and becomes 1. The stagger is back at its
         // default although the input had 0.5 at byte 96.
         v.animationMultiplier = 1.0f;
         v.stagger = 1.0f;
         return WeaponBody(b, v);
       },
       [](QRNObjectWEAP& weapon) {
         // Zeros read from the file count as values other than the defaults (the fire rate is 0,
         // not 5), so the block is allocated.
         EXPECT_TRUE(weapon.HasRangedData());
         EXPECT_EQ(weapon.GetProjectileByte(), 1);
         EXPECT_EQ(weapon.GetWeaponData().m_resistance, -1);
       },
       "Could not find", 0, 16},
      {"ShortBlocksKeepTheirTails",
       [](FixtureBuilder& b) {
         // The DNAM ends after 8 bytes, just before the reach, and the CRDT after its 2 bytes of
         // damage.
         return b.Sub()
             .Chunk("DNAM", b.Sub().Raw(WeaponByte(3)).Raw(WeaponByte(0)).Raw(WeaponByte(0)).Raw(WeaponByte(0)).U32(WeaponBits(2.0f)).Get())
             .Chunk("CRDT", b.Sub().U16(7).Get())
             .Get();
       },
       [](FixtureBuilder& b) {
         // Every field past the short DNAM reads 0 (the projectile byte then becomes 1).
         WeaponDnamValues v;
         v.animationType = 3;
         v.speed = 2.0f;
         // The reach also reads 0, which is reported once and replaced by 1, the same repair as
         // for an empty record.
         v.reach = 1.0f;
         v.killMove = 0;
         v.attackAnimation = 0;
         v.minRange = 0.0f;
         v.maxRange = 0.0f;
         v.animationMultiplier = 1.0f;
         v.fireRate = 0.0f;
         v.rumbleLeft = 0.0f;
         v.rumbleRight = 0.0f;
         v.rumbleDuration = 0.0f;
         v.gated = 0.0f;
         v.stagger = 0.0f;
         return WeaponBody(b, v, "", WeaponCrdt(b, 7));
       },
       [](QRNObjectWEAP& weapon) {
         // Unlike the weapon data, a short critical block leaves the fields it does not reach at
         // their defaults: the multiplier stays 1 and the on-death byte 1 instead of reading 0.
         EXPECT_FLOAT_EQ(weapon.GetCriticalData().m_multiplier, 1.0f);
         EXPECT_EQ(weapon.GetCriticalData().m_effectOnDeath, 1);
         EXPECT_EQ(weapon.GetProjectileByte(), 1);
       },
       "Bad reach value", 1},
      {"ValuesOutOfRangeAreRepaired",
       [](FixtureBuilder& b) {
         WeaponDnamValues v = InitializedWeaponValues();
         // One step past the last animation type, 8; it is reset to 0. The projectile byte 0
         // becomes 1, skill 5 and resistance 46 become -1, and sound level 7 below becomes 1, so
         // the saved record equals that of an untouched weapon.
         v.animationType = 9;
         v.projectile = 0;
         v.skill = 5;
         v.resistance = 46;
         return b.Sub().Chunk("DNAM", WeaponDnam(b, v)).Chunk("VNAM", b.Sub().U32(7).Get()).Get();
       },
       [](FixtureBuilder& b) { return WeaponBody(b, InitializedWeaponValues()); },
       [](QRNObjectWEAP& weapon) {
         EXPECT_EQ(weapon.GetAnimationType(), 0);
         EXPECT_EQ(weapon.GetProjectileByte(), 1);
         EXPECT_EQ(weapon.GetWeaponData().m_resistance, -1);
         EXPECT_EQ(weapon.GetSoundLevel(), 1u);
       },
       "Clearing invalid type on weapon 'Sword' (000008D0).", 1},
      {"CriticalEffectNamingAStaticIsDropped",
       [](FixtureBuilder& b) {
         // The ID belongs to a record that exists but is a static, so the lookup fails on the
         // type. Only the effect is dropped: damage 4, multiplier 1.5 and the on-death byte must
         // survive and the effect is saved as 0.
         return WeaponBody(b, InitializedWeaponValues(), "", WeaponCrdt(b, 4, 1.5f, 1, kWeaponStaticID));
       },
       [](FixtureBuilder& b) { return WeaponBody(b, InitializedWeaponValues(), "", WeaponCrdt(b, 4, 1.5f, 1, 0)); },
       [](QRNObjectWEAP& weapon) { EXPECT_EQ(weapon.GetCriticalData().m_effect, nullptr); },
       "Could not find Spell Item (000008D3) on weapon 'Sword' (000008D0).", 1},
      {"UnknownSubRecord",
       [](FixtureBuilder& b) {
         // The unknown chunk sits between OBND and DATA, so the chunks after it prove that reading
         // goes on past its 3 bytes. It is not kept for saving.
         return WeaponBody(b, InitializedWeaponValues(), b.Sub().Chunk("XXXX", std::string("abc", 3)).Get());
       },
       [](FixtureBuilder& b) { return WeaponBody(b, InitializedWeaponValues()); }, [](QRNObjectWEAP&) {},
       "Could not find", 0},
      {"UnresolvedTemplateIsDropped",
       [](FixtureBuilder& b) {
         // A template ID that names a static resolves to nothing. The saved record then has no
         // CNAM at all, not one holding 0.
         return WeaponBody(b, InitializedWeaponValues(), "", "", 1,
                           b.Sub().Chunk("CNAM", b.Sub().U32(kWeaponStaticID).Get()).Get());
       },
       [](FixtureBuilder& b) { return WeaponBody(b, InitializedWeaponValues()); },
       [](QRNObjectWEAP& weapon) { EXPECT_EQ(weapon.GetTemplate(), nullptr); },
       "Could not find template (000008D3) in init for 'Sword' (000008D0).", 1},
  };
}

// Builds a whole plugin around the weapon body, with the static and the sound that the bodies
// refer to. The sound's group comes after the weapons, so a weapon's sound ID names a record
// further on in the file. Only the main weapon takes the version argument; extraWeapons must be
// complete records, as they are appended inside the same WEAP group.
std::string WeaponPlugin(FixtureBuilder& b, const std::string& body, uint16_t version = 40,
                         const std::string& extraWeapons = "") {
  return b.File(
      b.Group(0, CodeOf("STAT"),
              b.Record("STAT", kWeaponStaticID,
                       b.Text("EDID", "Rock") + b.Sub()
                                                    .Chunk("OBND", std::string(12, '\0'))
                                                    .Chunk("DNAM", b.Sub().U32(b.Bits(90.0f)).U32(0).Get())
                                                    .Get())) +
      b.Group(0, CodeOf("WEAP"),
              b.Record("WEAP", kWeaponID, b.Text("EDID", "Sword") + body, 0, version) + extraWeapons) +
      b.Group(0, CodeOf("SNDR"), b.Record("SNDR", kWeaponSoundID, b.Text("EDID", "Twang"))));
}

// The parameter is true for big-endian files.
class WeaponRecordRoundTrip : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(WeaponRecordRoundTrip, EachLayoutLoadsAndSavesBackAsTheClassWritesIt) {
  const bool big = GetParam();
  // All rows run inside one test, so a failed ASSERT ends it and the rows after it are not tried;
  // the trace names the row that stopped it.
  for (const WeaponRecordCase& row : WeaponRecordCases()) {
    SCOPED_TRACE(row.name);
    // Made anew for each row, so that warnings of one row are not counted in the next, and
    // declared before the data folder so that it outlives it.
    ReportCapture capture;
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    FixtureBuilder b(big);
    data.WriteFile("Arms.qdp", WeaponPlugin(b, row.read(b), row.version));
    data.Select({}, "Arms.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    // The cast gives null both when no form has the ID and when the form is of another class, so
    // the next line covers the two failures.
    auto* weapon = dynamic_cast<QRNObjectWEAP*>(QRNForm::LookupByID(kWeaponID));
    ASSERT_NE(weapon, nullptr);
    row.check(*weapon);
    // Counted before the save, so only the load is measured.
    EXPECT_EQ(capture.Count(row.warning), row.warnings);
    // A weapon must compare equal to itself whatever was loaded, including a ranged block or
    // dropped references.
    EXPECT_FALSE(weapon->IsDifferentForm(weapon));
    ASSERT_TRUE(data->Save(nullptr));
    // A fresh builder with the same byte order as the input; the whole file is compared, so the
    // static and sound records must come back unchanged too.
    FixtureBuilder e(big);
    // Saved records carry the current form version.
    const std::string expected = WeaponPlugin(e, row.saved ? row.saved(e) : row.read(e));
    const std::string saved = data.ReadFile("Arms.qdp");
    // Checked apart from the content, so that a missing or extra chunk is reported as two sizes
    // before the first differing byte.
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, WeaponRecordRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(QRNObjectWEAP, ATemplatedWeaponTakesTheTemplatesFormsWithoutWarnings) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  // The weapon's own sound names a static (it would warn); the template's names the sound.
  const std::string templateBody =
      WeaponBody(b, FilledWeaponValues(), b.Sub().Chunk("SNAM", b.Sub().U32(kWeaponSoundID).Get()).Get());
  // The template stands after this weapon in the file, so CNAM names a record that follows. The
  // fire rate here is the default 5, which lets the 7 expected below come only from the template.
  const std::string body =
      WeaponBody(b, InitializedWeaponValues(), b.Sub().Chunk("SNAM", b.Sub().U32(kWeaponStaticID).Get()).Get(), "",
                 1, b.Sub().Chunk("CNAM", b.Sub().U32(kWeaponTemplateID).Get()).Get());
  data.WriteFile("Arms.qdp",
                 WeaponPlugin(b, body, 40, b.Record("WEAP", kWeaponTemplateID, b.Text("EDID", "Base") + templateBody)));
  data.Select({}, "Arms.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* weapon = dynamic_cast<QRNObjectWEAP*>(QRNForm::LookupByID(kWeaponID));
  auto* base = dynamic_cast<QRNObjectWEAP*>(QRNForm::LookupByID(kWeaponTemplateID));
  ASSERT_NE(weapon, nullptr);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(weapon->GetTemplate(), base);
  EXPECT_EQ(weapon->GetSound(QRNObjectWEAP::kAttackSound), QRNForm::LookupByID(kWeaponSoundID));
  EXPECT_FLOAT_EQ(weapon->GetFireRate(), 7.0f);
  // The ranged values are copied into a block of the weapon's own. With a shared one, a change to
  // the weapon would also change its template.
  EXPECT_NE(&weapon->GetWeaponData().Ranged(), &base->GetWeaponData().Ranged());  // never shared
  EXPECT_EQ(capture.Count("Could not find"), 0);
  // Neither weapon has a reach of 0 (1.0 and 0.75), so that repair must not report anything.
  EXPECT_EQ(capture.Count("Bad reach"), 0);
}

TEST(QRNObjectWEAP, ARecordOfAnotherTypeIsRefused) {
  TemporaryWorkingFolder folder;
  FixtureBuilder b(false);
  // A bare record without a file header or group is enough here, as the file is read record by
  // record and not through the data handler.
  folder.Write("Other.qdp", b.Record("STAT", 0x800, b.Text("EDID", "Rock")));
  QRNFile file("Other.qdp", "");
  ASSERT_TRUE(file.OpenForRead());
  ASSERT_TRUE(file.ReadNextRecord());
  QRNObjectWEAP weapon;
  EXPECT_FALSE(weapon.Load(&file));
  weapon.ClearFileList();
}

TEST(QRNObjectWEAP, TheRangedBlockExistsOnlyForAValueOtherThanItsDefault) {
  QRNObjectWEAP weapon;
  // Setting the default, 5, on a weapon without a block must not allocate one.
  weapon.SetFireRate(5.0f);
  EXPECT_FALSE(weapon.HasRangedData());
  weapon.SetFireRate(6.0f);
  EXPECT_TRUE(weapon.HasRangedData());
  // Allocating the block for the fire rate fills the other ranged fields with their defaults, not
  // with zeros.
  EXPECT_FLOAT_EQ(weapon.GetRumbleLeft(), 0.5f);
  // Two weapons with equal ranged values in separate blocks are equal.
  QRNObjectWEAP other;
  other.SetFireRate(6.0f);
  EXPECT_FALSE(weapon.IsDifferentForm(&other));
  other.SetProjectileByte(3);
  EXPECT_TRUE(weapon.IsDifferentForm(&other));
  // A weapon whose block holds only defaults equals one without a block.
  QRNObjectWEAP plain;
  // Going back to the default does not free the block. The comparison therefore has to treat a
  // missing block as one full of defaults, or these two weapons would differ.
  weapon.SetFireRate(5.0f);
  EXPECT_TRUE(weapon.HasRangedData());
  EXPECT_FALSE(weapon.IsDifferentForm(&plain));
}

TEST(QRNObjectWEAP, ADeletedFormIsClearedFromEveryReference) {
  QRNObjectWEAP weapon;
  // A weapon stands in for the sounds, impact data, model, template and effect, since only the
  // pointer is compared when references are cleared. It is destroyed before the first weapon,
  // which by then no longer points to it.
  QRNObjectWEAP other;
  for (uint32_t i = 0; i < QRNObjectWEAP::kSoundCount; ++i) weapon.SetSound(QRNObjectWEAP::Sound(i), &other);
  weapon.SetImpactDataSet(&other);
  weapon.SetFirstPersonObject(&other);
  weapon.SetTemplate(&other);
  weapon.SetScopeEffect(&other);
  weapon.RemoveFormReferences(&other);
  for (uint32_t i = 0; i < QRNObjectWEAP::kSoundCount; ++i) {
    EXPECT_EQ(weapon.GetSound(QRNObjectWEAP::Sound(i)), nullptr) << i;
  }
  EXPECT_EQ(weapon.GetImpactDataSet(), nullptr);
  EXPECT_EQ(weapon.GetFirstPersonObject(), nullptr);
  EXPECT_EQ(weapon.GetTemplate(), nullptr);
  // Only the effect is cleared; the scope model itself must still exist, as it is dereferenced
  // here.
  EXPECT_EQ(weapon.GetScopeModel()->m_effect, nullptr);
}

TEST(QRNObjectWEAP, AnimationTypesNameBonesAndRangeKinds) {
  struct Case {
    int8_t type;
    const char* name;
    const char* bone;
    uint32_t range;
  };
  // Types 0 and 8 share this bone name, so it is taken from the class instead of being written
  // out. The checks after the loop make sure it is neither null nor empty, without which those two
  // rows would prove little.
  const char* weaponNode = QRNObjectWEAP::GetWeaponBoneName(0).c_str();
  // Type -1 has no name and counts as melee; of the valid types only 7 and 8 are ranged. A null
  // bone means the bone is not checked for that row.
  for (const Case& row : {Case{-1, nullptr, nullptr, QRNObjectWEAP::kRangeMelee},
                          Case{0, "HandToHandMelee", weaponNode, QRNObjectWEAP::kRangeMelee},
                          Case{1, "OneHandSword", "WeaponSword", QRNObjectWEAP::kRangeMelee},
                          Case{2, "OneHandDagger", "WeaponDagger", QRNObjectWEAP::kRangeMelee},
                          Case{3, "OneHandAxe", "WeaponAxe", QRNObjectWEAP::kRangeMelee},
                          Case{4, "OneHandMace", "WeaponMace", QRNObjectWEAP::kRangeMelee},
                          Case{5, "TwoHandSword", "WeaponBack", QRNObjectWEAP::kRangeMelee},
                          Case{6, "TwoHandAxe", "WeaponBack", QRNObjectWEAP::kRangeMelee},
                          Case{7, "Bow", "WeaponBow", QRNObjectWEAP::kRangeRanged},
                          Case{8, "Staff", weaponNode, QRNObjectWEAP::kRangeRanged}}) {
    SCOPED_TRACE(row.type);
    QRNObjectWEAP weapon;
    weapon.GetWeaponData().m_animationType = row.type;
    if (row.name != nullptr) {
      EXPECT_STREQ(QRNObjectWEAP::GetAnimationTypeName(row.type), row.name);
      EXPECT_STREQ(weapon.GetObjectTypeName(), row.name);
      EXPECT_EQ(QRNObjectWEAP::AnimationTypeOf(&weapon), uint32_t(row.type));
    } else {
      EXPECT_EQ(QRNObjectWEAP::GetAnimationTypeName(row.type), nullptr);
    }
    if (row.bone != nullptr) EXPECT_STREQ(QRNObjectWEAP::GetWeaponBoneName(uint32_t(row.type)).c_str(), row.bone);
    EXPECT_EQ(weapon.GetRangeKind(), row.range);
  }
  EXPECT_NE(weaponNode, nullptr);
  EXPECT_STRNE(weaponNode, "");
  // Type 9 is the first past the table and 200 lies far outside it; both must give a default
  // string, not read beyond the end.
  EXPECT_TRUE(QRNObjectWEAP::GetWeaponBoneName(9) == QXFixedString());
  EXPECT_TRUE(QRNObjectWEAP::GetWeaponBoneName(200) == QXFixedString());
  // No form at all counts as type 0, the same answer as for a weapon with bare hands.
  EXPECT_EQ(QRNObjectWEAP::AnimationTypeOf(nullptr), 0u);
}

TEST(QRNObjectWEAP, EmbeddedValuesApplyOnlyWhileEmbedded) {
  QRNObjectWEAP weapon;
  weapon.SetEmbeddedActorValue(48);
  weapon.SetEmbeddedNode("Hand");
  // Without the embedded flag the getters answer -1 and no node, whatever was set before.
  EXPECT_EQ(weapon.GetEmbeddedActorValue(), -1);
  // An empty fixed string may give a null pointer or a pointer to a zero byte, and either is
  // accepted.
  EXPECT_EQ(weapon.GetEmbeddedNode().c_str() == nullptr || weapon.GetEmbeddedNode().c_str()[0] == '\0', true);
  weapon.GetWeaponData().m_flags |= QRNObjectWEAP::kFlagEmbedded;
  // Embedded actor values run from 46 to 52, stored as an index from 0 to 6. 53 is outside and
  // reads back as 46, while 48 below is index 2 and comes back unchanged.
  weapon.SetEmbeddedActorValue(53);
  EXPECT_EQ(weapon.GetEmbeddedActorValue(), 46);
  weapon.SetEmbeddedActorValue(48);
  EXPECT_EQ(weapon.GetEmbeddedActorValue(), 48);
  // Writing the index directly goes round the setter, so the getter has to limit it as well: 9 is
  // taken as 6, giving 52 and not 55.
  weapon.GetWeaponData().m_embeddedValueIndex = 9;
  EXPECT_EQ(weapon.GetEmbeddedActorValue(), 52);
}

TEST(QRNObjectWEAP, AWeaponThatIsNotPlayableIsNotAddedToContainers) {
  QRNContainer container;
  QRNObjectWEAP sword;
  // The playable sword goes first to show that the container accepts weapons; otherwise an
  // unchanged count for the hidden one would mean nothing.
  sword.AddToContainer(&container, 1, nullptr);
  EXPECT_EQ(container.GetCount(), 1u);
  QRNObjectWEAP hidden;
  hidden.GetWeaponData().m_flags |= QRNObjectWEAP::kFlagNotPlayable;
  hidden.AddToContainer(&container, 1, nullptr);
  EXPECT_EQ(container.GetCount(), 1u);
}

TEST(QRNObjectWEAP, TheScopeModelIsAmongTheWeaponsAssets) {
  QRNObjectWEAP weapon;
  weapon.SetModelPath("Weapons\\Bow.nif");
  QXTArray<QXFixedString> paths;
  weapon.CollectAllAssetPaths(paths);
  // Without a scope only the weapon's own model is listed.
  ASSERT_EQ(paths.GetSize(), 1u);
  // Set before GetScopeModel, whose result the next line uses without a null check.
  weapon.SetHasScope(true);
  weapon.GetScopeModel()->m_model.SetModelPath("Weapons\\BowScope.nif");
  // Emptied so that the two paths counted next come from the second call alone.
  paths.Clear(false);
  weapon.CollectAllAssetPaths(paths);
  ASSERT_EQ(paths.GetSize(), 2u);
  // The weapon's model comes before the scope's, and both gain the Meshes folder that the paths
  // set above do not have.
  EXPECT_STREQ(paths[0].c_str(), "Meshes\\Weapons\\Bow.nif");
  EXPECT_STREQ(paths[1].c_str(), "Meshes\\Weapons\\BowScope.nif");
}
