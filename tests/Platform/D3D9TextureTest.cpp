/*
 * Checks how textures lay out and lock their levels, how they count references, and how
 * D3DXMatrixInverse behaves. Most tests create a texture on a NULLREF device, lock a level and
 * compare pitches and addresses with values worked out by hand, so no OpenGL context is needed.
 * Locks and unlocks must pair up, and each texture is released before TearDown expects the
 * device's last reference to go. The matrix test uses no device.
 */
#include "Platform/D3D9/D3DX9.h"
#include "tests/Platform/D3D9TestSupport.h"

#include <cmath>
#include <cstring>

namespace {

class D3D9TextureTest : public D3D9DeviceFixture {
 protected:
  void SetUp() override { CreateDevice(D3DDEVTYPE_NULLREF); }
};

TEST_F(D3D9TextureTest, AFullChainHalvesEachSideDownToOneTexel) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(m_device->CreateTexture(256, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  EXPECT_EQ(texture->GetType(), D3DRTYPE_TEXTURE);
  // Asking for 0 levels gives the full chain. The longer side decides its length: 256 takes 8
  // halvings to reach 1, which makes 9 levels.
  ASSERT_EQ(texture->GetLevelCount(), 9u);
  D3DSURFACE_DESC desc{};
  // At level 6 the sides are 256 >> 6 = 4 and 64 >> 6 = 1; the short side then stays at 1 while
  // the long one goes on halving.
  ASSERT_EQ(texture->GetLevelDesc(6, &desc), D3D_OK);
  EXPECT_EQ(desc.Width, 4u);
  EXPECT_EQ(desc.Height, 1u);
  EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(desc.Type, D3DRTYPE_SURFACE);
  EXPECT_EQ(texture->GetLevelDesc(9, &desc), D3DERR_INVALIDCALL);
  texture->Release();
}

TEST_F(D3D9TextureTest, CreationRefusesBadArguments) {
  struct Case {
    const char* what;
    UINT width, height, levels;
    D3DFORMAT format;
    D3DPOOL pool;
  };
  // Each row breaks one rule. An 8 x 8 texture has the levels 8, 4, 2 and 1, so 5 is one too many,
  // and 7 is not a D3DPOOL value.
  const Case cases[] = {
      {"zero width", 0, 4, 1, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
      {"too large", 1u << 20, 4, 1, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
      {"more levels than the chain", 8, 8, 5, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
      {"palette format", 8, 8, 1, D3DFMT_P8, D3DPOOL_MANAGED},
      {"depth format", 8, 8, 1, D3DFMT_D16, D3DPOOL_MANAGED},
      {"unknown pool", 8, 8, 1, D3DFMT_A8R8G8B8, static_cast<D3DPOOL>(7)},
  };
  for (const Case& c : cases) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(m_device->CreateTexture(c.width, c.height, c.levels, 0, c.format, c.pool, &texture, nullptr),
              D3DERR_INVALIDCALL)
        << c.what;
    EXPECT_EQ(texture, nullptr) << c.what;
  }
  IDirect3DTexture9* texture = nullptr;
  HANDLE shared = nullptr;
  // The same arguments with a null handle would be valid; asking for a shared handle is what is
  // refused.
  EXPECT_EQ(m_device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, &shared), D3DERR_INVALIDCALL);
  EXPECT_EQ(m_device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, nullptr, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(D3D9TextureTest, ALockedRectanglePointsIntoTheLevelAndWritesStay) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(m_device->CreateTexture(8, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &texture, nullptr),
            D3D_OK);
  // Right and bottom are exclusive, so this covers columns 2 and 3 of rows 1 and 2, and pBits
  // points at texel (2, 1).
  const RECT rect{2, 1, 4, 3};
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, &rect, 0), D3D_OK);
  // The pitch is that of the whole level, 8 texels of 2 bytes, even though the rectangle is 2
  // texels wide. Stepping by it reaches the next row inside the rectangle.
  EXPECT_EQ(locked.Pitch, 16);
  for (int y = 0; y < 2; ++y) {
    const uint16_t row[2] = {static_cast<uint16_t>(0x1111 * (y + 1)), static_cast<uint16_t>(0x2222 * (y + 1))};
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, row, sizeof(row));
  }
  // A second lock of a locked level, and unlocking what is not locked, fail.
  D3DLOCKED_RECT again{};
  EXPECT_EQ(texture->LockRect(0, &again, nullptr, 0), D3DERR_INVALIDCALL);
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);

  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  uint16_t texels[4][8];
  for (int y = 0; y < 4; ++y) std::memcpy(texels[y], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, 16);
  texture->UnlockRect(0);
  EXPECT_EQ(texels[1][2], 0x1111);
  EXPECT_EQ(texels[1][3], 0x2222);
  EXPECT_EQ(texels[2][2], 0x2222);
  EXPECT_EQ(texels[2][3], 0x4444);
  // Texels just above and just right of the rectangle must still be zero, so the writes stayed
  // inside it.
  EXPECT_EQ(texels[0][2], 0);
  EXPECT_EQ(texels[1][4], 0);

