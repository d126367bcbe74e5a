/*
 * Runs QXNavmeshInfoSearch over small hand-built graphs and checks the returned infos, the door
 * links, the node costs and the captured reports. InfoGraph supplies infos that have no navmesh
 * and are joined by ID, while the door test uses two grids from PathingTestWorld. Each search
 * object is used for one FindPath call, and CostOf then reads costs out of that same object, so it
 * has to come after the search. Reports are compared as exact text and in order, so a
 * PathingReportCapture must exist before the call that produces them.
 */
#include "QXPathfinding/QXNavmeshInfoSearch.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "PathingTestWorld.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/IPathingDoorFilter.h"
#include "QXPathfinding/QXPathfindingSettings.h"

namespace {

// Infos without navmeshes at the given centres in cell 5, joined as the test says.
struct InfoGraph {
  // Numbers the infos from 1 in the order of the centres, so the info with ID n sits at infos[n -
  // 1]. Join and operator[] rely on this and need an ID between 1 and the number of centres.
  explicit InfoGraph(std::initializer_list<NiPoint3> centres) {
    uint32_t id = 1;
    for (const NiPoint3& centre : centres) {
      auto info = std::make_unique<QXNavmeshInfo>();
      info->m_navmeshID = id++;
      info->m_centre = centre;
      info->m_parentCell = cell;
      map.Add(*info);
      infos.push_back(std::move(info));
    }
  }
  // Sets the neighbours of one info only: a link runs one way unless the test joins the other end
  // too. Neighbours are plain IDs and need not be in the map.
  void Join(uint32_t from, std::vector<uint32_t> standard, std::vector<uint32_t> preferred = {}) {
    infos[from - 1]->SetAdjacency(standard.data(), uint16_t(standard.size()), preferred.data(),
                                  uint16_t(preferred.size()));
  }
  QXNavmeshInfo* operator[](uint32_t id) const { return infos[id - 1].get(); }

  // Member initialisers run before the constructor body, so the cell is ready when the body gives
  // it to the infos.
  QXTSmartPointer<QXPathingCell> cell = PathingTestWorld::MakeCell(5);
  TestNavmeshInfoMap map;
  std::vector<std::unique_ptr<QXNavmeshInfo>> infos;
};

using Nodes = QXNavmeshInfoSearch::DataArray;
using Links = QXNavmeshInfoSearch::LinkArray;

std::vector<uint32_t> Ids(const Nodes& nodes) {
  std::vector<uint32_t> ids;
  for (uint32_t i = 0; i < nodes.GetSize(); ++i) ids.push_back(nodes.GetAt(i)->m_navmeshID);
  return ids;
}

// Offers FLT_MAX as the new cost, which cannot beat a stored one, so an info the search has
// reached comes back as kUnchanged with its node. Other results give -1, a value that none of the
// expected costs has.
float CostOf(QXNavmeshInfoSearch& search, QXNavmeshInfo* info) {
  QXNavmeshInfoSearch::Node* node = nullptr;
  return search.GetOrCreateAStarNode(info, FLT_MAX, node) == QXNavmeshInfoSearch::kUnchanged ? node->cost : -1.0f;
}

// Remembers the setting's value before changing it and puts it back on destruction, so a test that
// leaves early through an ASSERT does not affect later ones. The setting must outlive this object.
class ScopedBoolSetting {
 public:
  ScopedBoolSetting(const Setting& setting, bool value)
      : m_setting(const_cast<Setting&>(setting)), m_previous(setting.GetBool()) {
    m_setting.SetBool(value);
  }
  ~ScopedBoolSetting() { m_setting.SetBool(m_previous); }

