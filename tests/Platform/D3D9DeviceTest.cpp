/*
 * Exercises the Direct3D 9 layer from its entry call to texels lying in OpenGL. The entry tests
 * build their own IDirect3D9 and devices, while the others share one HAL device that the fixture
 * makes for each test and are skipped when that device has no GL context. The texture tests follow
 * one path: create, lock a level, write texels, unlock, then compare what GL returns, so it is the
 * unlock that has to carry the data over. Reference counts are checked along the way by the value
 * that Release returns.
 */
#include "Platform/D3D9/D3D9BlockDecoder.h"
#include "Platform/D3D9/D3D9GLContext.h"
#include "tests/Platform/D3D9TestSupport.h"

#include <cstring>
#include <string>
#include <thread>

namespace {

// Kept at namespace scope because the message callback receives only the text, with no argument
// through which a test could pass its own list.
std::vector<std::string> g_messages;
void Capture(const char* message) { g_messages.push_back(message); }

TEST(D3D9EntryTest, OnlyTheMatchingSdkVersionMakesAnEntryObject) {
  EXPECT_EQ(Direct3DCreate9(31), nullptr);
  IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(direct3D, nullptr);
  EXPECT_EQ(direct3D->GetAdapterCount(), 1u);
  IDirect3DDevice9* device = nullptr;
  // GetAdapterCount gave 1, so adapter 0 is the sole valid index and 1 is already out of range.
  EXPECT_EQ(direct3D->CreateDevice(1, D3DDEVTYPE_HAL, nullptr, 0, nullptr, &device), D3DERR_INVALIDCALL);
  EXPECT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_SW, nullptr, 0, nullptr, &device), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(device, nullptr);
  // Reaching 0 shows that the two refused CreateDevice calls left no reference on the entry
  // object.
  EXPECT_EQ(direct3D->Release(), 0u);
}

