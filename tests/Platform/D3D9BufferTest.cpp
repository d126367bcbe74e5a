/*
 * Checks vertex and index buffers and the draws that read them on a D3DDEVTYPE_NULLREF device. The
 * fixture's helpers create the buffers; one test locks them directly, the other binds them to
 * streams and uses the draw result and the device's statistics to see what was accepted. Streams,
 * indices and declaration must be bound before a draw succeeds, and each later failure changes one
 * thing in that working setup.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "D3D9TestSupport.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/IDirect3DIndexBuffer9.h"
#include "Platform/D3D9/IDirect3DVertexBuffer9.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"

namespace {

class D3D9BufferTest : public D3D9DeviceFixture {
 protected:
  void SetUp() override { CreateDevice(D3DDEVTYPE_NULLREF); }

  IDirect3DVertexBuffer9* VertexBuffer(UINT bytes) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    EXPECT_EQ(m_device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    return buffer;
  }
  IDirect3DIndexBuffer9* IndexBuffer(const std::vector<uint16_t>& indices) {
    IDirect3DIndexBuffer9* buffer = nullptr;
    EXPECT_EQ(m_device->CreateIndexBuffer(static_cast<UINT>(indices.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                          D3DPOOL_MANAGED, &buffer, nullptr),
              D3D_OK);
    void* bits = nullptr;
    // Offset and size 0 lock the whole buffer, which holds two bytes per D3DFMT_INDEX16 index.
    EXPECT_EQ(buffer->Lock(0, 0, &bits, 0), D3D_OK);
    std::memcpy(bits, indices.data(), indices.size() * 2);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    return buffer;
  }
};

TEST_F(D3D9BufferTest, BuffersLockInsideTheirBytesOnly) {
  IDirect3DVertexBuffer9* buffer = VertexBuffer(64);
  void* bits = nullptr;
  // 60 + 8 = 68 runs past the 64 bytes. The refused call leaves the buffer unlocked, since the
  // next Lock succeeds.
  EXPECT_EQ(buffer->Lock(60, 8, &bits, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(buffer->Lock(16, 16, &bits, 0), D3D_OK);
  EXPECT_EQ(static_cast<uint8_t*>(bits), buffer->GetBytes().data() + 16);
  EXPECT_EQ(buffer->Lock(0, 0, &bits, 0), D3DERR_INVALIDCALL);  // already locked
  EXPECT_EQ(buffer->Unlock(), D3D_OK);
  EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
  D3DVERTEXBUFFER_DESC desc{};
  EXPECT_EQ(buffer->GetDesc(&desc), D3D_OK);
  EXPECT_EQ(desc.Size, 64u);
  EXPECT_EQ(desc.Type, D3DRTYPE_VERTEXBUFFER);
  EXPECT_EQ(buffer->Release(), 0u);

  IDirect3DIndexBuffer9* indices = nullptr;
  EXPECT_EQ(m_device->CreateIndexBuffer(6, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &indices, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(m_device->CreateVertexBuffer(0, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(D3D9BufferTest, InstancedDrawsRepeatTheGeometryOncePerInstance) {
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {1, 0, D3DDECLTYPE_FLOAT16_4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
      D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
  UINT count = 0;
  EXPECT_EQ(declaration->GetDeclaration(nullptr, &count), D3D_OK);
  // Two elements plus the D3DDECL_END marker.
  EXPECT_EQ(count, 3u);

  // Sized to the byte: three FLOAT3 vertices of 12 bytes and five FLOAT16_4 instances of 8, so one
  // more of either is out of range.
  IDirect3DVertexBuffer9* vertices = VertexBuffer(3 * 12);
  IDirect3DVertexBuffer9* instances = VertexBuffer(5 * 8);
  IDirect3DIndexBuffer9* indices = IndexBuffer({0, 1, 2});
  EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL);  // nothing bound
  m_device->SetVertexDeclaration(declaration);
  m_device->SetIndices(indices);
  m_device->SetStreamSource(0, vertices, 0, 12);
  m_device->SetStreamSource(1, instances, 0, 8);
  EXPECT_EQ(m_device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | 5), D3D_OK);
  EXPECT_EQ(m_device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1), D3D_OK);
  // Stream 0 can't carry instance data. The refusal keeps its earlier setting, as the next draw
  // still counts five instances of one triangle.
  EXPECT_EQ(m_device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INSTANCEDATA | 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3D_OK);
  EXPECT_EQ(m_device->GetStreamState().m_statistics.m_instances, 5u);
  EXPECT_EQ(m_device->GetStreamState().m_statistics.m_primitives, 5u);

  // Six instances read past the instance buffer; an index past the vertices fails too.
  m_device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | 6);
  // Six instances need 6 * 8 = 48 bytes and the buffer has 40.
  EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL);
  m_device->SetStreamSourceFreq(0, 1);
  // Base vertex 1 turns indices 0 to 2 into 1 to 3, and vertex 3 doesn't exist. The next call asks
  // for two triangles, six indices, from a buffer of three.
  EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 3, 0, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 2), D3DERR_INVALIDCALL);

  // A buffer that dies unbinds itself.
  EXPECT_EQ(instances->Release(), 0u);
  IDirect3DVertexBuffer9* bound = nullptr;
  UINT offset = 0, stride = 0;
  EXPECT_EQ(m_device->GetStreamSource(1, &bound, &offset, &stride), D3D_OK);
  EXPECT_EQ(bound, nullptr);
  // The declaration still reads stream 1, which now has no buffer.
  EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL);

  EXPECT_EQ(vertices->Release(), 0u);
  EXPECT_EQ(indices->Release(), 0u);
  EXPECT_EQ(declaration->Release(), 0u);
}

}  // namespace
