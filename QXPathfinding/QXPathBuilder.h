#pragma once
// QXPathBuilder: turns one pathing request into its solution in two levels:
// the high-level chain of virtual nodes over navmesh infos (teleport doors
// become node pairs), then per run of loaded virtual nodes the detailed path
// nodes, navmesh segment by navmesh segment, with dummy nodes at the virtual
// nodes where no navmesh segment can be built. Lives for one build on the
// building thread; takes no lock of its own. Every step reports to the
// request's log.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXFastNavmeshEdgeHandle.h"
#include "QXPathfinding/QXNavmeshInfoEdgeLocation.h"
#include "QXPathfinding/QXPathBuilderBase.h"
#include "QXPathfinding/QXPathSmootherPOV.h"
#include "QXPathfinding/QXPathingGroundCheck.h"
#include "QXPathfinding/QXPathingLocation.h"
#include "QXSystem/QXTSmartPointer.h"

// The source name of the builder's reports.
#define QX_PATH_BUILDER_FILE "QXPathfinding\\QXPathBuilder"

class IQXPathingLog;
class QXLoadedNavmeshTable;
class QXNavmeshInfo;
class QXPathingDoor;
class QXPathingRequest;
class QXPathingSolution;
class QXVirtualPathingNode;

class QXPathBuilder : public QXPathBuilderBase {
 public:
  // The memory context of a build.
  static constexpr int kMemoryContext = 74;

  // A stretch of virtual nodes detailed one way: over the navmeshes or by dummy nodes.
  struct Segment {
    int32_t first = 0;
    int32_t last = 0;
    bool useNavmeshes = false;
  };
  using SegmentArray = QXTArray<Segment, QXScrapArrayAllocator>;
  using LocationList = QXTArray<QXPathingLocation, QXScrapArrayAllocator>;
  using EdgeRecordArray = QXTArray<QXNavmeshInfoEdgeLocation>;
  using BadEdgeList = QXBadEdgeArray;
  using InfoList = QXTArray<QXNavmeshInfo*>;

  // Answers of the steps that may wait for the path manager.
  enum StepCode { kPending = 0, kAnswered = 1, kFailed = 2 };
  // Answers of AddNodesFromNavmesh.
  enum NodesResult { kUndecided = -1, kComplete = 0, kIncompleteAccepted = 1, kNodesFailed = 2 };
  // Answers of GetGoalProximity.
  enum Proximity { kFar = 0, kNearRadius = 1, kWithinRadius = 2 };

  QXPathBuilder(const QXTSmartPointer<QXPathingRequest>& request, const QXTSmartPointer<QXPathingSolution>& solution);
  ~QXPathBuilder() override;
  QXPathBuilder(const QXPathBuilder&) = delete;
  QXPathBuilder& operator=(const QXPathBuilder&) = delete;

  // True when both levels were built completely; a false result may still
  // leave a partial path, told by the solution's incomplete flag.
  bool Build() override;

  // The request's log, or the null log without a request.
  IQXPathingLog& GetLog() const;

  bool BuildHighLevelPath(QXNavmeshInfo* startInfo, QXNavmeshInfo* goalInfo);
  bool BuildNavMeshInfoPath(QXNavmeshInfo* startInfo, QXNavmeshInfo* goalInfo);
  // Details the run of loaded nodes starting at from; true when nothing is loaded there.
  bool BuildDetailedRun(int32_t from);
  bool FindLoadedNodeRun(int32_t from, int32_t& first, int32_t& last) const;
  bool BuildSegments();
  bool SplitIntoSegments(SegmentArray& out);
  // A path node at each virtual node (info centres for inexact ones); always true.
  bool BuildSegmentFromDummyNodes(int32_t first, int32_t last);

