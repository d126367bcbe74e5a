#pragma once
// VLTRenderWindowNavMeshEditModule: the edit module "NavMeshEditModule", with
// which the navmeshes of the cells around the camera are shown, picked,
// selected and edited. It asks EditorNavMesh for edit objects over the shown
// cells' navmeshes and NavMeshRender for their drawings, keeps its selection
// and its own undo stack, and opens the "Navmesh Toolbar" while it exists.
// Modes: 0 navmesh editing, 1 an object's navmesh in "NavMeshGenCell", 2
// path testing. The tool windows (toolbar, cover dialog, rubber band) and
// the navmesh forms reach the module that exists through GetActive (null
// without one). The three selectable flags, the new-vertex flags and the
// draw mode outlive the module. UI thread only.

#include <cstdint>

#include "Mondrel/misc/NavMesh/NavMeshSelection.h"
#include "Mondrel/misc/NavMesh/NavMeshUndoStack.h"
#include "Mondrel/misc/NavMesh/NavMeshWarnings.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXNavmeshHideAreas.h"
#include "QXPathfinding/QXPathingLocation.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXSystem/QXPointerHandle.h"
#include "QXSystem/QXTSmartPointer.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowNamedEditModuleFactory.h"

class NavMesh;
class NiAVObject;
class NiNode;
class QRNObjectREFR;
class QRNRegion;
class QRNWorldSpace;
class VLTRenderWindowSelection;
class NavMeshEditEdge;
class NavMeshEditObject;
class NavMeshEditTriangle;
class NavMeshEditVertex;
class QRNForm;
class QXPathingRequest;
class PathingDebugGeometry;
class PathingDebugGeometryData;

class VLTRenderWindowNavMeshEditModule : public VLTRenderWindowEditModule {
 public:
  static constexpr const char* kName = "NavMeshEditModule";
  static constexpr int32_t kModeEditing = 0;
  static constexpr int32_t kModeObjectNavMesh = 1;
  static constexpr int32_t kModePathTest = 2;
  // The temporary cell in which object navmeshes are edited.
  static constexpr uint32_t kObjectNavMeshCellID = 0x25;
  static constexpr float kFramingDistanceFactor = 3.25f;

  // The full module: toolbar, edit objects, generation commands, active.
  explicit VLTRenderWindowNavMeshEditModule(VLTRenderWindow* window);
  ~VLTRenderWindowNavMeshEditModule() override;

  // The module that is editing navmeshes, or null (not owned).
  static VLTRenderWindowNavMeshEditModule* GetActive();
  static void SetActive(VLTRenderWindowNavMeshEditModule* module);

  // The flags new navmesh vertex objects start from: 1 while the module
  // edits an object's navmesh, 0 otherwise (and without a module).
  static uint32_t GetNewVertexFlags();
  static void SetNewVertexFlags(uint32_t flags);
  // Drops the object drawn by node from the active module's selection
  // before the object is deleted; nothing without a module.
  static void ReleasePickedNodeOfActive(NiAVObject* node);
  virtual void ReleasePickedNode(NiAVObject* node);

  // The mode (0, 1, 2). Setting 2 or leaving it goes through SetPathTestMode.
  virtual int32_t GetSelectionMode() const { return m_mode; }
  virtual void SetSelectionMode(int32_t mode);
  // Mode 2 on (toolbar button 40555 pressed) or back to mode 0.
  void SetPathTestMode(bool on);
  // Mode 1 for base's navmesh; leaving it returns to mode 0 and forgets the undo steps.
  void EnterObjectNavMeshMode(QRNForm* base);
  void LeaveObjectNavMeshMode();
  QRNForm* GetObjectBase() const { return m_objectBase; }

  // The three program-wide selectable flags (toolbar 40547, 40551, 40552).
  virtual bool AreTrianglesSelectable() const;
  virtual void SetTrianglesSelectable(bool on);
  virtual bool AreVerticesSelectable() const;
  virtual void SetVerticesSelectable(bool on);
  virtual bool IsEdgeSelectMode() const;
  virtual void SetEdgeSelectMode(bool on);
  // Puts the three flags back to their start-up value (true).
  static void ResetSelectableFlags();

