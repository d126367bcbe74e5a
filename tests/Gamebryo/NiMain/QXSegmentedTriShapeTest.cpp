/*
 * Checks a shape whose triangles are divided into segments that can be shown or hidden one by one.
 * Starts are given in indices and counts in triangles, so a segment of 10 triangles ends 30
 * indices after its start. GetDrawCalls joins neighbouring shown segments into runs, returns one
 * draw call for a run and leaves the shape clean. Culling skips the shape while nothing is shown,
 * and a saved block holds the starts and counts but not which segments were shown.
 */
#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"

#include <gtest/gtest.h>

#include "Gamebryo/NiMain/GeomTestSupport.h"
#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiVisibleArray.h"

namespace {

using NiStreamTest::Bytes;
using DrawCall = QXSegmentedTriShape::DrawCall;

struct SegmentSpec {
  uint32_t m_start;
  uint32_t m_count;
  bool m_shown;
};

struct RunCase {
  const char* m_name;
  std::vector<SegmentSpec> m_segments;
  std::vector<std::pair<uint32_t, uint32_t>> m_runs;  // start index, triangles
};

TEST(QXSegmentedTriShape, ShownSegmentsJoinIntoRuns) {
  // In the second case the last two segments join because 60 + 3 * 10 = 90, which gives {60, 20},
  // while the hidden one keeps them apart from {0, 10}. An empty segment between two shown ones
  // does not end the run.
  const RunCase cases[] = {
      {"all four shown", {{0, 10, true}, {30, 10, true}, {60, 10, true}, {90, 10, true}}, {{0, 40}}},
      {"second hidden", {{0, 10, true}, {30, 10, false}, {60, 10, true}, {90, 10, true}}, {{0, 10}, {60, 20}}},
      {"empty bridges", {{0, 10, true}, {0, 0, true}, {30, 10, true}, {60, 10, true}}, {{0, 30}}},
      {"empty first takes the next start", {{0, 0, false}, {30, 10, true}}, {{30, 10}}},
      {"all hidden", {{0, 10, false}, {30, 10, false}}, {}},
      {"last hidden", {{0, 10, true}, {30, 10, false}}, {{0, 10}}},
  };
  for (const RunCase& test : cases) {
    SCOPED_TRACE(test.m_name);
    QXSegmentedTriShape shape(nullptr, static_cast<uint32_t>(test.m_segments.size()));
    for (uint32_t i = 0; i < test.m_segments.size(); ++i) {
      // The size must be set before showing, since a segment with no triangles can't be shown.
      shape.SetSegment(i, test.m_segments[i].m_start, test.m_segments[i].m_count);
      if (test.m_segments[i].m_shown) shape.ShowSegment(i);
    }
    std::vector<DrawCall> calls;
    // This call builds the runs, so the dirty flag and the run count are read after it.
    shape.GetDrawCalls(calls);
    EXPECT_FALSE(shape.IsDirty());
    EXPECT_EQ(shape.GetDrawnRunCount(), test.m_runs.size());
    ASSERT_EQ(calls.size(), test.m_runs.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].m_uiStartIndex, test.m_runs[i].first);
      EXPECT_EQ(calls[i].m_uiPrimitiveCount, test.m_runs[i].second);
    }
  }
}

TEST(QXSegmentedTriShape, AnEmptySegmentCannotBeShown) {
  QXSegmentedTriShape shape(nullptr, 1);
  shape.ShowSegment(0);
  EXPECT_FALSE(shape.GetSegment(0)->m_bShown);
  shape.ShowSegment(5);  // past the count: ignored
}

// Writes a block with no data and no skin instance, then the segment count and 9 bytes for each
// segment: one byte, the start and the triangle count.
Bytes SegmentedBlock(const std::vector<std::pair<uint32_t, uint32_t>>& segments) {
  Bytes block = GeomTest::SceneObjectFields();
  block.I32(-1).I32(-1);
  block.U32(static_cast<uint32_t>(segments.size()));
  for (const auto& [start, count] : segments) block.U8(0).U32(start).U32(count);
  return block;
}

