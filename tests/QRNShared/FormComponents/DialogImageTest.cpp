// Dialog images: the size rules, the mipmap check, grey from alpha, the data
// folder prefix, DXT through the one decoder, JPEG through the picture
// loader, and corrupt files. Fixtures are made in code.

#include "Mondrel/QRNForms/FormComponents/DialogImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/DDSTestBuilder.h"
#include "Platform/JpegTestBuilder.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/FileFinder.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

using JpegTest::Jpeg;

// An output stream does not create folders, so they are made first. Binary mode keeps a 0x0A byte
// in the image from being written as two bytes on Windows.
void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A width x height A8R8G8B8 texture whose every texel is the word given.
std::vector<uint8_t> Flat(uint32_t width, uint32_t height, const std::vector<uint32_t>& texels) {
  std::vector<uint8_t> file = DDSTest::Build(D3DFMT_A8R8G8B8, width, height, 1);
  // With a single mip level the pixels are the last width * height * 4 bytes, so counting back
  // from the end needs no knowledge of the header size.
  const size_t start = file.size() - size_t(width) * height * 4;
  for (size_t i = 0; i < size_t(width) * height; ++i) {
    // The list repeats over the picture: one entry fills it, and two entries in a 2x1 picture give
    // one texel each. The list must not be empty, because the remainder would divide by zero.
    const uint32_t t = texels[i % texels.size()];
    // The low byte goes first, so 0x80112233 is stored as 33 22 11 80: blue, green, red, alpha.
    for (int b = 0; b < 4; ++b) file[start + i * 4 + size_t(b)] = uint8_t(t >> (8 * b));
  }
  return file;
}

class DialogImageTest : public ::testing::Test {
 protected:
  // The data folder is a search folder, as start-up makes it.
  void SetUp() override { m_finder.AddSearchFolder("Data"); }
  // Files land below the search folder Data, which is why the paths passed to Load start at
  // Textures.
  void Put(const char* name, const std::vector<uint8_t>& bytes) { Write(m_folder.GetPath() / "Data/Textures" / name, bytes); }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  FileFinder m_finder{false};
};

}  // namespace

TEST_F(DialogImageTest, SizeRulesMipmapsAndPrefixDecideWhatLoads) {
  Put("Icon64.dds", Flat(64, 64, {0xFF102030u}));
  Put("Icon65.dds", Flat(65, 64, {0xFF102030u}));
  // A full chain for 16x16 is 16, 8, 4, 2, 1, the five levels named in the warning.
  Put("Chain.dds", DDSTest::Build(D3DFMT_A8R8G8B8, 16, 16, 5));
  struct Case {
    const char* path;
    // A positive rule is the largest side allowed, a negative one the exact size of both sides,
    // and 0 accepts any size.
    int32_t rule;
    bool rejectMipmaps;
    uint32_t width;  // 0: empty
    const char* warning;
  };
  // With rule -65 the 65x64 picture has the right width and still fails on its height. A leading
  // data folder is accepted in any case, and a path that names no file gives an empty image
  // without a warning.
  const Case cases[] = {
      {"Textures\\Icon64.dds", 64, false, 64, nullptr},
      {"Textures\\Icon65.dds", 64, false, 0,
       "Icon/Texture file 'Textures\\Icon65.dds' (65x64) incorrect size. Image must be 64x64 or less."},
      {"Textures\\Icon64.dds", -64, false, 64, nullptr},
      {"Textures\\Icon65.dds", -65, false, 0,
       "Icon/Texture file 'Textures\\Icon65.dds' (65x64) incorrect size. Image must be 65x65."},
      {"Textures\\Icon64.dds", 0, true, 64, nullptr},
      {"Textures\\Chain.dds", 0, true, 0, "Icon/Texture file 'Textures\\Chain.dds' has 5 mipmaps but it shouldn't have any."},
      {"Textures\\Chain.dds", 0, false, 16, nullptr},
      {"DATA\\Textures\\Icon64.dds", 64, false, 64, nullptr},
      {"Textures\\Gone.dds", 0, false, 0, "Icon file \"Textures\\Gone.dds\" not found."},
      {"Textures\\", 0, false, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Reports of earlier rows would spoil both the count of 1 and the check that nothing was
    // reported.
    m_reports.m_reports.clear();
    DialogImage image;
    image.Load(c.path, c.rule, c.rejectMipmaps, false);
    EXPECT_EQ(image.GetWidth(), c.width);
    EXPECT_EQ(image.IsEmpty(), c.width == 0);
    if (c.warning != nullptr) {
      EXPECT_EQ(m_reports.Count(c.warning, int(WarningCategory::Textures)), 1);
    } else {
      EXPECT_TRUE(m_reports.m_reports.empty());
    }
  }
}

TEST_F(DialogImageTest, PixelBlockHoldsTheTopDownHeaderAndBGRAPixels) {
  Put("Two.dds", Flat(2, 1, {0x80112233u, 0x40445566u}));
  DialogImage image;
  image.Load("Textures\\Two.dds", 0, false, false);
  ASSERT_FALSE(image.IsEmpty());
  const uint8_t* block = image.GetBlock();
  BITMAPINFOHEADER header;
  std::memcpy(&header, block, sizeof(header));
  EXPECT_EQ(header.biSize, 40u);
  EXPECT_EQ(header.biWidth, 2);
  // A negative height marks the rows as stored from the top down.
  EXPECT_EQ(header.biHeight, -1);
  EXPECT_EQ(header.biPlanes, 1);
  EXPECT_EQ(header.biBitCount, 32);
  EXPECT_EQ(header.biCompression, DWORD(BI_RGB));
  const uint8_t expected[8] = {0x33, 0x22, 0x11, 0x80, 0x66, 0x55, 0x44, 0x40};
  // The pixels follow the 40-byte header directly and keep their alpha bytes.
  EXPECT_EQ(std::memcmp(block + 40, expected, 8), 0);
  // A mask that is white everywhere shows its alpha as grey; a mixed one keeps its colours.
  Put("Mask.dds", Flat(2, 1, {0x20FFFFFFu, 0xE0FFFFFFu}));
  image.Load("Textures\\Mask.dds", 0, false, true);
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF202020u);
  EXPECT_EQ(image.GetPixel(1, 0), 0xFFE0E0E0u);
  // The same image object is loaded again, so each Load has to replace the earlier picture.
  image.Load("Textures\\Two.dds", 0, false, true);
  EXPECT_EQ(image.GetPixel(1, 0), 0x40445566u);
}

