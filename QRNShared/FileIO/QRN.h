#pragma once
// QRN: the world manager, the one object that knows which worldspace and
// which cells are loaded: the current worldspace, the current interior cell,
// the square grid of exterior cells around a centre cell, and two buffers of
// recently used cells that keep cells in memory after they leave the grid
// (the oldest are unloaded through the data handler). It is the source of
// the cell attach and detach events. UI thread only, except where a
// declaration says otherwise.
//
// World units: an exterior cell is 4096 units square; cell (x, y) covers X
// from x * 4096 to (x + 1) * 4096. A world position becomes a cell
// coordinate by truncation toward zero and an arithmetic shift right by 12
// (the landscape queries use the exact floor instead). INT_MAX marks an
// unset coordinate.
//
// The operations are split by concern: QRN.cpp (the object, the grid and the
// buffers, queries, unloading), QRNCellLoading.cpp (loading cells into the
// grid, interiors, following a position, attaching references' 3D),
// QRNWorldDisplay.cpp (per-frame update, display switches, scene services).

#include <climits>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "QRNShared/FileIO/ICellAttachDetachEventSource.h"
#include "QRNShared/FileIO/QRNKeyedTaskTable.h"
#include "QRNShared/QRNForms/World/CellAttachProgress.h"
#include "QRNShared/QRNForms/World/ImageSpaceModifierInstance.h"
#include "QXHavok/phxWorld.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTEventSink.h"
#include "QXCore/QXTEventSource.h"
#include "QXCore/QXTSingleton.h"
#include "QXResource/QXResourceEvents.h"
#include "QXSystem/QXFixedString.h"

class GridCellArray;
class NiAccumulator;
class NiCloningProcess;
class NavMeshInfoMap;
class QRN;
class QXMultiBoundNode;
class QRNForm;
class QRNObjectCELL;
class QRNObjectREFR;
class QRNWorldSpace;
class QRNLandTexture;
class QRNObjectLAND;
struct LandColour;
struct QRNPoint3;
class QueuedReference;
class Sky;
class phxWorld;

// The world manager is created and destroyed explicitly (heap); QRN::Create()
// without arguments builds one without roots, sky or file list.
struct QRNSingletonOp {
  static QRN* Create();
  static void Destroy(QRN* instance);
};
struct QRNSingletonTraits {
  using Op = QRNSingletonOp;
};

class SettingCollectionList;
class Setting;

// Finds the setting of the INI collection whose full name ("key:section")
// equals name, ignoring case; false (and out null) when there is none.
bool FindIniSetting(const SettingCollectionList* collection, const char* name, Setting*& out);

// The render window's cell visitors call this on every reference of a cell
// (last to first): a light reference with its light whose base has any of the
// shadow-light type flags (0x400, 0x800, 0x1000) has its 3D tinted white
// while the tint override is set or the main shadow scene holds its light,
// red otherwise. Always true (the visit goes on). UI thread.
bool TintLightMarker(QRNObjectREFR* reference);
// The process-wide tint override of TintLightMarker (off at start).
void SetLightMarkerTintOverride(bool on);
bool IsLightMarkerTintOverride();

class QRN : public ICellAttachDetachEventSource, public QXTSingletonSDM<QRN, QRNSingletonTraits> {
 public:
  static constexpr int32_t kUnset = INT_MAX;
  static constexpr float kCellSize = 4096.0f;

  // Node types of the display switches: 0-8 the cell root's children, 9 light
  // markers, 10 sound markers, 11-13 DynamicNode's children, 14 the water root.
  enum NodeType : uint32_t {
    kNodeTypeLand = 2,
    kNodeTypePortal = 6,
    kNodeTypeLightMarkers = 9,
    kNodeTypeSoundMarkers = 10,
    kNodeTypeWater = 14,
  };

  // Shows progress texts (status bar part, text); the editor installs its
  // status bar here. Null: nothing is shown.
  using StatusTextFunction = void (*)(int part, const char* text);

  // masterPath: the data folder whose file list the data handler builds (null:
  // none is built); objectRoot: the root under which loaded cells hang (null:
  // the world manager makes its own); secondaryRoot, sky and userValue are
  // kept. Creates the I/O manager, the model loader and, when absent, the data
  // handler.
  QRN(const char* masterPath, NiNode* objectRoot, NiNode* secondaryRoot, Sky* sky, uint32_t userValue);
  ~QRN() override;
  QRN(const QRN&) = delete;
  QRN& operator=(const QRN&) = delete;

  using QXTSingletonSDM<QRN, QRNSingletonTraits>::Create;
  using QXTSingletonSDM<QRN, QRNSingletonTraits>::GetSingleton;
  using QXTSingletonSDM<QRN, QRNSingletonTraits>::GetSingletonOrNull;
  using QXTSingletonSDM<QRN, QRNSingletonTraits>::HasSingleton;
  // Creates the world manager unless it exists; the instance.
  static QRN* Create(const char* masterPath, NiNode* objectRoot, NiNode* secondaryRoot, Sky* sky, uint32_t userValue);

