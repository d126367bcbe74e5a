// Projectiles: the record loaded and saved back in both byte orders
// (defaults, filled, a short DATA keeping its tail, a long one cut, the muzzle
// flash, a sound level out of range, references of the wrong type), a record
// of another type refused and deleted references cleared.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Objects/ProjectileTestSupport.h"
#include "QRNShared/QRNForms/Objects/VLTExplosion.h"
#include "QRNShared/QRNForms/Objects/VLTProjectile.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The static serves as a target of the wrong type: it exists in the plugin, but is neither a light
// nor a sound.
constexpr uint32_t kProjectileID = 0x8C0;
constexpr uint32_t kProjectileSoundID = 0x8C1;
constexpr uint32_t kProjectileStaticID = 0x8C2;

class ProjectileRecordRoundTrip : public ::testing::TestWithParam<bool> {};

// The DATA values are handled as 32-bit words, so a float is passed as its bit pattern and gets
// swapped like an integer.
uint32_t ProjectileBits(float value) { return QRNRecordBuffer::FloatBits(value); }

std::string ProjectileModelTexture(FixtureBuilder& b) { return b.Sub().U32(2).U32(0).U32(0).Get(); }

// One row of the table: a null "saved" means the record must be written back exactly as it was
// read. "warnings" is the number of "Could not find" reports the load must raise, and 0 means that
// there may be none.
struct ProjectileRecordCase {
  const char* name;
  std::function<std::string(FixtureBuilder&)> read;
  std::function<std::string(FixtureBuilder&)> saved;
  std::function<void(VLTProjectile&)> check;
  int warnings;
};

std::vector<uint32_t> FilledProjectileWords() {
  std::vector<uint32_t> words = DefaultProjectileWords();
  // The first word holds the type and the flags together, so reading the type must mask the flags
  // off. The bit 0x8000 is set as well and has to survive the round trip.
  words[0] = VLTProjectile::kTypeBeam | VLTProjectile::kFlagExplodes | VLTProjectile::kFlagMuzzleFlash | 0x8000;
  words[1] = ProjectileBits(-2.5f);
  words[10] = kProjectileSoundID;  // active sound
  words[14] = kProjectileSoundID;  // countdown sound
  words[17] = ProjectileBits(3.0f);
  return words;
}

