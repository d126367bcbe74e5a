// The device's shaders, float registers, textures, render targets and the GL side of draws and clears.

#include "Platform/D3D9/D3D9Format.h"
#include "Platform/D3D9/D3D9GLContext.h"
#include "Platform/D3D9/D3D9GLPipeline.h"
#include "Platform/D3D9/IDirect3D9.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DShader9.h"
#include "Platform/D3D9/IDirect3DCubeTexture9.h"
#include "Platform/D3D9/IDirect3DSurface9.h"
#include "Platform/D3D9/IDirect3DTexture9.h"

#include <cstring>
#include <string>

namespace {

// Runs a callable with the device's context current; false without one.
template <class Work>
bool RunOnGL(D3D9GLContext* gl, Work&& work) {
  // Callers set their result to false or 0 beforehand, so a missing context reads as a failure of
  // the work itself.
  if (gl == nullptr) return false;
  // The callable passes through a plain function pointer as an address and is cast back inside. It
  // has to be given as a temporary: for a named one Work would be a reference type, and a pointer
  // to that does not compile.
  return gl->RunCurrent([](void* data) { (*static_cast<Work*>(data))(); }, &work);
}

}  // namespace

// Shared by the four creators below. It reads the blob, checks that its profile is the one asked
// for, so that a pixel blob cannot become a vertex shader, and gives the new shader its own copy
// of the bytes.
template <class Shader>
HRESULT IDirect3DDevice9::CreateShader(const DWORD* function, size_t limit, const char* profile, Shader** out) {
  if (function == nullptr || out == nullptr) return D3DERR_INVALIDCALL;
  const char* bytes = reinterpret_cast<const char*>(function);
  // The blob is treated as text that ends at its first zero or at the limit. The overloads without
  // a size pass SIZE_MAX, so their input has to contain a zero.
  const size_t length = strnlen(bytes, limit);
  D3D9ProgramBlob blob;
  if (!D3D9ReadProgramBlob(bytes, length, &blob) || blob.m_profile != profile) return D3DERR_INVALIDCALL;
  std::vector<uint8_t> copy(bytes, bytes + length);
  // Adds at least one zero and then pads to whole DWORDs: 5 bytes become 8, and 8 become 12.
  do copy.push_back(0);
  while (copy.size() % 4 != 0);
  *out = new Shader(this, std::move(copy), std::move(blob));
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) {
  return CreateShader(pFunction, SIZE_MAX, "vs_3_0", ppShader);
}
HRESULT IDirect3DDevice9::CreateVertexShader(const DWORD* pFunction, UINT SizeInBytes,
                                             IDirect3DVertexShader9** ppShader) {
  return CreateShader(pFunction, SizeInBytes, "vs_3_0", ppShader);
}
HRESULT IDirect3DDevice9::CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) {
  return CreateShader(pFunction, SIZE_MAX, "ps_3_0", ppShader);
}
HRESULT IDirect3DDevice9::CreatePixelShader(const DWORD* pFunction, UINT SizeInBytes,
                                            IDirect3DPixelShader9** ppShader) {
  return CreateShader(pFunction, SizeInBytes, "ps_3_0", ppShader);
}

// The shader is stored without an AddRef; ForgetShader clears the pointer when the shader goes.
// Null unbinds it, and Render then looks at the FVF to choose its path.
HRESULT IDirect3DDevice9::SetVertexShader(IDirect3DVertexShader9* pShader) {
  m_vertexShader = pShader;
  return D3D_OK;
}
HRESULT IDirect3DDevice9::GetVertexShader(IDirect3DVertexShader9** ppShader) {
  if (ppShader == nullptr) return D3DERR_INVALIDCALL;
  *ppShader = m_vertexShader;
  if (*ppShader) (*ppShader)->AddRef();
  return D3D_OK;
}
HRESULT IDirect3DDevice9::SetPixelShader(IDirect3DPixelShader9* pShader) {
  m_pixelShader = pShader;
  return D3D_OK;
}
HRESULT IDirect3DDevice9::GetPixelShader(IDirect3DPixelShader9** ppShader) {
  if (ppShader == nullptr) return D3DERR_INVALIDCALL;
  *ppShader = m_pixelShader;
  if (*ppShader) (*ppShader)->AddRef();
  return D3D_OK;
}

