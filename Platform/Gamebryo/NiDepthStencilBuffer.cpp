/*
 * Makes 24-bit depth, 8-bit stencil surfaces on the renderer's device and wraps each in an object
 * that releases its surface when destroyed. The shorter Create forwards to the longer one with
 * multisampling off.
 */
#include "Platform/Gamebryo/NiDepthStencilBuffer.h"

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"

const NiRTTI NiDepthStencilBuffer::ms_RTTI("NiDepthStencilBuffer", &NiObject::ms_RTTI);

NiDepthStencilBuffer* NiDepthStencilBuffer::Create(uint32_t width, uint32_t height, NiDX9Renderer* renderer) {
  return Create(width, height, renderer, D3DMULTISAMPLE_NONE);
}

NiDepthStencilBuffer* NiDepthStencilBuffer::Create(uint32_t width, uint32_t height, NiDX9Renderer* renderer,
                                                   D3DMULTISAMPLE_TYPE samples) {
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  IDirect3DSurface9* surface = nullptr;
  // The device is tested first, so a null renderer or device never reaches the call. The wrapper
  // is made only once the surface exists, so a refusal leaves nothing to free.
  if (device == nullptr ||
      FAILED(device->CreateDepthStencilSurface(width, height, D3DFMT_D24S8, samples, 0, FALSE, &surface, nullptr)))
    return nullptr;
  auto* buffer = new NiDepthStencilBuffer;
  buffer->m_eSamples = samples;
  buffer->m_pkSurface = surface;
  buffer->m_uiWidth = width;
  buffer->m_uiHeight = height;
  return buffer;
}

NiDepthStencilBuffer::~NiDepthStencilBuffer() {
  if (m_pkSurface != nullptr) m_pkSurface->Release();
}
