// Explosions: the record loaded and saved back in both byte orders (defaults,
// filled, the two older DATA layouts, a short DATA keeping its tail, the old
// ENAM and ANAM names, references of the wrong type), a record of another
// type refused, the radius in feet and units and deleted references cleared.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Objects/ProjectileTestSupport.h"
#include "QRNShared/QRNForms/Objects/VLTExplosion.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The plugin gives each of these IDs to one record; the rows put them into DATA as raw words and
// look the forms up again after loading.
constexpr uint32_t kExplosionID = 0x8B0;
constexpr uint32_t kExplosionRockID = 0x8B1;
constexpr uint32_t kExplosionImpactsID = 0x8B2;
constexpr uint32_t kExplosionBoltID = 0x8B3;
constexpr uint32_t kExplosionSoundID = 0x8B4;

class ExplosionRecordRoundTrip : public ::testing::TestWithParam<bool> {};

// The 13 words of DATA in the file's byte order (words.size() x 4 bytes).
std::string ExplosionWords(FixtureBuilder& b, const std::vector<uint32_t>& words) {
  // The length follows the list: 13 words make 52 bytes, 12 make 48, 11 make 44 and the short
  // row's 7 make 28. The older and cut-off layouts are built this way.
  auto out = b.Sub();
  for (uint32_t word : words) out.U32(word);
  return out.Get();
}
// Floats travel as their bit patterns, so they can share one word list with IDs and flags and get
// the same byte order treatment.
uint32_t ExplosionBits(float value) { return QRNRecordBuffer::FloatBits(value); }

// Word order of the current layout: light, sound 1, sound 2, impact data set, placed object, spawn
// projectile, force, damage, radius, image-space radius, vertical offset, flags, sound level. Only
// the sound level starts at 1 instead of 0.
std::vector<uint32_t> DefaultExplosionWords() { return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}; }

// The extra sub-records go between OBND and DATA because the save writes them there, and the
// comparison is byte for byte.
std::string ExplosionBody(FixtureBuilder& b, const std::vector<uint32_t>& words, const std::string& before = "") {
  return b.Sub().Chunk("OBND", std::string(12, '\0')).Get() + before + b.Sub().Chunk("DATA", ExplosionWords(b, words)).Get();
}

// The two builders give only what follows EDID. A null saved means the file must come back as it
// was read. The check runs between load and save; warnings counts "Could not find" and assertions
// counts "found old data!", both exactly.
struct ExplosionRecordCase {
  const char* name;
  uint16_t version;
  std::function<std::string(FixtureBuilder&)> read;
  std::function<std::string(FixtureBuilder&)> saved;
  std::function<void(VLTExplosion&)> check;
  int warnings;
  int assertions;
};

// The light stays 0 because the plugin holds no light record. The flags 0x1C2 leave bit 0x1 clear,
// so the radius of 10 is in feet.
std::vector<uint32_t> FilledExplosionWords() {
  return {0,
          kExplosionSoundID,
          kExplosionSoundID,
          kExplosionImpactsID,
          kExplosionRockID,
          kExplosionBoltID,
          ExplosionBits(50.0f),
          ExplosionBits(25.0f),
          ExplosionBits(10.0f),
          ExplosionBits(20.0f),
          ExplosionBits(-4.0f),
          0x1C2,
          3};
}

