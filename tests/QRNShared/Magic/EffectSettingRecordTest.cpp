// Magic effects: the record loaded and saved back in both byte orders (the
// older DATA versions, counter effects naming effects later in the file,
// sound pairs, invalid actor values, hit visuals, the flags InitItem sets),
// a record of another type refused, the filter and the sorted list.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/Magic/EffectSetting.h"
#include "QRNShared/QRNForms/Objects/ProjectileTestSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Some expected messages repeat these numbers in other forms: kEffectID as 000008A0 and
// kEffectSoundID in decimal, 0x8A9 being 2217.
constexpr uint32_t kEffectID = 0x8A0;
constexpr uint32_t kEffectAID = 0x8A1;
constexpr uint32_t kEffectBID = 0x8A2;
constexpr uint32_t kEffectCID = 0x8A3;
constexpr uint32_t kEffectBarrierID = 0x8A4;
constexpr uint32_t kEffectMissileID = 0x8A5;
constexpr uint32_t kEffectVisualsID = 0x8A6;
constexpr uint32_t kEffectStoredShaderID = 0x8A7;
constexpr uint32_t kEffectVisualsShaderID = 0x8A8;
constexpr uint32_t kEffectSoundID = 0x8A9;

// Gives the bit pattern of a float as an integer, so floats can stand in the same word lists as
// IDs and flags and get the same byte-order treatment.
uint32_t EffectBits(float value) { return QRNRecordBuffer::FloatBits(value); }

// The 38 words of DATA as a new effect has them (the u16 pair at 20 as one
// word of zeros), as a Dispel: no actor value to check.
std::vector<uint32_t> DefaultEffectWords() {
  // Word i lies at byte offset 4 * i, so 38 words fill the 152 bytes of a full DATA. Most cases
  // start from this list and change single words.
  std::vector<uint32_t> words(38, 0);
  words[16] = 2;
  words[3] = words[4] = words[17] = words[22] = 0xFFFFFFFFu;  // skill, resist, actor values
  words[20] = 3;                                              // casting type none
  words[21] = 5;                                              // delivery none
  words[28] = EffectBits(1.0f);                               // dual-cast scale
  words[35] = 1;                                              // sound level Normal
  return words;
}

// DATA of words (count x 4 bytes); word 5 holds the counter count in its low half in file order.
std::string EffectData(FixtureBuilder& b, const std::vector<uint32_t>& words, uint32_t bytes = 152) {
  // The words are written whole first and cut to the wanted number of bytes afterwards, which lets
  // a case end DATA in the middle of a word.
  auto out = b.Sub();
  for (size_t i = 0; i < words.size(); ++i) {
    if (i == 5) {
      // Two 16-bit writes keep the count at byte 20 in both byte orders. A count of 3 in a
      // big-endian file becomes 00 03 00 00; one 32-bit write would give 00 00 00 03 and put it in
      // the wrong half.
      out.U16(uint16_t(words[i] & 0xFFFF)).U16(uint16_t(words[i] >> 16));
    } else {
      out.U32(words[i]);
    }
  }
  // substr stops at the end of the string, so a list shorter than the byte limit is written as it
  // is and never padded.
  return b.Sub().Chunk("DATA", out.Get().substr(0, bytes)).Get();
}

// One zero byte is an empty text with its terminator. The save writes this chunk even for an empty
// description, so the expected files need it too.
std::string EffectTail(FixtureBuilder& b) { return b.Sub().Chunk("DNAM", std::string(1, '\0')).Get(); }

// Writes one ESCE chunk for each ID in the order given; that order is what the reversal case
// relies on.
std::string Counters(FixtureBuilder& b, const std::vector<uint32_t>& ids) {
  auto out = b.Sub();
  for (uint32_t id : ids) out.Chunk("ESCE", b.Sub().U32(id).Get());
  return out.Get();
}

// version is the record version of the file that is read; the saved record is expected with
// version 40 whatever it was. Each entry of warnings must be reported exactly once, and assertions
// counts the reports that a chunk's size does not match its data.
struct EffectRecordCase {
  const char* name;
  uint16_t version;
  std::function<std::string(FixtureBuilder&)> read;
  std::function<std::string(FixtureBuilder&)> saved;
  std::function<void(EffectSetting&)> check;
  std::vector<const char*> warnings;
  int assertions;
};

