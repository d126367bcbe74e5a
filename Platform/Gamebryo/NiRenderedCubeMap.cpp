/*
 * Creates a cube texture on the device and collects one drawing surface per face, with a separate
 * resolve target per face when multisampling is on. Create builds the object face by face and
 * relies on the destructor to release whatever was gathered if a step fails. The cube itself is
 * released by hand until the renderer data takes it over.
 */
#include "Platform/Gamebryo/NiRenderedCubeMap.h"

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiDX9TextureData.h"
#include "Platform/Gamebryo/NiRenderedTexture.h"

const NiRTTI NiRenderedCubeMap::ms_RTTI("NiRenderedCubeMap", &NiTexture::ms_RTTI);

NiRenderedCubeMap* NiRenderedCubeMap::Create(uint32_t size, NiDX9Renderer* renderer, D3DFORMAT format,
                                             uint32_t multisampleLevel) {
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  // Levels past 3 must stop here, since GetMultiSampleType would turn them into no multisampling.
  if (device == nullptr || size == 0 || multisampleLevel > 3) return nullptr;
  if (format == D3DFMT_UNKNOWN) format = D3DFMT_A8R8G8B8;
  IDirect3DCubeTexture9* cube = nullptr;
  if (FAILED(device->CreateCubeTexture(size, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &cube, nullptr)))
    return nullptr;
  auto* rendered = new NiRenderedCubeMap;
  for (uint32_t face = 0; face < kFaceCount; ++face) {
    if (FAILED(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, &rendered->m_apkFaces[face]))) {
      rendered->m_apkFaces[face] = nullptr;
      cube->Release();
      delete rendered;
      return nullptr;
    }
    if (multisampleLevel == 0) continue;
    // Multisampled: each face is drawn into a surface of its own and resolved into the face.
    rendered->m_apkResolveFaces[face] = rendered->m_apkFaces[face];
    rendered->m_apkFaces[face] = nullptr;
    if (FAILED(device->CreateRenderTarget(size, size, format, NiRenderedTexture::GetMultiSampleType(multisampleLevel),
                                          0, FALSE, &rendered->m_apkFaces[face], nullptr))) {
      // The cube's face has already moved to m_apkResolveFaces, so this slot must be null when the
      // destructor runs.
      rendered->m_apkFaces[face] = nullptr;
      cube->Release();
      delete rendered;
      return nullptr;
    }
  }
  rendered->m_eFormat = format;
  rendered->m_uiSize = size;
  // The creation reference to the cube goes to the renderer data, hence no Release on success.
  rendered->SetRendererData(new NiDX9TextureData(cube, size, size));
  return rendered;
}

NiRenderedCubeMap::~NiRenderedCubeMap() {
  for (IDirect3DSurface9* face : m_apkFaces)
    if (face != nullptr) face->Release();
  for (IDirect3DSurface9* face : m_apkResolveFaces)
    if (face != nullptr) face->Release();
}