std::vector<ExplosionRecordCase> ExplosionRecordCases() {
  return {
      {"Default", 40, [](FixtureBuilder&) { return std::string(); },
       [](FixtureBuilder& b) { return ExplosionBody(b, DefaultExplosionWords()); },
       [](VLTExplosion& explosion) { EXPECT_EQ(explosion.GetSoundLevel(), 1u); }, 0, 0},
      {"Filled", 40,
       [](FixtureBuilder& b) {
         // The strings are built with explicit lengths so that the closing zero byte is part of
         // the chunk: "Blast" takes 6 bytes and the model path 18.
         return ExplosionBody(b, FilledExplosionWords(),
                              b.Sub()
                                  .Chunk("FULL", std::string("Blast\0", 6))
                                  .Chunk("MODL", std::string("Effects\\Blast.nif\0", 18))
                                  .Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get())
                                  .Get());
       },
       nullptr,
       [](VLTExplosion& explosion) {
         EXPECT_EQ(explosion.GetReference(VLTExplosion::kSound1), QRNForm::LookupByID(kExplosionSoundID));
         EXPECT_EQ(explosion.GetReference(VLTExplosion::kPlacedObject), QRNForm::LookupByID(kExplosionRockID));
         EXPECT_EQ(explosion.GetReference(VLTExplosion::kImpactDataSet), QRNForm::LookupByID(kExplosionImpactsID));
         EXPECT_EQ(explosion.GetReference(VLTExplosion::kSpawnProjectile), QRNForm::LookupByID(kExplosionBoltID));
         // 10 feet at 22 units per foot.
         EXPECT_FLOAT_EQ(explosion.GetRadius(), 220.0f);  // flag 0x1 clear: feet
         EXPECT_FLOAT_EQ(explosion.GetVerticalOffset(), -4.0f);
         EXPECT_STREQ(explosion.GetModelPathText(), "Effects\\Blast.nif");
         EXPECT_EQ(explosion.GetSoundLevel(), 3u);
       },
       0, 0},
      {"LightNamingASoundAndPlacedObjectNamingAProjectile", 40,
       [](FixtureBuilder& b) {
         // Both IDs exist in the plugin but name forms of the wrong type for their slot. Each
         // gives one warning and is saved as 0, so the result equals the default words and the
         // warning count is 2.
         std::vector<uint32_t> words = DefaultExplosionWords();
         words[0] = kExplosionSoundID;
         words[4] = kExplosionImpactsID;  // not a bound object
         return ExplosionBody(b, words);
       },
       [](FixtureBuilder& b) { return ExplosionBody(b, DefaultExplosionWords()); },
       [](VLTExplosion& explosion) { EXPECT_EQ(explosion.GetReference(VLTExplosion::kLight), nullptr); }, 2, 0},
      {"Version29Of44Bytes", 29,
       [](FixtureBuilder& b) {
         // force, damage, radius, light, sound 1, flags, image-space radius, impacts, sound 2, level, placed.
         return ExplosionBody(b, {ExplosionBits(7.0f), ExplosionBits(8.0f), ExplosionBits(9.0f), 0, kExplosionSoundID,
                                  0x2, ExplosionBits(3.0f), 0, 0, 2, kExplosionRockID});
       },
       [](FixtureBuilder& b) {
         // Loading moves the words to their current places: force from word 0 to 6, sound 1 from 4
         // to 1, flags from 5 to 11, sound level from 9 to 12 and the placed object from 10 to 4.
         // The spawn projectile and vertical offset have no source in 44 bytes and stay 0.
         return ExplosionBody(b, {0, kExplosionSoundID, 0, 0, kExplosionRockID, 0, ExplosionBits(7.0f),
                                  ExplosionBits(8.0f), ExplosionBits(9.0f), ExplosionBits(3.0f), 0, 0x2, 2});
       },
       [](VLTExplosion& explosion) { EXPECT_FLOAT_EQ(explosion.GetForce(), 7.0f); }, 0, 0},
      {"Version30Of48BytesDropsItsTenthWordAndTheSpawnProjectile", 30,
       [](FixtureBuilder& b) {
         // This layout has no spawn projectile, so the four floats start at word 5 instead of 6.
         // The tenth word has a conspicuous value to show up if it were carried over.
         return ExplosionBody(b, {0, 0, kExplosionSoundID, 0, 0, ExplosionBits(1.0f), ExplosionBits(2.0f),
                                  ExplosionBits(3.0f), ExplosionBits(4.0f), 0xDEADBEEF, 0x10, 0});
       },
       [](FixtureBuilder& b) {
         // The floats move up one word to make room for an empty spawn projectile, and word 10 is
         // 0, not the old tenth word. The sound level 0 was read from the file, so it replaces the
         // default 1.
         return ExplosionBody(b, {0, 0, kExplosionSoundID, 0, 0, 0, ExplosionBits(1.0f), ExplosionBits(2.0f),
                                  ExplosionBits(3.0f), ExplosionBits(4.0f), 0, 0x10, 0});
       },
       [](VLTExplosion& explosion) { EXPECT_EQ(explosion.GetExplosionFlags(), 0x10u); }, 0, 0},
      {"ShortDataKeepsTheRest", 40,
       [](FixtureBuilder& b) { return ExplosionBody(b, {0, 0, 0, 0, 0, 0, ExplosionBits(5.0f)}); },
       [](FixtureBuilder& b) {
         // The seven words end with the force. Everything behind it keeps the value the new form
         // started with, which is why the sound level is still 1.
         std::vector<uint32_t> words = DefaultExplosionWords();
         words[6] = ExplosionBits(5.0f);
         return ExplosionBody(b, words);
       },
       [](VLTExplosion& explosion) { EXPECT_EQ(explosion.GetSoundLevel(), 1u); }, 0, 0},
      {"OldAmountName", 40,
       [](FixtureBuilder& b) { return ExplosionBody(b, DefaultExplosionWords(), b.Sub().Chunk("ANAM", b.Sub().U16(40).Get()).Get()); },
       [](FixtureBuilder& b) { return ExplosionBody(b, DefaultExplosionWords(), b.Sub().Chunk("EAMT", b.Sub().U16(40).Get()).Get()); },
       [](VLTExplosion& explosion) { EXPECT_EQ(explosion.GetAmount(), 40u); }, 0, 1},
      {"UnknownSubRecord", 40,
       [](FixtureBuilder& b) { return b.Sub().Chunk("XXXX", std::string("abc", 3)).Get(); },
       [](FixtureBuilder& b) { return ExplosionBody(b, DefaultExplosionWords()); }, [](VLTExplosion&) {}, 0, 0},
  };
}

