#pragma once
// NavMeshGeneration: what the navmesh toolbar and the cover dialog call of
// navmesh generation and editing: the generation steps run from the toolbar
// (between a begin and an end call), cover finding, the two generation
// dialogs, and the two edge operations of the cover dialog. The generation
// singleton registers itself while it exists; until it is built none does,
// and Get answers null. UI thread only.

#include <cstdint>

struct NavMeshEditEdge;
struct NavMeshEditTriangle;

class NavMeshGeneration {
 public:
  virtual ~NavMeshGeneration() = default;

  // The generation singleton, or null (not owned).
  static NavMeshGeneration* Get();
  static void Set(NavMeshGeneration* generation);

  virtual void BeginStep() = 0;
  // Runs the step named by a generation dialog control id (1039, 1035: the undo steps).
  virtual void RunStep(uint32_t stepID) = 0;
  virtual void EndStep() = 0;
  // Finds the cover edges of the current navmeshes.
  virtual void FindCoverEdges() = 0;
  virtual void OpenStandardGenerationDialog() = 0;
  virtual void OpenAdvancedGenerationDialog() = 0;
  // Rebuilds the edge's triangle so that the edge becomes edge 0 or 1 (the
  // edges with edge-info fields): the new triangle object goes to
  // newTriangle, and the result tells whether the edge is now edge 1.
  virtual bool MoveEdgeToInfoSlot(NavMeshEditTriangle& triangle, NavMeshEditTriangle*& newTriangle,
                                  NavMeshEditEdge& edge) = 0;
  // The edge's side cover from its orientation (firstVertexAfter) and its neighbouring edges.
  virtual bool ComputeSideCover(const NavMeshEditEdge& edge, bool firstVertexAfter, bool& left, bool& right) = 0;
};