  // The selection: its vertices, triangles and edges.
  virtual uint32_t GetSelectedVertexCount() const;
  virtual uint32_t GetSelectedTriangleCount() const;
  virtual uint32_t GetSelectedEdgeCount() const;
  // Every selected element, whatever its kind.
  virtual uint32_t GetSelectedElementCount() const;
  // A selected edge in selection order (index below the edge count), or null.
  virtual NavMeshEditEdge* GetSelectedEdge(uint32_t index);
  // Remembers the selection the edge properties work on.
  virtual void StoreSelectionForEdgeProperties();
  // Redraws one edge after its cover changed.
  virtual void RefreshEdgeDisplay(NavMeshEditEdge& edge);

  // The operations of the navmesh hotkeys of the same names.
  virtual void DropVerticesOrFloodFill();
  virtual void InverseFloodFill();
  virtual void AddPolygon();
  virtual void TogglePreferredOrCreateLedgePortal();
  virtual void SwapEdge();
  virtual void OpenEdgePropertiesDialog();
  virtual void MergeSelectedVertices();
  virtual void DeleteNavMeshSelection();
  virtual void FinalizeCell();
  virtual void ToggleWater();
  // Hide the navmeshes of the selected triangles / unhide those of the cells the refresh visits.
  void HideSelectedNavMeshes();
  void UnhideAllNavMeshes();
  void ToggleSingleCellView();
  bool IsSingleCellView() const { return m_singleCellView; }
  // The next draw mode ((mode + 1) mod 3); with updateToolbar the toolbar's radio buttons follow.
  static void NextDrawMode(bool updateToolbar = true);
  // The main menu's three generation commands: enabled while a module exists, else grayed.
  static void UpdateGenerationCommands();
  // A command of the main window's Navmesh menu: "select" commands make
  // this module current first; the others need a module and are ignored
  // without one. False for the commands the module does not take.
  static bool RunMenuCommand(uint32_t command);

  // What the navmesh forms tell the module (through NavMeshEditorHooks): a
  // navmesh's check-out was undone, so the selection goes; a triangle edit
  // made the list of validation warnings stale; a save split navmeshes off,
  // which the module takes into its editing.
  using VLTRenderWindowEditModule::ClearSelection;
  virtual void ClearSelection() { ClearSelection(false); }
  virtual void InvalidateWarningList() { m_warnings.Invalidate(); }
  virtual void AddSplitNavMeshes(const QXTArray<QXTSmartPointer<NavMesh>>& navMeshes);
  bool AreWarningsValid() const { return m_warnings.IsValid(); }
  void SetWarningsValid(bool valid) { m_warnings.SetValid(valid); }
  NavMeshWarnings& GetWarnings() { return m_warnings; }

  // Selection of edit objects.
  NavMeshSelection& GetSelection() { return m_selection; }
  NavMeshUndoStack& GetUndoStack() { return m_undoStack; }
  // Added unless its navmesh is checked out by another user; the camera anchors on the selection.
  void AddToSelection(NavMeshEditObject* object);
  void RemoveFromSelection(NavMeshEditObject* object);
  static bool IsSelectable(const NavMeshEditObject* object);
  // The selectable edit object drawn by picked, or null.
  static NavMeshEditObject* GetPickedEditObject(const NiAVObject* picked);
  // The navmesh's check-out, with the "Operation failure" box on failure when asked.
  static bool CanEditNavMesh(NavMesh* navMesh, bool showMessage);
  NavMeshEditObject* GetHoveredObject() const { return m_hoveredObject; }

  // Edit objects for cell's navmeshes (and its neighbours' in an exterior
  // unless singleCell or the single cell view); showHidden unhides them first.
  void RefreshEditorNavMeshes(QRNObjectCELL* cell, bool singleCell, bool showHidden);
  // The same for the window's current cell, then a scene-graph update.
  void RefreshEditorNavMeshes(bool notify);
  // Drops every edit object, and the module's hovered and last made one with them.
  void ClearEditObjects();

