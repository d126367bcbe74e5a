// The device's fixed-function subset over llvmpipe, drawn into its own back
// buffer: an orthographic textured quad modulated by its diffuse colour, an
// untextured line strip and points, alpha blending, pretransformed vertices,
// and Present into a window.

#include "D3D9TestSupport.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/IDirect3DVertexBuffer9.h"
#include "Platform/Win32/Win32Window.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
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

namespace {

struct LitVertex {
  float x, y, z;
  float nx, ny, nz;
  uint32_t colour;
};

constexpr DWORD kLitFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;

// A quad over the whole 64 x 64 view at depth z with one normal and colour.
std::vector<LitVertex> LitQuad(float z, float nx, float ny, float nz, uint32_t colour, float half = 32.0f) {
  return {{-half, -half, z, nx, ny, nz, colour},
          {-half, half, z, nx, ny, nz, colour},
          {half, -half, z, nx, ny, nz, colour},
          {half, half, z, nx, ny, nz, colour}};
}

int Channel(uint32_t texel, int shift) { return int((texel >> shift) & 0xFFu); }

}  // namespace

TEST_F(D3D9FixedFunctionTest, LightZeroLightsTheVertexColourOrTheMaterialByTheNormal) {
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1.0f, 0.5f, 0.0f, 1.0f};
  light.Ambient = {0.2f, 0.2f, 0.2f, 1.0f};
  D3DMATERIAL9 material{};
  material.Diffuse = {0.0f, 0.0f, 1.0f, 1.0f};
  material.Ambient = {1.0f, 0.0f, 0.0f, 1.0f};
  ASSERT_EQ(m_device->SetMaterial(&material), D3D_OK);
  const float tilt = 0.8660254f;  // 30 degrees off the normal: N . L = cos 60 = 0.5
  struct Case {
    const char* name;
    float direction[3];
    float normal[3];
    DWORD diffuseSource, ambientSource;
    BOOL lighting;
    int r, g, b;
  } cases[] = {
      // Grey vertex colour, facing the light: 0.5 x 0.2 ambient + 0.5 x the light's diffuse.
      {"facing", {0, 0, 1}, {0, 0, -1}, D3DMCS_COLOR1, D3DMCS_COLOR1, TRUE, 153, 89, 26},
      {"at 60 degrees", {0, tilt, 0.5f}, {0, 0, -1}, D3DMCS_COLOR1, D3DMCS_COLOR1, TRUE, 89, 57, 26},
      {"turned away", {0, 0, 1}, {0, 0, 1}, D3DMCS_COLOR1, D3DMCS_COLOR1, TRUE, 26, 26, 26},
      // The material's colours in place of the vertex's: blue diffuse (the light has no blue), red ambient.
      {"material", {0, 0, 1}, {0, 0, -1}, D3DMCS_MATERIAL, D3DMCS_MATERIAL, TRUE, 51, 0, 0},
      {"lighting off", {0, 0, 1}, {0, 0, 1}, D3DMCS_COLOR1, D3DMCS_COLOR1, FALSE, 128, 128, 128},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    light.Direction = {test.direction[0], test.direction[1], test.direction[2]};
    ASSERT_EQ(m_device->SetLight(0, &light), D3D_OK);
    ASSERT_EQ(m_device->LightEnable(0, TRUE), D3D_OK);
    m_device->SetRenderState(D3DRS_LIGHTING, test.lighting);
    m_device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, test.diffuseSource);
    m_device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, test.ambientSource);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    Draw<LitVertex>(D3DPT_TRIANGLESTRIP, kLitFVF, LitQuad(0.0f, test.normal[0], test.normal[1], test.normal[2],
                                                          0xFF808080u), 2);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    const uint32_t texel = ReadBack()[32 * kSide + 32];
    EXPECT_NEAR(Channel(texel, 16), test.r, 2);
    EXPECT_NEAR(Channel(texel, 8), test.g, 2);
    EXPECT_NEAR(Channel(texel, 0), test.b, 2);
  }
  D3DLIGHT9 read{};
  ASSERT_EQ(m_device->GetLight(0, &read), D3D_OK);
  EXPECT_FLOAT_EQ(read.Diffuse.g, 0.5f);
  BOOL enabled = FALSE;
  ASSERT_EQ(m_device->GetLightEnable(0, &enabled), D3D_OK);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(m_device->GetLight(1, &read), D3DERR_INVALIDCALL);  // never set
  EXPECT_EQ(m_device->SetLight(8, &light), D3DERR_INVALIDCALL);
  // A light switched off leaves only the scene's ambient: none.
  ASSERT_EQ(m_device->LightEnable(0, FALSE), D3D_OK);
  m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
  m_device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  m_device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
  m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
  ASSERT_EQ(m_device->BeginScene(), D3D_OK);
  Draw<LitVertex>(D3DPT_TRIANGLESTRIP, kLitFVF, LitQuad(0.0f, 0, 0, -1, 0xFF808080u), 2);
  ASSERT_EQ(m_device->EndScene(), D3D_OK);
  EXPECT_EQ(ReadBack()[32 * kSide + 32] & 0xFFFFFFu, 0u);
}