TEST(D3D9EntryTest, ADeviceWithoutGLKeepsTexturesInSystemMemoryAndSaysSoOnce) {
  g_messages.clear();
  D3D9SetMessageCallback(Capture);
  IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  IDirect3DDevice9* first = nullptr;
  IDirect3DDevice9* second = nullptr;
  ASSERT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_NULLREF, nullptr, 0, nullptr, &first), D3D_OK);
  ASSERT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_NULLREF, nullptr, 0, nullptr, &second), D3D_OK);
  // Taken out before the message checks, so that a failing ASSERT there cannot leave Capture
  // installed for later tests.
  D3D9SetMessageCallback(nullptr);
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0],
            "Direct3D 9: no OpenGL 3.3 context (a NULLREF device was asked for); textures are kept in system memory "
            "only.");
  EXPECT_TRUE(first->IsSystemMemoryOnly());
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(first->CreateTexture(4, 4, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  EXPECT_EQ(texture->GetGLTexture(), 0u);
  D3DCAPS9 caps{};
  ASSERT_EQ(first->GetDeviceCaps(&caps), D3D_OK);
  // The limits have to be usable even with no driver to ask.
  EXPECT_GE(caps.MaxVolumeExtent, 256u);
  texture->Release();
  EXPECT_EQ(second->Release(), 0u);
  EXPECT_EQ(first->Release(), 0u);
  EXPECT_EQ(direct3D->Release(), 0u);
}

// A HAL device over the offscreen OpenGL context.
class D3D9OffscreenDeviceTest : public D3D9DeviceFixture {
 protected:
  void SetUp() override {
    CreateDevice(D3DDEVTYPE_HAL);
    D3D9_SKIP_WITHOUT_GL(m_device != nullptr && !m_device->IsSystemMemoryOnly());
  }

  // Reads a level back from GL as A8R8G8B8.
  std::vector<uint32_t> ReadBack(IDirect3DBaseTexture9* texture, UINT face, UINT level, UINT width, UINT height) {
    // On a failed read the EXPECT records the failure and the vector is still returned, so callers
    // that index it check its size first.
    std::vector<uint32_t> texels;
    EXPECT_TRUE(m_device->GetGLContext()->ReadLevel(texture->GetGLTexture(), texture->GetType(), face, level, width,
                                                    height, 1, &texels));
    return texels;
  }
};

TEST_F(D3D9OffscreenDeviceTest, TheDeviceAnswersTheDriversLimits) {
  D3DCAPS9 caps{};
  ASSERT_EQ(m_device->GetDeviceCaps(&caps), D3D_OK);
  EXPECT_GE(caps.MaxTextureWidth, 1024u);
  EXPECT_GE(caps.MaxVolumeExtent, 256u);
  EXPECT_FALSE(m_device->GetGLContext()->GetRendererName().empty());
}

TEST_F(D3D9OffscreenDeviceTest, UnlockingAManagedLevelCopiesItToGL) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(m_device->CreateTexture(4, 2, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  ASSERT_NE(texture->GetGLTexture(), 0u);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  // Eight texels make 4 columns by 2 rows. The single copy of 32 bytes below fits only a pitch of
  // exactly 4 * 4 = 16 bytes.
  const uint32_t texels[8] = {0xFF102030, 0x80405060, 0x00708090, 0xFFA0B0C0, 1, 2, 3, 0xFFFFFFFF};
  std::memcpy(locked.pBits, texels, sizeof(texels));
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  EXPECT_EQ(ReadBack(texture, 0, 0, 4, 2), std::vector<uint32_t>(texels, texels + 8));
  texture->Release();

  // System-memory textures stay out of GL.
  ASSERT_EQ(m_device->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &texture, nullptr),
            D3D_OK);
  EXPECT_EQ(texture->GetGLTexture(), 0u);
  texture->Release();
}

TEST_F(D3D9OffscreenDeviceTest, DXTLevelsReachGLWithOrWithoutTheDriversS3TC) {
  // One 4 x 4 DXT1 block of four colours.
  const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x4E, 0xB1};
  uint32_t expected[16];
  D3D9BlockDecoder::DecodeBlock(D3DFMT_DXT1, block, expected);
  // The same block goes through both upload paths and must match one expected result. The
  // compressed path is passed over where the driver lacks S3TC.
  for (bool decodeOnUpload : {false, true}) {
    SCOPED_TRACE(decodeOnUpload ? "decoded by the layer" : "compressed in GL");
    if (!decodeOnUpload && !m_device->GetGLContext()->HasS3TC()) continue;
    // Switched before the texture is created, so creation and upload see the same choice.
    m_device->GetGLContext()->SetS3TCDisabled(decodeOnUpload);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    std::memcpy(locked.pBits, block, 8);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    const std::vector<uint32_t> texels = ReadBack(texture, 0, 0, 4, 4);
    ASSERT_EQ(texels.size(), 16u);
    // The driver's decoder may round the interpolated colours differently by one.
    for (int i = 0; i < 16; ++i)
      for (int shift = 0; shift < 32; shift += 8)
        EXPECT_NEAR(static_cast<int>((texels[i] >> shift) & 255), static_cast<int>((expected[i] >> shift) & 255), 1)
            << "texel " << i;
    texture->Release();
  }
  // Gives the context its S3TC back once both paths have run.
  m_device->GetGLContext()->SetS3TCDisabled(false);
}

TEST_F(D3D9OffscreenDeviceTest, CubeFacesReachTheirOwnGLFaces) {
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(m_device->CreateCubeTexture(2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
  for (UINT face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0), D3D_OK);
    // Each face gets its own multiple: face 0 holds 0x00102030 and face 5 holds 0x0060C120. All
    // faces are written before the first is read, so a face landing on another one's image shows
    // up.
    const uint32_t colour = 0x00102030u * (face + 1);
    for (int i = 0; i < 4; ++i) std::memcpy(static_cast<uint8_t*>(locked.pBits) + 4 * i, &colour, 4);
    ASSERT_EQ(cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0), D3D_OK);
  }
  for (UINT face = 0; face < 6; ++face) {
    const std::vector<uint32_t> texels = ReadBack(cube, face, 0, 2, 2);
    ASSERT_EQ(texels.size(), 4u);
    // X8 carries no defined alpha, so only the colour bits are compared.
    EXPECT_EQ(texels[3] & 0x00FFFFFFu, 0x00102030u * (face + 1)) << "face " << face;
  }
  cube->Release();
}

TEST_F(D3D9OffscreenDeviceTest, TexturesMayBeFilledOnAnotherThread) {
  IDirect3DTexture9* texture = nullptr;
  // An ASSERT in the lambda leaves only the lambda, which is why the pointer is checked again
  // after the join. The join also makes the loader's write to it visible here.
  std::thread loader([this, &texture] {
    ASSERT_EQ(m_device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const uint32_t texels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80808080};
    std::memcpy(locked.pBits, texels, sizeof(texels));
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  });
  loader.join();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(ReadBack(texture, 0, 0, 2, 2), (std::vector<uint32_t>{0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80808080}));
  texture->Release();
}

}  // namespace
