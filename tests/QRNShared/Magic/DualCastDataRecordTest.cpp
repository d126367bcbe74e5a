// Dual-cast data: the record loaded and saved back in both byte orders
// (defaults, filled, a short DATA keeping the flags, a projectile naming an
// explosion), copies from another class ignored and deleted forms cleared.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/Magic/VLTDualCastData.h"
#include "QRNShared/QRNForms/Objects/ProjectileTestSupport.h"
#include "QRNShared/QRNForms/Objects/VLTHazard.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// The projectile and dual-cast IDs also stand inside the warning text the round trip compares, as
// 000008C2 and 000008C0, so changing a number here means changing that string too.
constexpr uint32_t kDualID = 0x8C0;
constexpr uint32_t kDualProjectileID = 0x8C1;
constexpr uint32_t kDualExplosionID = 0x8C2;
constexpr uint32_t kDualShaderID = 0x8C3;
constexpr uint32_t kDualArtID = 0x8C4;
constexpr uint32_t kDualImpactsID = 0x8C5;

// The number of words sets the chunk size: six give the full 24 bytes, five give a 20-byte DATA
// that ends before the flags word. Going through U32 lets the builder apply its byte order to each
// word.
std::string DualData(FixtureBuilder& b, const std::vector<uint32_t>& words) {
  auto out = b.Sub();
  for (uint32_t word : words) out.U32(word);
  return b.Sub().Chunk("DATA", out.Get()).Get();
}

std::string DualBody(FixtureBuilder& b, const std::string& data) {
  return b.Sub().Chunk("OBND", std::string(12, '\0')).Get() + data;
}

// A null saved means the file must come back exactly as it was read. check runs between the load
// and the save, and warnings is the number of "Could not find" reports the load must give.
struct DualRecordCase {
  const char* name;
  std::function<std::string(FixtureBuilder&)> read;
  std::function<std::string(FixtureBuilder&)> saved;
  std::function<void(VLTDualCastData&)> check;
  int warnings;
};

std::vector<DualRecordCase> DualRecordCases() {
  // The order is the chunk's own: projectile, explosion, effect shader, hit effect art, impact
  // data set, then the flags. Each ID belongs to a form of the matching type in the plugin, so a
  // swapped pair of fields would fail the checks.
  const std::vector<uint32_t> filled = {kDualProjectileID, kDualExplosionID, kDualShaderID, kDualArtID, kDualImpactsID, 0x7};
  return {
      {"Default", [](FixtureBuilder& b) { return DualBody(b, DualData(b, {0, 0, 0, 0, 0, 0})); }, nullptr,
       [](VLTDualCastData& dual) { EXPECT_EQ(dual.GetInheritScaleFlags(), 0u); }, 0},
      {"Filled", [filled](FixtureBuilder& b) { return DualBody(b, DualData(b, filled)); }, nullptr,
       [](VLTDualCastData& dual) {
         EXPECT_EQ(dual.GetReference(VLTDualCastData::kProjectile), QRNForm::LookupByID(kDualProjectileID));
         EXPECT_EQ(dual.GetReference(VLTDualCastData::kExplosion), QRNForm::LookupByID(kDualExplosionID));
         EXPECT_EQ(dual.GetReference(VLTDualCastData::kEffectShader), QRNForm::LookupByID(kDualShaderID));
         EXPECT_EQ(dual.GetReference(VLTDualCastData::kHitEffectArt), QRNForm::LookupByID(kDualArtID));
         EXPECT_EQ(dual.GetReference(VLTDualCastData::kImpactDataSet), QRNForm::LookupByID(kDualImpactsID));
         EXPECT_EQ(dual.GetInheritScaleFlags(), 0x7u);
       },
       0},
      {"DataOf20BytesKeepsTheFlags",
       [](FixtureBuilder& b) {
         // Two DATA chunks follow each other. The first, of 24 bytes, sets the flags to 0x5 and
         // the second, of 20 bytes, brings only a projectile. The flags must therefore survive the
         // second chunk, and the save joins both into one DATA with the projectile and 0x5.
         return DualBody(b, DualData(b, {0, 0, 0, 0, 0, 0x5}) + DualData(b, {kDualProjectileID, 0, 0, 0, 0}));
       },
       [](FixtureBuilder& b) { return DualBody(b, DualData(b, {kDualProjectileID, 0, 0, 0, 0, 0x5})); },
       [](VLTDualCastData& dual) {
         EXPECT_EQ(dual.GetInheritScaleFlags(), 0x5u);
         EXPECT_NE(dual.GetReference(VLTDualCastData::kProjectile), nullptr);
       },
       0},
      {"ProjectileNamingAnExplosion",
       [](FixtureBuilder& b) { return DualBody(b, DualData(b, {kDualExplosionID, 0, 0, 0, 0, 0})); },
       [](FixtureBuilder& b) { return DualBody(b, DualData(b, {0, 0, 0, 0, 0, 0})); },
       [](VLTDualCastData& dual) { EXPECT_EQ(dual.GetReference(VLTDualCastData::kProjectile), nullptr); }, 1},
  };
}