  // Rectangles outside the level or empty are refused.
  for (const RECT& bad : {RECT{0, 0, 9, 1}, RECT{3, 0, 3, 1}, RECT{-1, 0, 2, 2}, RECT{0, 2, 1, 5}})
    EXPECT_EQ(texture->LockRect(0, &locked, &bad, 0), D3DERR_INVALIDCALL);
  texture->Release();
}

TEST_F(D3D9TextureTest, BlockFormatsLockWholeBlocksWithABlockRowPitch) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(m_device->CreateTexture(16, 8, 0, 0, D3DFMT_DXT3, D3DPOOL_SYSTEMMEM, &texture, nullptr), D3D_OK);
  D3DLOCKED_RECT whole{};
  ASSERT_EQ(texture->LockRect(0, &whole, nullptr, 0), D3D_OK);
  // DXT3 packs 4 x 4 texels into 16 bytes, and the pitch spans a row of blocks: 16 texels are 4
  // blocks, or 64 bytes.
  EXPECT_EQ(whole.Pitch, 4 * 16);
  // Kept after the unlock only to compare addresses, never to read or write through.
  uint8_t* base = static_cast<uint8_t*>(whole.pBits);
  texture->UnlockRect(0);
  const RECT aligned{8, 4, 16, 8};
  D3DLOCKED_RECT part{};
  ASSERT_EQ(texture->LockRect(0, &part, &aligned, 0), D3D_OK);
  // Row 4 is block row 1, which adds 64 bytes, and column 8 is block 2, which adds 2 * 16, so the
  // rectangle starts 96 bytes in.
  EXPECT_EQ(static_cast<uint8_t*>(part.pBits), base + 64 + 2 * 16);
  texture->UnlockRect(0);
  // A left edge of 2 cuts through a block, so the rectangle is refused and not widened.
  const RECT unaligned{2, 0, 6, 4};
  EXPECT_EQ(texture->LockRect(0, &part, &unaligned, 0), D3DERR_INVALIDCALL);
  // The 2 x 1 level is one block.
  ASSERT_EQ(texture->LockRect(3, &part, nullptr, 0), D3D_OK);
  EXPECT_EQ(part.Pitch, 16);
  texture->UnlockRect(3);
  texture->Release();
}

