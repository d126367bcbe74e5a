/*
 * Checks how the info map walks from one navmesh info to others, and how infos are stored as
 * references. The Chain fixture supplies four linked infos and one link to an unknown id.
 * VisitConnected hands each edge or door to a visitor, whose return value decides whether the walk
 * goes on from the info reached, while CollectWithinRadius follows preferred edges alone. Broken
 * links are reported and skipped, so the tests compare both the results and the captured reports.
 */
#include "QXPathfinding/QXNavmeshInfoMap.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "NavmeshTestSupport.h"

namespace {

// Four infos on the x axis: 1 at 0, 4 at 50 (a standard neighbour of 1), 2
// at 100 and 3 at 200 along preferred runs; 1 also names an unknown 99.
struct Chain {
  Chain() {
    const uint32_t ids[] = {1, 2, 3, 4};
    const float xs[] = {0, 100, 200, 50};
    for (int i = 0; i < 4; ++i) {
      infos[i].m_navmeshID = ids[i];
      infos[i].m_centre = {xs[i], 0, 0};
      map.Add(infos[i]);
    }
    // The standard run comes before the preferred one in the portal numbering, so for info 1 the
    // ids 4, 2 and 99 have indices 0, 1 and 2.
    const uint32_t standard1[] = {4}, preferred1[] = {2, 99}, preferred2[] = {1, 3}, preferred3[] = {2};
    infos[0].SetAdjacency(standard1, 1, preferred1, 2);
    infos[1].SetAdjacency(nullptr, 0, preferred2, 2);
    infos[2].SetAdjacency(nullptr, 0, preferred3, 1);
  }
  // Declared before the map, so the infos are destroyed after it.
  QXNavmeshInfo infos[4];
  TestNavmeshInfoMap map;
};

std::vector<uint32_t> Ids(const QXTArray<QXNavmeshInfo*>& array) {
  std::vector<uint32_t> ids;
  // Order is kept, so the comparisons also check the order of collection.
  for (uint32_t i = 0; i < array.GetSize(); ++i) ids.push_back(array.GetData()[i]->m_navmeshID);
  return ids;
}

TEST(QXNavmeshInfoMap, CollectionTakesPreferredNeighboursWithinTheRadiusOnce) {
  PathingReportCapture capture;
  Chain chain;
  struct Case {
    const char* name;
    NiPoint3 centre;
    float radius;
    std::vector<uint32_t> ids;
  } const cases[] = {
      // 4 lies inside the radius but only in the standard run.
      {"one step", {0, 0, 0}, 150, {1, 2}},
      {"two steps", {0, 0, 0}, 250, {1, 2, 3}},
      {"radius 0", {0, 0, 0}, 0, {1}},
      {"radius 0 on a neighbour's centre", {100, 0, 0}, 0, {1, 2}},
  };
  // The start is taken whatever its distance: with the centre at x 100 and radius 0, info 1 is
  // listed although it lies 100 away. Info 2 at distance 0 counts as inside. Info 2 also links
  // back to 1, which must not be listed twice.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    capture.m_reports.clear();
    QXTArray<QXNavmeshInfo*> out;
    chain.map.CollectWithinRadius(chain.infos[0], c.centre, c.radius, out);
    EXPECT_EQ(Ids(out), c.ids);
    // 0x63 is the unknown id 99.
    EXPECT_EQ(capture.Count("Navmeshinfo 0x00000001 (<Unknown Cell>): Could not find adjacent navmeshinfo "
                            "0x00000063 (portal index 2)"),
              1);
    EXPECT_EQ(capture.m_reports.size(), 1u);
  }
}

class CountingVisitor : public QXNavmeshInfoMap::IVisitor {
 public:
  int VisitEdge(const QXNavmeshInfo&, QXNavmeshInfo& to, bool preferred) override {
    // Packs id and run into one number: 40 is info 4 by a standard edge, 21 info 2 by a preferred
    // one.
    edges.push_back(to.m_navmeshID * 10 + (preferred ? 1 : 0));
    // Returning 0 stops the walk at this info, which is why info 3 never appears among the edges.
    return 0;
  }
  int VisitDoor(const QXNavmeshInfo&, const QXPathingDoor&, const QXPathingDoor&, QXNavmeshInfo&) override {
    return 0;
  }
  std::vector<uint32_t> edges;
};

TEST(QXNavmeshInfoMap, TheVisitorSeesEachRunInOrderAndNothingForALoneInfo) {
  PathingReportCapture capture;
  Chain chain;
  CountingVisitor visitor;
  chain.map.VisitConnected(chain.infos[0], visitor);
  EXPECT_EQ(visitor.edges, (std::vector<uint32_t>{40, 21}));
  QXNavmeshInfo lone;
  lone.m_navmeshID = 7;
  chain.map.Add(lone);
  CountingVisitor none;
  chain.map.VisitConnected(lone, none);
  EXPECT_TRUE(none.edges.empty());
  QXTArray<QXNavmeshInfo*> out;
  // Even a huge radius finds only the lone info, since others are reached through links and not by
  // position.
  chain.map.CollectWithinRadius(lone, {0, 0, 0}, 1e6f, out);
  EXPECT_EQ(Ids(out), std::vector<uint32_t>{7});
}

