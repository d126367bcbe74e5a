// The texture atlas builder: options, loading, packing, shrinking, DDS
// pages, the LOD build's atlas driver and its log.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QXMain/NVTextureAtlas/AtlasList.h"
#include "QXMain/NVTextureAtlas/AtlasOptions.h"
#include "QXMain/NVTextureAtlas/Packer.h"
#include "QXMain/NVTextureAtlas/TextureAtlas2D.h"
#include "QXMain/NVTextureAtlas/TextureAtlasVolume.h"
#include "QXMain/NVTextureAtlas/TextureObject.h"
#include "QXMain/QXTextureAtlasList.h"
#include "tests/Platform/D3D9TestSupport.h"

namespace {

// A texel that tells the texture and the place it came from.
uint32_t SourceTexel(uint32_t id, uint32_t x, uint32_t y) { return 0xFF000000u | (id << 16) | ((y & 0xFF) << 8) | (x & 0xFF); }

// The options point into their argument list, so every list is kept for the whole run.
bool Parse(AtlasOptions& options, std::vector<const char*> list, std::string* errors = nullptr) {
  // Nodes of a std::list stay where they are as later calls append, so two option sets parsed one
  // after the other can be used side by side. Just the pointer arrays are kept here; the
  // characters they point to belong to the caller, so a string passed through c_str() has to live
  // as long as the options are in use.
  static std::list<std::vector<const char*>> kept;
  std::vector<const char*>& arguments = kept.emplace_back(std::move(list));
  // Slot 0 holds the program name, as in main's argv, so {"-o", "out", "a.dds"} reaches the parser
  // as four arguments. The insertion has to come before size() and data() are read, because it can
  // reallocate the array.
  arguments.insert(arguments.begin(), "TextureAtlasTool.exe");
  // GoogleTest allows one stderr capture at a time, so a test must not call Parse while its own
  // capture is open. The parser's output is swallowed unless the caller passes errors.
  testing::internal::CaptureStderr();
  const bool ok = options.Parse(static_cast<int32_t>(arguments.size()), arguments.data());
  const std::string text = testing::internal::GetCapturedStderr();
  if (errors != nullptr) *errors = text;
  return ok;
}

// Gives each test its own temporary folder beside the device, so the DDS files of one test cannot
// be picked up by another. The helpers write textures whose texels encode their origin, which lets
// a test prove from pixels alone which source landed where.
class TextureAtlasTest : public D3D9DeviceFixture {
 protected:
  void SetUp() override {
    // The tests create, lock, save and load textures but draw nothing, so a null reference device
    // is enough.
    CreateDevice(D3DDEVTYPE_NULLREF);
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/geob_atlas_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
  }
  void TearDown() override {
    // Removes the sources and every page a test saved along with the folder, then lets the base
    // fixture undo its part, in the reverse order of SetUp.
    std::filesystem::remove_all(m_folder);
    D3D9DeviceFixture::TearDown();
  }

  // Writes a width x height A8R8G8B8 DDS file of texels SourceTexel(id, x, y).
  std::string WriteSource(const std::string& name, uint32_t id, uint32_t width, uint32_t height) {
    // The system memory pool can be locked and saved directly. The file gets a single level, so
    // any further levels seen after Load were made during loading.
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(m_device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &texture, nullptr), D3D_OK);
    // The failed creation is already recorded by the EXPECT above; returning an empty path avoids
    // calling through a null pointer.
    if (texture == nullptr) return {};
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (uint32_t y = 0; y < height; ++y) {
      // Rows are stepped by Pitch because the driver may pad them beyond width * 4 bytes.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
      // Texture 1 at x = 5, y = 3 stores 0xFF010305. Coordinates keep their low 8 bits, so the
      // pattern repeats every 256 texels, and ids should stay below 256 to remain distinct.
      for (uint32_t x = 0; x < width; ++x) row[x] = SourceTexel(id, x, y);
    }
    texture->UnlockRect(0);
    const std::string path = m_folder + "/" + name;
    EXPECT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_DDS, texture, nullptr), D3D_OK);
    // CreateTexture handed over one reference; the saved file does not depend on the texture any
    // more.
    texture->Release();
    return path;
  }

  // The file name is derived from the id, so using an id again in one test overwrites the earlier
  // file. The limit bounds the longer side, and the default of 4096 leaves the sizes used here
  // unscaled. The caller owns the result and must keep it alive while an atlas or list works with
  // the raw pointer.
  std::unique_ptr<TextureObject> LoadSource(uint32_t id, uint32_t width, uint32_t height, int32_t limit = 4096) {
    const std::string path = WriteSource("source" + std::to_string(id) + ".dds", id, width, height);
    auto texture = std::make_unique<TextureObject>(m_device, path.c_str());
    EXPECT_EQ(texture->Load(limit), D3D_OK);
    return texture;
  }

  // Reads one 32-bit texel. A failed lock gives 0, which can't be mistaken for a source texel
  // because SourceTexel sets the alpha byte to 0xFF.
  static uint32_t Texel(IDirect3DTexture9* texture, uint32_t x, uint32_t y, uint32_t level = 0) {
    D3DLOCKED_RECT locked{};
    if (texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK) return 0;
    const uint32_t value =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch)[x];
    texture->UnlockRect(level);
    return value;
  }

  // Every level's bytes of a 2D texture.
  static std::vector<std::vector<uint8_t>> Levels(IDirect3DTexture9* texture) {
    std::vector<std::vector<uint8_t>> levels;
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
      D3DSURFACE_DESC desc{};
      texture->GetLevelDesc(level, &desc);
      D3DLOCKED_RECT locked{};
      // Stopping early leaves fewer levels in the result, so comparing with a complete texture
      // fails on the count.
      if (texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK) break;
      std::vector<uint8_t> bytes;
      for (UINT y = 0; y < desc.Height; ++y) {
        const auto* row = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch;
        // Copies the texels of the row without its padding, so two textures with different pitches
        // still compare equal. The factor 4 makes this valid for 32-bit formats.
        bytes.insert(bytes.end(), row, row + desc.Width * 4);
      }
      texture->UnlockRect(level);
      levels.push_back(std::move(bytes));
    }
    return levels;
  }

  // Takes the level count and format from the file, so a test sees what was saved and not a chain
  // generated on loading. The default size rounds up to powers of two, which changes nothing for
  // the power-of-two pages loaded here. The caller releases the texture, which is null when
  // loading fails.
  IDirect3DTexture9* LoadFile(const std::string& path) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromFileExA(m_device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FROM_FILE, 0,
                                           D3DFMT_UNKNOWN, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                           nullptr, &texture),
              D3D_OK);
    return texture;
  }

  // Has no trailing slash, so each path built from it adds its own.
  std::string m_folder;
};

