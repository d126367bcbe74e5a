// The device's render and sampler states, viewport, scissor, clears and
// scene bracket, and the kit renderer's state cache, frames and draws.

#include "D3D9TestSupport.h"

#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"

namespace {

// Uses a NULLREF device, so these tests need no OpenGL context: they check what the device
// records, not pixels.
class D3D9RenderStateTest : public D3D9DeviceFixture {
 protected:
  void SetUp() override { CreateDevice(D3DDEVTYPE_NULLREF); }
};

// Starts from a value that no test here expects, so a read that fails or writes nothing cannot
// pass for a real state. It uses EXPECT because ASSERT needs a function returning void.
DWORD Get(IDirect3DDevice9* device, D3DRENDERSTATETYPE state) {
  DWORD value = 0xDEADBEEF;
  EXPECT_EQ(device->GetRenderState(state, &value), D3D_OK);
  return value;
}

}  // namespace

TEST_F(D3D9RenderStateTest, RenderStatesStartAtDirect3DsDefaultsAndKeepWhatIsSet) {
  struct Case {
    D3DRENDERSTATETYPE state;
    DWORD initial;
    DWORD set;
  };
  // In each row the value set differs from the initial one, so the second read proves that the
  // write arrived.
  const Case cases[] = {
      {D3DRS_ZENABLE, 1, 0},
      {D3DRS_ZWRITEENABLE, 1, 0},
      {D3DRS_ALPHABLENDENABLE, 0, 1},
      {D3DRS_ALPHATESTENABLE, 0, 1},
      {D3DRS_SRCBLEND, D3DBLEND_ONE, D3DBLEND_SRCALPHA},
      {D3DRS_DESTBLEND, D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA},
      {D3DRS_CULLMODE, D3DCULL_CCW, D3DCULL_NONE},
      {D3DRS_COLORWRITEENABLE, 0xF, 0x7},
      {D3DRS_STENCILENABLE, 0, 1},
      {D3DRS_DEPTHBIAS, 0, 0xB727C5AC},
      {D3DRS_SCISSORTESTENABLE, 0, 1},
      {D3DRS_FILLMODE, D3DFILL_SOLID, D3DFILL_WIREFRAME},
      // The drivers' switches travel in ordinary states.
      {D3DRS_ADAPTIVETESS_Y, 0, kD3DFourCCAlphaToCoverage},
      {D3DRS_POINTSIZE, kD3DFloatOne, kD3DDepthResolveRequest},
  };
  // Every state is read before it is written, so the first check sees the device's own default.
  for (const Case& c : cases) {
    EXPECT_EQ(Get(m_device, c.state), c.initial) << c.state;
    EXPECT_EQ(m_device->SetRenderState(c.state, c.set), D3D_OK) << c.state;
    EXPECT_EQ(Get(m_device, c.state), c.set) << c.state;
  }
  // The last row wrote kD3DDepthResolveRequest to D3DRS_POINTSIZE: the value is kept like any
  // other state and is also counted as one depth resolve.
  EXPECT_EQ(m_device->GetRenderStateRecord().m_counts.m_depthResolves, 1u);
  // The last Direct3D 9 render state, D3DRS_BLENDOPALPHA, is 209, so 210 is the first number past
  // the end.
  EXPECT_EQ(m_device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(210), 1), D3DERR_INVALIDCALL);
}

TEST_F(D3D9RenderStateTest, AlphaToCoverageFollowsBothDriverSwitches) {
  EXPECT_FALSE(m_device->GetRenderStateRecord().IsAlphaToCoverageOn());
  m_device->SetRenderState(D3DRS_ADAPTIVETESS_Y, kD3DFourCCAlphaToCoverage);
  EXPECT_TRUE(m_device->GetRenderStateRecord().IsAlphaToCoverageOn());
  // The first switch is turned off before the second is tried, so the next true can come only from
  // D3DRS_POINTSIZE.
  m_device->SetRenderState(D3DRS_ADAPTIVETESS_Y, 0);
  m_device->SetRenderState(D3DRS_POINTSIZE, kD3DFourCCAlphaToMask);
  EXPECT_TRUE(m_device->GetRenderStateRecord().IsAlphaToCoverageOn());
  m_device->SetRenderState(D3DRS_POINTSIZE, kD3DFloatOne);
  EXPECT_FALSE(m_device->GetRenderStateRecord().IsAlphaToCoverageOn());
}