namespace {
// Copies whole registers of four floats, into the file when "set" is true and out of it otherwise.
// Start 10 and count 2 move floats 40 to 47. A range that passes the end is refused as a whole,
// with nothing copied.
HRESULT CopyRegisters(float* file, UINT fileSize, UINT start, const float* data, UINT count, bool set) {
  // The sum is made in 64 bits, because in 32 a start near the maximum would wrap round and pass
  // the test.
  if (data == nullptr || uint64_t(start) + count > fileSize) return D3DERR_INVALIDCALL;
  if (set) std::memcpy(file + size_t(start) * 4, data, size_t(count) * 4 * sizeof(float));
  else std::memcpy(const_cast<float*>(data), file + size_t(start) * 4, size_t(count) * 4 * sizeof(float));
  return D3D_OK;
}
}  // namespace

HRESULT IDirect3DDevice9::SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) {
  return CopyRegisters(m_vertexConstants, kVertexFloatRegisters, StartRegister, pConstantData, Vector4fCount, true);
}
HRESULT IDirect3DDevice9::GetVertexShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) {
  return CopyRegisters(m_vertexConstants, kVertexFloatRegisters, StartRegister, pConstantData, Vector4fCount, false);
}
HRESULT IDirect3DDevice9::SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) {
  return CopyRegisters(m_pixelConstants, kPixelFloatRegisters, StartRegister, pConstantData, Vector4fCount, true);
}
HRESULT IDirect3DDevice9::GetPixelShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) {
  return CopyRegisters(m_pixelConstants, kPixelFloatRegisters, StartRegister, pConstantData, Vector4fCount, false);
}

// Keeps the pointer without taking a reference; ForgetTexture clears it. Null empties the stage.
// The GL texture name is looked up at draw time, in Render.
HRESULT IDirect3DDevice9::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) {
  if (Stage >= 16) return D3DERR_INVALIDCALL;
  m_textures[Stage] = pTexture;
  return D3D_OK;
}
HRESULT IDirect3DDevice9::GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) {
  if (Stage >= 16 || ppTexture == nullptr) return D3DERR_INVALIDCALL;
  *ppTexture = m_textures[Stage];
  if (*ppTexture) (*ppTexture)->AddRef();
  return D3D_OK;
}

// A target is held in one of two ways: as a surface with its own renderbuffer, or as a texture
// with a level and a face. Setting one clears the other, and CurrentTarget relies on that. A
// refused surface leaves the previous target and viewport in place.
HRESULT IDirect3DDevice9::SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) {
  if (RenderTargetIndex != 0 || pRenderTarget == nullptr) return D3DERR_INVALIDCALL;
  if (pRenderTarget->GetKind() == IDirect3DSurface9::Kind::kRenderTarget) {
    m_renderTarget = nullptr;
    m_renderTargetSurface = pRenderTarget;
    // Setting a target resets the viewport to its full size and depth range, so a caller with a
    // viewport of its own has to set it afterwards.
    m_renderState->m_viewport = D3DVIEWPORT9{0, 0, pRenderTarget->m_width, pRenderTarget->m_height, 0.0f, 1.0f};
    return D3D_OK;
  }
  if (pRenderTarget->GetKind() != IDirect3DSurface9::Kind::kTextureLevel) return D3DERR_INVALIDCALL;
  IDirect3DBaseTexture9* texture = pRenderTarget->GetBaseTexture();
  // Only a default-pool texture made as a render target, in a format GL can draw to, is accepted.
  if ((texture->GetUsage() & D3DUSAGE_RENDERTARGET) == 0 || texture->GetPool() != D3DPOOL_DEFAULT ||
      !D3D9GLContext::IsRenderable(texture->GetFormat()))
    return D3DERR_INVALIDCALL;
  // The texture is remembered and not the surface, so the target does not depend on the surface
  // object staying alive.
  m_renderTarget = texture;
  m_renderTargetSurface = nullptr;
  m_renderTargetLevel = pRenderTarget->GetLevel();
  m_renderTargetFace = pRenderTarget->GetFace();
  // The viewport takes the size of the chosen level, not that of the whole texture: level 1 of a
  // 256 by 128 texture gives 128 by 64.
  const IDirect3DBaseTexture9::Level* level = texture->GetLevel(m_renderTargetFace, m_renderTargetLevel);
  m_renderState->m_viewport = D3DVIEWPORT9{0, 0, level->width, level->height, 0.0f, 1.0f};
  return D3D_OK;
}

