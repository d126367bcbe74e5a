/*
 * Keeps the global renderer pointer, ties the renderer to a counted device reference, and turns
 * loaded pixel data into managed Direct3D textures. Both texture makers take the same path:
 * texture lock, then recursive lock, early return when renderer data exists, load, create, copy
 * level by level, attach. Textures handed to PrecacheTexture wait in a queue until PerformPrecache
 * feeds the source textures among them through that path. Without a device both makers report
 * success once the pixels are loaded, and attach nothing.
 */
#include "Platform/Gamebryo/NiDX9Renderer.h"

#include <atomic>
#include <cstring>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/D3D9/D3D9Format.h"
#include "Platform/Gamebryo/NiDX9TextureData.h"
#include "Platform/Gamebryo/NiSourceCubeMap.h"
#include "Platform/Gamebryo/NiSourceTexture.h"

namespace {

std::atomic<NiDX9Renderer*> g_renderer{nullptr};

// Copies one level of one face of pixels into a locked rectangle.
void CopyLevel(const NiPixelData& pixels, uint32_t level, uint32_t face, const D3DLOCKED_RECT& locked) {
  const D3DFORMAT format = pixels.GetPixelFormat();
  const UINT rowBytes = D3D9Format::RowPitch(format, pixels.GetWidth(level));
  const UINT rows = D3D9Format::RowCount(format, pixels.GetHeight(level));
  const uint8_t* source = pixels.GetPixels(level, face);
  auto* destination = static_cast<uint8_t*>(locked.pBits);
  // Source rows lie rowBytes apart, but the locked rectangle spaces them by Pitch, which may be
  // larger, so one memcpy of the whole level would shear the image. With rowBytes 12 and Pitch 16,
  // row 2 is read at byte 24 and written at byte 32.
  for (UINT row = 0; row < rows; ++row) {
    std::memcpy(destination + static_cast<size_t>(row) * locked.Pitch, source + static_cast<size_t>(row) * rowBytes,
                rowBytes);
  }
}

}  // namespace

NiDX9Renderer::NiDX9Renderer(IDirect3DDevice9* device) : m_pkD3DDevice(device) {
  if (m_pkD3DDevice != nullptr) {
    m_pkD3DDevice->AddRef();
    m_pkRenderState = std::make_unique<NiDX9RenderState>(m_pkD3DDevice);
  }
}

NiDX9Renderer::~NiDX9Renderer() {
  NiDX9Renderer* self = this;
  // Clears the global pointer only if it still names this renderer, so one installed since stays.
  // A failed exchange writes the found value into its first argument, hence the local copy.
  g_renderer.compare_exchange_strong(self, nullptr);
  // The declarations are released after the table's lock (see SetGeometryDeclaration).
  std::unordered_map<const NiGeometry*, GeometryDeclaration> declarations;
  {
    std::lock_guard<std::mutex> guard(m_kDeclarationLock);
    declarations.swap(m_kDeclarations);
  }
  for (auto& entry : declarations) {
    // Gives back the count SetGeometryDeclaration took when it recorded the entry.
    if (entry.second.m_pkDeclaration != nullptr) entry.second.m_pkDeclaration->Release();
  }
  for (IDirect3DVertexDeclaration9*& declaration : m_apStripDeclarations) {
    if (declaration != nullptr) declaration->Release();
    declaration = nullptr;
  }
  // Members are destroyed after this body, which is after the device's Release below. The groups
  // and the state cache, which holds a bare device pointer, are therefore let go by hand first.
  m_spCurrentGroup = nullptr;
  m_spDefaultGroup = nullptr;
  m_pkRenderState.reset();
  if (m_pkD3DDevice != nullptr) m_pkD3DDevice->Release();
}

NiDX9Renderer* NiDX9Renderer::GetRenderer() { return g_renderer.load(); }

void NiDX9Renderer::SetRenderer(NiDX9Renderer* renderer) { g_renderer.store(renderer); }

namespace {

// Holds one of the studio's re-entrant locks for a scope.
class DX9RendererLockScope {
 public:
  explicit DX9RendererLockScope(NiReentrantSpinLock& lock) : m_lock(lock) { m_lock.Lock(); }
  ~DX9RendererLockScope() { m_lock.Unlock(); }
  DX9RendererLockScope(const DX9RendererLockScope&) = delete;
  DX9RendererLockScope& operator=(const DX9RendererLockScope&) = delete;

 private:
  NiReentrantSpinLock& m_lock;
};

}  // namespace

