#pragma once
// NiRenderTargetGroup: what the renderer draws into: a colour surface (a
// level of a render-target texture, or a cube face) and an optional
// depth-stencil buffer, with a use count the texture manager resets each frame.

#include <cstdint>

#include "Platform/Gamebryo/NiDepthStencilBuffer.h"
#include "Platform/Gamebryo/NiObject.h"

class IDirect3DSurface9;

class NiRenderTargetGroup : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Clear flags of beginning a group.
  static constexpr uint32_t CLEAR_BACKBUFFER = 1;
  static constexpr uint32_t CLEAR_STENCIL = 2;
  static constexpr uint32_t CLEAR_ZBUFFER = 4;
  static constexpr uint32_t CLEAR_ALL = 7;

  // A group over a colour surface (a reference is kept; must not be null)
  // and depth (may be null). The caller takes the first reference.
  static NiRenderTargetGroup* Create(IDirect3DSurface9* colour, NiDepthStencilBuffer* depth);

  uint32_t GetWidth() const { return m_uiWidth; }
  uint32_t GetHeight() const { return m_uiHeight; }
  IDirect3DSurface9* GetColourSurface() const { return m_pkColour; }
  NiDepthStencilBuffer* GetDepthStencilBuffer() const { return m_spDepth; }
  void AttachDepthStencilBuffer(NiDepthStencilBuffer* depth) { m_spDepth = depth; }
  uint32_t GetUseCount() const { return m_uiUseCount; }
  void SetUseCount(uint32_t count) { m_uiUseCount = count; }
  void IncrementUseCount() { ++m_uiUseCount; }
  // Where a multisampled colour surface is resolved when the renderer ends the group (a reference is kept).
  IDirect3DSurface9* GetResolveSurface() const { return m_pkResolve; }
  void SetResolveSurface(IDirect3DSurface9* resolve);

 protected:
  ~NiRenderTargetGroup() override;

 private:
  NiRenderTargetGroup() = default;
  IDirect3DSurface9* m_pkColour = nullptr;
  NiDepthStencilBufferPtr m_spDepth;
  uint32_t m_uiWidth = 0;
  uint32_t m_uiHeight = 0;
  uint32_t m_uiUseCount = 0;
  IDirect3DSurface9* m_pkResolve = nullptr;
};

using NiRenderTargetGroupPtr = NiPointer<NiRenderTargetGroup>;