  static void SetStatusTextFunction(StatusTextFunction function) { s_statusText = function; }

  // ---- Queries (QRN.cpp) ----
  QRNWorldSpace* GetWorldSpace() const { return m_worldSpace; }
  // The interior when one is shown; else null while the centre is unset; else the centre cell.
  QRNObjectCELL* GetCurrentCell();
  // The cell at (x, y): the grid slot's cell, else (with a worldspace) the data handler's without creation.
  QRNObjectCELL* GetExteriorCell(int32_t x, int32_t y);
  // The current interior; else the exterior cell under the position when it is in state 6 or 7.
  QRNObjectCELL* GetLoadedCellAtPosition(float x, float y);
  // True while an interior is shown; else whether the position lies in the D x D square around the centre.
  bool IsPositionInLoadedArea(const float* position) const;
  // Left, top, right, bottom of the grid's world rectangle shrunk by margin, truncated toward zero.
  void GetLoadedAreaBounds(int32_t* out, float margin) const;
  uint32_t GetExteriorBufferSize() const { return m_exteriorBufferSize; }
  uint32_t GetInteriorBufferSize() const { return m_interiorBufferSize; }
  QRNObjectCELL* GetExteriorBufferEntry(uint32_t index) const;
  QRNObjectCELL* GetInteriorBufferEntry(uint32_t index) const;
  bool IsInInteriorBuffer(const QRNObjectCELL* cell) const;
  bool IsInExteriorBuffer(const QRNObjectCELL* cell) const;
  // 1 (an interior, or an exterior cell within one cell of the position's
  // cell, or of the centre without a position), 3 farther, 5 for null.
  uint32_t GetCellDistanceLevel(QRNObjectCELL* cell, const float* position);
  GridCellArray* GetGrid() const { return m_grid; }
  // When set, clearing the grid also releases the exterior physics world.
  bool GetReleasePhysicsWorldOnClear() const { return m_releasePhysicsWorldOnClear; }
  void SetReleasePhysicsWorldOnClear(bool release) { m_releasePhysicsWorldOnClear = release; }
  uint32_t GetGridDimension() const;
  int32_t GetCentreX() const { return m_centreX; }
  int32_t GetCentreY() const { return m_centreY; }
  int32_t GetLastX() const { return m_lastX; }
  int32_t GetLastY() const { return m_lastY; }
  int32_t GetSavedExteriorX() const { return m_savedExteriorX; }
  int32_t GetSavedExteriorY() const { return m_savedExteriorY; }
  QRNObjectCELL* GetCurrentInterior() const { return m_currentInterior; }
  NiNode* GetObjectRoot() const { return m_objectRoot; }
  NiNode* GetSecondaryRoot() const { return m_secondaryRoot; }
  // The root the distant terrain's scene roots hang under (null: none; the
  // editor's start-up gives its "LODRoot").
  NiNode* GetLODRoot() const { return m_lodRoot; }
  void SetLODRoot(NiNode* root) { m_lodRoot = root; }
  NiNode* GetTempNodeManager() const { return m_tempNodeManager; }
  Sky* GetSky() const { return m_sky; }
  uint32_t GetUserValue() const { return m_userValue; }
  float GetSlackX() const { return m_slackX; }
  float GetSlackY() const { return m_slackY; }
  uint8_t GetLandDisplayFlag() const { return m_landDisplayFlag; }
  // Whether the loaded lands show the outline of their cell's border.
  bool AreLandBordersShown() const { return m_landBordersShown; }

  // The names the data handler uses (same state as the ones above).
  QRNWorldSpace* GetCurrentWorldSpace() const { return m_worldSpace; }
  // Stores the worldspace as it is (null allowed); SetWorldSpace is the full change.
  void SetCurrentWorldSpace(QRNWorldSpace* worldSpace) { m_worldSpace = worldSpace; }
  QRNObjectCELL* GetCurrentInteriorCell() const { return m_currentInterior; }
  void SetCurrentInteriorCell(QRNObjectCELL* cell) { m_currentInterior = cell; }

