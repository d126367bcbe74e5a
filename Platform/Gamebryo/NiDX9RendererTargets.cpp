// The renderer's render target groups: beginning one on the device, the
// default group, and the device's render-target formats.

#include "Platform/Gamebryo/NiDX9Renderer.h"

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiRenderedTexture.h"

#include <algorithm>
#include <mutex>

namespace {
// Guards s_cameraOffset, which sits at file scope and so is shared by all renderers in the
// process.
std::mutex s_cameraLock;
float s_cameraOffset[3] = {0.0f, 0.0f, 0.0f};
}  // namespace

// Binds the group's surfaces, clears what was asked for and remembers the group as current. Groups
// don't nest: a second call returns false until EndUsingRenderTargetGroup has run.
bool NiDX9Renderer::BeginUsingRenderTargetGroup(NiRenderTargetGroup* group, uint32_t clearFlags) {
  if (group == nullptr || m_pkD3DDevice == nullptr || m_spCurrentGroup != nullptr) return false;
  if (FAILED(m_pkD3DDevice->SetRenderTarget(0, group->GetColourSurface()))) return false;
  NiDepthStencilBuffer* depth = group->GetDepthStencilBuffer();
  // A group without a depth buffer must unbind the earlier one, or drawing would go on testing
  // against another group's surface.
  m_pkD3DDevice->SetDepthStencilSurface(depth != nullptr ? depth->GetSurface() : nullptr);
  DWORD flags = 0;
  if ((clearFlags & NiRenderTargetGroup::CLEAR_BACKBUFFER) != 0) flags |= D3DCLEAR_TARGET;
  // Direct3D fails a Clear that asks for depth or stencil with no such surface bound. With all
  // three flags set and no depth buffer, flags ends up as D3DCLEAR_TARGET alone.
  if (depth != nullptr && (clearFlags & NiRenderTargetGroup::CLEAR_ZBUFFER) != 0) flags |= D3DCLEAR_ZBUFFER;
  if (depth != nullptr && (clearFlags & NiRenderTargetGroup::CLEAR_STENCIL) != 0) flags |= D3DCLEAR_STENCIL;
  if (flags != 0) m_pkD3DDevice->Clear(0, nullptr, flags, m_uiBackgroundColor, 1.0f, 0);
  m_spCurrentGroup = group;
  return true;
}

bool NiDX9Renderer::EndUsingRenderTargetGroup() {
  if (m_spCurrentGroup == nullptr) return false;
  // A multisampled group is resolved into its texture.
  if (IDirect3DSurface9* resolve = m_spCurrentGroup->GetResolveSurface())
    m_pkD3DDevice->StretchRect(m_spCurrentGroup->GetColourSurface(), nullptr, resolve, nullptr, D3DTEXF_NONE);
  // Dropped only after the resolve, which reads both surfaces through this pointer. From here on
  // BeginUsingRenderTargetGroup and Recreate are accepted again.
  m_spCurrentGroup = nullptr;
  return true;
}

bool NiDX9Renderer::DisplayFrame() { return m_pkD3DDevice != nullptr; }

bool NiDX9Renderer::CreateDefaultRenderTargetGroup(uint32_t width, uint32_t height) {
  NiPointer<NiRenderedTexture> texture = NiRenderedTexture::Create(width, height, this, D3DFMT_A8R8G8B8, 0);
  if (texture == nullptr) return false;
  NiPointer<NiDepthStencilBuffer> depth = NiDepthStencilBuffer::Create(width, height, this);
  NiPointer<NiRenderTargetGroup> group = NiRenderTargetGroup::Create(texture->GetSurface(), depth);
  if (group == nullptr) return false;
  m_spDefaultGroup = group;
  return true;
}

bool NiDX9Renderer::IsRenderTargetFormatSupported(D3DFORMAT format) const {
  if (m_pkD3DDevice == nullptr) return false;
  IDirect3D9* direct3D = nullptr;
  if (FAILED(m_pkD3DDevice->GetDirect3D(&direct3D))) return false;
  // The answer holds for the default adapter in an X8R8G8B8 display mode, whatever mode is in use.
  const bool supported = SUCCEEDED(direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                               D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, format));
  // GetDirect3D added a reference, which has to be given back here.
  direct3D->Release();
  return supported;
}

uint32_t NiDX9Renderer::DecRefCount() {
  // The count is copied first because m_uiRefCount is gone once the object is deleted.
  const uint32_t left = --m_uiRefCount;
  if (left == 0) delete this;
  return left;
}

bool NiDX9Renderer::Recreate(uint32_t width, uint32_t height) {
  if (m_pkD3DDevice == nullptr || width == 0 || height == 0 || m_spCurrentGroup != nullptr) return false;
  D3DPRESENT_PARAMETERS parameters = m_pkD3DDevice->GetPresentParameters();
  parameters.BackBufferWidth = width;
  parameters.BackBufferHeight = height;
  NiPointer<NiRenderTargetGroup> previous = m_spDefaultGroup;
  m_spDefaultGroup = nullptr;
  if (FAILED(m_pkD3DDevice->Reset(&parameters)) || !CreateDefaultRenderTargetGroup(width, height)) {
    m_spDefaultGroup = previous;
    return false;
  }
  return true;
}

void NiDX9Renderer::SetCameraData(const NiCamera* camera) {
  if (camera == nullptr) return;
  const NiPoint3 position = camera->GetWorldLocation();
  {
    std::lock_guard<std::mutex> guard(s_cameraLock);
    s_cameraOffset[0] = position.x;
    s_cameraOffset[1] = position.y;
    s_cameraOffset[2] = position.z;
  }
  const NiPoint3 right = camera->GetWorldRightVector(), up = camera->GetWorldUpVector(),
                 direction = camera->GetWorldDirection();
  // The axes fill the columns, for row vectors, and the translation row stays zero: points must
  // have the camera offset subtracted before they meet this matrix. With right (1,0,0), up (0,0,1)
  // and direction (0,1,0), the relative point (0,5,0) becomes (0,0,5), five units ahead.
  const float view[16] = {right.x, up.x, direction.x, 0.0f, right.y, up.y, direction.y, 0.0f,
                          right.z, up.z, direction.z, 0.0f, 0.0f,    0.0f, 0.0f,        1.0f};
  std::copy(view, view + 16, m_afView);
}

NiPoint3 NiDX9Renderer::GetCameraOffset() {
  std::lock_guard<std::mutex> guard(s_cameraLock);
  return NiPoint3(s_cameraOffset[0], s_cameraOffset[1], s_cameraOffset[2]);
}
