// Static collections: the record loaded and saved back in both byte orders
// (placements in file order, DATA of 60 and 20 bytes, a DATA without ONAM, a
// static that is missing, the empty value), placements compared as 28 bytes
// and a deleted static taking its placements with it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/VLTStaticCollection.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

constexpr uint32_t kCollectionID = 0x8F0;
constexpr uint32_t kCollectionRockID = 0x8F1;
constexpr uint32_t kCollectionTreeID = 0x8F2;

// The parameter is the byte order handed to FixtureBuilder: true writes the plugin big-endian,
// false little-endian.
class StaticCollectionRecordRoundTrip : public ::testing::TestWithParam<bool> {};

// A placement at (x, 0, 0) with a z rotation and a scale, in the file's byte order.
std::string CollectionPlacement(FixtureBuilder& b, float x, float rotation, float scale) {
  // Seven 32-bit words make the 28 bytes of one placement: position x, y, z, rotation x, y, z,
  // then scale. Floats go in as bit patterns so that the builder can order their bytes, and a
  // plain 0 word is the pattern of 0.0f.
  return b.Sub().U32(b.Bits(x)).U32(0).U32(0).U32(0).U32(0).U32(b.Bits(rotation)).U32(b.Bits(scale)).Get();
}

// Zero bytes read the same in either byte order, so no builder is needed here.
std::string CollectionBounds() { return std::string(12, '\0'); }

// One row of the round trip: read builds the sub-records to load, and saved builds what must come
// back. A null saved means the save must reproduce the input. The warnings field is the exact
// number of "Unable to find static" reports expected from the load.
struct StaticCollectionCase {
  const char* name;
  std::function<std::string(FixtureBuilder&)> read;
  std::function<std::string(FixtureBuilder&)> saved;
  std::function<void(VLTStaticCollection&)> check;
  int warnings;
};

std::vector<StaticCollectionCase> StaticCollectionCases() {
  return {
      {"PlacementsKeepFileOrder",
       [](FixtureBuilder& b) {
         // A DATA belongs to the ONAM before it, so the rock gets three placements and the tree
         // one.
         return b.Sub()
             .Chunk("OBND", CollectionBounds())
             .Chunk("ONAM", b.Sub().U32(kCollectionRockID).Get())
             .Chunk("DATA", CollectionPlacement(b, 1.0f, 0.5f, 1.0f) + CollectionPlacement(b, 2.0f, 0.0f, 2.0f) +
                                CollectionPlacement(b, 3.0f, 0.0f, 0.5f))
             .Chunk("ONAM", b.Sub().U32(kCollectionTreeID).Get())
             .Chunk("DATA", CollectionPlacement(b, 9.0f, 0.0f, 1.0f))
             .Get();
       },
       nullptr,
       [](VLTStaticCollection& collection) {
         const auto* rocks = collection.FindPlacements(QRNForm::LookupByID(kCollectionRockID));
         ASSERT_NE(rocks, nullptr);
         ASSERT_EQ(rocks->size(), 3u);
         EXPECT_FLOAT_EQ((*rocks)[0].m_position[0], 1.0f);  // A, B, C stay A, B, C
         EXPECT_FLOAT_EQ((*rocks)[2].m_position[0], 3.0f);
         // Index 2 is the z rotation, the sixth word of the placement.
         EXPECT_FLOAT_EQ((*rocks)[0].m_rotation[2], 0.5f);
       },
       0},
      {"SixtyBytesReadTwoPlacements",
       [](FixtureBuilder& b) {
         // 28 + 28 + 4 = 60 bytes: two whole placements and a tail too short for a third. The tail
         // is nonzero so that it would show in the comparison if it were carried into the save.
         return b.Sub()
             .Chunk("OBND", CollectionBounds())
             .Chunk("ONAM", b.Sub().U32(kCollectionRockID).Get())
             .Chunk("DATA", CollectionPlacement(b, 1.0f, 0.0f, 1.0f) + CollectionPlacement(b, 2.0f, 0.0f, 1.0f) +
                                std::string(4, '\x55'))
             .Get();
       },
       [](FixtureBuilder& b) {
         return b.Sub()
             .Chunk("OBND", CollectionBounds())
             .Chunk("ONAM", b.Sub().U32(kCollectionRockID).Get())
             .Chunk("DATA", CollectionPlacement(b, 1.0f, 0.0f, 1.0f) + CollectionPlacement(b, 2.0f, 0.0f, 1.0f))
             .Get();
       },
       [](VLTStaticCollection& collection) {
         EXPECT_EQ(collection.FindPlacements(QRNForm::LookupByID(kCollectionRockID))->size(), 2u);
       },
       0},
      {"TwentyBytesAndDataWithoutONAMAreIgnored",
       [](FixtureBuilder& b) {
         // The first DATA holds a complete placement, so only the lack of an ONAM before it can be
         // why it is dropped. The second has its ONAM, but 20 bytes are less than one placement,
         // and a static left without placements is not listed or written.
         return b.Sub()
             .Chunk("OBND", CollectionBounds())
             .Chunk("DATA", CollectionPlacement(b, 5.0f, 0.0f, 1.0f))
             .Chunk("ONAM", b.Sub().U32(kCollectionRockID).Get())
             .Chunk("DATA", std::string(20, '\0'))
             .Get();
       },
       [](FixtureBuilder& b) { return b.Sub().Chunk("OBND", CollectionBounds()).Get(); },
       [](VLTStaticCollection& collection) { EXPECT_TRUE(collection.GetStatics().empty()); }, 0},
      {"AMissingStaticIsReportedAndDropped",
       [](FixtureBuilder& b) {
         // No record in StaticCollectionPlugin has the ID 0x999, so the lookup fails, one warning
         // is reported and the placement that follows is dropped with its static.
         return b.Sub()
             .Chunk("OBND", CollectionBounds())
             .Chunk("ONAM", b.Sub().U32(0x999).Get())
             .Chunk("DATA", CollectionPlacement(b, 1.0f, 0.0f, 1.0f))
             .Get();
       },
       [](FixtureBuilder& b) { return b.Sub().Chunk("OBND", CollectionBounds()).Get(); },
       [](VLTStaticCollection& collection) { EXPECT_TRUE(collection.GetStatics().empty()); }, 1},
      {"TheEmptyValueIsNotAPlacement",
       [](FixtureBuilder& b) {
         // Zero position and rotation with a scale of -1 is the empty value. It is skipped on its
         // own: the placement after it in the same DATA survives, so 56 bytes are read and 28
         // written.
         return b.Sub()
             .Chunk("OBND", CollectionBounds())
             .Chunk("ONAM", b.Sub().U32(kCollectionRockID).Get())
             .Chunk("DATA", CollectionPlacement(b, 0.0f, 0.0f, -1.0f) + CollectionPlacement(b, 4.0f, 0.0f, 1.0f))
             .Get();
       },
       [](FixtureBuilder& b) {
         return b.Sub()
             .Chunk("OBND", CollectionBounds())
             .Chunk("ONAM", b.Sub().U32(kCollectionRockID).Get())
             .Chunk("DATA", CollectionPlacement(b, 4.0f, 0.0f, 1.0f))
             .Get();
       },
       [](VLTStaticCollection&) {}, 0},
  };
}