// A spot light 10 in front of the view's plane, shining at it: full inside
// its inner cone (to 5 off the axis), fading to its outer cone (to 15),
// dark beyond; the specular highlight only with the state on, strongest where
// the light reflects into the eye (5 behind the plane). Each point is a small
// quad lit at its corners and shaded between them.
TEST_F(D3D9FixedFunctionTest, ASpotLightsItsConeAndTheSpecularHighlightIsAddedWhenSwitchedOn) {
  D3DMATERIAL9 material{};
  material.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
  material.Power = 10.0f;
  ASSERT_EQ(m_device->SetMaterial(&material), D3D_OK);
  m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
  m_device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  m_device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
  auto litAt = [&](float x) {
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    m_device->BeginScene();
    std::vector<LitVertex> quad = LitQuad(0.0f, 0, 0, -1, 0xFF808080u, 1.0f);
    for (LitVertex& vertex : quad) vertex.x += x;
    Draw<LitVertex>(D3DPT_TRIANGLESTRIP, kLitFVF, quad, 2);
    m_device->EndScene();
    return Channel(ReadBack()[32 * kSide + 32 + int(x)], 8);
  };
  D3DLIGHT9 spot{};
  spot.Type = D3DLIGHT_SPOT;
  spot.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  spot.Position = {0.0f, 0.0f, -10.0f};
  spot.Direction = {0.0f, 0.0f, 2.0f};
  spot.Range = 100.0f;
  spot.Attenuation0 = 1.0f;
  spot.Falloff = 1.0f;
  spot.Theta = 2.0f * std::atan(0.5f);
  spot.Phi = 2.0f * std::atan(1.5f);
  ASSERT_EQ(m_device->SetLight(0, &spot), D3D_OK);
  ASSERT_EQ(m_device->LightEnable(0, TRUE), D3D_OK);
  // What the light gives at the read pixel (x, 0): lit at the quad's corners (x +- 1, +-1), it lies
  // halfway along the diagonal between (x - 1, 1) and (x + 1, -1).
  const double inner = 10.0 / std::sqrt(125.0), outer = 10.0 / std::sqrt(325.0);
  auto spotAt = [&](double x, bool cone) {
    auto corner = [&](double px) {
      const double cosine = 10.0 / std::sqrt(px * px + 1.0 + 100.0);  // N . L, and the angle off the axis
      const double factor =
          !cone || cosine > inner ? 1.0 : cosine <= outer ? 0.0 : (cosine - outer) / (inner - outer);
      return 128.0 * cosine * factor;
    };
    return (corner(x - 1.0) + corner(x + 1.0)) / 2.0;
  };
  for (float x : {0.0f, 3.0f, 10.0f, 20.0f}) EXPECT_NEAR(litAt(x), spotAt(x, true), 2.5) << x;
  EXPECT_EQ(litAt(20.0f), 0);                 // beyond the outer cone
  EXPECT_GT(litAt(10.0f), 20);                // between the cones: faded,
  EXPECT_LT(litAt(10.0f), spotAt(10, false) - 20);  // well below a point light's
  // A point light at the same place lights the far point too.
  spot.Type = D3DLIGHT_POINT;
  ASSERT_EQ(m_device->SetLight(0, &spot), D3D_OK);
  EXPECT_NEAR(litAt(20.0f), spotAt(20.0, false), 2.5);

  // Specular alone (a light without diffuse or ambient) shining along the view, with the eye at (0, 0, -5).
  auto shineAt = [](double x) {
    auto corner = [](double px) {
      const double ex = -px, ey = -1.0, ez = -5.0;
      const double e = std::sqrt(ex * ex + ey * ey + ez * ez);
      const double hx = ex / e, hy = ey / e, hz = ez / e - 1.0;
      return 128.0 * std::pow(-hz / std::sqrt(hx * hx + hy * hy + hz * hz), 10.0);
    };
    return (corner(x - 1.0) + corner(x + 1.0)) / 2.0;
  };
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Direction = {0.0f, 0.0f, 1.0f};
  light.Specular = {0.5f, 0.5f, 0.5f, 1.0f};
  ASSERT_EQ(m_device->SetLight(0, &light), D3D_OK);
  EXPECT_EQ(litAt(0.0f), 0);  // the state is off
  m_device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
  EXPECT_NEAR(litAt(0.0f), shineAt(0.0), 2.5);
  // To the side the halfway vector between the light and the eye leans off the normal.
  EXPECT_GT(litAt(0.0f) - litAt(5.0f), 40);
  EXPECT_NEAR(litAt(5.0f), shineAt(5.0), 2.5);
  EXPECT_LT(litAt(5.0f), 100);
  // Turned away from the light: no highlight.
  light.Direction = {0.0f, 0.0f, -1.0f};
  ASSERT_EQ(m_device->SetLight(0, &light), D3D_OK);
  EXPECT_EQ(litAt(0.0f), 0);
  m_device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
}

