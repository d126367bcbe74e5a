// Debris: the model list loaded and saved back in both byte orders (sorted
// by percentage then path, short and unterminated DATA, invalid entries
// dropped, a MODT without its DATA reported), and a copy keeping the
// entries without their texture data.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/VLTDebris.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Runs debris records through load and save and compares the resulting file byte for byte with an
// expected image, in both byte orders. A case row gives the body read, the body expected, the
// paths in list order and the number of reports about texture data that has no entry to belong to.
// Sorting, dropping and filling in happen while loading, so the saved body differs from the one
// read in these rows. The last two tests cover copying a form in memory and a texture update whose
// model file is absent.
constexpr uint32_t kDebrisID = 0x910;

// Layout: one percentage byte, the path, a zero terminator and one flags byte. DebrisData(50,
// "b.nif", 1) gives 0x32, the five letters, 0x00 and 0x01, eight bytes in all. Negative flags
// leave out both the terminator and the flags byte.
std::string DebrisData(uint8_t percentage, const std::string& path, int flags) {
  std::string data(1, char(percentage));
  data += path;
  if (flags >= 0) data += std::string(1, '\0') + std::string(1, char(flags));
  return data;
}
// Texture data with one texture entry and no addons.
std::string DebrisTextures(FixtureBuilder& b, uint32_t file) { return b.Sub().U32(2).U32(1).U32(0).U32(file).U32(7).U32(9).Get(); }
// Both counts are zero. The saved form has this MODT after an entry that was read without one.
std::string DebrisNoTextures(FixtureBuilder& b) { return b.Sub().U32(2).U32(0).U32(0).Get(); }

struct DebrisRecordCase {
  const char* name;
  std::function<std::string(FixtureBuilder&)> read;
  std::function<std::string(FixtureBuilder&)> saved;
  std::vector<std::string> paths;  // in list order
  int lastDataWarnings;
};

std::vector<DebrisRecordCase> DebrisRecordCases() {
  return {
      {"SortedByPercentageThenPath",
       [](FixtureBuilder& b) {
         // The texture numbers 3, 2 and 1 tie each MODT to the DATA before it, so the saved body
         // shows that texture data moves with its entry when the list is sorted.
         return b.Sub()
             .Chunk("DATA", DebrisData(10, "c.nif", 0))
             .Chunk("MODT", DebrisTextures(b, 3))
             .Chunk("DATA", DebrisData(50, "b.nif", 1))
             .Chunk("MODT", DebrisTextures(b, 2))
             .Chunk("DATA", DebrisData(50, "a.nif", 0))
             .Chunk("MODT", DebrisTextures(b, 1))
             .Get();
       },
       [](FixtureBuilder& b) {
         // Higher percentages come first and equal ones go by path: a.nif and b.nif at 50, then
         // c.nif at 10.
         return b.Sub()
             .Chunk("DATA", DebrisData(50, "a.nif", 0))
             .Chunk("MODT", DebrisTextures(b, 1))
             .Chunk("DATA", DebrisData(50, "b.nif", 1))
             .Chunk("MODT", DebrisTextures(b, 2))
             .Chunk("DATA", DebrisData(10, "c.nif", 0))
             .Chunk("MODT", DebrisTextures(b, 3))
             .Get();
       },
       {"a.nif", "b.nif", "c.nif"}, 0},
      {"ShortAndUnterminatedDataHaveFlagsZero",
       [](FixtureBuilder& b) {
         // The first DATA is 0x14, "x" and two zero bytes: 20 percent, flags 0. The second is 0x0F
         // and "yz" with no terminator, so the path runs to the end of the chunk and the flags
         // default to 0. Saving writes both out in full.
         return b.Sub()
             .Chunk("DATA", std::string("\x14x\0", 3) + std::string(1, '\0'))
             .Chunk("DATA", std::string("\x0Fyz", 3))
             .Get();
       },
       [](FixtureBuilder& b) {
         return b.Sub()
             .Chunk("DATA", DebrisData(20, "x", 0))
             .Chunk("MODT", DebrisNoTextures(b))
             .Chunk("DATA", DebrisData(15, "yz", 0))
             .Chunk("MODT", DebrisNoTextures(b))
             .Get();
       },
       {"x", "yz"}, 0},
      {"InvalidEntriesAreDroppedAndTheirTextureDataReported",
       [](FixtureBuilder& b) {
         // The first MODT has no DATA before it, and the second follows an entry dropped for its
         // zero percentage, which makes the two reports expected below. The entry with an empty
         // path is dropped as well, but no MODT follows it, so it adds none.
         return b.Sub()
             .Chunk("MODT", DebrisTextures(b, 4))
             .Chunk("DATA", DebrisData(0, "zero.nif", 0))
             .Chunk("MODT", DebrisTextures(b, 5))
             .Chunk("DATA", DebrisData(30, "", 1))
             .Chunk("DATA", DebrisData(30, "kept.nif", 1))
             .Get();
       },
       [](FixtureBuilder& b) {
         // The kept entry has an empty MODT, so neither texture 4 nor texture 5 was attached to
         // it.
         return b.Sub().Chunk("DATA", DebrisData(30, "kept.nif", 1)).Chunk("MODT", DebrisNoTextures(b)).Get();
       },
       {"kept.nif"}, 2},
  };
}

