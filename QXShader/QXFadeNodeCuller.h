#pragma once
// QXFadeNodeCuller: a culling process that only marks fade nodes as inside or
// outside its camera's six culling planes (flag bit 20 set when outside, bit
// 12 set on every node it looks at); nothing is drawn or collected. The tree
// manager makes one on its stack with its camera and hands it its objects.
// One thread at a time.

#include <cstdint>

#include "Platform/Gamebryo/NiCullingProcess.h"

class QXFadeNodeCuller : public NiCullingProcess {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Flag bits of the fade node's kit flag word that the culler writes.
  static constexpr uint32_t kCheckedFlag = 1u << 12;
  static constexpr uint32_t kOutsideFlag = 1u << 20;

  // camera (not owned, may be null) gives the planes.
  explicit QXFadeNodeCuller(const NiCamera* camera);

  // Only stores the camera; nothing is culled.
  void CullScene(const NiCamera* camera, NiAVObject* scene, NiVisibleArray* visibleSet) override;
  // Marks object when it is a fade node; any other object is left alone.
  void ProcessObject(NiAVObject* object) override;
};