TEST_F(D3D9FixedFunctionTest, APerspectiveViewWithADepthBufferKeepsTheNearerSurfaceAndWireframeDrawsEdgesOnly) {
  D3DMATRIX projection{}, view{};
  ASSERT_NE(D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 4.0f, 1.0f, 0.01f, 5000.0f), nullptr);
  const D3DVECTOR eye{0, 0, -30}, at{0, 0, 0}, up{0, 1, 0};
  ASSERT_NE(D3DXMatrixLookAtLH(&view, &eye, &at, &up), nullptr);
  m_device->SetTransform(D3DTS_PROJECTION, &projection);
  m_device->SetTransform(D3DTS_VIEW, &view);
  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(
      m_device->CreateDepthStencilSurface(kSide, kSide, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE, &depth, nullptr),
      D3D_OK);
  ASSERT_EQ(m_device->SetDepthStencilSurface(depth), D3D_OK);
  m_device->SetRenderState(D3DRS_ZENABLE, TRUE);
  ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
  ASSERT_EQ(m_device->BeginScene(), D3D_OK);
  // Red 10 units in front of the origin, then a larger green one behind it: red stays in the middle.
  Draw<FixedVertex>(D3DPT_TRIANGLESTRIP, kFixedFVF,
                    {{-2, -2, -10, 0xFFFF0000u, 0, 0}, {-2, 2, -10, 0xFFFF0000u, 0, 0},
                     {2, -2, -10, 0xFFFF0000u, 0, 0}, {2, 2, -10, 0xFFFF0000u, 0, 0}},
                    2);
  Draw<FixedVertex>(D3DPT_TRIANGLESTRIP, kFixedFVF,
                    {{-8, -8, 0, 0xFF00FF00u, 0, 0}, {-8, 8, 0, 0xFF00FF00u, 0, 0},
                     {8, -8, 0, 0xFF00FF00u, 0, 0}, {8, 8, 0, 0xFF00FF00u, 0, 0}},
                    2);
  ASSERT_EQ(m_device->EndScene(), D3D_OK);
  std::vector<uint32_t> texels = ReadBack();
  EXPECT_EQ(texels[32 * kSide + 32] & 0xFFFFFFu, 0xFF0000u);
  // The red square spans 2 / (20 tan 22.5) of the half view: about 7.7 pixels each way.
  EXPECT_EQ(texels[32 * kSide + 32 + 5] & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(texels[32 * kSide + 32 + 12] & 0xFFFFFFu, 0x00FF00u);
  EXPECT_EQ(texels[1 * kSide + 1] & 0xFFFFFFu, 0u);  // beyond green's 8 / (30 tan 22.5) = 20 pixels
  // Wireframe: the green square's outline, its middle left black.
  m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
  ASSERT_EQ(m_device->BeginScene(), D3D_OK);
  Draw<FixedVertex>(D3DPT_TRIANGLESTRIP, kFixedFVF,
                    {{-8, -8, 0, 0xFF00FF00u, 0, 0}, {-8, 8, 0, 0xFF00FF00u, 0, 0},
                     {8, -8, 0, 0xFF00FF00u, 0, 0}, {8, 8, 0, 0xFF00FF00u, 0, 0}},
                    2);
  ASSERT_EQ(m_device->EndScene(), D3D_OK);
  texels = ReadBack();
  EXPECT_EQ(texels[24 * kSide + 40] & 0xFFFFFFu, 0u);
  int edge = 0;
  for (UINT x = 0; x < kSide; ++x) edge += (texels[32 * kSide + x] & 0xFF00u) != 0 ? 1 : 0;
  EXPECT_GE(edge, 2);  // the left and right sides (and the diagonal) cross row 32
  EXPECT_LE(edge, 8);
  m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  m_device->SetDepthStencilSurface(nullptr);
  depth->Release();
  D3DCAPS9 caps{};
  ASSERT_EQ(m_device->GetDeviceCaps(&caps), D3D_OK);
  EXPECT_GE(caps.MaxPrimitiveCount, 512u * 515u * 2u);
}