  // One navmesh segment: true when its path nodes were appended and the
  // solution's incomplete flag is clear.
  bool BuildSegmentOnNavmeshes(int32_t first, int32_t last);
  // Where the navmesh search of the segment starts or ends (the list's last
  // location), and the locations leading there; a StepCode.
  int ResolveSegmentStart(int32_t index, LocationList& out, EdgeRecordArray& records);
  int ResolveSegmentGoal(int32_t index, LocationList& out, EdgeRecordArray& records);
  bool FindEntryPoint(const QXVirtualPathingNode& previous, QXVirtualPathingNode& node, QXPathingLocation& out);
  bool FindExitPoint(QXVirtualPathingNode& node, const QXVirtualPathingNode& next, QXPathingLocation& out);
  int GetOntoNavmesh(const QXPathingLocation& location, LocationList& out, bool startSide, EdgeRecordArray& records);
  bool FindClosestOpenEdge(const QXPathingLocation& location, QXPathingLocation& out, bool startSide);
  bool ApproachGoalFromEdge(int32_t goalIndex, const EdgeRecordArray& records, LocationList& out);
  int RunRaycastSearch(const QXPathingLocation& from, const QXPathingLocation& to, LocationList& out);

  // The smoothed path between two locations on loaded navmeshes, in up to
  // five passes; a NodesResult.
  int AddNodesFromNavmesh(const QXPathingLocation& start, const QXPathingLocation& goal, int32_t first, int32_t last,
                          const QXLoadedNavmeshTable& table);
  // How near point lies to virtual node index (only the run's last one counts).
  static int GetGoalProximity(const QXPathingRequest& request, const QXPathingSolution& solution, int32_t index,
                              const NiPoint3& point, float slack);
  void CollectSearchNavmeshes(int pass, InfoList& list, int32_t first, const QXPathingLocation& start, int32_t last,
                              const QXPathingLocation& goal, const QXLoadedNavmeshTable& table);
  void CollectPathNavmeshes(InfoList& list, int32_t first, const QXPathingLocation& start, int32_t last,
                            const QXPathingLocation& goal, const QXLoadedNavmeshTable& table);
  void AddNeighbourNavmeshes(InfoList& list, QXNavmeshInfo& info, const QXPathingLocation& location,
                             const QXLoadedNavmeshTable& table);
  static void AddLoadedNavmeshesToMap(InfoList& list, const QXLoadedNavmeshTable& table);
  // The triangle path from start to goal over the listed infos' navmeshes,
  // bad edges priced higher; the triangles it expanded become the
  // solution's searched triangles.
  bool RunTriangleSearch(const QXPathingLocation& start, const QXPathingLocation& goal, const BadEdgeList& badEdges,
                         QXTriLocationArray& triangles, QXEdgeHandleArray& edges, const InfoList& list);
  // Smooths the triangle path into path nodes; the edges at which smoothing
  // failed are appended to badEdges.
  bool RunPathSmoother(const QXPathingLocation& start, const QXPathingLocation& goal, BadEdgeList& badEdges,
                       const QXTriLocationArray& triangles, const QXEdgeHandleArray& edges);
  bool CheckStraightLineFirst(const QXPathingLocation& start, const QXPathingLocation& goal);
  static void AddTriangleCenterNodes(const QXTriLocationArray& triangles, QXPathingSolution& solution);

 private:
  // Appends the door's two side nodes between infos from and to; false,
  // reported, when either side cannot be located.
  bool AppendDoorNodes(const QXTSmartPointer<QXPathingDoor>& door, QXNavmeshInfo* from, QXNavmeshInfo* to);
  // Node last's door message onto the last path node, or the next node as a transition node.
  void JoinSegmentEnd(int32_t last);
  // Appends each location as a path node with no message and a zero tangent.
  void AppendLocations(const LocationList& locations, uint32_t begin, uint32_t end);
  // Runs a ground check to its answer; its locations into out when found.
  static int RunRaycastToAnswer(const QXPathingGroundCheckTask& record, bool repeat, LocationList& out);

  QXTSmartPointer<QXPathingRequest> m_request;
  QXTSmartPointer<QXPathingSolution> m_solution;
};
