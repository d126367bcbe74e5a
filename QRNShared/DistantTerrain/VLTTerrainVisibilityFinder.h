#pragma once
// VLTTerrainVisibilityFinder: computes, for exterior cells of a worldspace,
// which distant-terrain nodes can be seen from anywhere in the cell, and
// gives each cell the result as its terrain visibility data. It force-loads
// the whole LOD of the worldspace at the smallest level into a temporary
// manager, puts sixteen viewpoints into the cell, keeps near nodes, drops far
// ones and sends the rest, grouped by direction, as occlusion queries to its
// test threads. UI thread (the test threads hand their device work back to
// it through the UI thread queue).

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"

class QRNWorldSpace;
class QXOcclusionQuery;
class QXRenderTargetGroup;
class VLTTerrainManager;
class VLTTerrainNode;
class VLTTerrainVisibilityFinderTestThread;
class VisibilityBits;

class VLTTerrainVisibilityFinder {
 public:
  // Nodes nearer than this are always seen; farther than the far one never.
  static constexpr float kNearDistance = 10240.0f;
  static constexpr float kFarDistance = 353840.0f;
  // Queued nodes in directions closer than this (radians) share a query group.
  static constexpr float kGroupAngle = 0.4f;
  static constexpr uint32_t kTargetWidth = 1024;
  static constexpr uint32_t kTargetHeight = 576;
  static constexpr uint32_t kThreadCount = 1;
  static constexpr uint32_t kThreadStackSize = 16 * 1024;
  // The most cells one run takes on.
  static constexpr int64_t kMaximumCells = 65536;

  // A set of nodes seen in about one direction from one viewpoint.
  struct QueryGroup {
    std::vector<VLTTerrainNode*> nodes;
    // Nodes already known to be seen from the cell: drawn first, without a
    // query, so that what lies behind them stays hidden.
    std::vector<VLTTerrainNode*> occluders;
    NiPoint3 viewpoint;
    NiPoint3 direction;
    bool saveImage = false;
  };
  enum class NodeTest { kVisible, kHidden, kQuery };

  // Saves "bShowLODInEditor:TerrainManager" and shows LOD, starts the test
  // threads once, force-loads all LOD and lists the nodes of the smallest level.
  explicit VLTTerrainVisibilityFinder(QRNWorldSpace* worldSpace);
  // Waits for the test threads, frees what is pending, unloads the LOD and
  // puts the preference back. The test threads stay for the next finder.
  ~VLTTerrainVisibilityFinder();
  VLTTerrainVisibilityFinder(const VLTTerrainVisibilityFinder&) = delete;
  VLTTerrainVisibilityFinder& operator=(const VLTTerrainVisibilityFinder&) = delete;

  // Computes and stores the visibility of the loaded exterior cell (x, y);
  // a cell that is not loaded is skipped.
  void ComputeCell(int16_t x, int16_t y);

  // ---- The steps of a cell (for the tests as well) ----
  // The sixteen viewpoints of the cell: 512 over the land (or the objects)
  // at four by four points spaced 4095 / 3 apart.
  std::vector<NiPoint3> ComputeViewpoints(int16_t x, int16_t y) const;
  // The distance rule.
  static NodeTest Classify(float distance);
  // The 2D distance from the point to the node's square (0 inside).
  static float DistanceTo(const NiPoint3& point, const VLTTerrainNode& node);
  // Files node into the group of the same viewpoint whose direction is
  // nearest to direction (unit) below the group angle, or a new group.
  static void AddToGroups(std::vector<QueryGroup>& groups, VLTTerrainNode* node, const NiPoint3& viewpoint,
                          const NiPoint3& direction);
  // Applies the rules to every listed node from viewpoint: nodes without a
  // loaded chunk are cleared, near ones set, far ones left, the rest grouped,
  // each group's nodes farthest first (the test thread draws from the end);
  // the nodes whose bits are set become every group's occluders.
  void PlanQueries(const NiPoint3& viewpoint, VisibilityBits& bits, std::vector<QueryGroup>& groups) const;
  // Hands the groups to idle test threads in order, collecting ready results
  // after the first and every sixteenth one; then waits and collects all.
  void DispatchGroups(std::vector<QueryGroup>& groups, VisibilityBits& bits);

  // ---- The test renderer's side ----
  // Until every test thread is idle, running the UI thread's queued calls.
  static void WaitForTestThreads();
  // Reads the pending queries into bits (a result above 0 sets the node's
  // bit); with wait, asks a query without an answer again every 15 ms up to
  // ten times, then counts it seen. Each answered query is freed once.
  void CollectQueryResults(VisibilityBits& bits, bool wait);
  // Above the smallest level a node is seen exactly when a child is.
  static void PropagateVisibility(VLTTerrainNode* node, VisibilityBits& bits);
  // Logs "Cell x, y: n / m LOD nodes are visible from this cell."; answers n.
  uint32_t ReportCellVisibility(const VisibilityBits& bits) const;
  static void ForceLoadAllLOD(VLTTerrainVisibilityFinder* finder);
  static void UnloadAllLOD(VLTTerrainVisibilityFinder* finder);
  // Stores a new query for the node's slot; a query the slot still holds is
  // read into the current cell's bits first (waiting). UI thread.
  void StoreQuery(uint32_t index, std::unique_ptr<QXOcclusionQuery> query);
  // Program end: stops and joins the test threads.
  static void ShutdownTestThreads();

  QRNWorldSpace* GetWorldSpace() const { return m_worldSpace; }
  VLTTerrainManager* GetManager() const { return m_manager.get(); }
  const std::vector<VLTTerrainNode*>& GetNodes() const { return m_nodes; }
  std::vector<std::unique_ptr<QXOcclusionQuery>>& GetPendingQueries() { return m_pendingQueries; }
  QXRenderTargetGroup* GetRenderTarget() const { return m_target; }
  std::recursive_mutex& GetRenderLock() { return m_renderLock; }
  bool GetSavedShowLOD() const { return m_savedShowLOD; }

 private:
  // Reads slot index into bits (lock held); true when it was answered and freed.
  bool ResolveQuery(uint32_t index, VisibilityBits& bits, bool wait);

  QRNWorldSpace* m_worldSpace;
  std::unique_ptr<VLTTerrainManager> m_manager;
  int16_t m_cellX = 0;
  int16_t m_cellY = 0;
  std::mutex m_lock;
  std::recursive_mutex m_renderLock;
  bool m_savedShowLOD = false;
  std::vector<VLTTerrainNode*> m_nodes;
  std::vector<std::unique_ptr<QXOcclusionQuery>> m_pendingQueries;
  QXRenderTargetGroup* m_target = nullptr;
  NiPointer<NiNode> m_lodWorld;
  VisibilityBits* m_currentBits = nullptr;
};
