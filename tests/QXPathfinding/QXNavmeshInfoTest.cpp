/*
 * Checks the adjacency runs, saved form, bounds, identifiers and navmesh handle of QXNavmeshInfo,
 * and the saved form of QXNavmeshTriangleReference. Records pass through a MemoryStream: they are
 * either written by Save and read back by Load, or built field by field to carry counts that Load
 * must refuse. AssertionCapture counts reports by their text, so it is created before the calls
 * that may report.
 */
#include "QXPathfinding/QXNavmeshInfo.h"

#include <gtest/gtest.h>

#include "NavmeshTestSupport.h"
#include "QXCore/AssertionCapture.h"
#include "QXPathfinding/QXNavmeshExpandedBounds.h"

namespace {

void SetRuns(QXNavmeshInfo& info, std::initializer_list<uint32_t> standard, std::initializer_list<uint32_t> preferred) {
  info.SetAdjacency(standard.begin(), uint16_t(standard.size()), preferred.begin(), uint16_t(preferred.size()));
}

// The standard run comes first in one array, here 10, 11 and then 20. Removing index 0 lowers both
// counts, to 2 and 1; removing index 2 takes the preferred entry, so the standard count stays 2.
// Index 3 equals the count and is refused with both counts unchanged. Removing the last entry
// leaves a null array.
TEST(QXNavmeshInfo, AdjacencyRemovalKeepsTheRunsApartAndRefusesBadIndices) {
  AssertionCapture capture;
  struct Case {
    uint16_t index;
    uint16_t count, standard;
    bool reported;
  } const cases[] = {{0, 2, 1, false}, {2, 2, 2, false}, {3, 3, 2, true}, {1, 2, 1, false}};
  for (const Case& c : cases) {
    QXNavmeshInfo info;
    SetRuns(info, {10, 11}, {20});
    capture.Clear();
    info.RemoveAdjacency(c.index);
    EXPECT_EQ(info.m_adjacencyCount, c.count) << c.index;
    EXPECT_EQ(info.m_standardAdjacencyCount, c.standard) << c.index;
    EXPECT_EQ(capture.Count("Attempted invalid navmesh adjacency removal."), c.reported ? 1 : 0);
  }
  QXNavmeshInfo single;
  SetRuns(single, {}, {5});
  single.RemoveAdjacency(0);
  EXPECT_EQ(single.m_adjacent, nullptr);
  EXPECT_EQ(single.m_adjacencyCount, 0);
}

TEST(QXNavmeshInfo, EmptyInfoRoundTripsWithNullArraysAndDescribesAnUnknownCell) {
  AssertionCapture capture;
  QXNavmeshInfo info;
  info.m_navmeshID = 0xAB;
  info.m_preferredFraction = 1.5f;
  MemoryStream stream;
  ASSERT_TRUE(info.Save(stream));
  QXNavmeshInfo loaded;
  // Gives the target an adjacency first, so the null check below shows that Load drops old
  // contents.
  SetRuns(loaded, {1}, {});
  ASSERT_TRUE(loaded.Load(stream));
  EXPECT_EQ(loaded.m_adjacent, nullptr);
  EXPECT_EQ(loaded.m_doors, nullptr);
  EXPECT_EQ(loaded.m_preferredFraction, 1.5f);
  // A fraction of 1.5 is reported once over the save and the load together, yet it is kept as it
  // was.
  EXPECT_EQ(capture.Count("Hey, no fair going outside the lines!"), 1);
  char text[64];
  loaded.GetDescription(text, sizeof text);
  EXPECT_STREQ(text, "0x000000ab (<Unknown Cell>)");
}

// 40000 + 25535 is 65535, so each run fits in 16 bits but their sum reaches the limit, and the
// limit itself is already refused. The doors reach the same number on their own. After a refusal
// both counts must be 0.
TEST(QXNavmeshInfo, OverflowingAndUnreadableCountsRefuseTheRecord) {
  AssertionCapture capture;
  struct Case {
    const char* name;
    uint32_t standard, preferred, doors;
    const char* report;
  } const cases[] = {
      {"adjacency", 40000, 25535, 0, "Adjacent mesh overflow."},
      {"doors", 0, 0, 65535, "Connected Door count overflow."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream stream;
    stream.WriteFormRef(1);
    stream.WriteUInt32(0);
    for (int i = 0; i < 4; ++i) stream.WriteFloat(0.5f);
    stream.WriteUInt32(c.standard);
    for (uint32_t i = 0; i < c.standard; ++i) stream.WriteFormRef(i + 1);
    stream.WriteUInt32(c.preferred);
    for (uint32_t i = 0; i < c.preferred; ++i) stream.WriteFormRef(i + 1);
    stream.WriteUInt32(c.doors);
    for (uint32_t i = 0; i < c.doors; ++i) stream.WriteUInt32(0);
    // Completes the record, so that the count and not a short stream makes Load fail.
    stream.WriteBool(false);
    stream.WriteUInt32(0);
    QXNavmeshInfo info;
    EXPECT_FALSE(info.Load(stream));
    EXPECT_EQ(capture.Count(c.report), 1);
    EXPECT_EQ(info.m_doorCount, 0);
    EXPECT_EQ(info.m_adjacencyCount, 0);
  }
  // A run count the bytes left cannot hold is refused before anything is allocated.
  MemoryStream stream;
  stream.WriteFormRef(1);
  stream.WriteUInt32(0);
  for (int i = 0; i < 4; ++i) stream.WriteFloat(0.0f);
  stream.WriteUInt32(0xFFFFFFFF);
  QXNavmeshInfo info;
  EXPECT_FALSE(info.Load(stream));
}

TEST(QXNavmeshInfo, SetBoundsKeepsTheFlagWithTheBoundsAndVisitsEveryIdentifier) {
  struct Renumber : QXPathingNumericIDVisitor {
    // Sets bits with OR, so ID 1 becomes 0x02000001 and an ID of 0 becomes 0x02000000. The changed
    // values show that the visitor received references to the stored IDs.
    void Visit(uint32_t& id) override { id |= 0x02000000; }
  } renumber;
  QXNavmeshInfo info;
  info.m_navmeshID = 1;
  SetRuns(info, {2}, {3});
  QXTSmartPointer<QXPathingDoor> door(new TestPathingDoor);
  info.SetDoors(&door, 1);
  auto* cell = new TestPathingCell;
  info.m_parentCell = cell;
  info.VisitNumericIDs(renumber);
  EXPECT_EQ(info.m_navmeshID, 0x02000001u);
  EXPECT_EQ(info.m_adjacent[1], 0x02000003u);
  EXPECT_EQ(static_cast<TestPathingDoor*>(door.Get())->m_id, 0x02000000u);
  EXPECT_EQ(cell->m_id, 0x02000000u);
  QXNavmeshExpandedBounds box;
  box.SetBox({0, 0, 0}, {10, 10, 10});
  info.SetBounds(&box);
  EXPECT_EQ(info.m_flags & QXNavmeshInfo::kFlagBounds, QXNavmeshInfo::kFlagBounds);
  QXNavmeshExpandedBounds out;
  EXPECT_TRUE(info.GetBounds(out));
  EXPECT_EQ(out.m_max, NiPoint3(10, 10, 10));
  info.SetBounds(nullptr);
  EXPECT_EQ(info.m_flags & QXNavmeshInfo::kFlagBounds, 0);
  EXPECT_FALSE(info.GetBounds(out));
  // The navmesh is handed out counted while it is loaded.
  QXTSmartPointer<QXNavmesh> mesh(new TestNavmesh);
  QXTSmartPointer<QXNavmesh> held;
  EXPECT_FALSE(info.GetNavmesh(held));
  info.m_navmesh = mesh.Get();
  EXPECT_TRUE(info.GetNavmesh(held));
  // The two counts belong to mesh and held; the info's own m_navmesh adds none, so it does not
  // keep the navmesh alive.
  EXPECT_EQ(mesh->GetRefCount(), 2u);
  QXNavmeshInfo unloaded;
  QXTArray<QXNavmeshInfo*> infos;
  infos.Add(&info);
  infos.Add(nullptr);
  infos.Add(&unloaded);
  QXLoadedNavmeshArray loaded;
  // The null entry is skipped, but an info without a loaded navmesh still takes an empty slot, so
  // three entries give two.
  AddLoadedNavmeshesToMap(infos, loaded);
  ASSERT_EQ(loaded.GetSize(), 2u);
  EXPECT_EQ(loaded[0].Get(), mesh.Get());
  EXPECT_FALSE(loaded[1]);
}

// Four bytes of ID and two of index make six. A reference with ID 0 or triangle 0xFFFF is invalid
// but still survives the round trip unchanged.
TEST(QXNavmeshInfo, TriangleReferencesStoreTheIdThenTheIndex) {
  const QXNavmeshTriangleReference cases[] = {{0x12, 3}, {0, 3}, {0x12, 0xFFFF}};
  for (const QXNavmeshTriangleReference& reference : cases) {
    MemoryStream stream;
    ASSERT_TRUE(reference.Save(stream));
    EXPECT_EQ(stream.m_bytes.size(), 6u);
    QXNavmeshTriangleReference loaded;
    ASSERT_TRUE(loaded.Load(stream));
    EXPECT_EQ(loaded.navmeshID, reference.navmeshID);
    EXPECT_EQ(loaded.triangle, reference.triangle);
    EXPECT_EQ(loaded.IsValid(), reference.navmeshID == 0x12 && reference.triangle == 3);
  }
}

}  // namespace
