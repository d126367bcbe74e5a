// The device's fixed-function subset over llvmpipe, drawn into its own back
// buffer: an orthographic textured quad modulated by its diffuse colour, an
// untextured line strip and points, alpha blending, pretransformed vertices,
// and Present into a window.

#include "D3D9TestSupport.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/IDirect3DVertexBuffer9.h"
#include "Platform/Win32/Win32Window.h"

#include <cstring>
#include <vector>

namespace {

constexpr UINT kSide = 64;

struct FixedVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

struct PretransformedVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};

class D3D9FixedFunctionTest : public D3D9DeviceFixture {
 protected:
  void SetUp() override {
    m_window = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, int(kSide), int(kSide), nullptr, nullptr, nullptr,
                               nullptr);
    m_direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(m_direct3D, nullptr);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = parameters.BackBufferHeight = kSide;
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.Windowed = TRUE;
    parameters.hDeviceWindow = m_window;
    D3D9SetMessageCallback(D3D9IgnoreMessage);
    ASSERT_EQ(m_direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window,
                                       D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &m_device),
              D3D_OK);
    D3D9SetMessageCallback(nullptr);
    D3D9_SKIP_WITHOUT_GL(!m_device->IsSystemMemoryOnly());
    ASSERT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_backBuffer), D3D_OK);
    ASSERT_EQ(m_device->SetRenderTarget(0, m_backBuffer), D3D_OK);
    // A 64 x 64 orthographic view: x right, y up, the origin in the middle; view moved 5 back.
    D3DMATRIX projection{}, view{}, world{};
    D3DXMatrixOrthoLH(&projection, float(kSide), float(kSide), 1.0f, 100.0f);
    D3DXMatrixTranslation(&view, 0.0f, 0.0f, 5.0f);
    D3DXMatrixIdentity(&world);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    m_device->SetTransform(D3DTS_VIEW, &view);
    m_device->SetTransform(D3DTS_WORLD, &world);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  }
  void TearDown() override {
    if (m_buffer) m_buffer->Release();
    if (m_texture) m_texture->Release();
    if (m_backBuffer) m_backBuffer->Release();
    D3D9DeviceFixture::TearDown();
    if (m_window) DestroyWindow(m_window);
  }

  template <class Vertex>
  void Draw(D3DPRIMITIVETYPE type, DWORD fvf, const std::vector<Vertex>& vertices, UINT primitives) {
    if (m_buffer) m_buffer->Release();
    m_buffer = nullptr;
    const UINT bytes = UINT(vertices.size() * sizeof(Vertex));
    ASSERT_EQ(m_device->CreateVertexBuffer(bytes, 0, fvf, D3DPOOL_SYSTEMMEM, &m_buffer, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(m_buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, vertices.data(), bytes);
    m_buffer->Unlock();
    ASSERT_EQ(m_device->SetFVF(fvf), D3D_OK);
    ASSERT_EQ(m_device->SetStreamSource(0, m_buffer, 0, sizeof(Vertex)), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitive(type, 0, primitives), D3D_OK);
  }

  // The back buffer's texel at (x, y), top row first, as 0xAARRGGBB.
  std::vector<uint32_t> ReadBack() {
    IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(m_device->CreateOffscreenPlainSurface(kSide, kSide, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    EXPECT_EQ(m_device->GetRenderTargetData(m_backBuffer, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<uint32_t> texels(kSide * kSide);
    for (UINT row = 0; row < kSide; ++row)
      std::memcpy(&texels[row * kSide], static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch, kSide * 4);
    copy->UnlockRect();
    copy->Release();
    return texels;
  }

  HWND m_window = nullptr;
  IDirect3DSurface9* m_backBuffer = nullptr;
  IDirect3DVertexBuffer9* m_buffer = nullptr;
  IDirect3DTexture9* m_texture = nullptr;
};

constexpr DWORD kFixedFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

}  // namespace

TEST_F(D3D9FixedFunctionTest, ATexturedQuadIsModulatedByItsColourWhereTheTransformsPutIt) {
  // A 2 x 2 texture: grey on the left column, white on the right.
  ASSERT_EQ(m_device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture, nullptr), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(m_texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  for (int row = 0; row < 2; ++row) {
    uint32_t* texels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch);
    texels[0] = 0xFF808080u;
    texels[1] = 0xFFFFFFFFu;
  }
  m_texture->UnlockRect(0);
  m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  m_device->SetTexture(0, m_texture);
  ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x01000000u, 1.0f, 0), D3D_OK);
  ASSERT_EQ(m_device->BeginScene(), D3D_OK);
  // The upper half of the view (y 0..32 up), yellow.
  const uint32_t yellow = 0xFFFFFF00u;
  Draw<FixedVertex>(D3DPT_TRIANGLESTRIP, kFixedFVF,
                    {{-32, 0, 0, yellow, 0, 1}, {-32, 32, 0, yellow, 0, 0}, {32, 0, 0, yellow, 1, 1},
                     {32, 32, 0, yellow, 1, 0}},
                    2);
  ASSERT_EQ(m_device->EndScene(), D3D_OK);
  const std::vector<uint32_t> texels = ReadBack();
  EXPECT_EQ(texels[8 * kSide + 8] & 0xFFFFFFu, 0x808000u);   // grey x yellow, top left
  EXPECT_EQ(texels[8 * kSide + 56] & 0xFFFFFFu, 0xFFFF00u);  // white x yellow, top right
  EXPECT_EQ(texels[48 * kSide + 8], 0x01000000u);            // the lower half keeps the clear
}

TEST_F(D3D9FixedFunctionTest, UntexturedLinesAndPointsTakeTheirColourAndHalfAlphaBlendsOverTheClear) {
  m_device->SetTexture(0, nullptr);
  m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
  ASSERT_EQ(m_device->BeginScene(), D3D_OK);
  // A horizontal green line strip through y = 16.5 (row 15 from the top), a red point at (-16.5, -16.5).
  const uint32_t green = 0xFF00FF00u, red = 0xFFFF0000u, halfWhite = 0x80FFFFFFu;
  Draw<FixedVertex>(D3DPT_LINESTRIP, kFixedFVF, {{-32, 16.5f, 0, green, 0, 0}, {0, 16.5f, 0, green, 0, 0},
                                                 {32, 16.5f, 0, green, 0, 0}},
                    2);
  Draw<FixedVertex>(D3DPT_POINTLIST, kFixedFVF, {{-16.5f, -16.5f, 0, red, 0, 0}}, 1);
  // Half-transparent white over the lower right quarter, pretransformed (pixels from the top left).
  Draw<PretransformedVertex>(D3DPT_TRIANGLESTRIP, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1,
                             {{32, 32, 0.5f, 1, halfWhite, 0, 0}, {64, 32, 0.5f, 1, halfWhite, 0, 0},
                              {32, 64, 0.5f, 1, halfWhite, 0, 0}, {64, 64, 0.5f, 1, halfWhite, 0, 0}},
                             2);
  ASSERT_EQ(m_device->EndScene(), D3D_OK);
  const std::vector<uint32_t> texels = ReadBack();
  EXPECT_EQ(texels[15 * kSide + 10] & 0xFFFFFFu, 0x00FF00u);
  EXPECT_EQ(texels[15 * kSide + 50] & 0xFFFFFFu, 0x00FF00u);
  EXPECT_EQ(texels[20 * kSide + 10] & 0xFFFFFFu, 0x000000u);
  EXPECT_EQ(texels[48 * kSide + 15] & 0xFFFFFFu, 0xFF0000u);
  const uint32_t blended = texels[48 * kSide + 48] & 0xFFu;
  EXPECT_NEAR(int(blended), 0x80, 2);
  EXPECT_EQ(texels[16 * kSide + 48] & 0xFFFFFFu, 0x000000u);  // the quad stays in its quarter
}

TEST_F(D3D9FixedFunctionTest, PresentShowsTheBackBufferInTheDeviceWindowOrTheOverride) {
  EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(m_device->Present(nullptr, nullptr, m_window, nullptr), D3D_OK);
  HWND gone = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  EXPECT_EQ(m_device->Present(nullptr, nullptr, gone, nullptr), E_FAIL);
  // A draw without a declaration or past the stream's vertices is refused.
  EXPECT_EQ(m_device->SetFVF(D3DFVF_DIFFUSE), D3DERR_INVALIDCALL);
  ASSERT_EQ(m_device->BeginScene(), D3D_OK);
  Draw<FixedVertex>(D3DPT_POINTLIST, kFixedFVF, {{0, 0, 0, 0xFFFFFFFFu, 0, 0}}, 1);
  EXPECT_EQ(m_device->DrawPrimitive(D3DPT_POINTLIST, 1, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(m_device->DrawPrimitive(D3DPT_LINELIST, 0, 1), D3DERR_INVALIDCALL);
  ASSERT_EQ(m_device->EndScene(), D3D_OK);
}