// --- options -------------------------------------------------------------

TEST(AtlasOptionsTest, ArgumentListsPassOrFailWithTheirMessages) {
  struct Case {
    std::vector<const char*> arguments;
    bool ok;
    const char* message;  // expected in standard error ("" for none)
  };
  // The rows pin rules that are easy to break: option names match in any case (-WIDTH), numbers
  // may be hexadecimal (0x100), and options end at the first file name, so {"a.dds", "-o", "out"}
  // fails as if -o had not been given. Warnings and -h leave the result true.
  const Case cases[] = {
      {{"-WIDTH", "256", "-o", "out", "a.dds"}, true, ""},
      {{"-width", "1", "-o", "out", "a.dds"}, false, "*** Error: -width <w> option requires argument to be an integer greater than 1."},
      {{"-width", "300", "-o", "out", "a.dds"}, false, "*** Error: -width <w> option requires argument to be a power of 2."},
      {{"-height", "0x100", "-o", "out", "a.dds"}, true, ""},
      {{"-height", "abc", "-o", "out", "a.dds"}, false, "-height <h> option requires argument to be an integer greater than 1."},
      {{"-volume", "-nomipmap", "-depth", "8", "-o", "out", "a.dds"}, true, ""},
      {{"-volume", "-o", "out", "a.dds"}, false, "*** Error: -volume option requires -nomipmap option to be set."},
      {{"-depth", "8", "-o", "out", "a.dds"}, true, "Warning: -depth <d> specified, yet -volume is not specified: ignoring -depth <d>"},
      {{"-volume", "-nomipmap", "-width", "64", "-o", "out", "a.dds"}, true,
       "Warning: -volume currently uses the passed in texture's width and thus ignores -width <w>"},
      {{"-o", "out"}, false, "*** Error: No texture filenames specified."},
      {{"a.dds"}, false, "*** Error: -o <filename> option has to be set."},
      {{"-halftexel", "a.dds"}, false, "*** Error: -o <filename> option has to be set."},
      {{"-o", "out", "-h", "a.dds"}, true, "Usage: TextureAtlasTool.exe -h -help -? -nomipmap"},
      {{"-o", "first", "-o", "out", "a.dds"}, true, "Warning: Option '-o <filename>' specified multiple times on the cmd-line:\nWarning:          Only keeping the last value.\n"},
      {{"a.dds", "-o", "out"}, false, "-o <filename> option has to be set."},
      {{"-o"}, false, "No texture filenames specified."},
      {{"a.dds", "-width"}, false, "-o <filename> option has to be set."},
  };
  for (const Case& c : cases) {
    // A fresh object for each row keeps options set by one row from leaking into the next.
    AtlasOptions options;
    std::string errors;
    const bool ok = Parse(options, c.arguments, &errors);
    std::string line;
    // Joins the arguments so that a failure names the row it came from.
    for (const char* argument : c.arguments) line += std::string(argument) + " ";
    EXPECT_EQ(ok, c.ok) << line << errors;
    EXPECT_EQ(options.IsOk(), c.ok) << line;
    // Looks for the message anywhere in the output, as the parser may print more than one. An
    // empty message is found in any text, which is why silence needs the separate check below.
    EXPECT_NE(errors.find(c.message), std::string::npos) << line << "\n" << errors;
    if (c.ok && std::string(c.message).empty()) {
      EXPECT_EQ(errors, "") << line;
    }
  }
}

