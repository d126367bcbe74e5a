#pragma once
// NiFrustumPlanes: the six world planes of a camera's view volume, normals
// pointing inwards, with a 32-bit active-plane mask (bit i = plane i is still
// to be tested; 63 = all six). Culling clears the bits of planes an object
// lies wholly inside so that its subtree skips them.

#include <cstdint>

#include "Platform/Gamebryo/NiFrustum.h"
#include "Platform/Gamebryo/NiPlane.h"
#include "Platform/Gamebryo/NiTransform.h"

class NiCamera;

class NiFrustumPlanes {
 public:
  enum : uint32_t {
    NEAR_PLANE = 0,
    FAR_PLANE = 1,
    LEFT_PLANE = 2,
    RIGHT_PLANE = 3,
    TOP_PLANE = 4,
    BOTTOM_PLANE = 5,
    MAX_PLANES = 6,
  };
  static constexpr uint32_t ALL_PLANES_SET = 0x3F;

  // Six default planes, all active.
  NiFrustumPlanes() = default;
  explicit NiFrustumPlanes(const NiCamera& camera) { Set(camera); }

  // The planes of camera's frustum at its world transform; all become active.
  void Set(const NiCamera& camera);
  // The planes of frustum for a camera with that world transform (view
  // direction = rotation column 0, up = column 1, right = column 2); all active.
  void Set(const NiFrustum& frustum, const NiTransform& worldTransform);

  const NiPlane& GetPlane(uint32_t index) const { return m_akCullingPlanes[index < MAX_PLANES ? index : 0]; }
  void SetPlane(uint32_t index, const NiPlane& plane) {
    if (index < MAX_PLANES) m_akCullingPlanes[index] = plane;
  }

  bool IsPlaneActive(uint32_t index) const { return index < 32 && (m_uiActivePlanes & (1u << index)) != 0; }
  bool IsAnyPlaneActive() const { return (m_uiActivePlanes & ALL_PLANES_SET) != 0; }
  bool AreAllPlanesActive() const { return (m_uiActivePlanes & ALL_PLANES_SET) == ALL_PLANES_SET; }
  void EnablePlane(uint32_t index) {
    if (index < 32) m_uiActivePlanes |= 1u << index;
  }
  void DisablePlane(uint32_t index) {
    if (index < 32) m_uiActivePlanes &= ~(1u << index);
  }
  void EnableAllPlanes() { m_uiActivePlanes = ALL_PLANES_SET; }
  void DisableAllPlanes() { m_uiActivePlanes = 0; }
  uint32_t GetActivePlaneState() const { return m_uiActivePlanes; }
  void SetActivePlaneState(uint32_t state) { m_uiActivePlanes = state; }

  // Whether bound lies on the negative side of no active plane; planes it lies
  // wholly inside are cleared from the mask (callers save and restore it).
  bool BoundWithin(const NiBound& bound);

 private:
  NiPlane m_akCullingPlanes[MAX_PLANES];
  uint32_t m_uiActivePlanes = ALL_PLANES_SET;
};
