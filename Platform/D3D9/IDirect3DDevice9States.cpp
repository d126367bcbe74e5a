// The device's render and sampler states, viewport, scissor, clears and scene bracket.

#include "Platform/D3D9/IDirect3DDevice9.h"

#include "Platform/D3D9/D3D9GLContext.h"
#include "Platform/D3D9/D3D9GLPipeline.h"
#include "Platform/D3D9/IDirect3DSurface9.h"
#include "Platform/D3D9/IDirect3DTexture9.h"

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
  if (State >= kD3DRenderStateCount) return D3DERR_INVALIDCALL;
  m_renderState->m_renderStates[State] = Value;
  // The depth resolve request copies the depth buffer into the INTZ texture of sampler 0.
  if (State == D3DRS_POINTSIZE && Value == kD3DDepthResolveRequest) {
    // The counter goes up for each request, not for each copy. With no texture on sampler 0, or
    // one of another format, nothing is copied and the call still succeeds.
    ++m_renderState->m_counts.m_depthResolves;
    if (m_textures[0] != nullptr && m_textures[0]->GetFormat() == D3DFMT_INTZ) CopyDepthInto(m_textures[0]);
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) {
  if (State >= kD3DRenderStateCount || pValue == nullptr) return D3DERR_INVALIDCALL;
  *pValue = m_renderState->m_renderStates[State];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) {
  const int index = D3D9RenderState::SamplerIndex(Sampler);
  // Sampler state types start at 1, so 0 is refused along with values past the table. A negative
  // index means the sampler number has no row, and it must not reach the array.
  if (index < 0 || Type == 0 || Type >= kD3DSamplerStateCount) return D3DERR_INVALIDCALL;
  m_renderState->m_samplerStates[index][Type] = Value;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) {
  const int index = D3D9RenderState::SamplerIndex(Sampler);
  if (index < 0 || Type == 0 || Type >= kD3DSamplerStateCount || pValue == nullptr) return D3DERR_INVALIDCALL;
  *pValue = m_renderState->m_samplerStates[index][Type];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* pViewport) {
  // The depth range has to lie within 0 to 1 and run upwards. Equal ends pass, so MinZ = MaxZ = 1
  // is accepted, while 0.6 to 0.4 is refused and the old viewport stays.
  if (pViewport == nullptr || pViewport->MinZ < 0.0f || pViewport->MaxZ > 1.0f || pViewport->MinZ > pViewport->MaxZ)
    return D3DERR_INVALIDCALL;
  m_renderState->m_viewport = *pViewport;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* pViewport) {
  if (pViewport == nullptr) return D3DERR_INVALIDCALL;
  *pViewport = m_renderState->m_viewport;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetScissorRect(const RECT* pRect) {
  // An empty rectangle is accepted: left = right = 10 passes, left = 11 with right = 10 does not.
  if (pRect == nullptr || pRect->right < pRect->left || pRect->bottom < pRect->top) return D3DERR_INVALIDCALL;
  m_renderState->m_scissor = *pRect;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetScissorRect(RECT* pRect) {
  if (pRect == nullptr) return D3DERR_INVALIDCALL;
  *pRect = m_renderState->m_scissor;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                                DWORD Stencil) {
  // At least one of the three clear flags must be set, and pRects may be null only when Count is
  // 0. Z is checked even if the depth buffer is not cleared, so Z = 2 with only D3DCLEAR_TARGET
  // fails.
  if ((Flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) == 0 || (Count != 0 && pRects == nullptr) ||
      Z < 0.0f || Z > 1.0f)
    return D3DERR_INVALIDCALL;
  D3D9RenderState& state = *m_renderState;
  // The clear is counted and recorded before the context is looked at, so a device without a
  // context or target still keeps the last clear's values and reports success.
  ++state.m_counts.m_clears;
  state.m_lastClearFlags = Flags;
  state.m_lastClearColor = Color;
  state.m_lastClearZ = Z;
  state.m_lastClearStencil = Stencil;
  // With a render target and a context the target itself is cleared.
  D3D9TargetBinding target;
  if (m_gl == nullptr || !CurrentTarget(&target)) return D3D_OK;
  if (!m_pipeline) m_pipeline = std::make_unique<D3D9GLPipeline>();
  // The callback below captures nothing and receives a single void pointer, so all it needs
  // travels in this struct. The struct lives on the stack and its ok is read right after
  // RunCurrent, so the callback must have finished by then. Because ok starts as false, a callback
  // that did not run counts as a failure.
  struct Work {
    D3D9GLPipeline* pipeline;
    D3D9TargetBinding target;
    DWORD count;
    const D3DRECT* rects;
    DWORD flags;
    D3DCOLOR colour;
    float z;
    DWORD stencil;
    const D3D9RenderState* state;
    bool ok;
  } work{m_pipeline.get(), target, Count, pRects, Flags, Color, Z, Stencil, m_renderState.get(), false};
  m_gl->RunCurrent([](void* data) {
    auto* w = static_cast<Work*>(data);
    w->ok = w->pipeline->Clear(w->target, w->count, w->rects, w->flags, w->colour, w->z, w->stencil, *w->state);
  }, &work);
  return work.ok ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::BeginScene() {
  // Scenes do not nest: a second begin before EndScene is refused.
  if (m_renderState->m_inScene) return D3DERR_INVALIDCALL;
  // The scene's thread holds the context until EndScene.
  if (m_gl != nullptr && !m_gl->BeginFrame()) return D3DERR_INVALIDCALL;
  // Set only once BeginFrame has succeeded, so a failed begin leaves no scene open and can be
  // tried again.
  m_renderState->m_inScene = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
  if (!m_renderState->m_inScene) return D3DERR_INVALIDCALL;
  if (m_gl != nullptr && !m_gl->EndFrame()) return D3DERR_INVALIDCALL;  // only the scene's thread ends it
  // A refused EndFrame returns before this point. The scene then stays open for its own thread to
  // end, and m_scenes counts only scenes that were really closed.
  m_renderState->m_inScene = false;
  ++m_renderState->m_counts.m_scenes;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetClipPlane(DWORD Index, const float* pPlane) {
  if (Index >= D3D9RenderState::kClipPlaneCount || pPlane == nullptr) return D3DERR_INVALIDCALL;
  // pPlane must point to four floats, the coefficients of the plane equation.
  for (int i = 0; i < 4; ++i) m_renderState->m_clipPlanes[Index][i] = pPlane[i];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetClipPlane(DWORD Index, float* pPlane) {
  if (Index >= D3D9RenderState::kClipPlaneCount || pPlane == nullptr) return D3DERR_INVALIDCALL;
  for (int i = 0; i < 4; ++i) pPlane[i] = m_renderState->m_clipPlanes[Index][i];
  return D3D_OK;
}