  // Status texts: part 0 for the selection counts, part 3 for a cell.
  static void FormatSelectionStatus(uint32_t triangles, uint32_t edges, uint32_t vertices, char* buffer,
                                    uint32_t size);
  static void FormatCellStatus(const QRNObjectCELL& cell, char* buffer, uint32_t size);

  // ---- Editing operations (VLTRenderWindowNavMeshEditModule_Operations.cpp) ----
  // A new vertex at point (snapped, clamped to its cell and written back) in
  // the navmesh of the first selected vertex or of the cell at the point;
  // false when there is no cell or the navmesh cannot be checked out.
  bool AddVertexAt(NiPoint3& point);
  // The edge split at point; the new vertex becomes the last made object.
  void SplitEdge(const NiPoint3& point, NavMeshEditEdge* edge);
  NavMeshEditTriangle* MakeTriangle(NavMeshEditVertex* first, NavMeshEditVertex* second, NavMeshEditVertex* third);
  // Three selected vertices: their triangle, leaving the two ends of a border edge selected.
  void AddTriangleFromSelection();
  // Four selected vertices on two border edges: the quad between them, split
  // along the shorter valid diagonal.
  void AddQuadFromSelection(bool firstPairingOnly);
  void MoveVertexBy(NavMeshEditVertex* vertex, const NiPoint3& delta, bool zOnly);
  // The nearest multiple of "iSnap Grid:Movement" (halves away from zero), x
  // and y or z alone; a spacing of 0 or less leaves the point as it is.
  static NiPoint3 SnapPointToGrid(const NiPoint3& point, bool zOnly);
  // Within the exterior cell's square (x and y); an interior leaves the point.
  static NiPoint3 ClampToCell(const NiPoint3& point, const QRNObjectCELL* cell);
  // Puts the mouse cursor on the world point (moveLast when null).
  void MoveCursorToPoint(const NiPoint3* point);
  void DropVertex(NavMeshEditVertex* vertex);
  void DropSelectedVertices();
  void FloodFill(bool inverse);
  // Tab: the pair of selected vertices walks along the navmesh's border.
  void RotateDoubleVertexSelection();
  void TogglePreferred();
  void ToggleNoLargeCreature();
  void CreateLedgePortal();
  void MoveSelectionToNewNavMesh();
  void RefreshVertex(NavMeshEditVertex* vertex);
  static void UpdateChangedNavMeshInfos();
  // Each kind of selected object lies in navmeshes of one cell.
  bool SelectionInOneCell() const;
  NavMeshEditObject* GetLastCreatedObject() const { return m_lastCreatedObject; }
  void OnMove(int x, int y, int dx, int dy, const NiPoint3& pickPoint, bool scaleBySpeed, bool keys) override;

  // ---- Checks and the Select Triangle dialog (VLTRenderWindowNavMeshEditModule_Checks.cpp) ----
  // The triangle of the navmesh named by the navmesh info map, selected and
  // framed; a navmesh the map does not name empties the dialog's ID field, a
  // triangle without an edit object its index field.
  void SelectTriangleByIndex(uint32_t navMeshID, uint16_t triangle);
  // The navmesh check of the current cell's navmeshes, appended to the warnings.
  void CheckNavMeshes();
  // The dialog's check (2666), next warning (1019) and delete warned triangle (1018).
  void CheckAndOfferWarnedTriangleDeletion();
  void GoToNextWarning();
  void DeleteCurrentWarning();
  // Opens the Select Triangle dialog (Ctrl+F, menu 40594).
  static void OpenSelectTriangleDialog();

