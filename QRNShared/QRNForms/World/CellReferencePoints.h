#pragma once
// A reference's position and angles as scene-graph points, for the cell's
// room, portal and camera code (internal to the cell's files).

#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

inline NiPoint3 PositionOf(const QRNObjectREFR* reference) {
  const QRNPoint3& at = reference->GetPosition();
  return NiPoint3(at.x, at.y, at.z);
}

inline NiPoint3 AnglesOf(const QRNObjectREFR* reference) {
  const QRNPoint3& angle = reference->GetAngle();
  return NiPoint3(angle.x, angle.y, angle.z);
}
