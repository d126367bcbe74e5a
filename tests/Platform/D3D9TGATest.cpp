/*
 * Builds small TGA files byte by byte and passes them through the D3DX loaders, from disk and from
 * memory, comparing the reported image info and the loaded texels with known values. TgaHeader
 * supplies the first bytes of each file and the tests append pixel data or packets; the fixture
 * writes the result into a test folder and reads texture levels back. The device is a NULLREF one
 * and textures go to system memory, so no OpenGL context is needed. The last test damages a valid
 * file in one way per case and expects both the info query and the creation to refuse it.
 */
#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/IDirect3DTexture9.h"
#include "Platform/D3D9/TGAFile.h"
#include "tests/Platform/D3D9TestSupport.h"
#include "tests/Platform/Win32FileTestFolder.h"

#include <cstring>
#include <fstream>

namespace {

// An 18-byte TGA header followed by an image ID of idLength bytes.
std::vector<uint8_t> TgaHeader(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, uint8_t descriptor,
                               uint8_t idLength = 0) {
  // Byte 0 is the ID length, 1 the colour-map flag, 2 the image type, 16 the bits per pixel and 17
  // the descriptor. Width and height are little-endian at 12 and 14: a width of 300 would be
  // stored as 0x2C, 0x01.
  std::vector<uint8_t> out = {idLength, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(width), uint8_t(width >> 8),
                              uint8_t(height), uint8_t(height >> 8), bits, descriptor};
  // The filler is not zero, so a loader that failed to skip the ID would produce visibly wrong
  // texels.
  for (uint8_t i = 0; i < idLength; ++i) out.push_back(0xEE);
  return out;
}

// Derives from the folder fixture, not D3D9DeviceFixture, so it makes and releases its own device.
// TearDown undoes SetUp in reverse: device, entry object, then folder.
class D3D9TGATest : public Win32FileTestFolder {
 protected:
  void SetUp() override {
    Win32FileTestFolder::SetUp();
    CreateTestDevice(D3DDEVTYPE_NULLREF, &m_direct3D, &m_device);
  }
  void TearDown() override {
    m_device->Release();
    m_direct3D->Release();
    Win32FileTestFolder::TearDown();
  }
  // Binary mode keeps bytes such as 0x0A unchanged. The stream closes on return, so the file is
  // complete before a loader opens it.
  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream stream(PathOf(name), std::ios::binary);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The first level's texels of a loaded texture as A8R8G8B8, top row first.
  static std::vector<uint32_t> Texels(IDirect3DTexture9* texture, UINT level) {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(level, &desc);
    D3DLOCKED_RECT locked{};
    texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY);
    std::vector<uint32_t> texels(static_cast<size_t>(desc.Width) * desc.Height);
    // Rows are copied one by one because Pitch may be larger than the texels of a row. The texture
    // must have a four-byte format.
    for (UINT row = 0; row < desc.Height; ++row)
      std::memcpy(texels.data() + row * desc.Width, static_cast<const uint8_t*>(locked.pBits) + row * locked.Pitch,
                  desc.Width * 4);
    texture->UnlockRect(level);
    return texels;
  }

  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
};

// A 2 x 2 image of red, green (top row) and blue, white (bottom row) in
// every kind read, both row orders.
TEST_F(D3D9TGATest, EveryReadKindAndRowOrderLoadsItsTexelsTopRowFirst) {
  const uint32_t expected[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    D3DFORMAT format;
    std::vector<uint32_t> texels;
  };
  // TGA stores a pixel as blue, green, red and then alpha, so 0xFFFF0000 becomes 00 00 FF, plus FF
  // in a 32-bit file.
  auto bgr = [](uint32_t argb, bool alpha) {
    std::vector<uint8_t> out = {uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16)};
    if (alpha) out.push_back(uint8_t(argb >> 24));
    return out;
  };
  auto plain = [&](uint8_t bits, bool topDown, uint8_t idLength) {
    std::vector<uint8_t> file = TgaHeader(2, 2, 2, bits, topDown ? 0x20 : 0x00, idLength);
    // Gives the file's pixel order as indices into expected. Descriptor bit 0x20 means top row
    // first, 0 1 2 3; without it the bottom row leads, 2 3 0 1.
    const int order[4] = {topDown ? 0 : 2, topDown ? 1 : 3, topDown ? 2 : 0, topDown ? 3 : 1};
    for (int i : order) {
      const std::vector<uint8_t> pixel = bgr(expected[i], bits == 32);
      file.insert(file.end(), pixel.begin(), pixel.end());
    }
    return file;
  };
  // RLE, bottom-up: one run of two blue-white raw pixels, then red repeated... as one raw packet of 2.
  std::vector<uint8_t> rle = TgaHeader(10, 2, 2, 24, 0x00);
  // In a packet's first byte the high bit marks a run and the low seven bits hold the count less
  // one: 0x01 is two raw pixels, 0x80 a run of one and 0x83 a run of four.
  rle.push_back(0x01);  // raw packet of 2: blue, white (bottom row)
  for (int i : {2, 3}) {
    const std::vector<uint8_t> pixel = bgr(expected[i], false);
    rle.insert(rle.end(), pixel.begin(), pixel.end());
  }
  rle.push_back(0x00);  // raw packet of 1: red
  for (uint8_t b : bgr(expected[0], false)) rle.push_back(b);
  rle.push_back(0x80);  // run packet of 1: green
  for (uint8_t b : bgr(expected[1], false)) rle.push_back(b);
  // Descriptor 0x28 is top row first (0x20) with 8 alpha bits. The run of four covers both rows of
  // two, so a packet must be able to cross a row's end.
  std::vector<uint8_t> rleRun = TgaHeader(10, 2, 2, 32, 0x28);
  rleRun.push_back(0x83);  // run of 4 half-transparent grey pixels
  for (uint8_t b : {0x40, 0x40, 0x40, 0x80}) rleRun.push_back(b);
  // Type 3 is uncompressed grey: each byte is repeated in red, green and blue with full alpha, so
  // 0x40 loads as 0xFF404040.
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
    // Each row overwrites the same file, so it must be written before the info query and the load.
    WriteBytes("t.tga", c.file);
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFile(PathOf("t.tga").c_str(), &info), D3D_OK);
    EXPECT_EQ(info.Width, 2u);
    EXPECT_EQ(info.Height, 2u);
    EXPECT_EQ(info.MipLevels, 1u);
    EXPECT_EQ(info.Format, c.format);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_TGA);
    IDirect3DTexture9* texture = nullptr;
    // Asks for D3DFMT_A8R8G8B8 whatever the file holds, so that Texels compares a single layout;
    // 24-bit and grey sources then get an alpha of 0xFF.
    ASSERT_EQ(D3DXCreateTextureFromFileExA(m_device, PathOf("t.tga").c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                           D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                           nullptr, &texture),
              D3D_OK);
    EXPECT_EQ(Texels(texture, 0), c.texels);
    texture->Release();
  }
}

