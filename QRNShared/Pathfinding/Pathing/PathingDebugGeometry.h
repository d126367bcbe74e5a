#pragma once
// PathingDebugGeometry: the scene-graph display of a test path request: the
// start and end markers joined by a segment, the solution's path as a
// ribbon, the goal disc, the avoid nodes and, as the data's display mode
// asks, the search's triangle costs and the solution's debug records. Green
// for a path, yellow when the path is incomplete, red when the request
// failed. Built under a root named "Path Debug Geometry" that hangs under the
// navmesh render root. Display only; counted; UI thread.

#include <cstdint>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"

class PathingDebugGeometryData;

class PathingDebugGeometry : public NiRefObject {
 public:
  static constexpr const char* kRootName = "Path Debug Geometry";
  static constexpr const char* kLoadedPathName = "Loaded Path";
  static constexpr const char* kGoalName = "目标";
  static constexpr const char* kAvoidNodesName = "Avoid Nodes";
  // The alpha flags of every primitive: source alpha over inverse source alpha.
  static constexpr uint16_t kAlphaFlags = 237;

  PathingDebugGeometry() = default;
  ~PathingDebugGeometry() override;
  PathingDebugGeometry(const PathingDebugGeometry&) = delete;
  PathingDebugGeometry& operator=(const PathingDebugGeometry&) = delete;

  // Builds every element the data allows, updates the root's transforms and
  // hangs it under the navmesh render root (when that exists). True.
  bool Build(const PathingDebugGeometryData& data);
  // Detaches every element and the root from their parents and drops them.
  void Clear();
  // A segment from start to end in colour, finished as every element here
  // is (blended, unlit); the caller attaches it.
  static NiAVObject* MakeSegment(const NiPoint3& start, const NiPoint3& end, const NiColorA& colour);

  NiNode* GetRoot() const { return m_root; }
  NiNode* GetRequestNode() const { return m_request; }
  NiNode* GetLoadedPathNode() const { return m_loadedPath; }
  NiNode* GetGoalNode() const { return m_goal; }
  NiNode* GetAvoidNodesNode() const { return m_avoidNodes; }
  NiNode* GetTriangleCostsNode() const { return m_triangleCosts; }
  NiNode* GetSolutionRecordsNode() const { return m_solutionRecords; }

 private:
  void BuildRequest(const PathingDebugGeometryData& data);
  void BuildLoadedPath(const PathingDebugGeometryData& data);
  void BuildGoal(const PathingDebugGeometryData& data);
  void BuildAvoidNodes(const PathingDebugGeometryData& data);
  void BuildTriangleCosts(const PathingDebugGeometryData& data);
  void BuildSolutionRecords(const PathingDebugGeometryData& data);
  NiNode* MakeChild(NiPointer<NiNode>& slot, const char* name);

  NiPointer<NiNode> m_root;
  NiPointer<NiNode> m_request;
  NiPointer<NiNode> m_loadedPath;
  NiPointer<NiNode> m_goal;
  NiPointer<NiNode> m_avoidNodes;
  NiPointer<NiNode> m_triangleCosts;
  NiPointer<NiNode> m_solutionRecords;
  // The colour pair of the build.
  NiColorA m_dark;
  NiColorA m_bright;
};