std::vector<EffectRecordCase> EffectRecordCases() {
  return {
      {"Default", 40, [](FixtureBuilder& b) { return EffectData(b, DefaultEffectWords()) + EffectTail(b); }, nullptr,
       [](EffectSetting& effect) {
         EXPECT_EQ(effect.GetCastingType(), 3u);
         EXPECT_FLOAT_EQ(effect.GetDualCastScale(), 1.0f);
       },
       {}, 0},
      {"Version15Of100Bytes", 15,
       [](FixtureBuilder& b) {
         // 25 words are exactly 100 bytes, so words 25 to 37 are absent from the file and have to
         // be filled in by the load.
         std::vector<uint32_t> words(25, 0);
         words[14] = EffectBits(4.0f);  // taper duration
         words[15] = EffectBits(0.5f);  // second weight
         words[16] = 2;                 // Dispel
         return EffectData(b, words, 100) + EffectTail(b);
       },
       [](FixtureBuilder& b) {
         // The taper duration and second weight that were read are gone again, and the second
         // actor value in word 22 turns from the stored 0 into -1. The dual-cast scale in word 28
         // lies past the 100 bytes and ends as 0, not as the 1.0 of a new effect.
         std::vector<uint32_t> words(38, 0);
         words[16] = 2;
         words[22] = 0xFFFFFFFFu;
         return EffectData(b, words) + EffectTail(b);
       },
       [](EffectSetting& effect) {
         EXPECT_EQ(effect.GetSecondActorValue(), -1);
         EXPECT_FLOAT_EQ(effect.GetData().m_taperDuration, 0.0f);
         EXPECT_FLOAT_EQ(effect.GetSkillUsageMultiplier(), 0.0f);
         EXPECT_FLOAT_EQ(effect.GetDualCastScale(), 0.0f);
       },
       {}, 0},
      {"Version18Of100Bytes", 18,
       [](FixtureBuilder& b) {
         // The layout is as short as in the version 15 case, but word 22 stays at its stored 0
         // instead of becoming -1.
         std::vector<uint32_t> words(25, 0);
         words[16] = 2;
         return EffectData(b, words, 100) + EffectTail(b);
       },
       [](FixtureBuilder& b) {
         std::vector<uint32_t> words(38, 0);
         words[16] = 2;
         // Word 26, the skill usage multiplier, lies past the 100 bytes. Here the load fills it
         // with 1.0, where version 15 leaves it at 0.
         words[26] = EffectBits(1.0f);
         return EffectData(b, words) + EffectTail(b);
       },
       [](EffectSetting& effect) {
         EXPECT_EQ(effect.GetSecondActorValue(), 0);
         EXPECT_FLOAT_EQ(effect.GetSkillUsageMultiplier(), 1.0f);
       },
       {}, 0},
      {"Version25DropsTheEquipAbility", 25,
       [](FixtureBuilder& b) {
         std::vector<uint32_t> words = DefaultEffectWords();
         // The ID belongs to an effect that exists in the plugin, so the null result comes from
         // the record's version and not from a failed lookup. No warning is expected either.
         words[32] = kEffectAID;
         return EffectData(b, words) + EffectTail(b);
       },
       [](FixtureBuilder& b) { return EffectData(b, DefaultEffectWords()) + EffectTail(b); },
       [](EffectSetting& effect) { EXPECT_EQ(effect.GetReference(EffectSetting::kEquipAbility), nullptr); }, {}, 0},
      {"ShortDataCutInsideAWordKeepsAZeroTail", 40,
       [](FixtureBuilder& b) {
         // Ten bytes hold the flags, the base cost and half of word 2. Only the base cost is set
         // to something other than zero among them, so it is the one value that must come through.
         std::vector<uint32_t> words = DefaultEffectWords();
         words[1] = EffectBits(12.0f);
         return EffectData(b, words, 10) + EffectTail(b);
       },
       [](FixtureBuilder& b) {
         // The words that were cut off are zero and do not take a new effect's defaults: skill is
         // 0 instead of -1 and casting type 0 instead of 3. Archetype 0 does check its actor
         // value, but 0 is in range, so nothing is reported.
         std::vector<uint32_t> words(38, 0);  // Value Modifier, its actor value read as 0
         words[1] = EffectBits(12.0f);
         return EffectData(b, words) + EffectTail(b);
       },
       [](EffectSetting& effect) {
         EXPECT_FLOAT_EQ(effect.GetBaseCost(), 12.0f);
         EXPECT_EQ(effect.GetMagicSkill(), 0);
         EXPECT_EQ(effect.GetCastingType(), 0u);
       },
       {}, 0},
      {"CountersLoadedABCSaveAsCBAEvenWhenTheyComeLaterInTheFile", 40,
       [](FixtureBuilder& b) {
         // Word 5 of the file still says 0 counters, yet three ESCE chunks follow. The count
         // therefore has to come from the chunks, and the save writes the 3. The named effects
         // stand after this one in the same group.
         return EffectData(b, DefaultEffectWords()) + Counters(b, {kEffectAID, kEffectBID, kEffectCID}) + EffectTail(b);
       },
       [](FixtureBuilder& b) {
         std::vector<uint32_t> words = DefaultEffectWords();
         words[5] = 3;
         return EffectData(b, words) + Counters(b, {kEffectCID, kEffectBID, kEffectAID}) + EffectTail(b);
       },
       [](EffectSetting& effect) {
         EXPECT_EQ(effect.GetCounterEffectCount(), 3u);
         // Each loaded counter goes to the front of the list, so the last one read, C, is the
         // first one found and the first one saved.
         EXPECT_EQ(*effect.GetCounterEffects().begin(), QRNForm::LookupByID(kEffectCID));
       },
       {}, 0},
      {"ACounterNamingNoEffectIsReported", 40,
       [](FixtureBuilder& b) {
         // The second ID belongs to a sound, a form that exists but has the wrong type. It is
         // reported and dropped, and the counter before it stays.
         return EffectData(b, DefaultEffectWords()) + Counters(b, {kEffectAID, kEffectSoundID}) + EffectTail(b);
       },
       [](FixtureBuilder& b) {
         std::vector<uint32_t> words = DefaultEffectWords();
         words[5] = 1;
         return EffectData(b, words) + Counters(b, {kEffectAID}) + EffectTail(b);
       },
       [](EffectSetting& effect) { EXPECT_EQ(effect.GetCounterEffectCount(), 1u); },
       {"Invalid form ID (2217) for effect setting found while loading counter effects for Effect."}, 0},
      {"SoundDataOf64Bytes", 40,
       [](FixtureBuilder& b) {
         auto pairs = b.Sub();
         // Eight pairs of 8 bytes make 64 bytes, two pairs more than there are sound kinds, with
         // kinds 1 and 5 given twice. One pair for each kind is left, and the warning names the 8
         // pairs found.
         for (uint32_t kind : {0u, 1u, 2u, 3u, 4u, 5u, 1u, 5u}) pairs.U32(kind).U32(kEffectSoundID);
         return EffectData(b, DefaultEffectWords()) + b.Sub().Chunk("SNDD", pairs.Get()).Get() + EffectTail(b);
       },
       [](FixtureBuilder& b) {
         auto pairs = b.Sub();
         for (uint32_t kind : {0u, 1u, 2u, 3u, 4u, 5u}) pairs.U32(kind).U32(kEffectSoundID);
         return EffectData(b, DefaultEffectWords()) + b.Sub().Chunk("SNDD", pairs.Get()).Get() + EffectTail(b);
       },
       [](EffectSetting& effect) {
         EXPECT_EQ(effect.GetSounds().size(), 6u);
         EXPECT_EQ(effect.GetSound(EffectSetting::kSoundHit), QRNForm::LookupByID(kEffectSoundID));
       },
       {"Magic Effect Effect - Invalid sound data array size (8)."}, 0},
      {"SoundDataOfNoWholePairs", 40,
       [](FixtureBuilder& b) {
         // Two words and a 16-bit value make 10 bytes: one whole pair and 2 bytes left over. The
         // whole pair is kept, and the size is reported through the assertion count rather than as
         // a warning.
         return EffectData(b, DefaultEffectWords()) +
                b.Sub().Chunk("SNDD", b.Sub().U32(2).U32(kEffectSoundID).U16(7).Get()).Get() + EffectTail(b);
       },
       [](FixtureBuilder& b) {
         return EffectData(b, DefaultEffectWords()) +
                b.Sub().Chunk("SNDD", b.Sub().U32(2).U32(kEffectSoundID).Get()).Get() + EffectTail(b);
       },
       [](EffectSetting& effect) { EXPECT_EQ(effect.GetSounds().size(), 1u); }, {}, 1},
      {"HitVisualsSaveTheStoredShader", 40,
       [](FixtureBuilder& b) {
         // The effect names a shader directly in word 8 and hit visuals in word 30, and those
         // visuals name a different shader.
         std::vector<uint32_t> words = DefaultEffectWords();
         words[8] = kEffectStoredShaderID;
         words[30] = kEffectVisualsID;
         return EffectData(b, words) + EffectTail(b);
       },
       nullptr,
       [](EffectSetting& effect) {
         // The getter answers with the shader of the hit visuals, while the data member keeps the
         // one from the file. The save must write the member; writing the getter's answer would
         // replace the stored ID and change the file.
         EXPECT_EQ(effect.GetHitShader(), QRNForm::LookupByID(kEffectVisualsShaderID));
         EXPECT_EQ(effect.GetData().m_hitShader, QRNForm::LookupByID(kEffectStoredShaderID));
       },
       {}, 0},
      {"BoundWeaponFlagFollowsTheArchetypeAndBarrierFlagTheProjectile", 40,
       [](FixtureBuilder& b) {
         // The file has no flags set, so both bits expected after the load are derived: one from
         // archetype 17, the other from a projectile that is a barrier.
         std::vector<uint32_t> words = DefaultEffectWords();
         words[16] = 17;
         words[18] = kEffectBarrierID;
         return EffectData(b, words) + EffectTail(b);
       },
       [](FixtureBuilder& b) {
         std::vector<uint32_t> words = DefaultEffectWords();
         // 0x2040000 is the two bits 0x2000000 and 0x40000 together. The save writes them into the
         // record although they were not read from it.
         words[0] = 0x2040000;
         words[16] = 17;
         words[18] = kEffectBarrierID;
         return EffectData(b, words) + EffectTail(b);
       },
       [](EffectSetting& effect) { EXPECT_EQ(effect.GetFlags(), 0x2040000u); }, {}, 0},
      {"FlagsInitItemSetsAreClearedWhenTheyDoNotHold", 40,
       [](FixtureBuilder& b) {
         std::vector<uint32_t> words = DefaultEffectWords();
         // The reverse of the case before: both derived bits are stored, but the archetype is 2
         // and the projectile is an ordinary one. Both bits are cleared and the unrelated bit 0x1
         // has to stay.
         words[0] = 0x2040001;
         words[16] = 2;
         words[18] = kEffectMissileID;
         return EffectData(b, words) + EffectTail(b);
       },
       [](FixtureBuilder& b) {
         std::vector<uint32_t> words = DefaultEffectWords();
         words[0] = 0x1;
         words[16] = 2;
         words[18] = kEffectMissileID;
         return EffectData(b, words) + EffectTail(b);
       },
       [](EffectSetting& effect) { EXPECT_EQ(effect.GetFlags(), 0x1u); }, {}, 0},
  };
}

