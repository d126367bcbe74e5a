/*
 * Checks how textures and surfaces are written to and read from DDS and TGA files, along with the
 * DXT block decoder. Most tests build the expected file byte by byte with Header or TgaHeader,
 * then compare it with what the save wrote or hand it to the loaders and compare the texels that
 * come back. The damage tests start from a file that is known to load and spoil one part at a
 * time. The fixture supplies a scratch folder and a D3DDEVTYPE_NULLREF device; the render target
 * part of the last test makes a D3DDEVTYPE_HAL device of its own and is skipped where there is
 * none.
 */
#include "Platform/D3D9/D3D9BlockDecoder.h"
#include "Platform/D3D9/D3D9Format.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/DDSFile.h"
#include "Platform/D3D9/IDirect3DTexture9.h"
#include "tests/Platform/D3D9TestSupport.h"
#include "tests/Platform/Win32FileTestFolder.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Appends the low byte first, whatever the byte order of the host: 0x80FF0000 becomes 00 00 FF 80.
void Put32(std::vector<uint8_t>* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A DDS pixel format as the file layout spells it.
struct PixelFormat {
  // The order matters, because the tables fill this struct by position and Header writes the
  // members in the same order. Formats told apart by fourCC leave bitCount and the masks at 0.
  uint32_t flags, fourCC, bitCount, red, green, blue, alpha;
};

// The 128 bytes in front of the texels: "DDS ", then the 124-byte header
// dwSize, dwFlags, dwHeight, dwWidth, dwPitchOrLinearSize, dwDepth,
// dwMipMapCount, dwReserved1[11], the 32-byte pixel format, dwCaps,
// dwCaps2, dwCaps3, dwCaps4, dwReserved2.
std::vector<uint8_t> Header(uint32_t flags, uint32_t height, uint32_t width, uint32_t pitchOrLinearSize, uint32_t depth,
                            uint32_t mipMapCount, const PixelFormat& pf, uint32_t caps, uint32_t caps2) {
  // The parts add up to 4 + 28 + 44 + 32 + 20 = 128 bytes. The damage test depends on the
  // resulting offsets: height at 12, width at 16, depth at 24, level count at 28, pixel format at
  // 76 and caps2 at 112.
  std::vector<uint8_t> out;
  for (char c : {'D', 'D', 'S', ' '}) out.push_back(uint8_t(c));
  for (uint32_t v : {124u, flags, height, width, pitchOrLinearSize, depth, mipMapCount}) Put32(&out, v);
  for (int i = 0; i < 11; ++i) Put32(&out, 0);
  for (uint32_t v : {32u, pf.flags, pf.fourCC, pf.bitCount, pf.red, pf.green, pf.blue, pf.alpha}) Put32(&out, v);
  for (uint32_t v : {caps, caps2, 0u, 0u, 0u}) Put32(&out, v);
  return out;
}

// kAlphaPixels is added to kRGB or kLuminance when there is an alpha mask as well; kAlpha stands
// alone for a format with nothing but alpha.
constexpr uint32_t kFourCC = 0x4, kRGB = 0x40, kAlphaPixels = 0x1, kAlpha = 0x2, kLuminance = 0x20000, kBump = 0x80000;

struct FormatCase {
  D3DFORMAT format;
  PixelFormat pixelFormat;
  // Bytes of one 4 x 4 block when block is true, otherwise bytes of one texel. LevelBytes and the
  // expected pitch both rely on this.
  uint32_t bytesPerBlockOrTexel;
  bool block;
};

// Some rows differ in a single field, so a loader has to look at flags and masks together:
// D3DFMT_G16R16 and D3DFMT_V16U16 share their masks and differ in kRGB against kBump, and the X
// formats differ from their A partners in the alpha bit and mask. The plain numbers in the fourCC
// column, 36 and 111 to 116, are the D3DFORMAT values themselves.
const FormatCase kFormatCases[] = {
    {D3DFMT_DXT1, {kFourCC, MAKEFOURCC('D', 'X', 'T', '1'), 0, 0, 0, 0, 0}, 8, true},
    {D3DFMT_DXT2, {kFourCC, MAKEFOURCC('D', 'X', 'T', '2'), 0, 0, 0, 0, 0}, 16, true},
    {D3DFMT_DXT3, {kFourCC, MAKEFOURCC('D', 'X', 'T', '3'), 0, 0, 0, 0, 0}, 16, true},
    {D3DFMT_DXT4, {kFourCC, MAKEFOURCC('D', 'X', 'T', '4'), 0, 0, 0, 0, 0}, 16, true},
    {D3DFMT_DXT5, {kFourCC, MAKEFOURCC('D', 'X', 'T', '5'), 0, 0, 0, 0, 0}, 16, true},
    {D3DFMT_R8G8B8, {kRGB, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0}, 3, false},
    {D3DFMT_A8R8G8B8, {kRGB | kAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 4, false},
    {D3DFMT_X8R8G8B8, {kRGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}, 4, false},
    {D3DFMT_R5G6B5, {kRGB, 0, 16, 0xF800, 0x7E0, 0x1F, 0}, 2, false},
    {D3DFMT_X1R5G5B5, {kRGB, 0, 16, 0x7C00, 0x3E0, 0x1F, 0}, 2, false},
    {D3DFMT_A1R5G5B5, {kRGB | kAlphaPixels, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000}, 2, false},
    {D3DFMT_A4R4G4B4, {kRGB | kAlphaPixels, 0, 16, 0xF00, 0xF0, 0xF, 0xF000}, 2, false},
    {D3DFMT_R3G3B2, {kRGB, 0, 8, 0xE0, 0x1C, 0x3, 0}, 1, false},
    {D3DFMT_A8, {kAlpha, 0, 8, 0, 0, 0, 0xFF}, 1, false},
    {D3DFMT_X4R4G4B4, {kRGB, 0, 16, 0xF00, 0xF0, 0xF, 0}, 2, false},
    {D3DFMT_A2B10G10R10, {kRGB | kAlphaPixels, 0, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}, 4, false},
    {D3DFMT_A8B8G8R8, {kRGB | kAlphaPixels, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 4, false},
    {D3DFMT_X8B8G8R8, {kRGB, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0}, 4, false},
    {D3DFMT_G16R16, {kRGB, 0, 32, 0xFFFF, 0xFFFF0000, 0, 0}, 4, false},
    {D3DFMT_A2R10G10B10, {kRGB | kAlphaPixels, 0, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}, 4, false},
    {D3DFMT_A16B16G16R16, {kFourCC, 36, 0, 0, 0, 0, 0}, 8, false},
    {D3DFMT_L8, {kLuminance, 0, 8, 0xFF, 0, 0, 0}, 1, false},
    {D3DFMT_A8L8, {kLuminance | kAlphaPixels, 0, 16, 0xFF, 0, 0, 0xFF00}, 2, false},
    {D3DFMT_L16, {kLuminance, 0, 16, 0xFFFF, 0, 0, 0}, 2, false},
    {D3DFMT_V8U8, {kBump, 0, 16, 0xFF, 0xFF00, 0, 0}, 2, false},
    {D3DFMT_Q8W8V8U8, {kBump, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 4, false},
    {D3DFMT_V16U16, {kBump, 0, 32, 0xFFFF, 0xFFFF0000, 0, 0}, 4, false},
    {D3DFMT_R16F, {kFourCC, 111, 0, 0, 0, 0, 0}, 2, false},
    {D3DFMT_G16R16F, {kFourCC, 112, 0, 0, 0, 0, 0}, 4, false},
    {D3DFMT_A16B16G16R16F, {kFourCC, 113, 0, 0, 0, 0, 0}, 8, false},
    {D3DFMT_R32F, {kFourCC, 114, 0, 0, 0, 0, 0}, 4, false},
    {D3DFMT_G32R32F, {kFourCC, 115, 0, 0, 0, 0, 0}, 8, false},
    {D3DFMT_A32B32G32R32F, {kFourCC, 116, 0, 0, 0, 0, 0}, 16, false},
};

// Expected bytes of one level of a w x h texture of a format.
size_t LevelBytes(const FormatCase& c, UINT w, UINT h) {
  // Rounds up to whole blocks, so a level smaller than 4 x 4 still takes a full one: 2 x 1 in DXT1
  // is 1 * 1 * 8 = 8 bytes. Other formats are counted without row padding, so 4 x 2 in R8G8B8 is
  // 24 bytes.
  if (c.block) return static_cast<size_t>((w + 3) / 4) * ((h + 3) / 4) * c.bytesPerBlockOrTexel;
  return static_cast<size_t>(w) * h * c.bytesPerBlockOrTexel;
}

class D3D9DDSTest : public Win32FileTestFolder {
 protected:
  // The folder is set up first and removed last, with the device and then its IDirect3D9 released
  // in between.
  void SetUp() override {
    Win32FileTestFolder::SetUp();
    CreateTestDevice(D3DDEVTYPE_NULLREF, &m_direct3D, &m_device);
  }
  void TearDown() override {
    m_device->Release();
    m_direct3D->Release();
    Win32FileTestFolder::TearDown();
  }
  // The stream closes when the function returns, so the bytes are on disk before a test loads the
  // file. Opening it again under the same name replaces the old contents, which the TGA cases use.
  void WriteTestFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream stream(PathOf(name), std::ios::binary);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Binary mode keeps bytes that look like line ends unchanged. A file that can't be opened gives
  // an empty vector, which then fails the comparison with the expected bytes.
  std::vector<uint8_t> ReadBytes(const std::string& name) const {
    std::ifstream stream(PathOf(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  }

  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
};

TEST_F(D3D9DDSTest, EveryFormatWithAMipChainSavesTheDDSLayoutAndLoadsBackUnchanged) {
  const UINT width = 16, height = 8, levels = 5;  // 16x8, 8x4, 4x2, 2x1, 1x1
  for (const FormatCase& c : kFormatCases) {
    SCOPED_TRACE(testing::Message() << "format " << c.format);
    IDirect3DTexture9* texture = nullptr;
    // Level count 0 asks for the full chain, down to 1 x 1.
    ASSERT_EQ(m_device->CreateTexture(width, height, 0, D3DUSAGE_DYNAMIC, c.format, D3DPOOL_SYSTEMMEM, &texture, nullptr),
              D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), levels);
    std::vector<uint8_t> expected;
    for (UINT level = 0; level < levels; ++level) {
      D3DLOCKED_RECT locked{};
      ASSERT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
      // The smaller side reaches zero before the chain ends: at level 4 the height is 8 >> 4 = 0,
      // which is raised to 1.
      const size_t bytes = LevelBytes(c, std::max(width >> level, 1u), std::max(height >> level, 1u));
      FillLevel(static_cast<uint8_t*>(locked.pBits), bytes, 0, level);
      // Levels are gathered from largest to smallest without gaps, the order in which the file has
      // to hold them. The bytes are copied before UnlockRect, while the pointer is still valid.
      expected.insert(expected.end(), static_cast<uint8_t*>(locked.pBits), static_cast<uint8_t*>(locked.pBits) + bytes);
      ASSERT_EQ(texture->UnlockRect(level), D3D_OK);
    }
    ASSERT_EQ(D3DXSaveTextureToFile(PathOf("t.dds").c_str(), D3DXIFF_DDS, texture, nullptr), D3D_OK);
    texture->Release();

    // Block formats record the size of the whole first level, others the bytes of one row, and the
    // flag says which it is. For 16 x 8, DXT1 gives 4 * 2 * 8 = 64 and R8G8B8 gives 16 * 3 = 48.
    const uint32_t pitchFlag = c.block ? 0x80000u : 0x8u;
    const uint32_t pitch = c.block ? static_cast<uint32_t>(LevelBytes(c, width, height)) : width * c.bytesPerBlockOrTexel;
    std::vector<uint8_t> file = Header(0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | pitchFlag, height, width, pitch, 0, levels,
                                       c.pixelFormat, 0x1000 | 0x8 | 0x400000, 0);
    file.insert(file.end(), expected.begin(), expected.end());
    const std::vector<uint8_t> written = ReadBytes("t.dds");
    // Compares header and texels byte for byte. It is an assertion, so the loading half runs only
    // on a file whose layout has been confirmed.
    ASSERT_EQ(written, file);

    D3DXIMAGE_INFO info{};
    IDirect3DTexture9* loaded = nullptr;
    // D3DX_FROM_FILE and D3DFMT_FROM_FILE take the level count and the format from the file, so no
    // level is generated and no texel converted. Otherwise the final comparison couldn't ask for
    // identical bytes.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, written.data(), static_cast<UINT>(written.size()),
                                                  D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FROM_FILE, 0, D3DFMT_FROM_FILE,
                                                  D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &loaded),
              D3D_OK);
    EXPECT_EQ(info.Width, width);
    EXPECT_EQ(info.Height, height);
    EXPECT_EQ(info.MipLevels, levels);
    EXPECT_EQ(info.Format, c.format);
    EXPECT_EQ(info.ResourceType, D3DRTYPE_TEXTURE);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS);
    ASSERT_EQ(loaded->GetLevelCount(), levels);
    std::vector<uint8_t> reloaded;
    for (UINT level = 0; level < levels; ++level) {
      D3DSURFACE_DESC desc{};
      ASSERT_EQ(loaded->GetLevelDesc(level, &desc), D3D_OK);
      EXPECT_EQ(desc.Format, c.format);
      EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
      D3DLOCKED_RECT locked{};
      ASSERT_EQ(loaded->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
      // Uses the size the loaded level reports rather than the size the test asked for, so a level
      // of the wrong size changes the byte count and fails the comparison.
      const size_t bytes = LevelBytes(c, desc.Width, desc.Height);
      reloaded.insert(reloaded.end(), static_cast<uint8_t*>(locked.pBits), static_cast<uint8_t*>(locked.pBits) + bytes);
      loaded->UnlockRect(level);
    }
    EXPECT_EQ(reloaded, expected);
    loaded->Release();
  }
}

TEST_F(D3D9DDSTest, CubeMapsSaveSixFacesWithTheirChainsAndLoadBackFaceByFace) {
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(m_device->CreateCubeTexture(8, 0, 0, D3DFMT_DXT5, D3DPOOL_SYSTEMMEM, &cube, nullptr), D3D_OK);
  ASSERT_EQ(cube->GetLevelCount(), 4u);
  std::vector<uint8_t> texels;
  // Faces form the outer loop and levels the inner one, because the file stores a face with its
  // whole chain before the next face. One face takes 64 + 16 + 16 + 16 = 112 bytes, so face 2
  // starts at texel byte 224.
  for (UINT face = 0; face < 6; ++face)
    for (UINT level = 0; level < 4; ++level) {
      D3DLOCKED_RECT locked{};
      ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), level, &locked, nullptr, 0), D3D_OK);
      const size_t bytes = level == 0 ? 64 : 16;  // 2 x 2 blocks, then one block
      FillLevel(static_cast<uint8_t*>(locked.pBits), bytes, face, level);
      texels.insert(texels.end(), static_cast<uint8_t*>(locked.pBits), static_cast<uint8_t*>(locked.pBits) + bytes);
      ASSERT_EQ(cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), level), D3D_OK);
    }
  ASSERT_EQ(D3DXSaveTextureToFile(PathOf("sky_e.dds").c_str(), D3DXIFF_DDS, cube, nullptr), D3D_OK);
  cube->Release();

  // The size field covers the first level of one face, 64 bytes, not all six. The last argument
  // adds up to 0xFE00; the damage test below uses the same value on a file with too little data
  // for it.
  std::vector<uint8_t> expected = Header(0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000, 8, 8, 64, 0, 4,
                                         {kFourCC, MAKEFOURCC('D', 'X', 'T', '5'), 0, 0, 0, 0, 0},
                                         0x1000 | 0x8 | 0x400000, 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x8000);
  expected.insert(expected.end(), texels.begin(), texels.end());
  const std::vector<uint8_t> file = ReadBytes("sky_e.dds");
  ASSERT_EQ(file, expected);

  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXGetImageInfoFromFile(PathOf("sky_e.dds").c_str(), &info), D3D_OK);
  EXPECT_EQ(info.ResourceType, D3DRTYPE_CUBETEXTURE);
  IDirect3DCubeTexture9* loaded = nullptr;
  ASSERT_EQ(D3DXCreateCubeTextureFromFileExA(m_device, PathOf("sky_e.dds").c_str(), D3DX_DEFAULT, D3DX_FROM_FILE, 0,
                                             D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                             nullptr, &loaded),
            D3D_OK);
  // Runs through texels in the order the save loop filled it, so swapped faces or levels show up
  // as a mismatch with the face and level named.
  size_t offset = 0;
  for (UINT face = 0; face < 6; ++face)
    for (UINT level = 0; level < 4; ++level) {
      D3DLOCKED_RECT locked{};
      ASSERT_EQ(loaded->LockRect(static_cast<D3DCUBEMAP_FACES>(face), level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
      const size_t bytes = level == 0 ? 64 : 16;
      EXPECT_EQ(std::memcmp(locked.pBits, texels.data() + offset, bytes), 0) << "face " << face << " level " << level;
      offset += bytes;
      loaded->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), level);
    }
  loaded->Release();

  // A plain texture from a cube map takes the first face; a cube map from a
  // plain file is refused.
  IDirect3DTexture9* plain = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemory(m_device, file.data(), static_cast<UINT>(file.size()), &plain), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(plain->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // These 64 bytes are level 0 of face 0, the first thing in the file after the header.
  EXPECT_EQ(std::memcmp(locked.pBits, texels.data(), 64), 0);
  plain->UnlockRect(0);
  D3DXSaveTextureToFile(PathOf("plain.dds").c_str(), D3DXIFF_DDS, plain, nullptr);
  plain->Release();
  const std::vector<uint8_t> plainFile = ReadBytes("plain.dds");
  IDirect3DCubeTexture9* notCube = nullptr;
  EXPECT_EQ(D3DXCreateCubeTextureFromFileInMemory(m_device, plainFile.data(), static_cast<UINT>(plainFile.size()), &notCube),
            D3DXERR_INVALIDDATA);
  // The refused call must leave no texture behind in the output pointer.
  EXPECT_EQ(notCube, nullptr);
}