// A renderbuffer surface is returned with a new reference. For a texture target the surface is
// asked of the texture again, by level and, for a cube, by face.
HRESULT IDirect3DDevice9::GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) {
  if (RenderTargetIndex != 0 || ppRenderTarget == nullptr) return D3DERR_INVALIDCALL;
  if (m_renderTargetSurface != nullptr) {
    m_renderTargetSurface->AddRef();
    *ppRenderTarget = m_renderTargetSurface;
    return D3D_OK;
  }
  if (m_renderTarget == nullptr) return D3DERR_NOTFOUND;
  if (m_renderTarget->GetType() == D3DRTYPE_CUBETEXTURE)
    return static_cast<IDirect3DCubeTexture9*>(m_renderTarget)
        ->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(m_renderTargetFace), m_renderTargetLevel, ppRenderTarget);
  return static_cast<IDirect3DTexture9*>(m_renderTarget)->GetSurfaceLevel(m_renderTargetLevel, ppRenderTarget);
}

// Returns the GL name when the depth buffer is a texture's level, and 0 when it is a renderbuffer
// or absent. CurrentTarget reports the renderbuffer separately.
unsigned IDirect3DDevice9::DepthTexture() const {
  if (m_depthStencil == nullptr || m_depthStencil->GetKind() != IDirect3DSurface9::Kind::kTextureLevel) return 0;
  return m_depthStencil->GetBaseTexture()->GetGLTexture();
}

// Copies the current depth buffer into level 0 of an INTZ texture. It needs a complete current
// target, colour included, since CurrentTarget is what supplies the depth binding.
bool IDirect3DDevice9::CopyDepthInto(IDirect3DBaseTexture9* texture) {
  D3D9TargetBinding target;
  if (m_gl == nullptr || !CurrentTarget(&target) || texture == nullptr || texture->GetFormat() != D3DFMT_INTZ)
    return false;
  const IDirect3DBaseTexture9::Level* depth = texture->GetLevel(0, 0);
  if (target.m_depthTexture == texture->GetGLTexture()) return false;  // no copy into itself
  if (!m_pipeline) m_pipeline = std::make_unique<D3D9GLPipeline>();
  bool ok = false;
  const unsigned name = texture->GetGLTexture();
  RunOnGL(m_gl.get(), [&] { ok = m_pipeline->CopyDepth(target, name, depth->width, depth->height); });
  return ok;
}

// The value -1 marks a target that is not a cube face; 0 to 5 name the face.
int IDirect3DDevice9::RenderTargetFace() const {
  return m_renderTarget != nullptr && m_renderTarget->GetType() == D3DRTYPE_CUBETEXTURE ? int(m_renderTargetFace) : -1;
}

