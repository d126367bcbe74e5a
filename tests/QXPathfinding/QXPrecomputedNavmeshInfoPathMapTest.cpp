/*
 * Builds a table of paths between navmesh infos and checks its lookups, its saved form and how it
 * takes damaged data. RoadInfos supplies a line of linked infos with an optional gap, and Ids
 * turns a path into plain numbers for comparison. The last tests work on single paths made by
 * PathOf: joining a stored path to the walks at its two ends, and reversing a path through its
 * doors. Errors are mostly seen through the text held by PathingReportCapture, so the order and
 * scope of the captures matter.
 */
#include "QXPathfinding/QXPrecomputedNavmeshInfoPathMap.h"

#include <gtest/gtest.h>

#include "PathingTestWorld.h"

namespace {

// Infos 1 to count in cell 5 on a line, 100 apart, each joined to its
// neighbours except across the gap after info `gap` (0: none).
struct RoadInfos {
  // The cell's default initializer runs before this body, so each info can be given its parent
  // cell here.
  RoadInfos(uint32_t count, uint32_t gap) {
    for (uint32_t id = 1; id <= count; ++id) {
      auto info = std::make_unique<QXNavmeshInfo>();
      info->m_navmeshID = id;
      info->m_centre = NiPoint3(100.0f * float(id), 0, 0);
      info->m_parentCell = cell;
      map.Add(*info);
      list.Add(info.get());
      infos.push_back(std::move(info));
    }
    for (uint32_t id = 1; id <= count; ++id) {
      std::vector<uint32_t> adjacent;
      // Both sides of the gap drop the link: with gap 3, info 4 leaves out 3 and info 3 leaves out
      // 4. A gap of 0 matches neither test, since id 1 is already excluded by the first condition.
      if (id > 1 && id - 1 != gap) adjacent.push_back(id - 1);
      if (id < count && id != gap) adjacent.push_back(id + 1);
      infos[id - 1]->SetAdjacency(adjacent.data(), uint16_t(adjacent.size()), nullptr, 0);
    }
  }
  // Takes the id, which starts at 1, not the index; an id of 0 is out of range.
  QXNavmeshInfo* operator[](uint32_t id) const { return infos[id - 1].get(); }

