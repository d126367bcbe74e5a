/*
 * Creates a one-level texture that can be drawn into, and keeps the surface to draw on along with
 * the texture. Without multisampling that surface is the texture's level 0; with it, a separate
 * render target is drawn on and level 0 becomes the resolve target. Create acquires all device
 * objects before it allocates the kit object, so each failure path releases plain pointers.
 */
#include "Platform/Gamebryo/NiRenderedTexture.h"

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiDX9TextureData.h"

const NiRTTI NiRenderedTexture::ms_RTTI("NiRenderedTexture", &NiTexture::ms_RTTI);

NiRenderedTexture* NiRenderedTexture::Create(uint32_t width, uint32_t height, NiDX9Renderer* renderer,
                                             D3DFORMAT format, uint32_t multisampleLevel) {
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  if (device == nullptr || width == 0 || height == 0 || multisampleLevel > 3) return nullptr;
  if (format == D3DFMT_UNKNOWN) format = D3DFMT_A8R8G8B8;
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &texture,
                                   nullptr)))
    return nullptr;
  IDirect3DSurface9* surface = nullptr;
  if (FAILED(texture->GetSurfaceLevel(0, &surface))) {
    texture->Release();
    return nullptr;
  }
  // Multisampled: drawn into a surface of its own, resolved into the level.
  IDirect3DSurface9* resolve = nullptr;
  if (multisampleLevel != 0) {
    // The reference to level 0 moves to resolve, and surface is cleared to receive the
    // multisampled target.
    resolve = surface;
    surface = nullptr;
    if (FAILED(device->CreateRenderTarget(width, height, format, GetMultiSampleType(multisampleLevel), 0, FALSE,
                                          &surface, nullptr))) {
      resolve->Release();
      texture->Release();
      return nullptr;
    }
  }
  auto* rendered = new NiRenderedTexture;
  rendered->m_pkTexture = texture;
  rendered->m_pkSurface = surface;
  rendered->m_pkResolveSurface = resolve;
  rendered->m_eFormat = format;
  rendered->m_uiWidth = width;
  rendered->m_uiHeight = height;
  // The texture's creation reference passes to the renderer data, so the destructor releases just
  // the two surfaces.
  rendered->SetRendererData(new NiDX9TextureData(texture, width, height));
  return rendered;
}

NiRenderedTexture::~NiRenderedTexture() {
  if (m_pkSurface != nullptr) m_pkSurface->Release();
  if (m_pkResolveSurface != nullptr) m_pkResolveSurface->Release();
}

D3DMULTISAMPLE_TYPE NiRenderedTexture::GetMultiSampleType(uint32_t multisampleLevel) {
  // The shift gives the sample count, which is also the value of the D3D9 type: level 3 gives 1 <<
  // 3 = 8.
  return multisampleLevel >= 1 && multisampleLevel <= 3 ? static_cast<D3DMULTISAMPLE_TYPE>(1u << multisampleLevel)
                                                        : D3DMULTISAMPLE_NONE;
}