TEST_F(DialogImageTest, CompressedTexturesDecodeThroughTheImageConverter) {
  // One DXT1 block: colour 0 pure red, colour 1 pure blue, every texel colour 0.
  std::vector<uint8_t> file = DDSTest::Build(D3DFMT_DXT1, 4, 4, 1);
  // The colours are little-endian 5-6-5 words: 00 F8 is 0xF800, all red bits, and 1F 00 is 0x001F,
  // all blue bits. The four zero bytes pick colour 0 for all 16 texels.
  const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
  std::copy(block, block + 8, file.end() - 8);
  Put("Red.dds", file);
  DialogImage image;
  // Rule -4 demands exactly 4x4 and mipmaps are refused. The file meets both with its single
  // level.
  image.Load("Textures\\Red.dds", -4, true, false);
  ASSERT_EQ(image.GetWidth(), 4u);
  EXPECT_EQ(image.GetPixel(3, 3), 0xFFFF0000u);
}

TEST_F(DialogImageTest, JpegPicturesShowAndCorruptFilesWarn) {
  Put("Photo.jpg", Jpeg(8, 6, 0, 0, 255));
  DialogImage image;
  image.Load("Textures\\Photo.jpg", 0, false, false);
  ASSERT_EQ(image.GetWidth(), 8u);
  EXPECT_EQ(image.GetHeight(), 6u);
  const uint32_t pixel = image.GetPixel(7, 5);
  // JPEG is lossy, so the colour is checked against limits and not for an exact value.
  EXPECT_GE(pixel & 0xFF, 0xF0u);          // blue
  EXPECT_LE((pixel >> 16) & 0xFF, 0x10u);  // red
  EXPECT_TRUE(m_reports.m_reports.empty());

  std::vector<uint8_t> cut = Jpeg(64, 64, 10, 200, 30);
  // The file exists and still begins like a JPEG, so the failure has to come from decoding.
  cut.resize(cut.size() / 2);
  Put("Cut.jpg", cut);
  // Only the four signature bytes and three more, far too short for a DDS header.
  Put("Noise.dds", {'D', 'D', 'S', ' ', 1, 2, 3});
  for (const char* path : {"Textures\\Cut.jpg", "Textures\\Noise.dds"}) {
    SCOPED_TRACE(path);
    m_reports.m_reports.clear();
    image.Load(path, 0, false, false);
    // The image held the photo before this loop, so a failed load must also clear the old picture.
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(m_reports.Count(std::string("Could not convert icon file \"") + path + "\" to RGBA32.",
                              int(WarningCategory::Textures)),
              1);
  }
  // An empty image draws nothing and is safe to draw.
  DRAWITEMSTRUCT item = {};
  // The zeroed item has no device context to draw on, and the image is empty after the failed
  // loads above.
  image.Draw(item);
}