  QXTSmartPointer<QXPathingCell> cell = PathingTestWorld::MakeCell(5);
  TestNavmeshInfoMap map;
  // Owns the infos; the list and the paths made from it hold plain pointers, so a RoadInfos has to
  // outlive the use of them.
  std::vector<std::unique_ptr<QXNavmeshInfo>> infos;
  QXTArray<QXNavmeshInfo*> list;
};

// A null node becomes 0, an id that RoadInfos never gives out.
std::vector<uint32_t> Ids(const QXTArray<QXNavmeshInfo*>& nodes) {
  std::vector<uint32_t> ids;
  for (uint32_t i = 0; i < nodes.GetSize(); ++i) ids.push_back(nodes.GetAt(i) ? nodes.GetAt(i)->m_navmeshID : 0);
  return ids;
}

TEST(QXPrecomputedNavmeshInfoPathMap, BuildsAPathForEveryConnectedPair) {
  PathingReportCapture capture;
  RoadInfos roads(4, 3);
  QXPrecomputedNavmeshInfoPathMap map;
  map.Build(roads.list);
  // The path from an info to itself exists too and has that info as its one node.
  EXPECT_EQ(Ids(map.GetPath(roads[2], roads[2])->m_nodes), (std::vector<uint32_t>{2}));
  EXPECT_EQ(Ids(map.GetPath(roads[1], roads[3])->m_nodes), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(Ids(map.GetPath(roads[3], roads[1])->m_nodes), (std::vector<uint32_t>{3, 2, 1}));
  EXPECT_EQ(map.GetPath(roads[1], roads[4]), nullptr);
  // Info 4 lies beyond the gap: six ordered pairs have no path.
  EXPECT_EQ(capture.m_reports.size(), 6u);
  EXPECT_EQ(capture.Count("Could not build precomputed path between navmesh 00000001 in TestCell5 and 00000004 in "
                          "TestCell5,Check that they are connected and that there is a path without any teleport door "
                          "from on to the other"),
            1);
  // Drops the six build reports so that the comparison below sees just the one from the failed
  // lookup.
  capture.m_reports.clear();
  QXNavmeshInfo stranger;
  EXPECT_EQ(map.GetPath(&stranger, roads[1]), nullptr);
  EXPECT_EQ(capture.m_reports, (std::vector<std::string>{"Source or destination infos are not in the precomputed path map"}));
}

TEST(QXPrecomputedNavmeshInfoPathMap, ASingleInfoSavesByteForByteAndLoadsBack) {
  RoadInfos roads(1, 0);
  QXPrecomputedNavmeshInfoPathMap map;
  map.Build(roads.list);
  MemoryStream stream;
  ASSERT_TRUE(map.Save(stream));
  // Six 32-bit words, 24 bytes in all, compared as they lie in memory; a change to the saved
  // layout shows up here.
  const uint32_t expected[] = {1, 1, 1, 1, 1, 0};
  ASSERT_EQ(stream.m_bytes.size(), sizeof expected);
  EXPECT_EQ(std::memcmp(stream.m_bytes.data(), expected, sizeof expected), 0);
  ASSERT_TRUE(map.Load(stream));
  EXPECT_EQ(Ids(map.GetPath(roads[1], roads[1])->m_nodes), (std::vector<uint32_t>{1}));
}

TEST(QXPrecomputedNavmeshInfoPathMap, AMissingPathWarnsOnSaveAndIsDroppedOnLoad) {
  RoadInfos roads(2, 1);
  QXPrecomputedNavmeshInfoPathMap map;
  {
    // A capture of its own for the build, so that its reports about the missing pair stay out of
    // the list compared at the end.
    PathingReportCapture building;
    map.Build(roads.list);
  }
  PathingReportCapture capture;
  MemoryStream stream;
  ASSERT_TRUE(map.Save(stream));
  ASSERT_TRUE(map.Load(stream));
  EXPECT_EQ(map.GetPath(roads[1], roads[2]), nullptr);
  ASSERT_NE(map.GetPath(roads[2], roads[2]), nullptr);
  const std::string saving =
      "Missing a Precomputed path while saving. This indicates that a navmeshwith a road marker is un-finalized.";
  const std::string loading =
      "Missing Precomputed Path Detected. This can be caused by a road marker sitting on an un-finalized navmesh. "
      "This will result in high level path searches taking longer in game.";
  // The gap leaves two ordered pairs without a path, 1 to 2 and 2 to 1, and each one warns once on
  // saving and once on loading.
  EXPECT_EQ(capture.m_reports, (std::vector<std::string>{saving, saving, loading, loading}));
}

TEST(QXPrecomputedNavmeshInfoPathMap, BadStoredCountsLeaveTheMapEmpty) {
  RoadInfos roads(2, 0);
  struct Case {
    std::vector<uint32_t> words;
    std::string report;
  };
  // The first word is the path count and the second the first path's node count. Both large counts
  // must be refused against the size of the data: 0x40000000 words of 4 bytes are 2^32 bytes,
  // which would wrap to 0 in 32 bits. In the third case 5 is an id that neither of the two infos
  // has.
  const Case cases[] = {
      {{0x40000000u}, "Precomputed path map: path count 1073741824 is more than the data holds"},
      {{1, 0x10000000u}, "Precomputed path map: node count 268435456 is more than the data holds"},
      {{1, 2, 5, 1, 1, 1, 0}, "Invalid Navmesh Info found in Precomputed Path. This will result in high level path "
                              "searches taking longer in game."},
      {{1, 1, 1, 2, 1, 0, 2, 1}, "Invalid Precomputed Path map"},
  };
  for (const Case& c : cases) {
    QXPrecomputedNavmeshInfoPathMap map;
    {
      PathingReportCapture building;
      // The map is filled with two infos first, so the counts below show that loading bad data
      // also removes what was there before.
      map.Build(roads.list);
    }
    PathingReportCapture capture;
    MemoryStream stream;
    stream.m_bytes.assign(reinterpret_cast<const char*>(c.words.data()), c.words.size() * 4);
    map.Load(stream);
    EXPECT_EQ(capture.Count(c.report), 1) << c.report;
    // An unknown info in a path costs that path but not the map, which then has the one info of
    // the data; after the other errors the map is empty.
    EXPECT_EQ(map.GetInfoCount(), c.report.find("Invalid Navmesh") == 0 ? 1u : 0u) << c.report;
  }
}

QXNavmeshInfoPath PathOf(const RoadInfos& roads, std::vector<uint32_t> ids) {
  QXNavmeshInfoPath path;
  for (uint32_t id : ids) path.m_nodes.Add(roads[id]);
  // Starts at 1 because a path has one link fewer than nodes. The links are null, which stands for
  // a step without a door.
  for (size_t i = 1; i < ids.size(); ++i) path.m_links.Add(QXTSmartPointer<QXPathingDoor>());
  return path;
}

// The first walk must end on the stored path's first node. The second is given from the goal to
// the stored path's last node, so it is followed backwards in the result.
TEST(QXPrecomputedNavmeshInfoPathMap, JoinedPathsCutTheWalksBackOverTheStoredPath) {
  PathingReportCapture capture;
  RoadInfos roads(8, 0);
  QXPrecomputedNavmeshInfoPath stored;
  for (uint32_t id : {3u, 4u, 5u, 6u}) stored.m_nodes.Add(roads[id]);
  struct Case {
    std::vector<uint32_t> toStart, fromGoal, joined;
  };
  // In the second case plain joining would give 1, 4, 3, 4, 5, 6, 8; the detour from 4 to 3 and
  // back is cut out. The third case does the same at the other end, where 5, 6, 5, 8 becomes 5, 8.
  const Case cases[] = {
      {{1, 3}, {8, 6}, {1, 3, 4, 5, 6, 8}},
      {{1, 4, 3}, {8, 6}, {1, 4, 5, 6, 8}},     // walks back over the stored path's first two nodes
      {{1, 3}, {8, 5, 6}, {1, 3, 4, 5, 8}},     // and from the goal over its last two
      {{3}, {6}, {3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    QXNavmeshInfoPath joined;
    ASSERT_TRUE(JoinPrecomputedPath(PathOf(roads, c.toStart), stored, PathOf(roads, c.fromGoal), joined));
    EXPECT_EQ(Ids(joined.m_nodes), c.joined);
    EXPECT_EQ(joined.m_links.GetSize() + 1, joined.m_nodes.GetSize());
  }
  EXPECT_TRUE(capture.m_reports.empty());
  QXNavmeshInfoPath joined;
  // This walk ends at 2 while the stored path starts at 3, so the join fails with a report.
  EXPECT_FALSE(JoinPrecomputedPath(PathOf(roads, {1, 2}), stored, PathOf(roads, {8, 6}), joined));
  EXPECT_EQ(capture.m_reports,
            (std::vector<std::string>{"end of path to start does not match with start of precomputed path"}));
}

TEST(QXPrecomputedNavmeshInfoPathMap, ReversingGoesThroughEachDoorsOtherSide) {
  RoadInfos roads(3, 0);
  auto* back = new TestPathingDoor;
  auto* door = new TestPathingDoor;
  // The smart pointers own the doors; the raw ones remain for the test's own fields and for
  // comparing identity.
  QXTSmartPointer<QXPathingDoor> heldBack(back), heldDoor(door);
  door->m_otherSide = heldBack;
  door->m_hasOtherSide = true;
  QXNavmeshInfoPath path = PathOf(roads, {1, 2, 3});
  // Link 1 lies between infos 2 and 3. Reversed, that step comes first, so link 0 must be the
  // door's other side, and the step without a door stays null.
  path.m_links.GetAt(1) = heldDoor;
  QXNavmeshInfoPath reversed;
  ASSERT_TRUE(ReverseNavmeshInfoPath(path, reversed));
  EXPECT_EQ(Ids(reversed.m_nodes), (std::vector<uint32_t>{3, 2, 1}));
  EXPECT_EQ(reversed.m_links.GetAt(0).Get(), back);
  EXPECT_FALSE(reversed.m_links.GetAt(1));
  door->m_hasOtherSide = false;
  EXPECT_FALSE(ReverseNavmeshInfoPath(path, reversed));
  // The output held two links after the first call; a failed reversal starts it anew and stops at
  // the door, so its contents are not a whole path.
  EXPECT_EQ(reversed.m_links.GetSize(), 1u);
}

}  // namespace