TEST_F(D3D9DDSTest, VolumeTexturesSaveTheirDepthAndSlices) {
  IDirect3DVolumeTexture9* volume = nullptr;
  ASSERT_EQ(m_device->CreateVolumeTexture(4, 2, 3, 1, D3DUSAGE_DYNAMIC, D3DFMT_L8, D3DPOOL_SYSTEMMEM, &volume, nullptr),
            D3D_OK);
  D3DLOCKED_BOX box{};
  ASSERT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_DISCARD), D3D_OK);
  // 4 x 2 x 3 texels of one byte each are 24 bytes, the three slices following one another.
  FillLevel(static_cast<uint8_t*>(box.pBits), 24, 0, 0);
  std::vector<uint8_t> texels(static_cast<uint8_t*>(box.pBits), static_cast<uint8_t*>(box.pBits) + 24);
  ASSERT_EQ(volume->UnlockBox(0), D3D_OK);
  ASSERT_EQ(D3DXSaveTextureToFile(PathOf("atlas0.dds").c_str(), D3DXIFF_DDS, volume, nullptr), D3D_OK);
  volume->Release();

  // With a single level the level count is written as 0 and the 0x20000 flag of the mip-mapped
  // files is absent. The pitch is one row of four one-byte texels, and the depth field holds the 3
  // slices.
  std::vector<uint8_t> expected = Header(0x1 | 0x2 | 0x4 | 0x1000 | 0x8 | 0x800000, 2, 4, 4, 3, 0,
                                         {kLuminance, 0, 8, 0xFF, 0, 0, 0}, 0x1000 | 0x8, 0x200000);
  expected.insert(expected.end(), texels.begin(), texels.end());
  const std::vector<uint8_t> file = ReadBytes("atlas0.dds");
  ASSERT_EQ(file, expected);
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(file.data(), static_cast<UINT>(file.size()), &info), D3D_OK);
  EXPECT_EQ(info.ResourceType, D3DRTYPE_VOLUMETEXTURE);
  EXPECT_EQ(info.Depth, 3u);
}

