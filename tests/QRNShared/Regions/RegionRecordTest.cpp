// Region records (REGN): empty and full regions with a block of every data
// kind and an area of 8,192 points load and save back byte for byte in both
// byte orders (each load reversing the block order), invalid areas are
// dropped with a warning and the region taken for saving, and a bad point
// list is reported.

#include "QRNShared/Regions/QRNRegion.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/Regions/QRNRegionDataManager.h"
#include "QRNShared/Regions/QRNRegionDataObjects.h"
#include "QRNShared/Regions/QRNRegionObject.h"
#include "QRNShared/Regions/RegionTestSupport.h"

using region_test::Rdat;

// The saved sub-records must equal the input exactly, so a region without areas, world or data
// blocks may write nothing beyond its EDID and RCLR.
TEST(RegionRecord, AnEmptyRegionSavesItsColourAndEditorIDInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    DataHandlerScope handler;
    FixtureBuilder b(big);
    const std::string chunks = b.Text("EDID", "Empty") + b.Sub().Chunk("RCLR", b.Sub().U32(0x00C80F0A).Get()).Get();
    QRNRegion region;
    ASSERT_TRUE(world_record_test::LoadOneRecord("REGN", chunks, region, big));
    EXPECT_EQ(region.GetColour(), 0x00C80F0Au);
    EXPECT_EQ(region.GetAreaCount(), 0u);
    EXPECT_EQ(world_record_test::SavedSubRecords(region, big), chunks);
    // The same bytes under another record signature must be refused, so the load has to check the
    // signature and not just the sub-records it finds.
    QRNRegion other;
    EXPECT_FALSE(world_record_test::LoadOneRecord("CLFM", chunks, other, big));
  }
}

TEST(RegionRecord, EveryKindOfDataAndLongAreasComeBackAfterTwoRoundTrips) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    // Declared before the forms and regions of the pass, the handler is destroyed after them; each
    // byte order starts with a new one.
    DataHandlerScope handler;
    handler->SetRegionDataManager(std::make_unique<region_test::ObjectsManager>());
    // These forms carry the IDs that the RDOT, RDWT and RDGS data below refer to. The test makes
    // none for 0x3C, 0x650 and 0x660, yet those IDs must come back in the saved bytes too.
    QRNForm rock;
    rock.SetFormID(0x620, false);
    QRNWeather rain;
    rain.SetFormID(0x610, false);
    QRNGrass fern;
    fern.SetFormID(0x630, false);
    QRNLandTexture mud;
    mud.SetFormID(0x640, false);
    FixtureBuilder b(big);
    Layout points(big);
    // 8,190 points along the x axis and two above: a long but valid area.
    for (uint32_t i = 0; i < 8190; ++i) points.U32(b.Bits(float(i))).U32(b.Bits(0.0f));
    // The corners (8189, 100) and (0, 100) close the strip without crossing it. A point takes 8
    // bytes, so 8,192 of them make 65,536 bytes, one more than a 16-bit sub-record size can hold.
    points.U32(b.Bits(8189.0f)).U32(b.Bits(100.0f)).U32(b.Bits(0.0f)).U32(b.Bits(100.0f));
    // The real length therefore goes ahead in an XXXX sub-record of 4 bytes, and the RPLD that
    // follows states a size of 0. With fewer points this path would no longer be tested.
    const std::string longPoints =
        b.Sub().Sig("XXXX").U16(4).U32(points.Size()).Sig("RPLD").U16(0).Raw(points.Get()).Get();
    // The fourth argument of ObjectEntry is the parent: -1 puts the first entry at the top level,
    // and 0 hangs the second under entry 0. That is why one object with one child is expected
    // after loading.
    const std::string objects =
        Rdat(b, 2, 0, 50) + b.Sub().Chunk("RDOT", region_test::ObjectEntry(b, 0x620, -1, 10, 60) +
                                                      region_test::ObjectEntry(b, 0x620, 0, 20, 50)).Get();
    const std::string weather =
        Rdat(b, 3, 1, 70) + b.Sub().Chunk("RDWT", b.Sub().U32(0x610).U32(100).U32(0).Get()).Get();
    const std::string map = Rdat(b, 4, 0, 40) + b.Text("RDMP", "Marsh");
    const std::string landscape = Rdat(b, 5, 0, 50) + b.Text("ICON", "Trees\\CanopyShadow.dds");
    const std::string grass = Rdat(b, 6, 0, 50) + b.Sub().Chunk("RDGS", b.Sub().U32(0x630).U32(0x640).Get()).Get();
    const std::string sound =
        Rdat(b, 7, 0, 90) + b.Sub().Chunk("RDMO", b.Sub().U32(0x660).Get()).Get() +
        b.Sub().Chunk("RDSA", b.Sub().U32(0x650).U32(0x3).U32(b.Bits(2.5f)).Get()).Get();
    const std::string head = b.Text("EDID", "Marsh") + b.Sub().Chunk("RCLR", b.Sub().U32(0x00102030).Get()).Get() +
                             b.Sub().Chunk("WNAM", b.Sub().U32(0x3C).Get()).Get();
    // Each area is an RPLI with its fall-off followed by its RPLD, so the 1024 at the end belongs
    // to the long point list.
    const std::string pentagon =
        b.Sub().Chunk("RPLI", b.Sub().U32(512).Get()).Get() +
        b.Sub().Chunk("RPLD", b.Sub().U32(b.Bits(0)).U32(b.Bits(0)).U32(b.Bits(100)).U32(b.Bits(0))
                                  .U32(b.Bits(150)).U32(b.Bits(80)).U32(b.Bits(50)).U32(b.Bits(150))
                                  .U32(b.Bits(-50)).U32(b.Bits(80)).Get()).Get() +
        b.Sub().Chunk("RPLI", b.Sub().U32(1024).Get()).Get() + longPoints;
    const std::string file = head + pentagon + objects + weather + map + landscape + grass + sound;
    // Held by pointer so that it can be destroyed before the second region loads the same editor
    // ID.
    auto first = std::make_unique<QRNRegion>();
    QRNRegion& region = *first;
    ASSERT_TRUE(world_record_test::LoadOneRecord("REGN", file, region, big));
    EXPECT_EQ(region.GetColour(), 0x00102030u);
    ASSERT_EQ(region.GetAreaCount(), 2u);
    EXPECT_EQ(region.GetArea(0)->GetEdgeFallOff(), 512u);
    EXPECT_EQ(region.GetArea(1)->GetPointCount(), 8192u);
    ASSERT_EQ(region.GetDataList().GetCount(), 6u);
    EXPECT_EQ(region.GetDataList().GetAt(0)->GetDataType(), 2u);  // the blocks in the order read
    const auto* loaded = QRNRegionDataManager::AsObjects(region.GetDataList().FindByType(2));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetObjects().GetCount(), 1u);
    EXPECT_EQ(loaded->GetObjects().GetAt(0)->GetChildren().GetCount(), 1u);
    // A load that drops nothing must leave the region unaltered, unlike the load with invalid
    // areas in the next test.
    EXPECT_FALSE(region.IsAltered());
    // Compared as booleans: the records are 64 KiB long.
    const std::string once = world_record_test::SavedSubRecords(region, big);
    EXPECT_TRUE(once == file);
    first.reset();  // its editor ID is free again
    QRNRegion again;
    ASSERT_TRUE(world_record_test::LoadOneRecord("REGN", once, again, big));
    EXPECT_TRUE(world_record_test::SavedSubRecords(again, big) == file);
  }
}