TEST(AtlasOptionsTest, RecordsOptionsArgumentsAndFileNames) {
  AtlasOptions options;
  // Option parsing stops at a.dds, so the later -nomipmap is recorded as a file name. The three
  // names are therefore a.dds, -nomipmap and b.dds.
  ASSERT_TRUE(Parse(options, {"-o", "first", "-WIDTH", "256", "-o", "out", "a.dds", "-nomipmap", "b.dds"}));
  EXPECT_TRUE(options.IsSet(AtlasOptions::kWidth));
  EXPECT_STREQ(options.GetArgument(AtlasOptions::kWidth, 0), "256");
  // -width takes one argument, so index 1 is past its end and gives null instead of the next word
  // on the command line.
  EXPECT_EQ(options.GetArgument(AtlasOptions::kWidth, 1), nullptr);
  EXPECT_STREQ(options.GetArgument(AtlasOptions::kOutput, 0), "out");  // the later use wins
  EXPECT_FALSE(options.IsSet(AtlasOptions::kNoMipmap));                // after a file name: a file name
  ASSERT_EQ(options.GetFileNameCount(), 3);
  EXPECT_STREQ(options.GetFileName(0), "a.dds");
  EXPECT_STREQ(options.GetFileName(2), "b.dds");
  EXPECT_EQ(options.GetFileName(3), nullptr);
  // Numbers that name no option, on either side of the range, must read as unset and without
  // arguments.
  EXPECT_FALSE(options.IsSet(10));
  EXPECT_FALSE(options.IsSet(-1));
  EXPECT_EQ(options.GetArgument(10, 0), nullptr);
  // A flag that takes no argument gives null even for index 0.
  EXPECT_EQ(options.GetArgument(AtlasOptions::kHalfTexel, 0), nullptr);
}

TEST(AtlasOptionsTest, UsageTextListsEveryOption) {
  testing::internal::CaptureStderr();
  AtlasOptions::PrintUsage();
  const std::string text = testing::internal::GetCapturedStderr();
  // rfind with a start position of 0 can match at the very beginning or not at all, so this checks
  // a prefix. The second search below accepts its text anywhere.
  EXPECT_EQ(text.rfind("\nUsage: TextureAtlasTool.exe -h -help -? -nomipmap -volume -halftexel -width <w> -height <h> "
                       "-depth <d> -o <filename> <img1> <img2> ...\n   -h              prints this usage help\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("   -o <filename>   mandatory option that specifies output filename\n\nFor example: "
                      "TextureAtlasTool.exe -halftexel -o Default Textures\\*.png\n\n"),
            std::string::npos)
      << text;
}

// --- coordinates ---------------------------------------------------------

// An atlas of a fixed size, for the coordinate arithmetic alone.
class FixedAtlas : public TextureObject {
 public:
  // Needs no device or loaded texture, because the two overrides supply the size that coordinates
  // are divided by.
  FixedAtlas(uint32_t width, uint32_t height) : TextureObject(nullptr, "fixed"), m_width(width), m_height(height) {}
  uint32_t GetWidth() const override { return m_width; }
  uint32_t GetHeight() const override { return m_height; }

 private:
  uint32_t m_width;
  uint32_t m_height;
};

TEST(TextureObjectTest, AtlasCoordinatesTakeTheHalfTexelInsetWhenAsked) {
  AtlasOptions plain;
  AtlasOptions half;
  ASSERT_TRUE(Parse(plain, {"-o", "out", "a.dds"}));
  ASSERT_TRUE(Parse(half, {"-halftexel", "-o", "out", "a.dds"}));
  FixedAtlas atlas(256, 256);
  TextureObject texture(nullptr, "a.dds");
  // Places a 64 x 64 texture at x = 64, y = 0 in slice 0, so its exact horizontal range in the
  // 256-wide atlas is 0.25 to 0.5.
  texture.SetPlace(&atlas, 64, 0, 64, 64, 0);
  const TextureObject::Coordinates inset = texture.GetAtlasCoordinates(half);
  // The inset moves each edge inwards by half an atlas texel, 0.5 / 256. The offset grows by that
  // much and the scale loses twice as much: the range runs from 0.251953125 to 0.498046875, inside
  // the exact 0.25 to 0.5.
  EXPECT_FLOAT_EQ(inset.uOffset, 0.25f + 0.5f / 256.0f);
  EXPECT_FLOAT_EQ(inset.uScale, 0.25f - 1.0f / 256.0f);
  EXPECT_FLOAT_EQ(inset.vOffset, 0.5f / 256.0f);
  EXPECT_FLOAT_EQ(inset.vScale, 0.25f - 1.0f / 256.0f);
  // The same placed texture gives exact coordinates under the other options, so the inset is
  // worked out per call and not stored with the place.
  const TextureObject::Coordinates exact = texture.GetAtlasCoordinates(plain);
  EXPECT_FLOAT_EQ(exact.uOffset, 0.25f);
  EXPECT_FLOAT_EQ(exact.vOffset, 0.0f);
  EXPECT_FLOAT_EQ(exact.uScale, 0.25f);
}

TEST_F(TextureAtlasTest, AnUnplacedTextureSpansItselfInsetByHalfATexel) {
  AtlasOptions half;
  ASSERT_TRUE(Parse(half, {"-halftexel", "-o", "out", "a.dds"}));
  auto texture = LoadSource(1, 64, 32);
  // Without an atlas the texture's own size is the divisor, and the axes differ: for 64 x 32 the
  // offsets are 0.0078125 and 0.015625, and the scales 0.984375 and 0.96875.
  const TextureObject::Coordinates c = texture->GetAtlasCoordinates(half);
  EXPECT_FLOAT_EQ(c.uOffset, 0.5f / 64.0f);
  EXPECT_FLOAT_EQ(c.vOffset, 0.5f / 32.0f);
  EXPECT_FLOAT_EQ(c.uScale, 1.0f - 1.0f / 64.0f);
  EXPECT_FLOAT_EQ(c.vScale, 1.0f - 1.0f / 32.0f);
}

