#pragma once
// DecalRequest: what the caller asks of the decal manager for one decal: where
// it is projected from and along which direction, the object that was hit
// (the manager replaces it by the geometry it chooses), the texture set, the
// box the decal covers (width and height across, depth along the direction)
// and how it looks. The defaults are those of a fresh request.

#include <cstdint>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"

class QRNObjectCELL;
class VLTTextureSet;

struct DecalRequest {
  static constexpr uint8_t kWholeTexture = 255;

  NiPoint3 m_origin;
  NiPoint3 m_direction;
  NiPointer<NiAVObject> m_target;
  VLTTextureSet* m_textureSet = nullptr;
  float m_width = 0.0f;
  float m_height = 0.0f;
  float m_depth = 0.0f;
  // Columns: the decal's width axis, height axis and its normal.
  NiMatrix3 m_orientation;
  QRNObjectCELL* m_cell = nullptr;
  float m_shininess = 4.0f;
  float m_parallaxScale = 0.0f;
  uint8_t m_parallaxPasses = 0;
  NiColor m_color = NiColor(1.0f, 1.0f, 1.0f);
  // 0-3: one quarter of the texture; kWholeTexture: all of it.
  uint8_t m_subTexture = 0;
  float m_angleThreshold = 15.0f;  // degrees
  float m_placementRadius = 16.0f;
  bool m_permanent = false;
  bool m_useOcclusionQuery = true;
  bool m_parallax = false;
  bool m_alphaBlending = true;
  bool m_alphaTesting = false;
  bool m_ignoreDistance = false;
  // 0 for any; otherwise only the geometry of that number in the walk order.
  uint32_t m_targetGeometryNumber = 0;
  // A second texture set drawn over a copy of the decal's shape (optional).
  VLTTextureSet* m_secondTextureSet = nullptr;
  // The origin and orientation are already in the target's model space.
  bool m_fixedFrame = false;
  // The origin and orientation are in the target's parent's frame.
  bool m_localFrame = false;
  // Not counted against the decal limit.
  bool m_exemptFromLimit = false;
  // The lit material's shader flag 36.
  bool m_shaderFlag36 = false;
  // Skinned decals: the body parts (bits 1-5 for parts 0-4) a target without
  // partition records gets.
  uint32_t m_partitionMask = 0;
};