  // ---- Changes (QRN.cpp) ----
  // Ignored for null or the current worldspace; else prepares it, makes it
  // current, clears the grid and, with resetCoordinates, resets the centre.
  void SetWorldSpace(QRNWorldSpace* worldSpace, bool resetCoordinates);
  // Centre, last and saved coordinates INT_MAX.
  void ResetGridCoordinates();
  // A new grid (dimension re-read from the setting), initialised with the flag.
  void RecreateGrid(bool initialise);
  // A new exterior buffer of N entries, all empty (N raised as the constructor does).
  void AllocateExteriorBuffer();
  void AddInteriorCell(QRNObjectCELL* cell);
  void AddExteriorCell(QRNObjectCELL* cell);
  void RequeueDetachedExteriorCell(QRNObjectCELL* cell);
  void RemoveInteriorCell(QRNObjectCELL* cell);
  void SortExteriorBuffer();
  uint32_t UnloadInteriorBuffer(bool keepCurrent);
  uint32_t UnloadExteriorBuffer(bool keepLoaded, QRNWorldSpace* worldSpaceFilter);
  uint32_t UnloadCells(bool keepLoaded, bool keepInterior);
  // Drops every loaded cell and the current worldspace and interior.
  static void ClearWorld();
  // The world manager's static data, made at start-up before the first file
  // is read and destroyed at shutdown (memory context 85): FaceGen's face
  // animation pools and extra-data names, then the distant terrain's chunk,
  // object block and tree block databases where there are files to load
  // them from (the world manager makes those itself when they are missing).
  // Destroy goes in the mirrored order; what is already gone is passed over. UI thread.
  static void InitStaticData();
  static void ReleaseStaticData();
  // The navmesh info map of the loaded data, made on first use (memory
  // context 73); it goes with the loaded data (DestroyNavMeshInfoMap). UI thread.
  static NavMeshInfoMap* GetNavMeshInfoMap();
  static NavMeshInfoMap* GetNavMeshInfoMapIfExists();
  static void DestroyNavMeshInfoMap();
  // Start-up (the constructor calls it): the debris limits (game settings
  // fDebrisMinExtent, fDebrisMaxVelocity), the HAVOK picking times and the
  // batch removal rate go to the physics glue, and the references' physics
  // callbacks (add filter, data update) are installed.
  static void SetDebrisSettings();
  // One bracket of a cell's physics changes: opens or closes the add or
  // remove batch of world (null: nothing). Closing a batch lets the kit
  // memory collect garbage; a partial end adds at most one chunk a frame.
  enum CellPhysicsStep : uint8_t { kBeginCellAdds, kEndCellAdds, kEndCellAddsPartial, kBeginCellRemovals, kEndCellRemovals };
  static void UpdateCellPhysics(phxWorld* world, CellPhysicsStep step);
  // The distant terrain of the current worldspace (and of the manager that
  // shows its LOD) unloads everything; before an interior loads, the world
  // clears or reloads, and at shutdown.
  void UnloadDistantTerrain();
  // The texture database's release queue, when purging is on or forced.
  void ReleaseUnusedTextures(bool force);
  void SetPurgeTexturesOnUnload(bool purge) { m_purgeTexturesOnUnload = purge; }

  // ---- Loading cells (QRNCellLoading.cpp) ----
  uint32_t LoadCellIntoGrid(uint32_t i, uint32_t j, int32_t x, int32_t y);
  // Loads and activates every slot of the grid around the centre now (and
  // does the unloads still pending from a spread load).
  void LoadAndAttachGrid();
  void PrefetchGridCells(uint32_t mode);
  void LoadExteriorGrid(const float* position, bool reset);
  // position: x and y of a world point; null keeps the current centre.
  void SetExteriorCentre(const float* position, bool reset);
  // 1 when it moved or set the centre, 0 otherwise. A move of an already
  // centred grid detaches the cells that leave it at once and spreads the
  // rest over the render window's frames (the model loader's attach queue,
  // under its per-frame budget): loading, attaching and activating the cells
  // that come in, and unloading those pushed out of the exterior buffer.
  // FinishGridLoad, or a wait on the I/O manager, completes it at once.
  uint32_t UpdateCentreFromPosition(const float* position, bool force);
  // Runs what is left of a spread grid load to its end now: afterwards every
  // grid cell is loaded and active as after LoadAndAttachGrid. Tests, batch
  // runs and the operations that need the whole grid call it. UI thread.
  void FinishGridLoad();
  // Whether a spread grid load has work left.
  bool IsGridLoadPending() const { return m_gridLoad.m_pass != GridLoad::kDone; }
  void LoadCellIfInGrid(QRNObjectCELL* cell);
  void SetExteriorGridSuspended(bool suspend);
  void SetInteriorCell(QRNObjectCELL* cell, const float* position);
  void ReloadWorldAround(const float* position);
  void SetSkyModeForCell(QRNObjectCELL* cell);
  // Puts the sky's root node at point (world units; the camera's position)
  // and updates it. Nothing without a sky or its root. UI thread.
  void SetSkyPosition(const NiPoint3& point);
  // The sky mode SetSkyModeForCell gives (1 to 3) for the cell and the current worldspace.
  uint32_t GetSkyModeForCell(const QRNObjectCELL* cell) const;
  uint32_t GetSkyMode() const { return m_skyMode; }
  void AttachReference(QRNObjectREFR* reference, QRNObjectCELL* cell, QueuedReference* queuedReference,
                       uint32_t ignored, NiAVObject* model);
  void DetachReference3D(QRNObjectREFR* reference);
  // False for a reference marked deleted.
  static bool IsReferenceLoadable(const QRNObjectREFR* reference);
  // Landscape queries at a world position, from the exterior cell under it
  // (exact floor) when that cell is in state 3 to 7.
  bool GetLandHeight(const float* position, float& height);
  // The land's surface at the position: its smooth and face normals; the
  // smooth one (0, 0, 1), and false, where no loaded land answers.
  bool GetLandSurfaceAt(const float* position, QRNPoint3& smooth, QRNPoint3& face);
  // The same with both normals (0, 0, 1) where no loaded land answers.
  bool GetLandNormals(const float* position, QRNPoint3& smooth, QRNPoint3& face);
  // The land colour under the point (opaque white and false without land there).
  bool GetLandColor(const float* position, LandColour& colour);
  QRNLandTexture* GetLandTextureAt(const float* position);
  // The land's four-component vertex value (r, g, b, a) interpolated at the
  // position into value; white where no land is loaded or it has no colours.
  void GetLandVertexValueAt(const float* position, float* value);

