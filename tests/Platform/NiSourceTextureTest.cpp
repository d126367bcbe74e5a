// The kit's texture side: DDS images into pixel data, conversion to RGBA32,
// source textures and cube maps with their flags, preloading and renderer
// data, and the installable texture handler.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>


#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiBinaryStream.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiDX9TextureData.h"
#include "Platform/Gamebryo/NiDevImageConverter.h"
#include "Platform/Gamebryo/NiSourceCubeMap.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiTextureHandler.h"
#include "Platform/Win32/Win32.h"
#include "tests/Platform/D3D9TestSupport.h"
#include "tests/Platform/DDSTestBuilder.h"

namespace {

// A kit binary stream over bytes in memory.
class MemoryBinaryStream : public NiBinaryStream {
 public:
  // Reads go through a function pointer and not a virtual method, so the constructor has to set it
  // before the stream is used.
  explicit MemoryBinaryStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) { m_pfnRead = &ReadBytes; }
  bool IsValid() const override { return true; }
  // The offset is relative to the current position, not to the start.
  void Seek(int32_t offset) override { m_uiAbsoluteCurrentPos += offset; }
  void SetEndianSwap(bool) override {}

 private:
  static uint32_t ReadBytes(NiBinaryStream* stream, void* buffer, uint32_t bytes, const uint32_t*, uint32_t) {
    auto* self = static_cast<MemoryBinaryStream*>(stream);
    // The position is capped at the size before subtracting, because a Seek can go past the end
    // and the unsigned difference would otherwise wrap to a huge count.
    const size_t left = self->m_bytes.size() - std::min<size_t>(self->m_bytes.size(), self->m_uiAbsoluteCurrentPos);
    // Near the end a read is shortened, not refused: with 10 bytes and the position at 8, a
    // request for 4 copies 2 and returns 2.
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(left, bytes));
    std::memcpy(buffer, self->m_bytes.data() + self->m_uiAbsoluteCurrentPos, count);
    self->m_uiAbsoluteCurrentPos += count;
    return count;
  }
  std::vector<uint8_t> m_bytes;
};

// A resource stream as the engine hands it to the kit: counts opens and its life.
class TestResourceStream : public NiResourceStream {
 public:
  TestResourceStream(std::vector<uint8_t> bytes, std::string name, std::atomic<int>* alive)
      : m_bytes(std::move(bytes)), m_name(std::move(name)), m_alive(alive) {
    if (m_alive) ++*m_alive;
  }
  ~TestResourceStream() override {
    if (m_alive) --*m_alive;
  }
  void IncRefCount() override { ++m_references; }
  // The count starts at 0, so the first counted pointer brings it to 1 and the last one to let go
  // deletes the stream. It must therefore be created with new.
  void DecRefCount() override {
    if (--m_references == 0) delete this;
  }
  std::string GetName() override { return m_name; }
  // Each call makes a new stream over a copy of the bytes, starting at position 0, so opening
  // twice gives the whole content twice. Both the number of calls and the last ownBuffer value are
  // kept for the tests.
  NiBinaryStream* OpenBinaryStream(bool ownBuffer) override {
    ++m_opens;
    m_lastOwnBuffer = ownBuffer;
    return new MemoryBinaryStream(m_bytes);
  }
  std::vector<uint8_t> m_bytes;
  std::string m_name;
  // Points to a counter outside the object, or is null. The destructor writes to it, so the
  // counter must outlive the stream.
  std::atomic<int>* m_alive;
  std::atomic<int> m_references{0};
  int m_opens = 0;
  bool m_lastOwnBuffer = false;
};

// Global because the report function is a plain function pointer and has no place for a test
// object.
std::vector<std::string> g_kitReports;
void CaptureKitReport(const char*, int, const char* message) { g_kitReports.push_back(message ? message : ""); }