// A valid 8 x 8 DXT1 file with 4 levels, then one damage per case.
std::vector<uint8_t> ValidFile() {
  // The texels are 2 * 2 blocks of 8 bytes for the first level and one block for each of the 4 x
  // 4, 2 x 2 and 1 x 1 levels: 32 + 8 + 8 + 8 = 56, making a file of 184 bytes. There is no spare
  // byte, so cutting off a single one already makes it too short.
  std::vector<uint8_t> file = Header(0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000, 8, 8, 32, 0, 4,
                                     {kFourCC, MAKEFOURCC('D', 'X', 'T', '1'), 0, 0, 0, 0, 0}, 0x401008, 0);
  file.resize(file.size() + 32 + 8 + 8 + 8, 0x5A);
  return file;
}

// Overwrites a header field in place in the byte order Put32 uses. The file must already reach
// offset + 4; the cases call it on a file that still has its full header.
void Set32(std::vector<uint8_t>* file, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*file)[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST_F(D3D9DDSTest, DamagedFilesAreRefusedAsInvalidDataWithoutReadingPastTheBuffer) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*damage)(std::vector<uint8_t>*);
  };
  // Several cases leave the header plausible and fail on arithmetic alone. Width 16 needs 64 + 16
  // + 8 + 8 = 96 bytes for four levels and the file has 56; six faces need 6 * 56 = 336; and an 8
  // x 8 chain ends after four levels, so a fifth can't exist.
  const Case cases[] = {
      {"empty", [](std::vector<uint8_t>* f) { f->clear(); }},
      {"header cut short", [](std::vector<uint8_t>* f) { f->resize(100); }},
      {"bad magic", [](std::vector<uint8_t>* f) { (*f)[3] = 'X'; }},
      {"header size not 124", [](std::vector<uint8_t>* f) { Set32(f, 4, 128); }},
      {"pixel format size not 32", [](std::vector<uint8_t>* f) { Set32(f, 76, 0); }},
      {"DX10 extension", [](std::vector<uint8_t>* f) { Set32(f, 84, MAKEFOURCC('D', 'X', '1', '0')); }},
      {"unknown FOURCC", [](std::vector<uint8_t>* f) { Set32(f, 84, MAKEFOURCC('A', 'T', 'I', '2')); }},
      {"palette format", [](std::vector<uint8_t>* f) { Set32(f, 80, 0x20); Set32(f, 88, 8); }},
      {"unsupported RGB masks",
       [](std::vector<uint8_t>* f) { Set32(f, 80, 0x40); Set32(f, 88, 32); Set32(f, 92, 0xFF); Set32(f, 96, 0xFF); }},
      {"zero width", [](std::vector<uint8_t>* f) { Set32(f, 16, 0); }},
      {"huge height", [](std::vector<uint8_t>* f) { Set32(f, 12, 0x40000000); }},
      {"more levels than the chain", [](std::vector<uint8_t>* f) { Set32(f, 28, 5); }},
      {"texels one byte short", [](std::vector<uint8_t>* f) { f->pop_back(); }},
      {"no texels at all", [](std::vector<uint8_t>* f) { f->resize(128); }},
      {"size larger than the data", [](std::vector<uint8_t>* f) { Set32(f, 16, 16); }},
      {"partial cube map", [](std::vector<uint8_t>* f) { Set32(f, 112, 0x200 | 0x400); }},
      {"cube map without six faces of data", [](std::vector<uint8_t>* f) { Set32(f, 112, 0xFE00); }},
      {"volume of block data", [](std::vector<uint8_t>* f) { Set32(f, 112, 0x200000); Set32(f, 24, 1); }},
      {"volume of depth 0", [](std::vector<uint8_t>* f) {
         // a 4 x 4 L8 volume of one level, whose texels would fit
         Set32(f, 80, 0x20000); Set32(f, 84, 0); Set32(f, 88, 8); Set32(f, 92, 0xFF);
         // The depth field at offset 24 still holds the 0 that ValidFile wrote. One 4 x 4 slice
         // would need 16 of the 56 bytes, so a lack of data can't be the reason for the refusal.
         Set32(f, 12, 4); Set32(f, 16, 4); Set32(f, 28, 1); Set32(f, 112, 0x200000); }},
  };
  {
    // Confirms first that the undamaged file is accepted, so that a refusal below comes from the
    // damage and not from the starting file.
    const std::vector<uint8_t> valid = ValidFile();
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(valid.data(), static_cast<UINT>(valid.size()), &info), D3D_OK);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case damages a fresh copy, so the changes don't add up.
    std::vector<uint8_t> file = ValidFile();
    c.damage(&file);
    // An exact-size copy, so that the sanitizer build catches any read past it.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[file.size() + 1]);
    std::memcpy(exact.get(), file.data(), file.size());
    D3DXIMAGE_INFO info{};
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(exact.get(), static_cast<UINT>(file.size()), &info), D3DXERR_INVALIDDATA);
    // Starts from a non-null value that must never be dereferenced, so the null check below proves
    // that the failing call itself clears the pointer.
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, exact.get(), static_cast<UINT>(file.size()), D3DX_DEFAULT,
                                                  D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                  D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
  }
  IDirect3DTexture9* texture = nullptr;
  // A file that isn't there is reported with the same code as a damaged one, so a caller can't
  // tell the two apart by the result.
  EXPECT_EQ(D3DXCreateTextureFromFileExA(m_device, PathOf("missing.dds").c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 0, 0,
                                         D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                         &texture),
            D3DXERR_INVALIDDATA);
}

