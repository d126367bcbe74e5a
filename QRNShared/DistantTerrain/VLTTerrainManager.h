#pragma once
// VLTTerrainManager: a worldspace's distant terrain. It holds the quadtree
// of LOD nodes over the square of cells its LOD settings file describes, all
// nodes in one pool made at construction, and on every render-window frame
// of an exterior decides node by node which prebuilt LOD pieces load and
// show around the camera. Only one manager shows its LOD at a time (the
// current one). The first manager makes the shared LOD scene roots under
// the world manager's LOD root: the land root with the level roots "4", "8",
// "16" and "32", and the object root. UI thread; every update holds one
// recursive spin lock shared by all managers.

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"

class QRNObjectCELL;
class QRNObjectREFR;
class QRNWorldSpace;
class ShadowSceneNode;
class VLTTerrainChunk;
class VLTTerrainNode;

class VLTTerrainManager {
 public:
  static constexpr uint32_t kVisibilityLevel = 4;
  static constexpr uint32_t kTreeLevel = 4;

  // Reads the worldspace's LOD settings and builds the quadtree (none
  // without a valid file), and the shared roots when they are missing and
  // the world manager has a LOD root.
  explicit VLTTerrainManager(QRNWorldSpace* worldSpace);
  ~VLTTerrainManager();
  VLTTerrainManager(const VLTTerrainManager&) = delete;
  VLTTerrainManager& operator=(const VLTTerrainManager&) = delete;

  // The per-frame entry: with LOD shown, loads and attaches what the camera
  // at cameraPosition needs and unloads the rest. updateFlags has no further effect.
  void Update(const NiPoint3& cameraPosition, uint32_t updateFlags);
  // Unloads every part (everything) or all but the trees' data.
  void UnloadAll(bool everything, bool releaseTreeData);

  // The user's switch (and "bShowLODInEditor"); off unloads the current manager.
  static void SetShowLOD(bool show);
  static bool GetShowLOD();
  // The manager whose LOD shows (null: none).
  static VLTTerrainManager* GetCurrent();
  // The distant-terrain flag the land's shaders follow: the manager has a
  // quadtree, its worldspace no fixed dimensions, and LOD is on.
  bool ShowsDistantTerrain() const;
  // Where the land blends into the distant land, from the blend centre (the
  // loaded square's centre) out along x or y: over the last cell before the
  // loaded square's edge, so that the land meets the distant land at the edge.
  static void GetLandBlendRange(float* start, float* length);

  // The node of the level whose square holds the point (x and y), from the root; null when none.
  VLTTerrainNode* FindNode(const NiPoint3& point, uint32_t level) const;
  // The chunk of the first node down from the root holding the point whose
  // chunk is available and not split (or, with useOtherChunk, whose second
  // chunk is available); null without a root.
  VLTTerrainChunk* FindLoadedGeometry(const NiPoint3& point, bool useOtherChunk) const;
  // Marks the tree-level node of the cell's centre (or the reference's parent cell) for a tree refresh.
  void MarkCellForTreeRefresh(const QRNObjectCELL* cell);
  void MarkReferenceForTreeRefresh(const QRNObjectREFR* reference);
  // The next four pooled nodes, or null once the pool is exhausted.
  VLTTerrainNode* AllotChildNodes();
  // Every queued load of the LOD databases finished, then their release queues drained.
  void FlushDatabases();
  // FlushDatabases, then waits for the loads a loader thread still holds.
  void FinishRequestedLoads();
  // Adds every available chunk's scene node as "lod_land_x,y:level" and every
  // geometry of an available object block as "lod_obj_x,y:level" to the
  // shadow scene's named debug geometry.
  void AddDebugGeometryNames(ShadowSceneNode* culler) const;

  // ---- Shared roots ----
  // The level root of 4, 8, 16 or 32; else null.
  static NiNode* GetLevelRoot(uint32_t level);
  static bool HaveSharedRoots();
  // Sets / clears the app-culled bit of the land, object and tree roots.
  static void HideLODRoots();
  static void ShowLODRoots();
  // Program shutdown: the tree, object and land roots go, then the noise texture.
  static void ReleaseSharedRoots();
  // The segmented shapes' draw filter.
  static void SetSegmentedShapePassFilter(bool on);

  // ---- State ----
  QRNWorldSpace* GetWorldSpace() const { return m_worldSpace; }
  VLTTerrainNode* GetRoot() const { return m_root; }
  bool HasTree() const { return m_hasTree; }
  bool AreTreesInitialised() const { return m_treesInitialised; }
  int16_t GetOriginX() const { return m_originX; }
  int16_t GetOriginY() const { return m_originY; }
  uint32_t GetRootLevel() const { return m_rootLevel; }
  uint32_t GetMinLevel() const { return m_minLevel; }
  uint32_t GetMaxLevel() const { return m_maxLevel; }
  uint32_t GetPoolSize() const { return m_poolCount; }
  uint32_t GetNodeCount() const { return m_nodeCount; }
  // The node that the next construction numbers (construction order).
  uint32_t TakeNodeIndex() { return m_nodeCount++; }
  // Every node splits until it reaches level (the visibility tools' force load).
  void SetForcedLevelMode(bool on, uint32_t level) {
    m_forcedLevelMode = on;
    m_forcedLevel = level;
  }
  bool IsForcedLevelMode() const { return m_forcedLevelMode; }
  uint32_t GetForcedLevel() const { return m_forcedLevel; }

  // ---- The settings of the running update (squares of distances) ----
  struct UpdateSettings {
    float splitDistanceMult = 0.75f;
    float blockLevel0DistanceSquared = 20480.0f * 20480.0f;
    float blockLevel1DistanceSquared = 32768.0f * 32768.0f;
    float blockMaximumDistanceSquared = 100000.0f * 100000.0f;
    float treeLoadDistanceSquared = 25000.0f * 25000.0f;
    float distantLODMultiplier = 1.0f;
    uint32_t gridsToLoad = 5;
    int32_t gridCentreX = 0;
    int32_t gridCentreY = 0;
  };
  static const UpdateSettings& GetUpdateSettings();
  // Reads the settings into the cache (the update does it first).
  void RefreshSettings();
  // The loaded cells' land blends towards the distant land (on) or no longer.
  static void UpdateLoadedLandBlends(bool on);

 private:
  void CreateSharedRoots();
  void LoadTreeTypes();
  void UnloadTreeTypes();

  QRNWorldSpace* m_worldSpace;
  VLTTerrainNode* m_root = nullptr;
  int16_t m_originX = 0;
  int16_t m_originY = 0;
  uint32_t m_maxLevel = 0;
  uint32_t m_minLevel = 0;
  uint32_t m_rootLevel = 0;
  uint32_t m_blockVisibilityLevel = kVisibilityLevel;
  uint32_t m_treeLevel = kTreeLevel;
  bool m_hasTree = false;
  bool m_treesInitialised = false;
  bool m_forcedLevelMode = false;
  uint32_t m_forcedLevel = 0;
  uint32_t m_poolCount = 0;
  VLTTerrainNode* m_poolBegin = nullptr;
  VLTTerrainNode* m_poolNext = nullptr;
  VLTTerrainNode* m_poolEnd = nullptr;
  uint32_t m_nodeCount = 0;
  bool m_holdsLODRoot = false;
};
