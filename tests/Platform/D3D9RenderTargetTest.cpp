// Render targets of every drawable format: what CheckDeviceFormat answers,
// what CreateTexture refuses, float targets cleared and read back in their
// own format, and targets taken in turn (and made again) each keeping what
// was drawn into it.

#include "D3D9TestSupport.h"

#include <cstring>

namespace {

// Has no SetUp: each test makes its own device, because the first one makes no skip check and so
// runs with or without an OpenGL context.
class D3D9RenderTargetTest : public D3D9DeviceFixture {};

TEST_F(D3D9RenderTargetTest, TheDrawableFormatsAreAnsweredAndOthersRefused) {
  CreateDevice(D3DDEVTYPE_HAL);
  const struct {
    D3DFORMAT format;
    bool drawable;
  } cases[] = {
      {D3DFMT_R8G8B8, true},        {D3DFMT_A8R8G8B8, true},  {D3DFMT_X8R8G8B8, true},
      {D3DFMT_R5G6B5, true},        {D3DFMT_X1R5G5B5, true},  {D3DFMT_A1R5G5B5, true},
      {D3DFMT_A4R4G4B4, true},      {D3DFMT_R3G3B2, true},    {D3DFMT_A8, true},
      {D3DFMT_A8R3G3B2, true},      {D3DFMT_L8, false},
      {D3DFMT_X4R4G4B4, true},      {D3DFMT_A16B16G16R16, true}, {D3DFMT_R16F, true},
      {D3DFMT_G16R16F, true},       {D3DFMT_A16B16G16R16F, true}, {D3DFMT_R32F, true},
      {D3DFMT_G32R32F, true},       {D3DFMT_A32B32G32R32F, true}, {D3DFMT_DXT1, false},
  };
  // CheckDeviceFormat and CreateTexture must agree on every format, so each row is put to both.
  // The check names the exact error, while creation is only compared as success or failure.
  for (const auto& c : cases) {
    const HRESULT answer = m_direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                         D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, c.format);
    EXPECT_EQ(answer, c.drawable ? D3D_OK : D3DERR_NOTAVAILABLE) << c.format;
    IDirect3DTexture9* texture = nullptr;
    const HRESULT made = m_device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, c.format, D3DPOOL_DEFAULT, &texture, nullptr);
    EXPECT_EQ(SUCCEEDED(made), c.drawable) << c.format;
    // A texture holds a reference to the device, so one left over would break the zero count that
    // TearDown expects.
    if (texture != nullptr) texture->Release();
  }
  // Render targets live in the default pool.
  IDirect3DTexture9* managed = nullptr;
  EXPECT_EQ(m_device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr),
            D3DERR_INVALIDCALL);
}