// Handles the state that is shared by the whole process: the report function, the preloading
// switch and the installed renderer. SetUp puts these tests on a known footing and TearDown undoes
// what they changed, even after a failed assertion.
class NiSourceTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_kitReports.clear();
    m_previousReport = NiAssert::SetReportFunction(&CaptureKitReport);
    NiSourceTexture::SetUsePreloading(true);
  }
  void TearDown() override {
    // The order matters: the renderer is uninstalled before it is destroyed, and destroyed before
    // the device it was built on is released; the Direct3D object goes last.
    NiDX9Renderer::SetRenderer(nullptr);
    m_renderer.reset();
    if (m_device != nullptr) m_device->Release();
    if (m_direct3D != nullptr) m_direct3D->Release();
    // Several tests switch preloading off, so it is switched on again here.
    NiSourceTexture::SetUsePreloading(true);
    NiAssert::SetReportFunction(m_previousReport);
  }
  // A renderer on a system-memory device, installed as the kit's renderer.
  void UseRenderer() {
    // The two interfaces are kept in the fixture because TearDown releases them.
    CreateTestDevice(D3DDEVTYPE_NULLREF, &m_direct3D, &m_device);
    m_renderer = std::make_unique<NiDX9Renderer>(m_device);
    NiDX9Renderer::SetRenderer(m_renderer.get());
  }
  // Returns a plain pointer that nobody counts yet; callers that expect an image put it into an
  // NiPixelDataPtr at once.
  static NiPixelData* Read(const std::vector<uint8_t>& file) {
    NiDevImageConverter converter;
    return converter.ReadImageFromMemory(file.data(), file.size());
  }

  NiAssert::ReportFunction m_previousReport = nullptr;
  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  std::unique_ptr<NiDX9Renderer> m_renderer;
  std::atomic<int> m_streamsAlive{0};
};

TEST_F(NiSourceTextureTest, DDSFilesOfEverySupportedKindReadIntoPixelDataWithTheirMipChains) {
  // Covers full and partial mip chains, sides that are not a power of two (5 x 3 halves to 2 x 1
  // and 1 x 1), block formats whose smallest levels are below one 4 x 4 block, and cube files.
  struct Case {
    D3DFORMAT format;
    uint32_t width, height, levels, faces;
  } cases[] = {
      {D3DFMT_A8R8G8B8, 8, 4, 4, 1}, {D3DFMT_X8R8G8B8, 4, 4, 1, 1}, {D3DFMT_DXT1, 16, 16, 5, 1},
      {D3DFMT_DXT3, 8, 8, 2, 1},     {D3DFMT_DXT5, 4, 8, 4, 1},     {D3DFMT_L8, 5, 3, 3, 1},
      {D3DFMT_A8, 2, 2, 2, 1},       {D3DFMT_DXT1, 8, 8, 4, 6},     {D3DFMT_A8R8G8B8, 4, 4, 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.format));
    const std::vector<uint8_t> file = DDSTest::Build(c.format, c.width, c.height, c.levels, c.faces);
    NiPixelDataPtr pixels = Read(file);
    ASSERT_NE(pixels, nullptr) << NiImageConverter::GetLastError();
    EXPECT_STREQ(NiImageConverter::GetLastError(), "");
    EXPECT_EQ(pixels->GetPixelFormat(), c.format);
    EXPECT_EQ(pixels->GetWidth(), c.width);
    EXPECT_EQ(pixels->GetHeight(), c.height);
    EXPECT_EQ(pixels->GetNumMipmapLevels(), c.levels);
    EXPECT_EQ(pixels->GetNumFaces(), c.faces);
    // Pixel data starts after the 4-byte magic and the 124-byte header.
    size_t offset = 128;
    // A DDS file stores a face with all its levels before the next face, so the face loop must be
    // the outer one for the running offset to fit.
    for (uint32_t face = 0; face < c.faces; ++face) {
      for (uint32_t level = 0; level < c.levels; ++level) {
        const size_t bytes = pixels->GetSizeInBytes(level);
        // Guards the comparison below against reading past the end of the file's bytes.
        ASSERT_LE(offset + bytes, file.size());
        EXPECT_EQ(std::memcmp(pixels->GetPixels(level, face), file.data() + offset, bytes), 0);
        offset += bytes;
      }
    }
    // Nothing may be left over: a wrong level size would show here even if the compared bytes
    // matched.
    EXPECT_EQ(offset, file.size());
  }
}

