// The device's buffers, declarations, stream state and indexed draws.

#include "Platform/D3D9/D3D9GLContext.h"
#include "Platform/D3D9/D3D9GLPipeline.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DIndexBuffer9.h"
#include "Platform/D3D9/IDirect3DVertexBuffer9.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"

#include <algorithm>
#include <cstring>

namespace {

// Indices a draw of primCount primitives reads.
uint64_t IndexCount(D3DPRIMITIVETYPE type, UINT primCount) {
  // The ull constants widen the sums to 64 bits. With primCount = 0x80000000 a line list gives
  // 4294967296, where 32-bit arithmetic would wrap to 0 and slip past the callers' range checks. A
  // strip shares vertices between neighbours, so 5 triangles take 7 indices as a strip and 15 as a
  // list.
  switch (type) {
    case D3DPT_POINTLIST: return primCount;
    case D3DPT_LINELIST: return 2ull * primCount;
    case D3DPT_LINESTRIP: return primCount + 1ull;
    case D3DPT_TRIANGLELIST: return 3ull * primCount;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primCount + 2ull;
  }
  // An unknown type gives 0. The draws take 0 together with a nonzero primitive count as a bad
  // type, while an empty list draw also gives 0 and passes.
  return 0;
}

}  // namespace

// The state is made on first use, and the getters come through here too, so asking a fresh device
// for its streams yields the defaults.
D3D9StreamState& IDirect3DDevice9::StreamState() {
  if (!m_streamState) m_streamState = std::make_unique<D3D9StreamState>();
  return *m_streamState;
}

const D3D9StreamState& IDirect3DDevice9::GetStreamState() { return StreamState(); }

// The stream state holds plain pointers and no references, so a buffer that goes away has to be
// removed here or later draws would read freed memory. Testing the pointer first avoids creating a
// state just to clear it.
void IDirect3DDevice9::ForgetBuffer(const void* buffer) {
  if (!m_streamState) return;
  for (D3D9StreamState::Stream& stream : m_streamState->m_streams) {
    // One buffer can sit on several streams, so the loop does not stop at the first match. The
    // frequency is kept because it was set for the stream number, not for the buffer.
    if (stream.m_buffer == buffer) stream = D3D9StreamState::Stream{nullptr, 0, 0, stream.m_frequency};
  }
  if (m_streamState->m_indices == buffer) m_streamState->m_indices = nullptr;
}

uint64_t IDirect3DDevice9::GetKeptUploadCount() const { return m_pipeline ? m_pipeline->GetKeptUploadCount() : 0; }