// An empty body, a lone sub-record or an unknown one all end in a complete record, because the
// save writes the class's full layout from the values in memory. The unknown "XXXX" is skipped
// without a "Could not find" report and is not written back.
std::vector<ProjectileRecordCase> ProjectileRecordCases() {
  return {
      {"Default", [](FixtureBuilder&) { return std::string(); },
       [](FixtureBuilder& b) { return ProjectileBody(b, DefaultProjectileWords()); },
       [](VLTProjectile& projectile) {
         EXPECT_EQ(projectile.GetProjectileType(), VLTProjectile::kTypeMissile);
         EXPECT_FLOAT_EQ(projectile.GetValue(VLTProjectile::kSpeed), 1000.0f);
         EXPECT_STREQ(projectile.GetMuzzleFlashModel().GetModelPath(), "");
       },
       0},
      {"Filled",
       [](FixtureBuilder& b) {
         // The string lengths include the terminating zero, for example 14 characters and one zero
         // for the model path.
         return ProjectileBody(b, FilledProjectileWords(),
                               b.Sub()
                                   .Chunk("FULL", std::string("Bolt\0", 5))
                                   .Chunk("MODL", std::string("Magic\\Bolt.nif\0", 15))
                                   .Chunk("MODT", ProjectileModelTexture(b))
                                   .Get(),
                               std::string("Magic\\Flash.nif\0", 16),
                               b.Sub().Chunk("NAM2", ProjectileModelTexture(b)).Get(), 3);
       },
       nullptr,
       [](VLTProjectile& projectile) {
         EXPECT_EQ(projectile.GetProjectileType(), VLTProjectile::kTypeBeam);
         EXPECT_STREQ(VLTProjectile::GetProjectileTypeName(projectile.GetProjectileType()), "Beam");
         EXPECT_EQ(projectile.GetReference(VLTProjectile::kActiveSound), QRNForm::LookupByID(kProjectileSoundID));
         EXPECT_STREQ(projectile.GetMuzzleFlashModel().GetModelPath(), "Magic\\Flash.nif");
         EXPECT_EQ(projectile.GetSoundLevel(), 3u);
         // The explosion's test for beams is checked here as well, since it has to pick the type
         // out of a word that also carries flags.
         EXPECT_TRUE(VLTExplosion::IsBeamProjectile(&projectile));
       },
       0},
      {"LightNamingAStaticAndSoundNamingAStatic",
       [](FixtureBuilder& b) {
         // Words 4 and 10 are the light and the active sound. The static can be found by its ID
         // but has the wrong type, so both links are cleared, each with its own report, and the
         // save matches the defaults.
         std::vector<uint32_t> words = DefaultProjectileWords();
         words[4] = kProjectileStaticID;
         words[10] = kProjectileStaticID;
         return ProjectileBody(b, words);
       },
       [](FixtureBuilder& b) { return ProjectileBody(b, DefaultProjectileWords()); },
       [](VLTProjectile& projectile) { EXPECT_EQ(projectile.GetReference(VLTProjectile::kLight), nullptr); }, 2},
      {"ShortDataKeepsTheRest",
       [](FixtureBuilder& b) {
         // DATA ends after two words, 8 bytes. Those two replace the defaults, and everything
         // behind them stays as in a new form, which is why the collision radius is still 10.
         auto data = b.Sub().U32(VLTProjectile::kTypeArrow).U32(ProjectileBits(9.0f)).Get();
         return b.Sub().Chunk("DATA", data).Get();
       },
       [](FixtureBuilder& b) {
         std::vector<uint32_t> words = DefaultProjectileWords();
         words[0] = VLTProjectile::kTypeArrow;
         words[1] = ProjectileBits(9.0f);
         return ProjectileBody(b, words);
       },
       [](VLTProjectile& projectile) { EXPECT_FLOAT_EQ(projectile.GetValue(VLTProjectile::kCollisionRadius), 10.0f); },
       0},
      {"LongDataIsCut",
       [](FixtureBuilder& b) {
         auto data = b.Sub();
         for (uint32_t word : DefaultProjectileWords()) data.U32(word);
         // Eight extra bytes follow the last known word. They must be ignored on load, neither
         // spilling into other members nor coming back in the save.
         return b.Sub().Chunk("DATA", data.Get() + std::string(8, '\x7F')).Get();
       },
       [](FixtureBuilder& b) { return ProjectileBody(b, DefaultProjectileWords()); }, [](VLTProjectile&) {}, 0},
      {"SoundLevelAboveFourBecomesNormal",
       [](FixtureBuilder& b) { return b.Sub().Chunk("VNAM", b.Sub().U32(7).Get()).Get(); },
       [](FixtureBuilder& b) { return ProjectileBody(b, DefaultProjectileWords()); },
       [](VLTProjectile& projectile) { EXPECT_EQ(projectile.GetSoundLevel(), 1u); }, 0},
      {"SoundLevelFourIsKept", [](FixtureBuilder& b) { return b.Sub().Chunk("VNAM", b.Sub().U32(4).Get()).Get(); },
       [](FixtureBuilder& b) {
         // The last argument is the expected sound level. 4 is the highest value that is kept,
         // while the 7 in the case above falls back to 1.
         return ProjectileBody(b, DefaultProjectileWords(), "", std::string(1, '\0'), "", 4);
       },
       [](VLTProjectile& projectile) { EXPECT_EQ(projectile.GetSoundLevel(), 4u); }, 0},
      {"UnknownSubRecord", [](FixtureBuilder& b) { return b.Sub().Chunk("XXXX", std::string("abc", 3)).Get(); },
       [](FixtureBuilder& b) { return ProjectileBody(b, DefaultProjectileWords()); }, [](VLTProjectile&) {}, 0},
  };
}

std::string ProjectilePlugin(FixtureBuilder& b, const std::string& body) {
  // The static stands before the projectile and the sound behind it, so links to earlier and to
  // later records are both covered.
  return b.File(
      b.Group(0, CodeOf("STAT"),
              b.Record("STAT", kProjectileStaticID,
                       b.Text("EDID", "Rock") + b.Sub()
                                                    .Chunk("OBND", std::string(12, '\0'))
                                                    .Chunk("DNAM", b.Sub().U32(b.Bits(90.0f)).U32(0).Get())
                                                    .Get())) +
      b.Group(0, CodeOf("PROJ"), b.Record("PROJ", kProjectileID, b.Text("EDID", "Bolt") + body)) +
      b.Group(0, CodeOf("SNDR"), b.Record("SNDR", kProjectileSoundID, b.Text("EDID", "Whoosh"))));
}

}  // namespace