TEST_F(NiSourceTextureTest, BadDDSFilesAreRefusedWithTheirReason) {
  std::vector<uint8_t> good = DDSTest::Build(D3DFMT_A8R8G8B8, 4, 4, 3);
  std::vector<uint8_t> badMagic = good;
  badMagic[0] = 'X';
  // One byte short is already enough for a refusal.
  std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
  // 60 bytes cannot hold the 128 bytes of magic and header.
  std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 60);
  std::vector<uint8_t> unsupported = good;
  // Header offsets are counted after the 4-byte magic: 76 + 4 is the flags of the pixel format,
  // and 80 + 4 its four-character code.
  unsupported[4 + 76] = 0x04;  // a FOURCC pixel format...
  std::memcpy(&unsupported[4 + 80], "ABCD", 4);  // ...that names nothing
  std::vector<uint8_t> tooManyLevels = DDSTest::Build(D3DFMT_A8R8G8B8, 4, 4, 3);
  // The mip level count: the header now claims 9 levels while the data holds 3. Writing the low
  // byte is enough, as the field is little-endian.
  tooManyLevels[4 + 24] = 9;
  struct Case {
    const std::vector<uint8_t>* file;
    const char* reason;
  } cases[] = {{&badMagic, "bad magic"},
               {&truncated, "the sizes do not match the data"},
               {&headerOnly, "the header is truncated"},
               {&unsupported, "unsupported format"},
               {&tooManyLevels, "the sizes do not match the data"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(Read(*c.file), nullptr);
    // The reason is read through a static call, so it is still there although the converter made
    // inside Read is gone.
    EXPECT_STREQ(NiImageConverter::GetLastError(), c.reason);
  }
  NiDevImageConverter converter;
  EXPECT_EQ(converter.ReadImageFromMemory(nullptr, 0), nullptr);
  EXPECT_STREQ(NiImageConverter::GetLastError(), "the file is empty");
}

TEST_F(NiSourceTextureTest, AnImageFileIsReadThroughTheKitsFileFactory) {
  // The process id keeps test processes that run at the same time from using the same file.
  const std::string path = ::testing::TempDir() + "NiSourceTextureTest_" + std::to_string(GetCurrentProcessId()) + ".dds";
  const std::vector<uint8_t> file = DDSTest::Build(D3DFMT_DXT3, 64, 64, 7);  // larger than one file buffer
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  NiPixelDataPtr pixels = NiImageConverter::GetImageConverter()->ReadImageFile(path.c_str());
  // Removed before the checks, so a failing one leaves no file behind; the second read below then
  // uses the missing file as its error case.
  std::remove(path.c_str());
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->GetNumMipmapLevels(), 7u);
  // In DXT3 a 4 x 4 block takes 16 bytes. The 7 levels have 256 + 64 + 16 + 4 + 1 + 1 + 1 = 343
  // blocks, which makes 5488 bytes.
  EXPECT_EQ(pixels->GetTotalSizeInBytes(), file.size() - 128);
  EXPECT_EQ(NiImageConverter::GetImageConverter()->ReadImageFile(path.c_str()), nullptr);
  EXPECT_STREQ(NiImageConverter::GetLastError(), "the file cannot be opened");
}

TEST_F(NiSourceTextureTest, ConversionToRGBA32StoresRedGreenBlueAlphaBytesForEveryLevel) {
  std::vector<uint8_t> file = DDSTest::Build(D3DFMT_A8R8G8B8, 2, 2, 2);
  // Top-left texel 0xAARRGGBB = 0x80112233 (bytes B G R A in the file).
  file[128] = 0x33;
  file[129] = 0x22;
  file[130] = 0x11;
  file[131] = 0x80;
  NiPixelDataPtr source = Read(file);
  ASSERT_NE(source, nullptr);
  NiPixelDataPtr rgba = NiImageConverter::GetImageConverter()->ConvertPixelData(*source, NiPixelData::kRGBA32);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->GetNumMipmapLevels(), 2u);
  const uint8_t* texel = rgba->GetPixels(0, 0);
  EXPECT_EQ(texel[0], 0x11);
  EXPECT_EQ(texel[1], 0x22);
  EXPECT_EQ(texel[2], 0x33);
  EXPECT_EQ(texel[3], 0x80);
  const uint8_t* last = rgba->GetPixels(1, 0);
  const uint8_t* sourceLast = source->GetPixels(1, 0);
  // The 1 x 1 level is checked through its source: red sits at byte 2 there and blue at byte 0,
  // and both must have changed places.
  EXPECT_EQ(last[0], sourceLast[2]);
  EXPECT_EQ(last[2], sourceLast[0]);
  // DXT blocks decode too.
  NiPixelDataPtr dxt = Read(DDSTest::Build(D3DFMT_DXT1, 8, 8, 1));
  ASSERT_NE(dxt, nullptr);
  NiPixelDataPtr decoded = NiImageConverter::GetImageConverter()->ConvertPixelData(*dxt, NiPixelData::kRGBA32);
  ASSERT_NE(decoded, nullptr);
  // After decoding, a texel takes four bytes: 8 * 8 * 4 = 256, against 32 for the four DXT1
  // blocks.
  EXPECT_EQ(decoded->GetSizeInBytes(0), 8u * 8u * 4u);
}