// --- loading -------------------------------------------------------------

TEST_F(TextureAtlasTest, LoadingScalesToTheLimitKeepingTheAspect) {
  struct Case {
    uint32_t width, height;
    int32_t limit;
    uint32_t expectedWidth, expectedHeight;
  };
  // The longer side is brought down to the limit and the other follows by the same ratio: 1024 x
  // 512 with limit 256 is divided by 4 and gives 256 x 128. Textures within the limit are not
  // enlarged, and a limit of 0 still leaves one texel on each side.
  const Case cases[] = {{1024, 512, 256, 256, 128}, {512, 1024, 256, 128, 256}, {64, 64, 256, 64, 64},
                        {512, 2, 256, 256, 1}, {256, 256, 0, 1, 1}};
  uint32_t id = 1;
  for (const Case& c : cases) {
    auto texture = LoadSource(id++, c.width, c.height, c.limit);
    EXPECT_EQ(texture->GetWidth(), c.expectedWidth) << c.width << "x" << c.height << " limit " << c.limit;
    EXPECT_EQ(texture->GetHeight(), c.expectedHeight) << c.width << "x" << c.height << " limit " << c.limit;
    EXPECT_EQ(texture->GetFormat(), D3DFMT_A8R8G8B8);
    EXPECT_EQ(texture->GetKind(), TextureObject::Kind::Source);
    // A 1 x 1 texture has a single level, so the chain can be checked just for larger results.
    if (c.expectedWidth > 1) {
      EXPECT_GT(texture->GetTexture()->GetLevelCount(), 1u);  // a full chain
    }
  }
}

TEST_F(TextureAtlasTest, AMissingFileReportsTheFailureAndLeavesNoTexture) {
  TextureObject texture(m_device, (m_folder + "/missing.dds").c_str());
  // A failed load has to show in three ways: the returned code, a message with the full path, and
  // an object that still answers with no texture and an unknown format.
  testing::internal::CaptureStderr();
  EXPECT_NE(texture.Load(256), D3D_OK);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("*** Error: 读取纹理 " + m_folder + "/missing.dds 失败。"), std::string::npos) << errors;
  EXPECT_EQ(texture.GetTexture(), nullptr);
  EXPECT_EQ(texture.GetFormat(), D3DFMT_UNKNOWN);
}

TEST(TextureObjectTest, FormatTablesMatchTheAtlasFormats) {
  // Covers block-compressed, packed and plain colour formats on the accepted side. YUY2 is refused
  // although the similarly packed G8R8_G8B8 is accepted, and a depth format is refused too.
  EXPECT_TRUE(TextureObject::IsAtlas2DFormat(D3DFMT_DXT1));
  EXPECT_TRUE(TextureObject::IsAtlas2DFormat(D3DFMT_G8R8_G8B8));
  EXPECT_TRUE(TextureObject::IsAtlas2DFormat(D3DFMT_A8R8G8B8));
  EXPECT_TRUE(TextureObject::IsAtlas2DFormat(D3DFMT_CxV8U8));
  EXPECT_FALSE(TextureObject::IsAtlas2DFormat(D3DFMT_YUY2));
  EXPECT_FALSE(TextureObject::IsAtlas2DFormat(D3DFMT_D16));
  EXPECT_FALSE(TextureObject::IsAtlas2DFormat(static_cast<D3DFORMAT>(37)));
  // Block-compressed formats are averaged over their 4 x 4 blocks: a DXT1 block has 8 bytes, or 64
  // bits for 16 texels, which is 4 each. A DXT5 block has 16 bytes, which is 8 each.
  EXPECT_EQ(TextureObject::GetBitsPerTexel(D3DFMT_DXT1), 4u);
  EXPECT_EQ(TextureObject::GetBitsPerTexel(D3DFMT_DXT5), 8u);
  EXPECT_EQ(TextureObject::GetBitsPerTexel(D3DFMT_R8G8B8), 24u);
  EXPECT_EQ(TextureObject::GetBitsPerTexel(D3DFMT_A8R8G8B8), 32u);
  EXPECT_EQ(TextureObject::GetBitsPerTexel(D3DFMT_UYVY), 16u);
  EXPECT_EQ(TextureObject::GetBitsPerTexel(D3DFMT_A16B16G16R16F), 64u);
  EXPECT_EQ(TextureObject::GetBitsPerTexel(D3DFMT_A32B32G32R32F), 128u);
  // Zero is the answer for a format the table does not hold, so a caller must not divide by the
  // result unchecked.
  EXPECT_EQ(TextureObject::GetBitsPerTexel(D3DFMT_D16), 0u);
  EXPECT_EQ(TextureObject::GetBitsPerTexel(static_cast<D3DFORMAT>(40)), 16u);  // A8P8
  EXPECT_EQ(TextureObject::GetBitsPerTexel(static_cast<D3DFORMAT>(41)), 8u);   // P8
  EXPECT_EQ(TextureObject::GetBitsPerTexel(static_cast<D3DFORMAT>(0)), 0u);
}

