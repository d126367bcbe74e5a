#pragma once
// phxWorldM: the exterior physics world, shared by all exterior cells. Its
// broad phase is a box (half size: half the construction info's broad-phase
// size per axis) inside a fixed total world (half size WorldTotalSize); it
// follows the loaded area, moving only once the area's centre has gone a
// border's width from it (UpdateBroadphaseCentre). All three sizes are half
// extents per axis in physics units. UI thread.

#include "QXHavok/phxWorld.h"

class phxWorldM : public phxWorld {
 public:
  phxWorldM(const hkpWorldCinfo& info, const hkVector4& worldTotalSize, const hkVector4& borderSize);

  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Moves the origin to the world point (world units) at once; the bodies keep their place in the scene.
  void ShiftOrigin(const NiPoint3& worldPoint) { CenterAt(worldPoint); }
  // Keeps each axis of point (physics units) within +-(total - broad-phase
  // half size); reports "Broadphase is larger than world." for an axis whose
  // total size is not above the broad-phase half size (and still clamps).
  void ClampToWorld(hkVector4& point) const;
  // Moves the broad phase to centre (physics units) once it lies a border
  // or more from the current centre on some axis: clamped to the world, and
  // only when that moves it more than 0.5 on some axis. True when it moved.
  bool UpdateBroadphaseCentre(const hkVector4& centre);
  // The current centre in physics units.
  hkVector4 GetBroadphaseCentre() const;

  const hkVector4& GetWorldTotalSize() const { return m_worldTotalSize; }
  const hkVector4& GetBorderSize() const { return m_borderSize; }
  const hkVector4& GetBroadphaseHalfSize() const { return m_broadphaseHalfSize; }
  // The world's lines, the class name, "WorldTotalSize" and "BorderSize" (world units).
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 private:
  hkVector4 m_worldTotalSize;
  hkVector4 m_borderSize;
  hkVector4 m_broadphaseHalfSize;
};

using phxWorldMPtr = NiPointer<phxWorldM>;
