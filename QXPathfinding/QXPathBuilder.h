#pragma once
// QXPathBuilder: turns one pathing request into its solution in two levels:
// the high-level chain of virtual nodes over navmesh infos (teleport doors
// become node pairs), then per run of loaded virtual nodes the detailed path
// nodes, navmesh segment by navmesh segment, with dummy nodes at the virtual
// nodes where no navmesh segment can be built. Lives for one build on the
// building thread; takes no lock of its own. Every step reports to the
// request's log.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXPathBuilderBase.h"
#include "QXSystem/QXTSmartPointer.h"

class IQXPathingLog;
class QXNavmeshInfo;
class QXPathingRequest;
class QXPathingSolution;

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
  bool BuildSegmentOnNavmeshes(int32_t first, int32_t last);

 private:
  // Appends the door's two side nodes between infos from and to; false,
  // reported, when either side cannot be located.
  bool AppendDoorNodes(const QXTSmartPointer<class QXPathingDoor>& door, QXNavmeshInfo* from, QXNavmeshInfo* to);

  QXTSmartPointer<QXPathingRequest> m_request;
  QXTSmartPointer<QXPathingSolution> m_solution;
};
