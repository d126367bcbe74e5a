#pragma once
// QRNObjectCELL: a cell, interior or exterior, with the references placed in
// it. This is the part the data handler and the world manager need: the
// interior flag, the grid coordinates and worldspace of an exterior cell, the
// reference array, the load state with the cell's 3D (a root with nine
// children, built on attach), its land and the unload steps. The cell owns
// its references, its land and its 3D, and destroys them with itself.
// The record itself is kept as read (QRNPlaceholderForm) until the cell's own
// sub-records are read; only the cell flags (DATA) and an exterior cell's
// grid coordinates (XCLC) are taken from it. Its navmesh records are kept as
// its child records. UI thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXCore/QXTArray.h"

class QRNObjectLAND;
class QRNObjectREFR;
class QRNWorldSpace;

class QRNObjectCELL : public QRNPlaceholderForm {
 public:
  static constexpr uint16_t kCellFlagInterior = 0x1;
  static constexpr uint16_t kCellFlagHasWater = 0x2;

  // Load states of the cell's 3D.
  enum LoadState : uint8_t {
    kLoadStateNone = 0,       // never loaded
    kLoadStateUnloaded = 1,   // unloaded by the data handler
    kLoadStateBuilding = 3,   // its 3D is being built
    kLoadStateDetached = 4,   // its 3D exists but is detached
    kLoadStateDetaching = 5,  // being detached
    kLoadStateAttached = 6,   // its 3D hangs under the world root
    kLoadStateActive = 7,     // attached and active (per-frame updates run)
  };
  // Children of the cell's 3D root, in this order.
  enum ChildNode : uint32_t {
    kActorNode = 0,
    kMarkerNode = 1,
    kLandNode = 2,
    kStaticNode = 3,
    kDynamicNode = 4,
    kOcclusionPlaneNode = 5,
    kPortalNode = 6,
    kMultiBoundNode = 7,
    kCollisionNode = 8,
    kChildNodeCount = 9,
  };

  QRNObjectCELL();
  // Destroys the cell's references.
  ~QRNObjectCELL() override;

  // Keeps the record; the flags from DATA (an exterior cell gets flag 0x2)
  // and an exterior cell's grid coordinates from XCLC.
  bool Load(QRNFile* file) override;
  // Save order: an exterior cell of a worldspace is written with the
  // worldspace records (in its worldspace's children group).
  bool FormTypeBelow(const QRNForm* other) const override;
  // The form type a form is ordered by in a save: WRLD for an exterior cell
  // of a worldspace, else its own.
  static uint8_t GetSaveOrderType(const QRNForm* form);
  // The cell flags of a DATA sub-record (one byte, or a u16; 0 when empty)
  // and the grid X and Y that lead an XCLC sub-record (false when shorter
  // than 8 bytes), of a file that is byte-swapped when swap is set.
  static uint16_t ParseCellFlags(const uint8_t* data, uint32_t size, bool swap);
  static bool ParseGridCoordinates(const uint8_t* data, uint32_t size, bool swap, int32_t* x, int32_t* y);

  bool IsInterior() const { return (m_cellFlags & kCellFlagInterior) != 0; }
  // Sets or clears cell flag 0x1.
  void SetInterior(bool interior);
  // Makes the cell an exterior cell of the worldspace.
  void SetWorldSpace(QRNWorldSpace* worldSpace);
  // The exterior cell's worldspace, or null.
  QRNWorldSpace* GetWorldSpace() const { return IsInterior() ? nullptr : m_worldSpace; }
  // Stored grid coordinates; 0 for an interior cell. Setting does nothing for an interior cell.
  int32_t GetGridX() const { return IsInterior() ? 0 : m_gridX; }
  int32_t GetGridY() const { return IsInterior() ? 0 : m_gridY; }
  void SetGridCoordinates(int32_t x, int32_t y);
  // Replaces the per-kind data by an empty record (the grid coordinates become 0).
  void InitCellData();

  // Adds a reference (a second add of the same one is reported and ignored); the reference's parent becomes this cell.
  void AddReference(QRNObjectREFR* reference);
  // Takes the reference out of the array (not destroyed); its parent becomes null.
  void RemoveReference(QRNObjectREFR* reference);
  uint32_t GetReferenceCount() const { return m_references.GetSize(); }
  QRNObjectREFR* GetReferenceAt(uint32_t index) const {
    return index < m_references.GetSize() ? m_references[index] : nullptr;
  }

  uint16_t GetCellFlags() const { return m_cellFlags; }
  // Sets or clears cell flag bits (0x1 through SetInterior).
  void SetCellFlag(uint16_t flag, bool set) {
    m_cellFlags = set ? uint16_t(m_cellFlags | flag) : uint16_t(m_cellFlags & ~flag);
  }

