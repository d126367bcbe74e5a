/*
 * Covers the device's lifetime, its size limits, and the creation of textures and queries. The
 * texture calls check their arguments first, mostly through CheckTexture, which takes its limits
 * from GetDeviceCaps; then they construct the object, allocate its levels and write the out
 * pointer last, so a refused call leaves that pointer untouched. A null m_gl means system memory
 * only mode, in which ordinary textures can still be made but depth textures and queries cannot.
 */
#include "Platform/D3D9/IDirect3DDevice9.h"

#include "Platform/D3D9/D3D9FixedFunction.h"
#include "Platform/D3D9/D3D9Format.h"
#include "Platform/D3D9/D3D9GLContext.h"
#include "Platform/D3D9/D3D9GLPipeline.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/IDirect3D9.h"
#include "Platform/D3D9/IDirect3DCubeTexture9.h"
#include "Platform/D3D9/IDirect3DQuery9.h"
#include "Platform/D3D9/IDirect3DTexture9.h"
#include "Platform/D3D9/IDirect3DVolumeTexture9.h"

#include <algorithm>

namespace {
// Largest sides offered, as Direct3D 9 hardware did: the atlas builder makes
// textures of the largest size, and a larger driver limit (llvmpipe's is
// 16384) would cost gigabytes. Also the sizes of system memory only mode.
constexpr UINT kMaxTextureSize = 8192;
constexpr UINT kMaxVolumeExtent = 2048;
}  // namespace

IDirect3DDevice9::IDirect3DDevice9(IDirect3D9* direct3D, D3DDEVTYPE type, std::unique_ptr<D3D9GLContext> gl)
    : m_direct3D(direct3D), m_type(type), m_gl(std::move(gl)) {
  // The device holds this reference for its whole life and gives it back at the end of the
  // destructor.
  m_direct3D->AddRef();
}

IDirect3DDevice9::~IDirect3DDevice9() {
  // The order matters: the device's own objects, such as the back buffer, go while the pipeline
  // and context still exist. The pipeline's Destroy then runs through the context, so it must come
  // before m_gl is reset.
  ReleaseInternalObjects();
  if (m_pipeline && m_gl)
    m_gl->RunCurrent([](void* data) { static_cast<D3D9GLPipeline*>(data)->Destroy(); }, m_pipeline.get());
  m_pipeline.reset();
  m_gl.reset();
  m_direct3D->Release();
}

ULONG IDirect3DDevice9::AddRef() { return ++m_references; }

ULONG IDirect3DDevice9::Release() {
  // The count is kept in a local because no member may be read after delete this. The decrement is
  // atomic, so only one thread can see it reach zero.
  const ULONG count = --m_references;
  if (count == 0) delete this;
  return count;
}