// An invalid actor value: the archetype, the stored and the resulting value.
struct EffectActorValueCase {
  // The archetype decides whether the actor value is checked at all: 0 uses one, 2 does not.
  uint32_t archetype;
  int32_t stored;
  int32_t expected;
  bool warned;
};

// The plugin: the effect, three effects after it, two projectiles, a reference effect, two shaders and a sound.
std::string EffectPlugin(FixtureBuilder& b, const std::string& body, uint16_t version, const char* fullName = nullptr) {
  // The three further effects differ only in ID and editor ID, and have counters of their own
  // nowhere, so they serve purely as targets for references.
  auto otherEffect = [&](uint32_t id, const char* editorID) {
    return b.Record("MGEF", id, b.Text("EDID", editorID) + EffectData(b, DefaultEffectWords()) + EffectTail(b));
  };
  std::vector<uint32_t> barrier = DefaultProjectileWords();
  // This first word is the only difference between the two projectiles, so it alone makes the
  // effect's barrier flag follow one and not the other.
  barrier[0] = 0x200000;
  // Without a full name the FULL chunk is left out altogether, so that the saved file has none
  // either.
  const std::string head = b.Text("EDID", "Effect") + (fullName != nullptr ? b.Text("FULL", fullName) : std::string());
  // Everything the effect can name comes after it in the file, so its IDs cannot be resolved while
  // its own record is being read. The group order must also match the save's, because the expected
  // file is built here too.
  return b.File(
      b.Group(0, CodeOf("MGEF"),
              b.Record("MGEF", kEffectID, head + body, 0, version) + otherEffect(kEffectAID, "A") +
                  otherEffect(kEffectBID, "B") + otherEffect(kEffectCID, "C")) +
      b.Group(0, CodeOf("PROJ"),
              b.Record("PROJ", kEffectBarrierID, b.Text("EDID", "Wall") + ProjectileBody(b, barrier)) +
                  b.Record("PROJ", kEffectMissileID, b.Text("EDID", "Bolt") + ProjectileBody(b, DefaultProjectileWords()))) +
      b.Group(0, CodeOf("RFCT"),
              b.Record("RFCT", kEffectVisualsID,
                       b.Text("EDID", "Visuals") +
                           b.Sub().Chunk("DATA", b.Sub().U32(0).U32(kEffectVisualsShaderID).U32(0).Get()).Get())) +
      b.Group(0, CodeOf("EFSH"),
              b.Record("EFSH", kEffectStoredShaderID, b.Text("EDID", "Stored") + FreshEffectShaderSubRecords(b)) +
                  b.Record("EFSH", kEffectVisualsShaderID, b.Text("EDID", "Shown") + FreshEffectShaderSubRecords(b))) +
      b.Group(0, CodeOf("SNDR"), b.Record("SNDR", kEffectSoundID, b.Text("EDID", "Hum"))));
}

