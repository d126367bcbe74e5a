#pragma once
// Vertex declarations: which stream, offset and type each vertex input of a
// draw reads. The declaration is a list of elements closed by D3DDECL_END().

#include "Platform/D3D9/D3D9Types.h"

#include <atomic>
#include <vector>

class IDirect3DDevice9;

struct D3DVERTEXELEMENT9 {
  WORD Stream;  // 0xFF closes the list
  WORD Offset;  // bytes from the start of the stream's vertex
  BYTE Type;    // D3DDECLTYPE
  BYTE Method;  // D3DDECLMETHOD
  BYTE Usage;   // D3DDECLUSAGE
  BYTE UsageIndex;
};

enum D3DDECLTYPE : BYTE {
  D3DDECLTYPE_FLOAT1 = 0,
  D3DDECLTYPE_FLOAT2 = 1,
  D3DDECLTYPE_FLOAT3 = 2,
  D3DDECLTYPE_FLOAT4 = 3,
  D3DDECLTYPE_D3DCOLOR = 4,
  D3DDECLTYPE_UBYTE4 = 5,
  D3DDECLTYPE_SHORT2 = 6,
  D3DDECLTYPE_SHORT4 = 7,
  D3DDECLTYPE_UBYTE4N = 8,
  D3DDECLTYPE_SHORT2N = 9,
  D3DDECLTYPE_SHORT4N = 10,
  D3DDECLTYPE_USHORT2N = 11,
  D3DDECLTYPE_USHORT4N = 12,
  D3DDECLTYPE_UDEC3 = 13,
  D3DDECLTYPE_DEC3N = 14,
  D3DDECLTYPE_FLOAT16_2 = 15,
  D3DDECLTYPE_FLOAT16_4 = 16,
  D3DDECLTYPE_UNUSED = 17,
};

enum D3DDECLMETHOD : BYTE { D3DDECLMETHOD_DEFAULT = 0 };

enum D3DDECLUSAGE : BYTE {
  D3DDECLUSAGE_POSITION = 0,
  D3DDECLUSAGE_BLENDWEIGHT = 1,
  D3DDECLUSAGE_BLENDINDICES = 2,
  D3DDECLUSAGE_NORMAL = 3,
  D3DDECLUSAGE_PSIZE = 4,
  D3DDECLUSAGE_TEXCOORD = 5,
  D3DDECLUSAGE_TANGENT = 6,
  D3DDECLUSAGE_BINORMAL = 7,
  D3DDECLUSAGE_TESSFACTOR = 8,
  D3DDECLUSAGE_POSITIONT = 9,
  D3DDECLUSAGE_COLOR = 10,
  D3DDECLUSAGE_FOG = 11,
  D3DDECLUSAGE_DEPTH = 12,
  D3DDECLUSAGE_SAMPLE = 13,
};

#define D3DDECL_END() {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}
// The most elements a declaration holds (the closing one included).
#define MAXD3DDECLLENGTH 64

class IDirect3DVertexDeclaration9 {
 public:
  IDirect3DVertexDeclaration9(const IDirect3DVertexDeclaration9&) = delete;
  IDirect3DVertexDeclaration9& operator=(const IDirect3DVertexDeclaration9&) = delete;

  ULONG AddRef();
  ULONG Release();
  HRESULT GetDevice(IDirect3DDevice9** ppDevice);
  // Copies the elements, the closing one included, and sets *pNumElements to
  // their count; a null pElement only answers the count.
  HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements);

  // Our layer: the elements without the closing one.
  const std::vector<D3DVERTEXELEMENT9>& GetElements() const { return m_elements; }
  // Bytes an element of a type takes (0 for D3DDECLTYPE_UNUSED or an unknown type).
  static UINT GetTypeSize(BYTE type);

 private:
  friend class IDirect3DDevice9;
  IDirect3DVertexDeclaration9(IDirect3DDevice9* device, std::vector<D3DVERTEXELEMENT9> elements);
  ~IDirect3DVertexDeclaration9();

  std::atomic<ULONG> m_references{1};
  IDirect3DDevice9* m_device;
  std::vector<D3DVERTEXELEMENT9> m_elements;
};
