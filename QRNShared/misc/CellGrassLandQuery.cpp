/*
 * Samples the cell's own land when it contains the point and the loaded world otherwise, handing
 * out normal and colour only once a height was found.
 */
#include "QRNShared/misc/CellGrassLandQuery.h"

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"

bool CellGrassLandQuery::Sample(const NiPoint3& point, float& height, NiPoint3& normal, NiPoint3& colour) {
  const QRNPoint3 at{point.x, point.y, 0.0f};
  QRNPoint3 smooth, face{0.0f, 0.0f, 1.0f};
  LandColour land;
  LandPosition position;
  if (m_land != nullptr && m_land->Locate(at, position, 0)) {
    // A failed height here ends the sample; the world is not tried as a second source.
    if (!m_land->GetHeightAt(at, height)) return false;
    m_land->GetNormalsAt(at, smooth, face);
    m_land->GetColorAt(at, land);
  } else {
    QRN* world = QRN::GetSingletonOrNull();
    const float where[3] = {point.x, point.y, 0.0f};
    if (world == nullptr || !world->GetLandHeight(where, height)) return false;
    world->GetLandNormals(where, smooth, face);
    world->GetLandColor(where, land);
  }
  // The face normal is returned, and smooth is dropped.
  normal = NiPoint3(face.x, face.y, face.z);
  colour = NiPoint3(land.r, land.g, land.b);
  return true;
}