class EffectSettingRoundTrip : public ::testing::TestWithParam<bool> {};

// Loads the plugin with body and saves it back; the effect is checked between.
void RunEffectRoundTrip(bool big, const std::function<std::string(FixtureBuilder&)>& read,
                        const std::function<std::string(FixtureBuilder&)>& saved, uint16_t version,
                        const std::function<void(EffectSetting&)>& check, const std::vector<const char*>& warnings,
                        int assertions, const char* fullName = nullptr) {
  // The capture has to exist before the load, since the load is what gives the reports counted
  // below.
  ReportCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  FixtureBuilder b(big);
  data.WriteFile("Effects.qdp", EffectPlugin(b, read(b), version, fullName));
  data.Select({}, "Effects.qdp");
  // A failed ASSERT leaves only this function; the calling loop goes on with its next row.
  ASSERT_TRUE(data->LoadFiles(false));
  auto* effect = dynamic_cast<EffectSetting*>(QRNForm::LookupByID(kEffectID));
  ASSERT_NE(effect, nullptr);
  check(*effect);
  int expectedWarnings = 0;
  for (const char* warning : warnings) {
    EXPECT_EQ(capture.Count(warning), 1) << warning;
    ++expectedWarnings;
  }
  // Upper and lower case are searched separately because the messages use both. Each expected
  // warning must contain exactly one of the three phrases, or the sum no longer fits; an extra
  // report of any of these kinds fails the case.
  EXPECT_EQ(capture.Count("Could not find") + capture.Count("Invalid") + capture.Count("invalid"), expectedWarnings);
  EXPECT_EQ(capture.Count("does not match chunk data"), assertions);
  EXPECT_FALSE(effect->IsDifferentForm(effect));
  ASSERT_TRUE(data->Save(nullptr));
  FixtureBuilder e(big);
  // The record version is always 40 here: a record read as version 15 is written in the current
  // layout and marked so.
  const std::string expected = EffectPlugin(e, saved ? saved(e) : read(e), 40, fullName);
  const std::string written = data.ReadFile("Effects.qdp");
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected) << FirstDifference(written, expected);
}

}  // namespace