// The plugin: the explosion, a static, a projectile, an impact data set and a sound.
std::string ExplosionPlugin(FixtureBuilder& b, const std::string& body, uint16_t version) {
  // The same function builds the input and the expected file, so the groups must stand in the
  // order a save writes them. The explosion comes before the impact data set and the sound it
  // names, so those IDs can only be resolved after the later groups are read. The version applies
  // to the explosion record alone.
  return b.File(
      b.Group(0, CodeOf("STAT"),
              b.Record("STAT", kExplosionRockID,
                       b.Text("EDID", "Rock") + b.Sub()
                                                    .Chunk("OBND", std::string(12, '\0'))
                                                    .Chunk("DNAM", b.Sub().U32(b.Bits(90.0f)).U32(0).Get())
                                                    .Get())) +
      b.Group(0, CodeOf("PROJ"),
              b.Record("PROJ", kExplosionBoltID, b.Text("EDID", "Bolt") + ProjectileBody(b, DefaultProjectileWords()))) +
      b.Group(0, CodeOf("EXPL"), b.Record("EXPL", kExplosionID, b.Text("EDID", "Blast") + body, 0, version)) +
      b.Group(0, CodeOf("IPDS"), b.Record("IPDS", kExplosionImpactsID, b.Text("EDID", "Impacts"))) +
      b.Group(0, CodeOf("SNDR"), b.Record("SNDR", kExplosionSoundID, b.Text("EDID", "Boom"))));
}

}  // namespace