TEST_F(D3D9DDSTest, LoadingAtAnotherSizeAndFormatResamplesAndMakesTheMipChain) {
  // An 8 x 4 A8R8G8B8 file of one level: left half 0x80FF0000, right half 0x400000FF.
  std::vector<uint8_t> file = Header(0x100F, 4, 8, 32, 0, 0, {kRGB | kAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                                     0x1000, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) Put32(&file, x < 4 ? 0x80FF0000u : 0x400000FFu);
  IDirect3DTexture9* texture = nullptr;
  // The target is 4 x 2, half of each side, and level count 0 asks for the full chain from there.
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, file.data(), static_cast<UINT>(file.size()), 4, 2, 0, 0,
                                                D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                nullptr, nullptr, &texture),
            D3D_OK);
  ASSERT_EQ(texture->GetLevelCount(), 3u);  // 4x2, 2x1, 1x1
  // Reads one texel from the top row of a level and unlocks again before returning, so calls for
  // different levels can follow one another.
  const auto texel = [texture](UINT level, UINT x) {
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    uint32_t value;
    std::memcpy(&value, static_cast<uint8_t*>(locked.pBits) + 4 * x, 4);
    texture->UnlockRect(level);
    return value;
  };
  // Each target texel covers a 2 x 2 area inside one half of the source, so both colours survive
  // the halving exactly. The same holds for the left texel of the 2 x 1 level.
  EXPECT_EQ(texel(0, 0), 0x80FF0000u);
  EXPECT_EQ(texel(0, 3), 0x400000FFu);
  EXPECT_EQ(texel(1, 0), 0x80FF0000u);
  // Alpha is (0x80 + 0x40) / 2 = 0x60. Red and blue are each (0xFF + 0) / 2 = 127.5, which rounds
  // up to 0x80, so cutting off the fraction would fail here.
  EXPECT_EQ(texel(2, 0), 0x60800080u);  // the average of both halves, rounded
  texture->Release();

  // A DXT1 file read as L8: decoded, converted, and extra levels made.
  std::vector<uint8_t> dxt = Header(0x81007, 4, 4, 8, 0, 0, {kFourCC, MAKEFOURCC('D', 'X', 'T', '1'), 0, 0, 0, 0, 0}, 0x1000, 0);
  // The four zero bytes are the indices, so all 16 texels pick the first end colour.
  for (uint8_t b : {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}) dxt.push_back(b);  // white in both end colours
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, dxt.data(), static_cast<UINT>(dxt.size()), D3DX_DEFAULT,
                                                D3DX_DEFAULT, 0, 0, D3DFMT_L8, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT,
                                                D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
            D3D_OK);
  ASSERT_EQ(texture->GetLevelCount(), 3u);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(2, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // Level 2 is the 1 x 1 end of the generated chain. White has to come through decoding,
  // conversion to grey and two averaging steps without losing anything.
  EXPECT_EQ(*static_cast<uint8_t*>(locked.pBits), 0xFF);
  texture->UnlockRect(2);
  texture->Release();

  // Loaded as it is, a block file keeps the levels it has rather than fail.
  ASSERT_EQ(D3DXCreateTextureFromFileInMemory(m_device, dxt.data(), static_cast<UINT>(dxt.size()), &texture), D3D_OK);
  EXPECT_EQ(texture->GetLevelCount(), 1u);
  EXPECT_EQ(texture->GetFormat(), D3DFMT_DXT1);
  texture->Release();

  // Converted into a block format, each block is compressed: the left one
  // red (alpha 0x80 counts as opaque in DXT1), the right one (alpha 0x40)
  // transparent.
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, file.data(), static_cast<UINT>(file.size()), D3DX_DEFAULT,
                                                D3DX_DEFAULT, 1, 0, D3DFMT_DXT1, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT,
                                                D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
            D3D_OK);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetFormat(), D3DFMT_DXT1);
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  uint32_t left[16], right[16];
  // An 8 x 4 level is two blocks side by side of 8 bytes each, so the right half of the picture
  // starts at byte 8.
  D3D9BlockDecoder::DecodeBlock(D3DFMT_DXT1, static_cast<uint8_t*>(locked.pBits), left);
  D3D9BlockDecoder::DecodeBlock(D3DFMT_DXT1, static_cast<uint8_t*>(locked.pBits) + 8, right);
  texture->UnlockRect(0);
  // The alpha of 0x80 comes back as 0xFF, since DXT1 can store only opaque or fully transparent.
  // For the right block just the alpha is checked, as the colour of a transparent texel doesn't
  // matter.
  EXPECT_EQ(left[0], 0xFFFF0000u);
  EXPECT_EQ(right[0] >> 24, 0u);
  texture->Release();
}