// Sizes from 1 to 8192, the formats D24S8 and D16 and the sample counts the Direct3D object
// reports are accepted. Shared handles are refused.
HRESULT IDirect3DDevice9::CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                                    D3DMULTISAMPLE_TYPE MultiSample, DWORD, BOOL,
                                                    IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) {
  if (ppSurface == nullptr || pSharedHandle != nullptr || Width == 0 || Height == 0 || Width > 8192 ||
      Height > 8192 || (Format != D3DFMT_D24S8 && Format != D3DFMT_D16) ||
      FAILED(m_direct3D->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, m_type, Format, TRUE, MultiSample, nullptr)))
    return D3DERR_INVALIDCALL;
  if (m_gl == nullptr) return D3DERR_NOTAVAILABLE;
  if (!m_pipeline) m_pipeline = std::make_unique<D3D9GLPipeline>();
  // The name stays 0 if the work does not run or fails, and RenderbufferSurface turns that into an
  // out-of-memory result.
  unsigned name = 0;
  RunOnGL(m_gl.get(),
          [&] { name = m_pipeline->CreateDepthRenderbuffer(Width, Height, Format == D3DFMT_D24S8, MultiSample); });
  return RenderbufferSurface(name, true, Width, Height, Format, MultiSample, ppSurface);
}

HRESULT IDirect3DDevice9::SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) {
  // A depth-stencil surface, or the level of a depth texture (INTZ).
  if (pNewZStencil != nullptr && pNewZStencil->GetKind() != IDirect3DSurface9::Kind::kDepthStencil &&
      (pNewZStencil->GetKind() != IDirect3DSurface9::Kind::kTextureLevel ||
       (pNewZStencil->GetBaseTexture()->GetUsage() & D3DUSAGE_DEPTHSTENCIL) == 0))
    return D3DERR_INVALIDCALL;
  // Null is allowed and takes the depth buffer away. No reference is taken here; ForgetSurface
  // clears the pointer.
  m_depthStencil = pNewZStencil;
  return D3D_OK;
}

// Without a depth buffer the caller's pointer is set to null before D3DERR_NOTFOUND is returned.
HRESULT IDirect3DDevice9::GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) {
  if (ppZStencilSurface == nullptr) return D3DERR_INVALIDCALL;
  *ppZStencilSurface = m_depthStencil;
  if (m_depthStencil == nullptr) return D3DERR_NOTFOUND;
  m_depthStencil->AddRef();
  return D3D_OK;
}

// Makes a surface in memory without any GL work, so it needs no context. The managed pool and
// block-compressed formats are refused.
HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                                      IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) {
  if (ppSurface == nullptr || pSharedHandle != nullptr || Width == 0 || Height == 0 || Width > 8192 ||
      Height > 8192 || Pool == D3DPOOL_MANAGED || Pool > D3DPOOL_SCRATCH || !D3D9GLContext::IsUploadable(Format) ||
      D3D9Format::IsBlockCompressed(Format))
    return D3DERR_INVALIDCALL;
  *ppSurface = new IDirect3DSurface9(this, Pool, IDirect3DSurface9::Kind::kOffscreenPlain, Format, Width, Height);
  return D3D_OK;
}