TEST_F(D3D9TextureTest, VolumeBoxesLockWithRowAndSlicePitch) {
  IDirect3DVolumeTexture9* volume = nullptr;
  ASSERT_EQ(m_device->CreateVolumeTexture(4, 4, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &volume,
                                          nullptr),
            D3D_OK);
  EXPECT_EQ(volume->GetType(), D3DRTYPE_VOLUMETEXTURE);
  D3DVOLUME_DESC desc{};
  ASSERT_EQ(volume->GetLevelDesc(0, &desc), D3D_OK);
  EXPECT_EQ(desc.Depth, 8u);
  D3DLOCKED_BOX whole{};
  ASSERT_EQ(volume->LockBox(0, &whole, nullptr, D3DLOCK_DISCARD), D3D_OK);
  EXPECT_EQ(whole.RowPitch, 16);
  EXPECT_EQ(whole.SlicePitch, 64);
  uint8_t* base = static_cast<uint8_t*>(whole.pBits);
  volume->UnlockBox(0);
  // D3DBOX lists left, top, right, bottom, front, back. The box starts at x 1, y 2, slice 5, which
  // is 320 + 32 + 4 = 356 bytes from the base.
  const D3DBOX box{1, 2, 3, 4, 5, 6};
  D3DLOCKED_BOX part{};
  ASSERT_EQ(volume->LockBox(0, &part, &box, 0), D3D_OK);
  EXPECT_EQ(static_cast<uint8_t*>(part.pBits), base + 5 * 64 + 2 * 16 + 1 * 4);
  volume->UnlockBox(0);
  // A back of 9 passes the depth of 8.
  const D3DBOX outside{0, 0, 4, 4, 0, 9};
  EXPECT_EQ(volume->LockBox(0, &part, &outside, 0), D3DERR_INVALIDCALL);
  volume->Release();
  IDirect3DVolumeTexture9* compressed = nullptr;
  EXPECT_EQ(m_device->CreateVolumeTexture(4, 4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_SYSTEMMEM, &compressed, nullptr),
            D3DERR_INVALIDCALL);
}

TEST_F(D3D9TextureTest, ATextureKeepsItsDeviceAlive) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_L8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  EXPECT_EQ(m_device->AddRef(), 3u);  // ours, the texture's, this one
  EXPECT_EQ(m_device->Release(), 2u);
  IDirect3DDevice9* device = nullptr;
  // GetDevice adds a reference for the caller, which the Release below gives back.
  ASSERT_EQ(texture->GetDevice(&device), D3D_OK);
  EXPECT_EQ(device, m_device);
  device->Release();
  EXPECT_EQ(texture->AddRef(), 2u);
  EXPECT_EQ(texture->Release(), 1u);
  EXPECT_EQ(texture->Release(), 0u);
  // A count of 2 means that only the test's own reference was left: the texture dropped its hold
  // on the device when it was destroyed.
  EXPECT_EQ(m_device->AddRef(), 2u);
  m_device->Release();
}

TEST(D3DXMatrixTest, InverseUndoesARowVectorTransformAndRefusesSingularMatrices) {
  // Scale 2, rotation of 90 degrees about z, translation (1, 2, 3) in the fourth row.
  const D3DXMATRIX m{{{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {1, 2, 3, 1}}};
  D3DXMATRIX inverse{};
  FLOAT determinant = 0;
  ASSERT_EQ(D3DXMatrixInverse(&inverse, &determinant, &m), &inverse);
  // The scale of 2 on three axes gives 2 * 2 * 2 = 8; rotation and translation do not change it.
  EXPECT_FLOAT_EQ(determinant, 8.0f);
  // Multiplies the matrix by its inverse and expects the identity, within rounding.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m.m[r][k] * inverse.m[k][c];
      EXPECT_NEAR(sum, r == c ? 1.0f : 0.0f, 1e-6f) << r << "," << c;
    }
  EXPECT_FLOAT_EQ(inverse.m[3][0], -1.0f);  // translation undone: -(1, 2, 3) rotated back and halved
  // The second row is twice the first, so the determinant is 0 and no inverse exists.
  const D3DXMATRIX singular{{{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  // Filled with m beforehand, so the 1 still found at [3][0] shows that a refused call leaves the
  // output alone.
  D3DXMATRIX untouched = m;
  EXPECT_EQ(D3DXMatrixInverse(&untouched, nullptr, &singular), nullptr);
  EXPECT_EQ(untouched.m[3][0], 1.0f);
}

}  // namespace
