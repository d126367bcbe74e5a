// The visibility cache: records per navmesh and grid cell, applying kept
// marks to maps, capturing them back, and the stored form.

#include "QXPathfinding/QXNavmeshVisibilityCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "QXPathfinding/QXNavmeshCellVisibility.h"
#include "QXPathfinding/QXNavmeshVisibilityRecord.h"
#include "QXPathfinding/QXTPathingFactory.h"
#include "QXSystem/QXTCreateFactoryManager.h"
#include "VisibilityTestSupport.h"

namespace {

// The world, a cell manager that finds both navmeshes, the test cell's
// factory (the centre is stored with its cell) and a cache over them.
struct CacheWorld {
  CacheWorld() {
    static const QXTDerivedCreator<TestPathingCell, QXPathingCell> creator;
    QXTSmartPointerPathingFactoryManager<QXPathingCell>::GetSingleton().Register(TestPathingCell::TypeKey(), &creator);
    cells.m_navmeshes = {&world.left, &world.right};
    cache = new QXNavmeshVisibilityCache;
    cache->SetArea(world.At(50, 20), 1000.0f);
  }
  QXNavmeshVisibilityRecord* Record(uint32_t key) const {
    QXNavmeshVisibilityRecord* record = nullptr;
    return cache->GetRecords().Lookup(key, record) ? record : nullptr;
  }
  // A map the cache applied itself to.
  QXPathingVisibilityMap::Pointer Applied() const {
    QXPathingVisibilityMap::Pointer map;
    QXPathingVisibilityMap::Create(map, NiPoint3(), 0.0f);
    EXPECT_TRUE(cache->Apply(map));
    return map;
  }
  ~CacheWorld() {
    QXTSmartPointerPathingFactoryManager<QXPathingCell>::GetSingleton().Unregister(TestPathingCell::TypeKey());
  }
  VisibilityWorld world;
  TestCellManager cells;
  QXTSmartPointer<QXNavmeshVisibilityCache> cache;
};

std::string Saved(const QXNavmeshVisibilityCache& cache) {
  MemoryStream stream;
  EXPECT_TRUE(cache.Save(stream));
  return stream.m_bytes;
}

}  // namespace

TEST(QXNavmeshVisibilityCache, CapturedCellsKeepTheirMarksOrOnlyTheAllVisibleFlag) {
  struct Case {
    const char* name;
    int8_t triangleZero;  // the mark of triangle 0 (cell 0), every other being 1
    bool cellZeroAllVisible;
    int8_t appliedZero;
  } const cases[] = {
      {"every mark visible", 1, true, 3},
      {"one uncomputed", 127, false, 127},
      {"one not visible", 0, false, 0},
      {"one visible beyond 1", 2, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CacheWorld world;
    auto map = world.Applied();
    ASSERT_EQ(map->GetTriangleTotal(), 20u);
    std::memset(map->GetMarks(), 1, 20);
    map->GetNavmeshMarks(1)[0] = c.triangleZero;
    map->m_visibleCount = 20;
    ASSERT_TRUE(world.cache->Capture(map));
    const QXNavmeshVisibilityRecord* record = world.Record(1);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->GetCells().GetSize(), 4u);
    const QXNavmeshCellVisibility& cell = *record->GetCells()[0];
    EXPECT_EQ(cell.m_allVisible, c.cellZeroAllVisible);
    const uint32_t listed = world.world.left.GetGrid().GetCellByIndex(0)->GetSize();
    EXPECT_EQ(cell.m_marks.GetSize(), c.cellZeroAllVisible ? 0u : listed);
    // The other cells were all visible: their triangles come back as 3.
    auto again = world.Applied();
    EXPECT_EQ(again->GetNavmeshMarks(1)[0], c.appliedZero);
    EXPECT_EQ(again->GetNavmeshMarks(1)[17], 3);
    EXPECT_EQ(again->GetNavmeshMarks(2)[1], 3);
  }
}