// Reads a texture's level back into a plain system-memory surface of the same size and format. A
// surface made by CreateRenderTarget is refused; its picture has to be brought into a
// render-target texture with StretchRect first.
HRESULT IDirect3DDevice9::GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) {
  if (pRenderTarget == nullptr || pDestSurface == nullptr ||
      pRenderTarget->GetKind() != IDirect3DSurface9::Kind::kTextureLevel ||
      pDestSurface->GetKind() != IDirect3DSurface9::Kind::kOffscreenPlain || pDestSurface->m_locked)
    return D3DERR_INVALIDCALL;
  IDirect3DBaseTexture9* texture = pRenderTarget->GetBaseTexture();
  D3DSURFACE_DESC source{}, destination{};
  pRenderTarget->GetDesc(&source);
  pDestSurface->GetDesc(&destination);
  if ((texture->GetUsage() & D3DUSAGE_RENDERTARGET) == 0 || source.Width != destination.Width ||
      source.Height != destination.Height || source.Format != destination.Format ||
      destination.Pool != D3DPOOL_SYSTEMMEM)
    return D3DERR_INVALIDCALL;
  if (m_gl == nullptr || texture->GetGLTexture() == 0) return D3DERR_INVALIDCALL;
  if (!m_pipeline) m_pipeline = std::make_unique<D3D9GLPipeline>();
  D3D9TargetBinding target{texture->GetGLTexture(), pRenderTarget->GetLevel(), source.Width, source.Height, 0, false,
                           texture->GetType() == D3DRTYPE_CUBETEXTURE ? int(pRenderTarget->GetFace()) : -1};
  bool ok = false;
  // GL writes straight into the destination's storage, which is why a locked destination is
  // refused above.
  std::vector<uint8_t>& bytes = pDestSurface->GetBytes();
  RunOnGL(m_gl.get(), [&] { ok = m_pipeline->ReadTarget(target, source.Format, bytes.data()); });
  return ok ? D3D_OK : D3DERR_INVALIDCALL;
}

// Completes the draw call with programs, constants, state and textures and passes it to the
// pipeline. Without a context, a target or a full pair of shaders it reports success and draws
// nothing.
HRESULT IDirect3DDevice9::Render(D3D9DrawCall& call) {
  D3D9TargetBinding target;
  if (m_gl == nullptr || !CurrentTarget(&target)) return D3D_OK;
  DWORD fvf = 0;
  GetFVF(&fvf);
  // The fixed-function path needs both shaders unset and a vertex format set. With a shader bound,
  // the format is ignored.
  if (m_vertexShader == nullptr && m_pixelShader == nullptr && fvf != 0) {
    // The fixed-function subset, drawn by the device's own programs.
    if (!PrepareFixedDraw(call)) {
      D3D9Message("Direct3D 9: the fixed-function programs could not be made");
      return D3DERR_INVALIDCALL;
    }
  } else {
    if (m_vertexShader == nullptr || m_pixelShader == nullptr) return D3D_OK;
    call.m_vertexShader = m_vertexShader;
    call.m_pixelShader = m_pixelShader;
    call.m_vertexConstants = m_vertexConstants;
    call.m_pixelConstants = m_pixelConstants;
  }
  // The call borrows the state and the register arrays by pointer, so they must not change until
  // Draw returns.
  call.m_state = m_renderState.get();
  for (UINT i = 0; i < 16; ++i) {
    // Empty stages are skipped and keep whatever the caller's draw call holds there.
    if (m_textures[i] == nullptr) continue;
    call.m_textures[i] = m_textures[i]->GetGLTexture();
    call.m_textureTypes[i] = m_textures[i]->GetType();
  }
  if (!m_pipeline) m_pipeline = std::make_unique<D3D9GLPipeline>();
  bool ok = false;
  std::string failure;
  RunOnGL(m_gl.get(), [&] { ok = m_pipeline->Draw(call, target, &failure); });
  if (ok) return D3D_OK;
  D3D9Message(("Direct3D 9: a draw failed: " + failure).c_str());
  return D3DERR_INVALIDCALL;
}

// Removes a shader from the bound slots and from the pipeline. The pipeline's part runs with the
// context current, and is skipped if no pipeline was ever made.
void IDirect3DDevice9::ForgetShader(const D3D9ShaderCode* shader) {
  if (m_vertexShader == shader) m_vertexShader = nullptr;
  if (m_pixelShader == shader) m_pixelShader = nullptr;
  if (m_pipeline) RunOnGL(m_gl.get(), [&] { m_pipeline->ForgetShader(shader); });
}

// One texture can be bound to several stages, so every slot is looked at. These pointers hold no
// reference, and one left behind would dangle in the next Render.
void IDirect3DDevice9::ForgetTexture(const IDirect3DBaseTexture9* texture) {
  for (IDirect3DBaseTexture9*& bound : m_textures)
    if (bound == texture) bound = nullptr;
  if (m_renderTarget == texture) m_renderTarget = nullptr;
}