TEST_P(EffectSettingRoundTrip, EachCaseLoadsAndSavesBackAsTheClassWritesIt) {
  for (const EffectRecordCase& row : EffectRecordCases()) {
    SCOPED_TRACE(row.name);
    // The rows pass no full name, so messages call this effect by its editor ID, "Effect".
    RunEffectRoundTrip(GetParam(), row.read, row.saved, row.version, row.check, row.warnings, row.assertions);
  }
}

TEST_P(EffectSettingRoundTrip, AnActorValuePastTheLastOneBecomesHealthWhereTheArchetypeUsesOne) {
  // 163 is the last value accepted. 164, 165 and -1 turn into 24 with a warning under archetype 0,
  // while archetype 2 keeps even 165 and says nothing.
  const EffectActorValueCase cases[] = {
      {0, 165, 24, true}, {0, 164, 24, true}, {0, 163, 163, false}, {0, -1, 24, true}, {2, 165, 165, false},
  };
  for (const EffectActorValueCase& row : cases) {
    SCOPED_TRACE(testing::Message() << "archetype " << row.archetype << " value " << row.stored);
    // Used for both the file and the expectation, so the two differ only in word 17. A value of -1
    // is stored as 0xFFFFFFFF.
    auto words = [row](int32_t value) {
      std::vector<uint32_t> result = DefaultEffectWords();
      result[16] = row.archetype;
      result[17] = uint32_t(value);
      return result;
    };
    std::vector<const char*> warnings;
    // The message shows the full name handed to the round trip, 'Flames', and not the editor ID.
    if (row.warned) warnings.push_back("Effect Setting 'Flames' (000008A0) has an invalid primary Actor Value! HEALTH used.");
    RunEffectRoundTrip(
        GetParam(), [&](FixtureBuilder& b) { return EffectData(b, words(row.stored)) + EffectTail(b); },
        [&](FixtureBuilder& b) { return EffectData(b, words(row.expected)) + EffectTail(b); }, 40,
        [&](EffectSetting& effect) { EXPECT_EQ(effect.GetPrimaryActorValue(), row.expected); }, warnings, 0, "Flames");
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, EffectSettingRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(EffectSetting, ARecordOfAnotherTypeIsRefused) {
  TemporaryWorkingFolder folder;
  FixtureBuilder b(false);
  // The record is written bare, with no file header or group around it, so the first
  // ReadNextRecord stands on it directly.
  folder.Write("Other.qdp", b.Record("STAT", 0x800, b.Text("EDID", "Rock")));
  QRNFile file("Other.qdp", "");
  ASSERT_TRUE(file.OpenForRead());
  ASSERT_TRUE(file.ReadNextRecord());
  EffectSetting effect;
  EXPECT_FALSE(effect.Load(&file));
  // Called although the load was refused, while the file object still exists.
  effect.ClearFileList();
}

TEST(EffectSetting, TheFilterTestsCallbackFlagsSkillCastingTypeAndDelivery) {
  EffectSetting candidate;
  // These values are fixed for the whole table. Each row then changes one criterion of the filter,
  // so a wrong answer points to a single test.
  candidate.SetFlags(0x5);
  candidate.SetMagicSkill(18);
  candidate.SetCastingType(1);
  candidate.SetDelivery(1);
  struct FilterCase {
    const char* name;
    uint32_t flags;
    bool anyFlag;
    uint32_t excluded;
    int32_t skill;
    uint32_t castingType;
    uint32_t delivery;
    bool callbackAnswer;
    bool matches;
  };
  // A filter with flags 0 or skill -1 leaves that point open, while casting type and delivery are
  // always compared: casting type 0 refuses the candidate's 1. With candidate flags 0x5, asking
  // for all of 0x3 fails because 0x2 is missing, but any of 0x3 succeeds through 0x1. Exclusion
  // needs every excluded bit present, so 0x5 refuses the candidate and 0x6 does not.
  const FilterCase cases[] = {
      {"a magic item's filter", 0, false, 0, -1, 1, 1, true, true},
      {"another casting type", 0, false, 0, -1, 0, 1, true, false},
      {"another delivery", 0, false, 0, -1, 1, 2, true, false},
      {"the same skill", 0, false, 0, 18, 1, 1, true, true},
      {"another skill", 0, false, 0, 19, 1, 1, true, false},
      {"all of its flags", 0x5, false, 0, -1, 1, 1, true, true},
      {"all of flags it lacks one of", 0x3, false, 0, -1, 1, 1, true, false},
      {"any of flags", 0x3, true, 0, -1, 1, 1, true, true},
      {"any of flags it has none of", 0x18, true, 0, -1, 1, 1, true, false},
      {"all excluded flags present", 0, false, 0x5, -1, 1, 1, true, false},
      {"some excluded flags present", 0, false, 0x6, -1, 1, 1, true, true},
      {"the callback refuses", 0, false, 0, -1, 1, 1, false, false},
  };
  for (const FilterCase& row : cases) {
    SCOPED_TRACE(row.name);
    EffectSetting filter;
    filter.SetFlags(row.flags);
    filter.SetMagicSkill(row.skill);
    filter.SetCastingType(row.castingType);
    filter.SetDelivery(row.delivery);
    bool answer = row.callbackAnswer;
    // The callback captures nothing and reads its answer through userData. It gets the address of
    // a local, which has to live until MatchesFilter has returned.
    filter.SetFilterCallback([](EffectSetting*, void* userData) { return *static_cast<bool*>(userData); }, &answer);
    EXPECT_EQ(candidate.MatchesFilter(&filter, row.anyFlag, row.excluded), row.matches);
  }
  // No filter means no conditions, so the candidate matches.
  EXPECT_TRUE(candidate.MatchesFilter(nullptr, false, 0));
}

TEST(EffectSetting, TheSortedListKeepsEqualNamesInReverseOfTheListOrder) {
  EffectSetting first;
  first.SetFullName("Frost");
  EffectSetting second;
  second.SetFullName("Fire");
  EffectSetting third;
  third.SetFullName("Frost");
  // Each addition goes to the front of the list, and adding a listed effect again neither moves
  // nor repeats it.
  AddEffectSettingToList(&first);
  AddEffectSettingToList(&second);
  AddEffectSettingToList(&third);  // the list: third, second, first
  AddEffectSettingToList(&third);  // listed once
  // Fire sorts before Frost. Of the two effects named Frost the list holds third before first, and
  // the sorted result gives first before third.
  EXPECT_EQ(ListEffectSettings(nullptr, false, 0, true), (std::vector<EffectSetting*>{&second, &first, &third}));
  // Unsorted, the result still runs against the list's order, which makes it the order in which
  // the effects were added.
  EXPECT_EQ(ListEffectSettings(nullptr, false, 0, false), (std::vector<EffectSetting*>{&first, &second, &third}));
  EXPECT_EQ(ListEffectSettingsExcept({&second}, true), (std::vector<EffectSetting*>{&first, &third}));
  // The list is shared and holds pointers to these locals, so they must be taken out before the
  // test ends. The final count of 0 also needs the list to have been empty at the start.
  RemoveEffectSettingFromList(&first);
  RemoveEffectSettingFromList(&second);
  RemoveEffectSettingFromList(&third);
  EXPECT_EQ(GetEffectSettingList().GetCount(), 0u);
}

TEST(EffectSetting, SetCounterEffectsReversesAndDeletedFormsAreClearedEverywhere) {
  EffectSetting a;
  EffectSetting b;
  QXSimpleList<EffectSetting*> list;
  list.PushBack(&a);
  list.PushBack(&b);
  EffectSetting effect;
  effect.SetCounterEffects(list);
  // a and b were handed over in that order, and b now comes first, just as when counters are
  // loaded from a file.
  EXPECT_EQ(*effect.GetCounterEffects().begin(), &b);
  EXPECT_EQ(effect.GetCounterEffectCount(), 2u);
  // A copy keeps the source's order, so it compares equal to it.
  EffectSetting copy;
  copy.MakeTemporary();
  copy.CopyForm(&effect);
  EXPECT_EQ(*copy.GetCounterEffects().begin(), &b);
  EXPECT_FALSE(copy.IsDifferentForm(&effect));
  // One form is put into every reference slot whatever the slot's type, so a single removal can
  // test them all.
  for (uint32_t i = 0; i < EffectSetting::kReferenceCount; ++i) effect.SetReference(EffectSetting::Reference(i), &a);
  effect.SetSound(EffectSetting::kSoundHit, &a);
  effect.RemoveFormReferences(&a);
  // Starts at 1 because slot 0 is the associated form, which is expected to behave differently.
  for (uint32_t i = 1; i < EffectSetting::kReferenceCount; ++i) {
    EXPECT_EQ(effect.GetReference(EffectSetting::Reference(i)), nullptr) << i;
  }
  // Value Modifier has no associated form type: that reference is left alone.
  EXPECT_EQ(effect.GetReference(EffectSetting::kAssociatedForm), &a);
  EXPECT_TRUE(effect.GetSounds().empty());
  // Only a is taken out of the counters; b remains.
  EXPECT_EQ(effect.GetCounterEffectCount(), 1u);
  // RemoveFormReferences left this pointer in place, so it is cleared by hand.
  effect.SetReference(EffectSetting::kAssociatedForm, nullptr);
  list.RemoveAll();
}
