/*
 * Checks the path builder from a whole request down to its single steps: finding the virtual
 * nodes, splitting them into segments, searching triangles and smoothing the result into path
 * nodes. BuilderWorld holds two navmeshes, a request, a solution and a log, and runs a full build.
 * SegmentWorld places the virtual nodes itself and calls one step of the builder, which needs the
 * solution's run to be set first. Outcomes are read from the return code, the solution and the log
 * lines, whose leading number is the level. Settings, the ray-cast creator and the builder
 * registry are shared by the whole process, so changes to them are undone.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "PathingTestWorld.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/IPathBuilderFactoryBase.h"
#include "QXPathfinding/IPathingDoorFilter.h"
#include "QXPathfinding/IQXPathingLog.h"
#include "QXPathfinding/QXLoadedNavmeshTable.h"
#include "QXPathfinding/QXNavmeshHideAreas.h"
#include "QXPathfinding/QXPathBuilder.h"
#include "QXPathfinding/QXPathBuilderRegistry.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingRequestBuilderFactory.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXPathfinding/QXPrecomputedNavmeshInfoPathMap.h"

namespace {

// Keeps every line as "level text" (locations with their label only).
class RecordingLog : public IQXPathingLog {
 public:
  // The location is left out, so such a line ends right after its label, as in "0 Request Origin:
  // " with its trailing space.
  void LogLocation(const QXPathingLocation&, int level, const char* format, va_list arguments) override {
    Log(level, format, arguments);
  }
  void Log(int level, const char* format, va_list arguments) override {
    // Text beyond 255 characters is cut off, so a longer message could not be matched in full.
    char text[256];
    std::vsnprintf(text, sizeof(text), format, arguments);
    m_lines.push_back(std::to_string(level) + " " + text);
  }
  // Compares whole lines, level included: the same words logged at another level do not match.
  bool Has(const std::string& line) const {
    for (const std::string& l : m_lines) {
      if (l == line) return true;
    }
    return false;
  }
  std::vector<std::string> m_lines;
};

// Holds a boolean setting at a value for one scope. The destructor restores the earlier value even
// when a failed ASSERT leaves the test early, so later tests see the setting as it was.
class SettingOverride {
 public:
  SettingOverride(const Setting& setting, bool value)
      : m_setting(const_cast<Setting&>(setting)), m_previous(setting.GetBool()) {
    m_setting.SetBool(value);
  }
  ~SettingOverride() { m_setting.SetBool(m_previous); }

 private:
  Setting& m_setting;
  bool m_previous;
};

// Lets a search pass through any door and leaves the cost as it came in.
class AllowingDoorFilter : public IPathingDoorFilter {
 public:
  uint32_t GetTypeKey() const override { return 0x7E57F118u; }
  bool Save(QXPathingStreamWrite&) const override { return true; }
  bool Load(QXPathingStreamRead&) override { return true; }
  bool MayUse(const QXPathingDoor&) const override { return true; }
  bool MayUseWithCost(const QXPathingDoor&, float&) const override { return true; }
  void Describe(char* buffer, size_t size) const override { std::snprintf(buffer, size, "Open"); }
};

// A door with a position on both sides whose far side can stop answering after a set number of
// calls. That lets a search succeed while the step after it fails.
class SidedDoor : public TestPathingDoor {
 public:
  bool GetThisSideDoorLoc(QXPathingLocation& out) const override {
    out = m_thisSide;
    return true;
  }
  // Answers its far side only so many times (-1: always).
  bool GetOtherSideDoorLoc(QXPathingLocation& out) const override {
    ++m_calls;
    return (m_budget < 0 || m_calls <= m_budget) && TestPathingDoor::GetOtherSideDoorLoc(out);
  }
  QXPathingLocation m_thisSide;
  // Mutable because the const getter counts, and it counts refused calls too.
  mutable int m_calls = 0;
  int m_budget = -1;
};

// A request with a type key of its own, used to reach a builder registered under that key and to
// be refused by the engine's own builder.
class OtherRequest : public QXPathingRequest {
 public:
  uint32_t GetTypeKey() const override { return 0x7E570001u; }
};

// A builder standing in for a game's, answering what the test asks.
class FixedBuilder : public IPathBuilderFactoryBase {
 public:
  // Writes through the solution without a null test, so BuildPath has to reject a null solution
  // before it gets here.
  bool Build(QXTSmartPointer<QXPathingRequest>, QXTSmartPointer<QXPathingSolution> solution) const override {
    solution.Get()->m_incomplete = m_incomplete;
    return m_result;
  }
  bool m_result = false;
  bool m_incomplete = false;
};

// A 12 x 12 and a 3 x 3 grid of 100-unit squares, the second 2000 units along +x.
struct BuilderWorld {
  BuilderWorld() {
    world.Add(1, [](TestNavmesh& m) { m.BuildQuadGrid(12); });
    world.Add(2, [](TestNavmesh& m) { m.BuildQuadGrid(3, 100.0f, 0.0f, 2000.0f); });
    request = QXTSmartPointer<QXPathingRequest>(QXPathingRequest::Create());
    solution = QXTSmartPointer<QXPathingSolution>(QXPathingSolution::Create());
    request.Get()->SetLog(&log);
    // With this flag a failing navmesh segment is filled with dummy nodes and the build can still
    // succeed. Tests that want to see the failure itself clear the flag.
    request.Get()->m_pathFlags |= QXPathingRequest::kDummyNodes;
  }
  // The log is a member of this struct, so the request must let go of it in case another reference
  // keeps the request alive longer.
  ~BuilderWorld() { request.Get()->SetLog(nullptr); }
  // The mesh arguments are indices from 0, while the navmesh IDs in the log start at 1: index 0 is
  // navmesh 0x00000001.
  void Between(const NiPoint3& from, size_t fromMesh, const NiPoint3& to, size_t toMesh) {
    request.Get()->m_start.m_location = QXPathingLocation(from, world.infos[fromMesh].get());
    request.Get()->m_goal.m_location = QXPathingLocation(to, world.infos[toMesh].get());
  }
  bool Build() {
    // A new builder for each call, so what one build leaves for the next is kept in the request
    // and the solution.
    QXPathBuilder builder(request, solution);
    return builder.Build();
  }

  PathingTestWorld world;
  RecordingLog log;
  QXTSmartPointer<QXPathingRequest> request;
  QXTSmartPointer<QXPathingSolution> solution;
};

TEST(QXPathBuilder, OnePathOnOneNavmeshIsTheStraightLineBetweenTheEndsWithItsLogLines) {
  PathingReportCapture capture;
  BuilderWorld w;
  w.Between({50, 50, 0}, 0, {250, 130, 0}, 0);
  EXPECT_TRUE(w.Build());
  EXPECT_EQ(w.solution.Get()->m_virtualNodes.GetSize(), 2u);
  ASSERT_EQ(w.solution.Get()->GetPathNodeCount(), 2u);
  EXPECT_FLOAT_EQ(w.solution.Get()->GetLastPathNode()->m_location.m_position.x, 250.0f);
  const std::vector<std::string> expected = {
      "0 Building New Path",
      "0 Request Origin: ",
      "0 Request Destination: ",
      "0 Resolving Navmesh Infos",
      "0 Request Origin: ",
      "0 Request Destination: ",
      "0 Start and Goal are on the same Navmesh: 0x00000001",
      "0 Building Detailed Path",
      "0 Using navmeshes to build detailed path between virtual nodes 0 through 1",
      "0 Running straight-line check first",
      "0 Straight-line check succeeded",
      "0 Detailed Path Built Successfully"};
  // Compares the full list, so an extra, missing or reordered line fails. The ends are logged
  // twice, before and after their infos are resolved.
  EXPECT_EQ(w.log.m_lines, expected);
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathBuilder, EndsOffTheNavmeshFailTheHighLevelWithTheirDebugWarning) {
  PathingReportCapture capture;
  // The level 1 warnings about the ends are debug output, so the setting stays on for all three
  // cases.
  SettingOverride debug(QXPathfindingSettings::CreateDebugInfo(), true);
  struct Case {
    bool startOn, goalOn;
    const char* warning;
  };
  const Case cases[] = {{true, false, "1 Goal Location is not on the navmesh"},
                        {false, true, "1 Start Location is not on the navmesh"},
                        {false, false, "1 Neither Start or Goal Locations are on the navmesh"}};
  for (const Case& c : cases) {
    BuilderWorld w;
    // Both ends start out valid, and the cases then replace the ones that should be off the
    // navmesh.
    w.Between({50, 50, 0}, 0, {250, 250, 0}, 0);
    // A location in no cell and on no navmesh.
    QXPathingLocation nowhere;
    nowhere.m_position = NiPoint3(50, 5000, 0);
    if (!c.startOn) w.request.Get()->m_start.m_location = nowhere;
    if (!c.goalOn) w.request.Get()->m_goal.m_location = nowhere;
    EXPECT_FALSE(w.Build()) << c.warning;
    EXPECT_TRUE(w.log.Has(c.warning)) << c.warning;
    EXPECT_TRUE(w.log.Has("2 Cannot build High-level path")) << c.warning;
    // A failed high-level search must not leave nodes behind, since a later build would take them
    // for a path to rebuild.
    EXPECT_TRUE(w.solution.Get()->m_virtualNodes.IsEmpty());
  }
}

TEST(QXPathBuilder, TeleportDoorsBecomeNodePairsAndABrokenDoorLeavesThePathIncomplete) {
  PathingReportCapture capture;
  for (const bool valid : {true, false}) {
    BuilderWorld w;
    const QXPathingLocation otherSide({2050, 50, 0}, w.world.infos[1].get());
    auto* door = new SidedDoor;
    // This reference keeps the door alive, while the raw pointer above is for setting its test
    // fields.
    QXTSmartPointer<QXPathingDoor> held(door);
    door->m_thisSide = QXPathingLocation({150, 150, 0}, w.world.infos[0].get());
    // The door keeps just the address, so otherSide has to live as long as the door is asked for
    // its far side.
    door->m_otherSideLocation = &otherSide;
    w.world.infos[0]->SetDoors(&held, 1);
    w.request.Get()->m_doorFilter = QXTSmartPointer<IPathingDoorFilter>(new AllowingDoorFilter);
    w.Between({50, 50, 0}, 0, {2250, 250, 0}, 1);
    if (!valid) {
      // The search sees the door; the builder then cannot locate its far side.
      QXNavmeshInfoPath path;
      ASSERT_TRUE(QXPathing::FindNavmeshInfoPath(w.request.Get()->m_doorFilter.Get(),
                                                 w.request.Get()->m_start.m_location, w.world.infos[0].get(),
                                                 w.request.Get()->m_goal.m_location, w.world.infos[1].get(), path,
                                                 true));
      // The trial search above used some number N of far-side answers. With the budget at N and
      // the counter back at 0, the builder's own identical search gets its N answers, and the call
      // after it, which places the door nodes, is refused.
      door->m_budget = door->m_calls;
      door->m_calls = 0;
      EXPECT_FALSE(w.Build());
      EXPECT_TRUE(w.solution.Get()->m_incomplete);
      // The start node was added before the door failed, and it stays.
      EXPECT_EQ(w.solution.Get()->m_virtualNodes.GetSize(), 1u);
      EXPECT_TRUE(w.log.Has("2 Found an invalid Teleport Door location"));
      EXPECT_TRUE(w.log.Has("2 Cannot build High-level path"));
      EXPECT_EQ(capture.Count("QXPathBuilder::BuildNavMeshInfoPath() - Invalid teleport door locations"), 1);
      continue;
    }
    // The return value is not checked here; this case looks at the nodes and the run the build
    // leaves.
    w.Build();
    const auto& nodes = w.solution.Get()->m_virtualNodes;
    // Start, the door's near side, its far side, goal.
    ASSERT_EQ(nodes.GetSize(), 4u);
    EXPECT_TRUE(nodes[1].IsDoorNode());
    EXPECT_EQ(nodes[1].GetFlags(), 0x07);
    EXPECT_EQ(nodes[2].GetFlags(), 0x03);
    EXPECT_FLOAT_EQ(nodes[2].m_location.m_position.x, 2050.0f);
    EXPECT_TRUE(w.log.Has("0 NavmeshInfo Search Succeeded and returned 4 virtual navmesh infos"));
    // The run ends at the door node; its path node takes over the message.
    EXPECT_EQ(w.solution.Get()->m_runEnd, 1);
    // The path covers the stretch up to the door, from (50, 50) to (150, 150), and not the far
    // navmesh.
    ASSERT_GE(w.solution.Get()->GetPathNodeCount(), 2u);
    EXPECT_TRUE(bool(w.solution.Get()->GetLastPathNode()->m_message));
  }
}

TEST(QXPathBuilder, SegmentsSplitAtUnknownInfosAndAtNavmeshesThatDoNotTouch) {
  PathingReportCapture capture;
  BuilderWorld w;
  auto& nodes = w.solution.Get()->m_virtualNodes;
  nodes.Add(QXVirtualPathingNode(w.world.At(0, {50, 50, 0})));
  nodes.Add(QXVirtualPathingNode(w.world.At(0, {150, 50, 0})));
  nodes.Add(QXVirtualPathingNode(w.world.At(1, {2050, 50, 0})));
  QXVirtualPathingNode unknown;
  unknown.m_location.m_position = NiPoint3(2100, 50, 0);
  // A cell but no navmesh info: the node is somewhere known, yet no navmesh can be used for it.
  unknown.m_location.m_cell = w.world.cell;
  nodes.Add(unknown);
  nodes.Add(QXVirtualPathingNode(w.world.At(1, {2150, 50, 0})));
  w.solution.Get()->SetRun(0, 4);
  QXPathBuilder builder(w.request, w.solution);
  QXPathBuilder::SegmentArray segments;
  ASSERT_TRUE(builder.SplitIntoSegments(segments));
  // Each row holds first node, last node and whether navmeshes are used. Nodes 1 and 2 part
  // because their infos are not adjacent, and node 3 stands alone because it has no info, which
  // also cuts node 4 off from node 2.
  const int expected[][3] = {{0, 1, 1}, {2, 2, 1}, {3, 3, 0}, {4, 4, 1}};
  ASSERT_EQ(segments.GetSize(), 4u);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(segments[k].first, expected[k][0]) << k;
    EXPECT_EQ(segments[k].last, expected[k][1]) << k;
    EXPECT_EQ(segments[k].useNavmeshes, expected[k][2] != 0) << k;
  }
  // Adjacent infos stay in one segment.
  const uint32_t two = 2;
  w.world.infos[0]->SetAdjacency(&two, 1, nullptr, 0);
  // The segments become 0 to 2, 3 and 4. The array is reused, so the call must replace its
  // contents: appending would give 7.
  ASSERT_TRUE(builder.SplitIntoSegments(segments));
  EXPECT_EQ(segments.GetSize(), 3u);
  // Two navmesh segments in a row without dummy fallback: incomplete.
  w.world.infos[0]->SetAdjacency(nullptr, 0, nullptr, 0);
  w.request.Get()->m_pathFlags &= uint16_t(~QXPathingRequest::kDummyNodes);
  // Without adjacency, segments 0 to 1 and 2 to 2 both want navmeshes and nothing joins them, so
  // the build stops.
  EXPECT_FALSE(builder.BuildSegments());
}

// A cell that reports itself as not attached, so no detailed path can start in it.
class DetachedCell : public TestPathingCell {
 public:
  bool IsAttached() const override { return false; }
};

TEST(QXPathBuilder, ARebuildFromAnUnattachedFirstNodeAddsNoPathNodes) {
  PathingReportCapture capture;
  BuilderWorld w;
  w.Between({50, 50, 0}, 0, {250, 250, 0}, 0);
  QXVirtualPathingNode first(w.world.At(0, {50, 50, 0}));
  first.m_location.m_cell = QXTSmartPointer<QXPathingCell>(new DetachedCell);
  w.solution.Get()->m_virtualNodes.Add(first);
  w.solution.Get()->m_virtualNodes.Add(QXVirtualPathingNode(w.world.At(0, {250, 250, 0})));
  // Nodes already in the solution make this a rebuild. It counts as a success although no path
  // nodes are added and the run is left unset at -1.
  EXPECT_TRUE(w.Build());
  EXPECT_EQ(w.solution.Get()->GetPathNodeCount(), 0u);
  EXPECT_EQ(w.solution.Get()->m_runStart, -1);
}

TEST(QXPathing, BuildPathChecksTheRequestItsBuilderAndTheResult) {
  PathingReportCapture capture;
  const uint32_t key = OtherRequest().GetTypeKey();
  FixedBuilder builder;
  // The registry keeps the address of a local, so the key must be removed before the test returns.
  GetPathBuilderRegistry().RegisterFactory(key, &builder);
  struct Case {
    bool request, solution, registered, result, incomplete, answer;
    const char* report;
  };
  // FixedBuilder adds no path nodes, so even a builder that answers true leaves an invalid path
  // and BuildPath returns false. A false answer is reported when the solution is flagged
  // incomplete and stays silent otherwise.
  const Case cases[] = {
      {false, true, true, true, false, false,
       "QXPathing::BuildPath() - Attempting to build path for NULL Request or NULL solution"},
      {true, false, true, true, false, false,
       "QXPathing::BuildPath() - Attempting to build path for NULL Request or NULL solution"},
      {true, true, false, true, false, false,
       "QXPathing::BuildPath() - Could not find builder for request. Did we forget to register a builder for "
       "this type?"},
      {true, true, true, true, false, false, "Invalid Path"},
      {true, true, true, false, true, false, "Invalid Path"},
      {true, true, true, false, false, false, nullptr},
  };
  for (const Case& c : cases) {
    capture.m_reports.clear();
    // Takes the builder away for one case; the end of the loop body registers it again for the
    // cases that follow.
    if (!c.registered) GetPathBuilderRegistry().Remove(key);
    builder.m_result = c.result;
    builder.m_incomplete = c.incomplete;
    QXTSmartPointer<QXPathingRequest> request(c.request ? new OtherRequest : nullptr);
    QXTSmartPointer<QXPathingSolution> solution(c.solution ? QXPathingSolution::Create() : nullptr);
    EXPECT_EQ(QXPathing::BuildPath(request, solution), c.answer);
    if (c.report != nullptr) {
      EXPECT_EQ(capture.Count(c.report), 1) << c.report;
    } else {
      EXPECT_TRUE(capture.m_reports.empty());
    }
    if (!c.registered) GetPathBuilderRegistry().RegisterFactory(key, &builder);
  }
  GetPathBuilderRegistry().Remove(key);
  // The engine's own builder refuses another kind of request.
  capture.m_reports.clear();
  // Nothing in this test registers a builder for the standard request, so finding one shows that
  // the engine supplies its own.
  EXPECT_EQ(QXPathing::FindBuilder(QXTSmartPointer<QXPathingRequest>(QXPathingRequest::Create()).Get()->GetTypeKey()) !=
                nullptr,
            true);
  // Calls the factory directly, because the registry would not choose it for this type key.
  EXPECT_FALSE(QXPathingRequestBuilderFactory().Build(QXTSmartPointer<QXPathingRequest>(new OtherRequest),
                                                      QXTSmartPointer<QXPathingSolution>(QXPathingSolution::Create())));
  EXPECT_EQ(capture.Count("Wrong request passed in to path builder"), 1);
}

}  // namespace

namespace {

// A builder over virtual nodes the test places, its run from first to last.
struct SegmentWorld : BuilderWorld {
  // A negative last means the final node. With no nodes the run stays unset, and the test must add
  // nodes and call SetRun before it uses the builder.
  explicit SegmentWorld(const std::vector<QXVirtualPathingNode>& nodes, int32_t first = 0, int32_t last = -1) {
    for (const QXVirtualPathingNode& node : nodes) solution.Get()->m_virtualNodes.Add(node);
    if (!nodes.empty()) solution.Get()->SetRun(first, last < 0 ? int32_t(nodes.size()) - 1 : last);
    // The builder shares the solution by reference, so nodes added after this point are seen by it
    // too.
    builder = std::make_unique<QXPathBuilder>(request, solution);
  }
  // A node at a definite point of the navmesh, unlike one made from an info alone, which stands at
  // the info's centre and has no triangle.
  QXVirtualPathingNode Exact(size_t mesh, const NiPoint3& point) const { return QXVirtualPathingNode(world.At(mesh, point)); }
  std::unique_ptr<QXPathBuilder> builder;
};

// A ray-cast search that answers found with a one-location path at the
// request's goal, counting its searches; put back when it goes.
struct RaycastStandIn {
  // SetCreator hands back the creator it replaces, which the destructor reinstates. The count
  // restarts here, so it covers one object's lifetime.
  RaycastStandIn() : m_previous(QXPathingGroundCheck::SetCreator(&Create)) { s_searches = 0; }
  ~RaycastStandIn() { QXPathingGroundCheck::SetCreator(m_previous); }
  class Search : public QXPathingGroundCheck {
   public:
    int32_t Run(QXPathingGroundCheckTask& task, QXPathingGroundCheckResult& result) override {
      (void)task;
      // The path is the task's second location alone, which is why a path built from it has a
      // single node.
      result.locations.Add(task.second);
      return result.code = kFound;
    }
  };
  // Counts when a search is created. The function has no object to work on, so the counter is
  // static as well.
  static QXPathingGroundCheck* Create() {
    ++s_searches;
    return new Search;
  }
  static inline int s_searches = 0;
  QXPathingGroundCheck::Creator m_previous;
};

TEST(QXPathBuilder, GoalProximityCountsOnlyAtTheRunsLastNodeWithinItsRadiusAndHeight) {
  BuilderWorld w;
  QXVirtualPathingNode goal(w.world.At(0, {100, 100, 0}));
  QXVirtualPathingNode door(w.world.infos[0].get(), {100, 100, 0}, QXTSmartPointer<QXPathingDoor>(new TestPathingDoor));
  struct Case {
    bool doorNode;
    int32_t index;
    NiPoint3 point;
    float slack;
    int expected;
  };
  // The answer is 2 within the radius, 1 within the radius plus the slack and 0 otherwise. For a
  // plain goal 34 units count and 35 do not, though a slack of 256 turns 35 into 1. For a door
  // node 9 count and 11 do not. Height differences must stay below 180 either way, and index 0
  // gives 0 because the run ends at 1.
  const Case cases[] = {
      {false, 1, {134, 100, 0}, 0, 2},    {false, 1, {135, 100, 0}, 0, 0},  {false, 1, {135, 100, 0}, 256, 1},
      {false, 1, {100, 100, 179.9f}, 0, 2}, {false, 1, {100, 100, 180}, 0, 0}, {false, 1, {100, 100, -180}, 0, 0},
      {false, 0, {100, 100, 0}, 0, 0},    {true, 1, {109, 100, 0}, 0, 2},   {true, 1, {111, 100, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    w.solution.Get()->m_virtualNodes.Clear(false);
    w.solution.Get()->m_virtualNodes.Add(goal);
    w.solution.Get()->m_virtualNodes.Add(c.doorNode ? door : goal);
    w.solution.Get()->SetRun(0, 1);
    EXPECT_EQ(QXPathBuilder::GetGoalProximity(*w.request.Get(), *w.solution.Get(), c.index, c.point, c.slack),
              c.expected)
        << c.point.x << " " << c.point.z << " " << c.index;
  }
}

TEST(QXPathBuilder, NavmeshPassesFollowTheRetryCountAndSkipTheStraightLineWhenAsked) {
  PathingReportCapture capture;
  struct Case {
    uint16_t retries;
    uint8_t goalOwnerByte;
    bool hideAreas;
    const char* passLine;
    bool straightLine;
  };
  // The retry count is held between 1 and 5: 0 becomes one pass, 9 becomes five and 3 stays. Owner
  // byte 0x04 or 0x08 on the goal, or hide areas on the request, skip the straight-line check. In
  // the last case that check runs and succeeds, so there is no pass line to look for.
  const Case cases[] = {{0, 0x04, false, "0 Pass 0 of 1", false},
                        {9, 0x08, false, "0 Pass 0 of 5", false},
                        {3, 0x00, true, "0 Pass 0 of 3", false},
                        {3, 0x00, false, nullptr, true}};
  for (const Case& c : cases) {
    SegmentWorld w({});
    w.request.Get()->m_retryCount = c.retries;
    w.request.Get()->m_goal.m_location.m_ownerByte = c.goalOwnerByte;
    if (c.hideAreas) w.request.Get()->m_hideAreas = QXTSmartPointer<QXNavmeshHideAreas>(new QXNavmeshHideAreas);
    const QXPathingLocation start = w.world.At(0, {50, 50, 0});
    const QXPathingLocation goal = w.world.At(0, {250, 130, 0});
    w.solution.Get()->m_virtualNodes.Add(QXVirtualPathingNode(start));
    w.solution.Get()->m_virtualNodes.Add(QXVirtualPathingNode(goal));
    w.solution.Get()->SetRun(0, 1);
    // The step takes the table of loaded navmeshes as an argument, so a test that skips the full
    // build has to fill one itself.
    QXLoadedNavmeshTable table;
    table.Fill();
    EXPECT_EQ(w.builder->AddNodesFromNavmesh(start, goal, 0, 1, table), QXPathBuilder::kComplete);
    EXPECT_EQ(w.log.Has("0 Running straight-line check first"), c.straightLine) << c.retries;
    if (c.passLine != nullptr) {
      EXPECT_TRUE(w.log.Has(c.passLine)) << c.passLine;
    }
    EXPECT_GE(w.solution.Get()->GetPathNodeCount(), 2u);
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathBuilder, ASinglePassThatWouldWidenTheSearchIsLeftUndecided) {
  PathingReportCapture capture;
  // The two navmeshes do not touch: the search cannot reach the goal.
  SegmentWorld w({});
  const QXPathingLocation from = w.world.At(0, {50, 50, 0});
  const QXPathingLocation to = w.world.At(1, {2250, 250, 0});
  w.solution.Get()->m_virtualNodes.Add(QXVirtualPathingNode(from));
  w.solution.Get()->m_virtualNodes.Add(QXVirtualPathingNode(to));
  w.solution.Get()->SetRun(0, 1);
  // One pass leaves no room for a second try with more navmeshes, and the owner byte below keeps
  // the straight-line check out of the way.
  w.request.Get()->m_retryCount = 1;
  w.request.Get()->m_goal.m_location.m_ownerByte = 0x04;
  QXLoadedNavmeshTable table;
  table.Fill();
  // The failed search asks for another pass with a wider choice, but the loop is over. No branch
  // has set a result, so the answer stays undecided and both reports appear.
  EXPECT_EQ(w.builder->AddNodesFromNavmesh(from, to, 0, 1, table), QXPathBuilder::kUndecided);
  EXPECT_TRUE(w.log.Has("1 Triangle Search failed, will try to use more navmeshes"));
  EXPECT_EQ(capture.Count("Invalid state during loop"), 1);
  EXPECT_EQ(capture.Count("Bad logic in AddNodesFromNavmesh"), 1);
}

TEST(QXPathBuilder, AnIncompleteTrianglePathIsSmoothedWhenItEndsNearTheGoal) {
  PathingReportCapture capture;
  for (const float offset : {0.0f, 200.0f}) {
    SegmentWorld w({});
    const QXPathingLocation from = w.world.At(0, {50, 50, 0});
    const QXPathingLocation to = w.world.At(1, {2250, 250, 0});
    QXTriLocationArray triangles;
    QXEdgeHandleArray edges;
    QXTArray<QXNavmeshInfo*> list;
    list.Add(w.world.infos[0].get());
    list.Add(w.world.infos[1].get());
    // A trial run to learn where the search stops. It fails, since the navmeshes do not touch, but
    // still hands back the triangles up to its nearest approach.
    ASSERT_FALSE(w.builder->RunTriangleSearch(from, to, {}, triangles, edges, list));
    ASSERT_GT(triangles.GetSize(), 0u);
    // The virtual goal stands where the searched path ends (or 200 beyond).
    NiPoint3 end = triangles[triangles.GetSize() - 1].point;
    end.y += offset;
    w.solution.Get()->m_virtualNodes.Add(QXVirtualPathingNode(from));
    // Just the virtual node is moved; the search below still aims at the unreachable location to,
    // so it ends in the same place as the trial.
    QXVirtualPathingNode goal(to);
    goal.m_location.m_position = end;
    w.solution.Get()->m_virtualNodes.Add(goal);
    w.solution.Get()->SetRun(0, 1);
    w.request.Get()->m_goal.m_location.m_ownerByte = 0x04;
    QXLoadedNavmeshTable table;
    table.Fill();
    w.builder->AddNodesFromNavmesh(from, to, 0, 1, table);
    // With offset 0 the end lies on the goal node and counts as within the radius. At 200 it is
    // outside but still near enough to count as close, and both are smoothed.
    EXPECT_EQ(w.log.Has("0 Incomplete triangle path ends within goal radius, will attempt to smooth it"), offset == 0)
        << offset;
    EXPECT_EQ(w.log.Has("0 Incomplete triangle path is close to goal radius, will attempt to smooth it"), offset != 0)
        << offset;
    EXPECT_TRUE(w.log.Has("0 Running Pathsmoother"));
  }
}

TEST(QXPathBuilder, ASecondPassWithoutNewBadEdgesEndsThePasses) {
  PathingReportCapture capture;
  for (const bool allowIncomplete : {true, false}) {
    // The segment ends before the run's last node, so its end is never "within the goal radius".
    SegmentWorld w({});
    const QXPathingLocation from = w.world.At(0, {50, 50, 0});
    const QXPathingLocation to = w.world.At(0, {250, 130, 0});
    for (const auto& location : {from, to, to}) w.solution.Get()->m_virtualNodes.Add(QXVirtualPathingNode(location));
    // The segment ends at node 1 while the run ends at node 2. The goal proximity of node 1 is
    // therefore 0, and the smoothed path does not count as complete.
    w.solution.Get()->SetRun(0, 2);
    w.request.Get()->m_goal.m_location.m_ownerByte = 0x04;
    // Replaces the flags as a whole, so the dummy node flag set by BuilderWorld is gone too.
    w.request.Get()->m_pathFlags = allowIncomplete ? QXPathingRequest::kAllowIncomplete : 0;
    QXLoadedNavmeshTable table;
    table.Fill();
    const int result = w.builder->AddNodesFromNavmesh(from, to, 0, 1, table);
    EXPECT_TRUE(w.log.Has("0 Trying the search again"));
    EXPECT_TRUE(w.log.Has("0 Pass 1 of 3"));
    // Pass 1 finds the same bad edges as pass 0, so a third pass would repeat it and is not
    // started.
    EXPECT_FALSE(w.log.Has("0 Pass 2 of 3"));
    if (allowIncomplete) {
      // The same outcome gives either answer: with the flag the nodes found so far are kept,
      // without it the solution is left with none.
      EXPECT_EQ(result, QXPathBuilder::kIncompleteAccepted);
      EXPECT_GE(w.solution.Get()->GetPathNodeCount(), 2u);
    } else {
      EXPECT_EQ(result, QXPathBuilder::kNodesFailed);
      EXPECT_EQ(w.solution.Get()->GetPathNodeCount(), 0u);
    }
  }
}

// The number of log lines that are exactly line.
int CountLines(const RecordingLog& log, const std::string& line) {
  int count = 0;
  for (const std::string& l : log.m_lines) count += l == line ? 1 : 0;
  return count;
}

TEST(QXPathBuilder, TheTriangleSearchLeavesTheTrianglesItExpandedInTheSolution) {
  PathingReportCapture capture;
  SegmentWorld w({});
  const QXPathingLocation from = w.world.At(0, {60, 40, 0});
  const QXPathingLocation to = w.world.At(0, {850, 450, 0});
  // A reference into the solution, so the search, Clear and CopyTo below are all observed through
  // it.
  QXTArray<QXFastNavmeshTriLocation>& searched = w.solution.Get()->m_searchedTriangles;
  searched.Add(QXFastNavmeshTriLocation());  // left by an earlier search
  QXTriLocationArray triangles;
  QXEdgeHandleArray edges;
  QXTArray<QXNavmeshInfo*> list;
  list.Add(w.world.infos[0].get());
  // The search must drop the entry planted above, or the start's triangle would not come first.
  ASSERT_TRUE(w.builder->RunTriangleSearch(from, to, {}, triangles, edges, list));
  // Every triangle of the path but the goal's was expanded, the start's first.
  ASSERT_GE(searched.GetSize(), triangles.GetSize() - 1);
  EXPECT_EQ(searched[0].triangle, from.m_triangle);
  for (uint32_t i = 0; i < searched.GetSize(); ++i) EXPECT_EQ(searched[i].navmesh, w.world.meshes[0].get()) << i;
  // A cleared solution keeps them; a copy does not take them.
  const uint32_t count = searched.GetSize();
  w.solution.Get()->Clear();
  EXPECT_EQ(searched.GetSize(), count);
  QXTSmartPointer<QXPathingSolution> copy(QXPathingSolution::Create());
  w.solution.Get()->CopyTo(*copy.Get());
  EXPECT_TRUE(copy.Get()->m_searchedTriangles.IsEmpty());
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathBuilder, EdgesTooShortForTheActorBecomeBadEdgesThatLaterPassesSteerAround) {
  PathingReportCapture capture;
  // 5 x 5 squares with a wall down the middle column: a gap 40 units wide
  // on the straight line (its upper corners lowered from y = 300 to 240)
  // and an opening 100 wide at the top.
  PathingTestWorld world;
  // Squares (i, j) are column and row. Column 2 keeps rows 2 and 4, and a row has 6 vertices, so 3
  // * 6 + 2 is the corner at (200, 300). Moving it and its neighbour to y = 240 leaves square (2,
  // 2) 40 units high, from 200 to 240.
  world.Add(1, [](TestNavmesh& m) {
    m.BuildQuadMask(5, [](uint32_t i, uint32_t j) { return i != 2 || j == 2 || j == 4; });
    m.MoveVertex(3 * 6 + 2, {200, 240, 0});
    m.MoveVertex(3 * 6 + 3, {300, 240, 0});
    // Built after the vertices have moved, so that the lookup grid fits the final shape.
    m.BuildGrid();
  });
  struct Case {
    const char* name;
    float radius;
    int result;
    std::vector<std::string> lines;
  } const cases[] = {
      {"a narrow actor passes", 10, QXPathBuilder::kComplete, {"0 Path Smoothing completed"}},
      // The gap's two edges (40 < 2 x (35 + 5)) go bad; the second pass takes the opening.
      {"a wide actor goes round the narrow edge on the second pass", 35, QXPathBuilder::kComplete,
       {"1 Path Smoothing failed and returned 2 bad nodes", "0 Trying the search again", "0 Pass 1 of 3",
        "0 Path Smoothing completed"}},
      // Every edge of each corridor shorter than 250 goes bad, and the list grows each pass.
      {"no edge lets a wider actor through: each pass finds new bad edges", 120, QXPathBuilder::kNodesFailed,
       {"1 Path Smoothing failed and returned 8 bad nodes", "1 Path Smoothing failed and returned 26 bad nodes",
        "1 Path Smoothing failed and returned 30 bad nodes"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLog log;
    auto request = QXTSmartPointer<QXPathingRequest>(QXPathingRequest::Create());
    auto solution = QXTSmartPointer<QXPathingSolution>(QXPathingSolution::Create());
    request.Get()->SetLog(&log);
    request.Get()->m_actorRadius = c.radius;
    // No dummy nodes and no incomplete paths, so a failure shows as kNodesFailed.
    request.Get()->m_pathFlags = 0;
    // Skips the straight-line check, so the triangle search and the smoother have to do the work.
    request.Get()->m_goal.m_location.m_ownerByte = 0x04;
    // Both ends lie at y = 220, level with the gap, so the first pass is drawn to it rather than
    // to the opening at the top.
    const QXPathingLocation from = world.At(0, {40, 220, 0});
    const QXPathingLocation to = world.At(0, {460, 220, 0});
    for (const auto& location : {from, to}) solution.Get()->m_virtualNodes.Add(QXVirtualPathingNode(location));
    solution.Get()->SetRun(0, 1);
    QXLoadedNavmeshTable table;
    table.Fill();
    QXPathBuilder builder(request, solution);
    EXPECT_EQ(builder.AddNodesFromNavmesh(from, to, 0, 1, table), c.result);
    // Exactly once: a message that came back in another pass would fail too.
    for (const std::string& line : c.lines) EXPECT_EQ(CountLines(log, line), 1) << line;
    if (c.result == QXPathBuilder::kComplete) {
      ASSERT_GE(solution.Get()->GetPathNodeCount(), 2u);
      EXPECT_EQ(solution.Get()->GetLastPathNode()->m_location.m_position, to.m_position);
    } else {
      EXPECT_EQ(solution.Get()->GetPathNodeCount(), 0u);
    }
    request.Get()->SetLog(nullptr);
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

}  // namespace

namespace {

TEST(QXPathBuilder, AnUnresolvedSegmentStartTriesTheRaycastSearchOnlyOnShortSpans) {
  PathingReportCapture capture;
  struct Case {
    float span;
    bool rayCasts;
    int searches;
    bool built;
  };
  // The span must be below 512, so 500 qualifies and 512 does not. In the third case the span is
  // short enough but the setting forbids ray casts, so no search is created.
  const Case cases[] = {{500, true, 1, true}, {512, true, 0, false}, {500, false, 0, false}};
  for (const Case& c : cases) {
    RaycastStandIn raycasts;
    SettingOverride useRayCasts(QXPathfindingSettings::UseRayCasts(), c.rayCasts);
    // The first node stands for its whole info, at its centre (600, 600).
    SegmentWorld w({});
    w.solution.Get()->m_virtualNodes.Add(QXVirtualPathingNode(w.world.infos[0].get()));
    w.solution.Get()->m_virtualNodes.Add(w.Exact(0, {600 - c.span, 600, 0}));
    w.solution.Get()->SetRun(0, 1);
    // Set beforehand so that both outcomes show: the ray-cast path leaves the flag alone, while
    // the failing path clears it.
    w.solution.Get()->m_incomplete = true;
    EXPECT_EQ(w.builder->BuildSegmentOnNavmeshes(0, 1), c.built) << c.span;
    EXPECT_EQ(RaycastStandIn::s_searches, c.searches) << c.span;
    // The line depends on the span alone: it is logged for 500 units even when the setting then
    // prevents the search.
    EXPECT_EQ(w.log.Has("0 Trying Raycast search to build path"), c.span < 512) << c.span;
    if (c.built) {
      // The ray-cast path stands; the incomplete flag is left as it was.
      EXPECT_TRUE(w.log.Has("0 Raycast search succeeded"));
      EXPECT_TRUE(w.solution.Get()->m_incomplete);
      EXPECT_FALSE(w.log.Has("0 Running navmesh search"));
      // The stand-alone ray-cast path has one location, and no node for the start is added to it.
      ASSERT_EQ(w.solution.Get()->GetPathNodeCount(), 1u);
    } else {
      EXPECT_TRUE(w.log.Has("2 Could not find a valid start triangle for the search"));
      EXPECT_FALSE(w.solution.Get()->m_incomplete);
    }
  }
}

TEST(QXPathBuilder, WithRayCastsOffAnEndBesideTheNavmeshStepsOntoItsClosestOpenEdge) {
  PathingReportCapture capture;
  RaycastStandIn raycasts;
  SettingOverride useRayCasts(QXPathfindingSettings::UseRayCasts(), false);
  SegmentWorld w({});
  // The navmesh begins at y = 0, so this point lies 20 units outside its lower border.
  const QXPathingLocation beside({150, -20, 0}, w.world.infos[0].get());
  QXPathBuilder::LocationList list;
  QXPathBuilder::EdgeRecordArray records;
  ASSERT_EQ(w.builder->GetOntoNavmesh(beside, list, true, records), QXPathBuilder::kAnswered);
  // The location itself comes first, then the point it steps onto.
  ASSERT_EQ(list.GetSize(), 2u);
  // Where the way to the edge triangle's centroid crosses the edge, a tenth of the way on.
  const NiPoint3& onto = list[1].m_position;
  EXPECT_GT(onto.y, 0.0f);
  // The centroid of a triangle on the lower border lies at y = 33.3, and a tenth of the way there
  // from the edge is about 3.3.
  EXPECT_LT(onto.y, 10.0f);
  EXPECT_NEAR(onto.x, 150.0f, 20.0f);
  EXPECT_NE(list[1].m_triangle, QXPathingLocation::kNoTriangle);
  EXPECT_TRUE(w.log.Has("0 Closest open edge is at "));
  EXPECT_EQ(RaycastStandIn::s_searches, 0);
  // No open edge within the height band or the goal radius.
  QXPathBuilder::LocationList none;
  const QXPathingLocation far({150, -200, 1000}, w.world.infos[0].get());
  EXPECT_EQ(w.builder->GetOntoNavmesh(far, none, true, records), QXPathBuilder::kFailed);
  EXPECT_TRUE(w.log.Has("2 Could not find any open edges nearby"));
}

TEST(QXPathBuilder, TheExitPortalIsTheOneNearestTheGoalThatTheActorFits) {
  PathingReportCapture capture;
  SegmentWorld w({});
  TestNavmesh& mesh = *w.world.meshes[0];
  // Right-hand squares of rows 1 and 9 lead into the small navmesh.
  const uint16_t low = uint16_t(2 * (1 * 12 + 11));
  const uint16_t high = uint16_t(2 * (9 * 12 + 11));
  mesh.SetPortal(low, 1, 2, 0);
  mesh.SetPortal(high, 1, 2, 0);
  QXVirtualPathingNode node(w.world.infos[0].get());
  const QXVirtualPathingNode next(w.world.infos[1].get());
  // At y = 950 the goal is level with row 9, so the high portal is the nearer one and wins unless
  // the actor does not fit.
  w.request.Get()->m_goal.m_location.m_position = NiPoint3(1300, 950, 0);
  struct Case {
    float actorRadius;
    bool highIsLarge;
    uint16_t expected;
  };
  // Triangle flag 0x10 does not turn away an actor of radius 35 or 150. At 200 it rules out the
  // high portal, and the search settles for the low one, which is farther from the goal.
  const Case cases[] = {{35, false, high}, {35, true, high}, {150, true, high}, {200, true, low}};
  for (const Case& c : cases) {
    w.request.Get()->m_actorRadius = c.actorRadius;
    QXNavmeshTriangle* record = mesh.GetTriangle(high);
    // The mesh is shared by the cases, so the bit is cleared as well as set.
    record->flags = c.highIsLarge ? (record->flags | 0x10u) : (record->flags & ~0x10u);
    QXPathingLocation exit;
    ASSERT_TRUE(w.builder->FindExitPoint(node, next, exit)) << c.actorRadius;
    EXPECT_EQ(exit.m_triangle, c.expected) << c.actorRadius;
    // The exit point is the centre of the portal's triangle, not a point on its edge.
    EXPECT_FLOAT_EQ(exit.m_position.x, mesh.GetTriangleCenter(c.expected).x);
  }
  EXPECT_TRUE(w.log.Has("0 Searching through the list of Portals from navmesh 00000001 to navmesh 00000002"));
  EXPECT_TRUE(w.log.Has("0 Found valid portal"));
}

TEST(QXPathBuilder, ASegmentEndHandsOnItsDoorMessageOrJoinsTheNextNodeAsATransition) {
  PathingReportCapture capture;
  for (const bool door : {true, false}) {
    SegmentWorld w({});
    auto& nodes = w.solution.Get()->m_virtualNodes;
    nodes.Add(w.Exact(0, {50, 50, 0}));
    if (door) {
      nodes.Add(QXVirtualPathingNode(w.world.infos[0].get(), {250, 130, 0},
                                     QXTSmartPointer<QXPathingDoor>(new TestPathingDoor)));
      // The node was made from a bare position, so its triangle has to be looked up before the
      // segment can end there.
      nodes[1].m_location.ResolveTriangleDefault();
    } else {
      nodes.Add(w.Exact(0, {250, 130, 0}));
      // Standing for its whole info, the next node asks for no exit point.
      nodes.Add(QXVirtualPathingNode(w.world.infos[0].get()));
    }
    w.solution.Get()->SetRun(0, int32_t(nodes.GetSize()) - 1);
    ASSERT_TRUE(w.builder->BuildSegmentOnNavmeshes(0, 1)) << door;
    const QXPathingNode& last = *w.solution.Get()->GetLastPathNode();
    // The door case passes the door's message to the last path node. The other case has no door,
    // so the path goes on to the next node and is marked as a transition.
    EXPECT_EQ(bool(last.m_message), door);
    EXPECT_EQ(last.IsTransition(), !door);
    if (!door) {
      // The next node stands at its info's centre (600, 600), so the last path node lies there and
      // not at the segment's end at x = 250.
      EXPECT_FLOAT_EQ(last.m_location.m_position.x, 600.0f);
    }
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXPathBuilder, AFailingNavmeshSegmentFallsBackToDummyNodesOnlyWhenTheRequestAllows) {
  PathingReportCapture capture;
  for (const bool dummies : {true, false}) {
    BuilderWorld w;
    w.Between({50, 50, 0}, 0, {250, 130, 0}, 0);
    if (!dummies) w.request.Get()->m_pathFlags &= uint16_t(~QXPathingRequest::kDummyNodes);
    // A rebuild whose first node stands for its whole info: no start triangle.
    w.solution.Get()->m_virtualNodes.Add(QXVirtualPathingNode(w.world.infos[0].get()));
    // The ends are about 586 units apart, from (600, 600) to (250, 130). That is over the 512
    // limit of the ray-cast search, so it cannot rescue the segment.
    w.solution.Get()->m_virtualNodes.Add(QXVirtualPathingNode(w.world.At(0, {250, 130, 0})));
    EXPECT_EQ(w.Build(), dummies);
    if (dummies) {
      ASSERT_EQ(w.solution.Get()->GetPathNodeCount(), 2u);
      // The dummy nodes stand at the virtual nodes' own positions: the first one at the info's
      // centre, x = 600.
      EXPECT_FLOAT_EQ(w.solution.Get()->GetFirstPathNode()->m_location.m_position.x, 600.0f);
    } else {
      EXPECT_TRUE(w.log.Has("2 Could not build detailed path for loaded virtual nodes 0 through 1"));
      EXPECT_EQ(w.solution.Get()->GetPathNodeCount(), 0u);
    }
  }
}

TEST(QXPathing, TheInfoPathIsTheReverseSearchTurnedAroundWhenItReachesTheStart) {
  PathingReportCapture capture;
  BuilderWorld w;
  const uint32_t one = 1, two = 2;
  // Adjacency is set in both directions, because a search from the goal crosses from info 2 to
  // info 1.
  w.world.infos[0]->SetAdjacency(&two, 1, nullptr, 0);
  w.world.infos[1]->SetAdjacency(&one, 1, nullptr, 0);
  for (const bool road : {false, true}) {
    // A road info at the start stops the forward search at once.
    w.world.infos[0]->m_flags = road ? QXNavmeshInfo::kFlagRoad : 0;
    QXNavmeshInfoPath path;
    ASSERT_TRUE(QXPathing::FindNavmeshInfoPath(nullptr, w.world.At(0, {50, 50, 0}), w.world.infos[0].get(),
                                               w.world.At(1, {2050, 50, 0}), w.world.infos[1].get(), path, false));
    ASSERT_EQ(path.m_nodes.GetSize(), 2u) << road;
    // The order runs from start to goal although the search that found it ran the other way.
    EXPECT_EQ(path.m_nodes[0], w.world.infos[0].get());
    EXPECT_EQ(path.m_nodes[1], w.world.infos[1].get());
    // One link between two nodes: a path has one link fewer than it has infos.
    EXPECT_EQ(path.m_links.GetSize(), 1u);
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

}  // namespace