TEST_F(D3D9RenderStateTest, SamplerStatesCoverPixelAndVertexSamplersOnly) {
  DWORD value = 0;
  EXPECT_EQ(m_device->GetSamplerState(0, D3DSAMP_MAXANISOTROPY, &value), D3D_OK);
  EXPECT_EQ(value, 1u);
  // Pixel samplers run from 0 to 15 and vertex samplers from D3DVERTEXTEXTURESAMPLER0 + 0 to + 3.
  // The last of each range is accepted here; 16 and + 4, one past each end, are refused below.
  EXPECT_EQ(m_device->SetSamplerState(15, D3DSAMP_MAXANISOTROPY, 16), D3D_OK);
  EXPECT_EQ(m_device->SetSamplerState(D3DVERTEXTEXTURESAMPLER0 + 3, D3DSAMP_ADDRESSU, 3), D3D_OK);
  EXPECT_EQ(m_device->GetSamplerState(15, D3DSAMP_MAXANISOTROPY, &value), D3D_OK);
  EXPECT_EQ(value, 16u);
  EXPECT_EQ(m_device->SetSamplerState(16, D3DSAMP_ADDRESSU, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(m_device->SetSamplerState(D3DVERTEXTEXTURESAMPLER0 + 4, D3DSAMP_ADDRESSU, 1), D3DERR_INVALIDCALL);
  // D3DSAMP_DMAPOFFSET, 13, is the last sampler state, so 14 is out of range.
  EXPECT_EQ(m_device->SetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(14), 1), D3DERR_INVALIDCALL);
}

TEST_F(D3D9RenderStateTest, ViewportScissorClearAndSceneRefuseBadArguments) {
  const D3DVIEWPORT9 viewport{10, 20, 300, 200, 0.0f, 1.0f};
  EXPECT_EQ(m_device->SetViewport(&viewport), D3D_OK);
  D3DVIEWPORT9 read{};
  EXPECT_EQ(m_device->GetViewport(&read), D3D_OK);
  EXPECT_EQ(read.Width, 300u);
  // The last two fields are MinZ and MaxZ; a minimum of 0.8 above a maximum of 0.2 is refused.
  const D3DVIEWPORT9 inverted{0, 0, 1, 1, 0.8f, 0.2f};
  EXPECT_EQ(m_device->SetViewport(&inverted), D3DERR_INVALIDCALL);

  const RECT scissor{5, 6, 50, 60};
  EXPECT_EQ(m_device->SetScissorRect(&scissor), D3D_OK);
  const RECT backwards{50, 6, 5, 60};
  EXPECT_EQ(m_device->SetScissorRect(&backwards), D3DERR_INVALIDCALL);
  RECT readRect{};
  // The refused rectangle had a right edge of 5, so reading 50 shows that a refused call leaves
  // the earlier rectangle in place.
  m_device->GetScissorRect(&readRect);
  EXPECT_EQ(readRect.right, 50);

  // A clear must name at least one buffer; flags of 0 are an error, not an empty success.
  EXPECT_EQ(m_device->Clear(0, nullptr, 0, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF7F3FFF, 1.0f, 0), D3D_OK);
  EXPECT_EQ(m_device->GetRenderStateRecord().m_lastClearColor, 0xFF7F3FFFu);

  // Scenes do not nest: an end needs an open scene and a begin needs none. The refused calls are
  // not counted, so two begins give a scene count of 1.
  EXPECT_EQ(m_device->EndScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(m_device->BeginScene(), D3D_OK);
  EXPECT_EQ(m_device->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(m_device->EndScene(), D3D_OK);
  EXPECT_EQ(m_device->GetRenderStateRecord().m_counts.m_scenes, 1u);
}

TEST_F(D3D9RenderStateTest, TheRendersStateCacheSkipsUnchangedValuesAndKeepsHeldStates) {
  // The renderer is a local, so it is destroyed before TearDown expects the device's last
  // reference to go.
  NiDX9Renderer renderer(m_device);
  NiDX9RenderState* cache = renderer.GetRenderState();
  ASSERT_NE(cache, nullptr);
  cache->SetRenderState(D3DRS_ZWRITEENABLE, 1);  // the default already
  // Zero device calls show that the cache knew the default of 1 and dropped the equal value.
  EXPECT_EQ(cache->GetDeviceSetCount(), 0u);
  // Locking writes 0 and holds it, so the following request for 1 does not reach the device. After
  // the release the same request gets through.
  cache->LockRenderState(D3DRS_ZWRITEENABLE, 0);
  cache->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  EXPECT_EQ(Get(m_device, D3DRS_ZWRITEENABLE), 0u);
  cache->ReleaseRenderState(D3DRS_ZWRITEENABLE);
  cache->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  EXPECT_EQ(Get(m_device, D3DRS_ZWRITEENABLE), 1u);
  // SetCullMode takes the kit's own numbers, not D3DCULL values: 3 becomes D3DCULL_NONE and 1
  // becomes D3DCULL_CW.
  cache->SetCullMode(3);
  EXPECT_EQ(Get(m_device, D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
  cache->SetCullMode(1);
  EXPECT_EQ(Get(m_device, D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
}

TEST_F(D3D9RenderStateTest, AFrameClearsToTheBackgroundColourAndDrawsAreCounted) {
  NiDX9Renderer renderer(m_device);
  renderer.SetBackgroundColor(0xFF102030u);
  // Frames pair up like scenes: an end without a begin fails, and so does a second begin.
  EXPECT_FALSE(renderer.EndFrame());
  ASSERT_TRUE(renderer.BeginFrame());
  EXPECT_FALSE(renderer.BeginFrame());
  // No clear is asked for by the test; BeginFrame does it with the background colour, which must
  // therefore be set beforehand.
  EXPECT_EQ(m_device->GetRenderStateRecord().m_lastClearColor, 0xFF102030u);

  // A unit square made of two triangles that share the diagonal from vertex 0 to vertex 2.
  const NiPoint3 vertices[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  data->SetData(4, vertices, nullptr, nullptr, nullptr, 0);
  data->SetTriangles(2, triangles);
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  // Without a declaration nothing is drawn.
  EXPECT_FALSE(renderer.DrawGeometry(shape));
  // One three-float position at offset 0 of stream 0; D3DDECL_END closes the list.
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, 0, 0}, D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
  renderer.SetGeometryDeclaration(shape, declaration, 18, 4);
  EXPECT_EQ(renderer.GetGeometryDeclaration(shape), declaration);
  EXPECT_TRUE(renderer.DrawGeometry(shape));
  EXPECT_TRUE(renderer.DrawGeometry(shape, 1, 1));
  // The shape has 2 triangles and 1 + 2 = 3 passes their end, so the draw is refused and not
  // counted. The totals come from the two draws before it: 2 calls, and 2 + 1 = 3 primitives.
  EXPECT_FALSE(renderer.DrawGeometry(shape, 1, 2));
  EXPECT_EQ(m_device->GetStreamState().m_statistics.m_drawCalls, 2u);
  EXPECT_EQ(m_device->GetStreamState().m_statistics.m_primitives, 3u);
  EXPECT_TRUE(renderer.EndFrame());
  EXPECT_EQ(renderer.GetFrameID(), 1u);
  // A null declaration takes the shape's entry out again, so the lookup gives null.
  renderer.SetGeometryDeclaration(shape, nullptr, 0, 0);
  EXPECT_EQ(renderer.GetGeometryDeclaration(shape), nullptr);
  // Unbinds the declaration from the device before the test gives up its own reference.
  m_device->SetVertexDeclaration(nullptr);
  declaration->Release();
}
