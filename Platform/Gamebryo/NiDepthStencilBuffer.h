#pragma once
// NiDepthStencilBuffer: a depth-stencil surface of the kit renderer's device
// (24-bit depth, 8-bit stencil), shared by render target groups. Reference counted.

#include <cstdint>

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/Gamebryo/NiObject.h"

class IDirect3DSurface9;
class NiDX9Renderer;

class NiDepthStencilBuffer : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // A new buffer of the size on the renderer's device, or null (no device,
  // no GL, a refused size). The caller takes the first reference.
  static NiDepthStencilBuffer* Create(uint32_t width, uint32_t height, NiDX9Renderer* renderer);
  // The same with the samples of a multisampled colour surface it serves.
  static NiDepthStencilBuffer* Create(uint32_t width, uint32_t height, NiDX9Renderer* renderer,
                                      D3DMULTISAMPLE_TYPE samples);
  D3DMULTISAMPLE_TYPE GetMultiSampleType() const { return m_eSamples; }

  uint32_t GetWidth() const { return m_uiWidth; }
  uint32_t GetHeight() const { return m_uiHeight; }
  // Bits of depth of the pixel format (24).
  uint32_t GetDepthBits() const { return 24; }
  IDirect3DSurface9* GetSurface() const { return m_pkSurface; }

 protected:
  ~NiDepthStencilBuffer() override;

 private:
  NiDepthStencilBuffer() = default;
  IDirect3DSurface9* m_pkSurface = nullptr;
  uint32_t m_uiWidth = 0;
  uint32_t m_uiHeight = 0;
  D3DMULTISAMPLE_TYPE m_eSamples = D3DMULTISAMPLE_NONE;
};

using NiDepthStencilBufferPtr = NiPointer<NiDepthStencilBuffer>;
