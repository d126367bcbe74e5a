/*
 * Turns short lists of vertex elements into Direct3D 9 vertex declarations, working out byte
 * offsets from the order of the entries. CreateKitDeclaration packs one stream and translates kit
 * parameter numbers through UsageOf; CreateKitStreamDeclaration takes Direct3D usages as given and
 * keeps a separate offset for each stream. Both return null on an empty list or without a device,
 * and the caller owns the result.
 */
#include "QXShader/Shaders/QXKitDeclaration.h"

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"

namespace {

// The Direct3D usage and usage index of a kit shader parameter.
bool UsageOf(uint8_t parameter, BYTE* usage, BYTE* index) {
  *index = 0;
  // Parameters 6 and 64 both become texture coordinate 1, so a list should hold one of them at
  // most.
  switch (parameter) {
    case 0: *usage = D3DDECLUSAGE_POSITION; return true;
    case 1: *usage = D3DDECLUSAGE_BLENDWEIGHT; return true;
    case 2: *usage = D3DDECLUSAGE_BLENDINDICES; return true;
    case 3: *usage = D3DDECLUSAGE_NORMAL; return true;
    case 4: *usage = D3DDECLUSAGE_COLOR; return true;
    case 5: *usage = D3DDECLUSAGE_TEXCOORD; return true;
    case 6: *usage = D3DDECLUSAGE_TEXCOORD; *index = 1; return true;
    case 13: *usage = D3DDECLUSAGE_TANGENT; return true;
    case 14: *usage = D3DDECLUSAGE_BINORMAL; return true;
    case 64: *usage = D3DDECLUSAGE_TEXCOORD; *index = 1; return true;
    case 65: *usage = D3DDECLUSAGE_TEXCOORD; *index = 2; return true;
    default: return false;
  }
}

}  // namespace

IDirect3DVertexDeclaration9* CreateKitDeclaration(const std::vector<QXKitDeclarationEntry>& entries) {
  if (entries.empty()) return nullptr;
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  if (device == nullptr) return nullptr;
  std::vector<D3DVERTEXELEMENT9> elements;
  WORD offset = 0;
  for (const QXKitDeclarationEntry& entry : entries) {
    BYTE usage = 0, usageIndex = 0;
    // An unknown parameter is dropped and adds nothing to the offset, so the entries after it move
    // up into its place.
    if (!UsageOf(entry.m_ucParameter, &usage, &usageIndex)) continue;
    elements.push_back({0, offset, entry.m_ucType, D3DDECLMETHOD_DEFAULT, usage, usageIndex});
    // FLOAT3, FLOAT3, FLOAT2 land at offsets 0, 12 and 24, for a vertex of 32 bytes. The vertex
    // buffer must be packed in the same order without gaps.
    offset = static_cast<WORD>(offset + IDirect3DVertexDeclaration9::GetTypeSize(entry.m_ucType));
  }
  elements.push_back(D3DDECL_END());
  IDirect3DVertexDeclaration9* declaration = nullptr;
  if (FAILED(device->CreateVertexDeclaration(elements.data(), &declaration))) return nullptr;
  return declaration;
}

IDirect3DVertexDeclaration9* CreateKitStreamDeclaration(const std::vector<QXKitStreamEntry>& entries) {
  if (entries.empty()) return nullptr;
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  if (device == nullptr) return nullptr;
  std::vector<D3DVERTEXELEMENT9> elements;
  WORD offsets[16] = {};
  for (const QXKitStreamEntry& entry : entries) {
    // Guards the offsets array. One stream number of 16 or more refuses the whole declaration, not
    // just that entry.
    if (entry.m_ucStream >= 16) return nullptr;
    // A reference, so the addition below advances this stream's running offset and leaves the
    // other streams alone.
    WORD& offset = offsets[entry.m_ucStream];
    elements.push_back({entry.m_ucStream, offset, entry.m_ucType, D3DDECLMETHOD_DEFAULT, entry.m_ucUsage,
                        entry.m_ucUsageIndex});
    offset = static_cast<WORD>(offset + IDirect3DVertexDeclaration9::GetTypeSize(entry.m_ucType));
  }
  elements.push_back(D3DDECL_END());
  IDirect3DVertexDeclaration9* declaration = nullptr;
  if (FAILED(device->CreateVertexDeclaration(elements.data(), &declaration))) return nullptr;
  return declaration;
}