 private:
  // The land of the exterior cell under the position when that cell is
  // loaded (state 3 to 7), else null; null for a null position.
  QRNObjectLAND* GetLoadedLandAt(const float* position);

 public:

  // ---- Per-frame update, display switches, services (QRNWorldDisplay.cpp) ----
  // Once per frame from the render window: the current interior's, or else
  // the grid cells', per-frame update under the world update lock.
  void UpdateFrame(float skyArgument);
  // true takes the world update lock, false releases one hold (any thread).
  static void LockWorldUpdate(bool lock);
  static bool IsWorldFrozen() { return s_worldFrozen; }
  static float GetFrameSeconds() { return s_frameSeconds; }
  // The runtime's frame time in milliseconds that the next UpdateFrame uses.
  static void SetFrameTimeMilliseconds(uint32_t milliseconds) { s_frameMilliseconds = milliseconds; }
  // Flips the process-wide freeze (starts frozen); while frozen the frame time stays as it was.
  void ToggleWorldFrozen();
  // The current physics world steps only while unfrozen; every reference of
  // the current interior, or else of the grid's cells, has its bodies made
  // keyframed, and when unfreezing the references selected in the render
  // window are made dynamic again (the only ones the simulation moves).
  void SetWorldFrozen(bool frozen);
  // Calls visit with every reference selected in the render window; the
  // render window installs it at start-up. Null: no selection.
  using ReferenceVisit = void (*)(QRNObjectREFR* reference);
  using SelectedReferencesVisitor = void (*)(ReferenceVisit visit);
  static void SetSelectedReferencesVisitor(SelectedReferencesVisitor visitor) { s_selectedReferences = visitor; }
  // Display switches: each visits the loaded cells (grid cells in state 7,
  // then the current interior) and updates the object root; nothing without
  // the data handler.
  void SetMarkersHidden(bool hidden);
  void SetMultiBoundMarkersHidden(bool hidden);
  void SetLightMarkersHidden(bool hidden);
  void SetSoundMarkersHidden(bool hidden);
  void SetNonCollectibleReferencesHidden(bool hidden);
  void SetCellNodeTypeVisible(uint32_t type, bool visible, bool gridOnly);
  void SetLandDisplayFlag(uint8_t flag);
  // Shows or hides the border outline of every attached cell's land; lands
  // refreshed later follow the flag.
  void SetLandBordersShown(bool shown);
  // Every grid cell in state 7 refreshes its lighting; then the main shadow
  // scene's lights collect again what they reach (at its next update).
  void RefreshActiveCellLighting();
  void UpdateGridLand();
  // The grass manager adds (not immediately) or removes the grass of every
  // exterior cell within its cell radius of the centre on both axes; nothing
  // without a grass manager or a centre.
  void AddGrassAroundCentre();
  void RemoveGrassAroundCentre();
  // After the centre moved from (oldX, oldY): the grass of the old square's
  // cells outside the new square goes, then the new square's cells outside
  // the old one get theirs.
  void RecentreGrass(int32_t oldX, int32_t oldY);
  // Bit n set: node type n is hidden; the cells apply it when they build their 3D.
  static uint32_t GetHiddenNodeTypeMask() { return s_hiddenNodeTypes; }
  static void SetHiddenNodeTypeMask(uint32_t mask) { s_hiddenNodeTypes = mask; }
  // Wraps the object in a temporary node under the temporary node manager.
  void AttachTemporaryNode(NiAVObject* object, float lifetime);
  // Makes the textures of every geometry's shader property under node ready
  // for drawing (handed to the renderer's precache), deepest first. Memory
  // context 31. Nothing for null. UI thread or a loader.
  static void PrepareModelTextures(NiAVObject* node);
  // A clone of source made by cloner, its textures prepared as above; null for a null source.
  static NiAVObject* CloneModel(NiAVObject* source, NiCloningProcess& cloner);
  // A clone of model by cloner in which every geometry has its own copy of
  // its geometry data (a clone shares it), for 3D that is edited in place;
  // null for a null model. The caller holds the result.
  static NiAVObject* CopyModel(NiAVObject* model, NiCloningProcess& cloner);
  // The light nodes (of the kit's light class) in the subtree, recursively.
  static uint32_t CountLights(NiAVObject* node);
  static uint32_t CountTriangles(NiAVObject* node, bool includeHidden);
  // 1, 2 or 3: the model loader's task kind for the base object's type.
  static uint32_t GetReferenceLoadCategory(const QRNForm* baseObject);
  // Child 1 (MarkerNode) of the cell's root when the root has more than one child.
  static NiNode* GetCellMarkerNode(const QRNObjectCELL* cell);
  // The water system and then the automatic cell water (memory context 36):
  // made when absent, or destroyed in the same order.
  static void CreateWaterSystem();
  static void DestroyWaterSystem();