TEST(PackerRectangleTest, OverlapIsFullIntersection) {
  // The fields run x0, x1, y0, y1, and the upper bounds are exclusive: sharing an edge is no
  // overlap, so tiles may sit flush. The candidate spanning in x crosses this rectangle though
  // neither has a corner inside the other, so testing corners alone would miss it.
  const PackerRectangle placed{0, 10, 0, 10};
  const struct {
    PackerRectangle candidate;
    bool overlaps;
  } cases[] = {
      {{5, 15, 5, 15}, true},
      {{10, 20, 0, 10}, false},  // touching along x = 10
      {{-5, 15, 2, 8}, true},    // spanning it in x
      {{-5, 15, -5, 15}, true},  // spanning it both ways
      {{2, 8, 2, 8}, true},      // inside it
      {{0, 10, 10, 20}, false},  // touching along y = 10
  };
  for (const auto& c : cases) EXPECT_EQ(placed.Intersects(c.candidate), c.overlaps) << c.candidate.x0;
}

TEST(QXTextureAtlasListTest, EntriesAreFoundByEitherNameFirstAddedFirst) {
  QXTextureAtlasList atlas;
  EXPECT_EQ(FindAtlasEntryRect(atlas, "a.dds"), nullptr);
  // The reference is finished with before the next AddEntry, since adding could move the entries.
  QXTextureAtlasList::Entry& renamed = atlas.AddEntry("textures\\rock.dds", 256);
  EXPECT_EQ(renamed.secondName, "textures\\rock.dds");
  renamed.secondName = "rock";
  renamed.uMaximum = 0.5f;
  atlas.AddEntry("grass.dds", 256).uMaximum = 0.25f;
  atlas.AddEntry("grass.dds", 256).uMaximum = 0.75f;
  ASSERT_NE(FindAtlasEntryRect(atlas, "rock"), nullptr);
  EXPECT_EQ(FindAtlasEntryRect(atlas, "rock")->uMaximum, 0.5f);
  // Compares pointers, so both names must lead to the very same entry and not just to equal
  // values.
  EXPECT_EQ(FindAtlasEntryRect(atlas, "textures\\rock.dds"), FindAtlasEntryRect(atlas, "rock"));
  // With two entries of one name the first added wins, hence 0.25 and not 0.75.
  EXPECT_EQ(FindAtlasEntryRect(atlas, "grass.dds")->uMaximum, 0.25f);
  // Entry names are matched with case, unlike the option names.
  EXPECT_EQ(FindAtlasEntryRect(atlas, "GRASS.DDS"), nullptr);
}

// --- packing -------------------------------------------------------------

TEST_F(TextureAtlasTest, SixteenTilesFillAnAtlasRowByRowAndTheSeventeenthOpensANewOne) {
  AtlasOptions options;
  const std::string out = m_folder + "/tiles";
  ASSERT_TRUE(Parse(options, {"-width", "256", "-height", "256", "-o", out.c_str(), "a.dds"}));
  // Holds the textures alive while the list and its atlases work with the raw pointers gathered
  // beside it.
  std::vector<std::unique_ptr<TextureObject>> owned;
  std::vector<TextureObject*> textures;
  for (uint32_t i = 0; i < 17; ++i) {
    owned.push_back(LoadSource(i + 1, 64, 64));
    textures.push_back(owned.back().get());
  }
  AtlasList list(options, 1);
  list.Insert(0, textures);
  const std::vector<TextureObject*> atlases = list.GetAtlases(0);
  ASSERT_EQ(atlases.size(), 2u);
  for (int32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(textures[i]->GetAtlas(), atlases[0]);
    // A 256-wide page takes 256 / 64 = 4 tiles in a row. Tile 6, for example, belongs at x = (6 %
    // 4) * 64 = 128 and y = (6 / 4) * 64 = 64.
    EXPECT_EQ(textures[i]->GetX(), (i % 4) * 64) << i;
    EXPECT_EQ(textures[i]->GetY(), (i / 4) * 64) << i;
  }
  EXPECT_EQ(textures[16]->GetAtlas(), atlases[1]);
  EXPECT_EQ(textures[16]->GetX(), 0);
  EXPECT_STREQ(atlases[0]->GetFileName(), (out + "0.dds").c_str());
  EXPECT_STREQ(atlases[1]->GetFileName(), (out + "1.dds").c_str());
  // The cast holds because the options lack -volume, so the list makes 2D atlases. Sixteen tiles
  // of 64 x 64 cover all 65536 texels of the page.
  EXPECT_EQ(static_cast<TextureAtlas2D*>(atlases[0])->GetPacker()->GetFreeTexelCount(), 0);
}

