#pragma once
// CellGrassLandQuery: what grass generation samples of the land: height,
// face normal and colour from a cell's own land, else from the world
// manager's loaded land under the point. UI thread.

#include "QRNShared/misc/VLTGrassManager.h"

class QRNObjectLAND;

class CellGrassLandQuery : public GrassLandQuery {
 public:
  explicit CellGrassLandQuery(const QRNObjectLAND* land) : m_land(land) {}
  bool Sample(const NiPoint3& point, float& height, NiPoint3& normal, NiPoint3& colour) override;

 private:
  const QRNObjectLAND* m_land;
};
