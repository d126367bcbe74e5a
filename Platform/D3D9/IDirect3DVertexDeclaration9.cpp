/*
 * Stores the vertex elements without their closing entry and adds it back when GetDeclaration
 * copies them out. The object is reference counted and holds a counted reference to its device
 * until it is destroyed.
 */
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"

#include "Platform/D3D9/IDirect3DDevice9.h"

IDirect3DVertexDeclaration9::IDirect3DVertexDeclaration9(IDirect3DDevice9* device,
                                                         std::vector<D3DVERTEXELEMENT9> elements)
    : m_device(device), m_elements(std::move(elements)) {
  m_device->AddRef();
}

IDirect3DVertexDeclaration9::~IDirect3DVertexDeclaration9() {
  // The device is told while this object's reference still keeps it alive.
  m_device->ForgetDeclaration(this);
  m_device->Release();
}

ULONG IDirect3DVertexDeclaration9::AddRef() { return ++m_references; }

ULONG IDirect3DVertexDeclaration9::Release() {
  const ULONG count = --m_references;
  if (count == 0) delete this;
  return count;
}

HRESULT IDirect3DVertexDeclaration9::GetDevice(IDirect3DDevice9** ppDevice) {
  if (ppDevice == nullptr) return D3DERR_INVALIDCALL;
  m_device->AddRef();
  *ppDevice = m_device;
  return D3D_OK;
}

HRESULT IDirect3DVertexDeclaration9::GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) {
  // The incoming *pNumElements is overwritten, not read, so the caller's array must have room for
  // all entries. Three stored elements are reported as 4; callers can ask for the count first with
  // a null pElement.
  if (pNumElements == nullptr) return D3DERR_INVALIDCALL;
  *pNumElements = static_cast<UINT>(m_elements.size() + 1);
  if (pElement != nullptr) {
    for (size_t i = 0; i < m_elements.size(); ++i) pElement[i] = m_elements[i];
    pElement[m_elements.size()] = D3DVERTEXELEMENT9 D3DDECL_END();
  }
  return D3D_OK;
}

// No real type has size 0, so callers can use 0 to recognise a type that is not supported.
UINT IDirect3DVertexDeclaration9::GetTypeSize(BYTE type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1: case D3DDECLTYPE_D3DCOLOR: case D3DDECLTYPE_UBYTE4: case D3DDECLTYPE_SHORT2:
    // UDEC3 and DEC3N pack three 10-bit fields into one 32-bit word, hence 4 bytes for three
    // components.
    case D3DDECLTYPE_UBYTE4N: case D3DDECLTYPE_SHORT2N: case D3DDECLTYPE_USHORT2N: case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N: case D3DDECLTYPE_FLOAT16_2:
      return 4;
    case D3DDECLTYPE_FLOAT2: case D3DDECLTYPE_SHORT4: case D3DDECLTYPE_SHORT4N: case D3DDECLTYPE_USHORT4N:
    case D3DDECLTYPE_FLOAT16_4:
      return 8;
    case D3DDECLTYPE_FLOAT3:
      return 12;
    case D3DDECLTYPE_FLOAT4:
      return 16;
    default:
      return 0;
  }
}