bool NiDX9Renderer::CreateSourceTextureRendererData(NiSourceTexture* texture) {
  if (texture == nullptr) return false;
  // Model-loading threads make texture data too: one at a time.
  DX9RendererLockScope textureLock(m_kTextureLock);
  // Same order as in CreateCubeMapRendererData: texture lock first, then this one. Reversing it in
  // one place could deadlock two loading threads.
  std::lock_guard<std::recursive_mutex> guard(m_kLock);
  // Tested under the locks, so a second thread asking for the same texture finds the first one's
  // result instead of making another.
  if (texture->GetRendererData() != nullptr) return true;
  if (!texture->LoadPixelDataFromStream()) return false;
  const NiPixelData* pixels = texture->GetSourcePixelData();
  if (m_pkD3DDevice == nullptr) return true;
  IDirect3DTexture9* d3dTexture = nullptr;
  const uint32_t levels = pixels->GetNumMipmapLevels();
  if (m_pkD3DDevice->CreateTexture(pixels->GetWidth(), pixels->GetHeight(), levels, 0, pixels->GetPixelFormat(),
                                   D3DPOOL_MANAGED, &d3dTexture, nullptr) != D3D_OK) {
    return false;
  }
  for (uint32_t level = 0; level < levels; ++level) {
    D3DLOCKED_RECT locked{};
    if (d3dTexture->LockRect(level, &locked, nullptr, 0) != D3D_OK) {
      d3dTexture->Release();
      return false;
    }
    CopyLevel(*pixels, level, 0, locked);
    d3dTexture->UnlockRect(level);
  }
  // Attached after the last level is copied, so a failed lock above leaves the texture without
  // renderer data and a later call can try again.
  texture->SetRendererData(new NiDX9TextureData(d3dTexture, pixels->GetWidth(), pixels->GetHeight()));
  return true;
}

bool NiDX9Renderer::CreateCubeMapRendererData(NiSourceCubeMap* cubeMap) {
  if (cubeMap == nullptr) return false;
  DX9RendererLockScope textureLock(m_kTextureLock);
  std::lock_guard<std::recursive_mutex> guard(m_kLock);
  if (cubeMap->GetRendererData() != nullptr) return true;
  if (!cubeMap->LoadFaces()) return false;
  const NiPixelData* pixels = cubeMap->GetFace(0);
  // CreateCubeTexture takes a single edge length, so the faces must be square. Size, level count
  // and format all come from face 0.
  if (pixels->GetWidth() != pixels->GetHeight()) return false;
  if (m_pkD3DDevice == nullptr) return true;
  IDirect3DCubeTexture9* d3dTexture = nullptr;
  const uint32_t levels = pixels->GetNumMipmapLevels();
  if (m_pkD3DDevice->CreateCubeTexture(pixels->GetWidth(), levels, 0, pixels->GetPixelFormat(), D3DPOOL_MANAGED,
                                       &d3dTexture, nullptr) != D3D_OK) {
    return false;
  }
  for (uint32_t face = 0; face < NiSourceCubeMap::kFaceCount; ++face) {
    for (uint32_t level = 0; level < levels; ++level) {
      D3DLOCKED_RECT locked{};
      const auto faceType = static_cast<D3DCUBEMAP_FACES>(face);
      if (d3dTexture->LockRect(faceType, level, &locked, nullptr, 0) != D3D_OK) {
        d3dTexture->Release();
        return false;
      }
      // The pixels of all faces are read from face 0's pixel data; GetFaceIndex turns the device's
      // face number into the index used there.
      CopyLevel(*pixels, level, cubeMap->GetFaceIndex(face), locked);
      d3dTexture->UnlockRect(faceType, level);
    }
  }
  cubeMap->SetRendererData(new NiDX9TextureData(d3dTexture, pixels->GetWidth(), pixels->GetHeight()));
  return true;
}

IDirect3DVertexDeclaration9* NiDX9Renderer::GetStripDeclaration(bool subTexture) {
  // A reference to the slot, so the created declaration lands in the member and is reused. After a
  // failure the slot is null and the next call tries again.
  IDirect3DVertexDeclaration9*& declaration = m_apStripDeclarations[subTexture ? 1 : 0];
  if (declaration != nullptr || m_pkD3DDevice == nullptr) return declaration;
  // Offsets are running sums: 12 for the position, 12 for the normal, 4 for the colour and 8 for
  // the uv give a 36-byte vertex. The sub-texture float at 36 makes it 40.
  const D3DVERTEXELEMENT9 plain[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
      {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
      {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      D3DDECL_END()};
  const D3DVERTEXELEMENT9 withSubTexture[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
      {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
      {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      {0, 36, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
      D3DDECL_END()};
  if (FAILED(m_pkD3DDevice->CreateVertexDeclaration(subTexture ? withSubTexture : plain, &declaration))) {
    declaration = nullptr;
  }
  return declaration;
}

void NiDX9Renderer::PrecacheTexture(NiTexture* texture) {
  if (texture == nullptr) return;
  std::lock_guard<std::mutex> guard(m_kPrecacheLock);
  m_kPrecache.push_back(texture);
}

uint32_t NiDX9Renderer::GetPrecacheCount() {
  std::lock_guard<std::mutex> guard(m_kPrecacheLock);
  return static_cast<uint32_t>(m_kPrecache.size());
}

uint32_t NiDX9Renderer::PerformPrecache() {
  // The queued work runs under the render lock and the geometry lock, taken in that order.
  DX9RendererLockScope renderLock(m_kRenderLock);
  DX9RendererLockScope geometryLock(m_kGeometryLock);
  std::vector<NiTexturePtr> queued;
  {
    std::lock_guard<std::mutex> guard(m_kPrecacheLock);
    // Swapped out under the lock, so threads can go on queueing while textures are made; what they
    // add waits for the next pass.
    queued.swap(m_kPrecache);
  }
  uint32_t made = 0;
  for (const NiTexturePtr& texture : queued) {
    auto* source = NiDynamicCast<NiSourceTexture>(static_cast<NiTexture*>(texture));
    // Counts textures that already had renderer data too, so one queued twice counts twice.
    // Failures and other texture kinds are dropped, not queued again.
    if (source != nullptr && CreateSourceTextureRendererData(source)) ++made;
  }
  return made;
}