TEST_F(NiSourceTextureTest, TheDDXFlagFollowsTheNamesExtensionInAnyCase) {
  // Only the last extension counts: "a.ddx.dds" is no DDX, and "ddx" without a dot has no
  // extension at all.
  struct Case {
    const char* name;
    bool ddx;
  } cases[] = {{"textures\\a.ddx", true}, {"textures\\B.DDX", true}, {"a.Ddx", true},
               {"a.dds", false},          {"a.ddx.dds", false},      {"ddx", false}};
  NiSourceTexture::SetUsePreloading(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NiSourceTexturePtr texture = NiSourceTexture::CreateFromPixelData(
        new NiPixelData(4, 4, D3DFMT_A8R8G8B8), c.name, NiTexture::GetDefaultFormatPrefs());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->IsDDX(), c.ddx);
    // Flag bit 0x20 is where the answer is stored, so it must agree with IsDDX.
    EXPECT_EQ((texture->GetFlags() & 0x20) != 0, c.ddx);
    EXPECT_STREQ(texture->GetFilename().c_str(), c.name);
  }
}

TEST_F(NiSourceTextureTest, AStreamTextureTakesTheStaticBitAndWithoutANameTheStreamsNameAndTheDDXArgument) {
  NiSourceTexture::SetUsePreloading(false);
  {
    // The inner scope lets every pointer to the stream go before the count of live streams is
    // checked.
    NiPointer<NiResourceStream> stream = new TestResourceStream({}, "textures\\stream.dds", &m_streamsAlive);
    NiSourceTexturePtr texture =
        NiSourceTexture::CreateFromStream(stream, nullptr, NiTexture::GetDefaultFormatPrefs(), true, true);
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetFilename().c_str(), "textures\\stream.dds");
    EXPECT_TRUE(texture->IsDDX());
    EXPECT_TRUE(texture->GetStatic());
    EXPECT_EQ(texture->GetFlags() & 0x08, 0x08);
    EXPECT_EQ(texture->GetResourceStream(), stream);
    NiSourceTexturePtr named =
        NiSourceTexture::CreateFromStream(stream, "textures\\n.dds", NiTexture::GetDefaultFormatPrefs(), false, true);
    // The same DDX argument but an explicit name: the argument is then ignored.
    ASSERT_NE(named, nullptr);
    EXPECT_FALSE(named->IsDDX());  // the name decides
    EXPECT_FALSE(named->GetStatic());
  }
  EXPECT_EQ(m_streamsAlive.load(), 0);  // destroying the textures released the stream
  EXPECT_TRUE(g_kitReports.empty());
  NiPointer<NiResourceStream> unnamed = new TestResourceStream({}, "", &m_streamsAlive);
  NiSourceTexturePtr texture =
      NiSourceTexture::CreateFromStream(unnamed, nullptr, NiTexture::GetDefaultFormatPrefs(), true, false);
  ASSERT_EQ(g_kitReports.size(), 1u);
  EXPECT_EQ(g_kitReports[0], "Requires name");
}

TEST_F(NiSourceTextureTest, PreloadingMakesTheRendererDataAtOnceAndABadImageMakesNoTexture) {
  UseRenderer();
  // Later counts are compared with this one, so textures that exist already do not matter.
  const uint32_t before = NiSourceTexture::GetSourceTextureCount();
  NiPointer<NiResourceStream> stream =
      new TestResourceStream(DDSTest::Build(D3DFMT_DXT5, 16, 8, 3), "textures\\good.dds", &m_streamsAlive);
  NiSourceTexturePtr texture =
      NiSourceTexture::CreateFromStream(stream, "textures\\good.dds", NiTexture::GetDefaultFormatPrefs(), true, false);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(NiSourceTexture::GetSourceTextureCount(), before + 1);
  // The renderer installed by UseRenderer makes its own kind of data, which is what allows this
  // cast.
  auto* data = static_cast<NiDX9TextureData*>(texture->GetRendererData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetMipmapLevels(), 3u);
  EXPECT_EQ(texture->GetWidth(), 16u);
  EXPECT_EQ(texture->GetHeight(), 8u);
  ASSERT_NE(data->GetD3DTexture(), nullptr);
  EXPECT_EQ(data->GetD3DTexture()->GetFormat(), D3DFMT_DXT5);
  // GetLevel takes the face first and then the level, while GetPixels below takes the level first.
  // Level 2 of 16 x 8 is 4 x 2, a single block.
  const IDirect3DBaseTexture9::Level* level = data->GetD3DTexture()->GetLevel(0, 2);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(std::memcmp(level->bytes.data(), texture->GetSourcePixelData()->GetPixels(2, 0), level->bytes.size()), 0);
  // This was the only pointer to the texture, so it is destroyed and leaves the count.
  texture = nullptr;
  EXPECT_EQ(NiSourceTexture::GetSourceTextureCount(), before);

  std::vector<uint8_t> bad = DDSTest::Build(D3DFMT_A8R8G8B8, 4, 4, 1);
  // Takes away the last texel, so the image no longer fills the size its header gives.
  bad.resize(bad.size() - 4);
  NiPointer<NiResourceStream> badStream = new TestResourceStream(bad, "textures\\bad.dds", &m_streamsAlive);
  EXPECT_EQ(NiSourceTexture::CreateFromStream(badStream, "textures\\bad.dds", NiTexture::GetDefaultFormatPrefs(),
                                              true, false),
            nullptr);
  // The failed texture must not stay in the count either.
  EXPECT_EQ(NiSourceTexture::GetSourceTextureCount(), before);
  EXPECT_EQ(badStream->GetName(), "textures\\bad.dds");
}