// Feeds hand-made blocks to the decoder, which writes 16 texels as 0xAARRGGBB in row order. The
// blocks use pure red and pure blue as end colours, so the share of each in a mixed colour can be
// read straight from its bytes.
TEST(D3D9BlockDecoderTest, DecodesColourModesAndBothAlphaKinds) {
  uint32_t texels[16];
  // DXT1, four-colour mode (red > blue): indices 0, 1, 2, 3 in the first row.
  const uint8_t fourColour[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
  // The end colours are 16-bit 5-6-5 values, low byte first: 00 F8 is 0xF800, red, and 1F 00 is
  // 0x001F, blue. The index byte 0xE4 is 11 10 01 00 in bits, and the lowest pair belongs to texel
  // 0, which gives 0, 1, 2, 3.
  D3D9BlockDecoder::DecodeBlock(D3DFMT_DXT1, fourColour, texels);
  EXPECT_EQ(texels[0], 0xFFFF0000u);
  EXPECT_EQ(texels[1], 0xFF0000FFu);
  // Index 2 is two parts red and one part blue: 2 * 255 / 3 = 170 = 0xAA and 255 / 3 = 85 = 0x55.
  // Index 3 has the shares the other way round.
  EXPECT_EQ(texels[2], 0xFFAA0055u);
  EXPECT_EQ(texels[3], 0xFF5500AAu);
  // The first texel of the second row, whose index byte is 0, so it takes the first end colour
  // again.
  EXPECT_EQ(texels[4], 0xFFFF0000u);
  // DXT1, three-colour mode (blue <= red swapped): index 2 the midpoint, 3 transparent black.
  const uint8_t threeColour[8] = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0};
  D3D9BlockDecoder::DecodeBlock(D3DFMT_DXT1, threeColour, texels);
  // The midpoint drops its fraction, 255 / 2 = 127 = 0x7F, unlike the rounded averages of the
  // resampling test.
  EXPECT_EQ(texels[2], 0xFF7F007Fu);
  EXPECT_EQ(texels[3], 0x00000000u);
  // DXT3: explicit 4-bit alpha (texel 0: 0x1 -> 0x11, texel 1: 0xF -> 0xFF); DXT3 never uses three colours.
  uint8_t dxt3[16] = {0xF1, 0, 0, 0, 0, 0, 0, 0};
  // In DXT3 and DXT5 the colour half follows the 8 alpha bytes. Reusing the block with its end
  // colours in the three-colour order is what shows that DXT3 ignores that order.
  std::memcpy(dxt3 + 8, threeColour, 8);
  D3D9BlockDecoder::DecodeBlock(D3DFMT_DXT3, dxt3, texels);
  EXPECT_EQ(texels[0], 0x110000FFu);
  EXPECT_EQ(texels[1], 0xFFFF0000u);
  // Index 3 is a true mix here, one part blue and two parts red, where DXT1 gave transparent
  // black. The alpha of 0 comes from the low half of the second alpha byte.
  EXPECT_EQ(texels[3], 0x00AA0055u);
  // DXT5: a0 = 255 > a1 = 0 gives eight steps; a0 <= a1 gives six plus 0 and 255.
  uint8_t dxt5[16] = {255, 0, 0x88, 0, 0, 0, 0, 0};  // texel 0 index 0, texel 1 index 1, texel 2 index 2
  std::memcpy(dxt5 + 8, fourColour, 8);
  // Alpha indices are 3 bits wide and packed from the lowest bit across byte borders. 0x88 is 10
  // 001 000, so texel 2 takes its low two bits from this byte and its top bit from the next one.
  D3D9BlockDecoder::DecodeBlock(D3DFMT_DXT5, dxt5, texels);
  EXPECT_EQ(texels[0] >> 24, 255u);
  EXPECT_EQ(texels[1] >> 24, 0u);
  EXPECT_EQ(texels[2] >> 24, 218u);  // (6 * 255 + 1 * 0) / 7
  // The second alpha is 100 so that the two modes give different results: with eight steps index 6
  // would be 5 * 100 / 7 = 71 and index 7 would be 6 * 100 / 7 = 85, instead of the fixed 0 and
  // 255.
  dxt5[0] = 0;
  dxt5[1] = 100;
  dxt5[2] = 0xC6;  // texel 0 index 6 (0), texel 1 index 0, texel 2 index 7 (255) with bit 8 in the next byte
  dxt5[3] = 0x01;
  D3D9BlockDecoder::DecodeBlock(D3DFMT_DXT5, dxt5, texels);
  EXPECT_EQ(texels[0] >> 24, 0u);
  EXPECT_EQ(texels[2] >> 24, 255u);
}