TEST(QXSegmentedTriShape, ALoadedShapeDrawsNothingUntilSegmentsAreShown) {
  // The middle segment is empty but has a start of 7, to show that loading clears it.
  const Bytes file = NiStreamTest::File({"QXSegmentedTriShape"}, {{0, SegmentedBlock({{0, 10}, {7, 0}, {30, 10}})}}, {0});
  NiStream stream;
  ASSERT_TRUE(GeomTest::Load(stream, file.Data())) << stream.GetLastErrorMessage();
  auto* shape = NiDynamicCast<QXSegmentedTriShape>(stream.GetObjectAt(0));
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->GetSegmentCount(), 3u);
  EXPECT_EQ(shape->GetSegment(1)->m_uiStart, 0u);  // an empty segment's start is dropped
  EXPECT_EQ(shape->GetSegment(2)->m_uiRunCount, 10u);
  EXPECT_TRUE(shape->IsDirty());

  NiVisibleArray visible;
  NiCullingProcess culler(&visible);
  shape->OnVisible(culler);
  EXPECT_EQ(visible.GetCount(), 0u);
  std::vector<DrawCall> calls;
  shape->GetDrawCalls(calls);
  EXPECT_TRUE(calls.empty());

  // The saved block is the loaded one with the empty segment's start cleared.
  const Bytes expected =
      NiStreamTest::File({"QXSegmentedTriShape"}, {{0, SegmentedBlock({{0, 10}, {0, 0}, {30, 10}})}}, {0});
  EXPECT_EQ(GeomTest::Save(shape), expected.Data());

  shape->ShowSegment(2);
  shape->GetDrawCalls(calls);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].m_uiStartIndex, 30u);
  shape->OnVisible(culler);
  EXPECT_EQ(visible.GetCount(), 1u);
}

TEST(QXSegmentedTriShape, ASegmentCountPastTheBlockFailsTheLoad) {
  Bytes block = GeomTest::SceneObjectFields();
  // The block ends right after a count of 0x10000000, so the load has to fail for want of segment
  // bytes.
  block.I32(-1).I32(-1).U32(0x10000000u);
  NiStream stream;
  EXPECT_FALSE(GeomTest::Load(stream, NiStreamTest::File({"QXSegmentedTriShape"}, {{0, block}}, {0}).Data()));
  EXPECT_EQ(stream.GetLastError(), NiStream::CORRUPT_FILE);
}

TEST(QXSegmentedTriShape, DrawWholeIgnoresTheSegments) {
  QXSegmentedTriShape shape(nullptr, 2);
  shape.SetSegment(0, 0, 10);
  // Segment 0 has triangles but is not shown, so the one draw call comes from this flag alone.
  shape.SetDrawWhole(true);
  std::vector<DrawCall> calls;
  shape.GetDrawCalls(calls);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].m_uiStartIndex, 0u);
}

TEST(QXSegmentedTriShape, ShowAllDrawsOneRunAndHidingASegmentSplitsIt) {
  QXSegmentedTriShape shape(nullptr, 3);
  shape.SetSegment(0, 0, 10);
  shape.SetSegment(1, 30, 10);
  shape.SetSegment(2, 60, 10);
  shape.ShowAll();
  EXPECT_EQ(shape.GetDrawnRunCount(), 3u);
  EXPECT_FALSE(shape.IsDirty());
  // With the middle one gone, segment 0 ends at index 30 and segment 2 starts at 60, so they can't
  // join.
  shape.HideSegment(1);
  std::vector<DrawCall> calls;
  shape.GetDrawCalls(calls);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].m_uiStartIndex, 0u);
  EXPECT_EQ(calls[0].m_uiPrimitiveCount, 10u);
  EXPECT_EQ(calls[1].m_uiStartIndex, 60u);
}

TEST(QXSegmentedTriShape, CloneCopiesTheSegmentsAndViewerStringsCountThem) {
  QXSegmentedTriShape shape(nullptr, 3);
  // Segment 1 is left unset and so counts as empty. Segment 0 has triangles but isn't shown, which
  // gives one disabled, one enabled and one empty segment in the strings below.
  shape.SetSegment(0, 0, 10);
  shape.SetSegment(2, 30, 10);
  shape.ShowSegment(2);
  NiPointer<NiObject> clone = shape.CloneWithDefaultProcess();
  auto* copy = NiDynamicCast<QXSegmentedTriShape>(static_cast<NiObject*>(clone));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetSegmentCount(), 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(*copy->GetSegment(i), *shape.GetSegment(i));
  // Equal segments don't make the copy clean: it starts dirty, so its runs are still to be built.
  EXPECT_TRUE(copy->IsDirty());

  NiViewerStringsArray strings;
  shape.GetViewerStrings(&strings);
  ASSERT_GE(strings.size(), 5u);
  const size_t n = strings.size();
  EXPECT_EQ(strings[n - 5], "QXSegmentedTriShape");
  EXPECT_EQ(strings[n - 4], NiGetViewerString("Num Segments", 3u));
  EXPECT_EQ(strings[n - 3], NiGetViewerString("Disabled Segment", 0u));
  EXPECT_EQ(strings[n - 2], NiGetViewerString("Enabled Segment", 2u));
  EXPECT_EQ(strings[n - 1], NiGetViewerString("Empty Segments", 1u));
}

}  // namespace
