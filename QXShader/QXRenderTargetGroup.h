#pragma once
// QXRenderTargetGroup: a render target the texture manager lends out: the
// rendered texture (2D or cube) with the kit render target groups that draw
// into it, one for a 2D texture, one per face for a cube map. Reference counted.

#include <cstdint>

#include "Platform/Gamebryo/NiObject.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "Platform/Gamebryo/NiTexture.h"

class QXRenderTargetGroup : public NiObject {
 public:
  static constexpr uint32_t kFaceCount = 6;

  QXRenderTargetGroup() = default;

  // The group to draw into: a cube map's current face's, else the first.
  NiRenderTargetGroup* GetCurrentBuffer() const;
  NiRenderTargetGroup* GetBuffer(uint32_t face) const { return face < kFaceCount ? m_aspBuffers[face] : nullptr; }
  void SetBuffer(uint32_t face, NiRenderTargetGroup* group) {
    if (face < kFaceCount) m_aspBuffers[face] = group;
  }
  NiTexture* GetTexture() const { return m_spTexture; }
  void SetTexture(NiTexture* texture) { m_spTexture = texture; }
  bool IsCubeMap() const { return m_bCube; }
  void SetCubeMap(bool cube) { m_bCube = cube; }
  // The cube's face drawn into next (0-5).
  uint32_t GetCurrentFace() const { return m_uiCurrentFace; }
  void SetCurrentFace(uint32_t face) { m_uiCurrentFace = face < kFaceCount ? face : 0; }
  int32_t GetIndex() const { return m_iIndex; }
  void SetIndex(int32_t index) { m_iIndex = index; }

 protected:
  ~QXRenderTargetGroup() override = default;

 private:
  NiRenderTargetGroupPtr m_aspBuffers[kFaceCount];
  NiPointer<NiObject> m_aspExtra[3];
  int32_t m_iIndex = -1;
  NiPointer<NiTexture> m_spTexture;
  uint32_t m_uiCurrentFace = 0;
  bool m_bCube = false;
};

using QXRenderTargetGroupPtr = NiPointer<QXRenderTargetGroup>;
