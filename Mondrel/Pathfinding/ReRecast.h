#pragma once
// ReRecast: the Recast job that turns a cell's navmeshes back into a Recast
// input, so that Recast's polygon mesh can be drawn over them (the Recast
// overlay). Every input triangle is walkable. The cell is not owned.
// UI thread only.

#include "Mondrel/misc/NavMesh/VLTRecastModule.h"

class QRNObjectCELL;

class ReRecast : public VLTRecastModule::RecastJob {
 public:
  ReRecast(const RecastConfig& parameters, QRNObjectCELL* cell, float agentRadius);

  // Under the navmesh lock, every vertex of each navmesh not deleted as
  // Recast's (x, z, -y), then its triangles by those points' indices.
  void FillInput() override;

  QRNObjectCELL* GetCell() const { return m_cell; }
  float GetAgentRadius() const { return m_agentRadius; }

 private:
  QRNObjectCELL* m_cell;
  float m_agentRadius;
};