std::string StaticCollectionPlugin(FixtureBuilder& b, const std::string& body) {
  auto staticRecord = [&b](uint32_t id, const char* name) {
    // The whole file is compared after the save, so the statics must already have the form their
    // class writes, including a DNAM of 90.0 and no material.
    return b.Record("STAT", id,
                    b.Text("EDID", name) + b.Sub()
                                               .Chunk("OBND", CollectionBounds())
                                               .Chunk("DNAM", b.Sub().U32(b.Bits(90.0f)).U32(0).Get())
                                               .Get());
  };
  return b.File(b.Group(0, CodeOf("STAT"), staticRecord(kCollectionRockID, "Rock") + staticRecord(kCollectionTreeID, "Tree")) +
                b.Group(0, CodeOf("SCOL"), b.Record("SCOL", kCollectionID, b.Text("EDID", "Ruins") + body)));
}

}  // namespace

TEST_P(StaticCollectionRecordRoundTrip, EachLayoutLoadsAndSavesBackAsTheClassWritesIt) {
  const bool big = GetParam();
  for (const StaticCollectionCase& row : StaticCollectionCases()) {
    SCOPED_TRACE(row.name);
    // Made anew for each row, and before the load, so that the count below covers this row's
    // reports alone.
    ReportCapture capture;
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    FixtureBuilder b(big);
    data.WriteFile("Ruins.qdp", StaticCollectionPlugin(b, row.read(b)));
    data.Select({}, "Ruins.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    auto* collection = dynamic_cast<VLTStaticCollection*>(QRNForm::LookupByID(kCollectionID));
    ASSERT_NE(collection, nullptr);
    // An ASSERT that fails inside the check leaves only that lambda; the save and the comparison
    // below still run for the row.
    row.check(*collection);
    EXPECT_EQ(capture.Count("Unable to find static"), row.warnings);
    ASSERT_TRUE(data->Save(nullptr));
    // A second builder is needed because a builder counts its records for the file header; reusing
    // b would count the fixture's records again.
    FixtureBuilder e(big);
    const std::string expected = StaticCollectionPlugin(e, row.saved ? row.saved(e) : row.read(e));
    const std::string saved = data.ReadFile("Ruins.qdp");
    EXPECT_EQ(saved.size(), expected.size());
    // Compared inside EXPECT_TRUE so that a failure prints the first difference instead of two
    // whole binary files.
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, StaticCollectionRecordRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

// Comparing bytes differs from comparing floats in two cases. 0.0f == -0.0f holds, yet the sign
// bit differs, so those placements are not the same; a NaN never equals itself, yet a copy has the
// same bits, so those are.
TEST(VLTStaticCollection, PlacementsCompareAsTheirTwentyEightBytes) {
  using Placement = VLTStaticCollection::REF_COL_DATA;
  Placement zero;
  // A default placement is the empty value, and setting the scale is enough to make it a real one,
  // as the last two checks show.
  zero.m_scale = 1.0f;
  Placement negativeZero = zero;
  negativeZero.m_position[1] = -0.0f;
  EXPECT_FALSE(zero.IsSameAs(negativeZero));
  Placement notANumber = zero;
  notANumber.m_rotation[0] = std::numeric_limits<float>::quiet_NaN();
  const Placement copy = notANumber;
  EXPECT_TRUE(notANumber.IsSameAs(copy));
  EXPECT_TRUE(Placement().IsEmpty());
  EXPECT_FALSE(zero.IsEmpty());
}