 private:
  // Every loaded cell of the display switches: grid cells in state 7, then the current interior.
  template <class Visitor>
  void ForEachLoadedCell(Visitor&& visitor);
  void UpdateObjectRoot();
  void ShowStatus(int part, const char* text) const;
  // Unloads through the data handler (asserting when there is none).
  static void UnloadThroughHandler(QRNObjectCELL* cell);

  // Where a load of the grid's slots stands (QRNCellLoading.cpp). The passes
  // walk the slots in the grid's order (i outer, j inner), as
  // LoadAndAttachGrid does in one go: the data of the cells (only after a
  // jump), loading and attaching, activating; then the cells pushed out of
  // the exterior buffer meanwhile are unloaded.
  struct GridLoad {
    enum Pass : uint32_t { kPrefetch, kLoad, kActivate, kUnload, kDone };
    uint32_t m_pass = kDone;
    uint32_t m_slot = 0;
    QRNWorldSpace* m_worldSpace = nullptr;
    int32_t m_centreX = kUnset;
    int32_t m_centreY = kUnset;
    QRNObjectCELL* m_activating = nullptr;  // the cell whose activation m_attach follows
    CellAttachProgress m_attach;
  };
  // A cell pushed out of the exterior buffer during a grid load, unloaded by
  // its unload pass: its references' 3D in runs first, then the cell.
  struct PendingUnload {
    uint32_t m_formID = 0;
    uint32_t m_nextReference = 0;
  };
  // A new load of the grid around the current centre in m_gridLoad (with the
  // prefetch pass when asked); without a grid, worldspace or centre only the
  // pending unloads are left to do.
  void StartGridLoad(bool prefetch);
  // Goes on with m_gridLoad until it is done or the performance counter has
  // passed deadline; true when done.
  bool ContinueGridLoad(uint64_t deadline);
  // Stops a spread load where it stands; the pending unloads are done now.
  void CancelGridLoad();
  // After the grid's activation: a worldspace with flag 0x40 hangs its free
  // multibound nodes under its multibound root (nothing before that root exists).
  void AttachWorldSpaceMultiBounds();
  // Requests the cell of slot (i, j) from the data handler (PrefetchGridCells' rule for the mode).
  void PrefetchGridSlot(uint32_t i, uint32_t j, uint32_t mode);
  // Goes on unloading a cell pushed out of the exterior buffer (nothing once
  // it has come back into the grid, a buffer or the interior slot); true
  // when nothing is left of it, false when the deadline came first.
  bool UnloadPushedOutCell(PendingUnload& unload, uint64_t deadline);
  bool IsInGrid(const QRNObjectCELL* cell) const;

 public:
  // The attach-queue step of a spread grid load (the model loader's per-frame step calls it).
  bool StepGridLoad(uint64_t deadline);

 private:
  uint32_t GridHalf() const { return GetGridDimension() / 2; }

  GridCellArray* m_grid = nullptr;        // owned
  bool m_releasePhysicsWorldOnClear = false;
  NiNodePtr m_objectRoot;
  NiNodePtr m_secondaryRoot;
  NiNodePtr m_lodRoot;
  uint32_t m_userValue = 0;
  NiNodePtr m_tempNodeManager;
  int32_t m_centreX = kUnset;
  int32_t m_centreY = kUnset;
  int32_t m_lastX = kUnset;
  int32_t m_lastY = kUnset;
  QRNObjectCELL* m_currentInterior = nullptr;
  QRNObjectCELL** m_interiorBuffer = nullptr;  // owned array
  uint32_t m_interiorBufferSize = 0;
  QRNObjectCELL** m_exteriorBuffer = nullptr;  // owned array
  uint32_t m_exteriorBufferSize = 0;
  int32_t m_savedExteriorX = kUnset;
  int32_t m_savedExteriorY = kUnset;
  uint8_t m_landDisplayFlag = 0;
  bool m_landBordersShown = false;
  Sky* m_sky = nullptr;
  float m_slackX = 0.0f;
  float m_slackY = 0.0f;
  QRNWorldSpace* m_worldSpace = nullptr;
  bool m_purgeTexturesOnUnload = true;
  bool m_ownsDataHandler = false;
  bool m_loadingExteriorGrid = false;  // LoadExteriorGrid's re-entry flag
  uint32_t m_skyMode = 0;
  QRNObjectCELL* m_distanceCell = nullptr;  // GetCellDistanceLevel's cache
  uint32_t m_distanceLevel = 5;
  int32_t m_distanceCentreX = kUnset;
  int32_t m_distanceCentreY = kUnset;
  float m_previousCentre[2] = {0.0f, 0.0f};
  float m_currentCentre[2] = {0.0f, 0.0f};
  GridLoad m_gridLoad;
  bool m_gridLoadQueued = false;          // a step of m_gridLoad waits on the attach queue
  bool m_deferringUnloads = false;        // AddExteriorCell notes pushed-out cells in m_pendingUnloads
  bool m_showingLoadStatus = false;       // the status line shows a cell being loaded into the grid
  std::vector<PendingUnload> m_pendingUnloads;  // oldest first