void IDirect3DDevice9::ForgetSurface(const IDirect3DSurface9* surface) {
  if (m_depthStencil == surface) m_depthStencil = nullptr;
  if (m_renderTargetSurface == surface) m_renderTargetSurface = nullptr;
  // The surface's renderbuffer is deleted here, which needs the context. Surfaces without one,
  // such as texture levels and offscreen surfaces, have nothing to delete.
  if (surface->GetRenderbuffer() != 0 && m_pipeline)
    RunOnGL(m_gl.get(), [&] { m_pipeline->DeleteRenderbuffer(surface->GetRenderbuffer()); });
}

// Describes a surface as a GL colour target, from a renderbuffer or from a level of a
// render-target texture. It returns false for null, for other kinds and when there is no GL
// object. StretchRect uses it for both of its sides.
bool IDirect3DDevice9::ColourBinding(IDirect3DSurface9* surface, D3D9TargetBinding* out) {
  if (surface == nullptr) return false;
  if (surface->GetKind() == IDirect3DSurface9::Kind::kRenderTarget) {
    *out = D3D9TargetBinding{};
    out->m_colourRenderbuffer = surface->GetRenderbuffer();
    out->m_width = surface->m_width;
    out->m_height = surface->m_height;
    return out->m_colourRenderbuffer != 0;
  }
  if (surface->GetKind() != IDirect3DSurface9::Kind::kTextureLevel) return false;
  IDirect3DBaseTexture9* texture = surface->GetBaseTexture();
  if ((texture->GetUsage() & D3DUSAGE_RENDERTARGET) == 0 || texture->GetGLTexture() == 0) return false;
  const IDirect3DBaseTexture9::Level* level = texture->GetLevel(surface->GetFace(), surface->GetLevel());
  *out = D3D9TargetBinding{texture->GetGLTexture(), surface->GetLevel(), level->width, level->height, 0, false,
                           texture->GetType() == D3DRTYPE_CUBETEXTURE ? int(surface->GetFace()) : -1};
  return true;
}

// Builds the binding for draws and depth copies from whichever form SetRenderTarget stored, then
// adds the depth buffer. It returns false when no colour target is set.
bool IDirect3DDevice9::CurrentTarget(D3D9TargetBinding* out) const {
  if (m_renderTargetSurface != nullptr) {
    if (!ColourBinding(m_renderTargetSurface, out)) return false;
  } else if (m_renderTarget != nullptr) {
    const IDirect3DBaseTexture9::Level* level = m_renderTarget->GetLevel(m_renderTargetFace, m_renderTargetLevel);
    *out = D3D9TargetBinding{m_renderTarget->GetGLTexture(), m_renderTargetLevel, level->width, level->height, 0,
                             false, RenderTargetFace()};
  } else {
    return false;
  }
  out->m_depthRenderbuffer = m_depthStencil ? m_depthStencil->GetRenderbuffer() : 0u;
  // Stencil is reported only for a D24S8 renderbuffer; a D16 buffer or a depth texture counts as
  // having none.
  out->m_depthHasStencil = m_depthStencil != nullptr && m_depthStencil->GetRenderbuffer() != 0 &&
                           m_depthStencil->m_format == D3DFMT_D24S8;
  out->m_depthTexture = DepthTexture();
  return true;
}