// Goes through every door once per info, and along no edge.
class DoorVisitor : public QXNavmeshInfoMap::IVisitor {
 public:
  int VisitEdge(const QXNavmeshInfo&, QXNavmeshInfo&, bool) override { return 0; }
  int VisitDoor(const QXNavmeshInfo& from, const QXPathingDoor& door, const QXPathingDoor& otherSide,
                QXNavmeshInfo& to) override {
    char name[64], other[64];
    door.GetDescription(name, sizeof name);
    otherSide.GetDescription(other, sizeof other);
    visits.push_back(std::to_string(from.m_navmeshID) + " " + name + ">" + other + " " + std::to_string(to.m_navmeshID));
    // Only the first arrival at an info continues the walk; a later one returns 0, so doors
    // leading in a circle cannot keep it going.
    const bool seen = std::find(reached.begin(), reached.end(), &to) != reached.end();
    reached.push_back(&to);
    return seen ? 0 : kContinue;
  }
  std::vector<std::string> visits;
  std::vector<const QXNavmeshInfo*> reached;
};

TEST(QXNavmeshInfoMap, DoorsLeadToTheInfoOfTheirOtherSideOnceEach) {
  PathingReportCapture capture;
  Chain chain;
  chain.infos[2].m_parentCell = new TestPathingCell;
  // The door keeps a pointer to this local, so it has to outlive the walks below.
  const QXPathingLocation across({200, 0, 0}, &chain.infos[2]);
  auto* door = new TestPathingDoor;
  door->m_id = 10;
  door->m_otherSideLocation = &across;
  auto* back = new TestPathingDoor;
  back->m_id = 20;
  door->m_otherSide = back;
  door->m_hasOtherSide = true;
  auto* same = new TestPathingDoor;
  // The same id as the first door is enough to make this one a duplicate, even though it is a
  // separate object with no other side.
  same->m_id = 10;
  auto* unlinked = new TestPathingDoor;
  unlinked->m_id = 11;
  const QXTSmartPointer<QXPathingDoor> doors[] = {QXTSmartPointer<QXPathingDoor>(door),
                                                  QXTSmartPointer<QXPathingDoor>(same),
                                                  QXTSmartPointer<QXPathingDoor>(unlinked)};
  chain.infos[0].SetDoors(doors, 3);
  DoorVisitor visitor;
  chain.map.VisitConnected(chain.infos[0], visitor);
  EXPECT_EQ(visitor.visits, std::vector<std::string>{"1 TestDoor10>TestDoor20 3"});
  EXPECT_EQ(capture.Count("NavmeshInfo 0x00000001 (<Unknown Cell>): Duplicate door TestDoor10 at index 1"), 1);
  EXPECT_EQ(capture.Count("NavmeshInfo 0x00000001 (<Unknown Cell>): Could not find connected navmesh info through "
                          "door TestDoor11 (door portal index 2, matching door <Unknown Door>)"),
            1);
  // The collection never passes a door.
  QXTArray<QXNavmeshInfo*> out;
  // Info 3 lies exactly on the centre but is linked to info 1 only by the door or through info 2,
  // which is 100 away and outside the radius.
  chain.map.CollectWithinRadius(chain.infos[0], {200, 0, 0}, 1, out);
  EXPECT_EQ(Ids(out), std::vector<uint32_t>{1});
  // The chain is destroyed after the locals declared below it, so info 1 lets go of the doors
  // while `across` still exists.
  chain.infos[0].SetDoors(nullptr, 0);
}

TEST(QXNavmeshInfoMap, StoredReferencesFindTheInfoOrNone) {
  PathingReportCapture capture;
  Chain chain;
  MemoryStream stream;
  ASSERT_TRUE(QXNavmeshInfo::SaveReference(stream, &chain.infos[1]));
  ASSERT_TRUE(QXNavmeshInfo::SaveReference(stream, nullptr));
  // No info in the chain has this id.
  stream.WriteFormRef(0x55);
  QXNavmeshInfo* out = nullptr;
  EXPECT_TRUE(QXNavmeshInfo::LoadReference(stream, out));
  EXPECT_EQ(out, &chain.infos[1]);
  for (int i = 0; i < 2; ++i) {
    // Starting from a real info shows that both the null reference and the unknown id overwrite it
    // with null, while the load still succeeds.
    out = &chain.infos[0];
    EXPECT_TRUE(QXNavmeshInfo::LoadReference(stream, out));
    EXPECT_EQ(out, nullptr);
  }
  // All three references have been read, and an exhausted stream is a failure, unlike an id that
  // is not found.
  EXPECT_FALSE(QXNavmeshInfo::LoadReference(stream, out));
  TestNavmesh mesh;
  // Set beforehand to show that a failed peek clears the pointer.
  QXNavmesh* peeked = &mesh;
  EXPECT_FALSE(chain.infos[0].PeekNavmesh(peeked));
  EXPECT_EQ(peeked, nullptr);
  chain.infos[0].m_navmesh = &mesh;
  EXPECT_TRUE(chain.infos[0].PeekNavmesh(peeked));
  EXPECT_EQ(peeked, &mesh);
  // The mesh is destroyed before the chain, so the info must not keep pointing at it.
  chain.infos[0].m_navmesh = nullptr;
  EXPECT_TRUE(capture.m_reports.empty());
}

}  // namespace