TEST_F(TextureAtlasTest, ATextureAfterALargerOneJumpsPastIt) {
  AtlasOptions options;
  ASSERT_TRUE(Parse(options, {"-width", "512", "-height", "512", "-o", "unused", "a.dds"}));
  auto large = LoadSource(1, 128, 128);
  auto small = LoadSource(2, 64, 64);
  auto wide = LoadSource(3, 256, 64);
  // The constructor already places the texture it is given, so large is at the origin before the
  // first Insert.
  TextureAtlas2D atlas(large.get(), options, 0);
  ASSERT_TRUE(atlas.Insert(small.get()));
  EXPECT_EQ(small->GetX(), 128);
  EXPECT_EQ(small->GetY(), 0);
  ASSERT_TRUE(atlas.Insert(wide.get()));
  // The wide texture goes to x = 256 and not to 192, where the small one ends, so places are not
  // simply packed flush. It fits exactly, as 256 + 256 = 512.
  EXPECT_EQ(wide->GetX(), 256);
  EXPECT_EQ(wide->GetY(), 0);
  // Kept at its full height of 1024 by the raised limit, it is taller than the 512 page and can't
  // fit at any place.
  auto tooTall = LoadSource(4, 64, 1024, 1024);
  EXPECT_FALSE(atlas.Insert(tooTall.get()));
}

TEST_F(TextureAtlasTest, MixedSizesArePlacedWithoutOverlapAndTheRectanglesMatchThePixels) {
  const uint32_t sizes[][2] = {{128, 128}, {64, 64}, {64, 32}, {32, 32}, {256, 128}, {16, 64}, {32, 32}, {128, 64}};
  QXTextureAtlasList list;
  for (uint32_t i = 0; i < std::size(sizes); ++i) {
    QXTextureAtlasList::Entry entry;
    entry.fileName = WriteSource("mixed" + std::to_string(i) + ".dds", i + 1, sizes[i][0], sizes[i][1]);
    entry.maximumSize = 512;
    list.GetEntries().push_back(entry);
  }
  QXTextureAtlasList::Entry missing;
  missing.fileName = m_folder + "/missing.dds";
  missing.maximumSize = 512;
  // A value no real placement produces, so the check at the end can tell whether the entry was
  // written to.
  missing.uMinimum = -1.0f;
  list.GetEntries().push_back(missing);

  NiDX9Renderer renderer(m_device);
  // The build reaches the device through this global renderer. It points to a local object, so it
  // is cleared again after the build, before that object is destroyed and before another test
  // runs.
  NiDX9Renderer::SetRenderer(&renderer);
  const std::string out = m_folder + "/atlas_out_diffuse";
  testing::internal::CaptureStderr();
  list.BuildAtlas(out.c_str(), 512, 512, 512);
  const std::string errors = testing::internal::GetCapturedStderr();
  NiDX9Renderer::SetRenderer(nullptr);
  EXPECT_NE(errors.find("missing.dds"), std::string::npos) << errors;

  IDirect3DTexture9* page = LoadFile(out + "0.dds");
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(std::filesystem::exists(out + "1.dds"));
  D3DSURFACE_DESC desc{};
  page->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 512u);
  // The eight textures cover 66560 texels together. At a width of 512 a height of 128 holds 65536,
  // just too few, so 256 is the smallest power of two that can do.
  EXPECT_EQ(desc.Height, 256u);  // shrunk to what is used
  std::vector<PackerRectangle> placed;
  for (uint32_t i = 0; i < std::size(sizes); ++i) {
    const QXTextureAtlasList::Entry& entry = list.GetEntries()[i];
    // The loaded textures are needed during the build alone; afterwards the entry must not point
    // to one.
    EXPECT_EQ(entry.textureObject, nullptr);
    // Turns the stored fractions back into texels, using the size of the shrunk page because the
    // rectangles are relative to it. Adding 0.5 before the cast rounds to the nearest texel, so a
    // value a hair below 128 does not become 127.
    const PackerRectangle r{static_cast<int32_t>(entry.uMinimum * desc.Width + 0.5f),
                            static_cast<int32_t>(entry.uMaximum * desc.Width + 0.5f),
                            static_cast<int32_t>(entry.vMinimum * desc.Height + 0.5f),
                            static_cast<int32_t>(entry.vMaximum * desc.Height + 0.5f)};
    EXPECT_EQ(r.x1 - r.x0, static_cast<int32_t>(sizes[i][0])) << i;
    EXPECT_EQ(r.y1 - r.y0, static_cast<int32_t>(sizes[i][1])) << i;
    // Comparing with the rectangles gathered so far checks each pair once.
    for (const PackerRectangle& other : placed) EXPECT_FALSE(r.Intersects(other)) << i;
    placed.push_back(r);
    bool same = true;
    for (int32_t y = r.y0; y < r.y1 && same; ++y) {
      for (int32_t x = r.x0; x < r.x1 && same; ++x) {
        // Subtracting the rectangle's origin gives the position within the source, so a shifted,
        // swapped or flipped copy fails. Both loops stop at the first difference, giving one
        // failure per texture instead of thousands.
        same = Texel(page, x, y) == SourceTexel(i + 1, x - r.x0, y - r.y0);
      }
    }
    EXPECT_TRUE(same) << "texture " << i << " at " << r.x0 << "," << r.y0;
  }
  EXPECT_EQ(list.GetEntries().back().uMinimum, -1.0f);  // the missing file keeps its rectangle
  EXPECT_EQ(list.GetEntries().back().textureObject, nullptr);
  page->Release();
}