// A TGA is the first level only, uncompressed, top row first; block formats
// are decoded; cube textures and other file formats are refused.
TEST_F(D3D9DDSTest, TheTGASaveWritesTheFirstLevelAsUncompressed32BitPixels) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(m_device->CreateTexture(2, 2, 0, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &texture, nullptr),
            D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  // The channels within a texel differ, so a wrong byte order can't go unnoticed, and the alphas
  // include 0x00 and values in between to show that alpha is stored as it is.
  const uint32_t texels[4] = {0xFF102030u, 0x80405060u, 0x00708090u, 0x11A0B0C0u};
  // Copies row by row, because the distance between rows is locked.Pitch and need not be the 8
  // bytes a row holds.
  for (int row = 0; row < 2; ++row) std::memcpy(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch, texels + row * 2, 8);
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  ASSERT_EQ(D3DXSaveTextureToFile(PathOf("t.tga").c_str(), D3DXIFF_TGA, texture, nullptr), D3D_OK);
  // The first row is the 18-byte header: type 2, then 2 x 2 as 16-bit values, 32 bits per pixel,
  // and 0x28 for top row first with 8 alpha bits. Pixels follow as blue, green, red, alpha, so
  // 0xFF102030 is written as 30 20 10 FF.
  const std::vector<uint8_t> expected = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 0x28,
                                         0x30, 0x20, 0x10, 0xFF, 0x60, 0x50, 0x40, 0x80,
                                         0x90, 0x80, 0x70, 0x00, 0xC0, 0xB0, 0xA0, 0x11};
  EXPECT_EQ(ReadBytes("t.tga"), expected);
  EXPECT_EQ(D3DXSaveTextureToFile(PathOf("t.bmp").c_str(), D3DXIFF_BMP, texture, nullptr), D3DERR_INVALIDCALL);
  texture->Release();
  IDirect3DCubeTexture9* cube = nullptr;
  // A single level keeps this to one possible reason for the refusal: the texture is a cube.
  ASSERT_EQ(m_device->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &cube, nullptr), D3D_OK);
  EXPECT_EQ(D3DXSaveTextureToFile(PathOf("c.tga").c_str(), D3DXIFF_TGA, cube, nullptr), D3DERR_INVALIDCALL);
  cube->Release();
}


// An 18-byte TGA header followed by an image ID of idLength bytes.
std::vector<uint8_t> TgaHeader(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, uint8_t descriptor,
                               uint8_t idLength = 0) {
  // Width and height are stored low byte first at offsets 12 and 14. The descriptor at offset 17
  // holds the row order, where 0x20 means top row first.
  std::vector<uint8_t> out = {idLength, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(width), uint8_t(width >> 8),
                              uint8_t(height), uint8_t(height >> 8), bits, descriptor};
  // The filler differs from the pixel bytes the tests use, so a loader that failed to skip the ID
  // would return wrong colours.
  for (uint8_t i = 0; i < idLength; ++i) out.push_back(0xEE);
  return out;
}

// The first level's texels of an A8R8G8B8 texture, top row first.
std::vector<uint32_t> FirstLevelTexels(IDirect3DTexture9* texture) {
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  D3DLOCKED_RECT locked{};
  texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
  // Sized from the level's own description and filled row by row, so padding between rows in the
  // locked memory doesn't reach the result. The texture must have 4 bytes per texel.
  std::vector<uint32_t> texels(static_cast<size_t>(desc.Width) * desc.Height);
  for (UINT row = 0; row < desc.Height; ++row)
    std::memcpy(texels.data() + row * desc.Width, static_cast<const uint8_t*>(locked.pBits) + row * locked.Pitch,
                desc.Width * 4);
  texture->UnlockRect(0);
  return texels;
}