 private:
  Setting& m_setting;
  bool m_previous;
};

// Gives one fixed answer from MayUse, while MayUseWithCost accepts and leaves the cost alone. A
// refusing filter can therefore still let a door through where the search asks for a cost.
class TestDoorFilter : public IPathingDoorFilter {
 public:
  explicit TestDoorFilter(bool mayUse) : m_mayUse(mayUse) {}
  uint32_t GetTypeKey() const override { return 0x7E57F117u; }
  bool Save(QXPathingStreamWrite&) const override { return true; }
  bool Load(QXPathingStreamRead&) override { return true; }
  bool MayUse(const QXPathingDoor&) const override { return m_mayUse; }
  bool MayUseWithCost(const QXPathingDoor&, float&) const override { return true; }
  void Describe(char* buffer, size_t size) const override { std::snprintf(buffer, size, "Guard"); }
  bool m_mayUse;
};

TEST(QXNavmeshInfoSearch, ChainsOfInfosEndAtTheGoalOrTheFirstRoadNode) {
  PathingReportCapture capture;
  InfoGraph graph({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}});
  graph.Join(1, {2, 77});  // 77 is unknown and skipped
  graph.Join(2, {1, 3});
  graph.Join(3, {2, 4});
  graph.Join(4, {3});
  // The road flag is what ends the third case at info 3, one short of its goal; under kGoalInfo
  // the second case passes through the same info.
  graph[3]->m_flags |= QXNavmeshInfo::kFlagRoad;
  struct Case {
    uint32_t start, goal;
    QXNavmeshInfoSearch::GoalTest test;
    std::vector<uint32_t> path;
  };
  const Case cases[] = {{1, 1, QXNavmeshInfoSearch::GoalTest::kGoalInfo, {1}},
                        {1, 4, QXNavmeshInfoSearch::GoalTest::kGoalInfo, {1, 2, 3, 4}},
                        {1, 4, QXNavmeshInfoSearch::GoalTest::kGoalOrPrecomputedNode, {1, 2, 3}}};
  for (const Case& c : cases) {
    QXNavmeshInfoSearch search(c.test);
    Nodes nodes;
    Links links;
    EXPECT_TRUE(search.FindPath(nullptr, graph[c.start]->m_centre, graph[c.start], graph[c.goal]->m_centre,
                                graph[c.goal], nodes, links, 0, false));
    EXPECT_EQ(Ids(nodes), c.path);
    // A path of n infos has n - 1 links, so a start that is also the goal gives one node and no
    // link.
    EXPECT_EQ(links.GetSize(), c.path.size() - 1);
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

// Both goals lie 100 units from info 1, so only the run that holds them differs: info 2 in the
// standard run costs 30, info 3 in the preferred run costs 10.
TEST(QXNavmeshInfoSearch, PreferredRunsCostAThirdOfStandardOnes) {
  InfoGraph graph({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}});
  graph.Join(1, {2}, {3});
  graph[1]->m_preferredFraction = 1.0f;
  for (const uint32_t goal : {2u, 3u}) {
    QXNavmeshInfoSearch search;
    Nodes nodes;
    Links links;
    ASSERT_TRUE(search.FindPath(nullptr, graph[1]->m_centre, graph[1], graph[goal]->m_centre, graph[goal], nodes,
                                links, 0, false));
    EXPECT_FLOAT_EQ(CostOf(search, graph[goal]), goal == 2 ? 30.0f : 10.0f);
  }
}

// Infos 1 and 2 have no link to 3 and 4, so goal 4 at x = 600 is out of reach. Info 2 is 500 away
// from it and info 1 is 600 away, so the path ends at info 2. FindPath returns false but still
// fills the nodes.
TEST(QXNavmeshInfoSearch, AFailedSearchGivesThePathNearestTheGoalAndWarnsOnlyWhenAsked) {
  InfoGraph graph({{0, 0, 0}, {100, 0, 0}, {500, 0, 0}, {600, 0, 0}});
  graph.Join(1, {2});
  graph.Join(3, {4});
  for (const bool warn : {false, true}) {
    PathingReportCapture capture;
    ScopedBoolSetting setting(QXPathfindingSettings::WarnIfHighLevelSearchFails(), warn);
    // No door exists in this graph; the filter is here because its Describe text, Guard, is the
    // name in the warning.
    QXTSmartPointer<IPathingDoorFilter> filter(new TestDoorFilter(true));
    QXNavmeshInfoSearch search;
    Nodes nodes;
    Links links;
    EXPECT_FALSE(search.FindPath(filter.Get(), graph[1]->m_centre, graph[1], graph[4]->m_centre, graph[4], nodes,
                                 links, 0, false));
    EXPECT_EQ(Ids(nodes), (std::vector<uint32_t>{1, 2}));
    const std::vector<std::string> warning = {
        "Actor Guard failed to find a high-level path from Navmesh 00000001 in cell TestCell5 to Navmesh 00000004 in "
        "cell TestCell5."};
    EXPECT_EQ(capture.m_reports, warn ? warning : std::vector<std::string>());
  }
}

// A door whose two teleport markers the test places.
class SidedDoor : public TestPathingDoor {
 public:
  bool GetThisSideDoorLoc(QXPathingLocation& out) const override {
    out = m_thisSide;
    return true;
  }
  QXPathingLocation m_thisSide;
};

// Start and goal coincide with the door's two markers, so walking adds nothing and the cost is the
// door's charge alone. Without a filter only mode 1 gets through. A refusing filter blocks mode 0,
// passes mode 1 free and passes mode 2 at 409600, which the search itself adds because
// TestDoorFilter leaves the cost alone.
TEST(QXNavmeshInfoSearch, DoorsCountUnderTheirFilterAndDoorMode) {
  PathingReportCapture capture;
  PathingTestWorld world;
  world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(1); });
  world.Add(2, [](TestNavmesh& m) { m.BuildQuadGrid(1, 100.0f, 0.0f, 1000.0f); });
  // The door stores only the address of this location, so it has to stay alive through all the
  // searches.
  const QXPathingLocation otherSide({1050, 50, 0}, world.infos[1].get());
  auto* door = new SidedDoor;
  QXTSmartPointer<QXPathingDoor> held(door);
  door->m_thisSide = QXPathingLocation({50, 50, 0}, world.infos[0].get());
  door->m_otherSideLocation = &otherSide;
  world.infos[0]->SetDoors(&held, 1);
  struct Case {
    int filter;  // 0 none, 1 refusing, 2 allowing
    int mode;
    bool found;
    float cost;
  };
  const Case cases[] = {{0, 0, false, 0},     {0, 2, false, 0},      {0, 1, true, 0}, {1, 0, false, 0},
                        {1, 1, true, 0},      {1, 2, true, 409600},  {2, 0, true, 0}};
  for (const Case& c : cases) {
    QXTSmartPointer<IPathingDoorFilter> filter;
    if (c.filter != 0) filter = QXTSmartPointer<IPathingDoorFilter>(new TestDoorFilter(c.filter == 2));
    QXNavmeshInfoSearch search;
    Nodes nodes;
    Links links;
    EXPECT_EQ(search.FindPath(filter.Get(), {50, 50, 0}, world.infos[0].get(), {1050, 50, 0}, world.infos[1].get(),
                              nodes, links, c.mode, false),
              c.found)
        << c.filter << " " << c.mode;
    if (!c.found) continue;
    ASSERT_EQ(links.GetSize(), 1u);
    EXPECT_EQ(links.GetAt(0).Get(), door);
    EXPECT_FLOAT_EQ(CostOf(search, world.infos[1].get()), c.cost) << c.filter << " " << c.mode;
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

}  // namespace

