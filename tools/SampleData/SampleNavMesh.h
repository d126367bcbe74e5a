#pragma once
// SampleNavMesh: the sample plugin's navmesh forms while the plugin is
// written: the interior cell "SampleNavCELL", its navmesh of two quads side
// by side on the floor (four triangles linked along their shared edges), a
// road marker standing on it, a closed door over the second quad whose
// collision lies on a layer flagged as a navmesh obstacle, and the navmesh
// info map with the navmesh's info (a road node) and its one-info road path.
// Gone with the object.

#include <cstdint>
#include <memory>
#include <vector>

#include "QXSystem/QXTSmartPointer.h"

class NavMesh;
class QRNForm;
class QRNObjectCELL;
class QRNObjectSTAT;
class VLTCollisionLayer;

namespace SampleData {

// A finalized navmesh of form formID, two triangles over the square of side
// size from (x, y) at height z, held by cell; the navmesh.
QXTSmartPointer<NavMesh> AddSampleCellNavMesh(QRNObjectCELL& cell, uint32_t formID, float x, float y, float z,
                                              float size);

class SampleNavMesh {
 public:
  SampleNavMesh();
  ~SampleNavMesh();
  SampleNavMesh(const SampleNavMesh&) = delete;
  SampleNavMesh& operator=(const SampleNavMesh&) = delete;

  bool IsMade() const { return m_cell != nullptr; }
  // The door's layer and base, the info map and the cell (its navmesh
  // follows it in its children group).
  void AddForms(std::vector<QRNForm*>& forms) const;

 private:
  // The master's road marker static as the marker's base while the plugin is written.
  std::unique_ptr<QRNObjectSTAT> m_markerBase;
  std::unique_ptr<VLTCollisionLayer> m_doorLayer;
  std::unique_ptr<QRNForm> m_doorBase;
  std::unique_ptr<QRNObjectCELL> m_cell;
};

}  // namespace SampleData