HRESULT IDirect3DDevice9::GetDirect3D(IDirect3D9** ppD3D9) {
  if (ppD3D9 == nullptr) return D3DERR_INVALIDCALL;
  m_direct3D->AddRef();
  *ppD3D9 = m_direct3D;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* pCaps) {
  if (pCaps == nullptr) return D3DERR_INVALIDCALL;
  m_direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, m_type, pCaps);
  // The smaller of the driver's limit and ours wins: a driver limit of 16384 is reported as 8192,
  // one of 4096 stays 4096.
  pCaps->MaxTextureWidth = pCaps->MaxTextureHeight =
      m_gl != nullptr ? std::min(m_gl->GetMaxTextureSize(), kMaxTextureSize) : kMaxTextureSize;
  pCaps->MaxVolumeExtent = m_gl != nullptr ? std::min(m_gl->GetMax3DTextureSize(), kMaxVolumeExtent) : kMaxVolumeExtent;
  pCaps->MaxTextureAspectRatio = pCaps->MaxTextureWidth;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CheckTexture(UINT width, UINT height, UINT depth, UINT levels, D3DFORMAT format,
                                       D3DPOOL pool, const void* out, const HANDLE* sharedHandle) const {
  D3DCAPS9 caps{};
  const_cast<IDirect3DDevice9*>(this)->GetDeviceCaps(&caps);
  // A depth above 1 puts all three sides under the volume limit: 4096 x 4096 x 2 is refused where
  // 4096 x 4096 x 1 passes, if the driver allows that size.
  const UINT maximum = depth > 1 ? caps.MaxVolumeExtent : caps.MaxTextureWidth;
  // Zero sides are refused before FullChainLength sees them. Levels 0 passes and asks for a full
  // chain; a 256 x 64 texture has at most 9 levels, so 10 is refused.
  if (out == nullptr || sharedHandle != nullptr || width == 0 || height == 0 || depth == 0 || width > maximum ||
      height > maximum || depth > maximum || pool > D3DPOOL_SCRATCH || !D3D9Format::IsSupported(format) ||
      levels > IDirect3DBaseTexture9::FullChainLength(width, height, depth))
    return D3DERR_INVALIDCALL;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                        D3DPOOL Pool, IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) {
  // A depth texture (INTZ): one level in the default pool, a GL depth-stencil texture.
  if (Format == D3DFMT_INTZ || (Usage & D3DUSAGE_DEPTHSTENCIL) != 0) {
    // The INTZ format and the depth-stencil usage are accepted only together. Levels may be 0 or
    // 1, and either way one level is allocated.
    if (Format != D3DFMT_INTZ || (Usage & D3DUSAGE_DEPTHSTENCIL) == 0 || Pool != D3DPOOL_DEFAULT || Levels > 1 ||
        ppTexture == nullptr || pSharedHandle != nullptr || Width == 0 || Height == 0 || Width > kMaxTextureSize ||
        Height > kMaxTextureSize)
      return D3DERR_INVALIDCALL;
    // Bad arguments are reported before the absence of a context. A depth texture has no system
    // memory form to fall back on.
    if (m_gl == nullptr) return D3DERR_NOTAVAILABLE;
    IDirect3DTexture9* texture = new IDirect3DTexture9(this, Pool);
    texture->Allocate(Width, Height, 1, 1, 1, Usage, Format);
    *ppTexture = texture;
    return D3D_OK;
  }
  const HRESULT hr = CheckTexture(Width, Height, 1, Levels, Format, Pool, ppTexture, pSharedHandle);
  if (FAILED(hr)) return hr;
  // A render target lives in the default pool in a format that can be drawn into.
  if ((Usage & D3DUSAGE_RENDERTARGET) != 0 && (Pool != D3DPOOL_DEFAULT || !D3D9GLContext::IsRenderable(Format)))
    return D3DERR_INVALIDCALL;
  IDirect3DTexture9* texture = new IDirect3DTexture9(this, Pool);
  texture->Allocate(Width, Height, 1, Levels, 1, Usage, Format);
  *ppTexture = texture;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                            IDirect3DCubeTexture9** ppCubeTexture, HANDLE* pSharedHandle) {
  const HRESULT hr = CheckTexture(EdgeLength, EdgeLength, 1, Levels, Format, Pool, ppCubeTexture, pSharedHandle);
  if (FAILED(hr)) return hr;
  if ((Usage & D3DUSAGE_RENDERTARGET) != 0 && (Pool != D3DPOOL_DEFAULT || !D3D9GLContext::IsRenderable(Format)))
    return D3DERR_INVALIDCALL;
  IDirect3DCubeTexture9* texture = new IDirect3DCubeTexture9(this, Pool);
  // CheckTexture saw a single square face; the 6 here makes Allocate give each face its own chain.
  texture->Allocate(EdgeLength, EdgeLength, 1, Levels, 6, Usage, Format);
  *ppCubeTexture = texture;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVolumeTexture(UINT Width, UINT Height, UINT Depth, UINT Levels, DWORD Usage,
                                              D3DFORMAT Format, D3DPOOL Pool,
                                              IDirect3DVolumeTexture9** ppVolumeTexture, HANDLE* pSharedHandle) {
  HRESULT hr = CheckTexture(Width, Height, Depth, Levels, Format, Pool, ppVolumeTexture, pSharedHandle);
  if (SUCCEEDED(hr) && D3D9Format::IsBlockCompressed(Format)) hr = D3DERR_INVALIDCALL;  // no volume DXT in GL 3.3
  if (FAILED(hr)) return hr;
  IDirect3DVolumeTexture9* texture = new IDirect3DVolumeTexture9(this, Pool);
  texture->Allocate(Width, Height, Depth, Levels, 1, Usage, Format);
  *ppVolumeTexture = texture;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateQuery(D3DQUERYTYPE Type, IDirect3DQuery9** ppQuery) {
  // Type and context are tested before the out pointer, so a null pointer still gets a true answer
  // about support.
  if (Type != D3DQUERYTYPE_OCCLUSION && Type != D3DQUERYTYPE_EVENT) return D3DERR_NOTAVAILABLE;
  if (!m_gl) return D3DERR_NOTAVAILABLE;
  if (!ppQuery) return D3D_OK;
  unsigned name = 0;
  // Only an occlusion query needs a GL name, and 0 means none could be made. An event query is
  // made with name 0.
  if (Type == D3DQUERYTYPE_OCCLUSION && (name = IDirect3DQuery9::CreateGLQuery(*m_gl)) == 0) return D3DERR_NOTAVAILABLE;
  *ppQuery = new IDirect3DQuery9(this, Type, name);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
  if (pPresentationParameters == nullptr) return D3DERR_INVALIDCALL;
  // The parameters are copied whole and no resource is touched. A null pointer changes neither
  // them nor the reset count.
  m_presentation = *pPresentationParameters;
  ++m_resets;
  return D3D_OK;
}