// A 2 x 2 image of red, green (top row) and blue, white (bottom row) in
// every kind read, both row orders.
TEST_F(D3D9DDSTest, EveryTGAReadKindAndRowOrderLoadsItsTexelsTopRowFirst) {
  // Four different colours, so a flipped row order, swapped columns or exchanged red and blue each
  // give another result.
  const uint32_t expected[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    // The format the image info reports for the file. The texture itself is loaded as A8R8G8B8 in
    // every case, so that FirstLevelTexels can read it.
    D3DFORMAT format;
    std::vector<uint32_t> texels;
  };
  // Turns a 0xAARRGGBB value into the byte order of a TGA pixel, blue first. Without alpha it
  // gives 3 bytes, and the loader is expected to fill in 0xFF.
  auto bgr = [](uint32_t argb, bool alpha) {
    std::vector<uint8_t> out = {uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16)};
    if (alpha) out.push_back(uint8_t(argb >> 24));
    return out;
  };
  auto plain = [&](uint8_t bits, bool topDown, uint8_t idLength) {
    std::vector<uint8_t> file = TgaHeader(2, 2, 2, bits, topDown ? 0x20 : 0x00, idLength);
    // Bottom-up files store the lower row first, so the colours go out as 2, 3, 0, 1. Only the
    // rows change places; each row still runs from left to right.
    const int order[4] = {topDown ? 0 : 2, topDown ? 1 : 3, topDown ? 2 : 0, topDown ? 3 : 1};
    for (int i : order) {
      const std::vector<uint8_t> pixel = bgr(expected[i], bits == 32);
      file.insert(file.end(), pixel.begin(), pixel.end());
    }
    return file;
  };
  // RLE, bottom-up: one run of two blue-white raw pixels, then red repeated... as one raw packet of 2.
  std::vector<uint8_t> rle = TgaHeader(10, 2, 2, 24, 0x00);
  // The top bit of a packet byte marks a run and the low seven bits hold the count minus one, so
  // 0x01 is two raw pixels, 0x80 a run of one and 0x83 a run of four.
  rle.push_back(0x01);  // raw packet of 2: blue, white (bottom row)
  for (int i : {2, 3}) {
    const std::vector<uint8_t> pixel = bgr(expected[i], false);
    rle.insert(rle.end(), pixel.begin(), pixel.end());
  }
  rle.push_back(0x00);  // raw packet of 1: red
  for (uint8_t b : bgr(expected[0], false)) rle.push_back(b);
  rle.push_back(0x80);  // run packet of 1: green
  for (uint8_t b : bgr(expected[1], false)) rle.push_back(b);
  // The image is two pixels wide, so this run of four goes on across the end of the first row. Its
  // alpha of 0x80 must come through unchanged.
  std::vector<uint8_t> rleRun = TgaHeader(10, 2, 2, 32, 0x28);
  rleRun.push_back(0x83);  // run of 4 half-transparent grey pixels
  for (uint8_t b : {0x40, 0x40, 0x40, 0x80}) rleRun.push_back(b);
  // Type 3 has one byte per pixel, which is repeated in red, green and blue with full alpha: 0x40
  // becomes 0xFF404040.
  std::vector<uint8_t> grey = TgaHeader(3, 2, 2, 8, 0x20);
  for (uint8_t b : {0x00, 0x40, 0x80, 0xFF}) grey.push_back(b);

  const std::vector<uint32_t> colours(expected, expected + 4);
  const Case cases[] = {
      {"24-bit bottom-up", plain(24, false, 0), D3DFMT_X8R8G8B8, colours},
      {"24-bit top-down", plain(24, true, 0), D3DFMT_X8R8G8B8, colours},
      {"32-bit bottom-up with an image ID", plain(32, false, 5), D3DFMT_A8R8G8B8, colours},
      {"32-bit top-down", plain(32, true, 0), D3DFMT_A8R8G8B8, colours},
      {"RLE 24-bit raw and run packets", rle, D3DFMT_X8R8G8B8, colours},
      {"RLE 32-bit one run", rleRun, D3DFMT_A8R8G8B8, {0x80404040u, 0x80404040u, 0x80404040u, 0x80404040u}},
      {"grey", grey, D3DFMT_X8R8G8B8, {0xFF000000u, 0xFF404040u, 0xFF808080u, 0xFFFFFFFFu}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case goes through a real file, so the loaders that take a path are covered here; the
    // damage test below uses those that take memory.
    WriteTestFile("t.tga", c.file);
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFile(PathOf("t.tga").c_str(), &info), D3D_OK);
    EXPECT_EQ(info.Width, 2u);
    EXPECT_EQ(info.Height, 2u);
    EXPECT_EQ(info.MipLevels, 1u);
    EXPECT_EQ(info.Format, c.format);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_TGA);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileExA(m_device, PathOf("t.tga").c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                           D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                           nullptr, &texture),
              D3D_OK);
    EXPECT_EQ(FirstLevelTexels(texture), c.texels);
    texture->Release();
  }
}

// A TGA source converted to R8G8B8 gets a full box-filtered chain in system memory.
TEST_F(D3D9DDSTest, ATGASourceConvertsToRGBWithAFullChain) {
  std::vector<uint8_t> file = TgaHeader(2, 4, 2, 32, 0x20);
  // The first four pixels, the top row, are red and the other four, the bottom row, are blue,
  // written in the order blue, green, red, alpha.
  for (int i = 0; i < 8; ++i)
    for (uint8_t b : {uint8_t(i < 4 ? 0 : 0xFF), uint8_t(0), uint8_t(i < 4 ? 0xFF : 0), uint8_t(0xFF)}) file.push_back(b);
  WriteTestFile("t.tga", file);
  IDirect3DTexture9* texture = nullptr;
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXCreateTextureFromFileExA(m_device, PathOf("t.tga").c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                         D3DFMT_R8G8B8, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr,
                                         &texture),
            D3D_OK);
  EXPECT_EQ(info.Width, 4u);
  EXPECT_EQ(texture->GetLevelCount(), 3u);
  D3DSURFACE_DESC desc{};
  // Looks at the last level, 1 x 1, because it depends on both halvings: 4 x 2 to 2 x 1 to 1 x 1.
  texture->GetLevelDesc(2, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_R8G8B8);
  EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(2, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  const auto* texel = static_cast<const uint8_t*>(locked.pBits);
  // R8G8B8 keeps blue in the lowest byte. The exact average is 127.5, so the tolerance of 1
  // accepts either way of rounding.
  EXPECT_NEAR(texel[0], 0x80, 1);  // blue: half the pixels
  EXPECT_NEAR(texel[2], 0x80, 1);  // red: the other half
  texture->UnlockRect(2);
  texture->Release();
}