TEST_F(NiSourceTextureTest, WithoutPreloadingTheImageIsReadOnFirstUse) {
  NiSourceTexture::SetUsePreloading(false);
  // The plain pointer is kept only to read the counters; the counted one on the next line owns the
  // stream.
  auto* raw = new TestResourceStream(DDSTest::Build(D3DFMT_L8, 4, 4, 3), "", &m_streamsAlive);
  NiPointer<NiResourceStream> stream = raw;
  NiSourceTexturePtr texture =
      NiSourceTexture::CreateFromStream(stream, "textures\\later.dds", NiTexture::GetDefaultFormatPrefs(), true, false);
  ASSERT_NE(texture, nullptr);
  // Creating the texture has not touched the stream, so the open counted further down belongs to
  // CreateRendererData.
  EXPECT_EQ(raw->m_opens, 0);
  EXPECT_EQ(texture->GetSourcePixelData(), nullptr);
  EXPECT_TRUE(texture->CreateRendererData());  // no renderer: the image only
  EXPECT_EQ(raw->m_opens, 1);
  ASSERT_NE(texture->GetSourcePixelData(), nullptr);
  EXPECT_EQ(texture->GetSourcePixelData()->GetNumMipmapLevels(), 3u);
}

TEST_F(NiSourceTextureTest, ACubeMapUsesTheFacesOfACubeFileAndOneImageForAllSixOtherwise) {
  UseRenderer();
  // A cube map file: each face its own.
  auto* cubeFile = new TestResourceStream(DDSTest::Build(D3DFMT_A8R8G8B8, 4, 4, 3, 6), "", &m_streamsAlive);
  NiPointer<NiResourceStream> cubeStream = cubeFile;
  NiSourceCubeMapPtr cube = NiSourceCubeMap::CreateFromStream("textures\\sky_e.dds", cubeStream, m_renderer.get(),
                                                              NiTexture::GetDefaultFormatPrefs(), false, true);
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cubeFile->m_opens, 1);
  EXPECT_FALSE(cubeFile->m_lastOwnBuffer);  // read now: no own buffer
  // The image was read during creation, so the map has no reason to hold on to the stream.
  EXPECT_EQ(cube->GetResourceStream(), nullptr);
  auto* data = static_cast<NiDX9TextureData*>(cube->GetRendererData());
  ASSERT_NE(data, nullptr);
  IDirect3DBaseTexture9* d3d = data->GetD3DTexture();
  EXPECT_EQ(d3d->GetType(), D3DRTYPE_CUBETEXTURE);
  EXPECT_EQ(d3d->GetLevelCount(), 3u);
  for (uint32_t face = 0; face < 6; ++face) {
    // The six faces share one pixel data object; the face index tells which of its faces each one
    // uses.
    EXPECT_EQ(cube->GetFace(face), cube->GetFace(0));
    EXPECT_EQ(cube->GetFaceIndex(face), face);
    const IDirect3DBaseTexture9::Level* level = d3d->GetLevel(face, 1);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->bytes[0], DDSTest::TexelByte(face, 1, 0));
  }

  // A 2D file, static: held as a stream and read when the renderer needs the faces.
  auto* flatFile = new TestResourceStream(DDSTest::Build(D3DFMT_A8R8G8B8, 8, 8, 1), "", &m_streamsAlive);
  NiPointer<NiResourceStream> flatStream = flatFile;
  // The static argument is true here and no renderer is given, so nothing is read yet: no opens
  // and no faces.
  NiSourceCubeMapPtr flat = NiSourceCubeMap::CreateFromStream("textures\\flat_e.dds", flatStream, nullptr,
                                                              NiTexture::GetDefaultFormatPrefs(), true, true);
  ASSERT_NE(flat, nullptr);
  EXPECT_TRUE(flat->GetStatic());
  // For a cube map the DDX argument sets this bit even though the name ends in .dds.
  EXPECT_EQ(flat->GetFlags() & 0x20, 0x20);
  EXPECT_EQ(flatFile->m_opens, 0);
  EXPECT_FALSE(flat->HasFaces());
  // The renderer needs the faces, so this call makes the map read its held stream, once.
  ASSERT_TRUE(m_renderer->CreateCubeMapRendererData(flat));
  EXPECT_EQ(flatFile->m_opens, 1);
  EXPECT_TRUE(flatFile->m_lastOwnBuffer);  // the held stream: own buffer
  IDirect3DBaseTexture9* flatD3D = static_cast<NiDX9TextureData*>(flat->GetRendererData())->GetD3DTexture();
  for (uint32_t face = 0; face < 6; ++face) {
    // A 2D image has only face 0, so the six sides of the cube refer to it and carry the same
    // bytes.
    EXPECT_EQ(flat->GetFaceIndex(face), 0u);
    EXPECT_EQ(flatD3D->GetLevel(face, 0)->bytes[5], DDSTest::TexelByte(0, 0, 5));
  }
  EXPECT_TRUE(m_renderer->CreateCubeMapRendererData(flat));  // already there

  // Reading now an image that is no image makes no map.
  NiPointer<NiResourceStream> junk = new TestResourceStream({'j', 'u', 'n', 'k'}, "", &m_streamsAlive);
  EXPECT_EQ(NiSourceCubeMap::CreateFromStream("textures\\junk_e.dds", junk, m_renderer.get(),
                                              NiTexture::GetDefaultFormatPrefs(), false, true),
            nullptr);
}