  // ---- Generation and object navmesh mode (VLTRenderWindowNavMeshEditModule_Generation.cpp) ----
  // What one generation command works on: the cells, the navmeshes they had
  // before (held until the command ends) and whether it works on the
  // render window's selected references or on the current cell.
  struct GenerationContext {
    QXTArray<QXTSmartPointer<NavMesh>> oldNavMeshes;
    QXTArray<QRNObjectCELL*> cells;
    VLTRenderWindowSelection* selection = nullptr;
    bool selectionMode = false;
    // Outside selectionMode the old navmeshes are marked deleted before the
    // run; a pass that reads them as its input keeps them until it is done.
    bool deleteOldFirst = true;
  };
  // The cells, their check-out ("ERROR" box naming the first cell that
  // fails, nothing changed then) and the undo step; outside selectionMode
  // the old navmeshes are marked deleted. False when nothing may be generated.
  bool PrepareGeneration(GenerationContext& context);
  // The new navmeshes' infos, their undo entry and the cells' water flags.
  void FinishGeneration(GenerationContext& context);
  // Main menu 40838, 40560 (key 3), 40862 and 40561 (key 4).
  void GenerateFromObjects();
  void GenerateStandard();
  void GenerateWithRecast();
  void OpenAdvancedGenerationDialog();
  // Main menu 40689 (null region): the cells to generate, then dialog 3338;
  // without a worldspace the "ERROR" box and no dialog.
  static void AutoGenerate(QRNRegion* region);
  // Fill the two lists; the number of cells visited (0 without a worldspace).
  static int32_t CollectAutoGenCellsInWorldSpace(QRNWorldSpace* world, QXTArray<QRNObjectCELL*>& newCells,
                                                 QXTArray<QRNObjectCELL*>& existingCells, bool autoGenOnly);
  static int32_t CollectAutoGenCellsInRegion(QRNRegion* region, QXTArray<QRNObjectCELL*>& newCells,
                                             QXTArray<QRNObjectCELL*>& existingCells, bool autoGenOnly);
  // A cell without live navmeshes goes to newCells; one whose navmeshes may
  // be regenerated (all auto-generated with autoGenOnly, not hand-changed) to existingCells.
  static void AddAutoGenCell(QRNObjectCELL* cell, const QRNWorldSpace* bounds, QXTArray<QRNObjectCELL*>& newCells,
                             QXTArray<QRNObjectCELL*>& existingCells, bool autoGenOnly);
  // Every listed cell that is not hand-changed loses its navmeshes.
  static void DeleteNavMeshesOfCells(const QXTArray<QRNObjectCELL*>& cells, bool refresh);
  // The region's cells: their navmeshes removed after a yes/no question, or finalized.
  // The region window's buttons 1058 (AutoGenerate), 1059 and 1060 (ClearRegionNavMeshes with
  // autoGenOnly true and false) and 1061 (FinalizeRegion) call these once that window exists.
  static void ClearRegionNavMeshes(QRNRegion* region, bool autoGenOnly);
  static void FinalizeRegion(QRNRegion* region);
  // Keys Ctrl+2, Ctrl+Alt+W and Ctrl+Shift+N.
  void FindCover();
  void FlagWaterTriangles();
  void ToggleNavCutterDisplay();
  // Object Window 40823: a container, static, tree or furniture has its
  // navmesh edited in object navmesh mode, the module made current first.
  static bool CanShowObject(const QRNForm* object);
  static void ShowObject(QRNForm* object);
  // Key Ctrl+Alt+I (mode 1): the modeless import dialog 441.
  void OpenImportDialog();
  HWND GetImportDialog() const { return m_importDialog; }
  void ForgetImportDialog(HWND dialog) {
    if (m_importDialog == dialog) m_importDialog = nullptr;
  }
  // Copies the navmeshes (positive) and collision markers (negative) of
  // another base object into the object being edited.
  void ImportObjectNavMeshes(uint32_t formID, bool positive, bool negative);
  // What object navmesh mode set aside while it edits objectBase's navmesh.
  const QXTArray<QXTSmartPointer<NavMesh>>& GetOtherNavMeshes() const { return m_otherNavMeshes; }
  const QXTArray<QRNObjectREFR*>& GetSetAsideReferences() const { return m_setAsideReferences; }
  const QXPointerHandle<QRNObjectREFR>& GetObjectReference() const { return m_objectReference; }