TEST(QXNavmeshVisibilityCache, AreasWithoutNavmeshesAndCellsNeverCaptured) {
  CacheWorld world;
  EXPECT_EQ(world.cache->GetRadius(), 1000.0f);
  // Never captured: applying turns every uncomputed mark into 0.
  auto map = world.Applied();
  for (uint32_t t = 0; t < 20; ++t) EXPECT_EQ(map->GetMarks()[t], 0) << t;
  // Setting the same area again keeps what was captured.
  std::memset(map->GetMarks(), 2, 20);
  world.cache->Capture(map);
  world.cache->SetArea(world.world.At(50, 20), 1000.0f);
  EXPECT_TRUE(world.Record(1)->GetCells()[0]->m_allVisible);
  // Nothing counted: the fraction is 1.
  EXPECT_FLOAT_EQ(world.cache->GetVisibleFraction(), 1.0f);

  TestCellManager none;
  QXTSmartPointer<QXNavmeshVisibilityCache> empty = new QXNavmeshVisibilityCache;
  empty->SetArea(world.world.At(50, 20), 500.0f);
  EXPECT_EQ(empty->GetRadius(), 0.0f);
  EXPECT_EQ(empty->GetRecords().GetCount(), 0u);
  QXPathingVisibilityMap::Pointer emptyMap;
  QXPathingVisibilityMap::Create(emptyMap, NiPoint3(), 0.0f);
  EXPECT_TRUE(empty->Apply(emptyMap));
  EXPECT_TRUE(emptyMap->GetNavmeshes().IsEmpty());
}

TEST(QXNavmeshVisibilityCache, SavedCachesLoadBackByteForByte) {
  CacheWorld world;
  world.cache->SetMaximumDistance(300.0f);
  auto map = world.Applied();
  for (uint32_t t = 0; t < 20; ++t) map->GetMarks()[t] = int8_t(t % 5) - 1;
  map->m_visibleCount = 3;
  map->m_notVisibleCount = 9;
  world.cache->Capture(map);
  const std::string saved = Saved(*world.cache);

  QXNavmeshVisibilityCache loaded;
  MemoryStream stream;
  stream.m_bytes = saved;
  ASSERT_TRUE(loaded.Load(stream));
  EXPECT_EQ(stream.GetBytesLeft(), 0u);
  EXPECT_EQ(Saved(loaded), saved);
  EXPECT_FLOAT_EQ(loaded.GetVisibleFraction(), 0.25f);
  EXPECT_EQ(loaded.GetRadius(), 1000.0f);
  EXPECT_EQ(loaded.GetMaximumDistance(), 300.0f);
  EXPECT_EQ(loaded.GetCentre().m_position, NiPoint3(50, 20, 0));

  // A navmesh unknown when loading keeps no info and takes no part in Apply.
  world.world.infoMap.m_infos.erase(2);
  QXTSmartPointer<QXNavmeshVisibilityCache> partial = new QXNavmeshVisibilityCache;
  MemoryStream again;
  again.m_bytes = saved;
  ASSERT_TRUE(partial->Load(again));
  QXNavmeshVisibilityRecord* record = nullptr;
  ASSERT_TRUE(partial->GetRecords().Lookup(2, record));
  EXPECT_EQ(record->GetNavmeshInfo(), nullptr);
  QXPathingVisibilityMap::Pointer applied;
  QXPathingVisibilityMap::Create(applied, NiPoint3(), 0.0f);
  partial->Apply(applied);
  EXPECT_TRUE(applied->HasNavmesh(1));
  EXPECT_FALSE(applied->HasNavmesh(2));
}

TEST(QXNavmeshVisibilityCache, ACutOrOverstatedStreamLoadsNothingAndFails) {
  CacheWorld world;
  auto map = world.Applied();
  std::memset(map->GetMarks(), 0, 20);
  world.cache->Capture(map);
  const std::string saved = Saved(*world.cache);
  for (size_t length = 0; length < saved.size(); ++length) {
    QXNavmeshVisibilityCache cache;
    MemoryStream stream;
    stream.m_bytes = saved.substr(0, length);
    EXPECT_FALSE(cache.Load(stream)) << length;
    EXPECT_EQ(cache.GetRecords().GetCount(), 0u) << length;
  }
  // Counts far past the bytes left: records (at 0), the first record's cells
  // (at 8, after its key) and its first cell's marks (at 13, after its flag).
  for (size_t at : {size_t(0), size_t(8), size_t(13)}) {
    std::string bytes = saved;
    std::memset(&bytes[at], 0xFF, 4);
    QXNavmeshVisibilityCache cache;
    MemoryStream stream;
    stream.m_bytes = bytes;
    EXPECT_FALSE(cache.Load(stream)) << at;
    EXPECT_EQ(cache.GetRecords().GetCount(), 0u) << at;
  }
}
