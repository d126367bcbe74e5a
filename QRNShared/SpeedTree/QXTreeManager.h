#pragma once
// QXTreeManager: the one owner of the per-frame work on placed trees. It
// keeps the loaded world's tree nodes and leaf-animation nodes (not owned:
// the scene graph owns them), picks each visible tree's representation (its
// switch node's active child), animates the nearest visible trees in the
// wind (bone sway and the leaf flutter value the lighting shader reads) and
// redirects picks on a tree to the representation shown. Each tree form
// shares one counted TreeAnimationData among its registered nodes.
//
// Made once at start-up (Create) and destroyed at shutdown (Destroy). The
// lists are changed by the model loader's threads while the render window's
// frame runs Update on the UI thread: each list has its own lock, and the
// leaf lock is never held together with the tree lock.

#include <cstdint>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiSwitchNode.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QRNShared/SpeedTree/QXTreeNodeUtils.h"

class NiAVObject;
class NiCamera;
class NiMatrix3;
class NiCullingProcess;
class NiPoint3;
class NiSwitchNode;
class QRNObjectTREE;
class QXLeafAnimNode;
class QXTreeNode;
struct TreeAnimationData;

class QXTreeManager {
 public:
  // What the manager asks for the camera trees are animated for: the render
  // window's viewport installs one when it is made (not owned).
  class CullingCamera {
   public:
    virtual ~CullingCamera() = default;
    virtual NiCamera* GetCamera() const = 0;
  };

  // The singleton: Create asserts when one exists (and keeps it), Destroy
  // runs Shutdown and deletes it. UI thread.
  static QXTreeManager* Create();
  static void Destroy();
  static QXTreeManager* GetSingleton();

  QXTreeManager();
  ~QXTreeManager();
  QXTreeManager(const QXTreeManager&) = delete;
  QXTreeManager& operator=(const QXTreeManager&) = delete;

  // Takes the picker out of the picking system, drops every tree and frees the lists.
  void Shutdown();

  // Whether trees are shown and registered. The flag's global copy (the tree
  // nodes' display switch) answers IsEnabled, also before a manager exists;
  // SetEnabled sets both.
  static bool IsEnabled();
  static void SetEnabled(bool enabled);
  bool AreAnimationsEnabled() const { return m_animationsEnabled; }
  void SetAnimationsEnabled(bool enabled) { m_animationsEnabled = enabled; }
  // Kept for the preferences dialog only, which changes "bForceFullDetail:Trees" with it.
  bool GetForceFullDetail() const { return m_forceFullDetail; }
  void SetForceFullDetail(bool force);

  void SetCullingCamera(CullingCamera* camera) { m_cullingCamera = camera; }
  CullingCamera* GetCullingCamera() const { return m_cullingCamera; }

  // Wind scale = speed x 0.01 held to 0..0.1; the main shadow scene node's
  // wind value (read by the lighting shader) gets the speed as it is.
  void SetWindSpeed(float speed);
  float GetWindScale() const { return m_windScale; }

  // Derives a tree form's animation values from one of its slider values:
  // kind 0 the trunk value (b[0], b[2]), kind 1 the branch value (b[1],
  // b[3]-b[8]), kind 2 the leaf values (b[10], b[11]); other kinds nothing.
  static void SetTreeAnimationValue(QRNObjectTREE* tree, float value, int32_t kind);
  static void SetTreeAnimationValue(float (&block)[12], float value, int32_t kind);

  // Registration. InitTreeNode finds the node's switch node and sets its
  // shadow flag; AddTreeNode and AddLeafAnimNode register a node whose
  // reference's base object is a tree (nothing while trees are disabled);
  // RemoveTreeNode unregisters a tree node (releasing its tree's bone data)
  // or a leaf node. Any thread.
  void InitTreeNode(QXTreeNode* node);
  void AddTreeNode(QXTreeNode* node);
  void AddLeafAnimNode(QXLeafAnimNode* node);
  void RemoveTreeNode(NiAVObject* node);
  // Drops every node (between world loads and when the world goes).
  void RemoveAllTrees();
  // Every registered tree's switch node shows child min(index, last non-null child).
  void SetAllTreesLOD(uint32_t index);
  // The local map's mode: on, every tree shows its representation 1 (the
  // switch indices kept); off, each tree kept shows again what it showed.
  // A second on without an off keeps the first indices. UI thread.
  void SetMapMode(bool on);
  bool IsMapMode() const { return m_mapMode; }