// Notes the paths it is asked for and supplies no texture, so a null result together with a noted
// path proves that the request arrived here.
class CountingHandler : public NiTextureHandler {
 public:
  void SetTexture(NiTexture*) override {}
  bool FindTexture(const char*, NiPointer<NiTexture>&) override { return false; }
  uint32_t DemandTexture(const char* path, NiPointer<NiTexture>& texture, bool, bool, uint32_t, bool) override {
    m_paths.push_back(path);
    texture = nullptr;
    return 1;
  }
  std::vector<std::string> m_paths;
};

TEST_F(NiSourceTextureTest, TheKitAsksTheOneInstalledTextureHandlerForTexturesByName) {
  // The handler is one for the whole process, so the test can only start when none is installed.
  ASSERT_EQ(NiTextureHandler::GetInstanceOrNull(), nullptr);
  // Without a handler the request yields null and a report, not a crash.
  EXPECT_EQ(NiSourceTexture::Create("textures\\a.dds"), nullptr);
  ASSERT_EQ(g_kitReports.size(), 1u);
  EXPECT_EQ(g_kitReports[0], "Unset instance pointer.");
  CountingHandler first;
  CountingHandler second;
  EXPECT_TRUE(NiTextureHandler::Install(&first));
  // The second handler is refused and reported, and the first stays in place, as the next request
  // shows.
  EXPECT_FALSE(NiTextureHandler::Install(&second));
  ASSERT_EQ(g_kitReports.size(), 2u);
  EXPECT_EQ(g_kitReports[1], "Not allowed to install two handlers.");
  EXPECT_EQ(NiSourceTexture::Create("textures\\a.dds"), nullptr);
  ASSERT_EQ(first.m_paths.size(), 1u);
  EXPECT_EQ(first.m_paths[0], "textures\\a.dds");
  NiTextureHandler::Uninstall(&second);  // not the installed one: nothing
  EXPECT_EQ(NiTextureHandler::GetInstanceOrNull(), &first);
  // The handlers are local objects and the installed pointer does not own them, so the first must
  // be taken out before it goes out of scope.
  NiTextureHandler::Uninstall(&first);
  EXPECT_EQ(NiTextureHandler::GetInstanceOrNull(), nullptr);
}

}  // namespace