  inline static StatusTextFunction s_statusText = nullptr;
  inline static QXSpinLock s_worldUpdateLock;
  inline static bool s_worldFrozen = true;
  inline static float s_frameSeconds = 0.0f;
  inline static uint32_t s_frameMilliseconds = 0;
  inline static uint32_t s_hiddenNodeTypes = 0;
  inline static SelectedReferencesVisitor s_selectedReferences = nullptr;

 public:
  // ---- File-load log (QRNFileLoadLog.cpp) ----
  // One archive stream opened while the log runs.
  struct FileLoadEntry {
    QXFixedString m_streamName;
    QXFixedString m_sourceName;
    uint32_t m_streamPosition = 0;  // 31 bits
    uint32_t m_streamSize = 0;
    uint32_t m_openingThreadId = 0;
  };
  // A new log (capacity 1024) replaces any old one; its start time is now.
  // From then on every archive stream opened is recorded.
  void StartFileLoadLog();
  // The archive-stream sink (any thread): appends an entry under the log's
  // lock when a log exists. Always answers Continue.
  QXEventResult ProcessEvent(const QXResource::ArchiveStreamOpenedEvent* event,
                             QXTEventSource<QXResource::ArchiveStreamOpenedEvent>* source);
  // Writes "FileLoad - <cell>.txt" and ".csv" (the cell's grid in the name
  // for an exterior cell, "Unknown" without a cell) and the summary to the
  // log channel, then destroys the log. Without entries it only destroys it.
  void WriteFileLoadLog();
  // "FileEntries\Cell <form ID>.<archive>.txt" for every archive of the log:
  // header, then the files read from it; the log is emptied.
  void WriteCellFileEntries(const char* header, uint32_t cellFormID);
  // The per-cell callback of the cell test's mode 9.
  static void WriteCellDescription(QRNObjectCELL* cell, void* userData, uint32_t flag);
  bool HasFileLoadLog() const;
  uint32_t GetFileLoadEntryCount() const;
  // Whether a cell test run is active (cell loads start no log of their own then).
  bool IsTestingCells() const { return m_testingCells; }
  // Whether cell work waits for an idle frame of the render window. The
  // one such work this build has is a cell test run's next step.
  bool HasPendingCellWork() const { return m_testingCells; }
  // The update of loaded cells the render window runs while no input waits:
  // the cell test's step (value is passed on; the window passes 0).
  void Update(int32_t value) { RunCellTest(value); }
  // Builds a light reference's light on its 3D again, which puts it back in
  // the shadow scene; 1, so that a walk of the loaded references goes on.
  static int32_t RefreshReferenceLight(QRNObjectREFR* reference);
  // Rebuilds the scene lights of every loaded exterior cell of the grid and
  // of the current interior (none outdoors), then marks the shadow scene's
  // lights for collecting what they reach again. UI thread.
  void RebuildExteriorSceneLights();
  // "EquipmentInPerfectCondition.txt" in the working folder: armour, weapons
  // and armour addons at full health, placed, in containers and in levelled
  // lists. An existing file is replaced only when the user agrees; false when
  // nothing was written.
  bool ExportEquipmentInPerfectCondition();