namespace {

// The infos are not joined, so the door is the only way across. Mode 1 admits a door without a
// filter, which lets the search get as far as asking for the missing marker. The second search
// fails on its null start, and the two reports are expected in call order.
TEST(QXNavmeshInfoSearch, ReportsMissingInfosAndDoorsWithoutMarkers) {
  PathingReportCapture capture;
  InfoGraph graph({{0, 0, 0}, {100, 0, 0}});
  auto* door = new TestPathingDoor;  // it has no marker on this side
  QXTSmartPointer<QXPathingDoor> held(door);
  graph[1]->SetDoors(&held, 1);
  QXNavmeshInfoSearch search;
  Nodes nodes;
  Links links;
  EXPECT_FALSE(search.FindPath(nullptr, {0, 0, 0}, graph[1], {100, 0, 0}, graph[2], nodes, links, 1, false));
  QXNavmeshInfoSearch unstarted;
  EXPECT_FALSE(unstarted.FindPath(nullptr, {0, 0, 0}, nullptr, {100, 0, 0}, graph[2], nodes, links, 0, false));
  const std::vector<std::string> expected = {
      "Could not find the location of teleport markers on door linked to Navmesh 00000001 (Cell TestCell5), does the "
      "mesh need re-finalizing?",
      "NULL start navmesh"};
  EXPECT_EQ(capture.m_reports, expected);
}

}  // namespace