TEST_F(D3D9RenderTargetTest, AFloatTargetIsClearedAndReadBackInItsOwnFormat) {
  CreateDevice(D3DDEVTYPE_HAL);
  // A hardware device may turn out to live in system memory only; nothing could then be drawn and
  // read back.
  D3D9_SKIP_WITHOUT_GL(!m_device->IsSystemMemoryOnly());
  // One format with a single channel and one with four, both of 32-bit floats.
  for (D3DFORMAT format : {D3DFMT_R32F, D3DFMT_A32B32G32R32F}) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    ASSERT_EQ(m_device->SetRenderTarget(0, surface), D3D_OK);
    // The colour is packed as alpha, red, green, blue: 0xFF804020 is alpha 255, red 128, green 64
    // and blue 32. Red therefore reads back as 128 / 255, about 0.502, which an 8-bit copy misread
    // as floats would not give.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF804020u, 1.0f, 0), D3D_OK);
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData copies without converting, so the system-memory surface has the target's
    // size and format.
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(4, 4, format, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    ASSERT_EQ(m_device->GetRenderTargetData(surface, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    float texel[4] = {};
    // A texel is one float (4 bytes) in D3DFMT_R32F and four floats (16 bytes) in the other
    // format. Red comes first in memory in both, as the format names list channels from the
    // highest bits down.
    std::memcpy(texel, locked.pBits, format == D3DFMT_R32F ? 4 : 16);
    EXPECT_NEAR(texel[0], 128.0f / 255.0f, 1e-6) << format;  // red
    if (format == D3DFMT_A32B32G32R32F) {
      EXPECT_NEAR(texel[1], 64.0f / 255.0f, 1e-6);
      EXPECT_NEAR(texel[2], 32.0f / 255.0f, 1e-6);
      EXPECT_NEAR(texel[3], 1.0f, 1e-6);
    }
    copy->UnlockRect();
    copy->Release();
    surface->Release();
    texture->Release();
  }
}

// The first texel of a 4 x 4 A8R8G8B8 target, read back.
uint32_t FirstTexel(IDirect3DDevice9* device, IDirect3DSurface9* surface) {
  IDirect3DSurface9* copy = nullptr;
  uint32_t texel = 0;
  // A failure gives 0, which is none of the colours the tests expect, so it shows up as a mismatch
  // in the caller.
  if (FAILED(device->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr))) return 0;
  D3DLOCKED_RECT locked{};
  if (SUCCEEDED(device->GetRenderTargetData(surface, copy)) && SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    std::memcpy(&texel, locked.pBits, 4);
    copy->UnlockRect();
  }
  // Reached whether or not the read or the lock worked, so the copy never outlives the call.
  copy->Release();
  return texel;
}

TEST_F(D3D9RenderTargetTest, TargetsTakenInTurnAndMadeAgainEachGetTheirOwnClear) {
  CreateDevice(D3DDEVTYPE_HAL);
  D3D9_SKIP_WITHOUT_GL(!m_device->IsSystemMemoryOnly());
  // An ASSERT in a lambda leaves only the lambda; the test itself goes on after a failure.
  auto make = [&](IDirect3DTexture9** texture, IDirect3DSurface9** surface) {
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture, nullptr),
              D3D_OK);
    ASSERT_EQ((*texture)->GetSurfaceLevel(0, surface), D3D_OK);
  };
  auto clear = [&](IDirect3DSurface9* surface, D3DCOLOR colour) {
    ASSERT_EQ(m_device->SetRenderTarget(0, surface), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK);
  };
  ASSERT_EQ(m_device->BeginScene(), D3D_OK);  // the context stays current, as in a frame
  IDirect3DTexture9 *first = nullptr, *second = nullptr;
  IDirect3DSurface9 *firstSurface = nullptr, *secondSurface = nullptr;
  make(&first, &firstSurface);
  make(&second, &secondSurface);
  // Both targets are cleared before either is read. A clear that landed in the wrong one would
  // show, for instance, as green in the first, which must stay red while the second goes from blue
  // to green.
  clear(firstSurface, 0xFFFF0000u);
  clear(secondSurface, 0xFF0000FFu);
  clear(secondSurface, 0xFF00FF00u);
  EXPECT_EQ(FirstTexel(m_device, firstSurface), 0xFFFF0000u);
  EXPECT_EQ(FirstTexel(m_device, secondSurface), 0xFF00FF00u);
  // A target released right after it was drawn into, and another made in
  // its place (the driver may give it the same name): the new one is drawn into.
  clear(firstSurface, 0xFF102030u);
  // Takes the first target out of slot 0 before its surface and texture are released, so that it
  // can really go away before the new one is made.
  m_device->SetRenderTarget(0, secondSurface);
  firstSurface->Release();
  first->Release();
  make(&first, &firstSurface);
  clear(firstSurface, 0xFF405060u);
  // The old target's last colour was 0xFF102030, so 0xFF405060 proves that the clear reached the
  // new texture. The second target must still hold its green.
  EXPECT_EQ(FirstTexel(m_device, firstSurface), 0xFF405060u);
  EXPECT_EQ(FirstTexel(m_device, secondSurface), 0xFF00FF00u);
  EXPECT_EQ(m_device->EndScene(), D3D_OK);
  firstSurface->Release();
  first->Release();
  secondSurface->Release();
  second->Release();
}

}  // namespace