TEST_F(TextureAtlasTest, TwoEntriesOfOneFileGetTwoPlacesAndAnEmptyListMakesNothing) {
  NiDX9Renderer renderer(m_device);
  NiDX9Renderer::SetRenderer(&renderer);
  // The driver's argument list names no files, so the option parser's
  // complaint about that goes to standard error on every build.
  testing::internal::CaptureStderr();
  QXTextureAtlasList empty;
  empty.BuildAtlas((m_folder + "/empty").c_str(), 256, 256, 256);
  EXPECT_FALSE(std::filesystem::exists(m_folder + "/empty0.dds"));

  QXTextureAtlasList list;
  const std::string path = WriteSource("twice.dds", 7, 64, 64);
  // Both entries name one file but must be loaded and placed separately; sharing a place would
  // give them equal rectangles.
  for (int i = 0; i < 2; ++i) {
    QXTextureAtlasList::Entry entry;
    entry.fileName = path;
    entry.maximumSize = 256;
    list.GetEntries().push_back(entry);
  }
  list.BuildAtlas((m_folder + "/twice").c_str(), 256, 256, 256);
  NiDX9Renderer::SetRenderer(nullptr);
  // One capture spans both builds, so it has to stay open until the second is done.
  EXPECT_NE(testing::internal::GetCapturedStderr().find("*** Error: No texture filenames specified."), std::string::npos);
  const auto& entries = list.GetEntries();
  EXPECT_FLOAT_EQ(entries[0].uMinimum, 0.0f);
  EXPECT_FLOAT_EQ(entries[0].uMaximum, 0.5f);  // the page shrinks to 128 x 64
  // The second copy starts at texel 64 of 128 and runs to the edge, and both copies take the full
  // height of 64.
  EXPECT_FLOAT_EQ(entries[1].uMinimum, 0.5f);
  EXPECT_FLOAT_EQ(entries[1].uMaximum, 1.0f);
  EXPECT_FLOAT_EQ(entries[1].vMinimum, 0.0f);
  EXPECT_FLOAT_EQ(entries[1].vMaximum, 1.0f);
}

TEST_F(TextureAtlasTest, WithoutARendererNoTextureLoadsAndNoRectangleChanges) {
  QXTextureAtlasList list;
  QXTextureAtlasList::Entry entry;
  entry.fileName = WriteSource("lonely.dds", 3, 64, 64);
  entry.maximumSize = 256;
  // Differs from the 1.0 that a tile filling its shrunk page would get, so a rewritten rectangle
  // shows up.
  entry.uMaximum = 0.75f;
  list.GetEntries().push_back(entry);
  testing::internal::CaptureStderr();
  list.BuildAtlas((m_folder + "/none").c_str(), 256, 256, 256);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("lonely.dds"), std::string::npos);
  EXPECT_EQ(list.GetEntries()[0].uMaximum, 0.75f);
  EXPECT_EQ(list.GetEntries()[0].textureObject, nullptr);
  EXPECT_FALSE(std::filesystem::exists(m_folder + "/none0.dds"));
}

TEST_F(TextureAtlasTest, SavedPagesReloadEqualToTheAtlasOnEveryLevel) {
  AtlasOptions options;
  const std::string out = m_folder + "/page";
  ASSERT_TRUE(Parse(options, {"-width", "256", "-height", "256", "-o", out.c_str(), "a.dds"}));
  auto first = LoadSource(1, 64, 64);
  auto second = LoadSource(2, 32, 64);
  AtlasList list(options, 1);
  list.Insert(0, {first.get(), second.get()});
  // Shrinking comes before saving so that the file holds the reduced page, the same one the atlas
  // in memory is compared with below.
  list.ShrinkAll();
  list.SaveAll();
  auto* atlas = static_cast<TextureAtlas2D*>(list.GetAtlases(0).at(0));
  EXPECT_EQ(atlas->GetWidth(), 128u);
  EXPECT_EQ(atlas->GetHeight(), 64u);
  // A 64 x 64 source has levels of 64, 32, 16, 8, 4, 2 and 1. A full chain for the 128 x 64 page
  // would have 8, so the count comes from the source and not from the page.
  EXPECT_EQ(atlas->GetAtlasTexture()->GetLevelCount(), 7u);  // the source's full chain
  IDirect3DTexture9* reloaded = LoadFile(out + "0.dds");
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(Levels(reloaded), Levels(atlas->GetAtlasTexture()));
  // Level 1 holds the second texture's level 1 at half the place.
  EXPECT_EQ(Texel(reloaded, 32, 0, 1), Texel(second->GetTexture(), 0, 0, 1));
  reloaded->Release();
}

TEST_F(TextureAtlasTest, AnAtlasHoldingOneTileShrinksToIt) {
  AtlasOptions options;
  ASSERT_TRUE(Parse(options, {"-width", "512", "-height", "512", "-nomipmap", "-o", "unused", "a.dds"}));
  auto tile = LoadSource(1, 64, 64);
  TextureAtlas2D atlas(tile.get(), options, 0);
  // The tile itself was loaded with a full chain, so the single level is the effect of -nomipmap.
  EXPECT_EQ(atlas.GetAtlasTexture()->GetLevelCount(), 1u);
  atlas.Shrink();
  EXPECT_EQ(atlas.GetWidth(), 64u);
  EXPECT_EQ(atlas.GetHeight(), 64u);
  // Shrinking has to carry the texels over as well as change the size; the far corner would be the
  // first lost if the copy were too small.
  EXPECT_EQ(Texel(atlas.GetAtlasTexture(), 63, 63), SourceTexel(1, 63, 63));
}