TEST_P(ProjectileRecordRoundTrip, EachLayoutLoadsAndSavesBackAsTheClassWritesIt) {
  const bool big = GetParam();
  for (const ProjectileRecordCase& row : ProjectileRecordCases()) {
    SCOPED_TRACE(row.name);
    ReportCapture capture;
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    FixtureBuilder b(big);
    data.WriteFile("Shots.qdp", ProjectilePlugin(b, row.read(b)));
    data.Select({}, "Shots.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    auto* projectile = dynamic_cast<VLTProjectile*>(QRNForm::LookupByID(kProjectileID));
    ASSERT_NE(projectile, nullptr);
    // The row is checked before the save, so it sees what the load produced.
    row.check(*projectile);
    // The count is compared in every row, so an unexpected report fails a case that lists none.
    EXPECT_EQ(capture.Count("Could not find"), row.warnings);
    EXPECT_FALSE(projectile->IsDifferentForm(projectile));
    ASSERT_TRUE(data->Save(nullptr));
    FixtureBuilder e(big);
    // A new builder with the same byte order puts the expected sub-records into the same plugin,
    // so the other records must be written back unchanged too.
    const std::string expected = ProjectilePlugin(e, row.saved ? row.saved(e) : row.read(e));
    const std::string saved = data.ReadFile("Shots.qdp");
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, ProjectileRecordRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(VLTProjectile, ARecordOfAnotherTypeIsRefused) {
  TemporaryWorkingFolder folder;
  FixtureBuilder b(false);
  folder.Write("Other.qdp", b.Record("STAT", 0x800, b.Text("EDID", "Rock")));
  QRNFile file("Other.qdp", "");
  ASSERT_TRUE(file.OpenForRead());
  // The reader has to stand on a record before Load is called, since Load judges the type of the
  // current record, here STAT.
  ASSERT_TRUE(file.ReadNextRecord());
  VLTProjectile projectile;
  EXPECT_FALSE(projectile.Load(&file));
  projectile.ClearFileList();
}

TEST(VLTProjectile, ADeletedFormIsClearedFromEveryReferenceTheSoundsToo) {
  VLTProjectile projectile;
  VLTProjectile other;
  // All slots are filled with the same form, so a single call has to clear every one of them and
  // not stop at the first match. Looping up to kReferenceCount takes in new slots without a change
  // here.
  for (uint32_t i = 0; i < VLTProjectile::kReferenceCount; ++i) {
    projectile.SetReference(VLTProjectile::Reference(i), &other);
  }
  projectile.RemoveFormReferences(&other);
  for (uint32_t i = 0; i < VLTProjectile::kReferenceCount; ++i) {
    EXPECT_EQ(projectile.GetReference(VLTProjectile::Reference(i)), nullptr) << i;
  }
}

TEST(VLTProjectile, TypeNamesAndCollisionRadiusUse) {
  struct Case {
    // Beam, flame and barrier are the three types here that do not use the collision radius.
    uint32_t type;
    const char* name;
    bool collisionRadius;
  };
  for (const Case& row : {Case{VLTProjectile::kTypeMissile, "Missile", true}, Case{VLTProjectile::kTypeLobber, "Lobber", true},
                          Case{VLTProjectile::kTypeBeam, "Beam", false}, Case{VLTProjectile::kTypeFlame, "Flame", false},
                          Case{VLTProjectile::kTypeCone, "Cone", true}, Case{VLTProjectile::kTypeBarrier, "Barrier", false},
                          Case{VLTProjectile::kTypeArrow, "Arrow", true}}) {
    EXPECT_STREQ(VLTProjectile::GetProjectileTypeName(row.type), row.name);
    EXPECT_EQ(VLTProjectile::UsesCollisionRadius(row.type), row.collisionRadius) << row.name;
  }
  // A number that is no type of its own gives a null name, not a placeholder text, so a caller
  // must check the result before printing it.
  EXPECT_EQ(VLTProjectile::GetProjectileTypeName(0x3), nullptr);
}