// Makes a colour target backed by a renderbuffer, possibly multisampled. Lockable targets are
// refused, and the format has to pass both the multisample check and the GL one.
HRESULT IDirect3DDevice9::CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format,
                                             D3DMULTISAMPLE_TYPE MultiSample, DWORD, BOOL Lockable,
                                             IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) {
  if (ppSurface == nullptr || pSharedHandle != nullptr || Width == 0 || Height == 0 || Width > 8192 ||
      Height > 8192 || Lockable ||
      FAILED(m_direct3D->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, m_type, Format, TRUE, MultiSample, nullptr)) ||
      !D3D9GLContext::IsRenderable(Format))
    return D3DERR_INVALIDCALL;
  if (m_gl == nullptr) return D3DERR_NOTAVAILABLE;
  if (!m_pipeline) m_pipeline = std::make_unique<D3D9GLPipeline>();
  unsigned name = 0;
  RunOnGL(m_gl.get(), [&] { name = m_pipeline->CreateColourRenderbuffer(Width, Height, Format, MultiSample); });
  return RenderbufferSurface(name, false, Width, Height, Format, MultiSample, ppSurface);
}

// Wraps a renderbuffer made by either creator in a surface, which from then on carries the name
// until ForgetSurface deletes it. A name of 0 means GL made nothing, and then the output pointer
// is not touched.
HRESULT IDirect3DDevice9::RenderbufferSurface(unsigned name, bool depth, UINT width, UINT height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE samples, IDirect3DSurface9** out) {
  if (name == 0) return D3DERR_OUTOFVIDEOMEMORY;
  IDirect3DSurface9* surface = new IDirect3DSurface9(
      this, D3DPOOL_DEFAULT, depth ? IDirect3DSurface9::Kind::kDepthStencil : IDirect3DSurface9::Kind::kRenderTarget,
      format, width, height);
  surface->m_usage = depth ? D3DUSAGE_DEPTHSTENCIL : D3DUSAGE_RENDERTARGET;
  surface->m_renderbuffer = name;
  surface->m_multiSample = samples;
  *out = surface;
  return D3D_OK;
}

// Copies between two colour surfaces, with scaling if the rectangles differ in size. This is also
// how a multisampled target is resolved. The destination itself may not be multisampled, and a
// copy onto the same surface is refused.
HRESULT IDirect3DDevice9::StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                                      IDirect3DSurface9* pDestSurface, const RECT* pDestRect,
                                      D3DTEXTUREFILTERTYPE Filter) {
  D3D9TargetBinding source, destination;
  if (m_gl == nullptr || pSourceSurface == pDestSurface || !ColourBinding(pSourceSurface, &source) ||
      !ColourBinding(pDestSurface, &destination) || pDestSurface->GetMultiSampleType() != D3DMULTISAMPLE_NONE ||
      Filter > D3DTEXF_LINEAR)
    return D3DERR_INVALIDCALL;
  // A missing rectangle stands for the whole surface.
  const RECT from = pSourceRect ? *pSourceRect : RECT{0, 0, LONG(source.m_width), LONG(source.m_height)};
  const RECT to = pDestRect ? *pDestRect : RECT{0, 0, LONG(destination.m_width), LONG(destination.m_height)};
  // Right and bottom are exclusive, so a rectangle may end exactly at the width and height. Empty
  // and mirrored rectangles fail the left and top comparisons.
  auto inside = [](const RECT& r, const D3D9TargetBinding& b) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= LONG(b.m_width) &&
           r.bottom <= LONG(b.m_height);
  };
  if (!inside(from, source) || !inside(to, destination)) return D3DERR_INVALIDCALL;
  // A resolve copies sample for pixel: no scaling.
  if (pSourceSurface->GetMultiSampleType() != D3DMULTISAMPLE_NONE &&
      (from.right - from.left != to.right - to.left || from.bottom - from.top != to.bottom - to.top))
    return D3DERR_INVALIDCALL;
  if (!m_pipeline) m_pipeline = std::make_unique<D3D9GLPipeline>();
  bool ok = false;
  RunOnGL(m_gl.get(), [&] { ok = m_pipeline->CopyColour(source, from, destination, to, Filter == D3DTEXF_LINEAR); });
  return ok ? D3D_OK : D3DERR_INVALIDCALL;
}