  // ---- Path test mode (VLTRenderWindowNavMeshEditModule_PathTest.cpp) ----
  // Kinds: 0 normal, 1 cover, 2 dodge, 3 flee, 4 line of sight, 5 hide,
  // 6 close point, 7 safe straight line; each has its Navmesh menu item.
  static constexpr uint32_t kPathTestKindCount = 8;
  static constexpr float kFleeDistance = 2048.0f;
  static constexpr float kLineOfSightDistance = 2048.0f;
  static constexpr float kClosePointRadiusLimit = 128.0f;
  // The menu command of a kind (0 for none).
  static uint32_t GetPathTestKindCommand(uint32_t kind);
  // The kind chosen, its menu item checked and the seven others cleared;
  // kinds beyond 7 are ignored.
  void SetPathTestKind(uint32_t kind);
  uint32_t GetPathTestKind() const { return m_pathTestKind; }
  // 1 path only, 17 with costs, 33 with triggers, 49 with states, 3 with
  // smoothing bounds; the menu's five draw items follow.
  void SetPathDrawFlags(uint32_t flags);
  uint32_t GetPathDrawFlags() const { return m_pathDrawFlags; }
  static uint32_t GetProgramPathDrawFlags();
  // The right click of mode 2 at point, in cell (the start, a gathered
  // avoid node or sight target with ctrl, else the goal and the test).
  // True only for a line-of-sight test that ran.
  bool OnPathTestClick(const NiPoint3& point, QRNObjectCELL* cell, bool ctrl);
  // The search radius of a close-point test for a goal distance away.
  static float GetClosePointSearchRadius(float distance);
  // Builds request's path into the solution in slot (made when empty) with
  // the test actor's size and shows it.
  void RunPathTest(QXPathingRequest* request, QXTSmartPointer<QXPathingSolution>& slot);
  // The request and solution become the shown test path.
  static void ShowPathDebugGeometry(QXPathingRequest* request, QXPathingSolution* solution);
  // The shown test path's data and display (null when none), and their end.
  static PathingDebugGeometryData* GetPathDebugData();
  static PathingDebugGeometry* GetPathDebugGeometry();
  static void ClearPathDebugGeometry();
  bool IsPathStartSet() const { return m_pathStartSet; }
  const QXPathingLocation& GetPathStart() const { return m_pathStart; }
  const QXPathingLocation& GetPathGoal() const { return m_pathGoal; }
  uint32_t GetAvoidNodeCount() const;
  uint32_t GetLineOfSightTargetCount() const { return m_lineOfSightTargets.GetSize(); }
  // The last line-of-sight test's sight lines (a line from the start to the
  // centre of each triangle within its distance: green in sight, red not),
  // hung under the navmesh render root until the next one or the mode's end.
  NiNode* GetPathDebugNode() const { return m_pathDebugNode; }
  // The left click of mode 2 on a reference: an actor's size goes to the dialog's fields.
  static void UsePickedActor(const QRNObjectREFR* reference);
  // The walkable overlay of path test mode: the area a Recast run over the
  // cell's navmeshes finds walkable for an agent of radius, drawn under the
  // navmesh render root in the overlay colour. Nothing without a cell or
  // before the mode made the overlay node; a failed run keeps the old one.
  static bool ShowWalkableOverlay(QRNObjectCELL* cell, float radius);
  // Takes the overlay off the root and drops its geometry (the node stays).
  static void RemoveWalkableOverlay();
  // The overlay node and material made when missing / both released.
  static void MakeWalkableOverlay();
  static void ReleaseWalkableOverlay();
  static NiNode* GetWalkableOverlayNode();
  // The overlay material's colour (an RGB word).
  static void SetOverlayColour(uint32_t colour);
  static uint32_t GetOverlayMaterialColour();
  // The test actor's size last accepted (35 and 128 at start-up); values of
  // 0 or less are ignored.
  static float GetTestActorRadius();
  static float GetTestActorHeight();
  static void SetTestActorSize(float radius, float height);