  // The frame step (UI thread): representations by distance, then the wind
  // for the nearest trees. culling may be null (no visibility pass); skip
  // does nothing. Without a camera provider (or camera) the wind is not run.
  void Update(NiCullingProcess* culling, bool skip);

  // ---- The wind animation (also used on their own by tests and the benchmark) ----
  // Sorts the node's bones by height and builds or counts in its form's bone data.
  void BuildTreeAnimationData(QXTreeNode* node, QRNObjectTREE* tree);
  // Sways the node's bones (only those the form's data records) for its time.
  static void AnimateTreeBones(QXTreeNode* node, const float* block, const TreeAnimationData& data, float windScale,
                               const NiPoint3& windDirection);
  // The leaf flutter value for the node's time.
  static void ComputeLeafFlutter(QXLeafAnimNode* node, float amplitude, float windScale);
  // The sway's constants: the frequencies of its four sine terms (pi, 3 pi,
  // 5 pi, 7 pi), and the fast term's frequency 25 pi, its weight -0.1, the
  // unused lane 0 and the leaf flutter's weight 0.25 of its four terms.
  static const float kSwayFrequencies[4];
  static const float kSwayTerms[4];
  // The wind pass over the near list (frame time in seconds).
  void AnimateTrees(float frameSeconds);

  // ---- The visibility pass (QXTreeManager_Win32.cpp) ----
  void UpdateVisibleTrees(NiCullingProcess& culling);
  void SelectTreeLOD(QXTreeNode* node, bool far);
  void LimitSkinnedTrees();

  // ---- Inspection ----
  uint32_t GetTreeCount() const { return m_trees.GetSize(); }
  uint32_t GetLeafNodeCount() const { return m_leafNodes.GetSize(); }
  uint32_t GetNearTreeCount() const { return m_nearTrees.GetSize(); }
  bool HasTreeNode(const QXTreeNode* node) const;
  uint32_t GetTreesAnimated() const { return m_treesAnimated; }
  uint32_t GetLeafNodesAnimated() const { return m_leafNodesAnimated; }
  uint32_t GetFullDetailCount() const { return m_fullDetailCount; }
  uint32_t GetOtherDetailCount() const { return m_otherDetailCount; }
  float GetLastUpdateMs() const { return m_lastUpdateMs; }
  float GetMaxAnimationDistanceSquared() const { return m_maxAnimationDistanceSquared; }
  // Tests place trees beyond the animation distance with this; nothing else changes it.
  void SetMaxAnimationDistanceSquared(float distance) { m_maxAnimationDistanceSquared = distance; }

 private:
  // Removes the tree node at index (tree lock held) and releases its bone data.
  void RemoveTreeAt(uint32_t index);
  static void ReleaseTreeAnimationData(QXTreeNode* node);
  static uint32_t FindMatrix(TreeAnimationData& data, const NiMatrix3& matrix);
  // The tree form of a node's reference, or null.
  static QRNObjectTREE* GetTreeForm(const QXLeafAnimNode* node);
  // The live values of "bRenderSkinnedTrees:Trees" and "uiMaxSkinnedTreesToRender:Trees".
  static bool RenderSkinnedTrees();
  static uint32_t MaxSkinnedTreesToRender();

  bool m_enabled = true;
  bool m_animationsEnabled = true;
  bool m_forceFullDetail = false;
  CullingCamera* m_cullingCamera = nullptr;
  QXSpinLock m_treeLock;
  QXSpinLock m_leafLock;
  QXTArray<QXTreeNode*> m_trees;
  QXTArray<QXTreeNode*> m_nearTrees;
  QXTArray<QXLeafAnimNode*> m_leafNodes;
  uint32_t m_treesAnimated = 0;
  uint32_t m_leafNodesAnimated = 0;
  float m_windX = 0.0f;
  float m_windY = 1.0f;
  float m_windScale = 0.0f;
  float m_lastUpdateMs = 0.0f;
  float m_maxAnimationDistanceSquared = 3.4028235e38f;
  uint32_t m_fullDetailCount = 0;
  uint32_t m_otherDetailCount = 0;
  uint32_t m_spareCount1 = 0;
  uint32_t m_spareCount2 = 0;
  // The trees' switch indices from before the map mode, to restore.
  std::vector<std::pair<NiPointer<NiSwitchNode>, int32_t>> m_mapModeIndices;
  bool m_mapMode = false;
  // Copied at construction.
  bool m_pickSkinnedTrees = true;
  QXTreeNodeUtils::TreeNodeCollisionPickerPtr m_picker;
};