  // ---- Load state and 3D ----
  uint8_t GetLoadState() const { return m_loadState; }
  void SetLoadState(uint8_t state) { m_loadState = state; }
  // False for null; true in states 6 and 7; in states 3 to 5 true unless strict.
  static bool IsLoaded(const QRNObjectCELL* cell, bool strict);
  // The root of the cell's 3D, or null.
  NiNode* Get3D() const { return m_root; }
  // Builds the root and its nine children when missing (the hidden node
  // types of the world manager are applied); the root.
  NiNode* Ensure3D();
  // Child 0-8 of the root, or null.
  NiNode* GetCellChildNode(uint32_t index) const;
  NiNode* GetLightMarkerNode() const;
  NiNode* GetSoundMarkerNode() const;
  // Sends the attach event (kind 0), builds the 3D (state 3 meanwhile),
  // attaches it under parent and queues the 3D of every reference that has
  // none; state 6.
  void Attach3D(NiNode* parent);
  // For a cell in state 6 or 7: the detach event (kind 2), state 5, the 3D
  // taken from its parent, state 4; then the cell is handed to the world
  // manager's interior or exterior buffer.
  void Detach3D(bool flag);
  // For a cell in state 6: state 7 (its per-frame updates run from now on).
  void Activate(bool flag);
  // The per-frame update of an active cell (counts the updates).
  void UpdateFrame(float seconds);
  uint32_t GetFrameUpdateCount() const { return m_frameUpdates; }
  float GetLastFrameSeconds() const { return m_lastFrameSeconds; }
  // Puts a reference's 3D under the node of its kind (actors, statics, dynamic objects).
  void AddReference3D(QRNObjectREFR* reference);
  // Records a node type's visibility and applies it to the built 3D.
  void SetNodeTypeVisible(bool visible, uint32_t nodeType);
  // Rebuilds the light assignments of the cell's 3D (counted; the renderer's lights come later).
  void RefreshLighting(bool flag);
  uint32_t GetLightingRefreshCount() const { return m_lightingRefreshes; }
  // Switches the marker references' 3D (the markers' own step of the world's marker switch).
  void SetMarkerReferencesHidden(bool hidden);

  // ---- Land ----
  QRNObjectLAND* GetLand() const { return m_land; }
  // The exterior cell's land, a new empty one when missing; null for interior cells.
  QRNObjectLAND* GetOrCreateLand();
  // The land record read for this cell: the cell's land, created when missing (any cell).
  QRNObjectLAND* EnsureLand();
  // Navmesh records, kept as read (the cell's child records).
  void AddNavMesh(QRNPlaceholderForm* navMesh) { AddChildRecord(navMesh); }
  uint32_t GetNavMeshCount() const { return GetChildRecordCount(); }
  bool HasJoinedAutoWater() const { return m_joinedAutoWater; }
  void SetJoinedAutoWater(bool joined) { m_joinedAutoWater = joined; }

  // ---- Queued reference counts (the model loader's, interlocked) ----
  void RaiseQueuedReferenceCount() { __atomic_add_fetch(&m_queuedReferences, 1, __ATOMIC_SEQ_CST); }
  void LowerQueuedReferenceCount() { __atomic_sub_fetch(&m_queuedReferences, 1, __ATOMIC_SEQ_CST); }
  int32_t GetQueuedReferenceCount() const { return __atomic_load_n(&m_queuedReferences, __ATOMIC_SEQ_CST); }

  // The process-wide cell reference lock, held while a cell's reference list
  // or 3D is edited; a cell is never unloaded while it is held.
  static void EnterReferenceLock();
  static void LeaveReferenceLock();
  static bool IsReferenceLockHeld();

  // ---- Unload steps ----
  bool IsAttached() const { return m_attached; }
  void SetAttached(bool attached) { m_attached = attached; }
  bool IsUnloading() const { return m_unloading; }
  void SetUnloading(bool unloading) { m_unloading = unloading; }
  // Cancels the queued model loads of the cell's references, takes every
  // reference's 3D away and drops the cell's 3D; state 1.
  void Release3D();
  void ReleaseReferencesLoadedData();
  void ReleaseCollisionData() { m_unloading = true; }
  // Releases the cell's loaded scene data (the world is cleared).
  void UnloadSceneData() { Release3D(); }

 private:
  uint16_t m_cellFlags = 0;
  int32_t m_gridX = 0;
  int32_t m_gridY = 0;
  QRNWorldSpace* m_worldSpace = nullptr;
  QXTArray<QRNObjectREFR*> m_references;
  bool m_attached = false;
  bool m_unloading = false;
  uint8_t m_loadState = kLoadStateNone;
  bool m_joinedAutoWater = false;
  NiNodePtr m_root;
  QRNObjectLAND* m_land = nullptr;  // owned
  int32_t m_queuedReferences = 0;
  uint32_t m_frameUpdates = 0;
  float m_lastFrameSeconds = 0.0f;
  uint32_t m_lightingRefreshes = 0;
  uint32_t m_hiddenNodeTypes = 0;  // node types recorded hidden for this cell
};