// The editor ID and form ID also appear in the report text that the round trip counts, so they
// must be changed together.
std::string DebrisPlugin(FixtureBuilder& b, const std::string& body) {
  return b.File(b.Group(0, CodeOf("DEBR"), b.Record("DEBR", kDebrisID, b.Text("EDID", "Rubble") + body)));
}

class DebrisRecordRoundTrip : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(DebrisRecordRoundTrip, EachCaseLoadsSortedAndSavesBackAsTheClassWritesIt) {
  const bool big = GetParam();
  for (const DebrisRecordCase& row : DebrisRecordCases()) {
    SCOPED_TRACE(row.name);
    // Made anew for each row, so reports from an earlier row do not enter the count.
    ReportCapture capture;
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    FixtureBuilder b(big);
    data.WriteFile("Debris.qdp", DebrisPlugin(b, row.read(b)));
    data.Select({}, "Debris.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    auto* debris = dynamic_cast<VLTDebris*>(QRNForm::LookupByID(kDebrisID));
    ASSERT_NE(debris, nullptr);
    // Fatal on a mismatch, because the loop below dereferences GetModel(i) for every expected
    // path.
    ASSERT_EQ(debris->GetModelCount(), row.paths.size());
    for (uint32_t i = 0; i < row.paths.size(); ++i) EXPECT_EQ(debris->GetModel(i)->m_path, row.paths[i]);
    EXPECT_EQ(capture.Count("No last debris data when loading child data for debris 'Rubble' (00000910)"),
              row.lastDataWarnings);
    EXPECT_FALSE(debris->IsDifferentForm(debris));
    ASSERT_TRUE(data->Save(nullptr));
    FixtureBuilder e(big);
    const std::string expected = DebrisPlugin(e, row.saved(e));
    const std::string saved = data.ReadFile("Debris.qdp");
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, DebrisRecordRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(DebrisModels, ACopyKeepsPercentagesPathsAndFlagsButNoTextureData) {
  VLTDebris source;
  VLTDebrisModel* first = source.AddModel(40, "rock.nif", VLTDebrisModel::kFlagCollision);
  ASSERT_NE(first, nullptr);
  // Gives the source an addon, so that the empty list in the copy shows it was left behind and not
  // merely absent.
  first->m_addons.Add(5);
  ASSERT_NE(source.AddModel(60, "plank.nif", 0), nullptr);
  // Adding follows the same rules as loading: a zero percentage or an empty path yields null and
  // no entry, so the count stays at two.
  EXPECT_EQ(source.AddModel(0, "none.nif", 0), nullptr);
  EXPECT_EQ(source.AddModel(10, "", 0), nullptr);
  VLTDebris copy;
  copy.CopyForm(&source);
  ASSERT_EQ(copy.GetModelCount(), 2u);
  EXPECT_EQ(copy.GetModel(0)->m_path, "plank.nif");
  // The list is sorted, so the 60 percent plank is at index 0 and the rock, though added first, is
  // at index 1.
  EXPECT_EQ(copy.GetModel(1)->m_percentage, 40);
  EXPECT_EQ(copy.GetModel(1)->m_flags, VLTDebrisModel::kFlagCollision);
  EXPECT_EQ(copy.GetModel(1)->m_addons.GetSize(), 0u);
  // The source still has its addon and the copy has none, so the comparison does not look at
  // addons. A changed flag does count, as the next check shows.
  EXPECT_FALSE(copy.IsDifferentForm(&source));
  copy.GetModel(1)->m_flags = 0;
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  copy.RemoveModel(copy.GetModel(1));
  EXPECT_EQ(copy.GetModelCount(), 1u);
}

TEST(DebrisModels, TheTextureListUpdateKeepsTheDataOfAModelThatCannotBeLoaded) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  data.WriteFile("Debris.qdp",
                 DebrisPlugin(b, b.Sub().Chunk("DATA", DebrisData(25, "Missing\\Shard.nif", 0)).Chunk("MODT", DebrisTextures(b, 6)).Get()));
  data.Select({}, "Debris.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* debris = dynamic_cast<VLTDebris*>(QRNForm::LookupByID(kDebrisID));
  ASSERT_NE(debris, nullptr);
  // No model file was written to the folder, so the update fails. The entry must then still hold
  // file 6 from its MODT and not an emptied list.
  EXPECT_FALSE(data->UpdateModelTextureList(debris));
  EXPECT_EQ(capture.Count("Could not load 3D for model Missing\\Shard.nif"), 1);
  ASSERT_EQ(debris->GetModel(0)->m_textures.GetSize(), 1u);
  EXPECT_EQ(debris->GetModel(0)->m_textures[0].m_file, 6u);
}
