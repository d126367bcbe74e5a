#pragma once
// NavMeshGeneration: what the main window, the navmesh toolbar and the
// cover dialog call of navmesh generation and editing: the generation steps
// run from the toolbar (between a begin and an end call: a new undo series,
// one advanced pass, the series committed), cover finding and clearing, the
// generation dialogs (338, 5498 and the advanced passes' 3279), and the two
// edge operations of the cover dialog. Start-up
// creates the one instance and exit destroys it; Get answers the current
// one (tests may put their own in its place), null outside that time. UI
// thread only.

#include <cstdint>

class NavMeshEditEdge;
class NavMeshEditTriangle;
class QRNObjectCELL;

class NavMeshGeneration {
 public:
  NavMeshGeneration() = default;
  virtual ~NavMeshGeneration() = default;
  NavMeshGeneration(const NavMeshGeneration&) = delete;
  NavMeshGeneration& operator=(const NavMeshGeneration&) = delete;

  // The current generation, or null (not owned).
  static NavMeshGeneration* Get();
  // Makes generation the current one; the previous one.
  static NavMeshGeneration* Set(NavMeshGeneration* generation);
  // The program's instance in static storage, made current; a second Create
  // or a Destroy without one reports the single-instance assertion.
  static void Create();
  static void Destroy();
  static bool Exists();

  virtual void BeginStep();
  // Runs the advanced pass named by a dialog 3279 control id (1039, 1035 from the toolbar).
  virtual void RunStep(uint32_t stepID);
  virtual void EndStep();
  // Finds the cover edges of the render window's current cell in the navmesh working set.
  virtual void FindCoverEdges();
  // Clears the cover of the render window's current cell; mergeCoverSplits:
  // only what the cover search wrote goes, and its splits are merged back.
  virtual void ClearGeneratedCover(bool mergeCoverSplits);
  virtual void OpenStandardGenerationDialog();
  virtual void OpenAdvancedGenerationDialog();
  virtual void OpenRecastGenerationDialog();
  // Rebuilds the edge's triangle so that the edge becomes edge 0 or 1 (the
  // edges with edge-info fields): the new triangle object goes to
  // newTriangle (null when it could not be rebuilt), and the result tells
  // whether the edge is now edge 1.
  virtual bool MoveEdgeToInfoSlot(NavMeshEditTriangle& triangle, NavMeshEditTriangle*& newTriangle,
                                  NavMeshEditEdge& edge);
  // The edge's side cover from its orientation (firstVertexAfter) and its
  // neighbouring edges: left a corner at its end, right at its start.
  virtual bool ComputeSideCover(const NavMeshEditEdge& edge, bool firstVertexAfter, bool& left, bool& right);

};