TEST_F(D3D9FixedFunctionTest, TheBackBufferIsSavedAsABmpBottomRowFirst) {
  // Top half red, bottom half blue.
  D3DRECT top{0, 0, LONG(kSide), LONG(kSide / 2)}, bottom{0, LONG(kSide / 2), LONG(kSide), LONG(kSide)};
  ASSERT_EQ(m_device->Clear(1, &top, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), D3D_OK);
  ASSERT_EQ(m_device->Clear(1, &bottom, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
  const std::string path = ::testing::TempDir() + "back-buffer-frame.bmp";
  ASSERT_EQ(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_BMP, m_backBuffer, nullptr, nullptr), D3D_OK);
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::vector<uint8_t> bytes(54 + kSide * kSide * 3 + 16);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  std::remove(path.c_str());
  ASSERT_EQ(bytes.size(), 54u + kSide * kSide * 3u);
  auto little = [&](size_t at, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) value |= uint32_t(bytes[at + size_t(i)]) << (8 * i);
    return value;
  };
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(little(2, 4), bytes.size());
  EXPECT_EQ(little(10, 4), 54u);
  EXPECT_EQ(little(18, 4), kSide);
  EXPECT_EQ(little(22, 4), kSide);
  EXPECT_EQ(little(28, 2), 24u);
  // The file's first row is the picture's bottom one: blue (B, G, R), its last the top one: red.
  EXPECT_EQ(little(54, 3), 0x0000FFu);
  EXPECT_EQ(little(54 + (kSide - 1) * kSide * 3, 3), 0xFF0000u);
  // Other formats and a palette are refused.
  EXPECT_EQ(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, m_backBuffer, nullptr, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXSaveSurfaceToFileA(nullptr, D3DXIFF_BMP, m_backBuffer, nullptr, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(D3D9FixedFunctionTest, ATextureSavedAsJpegLoadsBackAtItsSizeWithItsColours) {
  // 1024 x 1024 as the heightmap overview: red on the left half, green on the right, a blue bottom row band.
  constexpr UINT kImage = 1024;
  ASSERT_EQ(m_device->CreateTexture(kImage, kImage, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture, nullptr),
            D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(m_texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  for (UINT y = 0; y < kImage; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
    for (UINT x = 0; x < kImage; ++x)
      row[x] = y >= kImage - 64 ? 0xFF0000FFu : x < kImage / 2 ? 0xFFFF0000u : 0xFF00FF00u;
  }
  m_texture->UnlockRect(0);
  const std::string path = ::testing::TempDir() + "overview-round-trip.jpg";
  ASSERT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_JPG, m_texture, nullptr), D3D_OK);
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXGetImageInfoFromFileA(path.c_str(), &info), D3D_OK);
  EXPECT_EQ(info.Width, kImage);
  EXPECT_EQ(info.Height, kImage);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_JPG);
  IDirect3DTexture9* loaded = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileExA(m_device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN,
                                         D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &loaded),
            D3D_OK);
  D3DSURFACE_DESC desc{};
  ASSERT_EQ(loaded->GetLevelDesc(0, &desc), D3D_OK);
  EXPECT_EQ(desc.Width, kImage);
  EXPECT_EQ(desc.Height, kImage);
  ASSERT_EQ(loaded->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  auto texel = [&](UINT x, UINT y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch)[x];
  };
  // Lossy, but each area keeps its colour.
  const struct {
    UINT x, y;
    int r, g, b;
  } cases[] = {{100, 100, 255, 0, 0}, {900, 100, 0, 255, 0}, {500, 1000, 0, 0, 255}};
  for (const auto& test : cases) {
    const uint32_t value = texel(test.x, test.y);
    EXPECT_NEAR(int(value >> 16 & 0xFF), test.r, 8) << test.x << "," << test.y;
    EXPECT_NEAR(int(value >> 8 & 0xFF), test.g, 8) << test.x << "," << test.y;
    EXPECT_NEAR(int(value & 0xFF), test.b, 8) << test.x << "," << test.y;
  }
  loaded->UnlockRect(0);
  loaded->Release();
  // A cut file is refused.
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::vector<uint8_t> bytes(1 << 20);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  std::remove(path.c_str());
  ASSERT_GT(bytes.size(), 200u);
  IDirect3DTexture9* cut = nullptr;
  EXPECT_EQ(D3DXCreateTextureFromFileInMemory(m_device, bytes.data(), UINT(bytes.size() / 2), &cut),
            D3DXERR_INVALIDDATA);
  EXPECT_EQ(cut, nullptr);
}