// The plugin: the dual-cast data and the five forms it may name.
std::string DualPlugin(FixtureBuilder& b, const std::string& body) {
  // Twelve zero words and the sound level make 13 words, a DATA of 52 bytes.
  auto explosionData = b.Sub();
  for (int i = 0; i < 12; ++i) explosionData.U32(0);
  explosionData.U32(1);  // sound level
  const std::string explosion =
      b.Text("EDID", "Blast") +
      b.Sub().Chunk("OBND", std::string(12, '\0')).Chunk("DATA", explosionData.Get()).Get();
  // The expected file is built here as well and compared byte for byte, so the groups must stand
  // in the order the save writes them. The dual-cast group comes last, after the five forms it may
  // name.
  return b.File(
      b.Group(0, CodeOf("PROJ"),
              b.Record("PROJ", kDualProjectileID, b.Text("EDID", "Bolt") + ProjectileBody(b, DefaultProjectileWords()))) +
      b.Group(0, CodeOf("EFSH"), b.Record("EFSH", kDualShaderID, b.Text("EDID", "Glow") + FreshEffectShaderSubRecords(b))) +
      b.Group(0, CodeOf("EXPL"), b.Record("EXPL", kDualExplosionID, explosion)) +
      b.Group(0, CodeOf("IPDS"), b.Record("IPDS", kDualImpactsID, b.Text("EDID", "Impacts"))) +
      b.Group(0, CodeOf("ARTO"),
              b.Record("ARTO", kDualArtID,
                       b.Text("EDID", "Sparks") +
                           b.Sub().Chunk("OBND", std::string(12, '\0')).Chunk("DNAM", b.Sub().U32(0).Get()).Get())) +
      b.Group(0, CodeOf("DUAL"), b.Record("DUAL", kDualID, b.Text("EDID", "BothHands") + body)));
}

// The parameter is true for big-endian files and false for little-endian ones.
class DualCastDataRoundTrip : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(DualCastDataRoundTrip, EachCaseLoadsAndSavesBackAsTheClassWritesIt) {
  const bool big = GetParam();
  for (const DualRecordCase& row : DualRecordCases()) {
    SCOPED_TRACE(row.name);
    // A new capture and data folder for each row keep the reports and files of one case out of the
    // next one's counts.
    ReportCapture capture;
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    FixtureBuilder b(big);
    data.WriteFile("Dual.qdp", DualPlugin(b, row.read(b)));
    data.Select({}, "Dual.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    auto* dual = dynamic_cast<VLTDualCastData*>(QRNForm::LookupByID(kDualID));
    ASSERT_NE(dual, nullptr);
    // The loaded form is checked before the save, so a loading error shows up apart from a writing
    // error.
    row.check(*dual);
    // The search is for a general phrase, so an unresolved reference in another record of the
    // plugin fails the row too.
    EXPECT_EQ(capture.Count("Could not find"), row.warnings);
    if (row.warnings > 0) {
      EXPECT_EQ(capture.Count("Could not find projectile (000008C2) for Dual Cast Data 'BothHands' (000008C0)."), 1);
    }
    EXPECT_FALSE(dual->IsDifferentForm(dual));
    ASSERT_TRUE(data->Save(nullptr));
    FixtureBuilder e(big);
    // The expected bytes come from a second builder with the same byte order. Without a saved
    // function the row's read function is simply run again.
    const std::string expected = DualPlugin(e, row.saved ? row.saved(e) : row.read(e));
    const std::string saved = data.ReadFile("Dual.qdp");
    EXPECT_EQ(saved.size(), expected.size());
    // Comparing inside EXPECT_TRUE keeps gtest from printing two whole binary files on a mismatch;
    // FirstDifference supplies the message instead.
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, DualCastDataRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(VLTDualCastData, CopyingFromAnotherClassChangesNothingAndACopyEqualsItsSource) {
  VLTDualCastData source;
  VLTDualCastData target;
  VLTHazard other;
  // The hazard stands in the explosion slot, since SetReference takes it without checking the
  // form's type. The ID lookup during a load is stricter, as the case of a projectile naming an
  // explosion shows.
  source.SetReference(VLTDualCastData::kExplosion, &other);
  source.SetInheritScaleFlags(VLTDualCastData::kFlagProjectileScale);
  target.CopyForm(&other);
  EXPECT_EQ(target.GetReference(VLTDualCastData::kExplosion), nullptr);
  // The target is still at its defaults here, while the source holds a reference and a flag. A
  // form of another class also counts as different.
  EXPECT_TRUE(target.IsDifferentForm(&source));
  EXPECT_TRUE(target.IsDifferentForm(&other));
  target.CopyForm(&source);
  EXPECT_EQ(target.GetReference(VLTDualCastData::kExplosion), &other);
  EXPECT_EQ(target.GetInheritScaleFlags(), VLTDualCastData::kFlagProjectileScale);
  EXPECT_FALSE(target.IsDifferentForm(&source));
  // The hazard is declared last and so destroyed first; both forms give up their pointers to it
  // before that happens.
  source.RemoveFormReferences(&other);
  target.RemoveFormReferences(&other);
  EXPECT_EQ(source.GetReference(VLTDualCastData::kExplosion), nullptr);
  EXPECT_EQ(target.GetReference(VLTDualCastData::kExplosion), nullptr);
}
