#pragma once
// QXHEMeshDecimate: removes vertices of a half-edge mesh by edge collapse,
// cheapest first. A collapse costs the change of the surface around the
// vertex that goes, weighted by how curved its neighbourhood already is;
// folds, flattened neighbours and collapses that break the boundary or the
// manifold are never made. An optional constraint vetoes single collapses.

#include "QXCore/Memory/ZeroOverheadHeap.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshScrapAllocator.h"

#include <cfloat>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QXHECollapseConstraint;
class QXHEMesh;
struct QXHEHalfEdge;
struct QXHEVertex;

class QXHEMeshDecimate {
 public:
  static constexpr float kCannotCollapse = FLT_MAX;
  static constexpr float kZeroCost = 0.00001f;
  static constexpr float kFoldAngle = 1.56f;

  // The vertices by cost on a heap of its own, each vertex at most once.
  // Entries of equal cost keep the order they were queued in; each entry is
  // keyed by its cost and a running number, so that finding, removing and
  // counting ties take no walk along the other entries.
  class PQ : public ZeroOverheadHeap {
   public:
    PQ();
    void Insert(QXHEVertex* vertex, float cost);
    void Update(QXHEVertex* vertex, float cost);
    void Remove(QXHEVertex* vertex);
    // A vertex of the lowest cost (ties broken at random), or null.
    QXHEVertex* PopMin();
    bool Contains(const QXHEVertex* vertex) const { return m_keys.count(const_cast<QXHEVertex*>(vertex)) != 0; }
    bool IsEmpty() const { return m_keys.empty(); }
    float LowestCost() const { return m_byCost.begin()->first.first; }

   private:
    // Cost, then queueing order (the queue's heap holds far fewer than 2^32 entries).
    using Key = std::pair<float, uint32_t>;
    // Erases the ordered entry of key; false when missing.
    bool EraseOrdered(const Key& key);

    std::map<Key, QXHEVertex*, std::less<Key>, QXHEMeshScrapAllocator<std::pair<const Key, QXHEVertex*>>> m_byCost;
    std::map<QXHEVertex*, Key, std::less<QXHEVertex*>, QXHEMeshScrapAllocator<std::pair<QXHEVertex* const, Key>>>
        m_keys;
    // The number of entries of each cost.
    std::map<float, uint32_t, std::less<float>, QXHEMeshScrapAllocator<std::pair<const float, uint32_t>>> m_ties;
    uint32_t m_sequence = 0;
  };

  void SetConstraint(QXHECollapseConstraint* constraint) { m_constraint = constraint; }

  // Collapses cheapest first until the mesh has targetVertexCount vertices,
  // the queue is empty or the cheapest cost exceeds maxCost (within 0.00001).
  // Returns the collapses made.
  uint32_t Decimate(QXHEMesh& mesh, uint32_t targetVertexCount, float maxCost);
  uint32_t DecimateZeroCost(QXHEMesh& mesh) { return Decimate(mesh, 3, 0.0f); }
  uint32_t DecimateToCost(QXHEMesh& mesh, float maxCost) { return Decimate(mesh, 3, maxCost); }
  uint32_t DecimateToRatio(QXHEMesh& mesh, float ratio);

  // The cost parts, FLT_MAX for what may not be done.
  bool CanCollapse(QXHEHalfEdge* e) const;
  float ComputeCollapseCost(QXHEHalfEdge* e) const;
  static float VertexCurvature(const QXHEVertex* vertex);
  // The weighted cost of v's best collapse, which becomes its "optc".
  float ComputeVertexCost(QXHEVertex* vertex);

 private:
  void UpdateVertex(QXHEVertex* vertex);
  QXHEHalfEdge* GetChoice(const QXHEVertex* vertex) const;

  std::unique_ptr<PQ> m_queue;
  QXHEMesh* m_mesh = nullptr;
  QXHECollapseConstraint* m_constraint = nullptr;
  // The half-edges that "optc" values number (an int cannot hold a pointer).
  std::vector<QXHEHalfEdge*> m_choices;
};
