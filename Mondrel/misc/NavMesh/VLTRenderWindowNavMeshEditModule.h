#pragma once
// VLTRenderWindowNavMeshEditModule: what the render window's tool windows
// (the navmesh toolbar, the cover dialog, the rubber band) and the navmesh
// forms ask of the navmesh edit module: its selection mode and display
// switches, its selection, the operations its hotkeys run, and what the
// forms tell it of their edits. The module registers itself as the active
// one while it exists; until the module is built nothing does, and the
// active module is null. UI thread only.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXSystem/QXTSmartPointer.h"

#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"

class NavMesh;
class NiAVObject;
class NavMeshEditEdge;

class VLTRenderWindowNavMeshEditModule : public VLTRenderWindowEditModule {
 public:
  VLTRenderWindowNavMeshEditModule() : VLTRenderWindowEditModule("NavMeshEditModule") {}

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
  virtual void ReleasePickedNode(NiAVObject* node) { (void)node; }

  // The selection mode: 2 selects with the rubber band, anything else not.
  virtual int32_t GetSelectionMode() const = 0;
  virtual void SetSelectionMode(int32_t mode) = 0;
  // The three display switches ("HKFunc_ToggleTrianglesSelectable",
  // "HKFunc_ToggleVerticesSelectable", "HKFunc_ToggleEdgeSelectMode").
  virtual bool AreTrianglesSelectable() const = 0;
  virtual void SetTrianglesSelectable(bool on) = 0;
  virtual bool AreVerticesSelectable() const = 0;
  virtual void SetVerticesSelectable(bool on) = 0;
  virtual bool IsEdgeSelectMode() const = 0;
  virtual void SetEdgeSelectMode(bool on) = 0;

  // The selection: its vertices, triangles and edges.
  virtual uint32_t GetSelectedVertexCount() const = 0;
  virtual uint32_t GetSelectedTriangleCount() const = 0;
  virtual uint32_t GetSelectedEdgeCount() const = 0;
  // Every selected element, whatever its kind.
  virtual uint32_t GetSelectedElementCount() const = 0;
  // A selected edge in selection order (index below the edge count), or null.
  virtual NavMeshEditEdge* GetSelectedEdge(uint32_t index) = 0;
  // Remembers the selection the edge properties work on.
  virtual void StoreSelectionForEdgeProperties() = 0;
  // Redraws one edge after its cover changed.
  virtual void RefreshEdgeDisplay(NavMeshEditEdge& edge) = 0;

  // The operations of the navmesh hotkeys of the same names.
  virtual void DropVerticesOrFloodFill() = 0;
  virtual void InverseFloodFill() = 0;
  virtual void AddPolygon() = 0;
  virtual void TogglePreferredOrCreateLedgePortal() = 0;
  virtual void SwapEdge() = 0;
  virtual void OpenEdgePropertiesDialog() = 0;
  virtual void MergeSelectedVertices() = 0;
  virtual void DeleteNavMeshSelection() = 0;
  virtual void FinalizeCell() = 0;
  virtual void ToggleWater() = 0;

  // What the navmesh forms tell the module (through NavMeshEditorHooks): a
  // navmesh's check-out was undone, so the selection goes; a triangle edit
  // made the list of validation warnings stale; a save split navmeshes off,
  // which the module takes into its editing.
  virtual void ClearSelection() {}
  virtual void InvalidateWarningList() {}
  virtual void AddSplitNavMeshes(const QXTArray<QXTSmartPointer<NavMesh>>& navMeshes) { (void)navMeshes; }
};