TEST_F(D3D9DDSTest, DamagedOrUnreadTGAKindsAreRefusedWithoutReadingPastTheBuffer) {
  // The accepted starting file: an 18-byte header and 2 * 2 * 3 = 12 pixel bytes with nothing to
  // spare. The last check of the test shows that it loads.
  std::vector<uint8_t> good = TgaHeader(2, 2, 2, 24, 0);
  good.resize(good.size() + 12, 0x11);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  std::vector<uint8_t> shortData = good;
  shortData.pop_back();
  std::vector<uint8_t> colourMapped = good;
  colourMapped[1] = 1;
  colourMapped[2] = 1;
  // Comes with all of its 2 * 2 * 2 = 8 pixel bytes, so the refusal is about the bit depth and not
  // about missing data. The grey image at 24 bits is complete for the same reason.
  std::vector<uint8_t> sixteenBits = TgaHeader(2, 2, 2, 16, 0);
  sixteenBits.resize(sixteenBits.size() + 8);
  std::vector<uint8_t> rightToLeft = good;
  rightToLeft[17] = 0x10;
  std::vector<uint8_t> zeroWidth = TgaHeader(2, 0, 2, 24, 0);
  std::vector<uint8_t> longRun = TgaHeader(10, 2, 2, 24, 0);
  // The count is checked against the pixels left in the image, not just against the bytes left in
  // the file, as a run needs only one stored pixel whatever its length.
  for (uint8_t b : {0x84, 1, 2, 3}) longRun.push_back(b);  // a run of 5 in 4 pixels
  std::vector<uint8_t> cutRle = TgaHeader(10, 2, 2, 24, 0);
  // The packet announces 4 * 3 = 12 bytes and only 4 follow.
  for (uint8_t b : {0x03, 1, 2, 3, 4}) cutRle.push_back(b);  // raw packet of 4 with one pixel and a bit
  std::vector<uint8_t> greyAt24 = TgaHeader(3, 2, 2, 24, 0);
  greyAt24.resize(greyAt24.size() + 12);
  std::vector<uint8_t> hugeId = good;
  // The ID would reach 200 bytes past the header, while 12 bytes remain.
  hugeId[0] = 200;
  const Case cases[] = {{"short pixel data", shortData},     {"colour-mapped", colourMapped},
                        {"16 bits", sixteenBits},             {"right-to-left", rightToLeft},
                        {"zero width", zeroWidth},            {"run past the image", longRun},
                        {"cut raw packet", cutRle},           {"grey at 24 bits", greyAt24},
                        {"image ID past the end", hugeId},    {"header only", TgaHeader(2, 1, 1, 24, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Exactly sized heap copies, so a read past the end shows under the sanitizer.
    std::vector<uint8_t> copy(c.file);
    copy.shrink_to_fit();
    D3DXIMAGE_INFO info{};
    // Even the query that only asks for size and format must refuse these files. That includes the
    // two broken RLE ones, whose headers are valid, so the pixel data has to be checked before any
    // info is given.
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(copy.data(), static_cast<UINT>(copy.size()), &info), D3DXERR_INVALIDDATA);
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, copy.data(), static_cast<UINT>(copy.size()), D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
  }
  D3DXIMAGE_INFO info{};
  EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(good.data(), static_cast<UINT>(good.size()), &info), D3D_OK);
}

}  // namespace

namespace {

// The texels of a parsed one-level 32-bit file, row by row.
std::vector<uint32_t> TexelsOf(const DDSImage& image) {
  std::vector<uint32_t> texels(size_t(image.width) * image.height);
  // Copies the level in one go, which fits because the file stores rows of 4-byte texels without
  // padding.
  std::memcpy(texels.data(), image.LevelData(0, 0), texels.size() * 4);
  return texels;
}

}  // namespace

// A surface saves as a one-level DDS file: a system-memory surface as it
// holds its texels, a render target read back from the device first; other
// pixel formats, file formats and rectangles are refused.
TEST_F(D3D9DDSTest, ASurfaceSavesAsOneLevelDDSFromSystemMemoryOrARenderTarget) {
  IDirect3DSurface9* plain = nullptr;
  ASSERT_EQ(m_device->CreateOffscreenPlainSurface(2, 2, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &plain, nullptr), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(plain->LockRect(&locked, nullptr, 0), D3D_OK);
  // Two texels have 0 in the byte that X8R8G8B8 doesn't use. The comparison below expects them
  // back unchanged, so the save must not force that byte to 0xFF.
  const uint32_t texels[4] = {0xFF102030u, 0x00405060u, 0xFF708090u, 0x00A0B0C0u};
  for (int row = 0; row < 2; ++row) std::memcpy(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch, texels + row * 2, 8);
  ASSERT_EQ(plain->UnlockRect(), D3D_OK);
  ASSERT_EQ(D3DXSaveSurfaceToFile(PathOf("plain.dds").c_str(), D3DXIFF_DDS, plain, nullptr, nullptr), D3D_OK);
  std::vector<uint8_t> bytes = ReadBytes("plain.dds");
  DDSImage image;
  ASSERT_EQ(DDSFile::Parse(bytes.data(), bytes.size(), &image), D3D_OK);
  EXPECT_EQ(image.format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(image.width, 2u);
  EXPECT_EQ(image.height, 2u);
  EXPECT_EQ(image.levels, 1u);
  // The 128-byte header and 2 * 2 texels of 4 bytes, with no further levels.
  EXPECT_EQ(bytes.size(), 128u + 16u);
  EXPECT_EQ(TexelsOf(image), std::vector<uint32_t>(texels, texels + 4));
  // A rectangle smaller than the surface is refused rather than cropped.
  const RECT corner{0, 0, 1, 1};
  EXPECT_EQ(D3DXSaveSurfaceToFile(PathOf("corner.dds").c_str(), D3DXIFF_DDS, plain, nullptr, &corner), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXSaveSurfaceToFile(PathOf("plain.tga").c_str(), D3DXIFF_TGA, plain, nullptr, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXSaveSurfaceToFile(PathOf("none.dds").c_str(), D3DXIFF_DDS, nullptr, nullptr, nullptr),
            D3DERR_INVALIDCALL);
  plain->Release();
  IDirect3DSurface9* narrow = nullptr;
  // The texture save above accepts R5G6B5, but the surface save doesn't, so the two can't be
  // swapped freely.
  ASSERT_EQ(m_device->CreateOffscreenPlainSurface(2, 2, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &narrow, nullptr), D3D_OK);
  EXPECT_EQ(D3DXSaveSurfaceToFile(PathOf("narrow.dds").c_str(), D3DXIFF_DDS, narrow, nullptr, nullptr),
            D3DERR_INVALIDCALL);
  narrow->Release();

  // A render target lives on the GL device.
  IDirect3D9* direct3D = nullptr;
  IDirect3DDevice9* device = nullptr;
  CreateTestDevice(D3DDEVTYPE_HAL, &direct3D, &device);
  // Without a GL device the HAL request may give no device or one that keeps everything in system
  // memory. Both objects are released here, ahead of the skip.
  if (device == nullptr || device->IsSystemMemoryOnly()) {
    if (device != nullptr) device->Release();
    if (direct3D != nullptr) direct3D->Release();
    D3D9_SKIP_WITHOUT_GL(false);
  }
  IDirect3DTexture9* target = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
            D3D_OK);
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
  // Clear acts on the current render target, so the surface has to be set first. The clear colour
  // then gives all 16 texels a known value without any drawing.
  ASSERT_EQ(device->SetRenderTarget(0, surface), D3D_OK);
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF804020u, 1.0f, 0), D3D_OK);
  ASSERT_EQ(D3DXSaveSurfaceToFile(PathOf("target.dds").c_str(), D3DXIFF_DDS, surface, nullptr, nullptr), D3D_OK);
  bytes = ReadBytes("target.dds");
  ASSERT_EQ(DDSFile::Parse(bytes.data(), bytes.size(), &image), D3D_OK);
  EXPECT_EQ(image.format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(image.width, 4u);
  EXPECT_EQ(image.levels, 1u);
  // The colour has different values in its channels, so texels read back with red and blue
  // exchanged would fail.
  EXPECT_EQ(TexelsOf(image), std::vector<uint32_t>(16, 0xFF804020u));
  surface->Release();
  target->Release();
  device->Release();
  direct3D->Release();
}