TEST_P(ExplosionRecordRoundTrip, EachLayoutLoadsAndSavesBackAsTheClassWritesIt) {
  const bool big = GetParam();
  for (const ExplosionRecordCase& row : ExplosionRecordCases()) {
    SCOPED_TRACE(row.name);
    // The capture is new for each row, so the counts start at zero, and being declared before the
    // data folder it is destroyed after it.
    ReportCapture capture;
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    FixtureBuilder b(big);
    data.WriteFile("Blasts.qdp", ExplosionPlugin(b, row.read(b), row.version));
    data.Select({}, "Blasts.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    auto* explosion = dynamic_cast<VLTExplosion*>(QRNForm::LookupByID(kExplosionID));
    ASSERT_NE(explosion, nullptr);
    row.check(*explosion);
    EXPECT_EQ(capture.Count("Could not find"), row.warnings);
    EXPECT_EQ(capture.Count("found old data!"), row.assertions);
    // Comparing the form with itself must find no difference, whatever the row has loaded.
    EXPECT_FALSE(explosion->IsDifferentForm(explosion));
    ASSERT_TRUE(data->Save(nullptr));
    FixtureBuilder e(big);
    // The expected record always has version 40, even for rows read as 29 or 30, since a save
    // writes the current layout.
    const std::string expected = ExplosionPlugin(e, row.saved ? row.saved(e) : row.read(e), 40);
    const std::string saved = data.ReadFile("Blasts.qdp");
    // The size check comes first as a quick hint; a mismatch in content is then located by the
    // message of the next line.
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, ExplosionRecordRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(VLTExplosion, ARecordOfAnotherTypeIsRefused) {
  TemporaryWorkingFolder folder;
  FixtureBuilder b(false);
  // The file holds a bare static record, without a header or group, so the first record read is
  // the one the explosion has to turn down.
  folder.Write("Other.qdp", b.Record("STAT", 0x800, b.Text("EDID", "Rock")));
  QRNFile file("Other.qdp", "");
  ASSERT_TRUE(file.OpenForRead());
  ASSERT_TRUE(file.ReadNextRecord());
  VLTExplosion explosion;
  EXPECT_FALSE(explosion.Load(&file));
  explosion.ClearFileList();
}

TEST(VLTExplosion, RadiiConvertBetweenFeetAndUnitsByTheUnitsFlag) {
  VLTExplosion explosion;
  explosion.SetRadiusInFeet(10.0f);
  EXPECT_FLOAT_EQ(explosion.GetStoredRadius(), 10.0f);
  EXPECT_FLOAT_EQ(explosion.GetRadius(), 220.0f);
  // With the units flag clear the stored value is in feet, so setting 220 units divides by 22 and
  // stores 10 again.
  explosion.SetRadius(220.0f);
  EXPECT_FLOAT_EQ(explosion.GetStoredRadius(), 10.0f);
  // The flag is set before the image-space radius, so 2 feet are converted once to 44 units and
  // then read back without conversion.
  explosion.SetFlag(VLTExplosion::kFlagRadiusInUnits, true);
  explosion.SetImageSpaceRadiusInFeet(2.0f);
  EXPECT_FLOAT_EQ(explosion.GetStoredImageSpaceRadius(), 44.0f);
  EXPECT_FLOAT_EQ(explosion.GetImageSpaceRadius(), 44.0f);
}

TEST(VLTExplosion, ADeletedFormIsClearedFromEveryReference) {
  VLTExplosion explosion;
  VLTExplosion other;
  // One form fills every slot, so a single removal has to visit all of them and may not stop at
  // the first match.
  for (uint32_t i = 0; i < VLTExplosion::kReferenceCount; ++i) explosion.SetReference(VLTExplosion::Reference(i), &other);
  explosion.RemoveFormReferences(&other);
  for (uint32_t i = 0; i < VLTExplosion::kReferenceCount; ++i) {
    EXPECT_EQ(explosion.GetReference(VLTExplosion::Reference(i)), nullptr) << i;
  }
}