TEST_F(TextureAtlasTest, AnAtlasWithoutATextureRefusesAndFailsToSave) {
  AtlasOptions options;
  const std::string out = m_folder + "/big";
  // 65536 is a power of two, so the parser accepts it, and the limit is applied later when the
  // atlas is made.
  ASSERT_TRUE(Parse(options, {"-width", "65536", "-o", out.c_str(), "a.dds"}));
  auto tile = LoadSource(1, 64, 64);
  testing::internal::CaptureStderr();
  // Wider than the device allows: limited to its maximum, so this one works.
  TextureAtlas2D limited(tile.get(), options, 0);
  EXPECT_EQ(limited.GetWidth(), 8192u);
  // Load is not called on this one, so its format is still unknown and the atlas made from it ends
  // up without a texture.
  TextureObject unloaded(m_device, "none.dds");
  TextureAtlas2D refused(&unloaded, options, 1);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("*** Error: Texture none.dds has format that is unsupported for 2D atlases.\n"),
            std::string::npos)
      << errors;
  EXPECT_FALSE(refused.Insert(tile.get()));
  // Shrinking an atlas that has no texture must do nothing and return.
  refused.Shrink();
  testing::internal::CaptureStderr();
  EXPECT_NE(refused.Save(), D3D_OK);
  // Compares the whole output, so Save may print this one line and nothing else. The 1 in the name
  // is the number passed to the refused atlas.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "*** Error: Unable to save atlas " + out + "1.dds.\n");
}

TEST_F(TextureAtlasTest, VolumeAtlasesTakeOneSliceEachAndShrinkToAPowerOfTwo) {
  AtlasOptions options;
  const std::string out = m_folder + "/volume";
  ASSERT_TRUE(Parse(options, {"-volume", "-nomipmap", "-depth", "16", "-o", out.c_str(), "a.dds"}));
  // Five used slices round up to a depth of 8, while four are already a power of two and must stay
  // at 4 instead of doubling.
  for (uint32_t used : {5u, 4u}) {
    std::vector<std::unique_ptr<TextureObject>> owned;
    std::vector<TextureObject*> textures;
    for (uint32_t i = 0; i < used; ++i) {
      owned.push_back(LoadSource(i + 1, 16, 16));
      textures.push_back(owned.back().get());
    }
    // At 32 x 16 it does not match the 16 x 16 slices, so Insert must refuse it although free
    // slices remain.
    auto other = LoadSource(99, 32, 16);
    AtlasList list(options, 1);
    list.Insert(0, textures);
    auto* atlas = static_cast<TextureAtlasVolume*>(list.GetAtlases(0).at(0));
    EXPECT_EQ(list.GetAtlases(0).size(), 1u);
    EXPECT_EQ(atlas->GetDepth(), 16u);
    EXPECT_FALSE(atlas->Insert(other.get()));
    // Slices are numbered from 0 in order of insertion, so the last texture sits at used - 1.
    EXPECT_EQ(textures.back()->GetSlice(), static_cast<int32_t>(used) - 1);
    list.ShrinkAll();
    EXPECT_EQ(atlas->GetDepth(), used == 5 ? 8u : 4u);
    D3DLOCKED_BOX box{};
    ASSERT_EQ(atlas->GetAtlasTexture()->LockBox(0, &box, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (uint32_t slice = 0; slice < used; ++slice) {
      // Steps over whole slices by SlicePitch and then three rows by RowPitch; index 5 picks the
      // column. The expected texel is therefore x = 5, y = 3 of the texture inserted for that
      // slice.
      const auto* texels = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(box.pBits) +
                                                             slice * box.SlicePitch + 3 * box.RowPitch);
      EXPECT_EQ(texels[5], SourceTexel(slice + 1, 5, 3)) << slice;
    }
    atlas->GetAtlasTexture()->UnlockBox(0);
    list.SaveAll();
    EXPECT_TRUE(std::filesystem::exists(out + "0.dds"));
  }
}

// Each 64 x 64 tile fills a whole page, so each list gets one atlas. The page number runs on
// across the lists; if it restarted for each, both would be saved as 0.dds and the second would
// overwrite the first.
TEST_F(TextureAtlasTest, AtlasesOfTwoListsGetDistinctNames) {
  AtlasOptions options;
  const std::string out = m_folder + "/lists";
  ASSERT_TRUE(Parse(options, {"-width", "64", "-height", "64", "-o", out.c_str(), "a.dds"}));
  auto first = LoadSource(1, 64, 64);
  auto second = LoadSource(2, 64, 64);
  AtlasList list(options, 2);
  list.Insert(0, {first.get()});
  list.Insert(1, {second.get()});
  list.SaveAll();
  EXPECT_STREQ(list.GetAtlases(0).at(0)->GetFileName(), (out + "0.dds").c_str());
  EXPECT_STREQ(list.GetAtlases(1).at(0)->GetFileName(), (out + "1.dds").c_str());
  EXPECT_TRUE(std::filesystem::exists(out + "1.dds"));
}

}  // namespace
