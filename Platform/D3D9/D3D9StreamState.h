#pragma once
// What a device holds for drawing: the vertex declaration, the stream
// sources with their frequencies, the index buffer, and the counts of what
// it drew. Bound objects are not counted references (each resource holds
// its device, so the device holding them back would keep both alive); a
// resource that dies unbinds itself.

#include "Platform/D3D9/D3D9Types.h"

#include <cstdint>

class IDirect3DIndexBuffer9;
class IDirect3DVertexBuffer9;
class IDirect3DVertexDeclaration9;

enum D3DPRIMITIVETYPE : DWORD {
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
};

// Stream frequency settings (SetStreamSourceFreq): the geometry stream
// repeated for n instances, and a per-instance stream advanced once every n instances.
#define D3DSTREAMSOURCE_INDEXEDDATA (1u << 30)
#define D3DSTREAMSOURCE_INSTANCEDATA (2u << 30)

struct D3D9StreamState {
  static constexpr UINT kStreamCount = 16;
  struct Stream {
    IDirect3DVertexBuffer9* m_buffer = nullptr;
    UINT m_offset = 0;
    UINT m_stride = 0;
    UINT m_frequency = 1;
  };
  Stream m_streams[kStreamCount];
  IDirect3DIndexBuffer9* m_indices = nullptr;
  IDirect3DVertexDeclaration9* m_declaration = nullptr;

  // What the device drew (our layer's counts, for checks): draw calls,
  // instances (1 per plain draw) and primitives (times instances).
  struct Statistics {
    uint64_t m_drawCalls = 0;
    uint64_t m_instances = 0;
    uint64_t m_primitives = 0;
  };
  Statistics m_statistics;
};