// A TGA source converted to R8G8B8 gets a full box-filtered chain in system memory.
TEST_F(D3D9TGATest, ATGASourceConvertsToRGBWithAFullChain) {
  std::vector<uint8_t> file = TgaHeader(2, 4, 2, 32, 0x20);
  // Pixels 0 to 3, the top row, are red and 4 to 7, the bottom row, are blue.
  for (int i = 0; i < 8; ++i)
    for (uint8_t b : {uint8_t(i < 4 ? 0 : 0xFF), uint8_t(0), uint8_t(i < 4 ? 0xFF : 0), uint8_t(0xFF)}) file.push_back(b);
  WriteBytes("t.tga", file);
  IDirect3DTexture9* texture = nullptr;
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXCreateTextureFromFileExA(m_device, PathOf("t.tga").c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                         D3DFMT_R8G8B8, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr,
                                         &texture),
            D3D_OK);
  EXPECT_EQ(info.Width, 4u);
  // The levels are 4 x 2, 2 x 1 and 1 x 1.
  EXPECT_EQ(texture->GetLevelCount(), 3u);
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(2, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_R8G8B8);
  EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(2, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  const auto* texel = static_cast<const uint8_t*>(locked.pBits);
  // Each 2 x 2 block holds two red and two blue pixels, so both channels average 255 / 2 = 127.5
  // and stay there on the last level. The tolerance of 1 allows either rounding. D3DFMT_R8G8B8
  // stores blue first, hence index 0 for blue and 2 for red.
  EXPECT_NEAR(texel[0], 0x80, 1);  // blue: half the pixels
  EXPECT_NEAR(texel[2], 0x80, 1);  // red: the other half
  texture->UnlockRect(2);
  texture->Release();
}

TEST_F(D3D9TGATest, DamagedOrUnreadKindsAreRefusedWithoutReadingPastTheBuffer) {
  std::vector<uint8_t> good = TgaHeader(2, 2, 2, 24, 0);
  // 2 x 2 pixels of 3 bytes need exactly 12 bytes after the header, so removing a single one
  // already makes the data short.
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
  // The 8 bytes added are the right amount for four 16-bit pixels, so only the depth can cause the
  // refusal.
  std::vector<uint8_t> sixteenBits = TgaHeader(2, 2, 2, 16, 0);
  sixteenBits.resize(sixteenBits.size() + 8);
  std::vector<uint8_t> rightToLeft = good;
  // Descriptor bit 0x10 means that pixels run from right to left.
  rightToLeft[17] = 0x10;
  std::vector<uint8_t> zeroWidth = TgaHeader(2, 0, 2, 24, 0);
  std::vector<uint8_t> longRun = TgaHeader(10, 2, 2, 24, 0);
  for (uint8_t b : {0x84, 1, 2, 3}) longRun.push_back(b);  // a run of 5 in 4 pixels
  std::vector<uint8_t> cutRle = TgaHeader(10, 2, 2, 24, 0);
  for (uint8_t b : {0x03, 1, 2, 3, 4}) cutRle.push_back(b);  // raw packet of 4 with one pixel and a bit
  std::vector<uint8_t> greyAt24 = TgaHeader(3, 2, 2, 24, 0);
  greyAt24.resize(greyAt24.size() + 12);
  std::vector<uint8_t> hugeId = good;
  // The pixels would start at 18 + 200 = 218 in a file of 30 bytes.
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
    // The info query must check the pixel data as well: several of these files have a header that
    // is valid by itself.
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(copy.data(), static_cast<UINT>(copy.size()), &info), D3DXERR_INVALIDDATA);
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, copy.data(), static_cast<UINT>(copy.size()), D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
  }
  D3DXIMAGE_INFO info{};
  // The undamaged file passes, so the cases derived from it fail because of their change.
  EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(good.data(), static_cast<UINT>(good.size()), &info), D3D_OK);
}

}  // namespace