// The declaration is also held without a reference, so its address has to be dropped from the
// state and from the pipeline. A later declaration could be allocated at the same address and be
// taken for the old one.
void IDirect3DDevice9::ForgetDeclaration(const IDirect3DVertexDeclaration9* declaration) {
  if (m_streamState && m_streamState->m_declaration == declaration) m_streamState->m_declaration = nullptr;
  if (m_pipeline && m_gl) {
    struct Work {
      D3D9GLPipeline* pipeline;
      const IDirect3DVertexDeclaration9* declaration;
    } work{m_pipeline.get(), declaration};
    m_gl->RunCurrent([](void* data) {
      auto* w = static_cast<Work*>(data);
      w->pipeline->ForgetDeclaration(w->declaration);
    }, &work);
  }
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                             IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) {
  // Shared handles and zero lengths are refused. The out pointer is written only on success, so
  // the caller has to test the result before using it.
  if (ppVertexBuffer == nullptr || pSharedHandle != nullptr || Length == 0 || Pool > D3DPOOL_SCRATCH)
    return D3DERR_INVALIDCALL;
  *ppVertexBuffer = new IDirect3DVertexBuffer9(this, Length, Usage, FVF, Pool);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                            IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) {
  // Only the two index formats pass, because the draws read an index as either 2 or 4 bytes.
  if (ppIndexBuffer == nullptr || pSharedHandle != nullptr || Length == 0 || Pool > D3DPOOL_SCRATCH ||
      (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32))
    return D3DERR_INVALIDCALL;
  *ppIndexBuffer = new IDirect3DIndexBuffer9(this, Length, Usage, Format, Pool);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                                  IDirect3DVertexDeclaration9** ppDecl) {
  if (pVertexElements == nullptr || ppDecl == nullptr) return D3DERR_INVALIDCALL;
  std::vector<D3DVERTEXELEMENT9> elements;
  for (UINT i = 0;; ++i) {
    // The length limit stops the read when a list has no end mark.
    if (i >= MAXD3DDECLLENGTH) return D3DERR_INVALIDCALL;
    const D3DVERTEXELEMENT9& element = pVertexElements[i];
    // The end mark is tested before the checks below, since it is not an element and its other
    // fields do not matter.
    if (element.Stream == 0xFF) break;
    // The draw uses an element's stream number as an array index without testing it again, so it
    // has to be in range before the declaration exists. A type size of 0 marks a type that cannot
    // be drawn.
    if (element.Stream >= D3D9StreamState::kStreamCount ||
        IDirect3DVertexDeclaration9::GetTypeSize(element.Type) == 0)
      return D3DERR_INVALIDCALL;
    elements.push_back(element);
  }
  *ppDecl = new IDirect3DVertexDeclaration9(this, std::move(elements));
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) {
  // No reference is taken; ForgetDeclaration clears the pointer. Null is allowed and unsets the
  // declaration, after which the draws are refused.
  StreamState().m_declaration = pDecl;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) {
  if (ppDecl == nullptr) return D3DERR_INVALIDCALL;
  *ppDecl = StreamState().m_declaration;
  // The reference taken here belongs to the caller, who has to release it. The device's own
  // pointer does not count as one.
  if (*ppDecl) (*ppDecl)->AddRef();
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                          UINT Stride) {
  if (StreamNumber >= D3D9StreamState::kStreamCount) return D3DERR_INVALIDCALL;
  D3D9StreamState::Stream& stream = StreamState().m_streams[StreamNumber];
  stream.m_buffer = pStreamData;
  // Without a buffer the offset and stride become 0, whatever was passed. With one they are stored
  // unchecked, and the draws compare them with the buffer's size. The stream's frequency is left
  // alone.
  stream.m_offset = pStreamData ? OffsetInBytes : 0;
  stream.m_stride = pStreamData ? Stride : 0;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData,
                                          UINT* pOffsetInBytes, UINT* pStride) {
  if (StreamNumber >= D3D9StreamState::kStreamCount || ppStreamData == nullptr || pOffsetInBytes == nullptr ||
      pStride == nullptr)
    return D3DERR_INVALIDCALL;
  const D3D9StreamState::Stream& stream = StreamState().m_streams[StreamNumber];
  *ppStreamData = stream.m_buffer;
  if (*ppStreamData) (*ppStreamData)->AddRef();
  *pOffsetInBytes = stream.m_offset;
  *pStride = stream.m_stride;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSourceFreq(UINT StreamNumber, UINT Setting) {
  if (StreamNumber >= D3D9StreamState::kStreamCount) return D3DERR_INVALIDCALL;
  // The setting packs a kind into its top two bits and a count into the rest:
  // D3DSTREAMSOURCE_INDEXEDDATA | 3 splits into the indexed kind and 3, and a plain 1 has no kind.
  // DrawIndexedPrimitive divides by the count of an instance stream, so refusing 0 here keeps that
  // division valid.
  const UINT kinds = Setting & (D3DSTREAMSOURCE_INDEXEDDATA | D3DSTREAMSOURCE_INSTANCEDATA);
  const UINT count = Setting & ~(D3DSTREAMSOURCE_INDEXEDDATA | D3DSTREAMSOURCE_INSTANCEDATA);
  // Both kinds at once, a count of 0, or instance data on stream 0 are not settings.
  if (kinds == (D3DSTREAMSOURCE_INDEXEDDATA | D3DSTREAMSOURCE_INSTANCEDATA) || count == 0 ||
      (StreamNumber == 0 && kinds == D3DSTREAMSOURCE_INSTANCEDATA))
    return D3DERR_INVALIDCALL;
  StreamState().m_streams[StreamNumber].m_frequency = Setting;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetStreamSourceFreq(UINT StreamNumber, UINT* pSetting) {
  if (StreamNumber >= D3D9StreamState::kStreamCount || pSetting == nullptr) return D3DERR_INVALIDCALL;
  *pSetting = StreamState().m_streams[StreamNumber].m_frequency;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* pIndexData) {
  // As with the streams, this is a plain pointer that ForgetBuffer clears when the buffer is
  // destroyed.
  StreamState().m_indices = pIndexData;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetIndices(IDirect3DIndexBuffer9** ppIndexData) {
  if (ppIndexData == nullptr) return D3DERR_INVALIDCALL;
  *ppIndexData = StreamState().m_indices;
  if (*ppIndexData) (*ppIndexData)->AddRef();
  return D3D_OK;
}

// All checks come before Render, so a refused draw changes neither the picture nor the statistics.
// The two unnamed parameters, the caller's vertex range, are ignored, because the index data
// itself is examined.
HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE Type, INT BaseVertexIndex, UINT, UINT,
                                               UINT startIndex, UINT primCount) {
  D3D9StreamState& state = StreamState();
  IDirect3DIndexBuffer9* indices = state.m_indices;
  if (state.m_declaration == nullptr || indices == nullptr || indices->IsLocked()) return D3DERR_INVALIDCALL;
  const uint64_t indexCount = IndexCount(Type, primCount);
  if (indexCount == 0 && primCount != 0) return D3DERR_INVALIDCALL;
  const UINT indexSize = indices->GetIndexSize();
  // Done in 64 bits so that large arguments cannot wrap. Start 10 with 30 triangles as a 16-bit
  // list needs (10 + 90) * 2 = 200 bytes.
  if ((uint64_t(startIndex) + indexCount) * indexSize > indices->GetBytes().size()) return D3DERR_INVALIDCALL;

  // Instances: stream 0 repeated n times when it carries indexed data.
  const D3D9StreamState::Stream& geometry = state.m_streams[0];
  // A frequency of D3DSTREAMSOURCE_INDEXEDDATA | 5 on stream 0 gives 5 instances; without that
  // flag the geometry is drawn once.
  uint64_t instances = 1;
  if (geometry.m_frequency & D3DSTREAMSOURCE_INDEXEDDATA)
    instances = geometry.m_frequency & ~(D3DSTREAMSOURCE_INDEXEDDATA | D3DSTREAMSOURCE_INSTANCEDATA);

  // Every stream the declaration reads must hold what the draw reaches.
  D3D9DrawCall call;
  for (const D3DVERTEXELEMENT9& element : state.m_declaration->GetElements()) {
    const D3D9StreamState::Stream& stream = state.m_streams[element.Stream];
    if (stream.m_buffer == nullptr || stream.m_buffer->IsLocked()) return D3DERR_INVALIDCALL;
    // The first byte after the element within its record: a 12-byte type at offset 12 ends at 24,
    // so a stride of 20 is refused. A stride of 0 passes here, but stream 0 is refused for it
    // after the loop.
    const uint64_t end = uint64_t(element.Offset) + IDirect3DVertexDeclaration9::GetTypeSize(element.Type);
    if (end > stream.m_stride && stream.m_stride != 0) return D3DERR_INVALIDCALL;
    const std::vector<uint8_t>& streamBytes = stream.m_buffer->GetBytes();
    D3D9DrawCall::Stream& drawn = call.m_streams[element.Stream];
    // Clamping the offset to the buffer's size leaves an empty range at the end for an offset that
    // is too large. Otherwise the pointer would leave the buffer and the size below would wrap.
    drawn.m_bytes = streamBytes.data() + std::min<size_t>(stream.m_offset, streamBytes.size());
    drawn.m_size = streamBytes.size() - std::min<size_t>(stream.m_offset, streamBytes.size());
    drawn.m_stride = stream.m_stride;
    if (stream.m_frequency & D3DSTREAMSOURCE_INSTANCEDATA) {
      const uint64_t divisor = stream.m_frequency & ~D3DSTREAMSOURCE_INSTANCEDATA;
      drawn.m_divisor = static_cast<UINT>(divisor);
      // Rounded up, as the last record may serve fewer instances: 5 instances with divisor 2 read
      // (5 + 1) / 2 = 3 records. Instances are at least 1, so records - 1 below cannot wrap.
      const uint64_t records = (instances + divisor - 1) / divisor;
      // The last record only has to reach the element's end, not a full stride. With 3 records,
      // stride 32, end 24 and offset 0, the buffer needs 2 * 32 + 24 = 88 bytes.
      if (stream.m_offset + (records - 1) * stream.m_stride + end > stream.m_buffer->GetBytes().size())
        return D3DERR_INVALIDCALL;
    }
  }
  // Stream 0 sets the vertex range for the indices, so it needs a buffer and a stride even if the
  // declaration has no element there. The stride is also the divisor just below.
  if (geometry.m_buffer == nullptr || geometry.m_stride == 0) return D3DERR_INVALIDCALL;
  // Only whole vertices count: 100 bytes with offset 4 and stride 32 hold 3. An offset at or past
  // the end gives 0, so any index is then refused.
  const uint64_t vertices =
      geometry.m_buffer->GetBytes().size() > geometry.m_offset
          ? (geometry.m_buffer->GetBytes().size() - geometry.m_offset) / geometry.m_stride
          : 0;
  const uint8_t* bytes = indices->GetBytes().data() + size_t(startIndex) * indexSize;
  // Each index is read on the CPU before the draw, so the cost grows with the index count.
  for (uint64_t i = 0; i < indexCount; ++i) {
    uint32_t index = 0;
    if (indexSize == 2) {
      uint16_t value;
      std::memcpy(&value, bytes + i * 2, 2);
      index = value;
    } else {
      std::memcpy(&index, bytes + i * 4, 4);
    }
    // Signed 64-bit arithmetic keeps a negative base from wrapping: index 2 with base -5 gives -3,
    // which is refused.
    const int64_t vertex = int64_t(index) + BaseVertexIndex;
    if (vertex < 0 || uint64_t(vertex) >= vertices) return D3DERR_INVALIDCALL;
  }

  call.m_type = Type;
  call.m_declaration = state.m_declaration;
  // The draw call points into the buffers' own bytes rather than a copy, so they must stay in
  // place while Render uses them.
  call.m_indices = bytes;
  call.m_indexSize = indexSize;
  call.m_indexCount = indexCount;
  call.m_baseVertex = BaseVertexIndex;
  call.m_instances = instances;
  const HRESULT drawn = Render(call);
  if (FAILED(drawn)) return drawn;
  ++state.m_statistics.m_drawCalls;
  state.m_statistics.m_instances += instances;
  // Primitives are counted per instance: 4 instances of 10 triangles add 40.
  state.m_statistics.m_primitives += instances * primCount;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) {
  D3D9StreamState& state = StreamState();
  // The stream's frequency plays no part here: the draw always counts as one instance.
  const D3D9StreamState::Stream& stream = state.m_streams[0];
  if (state.m_declaration == nullptr || stream.m_buffer == nullptr || stream.m_buffer->IsLocked() ||
      stream.m_stride == 0)
    return D3DERR_INVALIDCALL;
  const uint64_t count = IndexCount(PrimitiveType, PrimitiveCount);
  if (count == 0 && PrimitiveCount != 0) return D3DERR_INVALIDCALL;
  const std::vector<uint8_t>& bytes = stream.m_buffer->GetBytes();
  const size_t offset = std::min<size_t>(stream.m_offset, bytes.size());
  const uint64_t vertices = (bytes.size() - offset) / stream.m_stride;
  // This also bounds the index list made below, since count can be no larger than the number of
  // whole vertices in the buffer.
  if (uint64_t(StartVertex) + count > vertices) return D3DERR_INVALIDCALL;
  // Only stream 0 is drawn: its vertices in order.
  std::vector<uint32_t> indices(static_cast<size_t>(count));
  // StartVertex goes into the indices themselves, so no base vertex is set. Start 4 with 2 listed
  // triangles gives 4 to 9.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = StartVertex + uint32_t(i);
  D3D9DrawCall call;
  call.m_type = PrimitiveType;
  call.m_declaration = state.m_declaration;
  call.m_streams[0].m_bytes = bytes.data() + offset;
  call.m_streams[0].m_size = bytes.size() - offset;
  call.m_streams[0].m_stride = stream.m_stride;
  call.m_indices = indices.data();
  call.m_indexSize = 4;
  call.m_indexCount = count;
  const HRESULT drawn = Render(call);
  if (FAILED(drawn)) return drawn;
  ++state.m_statistics.m_drawCalls;
  ++state.m_statistics.m_instances;
  state.m_statistics.m_primitives += PrimitiveCount;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                                 UINT PrimitiveCount, const void* pIndexData,
                                                 D3DFORMAT IndexDataFormat, const void* pVertexStreamZeroData,
                                                 UINT VertexStreamZeroStride) {
  // All the checks and the drawing are in DrawIndexedPrimitiveUPKept; this form passes 0 for both
  // the key and the revision.
  return DrawIndexedPrimitiveUPKept(PrimitiveType, MinVertexIndex, NumVertices, PrimitiveCount, pIndexData,
                                    IndexDataFormat, pVertexStreamZeroData, VertexStreamZeroStride, 0, 0);
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitiveUPKept(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex,
                                                     UINT NumVertices, UINT PrimitiveCount, const void* pIndexData,
                                                     D3DFORMAT IndexDataFormat, const void* pVertexStreamZeroData,
                                                     UINT VertexStreamZeroStride, uint64_t keptKey,
                                                     uint64_t keptRevision) {
  D3D9StreamState& state = StreamState();
  if (state.m_declaration == nullptr || pIndexData == nullptr || pVertexStreamZeroData == nullptr ||
      VertexStreamZeroStride == 0 || (IndexDataFormat != D3DFMT_INDEX16 && IndexDataFormat != D3DFMT_INDEX32))
    return D3DERR_INVALIDCALL;
  const uint64_t indexCount = IndexCount(PrimitiveType, PrimitiveCount);
  if (indexCount == 0 && PrimitiveCount != 0) return D3DERR_INVALIDCALL;
  // The sum is 64 bits wide, so a range ending at the top of the 32-bit indices does not wrap.
  const uint64_t end = uint64_t(MinVertexIndex) + NumVertices;
  for (uint64_t i = 0; i < indexCount; ++i) {
    const uint64_t index = IndexDataFormat == D3DFMT_INDEX16 ? static_cast<const uint16_t*>(pIndexData)[i]
                                                             : static_cast<const uint32_t*>(pIndexData)[i];
    // Indices are absolute, not relative to MinVertexIndex: with a minimum of 4 and 3 vertices,
    // only 4, 5 and 6 pass.
    if (index < MinVertexIndex || index >= end) return D3DERR_INVALIDCALL;
  }
  // Only stream 0 comes from the caller; elements of other streams are not drawn.
  D3D9DrawCall call;
  call.m_type = PrimitiveType;
  call.m_declaration = state.m_declaration;
  call.m_streams[0].m_bytes = static_cast<const uint8_t*>(pVertexStreamZeroData);
  // The size runs from vertex 0, not from MinVertexIndex, because the indices are not shifted. In
  // that example, with stride 32, it is 7 * 32 = 224 bytes, and the caller's pointer has to be the
  // address of vertex 0.
  call.m_streams[0].m_size = size_t(end) * VertexStreamZeroStride;
  call.m_streams[0].m_stride = VertexStreamZeroStride;
  call.m_streams[0].m_keptKey = keptKey;
  call.m_streams[0].m_keptRevision = keptRevision;
  call.m_indices = pIndexData;
  call.m_indexSize = IndexDataFormat == D3DFMT_INDEX16 ? 2 : 4;
  call.m_indexCount = indexCount;
  // The result is held back so that stream 0 and the indices are unset even when Render fails. A
  // draw refused by the checks above returns earlier and leaves both as they were.
  const HRESULT drawn = Render(call);
  // Direct3D leaves stream 0 and the indices unset after a user-pointer draw.
  state.m_streams[0] = D3D9StreamState::Stream{nullptr, 0, 0, state.m_streams[0].m_frequency};
  state.m_indices = nullptr;
  ++state.m_statistics.m_drawCalls;
  ++state.m_statistics.m_instances;
  state.m_statistics.m_primitives += PrimitiveCount;
  return drawn;
}