  // ---- Cell test run (QRNCellTest.cpp) ----
  // Called after each visited cell with the cell, the user data and 0.
  using CellTestCallback = void (*)(QRNObjectCELL* cell, void* userData, uint32_t flag);
  // Moves the render window's camera to a world position (the render window installs it).
  using CellTestCameraFunction = void (*)(const float* position);
  // Sent when a run ends (finished or stopped).
  struct CellTestFinishedEvent {
    int32_t m_mode;
  };
  // The run's single entry: -1 or 100 stop; 0 steps (the render window's
  // idle frames); 1-5, 8 and 10-49 start a run of that mode after the
  // step countdown; 6 and 7 run as 1 and 2 and render-test each cell; 9
  // writes per-cell file lists.
  void RunCellTest(int32_t command);
  static void SetCellTestCameraFunction(CellTestCameraFunction function) { s_cellTestCamera = function; }
  static QXTEventSource<CellTestFinishedEvent>& GetCellTestFinishedEvents();
  CellTestCallback GetCellTestCallback() const { return m_cellTestCallback; }
  void SetCellTestCallback(CellTestCallback callback, void* userData) {
    m_cellTestCallback = callback;
    m_cellTestUserData = userData;
  }
  QRNForm* GetCellTestLocation() const { return m_cellTestLocation; }
  void SetCellTestLocation(QRNForm* location) { m_cellTestLocation = location; }
  int32_t GetCellTestMode() const { return m_cellTest.m_mode; }
  uint32_t GetCellTestVisitedInteriors() const { return m_cellTest.m_visited; }
  uint32_t GetCellTestExteriorCount() const { return m_cellTest.m_exteriorCount; }

 private:
  struct CellTestState {
    int32_t m_mode = 0;
    int32_t m_worldSpaceIndex = -1;  // -1: the interior pass
    bool m_newWorldSpace = false;
    bool m_interiorsAnnounced = false;
    bool m_flag = false;             // commands 4, 5 and 9
    int32_t m_x = 0;                 // the cursor inside the worldspace
    int32_t m_y = 0;
    int32_t m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
    uint32_t m_interiorCount = 0;
    bool m_interiorsCounted = false;
    uint32_t m_visited = 0;
    uint32_t m_exteriorCount = 0;
    uint32_t m_countdown = 0;        // starts at 0: a start runs at once
    int32_t m_nudge = 1;
  };
  void StartCellTest(int32_t mode);
  void StopCellTest();
  void StepCellTest();
  QRNObjectCELL* NextCellToTest();
  bool ChooseTestWorldSpace();
  void VisitTestCell(QRNObjectCELL* cell, uint64_t stepStart);

  CellTestState m_cellTest;
  CellTestCallback m_cellTestCallback = nullptr;
  void* m_cellTestUserData = nullptr;
  QRNForm* m_cellTestLocation = nullptr;
  inline static CellTestCameraFunction s_cellTestCamera = nullptr;
  void SetTestingCells(bool testing) { m_testingCells = testing; }

 private:
  // Starts the log for a cell load when "bTrackFileLoading:Archive" is set
  // and no cell test runs; true when it did.
  bool StartCellLoadFileLog();

  class FileLoadSink : public QXTEventSink<QXResource::ArchiveStreamOpenedEvent> {
   public:
    explicit FileLoadSink(QRN* owner) : m_owner(owner) {}
    ~FileLoadSink() override;
    FileLoadSink(const FileLoadSink&) = delete;
    FileLoadSink& operator=(const FileLoadSink&) = delete;
    QXEventResult ProcessEvent(const QXResource::ArchiveStreamOpenedEvent* event,
                               QXTEventSource<QXResource::ArchiveStreamOpenedEvent>* source) override {
      return m_owner->ProcessEvent(event, source);
    }

   private:
    QRN* m_owner;
  };
  struct FileLoadLog;
  struct FileLoadLogDeleter {
    void operator()(FileLoadLog* log) const;
  };
  std::unique_ptr<FileLoadLog, FileLoadLogDeleter> m_fileLoadLog;  // under s_fileLoadLock
  FileLoadSink m_fileLoadSink{this};  // after the log: it unregisters first
  bool m_testingCells = false;
  inline static QXSpinLock s_fileLoadLock;

 public:
  // The placeable water references placed into loaded cells (counted up as
  // their 3D joins a cell). UI thread.
  void IncrementPlaceableWaterCount() { ++m_placeableWaterCount; }
  uint32_t GetPlaceableWaterCount() const { return m_placeableWaterCount; }

 private:
  uint32_t m_placeableWaterCount = 0;

 public:
  // Takes a multibound node out of the loaded scene: it leaves its parent,
  // and the objects it held hang under that parent instead. UI thread.
  void DropMultiBound(QXMultiBoundNode* node);