  // Overrides of the edit module.
  void RegisterHotkeys() override;
  bool OnLeftButtonDown(int x, int y, NiAVObject* picked) override;
  bool OnLeftButtonDoubleClick(int x, int y, NiAVObject* picked) override;
  bool OnRightButtonDown(int x, int y, NiAVObject* picked) override;
  bool OnRightButtonUp(int, int, NiAVObject*) override { return true; }
  void OnMouseMove(int x, int y, int dx, int dy, const NiPoint3& pickPoint, NiAVObject* picked,
                   uint32_t buttons) override;
  bool HandleCommand(uint32_t command) override;
  float GetFramingDistanceFactor() override { return kFramingDistanceFactor; }
  NiPick::Record* GetPickTarget(const NiPick::Results& results) override;
  bool GetPickOption() override;
  bool CanSelect(NiAVObject* object) override;
  void ClearSelection(bool notify) override;
  void Deselect(NiAVObject* object) override;
  NiAVObject* GetSelectionRoot() override;
  bool IsSelected(NiAVObject* object) override;
  bool IsSelectionEmpty() override;
  void Select(NiAVObject* object) override;
  void SelectInBox(const RECT& box, bool additive, bool alt) override;
  void OnSelectionChanged() override;
  bool SelectsOnButtonDown() override { return true; }
  bool GetSelectionBounds(NiPoint3& centre, float& radius, bool flag) override;
  void DeleteSelection() override;
  bool BeginBoxSelect(int x, int y, NiAVObject* picked) override;
  bool BeginDrag(int x, int y, NiAVObject* picked) override;
  void OnMoveBegin(int32_t argument) override;
  void OnSaveBegin() override;
  void OnSaveEnd() override;
  void OnCellChanged(QRNObjectCELL* cell) override;
  bool HidesCursorWhileDragging() override { return false; }
  void Refresh() override { RefreshEditorNavMeshes(false); }

 protected:
  // The bare module the tool windows' tests stand in for: no window work.
  VLTRenderWindowNavMeshEditModule();

 private:
  void SetMode(int32_t mode);
  // An undo step of whole copies of the navmeshes of the selected vertices and triangles.
  void PushNavMeshesOfSelection();
  // The Alt box: references of the shown interior, or of every attached cell of the loaded grid.
  void SelectReferencesInBox(RenderWindowRubberBand* band, bool additive);
  void SetCameraAnchorOnSelection(const NavMeshEditObject* object);
  void ReleaseCameraAnchor();

  bool m_full = false;
  HWND m_toolbarWindow = nullptr;
  NavMeshSelection m_selection;
  int32_t m_mode = kModeEditing;
  NavMeshUndoStack m_undoStack;
  NavMeshEditObject* m_hoveredObject = nullptr;
  NavMeshEditObject* m_lastCreatedObject = nullptr;
  NiPoint3 m_moveStart{0.0f, 0.0f, 0.0f};
  NiPoint3 m_moveLast{0.0f, 0.0f, 0.0f};
  QRNForm* m_objectBase = nullptr;
  bool m_objectModeLeftForSave = false;
  NavMeshWarnings m_warnings;
  bool m_singleCellView = false;
  uint32_t m_pathDrawFlags = 1;
  // Path test mode: the kind, the clicked start and goal, the solution, the
  // avoid nodes and sight targets gathered between them.
  uint32_t m_pathTestKind = 0;
  bool m_pathStartSet = false;
  QXPathingLocation m_pathStart;
  QXPathingLocation m_pathGoal;
  QXTSmartPointer<QXPathingSolution> m_pathSolution;
  QXTSmartPointer<QXNavmeshHideAreas> m_avoidNodes;
  QXTArray<NiPoint3> m_lineOfSightTargets;
  NiPointer<NiNode> m_pathDebugNode;
  // Object navmesh mode's set-aside navmeshes and references, its reference, and the import dialog.
  QXTArray<QXTSmartPointer<NavMesh>> m_otherNavMeshes;
  bool m_hasOtherNavMeshes = false;
  QXTArray<QRNObjectREFR*> m_setAsideReferences;
  QXPointerHandle<QRNObjectREFR> m_objectReference;
  HWND m_importDialog = nullptr;
};

class VLTRenderWindowNavMeshEditModuleFactory : public VLTRenderWindowNamedEditModuleFactory {
 public:
  VLTRenderWindowNavMeshEditModuleFactory()
      : VLTRenderWindowNamedEditModuleFactory(VLTRenderWindowNavMeshEditModule::kName) {}
  VLTRenderWindowEditModule* Create(VLTRenderWindow* window) const override;
  bool CanBeCurrent() const override { return true; }
  bool CanBeOverlay() const override { return false; }
  static const VLTRenderWindowNavMeshEditModuleFactory& Get();
};