TEST(RegionRecord, InvalidAreasAreDroppedWithAWarningAndTheRegionTakenForSaving) {
  DataHandlerScope handler;
  ReportCapture reports;
  FixtureBuilder b(false);
  // Takes x, y pairs, so eight numbers make a four-point area. Its layout is little-endian like
  // the builder b, and the two must agree.
  const auto area = [&b](std::initializer_list<float> coordinates) {
    Layout data(false);
    for (float value : coordinates) data.U32(b.Bits(value));
    return b.Sub().Chunk("RPLI", b.Sub().U32(1024).Get()).Chunk("RPLD", data.Get()).Get();
  };
  // The first area is a bow tie: its edges (0, 0)-(10, 10) and (10, 0)-(0, 10) cross at (5, 5).
  // The triangle is valid. The last list has 12 bytes, one and a half points, so its length is
  // wrong and it cannot reach the three points a polygon needs.
  const std::string chunks = b.Text("EDID", "Knot") + area({0, 0, 10, 10, 10, 0, 0, 10}) +
                             area({0, 0, 10, 0, 10, 10}) +
                             b.Sub().Chunk("RPLI", b.Sub().U32(1024).Get()).Chunk("RPLD", std::string(12, '\0')).Get();
  QRNRegion region;
  ASSERT_TRUE(world_record_test::LoadOneRecord("REGN", chunks, region));
  // Only the triangle is left, moved from second place to index 0.
  ASSERT_EQ(region.GetAreaCount(), 1u);
  EXPECT_EQ(region.GetArea(0)->GetPointCount(), 3u);
  const int masterFile = int(WarningCategory::MasterFile);
  EXPECT_EQ(reports.Count("Invalid Region Point List data in file \"World.qdp\".", masterFile), 1);
  // The bow tie and the 12-byte list are each removed with this warning; the latter is also
  // reported once for its bad data.
  EXPECT_EQ(reports.Count("is not a valid polygon and was removed", masterFile), 2);
  // The warning gives the area's index and point count from before the removal. The form ID is not
  // set here but comes from LoadOneRecord.
  EXPECT_EQ(reports.Count("Region 'Knot' (00000990): area 0 (4 points)", masterFile), 1);
  EXPECT_TRUE(region.IsAltered());
}