  // ---- Collision display and portal checks (QRNWorldChecks.cpp) ----
  // The physics world of the current interior (its own) or, without one, the
  // cells' exterior world (before it exists, one the world manager makes on first use).
  phxWorld* GetCurrentPhysicsWorld();
  // Saves that world's bodies as a snapshot file, name with ".hkx" appended
  // (Platform/Havok/hkpSnapshot.md); false, writing nothing, for an empty
  // name or one whose file name would pass 259 characters, and when the
  // file could not be written whole. UI thread.
  [[nodiscard]] bool SavePhysicsFile(const char* name);
  // Loads the bodies of such a snapshot file (name with ".hkx" appended, the
  // same limits) into that world: each box body comes back as a rigid body
  // with its collision object, in the world; a body of another shape is
  // passed over, the world's gravity stays. False, loading nothing, for a
  // bad name, a missing file or one that is no whole snapshot (reported,
  // category HAVOK). UI thread.
  [[nodiscard]] bool LoadPhysicsFile(const char* name);
  // Flips the collision display: the current interior's collision geometry,
  // or every active grid cell's, goes to the physics world's display with
  // the inverse of the world's display flag.
  void RefreshCollisionGeometry();
  // Shows (builds) or hides the water-current geometry of every reference of
  // the current interior or, without one, of every active grid cell, last to first.
  void SetWaterCurrentGeometryVisible(bool visible);
  // Asks "Yes = all cells. No = loaded area only." (caption "Detect broken
  // portals"); Yes checks every interior cell of the data handler, No the
  // current interior or else every grid cell (QRNObjectCELL::DetectBrokenPortals).
  // The number of warnings; 0 without an answer (batch mode).
  uint32_t DetectBrokenPortals();
  // The editor's debug drawing of the portal graph, into the main shadow
  // scene's debug geometry (nothing while it has no portal graph): with
  // debug flag 0x2 every multibound of the shown cells that is no room
  // ("MultiBound : <address>"); with 0x4 the graph's occlusion shapes
  // ("Occlusion Plane : ..." or "Occlusion Box : ..."); then every room
  // ("Room : ..."), its joined rooms ("RoomJoined : ...") and, with 0x4,
  // its portals ("Portal : ...") and occlusion shapes. Occlusion shapes and
  // portals are judged from the accumulator's camera (none without one).
  // Render thread of the render window's frame.
  void AddDebugGeometry(NiAccumulator* accumulator);

 private:
  NiPointer<phxWorld> m_exteriorPhysicsWorld;

 public:
  // ---- Image space modifier instances and keyed tasks (QRNImageSpaceModifiers.cpp) ----
  // The active instances, newest first; the list holds a reference to each. UI thread.
  void PushImageSpaceModifierInstance(ImageSpaceModifierInstance* instance);
  // Takes the newest instance out of the list (null when empty).
  NiPointer<ImageSpaceModifierInstance> PopImageSpaceModifierInstance();
  const std::list<NiPointer<ImageSpaceModifierInstance>>& GetImageSpaceModifierInstances() const {
    return m_imageSpaceModifierInstances;
  }
  // Once per frame: the image space manager's values are refilled from its
  // block, every instance applies itself (those of strength 0 do nothing), and the sums
  // are normalised. Nothing without an image space manager.
  void ApplyImageSpaceModifierInstances();
  // The keyed task table (made with the world manager, cleared when it is destroyed).
  QRNKeyedTaskTable* GetKeyedTaskTable() const { return m_keyedTasks.get(); }

  // Whether the render window shows collision geometry (the cells' "Collision
  // Node" is culled while it does not); RefreshCollisionGeometry flips it.
  static bool IsCollisionGeometryShown() { return s_collisionGeometryShown; }
  static void SetCollisionGeometryShown(bool shown) { s_collisionGeometryShown = shown; }


 private:
  inline static bool s_collisionGeometryShown = false;
  std::list<NiPointer<ImageSpaceModifierInstance>> m_imageSpaceModifierInstances;
  std::unique_ptr<QRNKeyedTaskTable> m_keyedTasks = std::make_unique<QRNKeyedTaskTable>();
 public:
  // The world manager's physics lock (a spin lock with a count): adding and
  // removing a reference's collision and its data updates run inside it.
  static QXSpinLock& GetPhysicsLock() { return s_physicsLock; }

 private:
  inline static QXSpinLock s_physicsLock;

 public:
  // The engine's millisecond time counter (monotonic, from an arbitrary
  // start); image space modifier playback reads it. Any thread.
  static uint32_t GetTimeMilliseconds();
  // Takes instance out of the active list wherever it stands; false when it is not there.
  bool RemoveImageSpaceModifierInstance(ImageSpaceModifierInstance* instance);
  // ---- Reference display and texture images (QRNWorldDisplay.cpp) ----
  // The current interior, or without one every grid cell: each reference
  // whose base is not one of the four markers with display switches of their
  // own (multibound, plane, room and portal markers) has its display
  // re-evaluated (QRNObjectCELL::UpdateReferenceDisplay). UI thread.
  void HideIgnoredReferences();
  // Releases what texture holds and asks the texture database for path
  // (cubeMap: as a cube map); when that gives no texture and silent is
  // clear, the MODELS warning "QRN::CreateTextureImage unable to create image
  // for "<path>"." True when texture holds the image.
  static bool CreateTextureImage(const char* path, NiPointer<NiTexture>& texture, bool silent, bool cubeMap);
  // Writes the renderer's texture of texture to path in the file format (a
  // D3DXIMAGE_FILEFORMAT value); false for a texture the renderer does not hold.
  static bool SaveTextureToFile(NiTexture* texture, const char* path, uint32_t format);
};
