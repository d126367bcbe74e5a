/*
 * Binds a colour surface, an optional depth buffer and an optional resolve surface into one
 * counted object that takes its size from the colour surface.
 */
#include "Platform/Gamebryo/NiRenderTargetGroup.h"

#include "Platform/D3D9/D3D9.h"

const NiRTTI NiRenderTargetGroup::ms_RTTI("NiRenderTargetGroup", &NiObject::ms_RTTI);

NiRenderTargetGroup* NiRenderTargetGroup::Create(IDirect3DSurface9* colour, NiDepthStencilBuffer* depth) {
  if (colour == nullptr) return nullptr;
  D3DSURFACE_DESC description{};
  colour->GetDesc(&description);
  auto* group = new NiRenderTargetGroup;
  // The group's own reference, given back in the destructor; the caller keeps its own.
  colour->AddRef();
  group->m_pkColour = colour;
  group->m_spDepth = depth;
  group->m_uiWidth = description.Width;
  group->m_uiHeight = description.Height;
  return group;
}

NiRenderTargetGroup::~NiRenderTargetGroup() {
  if (m_pkColour != nullptr) m_pkColour->Release();
  if (m_pkResolve != nullptr) m_pkResolve->Release();
}

void NiRenderTargetGroup::SetResolveSurface(IDirect3DSurface9* resolve) {
  // Adding before releasing keeps the surface alive when the same one is set again.
  if (resolve != nullptr) resolve->AddRef();
  if (m_pkResolve != nullptr) m_pkResolve->Release();
  m_pkResolve = resolve;
}
