// The tiled-texture expander: header, quantisation tables, block decoding
// and colour conversion, subsampled and alpha tiles, the mip chain, refused
// files, and a file demanded from the texture database after start-up.

#include "ReadBackTestSupport.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiDX9TextureData.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXResourceStreamReader.h"
#include "QXMain/QXTextureDB.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXShader/QXZTXDecoder.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Zig-zag positions of the first few natural indices the tests use.
constexpr uint32_t kZigZagHorizontal1 = 1;  // natural index 1: row 0, column 1
constexpr uint32_t kZigZagVertical1 = 2;    // natural index 8: row 1, column 0

// A ZTXF file written field by field.
struct ZTXFile {
  // Left open to the tests, which drop the last byte to make a file that is cut short.
  std::vector<uint8_t> bytes;
  void U8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
  // Values are stored low byte first; U8 keeps only the low eight bits of what it is given.
  void U16(uint32_t v) { U8(v & 0xFF), U8(v >> 8); }
  void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
  ZTXFile& Header(uint32_t quality, uint32_t wide, uint32_t high, uint32_t levels, uint32_t flags,
                  uint32_t version = 0x00010000u, const char* signature = "ZTXF") {
    // Exactly four characters are copied, without a terminator, so the signature must have at
    // least four. The fields then fall at offset 4 for the version, 8 for the quality, 9 and 11
    // for the tile counts, 13 for the levels and 14 for the flags. Blocks begin at offset 18, and
    // the error texts quote these offsets.
    bytes.insert(bytes.end(), signature, signature + 4);
    U32(version);
    U8(quality);
    U16(wide);
    U16(high);
    U8(levels);
    U32(flags);
    return *this;
  }
  // A block of coefficients in zig-zag order (an empty list is n = 0).
  ZTXFile& Block(std::vector<int16_t> coefficients = {}) {
    // A block is one count byte and two bytes for each coefficient, so n coefficients take 1 + 2n
    // bytes. The count is not limited to 64 here.
    U8(static_cast<uint32_t>(coefficients.size()));
    // The cast to unsigned keeps the bit pattern of a negative value: -10 is written as F6 FF.
    for (int16_t c : coefficients) U16(static_cast<uint16_t>(c));
    return *this;
  }
  // Each empty block takes a single zero byte, so the number of blocks is also the number of bytes
  // added.
  ZTXFile& Empty(uint32_t blocks) {
    for (uint32_t i = 0; i < blocks; ++i) Block();
    return *this;
  }
};

// A DC term alone: value 2 dc + 128 everywhere at quality 50 for luminance
// (16 x dc / 8), roughly for chrominance (17 x dc / 8).
std::vector<int16_t> DC(int16_t dc) { return {dc}; }

// Keeps debugger lines and warnings apart so that tests can count each kind. The lock guards both
// lists against messages from several threads, and a null text is stored as an empty string.
class DecoderOutput : public MessageHandler {
 public:
  void WriteDebuggerOutput(const char* text) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_lines.push_back(text != nullptr ? text : "");
  }
  int Warning(const char* text) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_warnings.push_back(text != nullptr ? text : "");
    return 0;
  }
  std::vector<std::string> m_lines;
  std::vector<std::string> m_warnings;

 private:
  std::mutex m_lock;
};

class ZTXDecoderTest : public testing::Test {
 protected:
  void SetUp() override {
    InitMessageHandler(true, false, true, true, nullptr);
    // The first handler is fetched before the recording one is constructed, as no other call here
    // installs the new one. The fixture keeps both pointers and deletes both, the newer one first.
    m_initial = GetMessageHandler();
    m_output = new DecoderOutput;
    QXResource::Initialize();
    m_location = new QXResource::LooseFileLocation(m_folder.GetPath().string().c_str());
    QXResource::GetLocationList()->AddLocation(m_location, 0);
  }
  // The location is taken off the list while the resource system is still running, and deleted
  // only after shutdown, so the list never holds a dead pointer.
  void TearDown() override {
    QXResource::GetLocationList()->RemoveLocation(m_location);
    QXResource::Shutdown();
    delete m_location;
    delete m_output;
    delete m_initial;
  }
  // Writes the file and expands it; the decoder keeps its state for the test.
  NiPointer<NiSourceTexture> Expand(const ZTXFile& file, QXZTXDecoder& decoder, const char* name = "tile.ztx") {
    // The stream is a temporary, so it is closed, and its data written out, at the end of this
    // statement, before the reader opens the file.
    std::ofstream(m_folder.GetPath() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
    QXResourceStreamReader reader(name, m_location);
    EXPECT_TRUE(reader.Succeeded());
    return static_cast<NiSourceTexture*>(decoder.ExpandZTX(reader));
  }
  // Texels are four bytes, stored row by row at the width of the chosen level. At a width of 16,
  // texel (3, 4) starts at byte (4 x 16 + 3) x 4 = 268.
  static const uint8_t* Texel(const NiSourceTexture* texture, uint32_t x, uint32_t y, uint32_t level = 0) {
    const NiPixelData* pixels = texture->GetSourcePixelData();
    return pixels->GetPixels(level) + (static_cast<size_t>(y) * pixels->GetWidth(level) + x) * 4;
  }
  // The bytes are widened to int so that a failed comparison prints numbers, not characters.
  static std::vector<int> RGBA(const NiSourceTexture* texture, uint32_t x, uint32_t y, uint32_t level = 0) {
    const uint8_t* t = Texel(texture, x, y, level);
    return {t[0], t[1], t[2], t[3]};
  }

  TemporaryWorkingFolder m_folder;
  QXResource::LooseFileLocation* m_location = nullptr;
  MessageHandler* m_initial = nullptr;
  DecoderOutput* m_output = nullptr;
};

TEST_F(ZTXDecoderTest, FourByTwoTilesOfEmptyBlocksGiveAGrey64By32ImageAndLogTheSize) {
  ZTXFile file;
  // A tile is 16 x 16 texels: four 8 x 8 quadrants with one block each for Y, Co and Cg, 12 blocks
  // in all. The 4 x 2 tiles thus need 96 blocks and make 64 x 32 texels.
  file.Header(50, 4, 2, 1, 0).Empty(8 * 12);
  QXZTXDecoder decoder(nullptr);
  NiPointer<NiSourceTexture> texture = Expand(file, decoder);
  ASSERT_NE(texture, nullptr) << decoder.GetErrorText();
  EXPECT_FALSE(decoder.HasError());
  const NiPixelData* pixels = texture->GetSourcePixelData();
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->GetWidth(), 64u);
  EXPECT_EQ(pixels->GetHeight(), 32u);
  EXPECT_EQ(pixels->GetPixelFormat(), NiPixelData::kRGBA32);
  // Both far corners and a texel inside are read. An empty block leaves Y at 128 and the chroma at
  // 0, which is mid grey, and without alpha blocks the alpha is 255.
  for (auto [x, y] : {std::pair{0u, 0u}, {63u, 31u}, {17u, 9u}}) EXPECT_EQ(RGBA(texture, x, y), (std::vector<int>{128, 128, 128, 255}));
  ASSERT_EQ(m_output->m_lines.size(), 1u);
  EXPECT_NE(m_output->m_lines[0].find("ExpandZTX: File is 4 tiles wide by 2 tiles high, quality=50."), std::string::npos);
}

TEST_F(ZTXDecoderTest, TheQualityScalesTheStandardTablesWithAANFactors) {
  // The scale is 5000 / quality below 50 and 200 - 2 x quality from there on. Each table entry
  // becomes (entry x scale + 50) / 100 in whole numbers and is then multiplied by the AAN factors
  // of its row and column. At scale 50 the chrominance entry 99 becomes 5000 / 100 = 50; at scale
  // 0 the division gives 50 / 100 = 0, with no lower limit of 1.
  struct Case {
    uint32_t quality;
    double luminance0, luminance1, chrominance63;
  };
  const Case cases[] = {
      {50, 16.0, 11.0 * 1.387039845, 99.0 * 0.275899379 * 0.275899379},  // scale 100: unchanged
      {100, 0.0, 0.0, 0.0},                                               // scale 0
      {25, 32.0, 22.0 * 1.387039845, 198.0 * 0.275899379 * 0.275899379},  // scale 5000 / 25 = 200
      {75, 8.0, 6.0 * 1.387039845, 50.0 * 0.275899379 * 0.275899379},     // scale 50: (11 x 50 + 50) / 100 = 6
  };
  for (const Case& c : cases) {
    ZTXFile file;
    file.Header(c.quality, 1, 1, 1, 0).Empty(12);
    QXZTXDecoder decoder(nullptr);
    ASSERT_NE(Expand(file, decoder), nullptr) << c.quality;
    EXPECT_DOUBLE_EQ(decoder.GetDequantization(false, 0), c.luminance0) << c.quality;
    EXPECT_DOUBLE_EQ(decoder.GetDequantization(false, 1), c.luminance1) << c.quality;
    EXPECT_DOUBLE_EQ(decoder.GetDequantization(true, 63), c.chrominance63) << c.quality;
  }
  // At quality 100 every coefficient dequantises to 0: samples 128.
  ZTXFile file;
  file.Header(100, 1, 1, 1, 0);
  // Large coefficients are used on purpose: any factor other than 0 would move the sample away
  // from 128.
  for (int quadrant = 0; quadrant < 4; ++quadrant) file.Block({500, -300, 40}).Block(DC(90)).Block(DC(-90));
  QXZTXDecoder decoder(nullptr);
  NiPointer<NiSourceTexture> texture = Expand(file, decoder);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(RGBA(texture, 5, 11), (std::vector<int>{128, 128, 128, 255}));
}

TEST_F(ZTXDecoderTest, BlocksDecodeInQuadrantOrderAndYCoCgConvertsToRGB) {
  // Quadrant 0: Y 148; quadrant 1: Co +11; quadrant 2: Cg -11; quadrant 3: a Y value past 255.
  ZTXFile file;
  file.Header(50, 1, 1, 1, 0);
  // The blocks of a quadrant come as Y, Co, Cg. A DC of 10 adds 16 x 10 / 8 = 20 to 128, hence
  // 148.
  file.Block(DC(10)).Block().Block();
  file.Block(DC(10)).Block(DC(5)).Block();
  file.Block(DC(10)).Block().Block(DC(-5));
  // The Y value would be 128 + 200 = 328, so all three colour channels are held at 255.
  file.Block(DC(100)).Block().Block();
  QXZTXDecoder decoder(nullptr);
  NiPointer<NiSourceTexture> texture = Expand(file, decoder);
  ASSERT_NE(texture, nullptr) << decoder.GetErrorText();
  EXPECT_EQ(RGBA(texture, 3, 4), (std::vector<int>{148, 148, 148, 255}));
  // co = (85 + 4) >> 3 = 11: R = Y + co, B = Y - co.
  EXPECT_EQ(RGBA(texture, 12, 4), (std::vector<int>{159, 148, 137, 255}));
  // cg = (-85 + 4) >> 3 = -11 (arithmetic shift): R = Y - cg, G = Y + cg, B = Y - cg.
  EXPECT_EQ(RGBA(texture, 3, 12), (std::vector<int>{159, 137, 159, 255}));
  // Texel (12, 12) lies in the fourth quadrant. The order is top left, top right, bottom left,
  // bottom right.
  EXPECT_EQ(RGBA(texture, 12, 12), (std::vector<int>{255, 255, 255, 255}));
}

TEST_F(ZTXDecoderTest, ACTermsFollowTheZigZagOrderAndMatchTheInverseDCT) {
  const double pi = std::acos(-1.0);
  for (const auto& [zigzag, horizontal] : {std::pair{kZigZagHorizontal1, true}, {kZigZagVertical1, false}}) {
    // The list ends at the coefficient under test and everything before it is 0, the DC term
    // included: {0, 10} for the horizontal case, {0, 0, 10} for the vertical one. Swapped zig-zag
    // positions would turn the wave by a quarter.
    std::vector<int16_t> coefficients(zigzag + 1, 0);
    coefficients[zigzag] = 10;
    ZTXFile file;
    file.Header(50, 1, 1, 1, 0).Block(coefficients).Empty(11);
    QXZTXDecoder decoder(nullptr);
    NiPointer<NiSourceTexture> texture = Expand(file, decoder);
    ASSERT_NE(texture, nullptr) << decoder.GetErrorText();
    const double amplitude = (horizontal ? 11.0 : 12.0) * 10.0;  // the table entry times the coefficient
    for (uint32_t i = 0; i < 8; ++i) {
      // This is the inverse DCT with one term left; the square root of one half comes from the
      // zero frequency in the other direction. For the horizontal case at i = 0 it gives 128 +
      // 0.25 x 0.7071 x 110 x 0.9808, about 147.1. The tolerance of 1 allows for rounding to whole
      // samples.
      const double expected = 128.0 + 0.25 * std::sqrt(0.5) * amplitude * std::cos((2.0 * i + 1.0) * pi / 16.0);
      const uint32_t x = horizontal ? i : 0, y = horizontal ? 0 : i;
      // The green byte stands for Y here, since both chroma blocks are empty.
      EXPECT_NEAR(Texel(texture, x, y)[1], expected, 1.0) << zigzag << " " << i;
      // Constant across the other direction.
      EXPECT_EQ(Texel(texture, horizontal ? i : 7, horizontal ? 7 : i)[1], Texel(texture, x, y)[1]);
    }
  }
}

TEST_F(ZTXDecoderTest, SubsampledChromaCoversTwoByTwoSquaresAndAlphaBlocksFillTheAlphaByte) {
  ZTXFile file;
  // With both flags set a tile has 10 blocks: four Y, one Co, one Cg and four alpha. The single
  // chroma blocks are stretched over the whole tile.
  file.Header(50, 1, 1, 1, 2u | 4u);
  file.Empty(4);                                   // Y
  std::vector<int16_t> rising(kZigZagHorizontal1 + 1, 0);
  // The negative term makes Co low on the left and high on the right, and the red byte follows it
  // because Y is flat.
  rising[0] = 0, rising[kZigZagHorizontal1] = -40;
  file.Block(rising).Block();                      // Co across the tile, Cg flat
  file.Block(DC(10)).Block().Block().Block(DC(-10));  // A by quadrant
  QXZTXDecoder decoder(nullptr);
  NiPointer<NiSourceTexture> texture = Expand(file, decoder);
  ASSERT_NE(texture, nullptr) << decoder.GetErrorText();
  EXPECT_TRUE(decoder.IsSubsampled());
  EXPECT_TRUE(decoder.HasAlpha());
  for (uint32_t x = 0; x < 16; x += 2) {
    // These two texels are opposite corners of a 2 x 2 square, so one comparison covers both
    // directions.
    EXPECT_EQ(RGBA(texture, x, 0), RGBA(texture, x + 1, 1)) << x;
  }
  EXPECT_LT(Texel(texture, 0, 0)[0], Texel(texture, 15, 0)[0]);  // co rises left to right
  EXPECT_EQ(Texel(texture, 2, 2)[3], 148);
  EXPECT_EQ(Texel(texture, 12, 2)[3], 128);
  // Alpha uses the luminance scale: 128 - 20 = 108 in the last quadrant, 148 in the first and 128
  // in the empty ones.
  EXPECT_EQ(Texel(texture, 12, 12)[3], 108);
}

TEST_F(ZTXDecoderTest, LaterLevelsFillTheMipChainAndSmallLevelsAreOneTile) {
  // 2 x 2 tiles, three levels: 32 x 32 (4 tiles), 16 x 16 (1 tile), 8 x 8 (one tile, 8 x 8 used).
  ZTXFile file;
  file.Header(50, 2, 2, 3, 0).Empty(4 * 12);
  for (int quadrant = 0; quadrant < 4; ++quadrant) file.Block(DC(10)).Block().Block();
  // Even the 8 x 8 level stores a full tile of four quadrants, though only the first is visible.
  // Leaving out the rest would make the file short.
  for (int quadrant = 0; quadrant < 4; ++quadrant) file.Block(DC(-10)).Block().Block();
  QXZTXDecoder decoder(nullptr);
  NiPointer<NiSourceTexture> texture = Expand(file, decoder);
  ASSERT_NE(texture, nullptr) << decoder.GetErrorText();
  const NiPixelData* pixels = texture->GetSourcePixelData();
  ASSERT_EQ(pixels->GetNumMipmapLevels(), 3u);
  // The three levels have different greys, 128, 148 and 108, so a level written to the wrong place
  // shows up.
  EXPECT_EQ(Texel(texture, 0, 0, 0)[0], 128);  // level 0's top-left is not overwritten
  EXPECT_EQ(Texel(texture, 15, 15, 1)[0], 148);
  EXPECT_EQ(Texel(texture, 7, 7, 2)[0], 108);

  // Level 2 of 64 x 4 tiles is 256 x 16 pixels: one row of 16 tiles. Exactly
  // the blocks of 256 + 64 + 16 tiles decode; one block fewer is a short file.
  ZTXFile wide;
  // The levels are 64 x 4, 32 x 2 and 16 x 1 tiles, 336 in all. At 12 one-byte blocks each they
  // need 4032 bytes.
  wide.Header(50, 64, 4, 3, 0).Empty((256 + 64 + 16) * 12);
  QXZTXDecoder wideDecoder(nullptr);
  NiPointer<NiSourceTexture> wideTexture = Expand(wide, wideDecoder);
  ASSERT_NE(wideTexture, nullptr) << wideDecoder.GetErrorText();
  EXPECT_EQ(wideTexture->GetSourcePixelData()->GetWidth(2), 256u);
  // The count is checked against the least possible size, one byte per block, so 4031 bytes are
  // refused before a block is decoded.
  wide.bytes.pop_back();
  // A fresh decoder is used because each one keeps the error and settings of its last file.
  QXZTXDecoder shortDecoder(nullptr);
  EXPECT_EQ(Expand(wide, shortDecoder), nullptr);
  EXPECT_EQ(std::string(shortDecoder.GetErrorText()),
            "Invalid ZTX file; the 64 x 4 tiles at offset 9 need at least " + std::to_string((256 + 64 + 16) * 12) +
                " bytes after offset 18, the file holds " + std::to_string(wide.bytes.size() - 18) + ".");
  // A block whose coefficients run past the end is still found where it ends.
  ZTXFile cut;
  cut.Header(50, 1, 1, 1, 0).Empty(11).Block(DC(3));
  // The 13 bytes left after the header pass the minimum of 12, so the error comes from the block
  // reader. It names offset 31, the length of the file: 18 + 11 + the count byte + half a
  // coefficient.
  cut.bytes.pop_back();
  QXZTXDecoder cutDecoder(nullptr);
  EXPECT_EQ(Expand(cut, cutDecoder), nullptr);
  EXPECT_EQ(std::string(cutDecoder.GetErrorText()),
            "Invalid ZTX file; the file ends at offset " + std::to_string(cut.bytes.size()) + ".");
}

TEST_F(ZTXDecoderTest, BadFilesAreRefusedWithTheirTextAndTheExpanderNamesTheFile) {
  struct Case {
    ZTXFile file;
    std::string text;
  };
  std::vector<Case> cases;
  cases.push_back({ZTXFile().Header(50, 1, 1, 1, 0, 0x00010000u, "ZTXG"), "Invalid ZTX file; FOURCC code not found."});
  cases.push_back({ZTXFile().Header(50, 1, 1, 1, 0, 0x00020000u),
                   "Invalid ZTX file; unsupported format version.  Re-export the file."});
  // All 12 blocks are present, so the quality is the only thing to refuse.
  cases.push_back({ZTXFile().Header(0, 1, 1, 1, 0).Empty(12), "Invalid ZTX file; quality 0 at offset 8."});
  // 257 tiles would be 257 x 16 = 4112 texels, just over the limit of 4096.
  cases.push_back({ZTXFile().Header(50, 257, 1, 1, 0),
                   "Invalid ZTX file; 257 x 1 tiles at offset 9 do not make a texture (at most 4096 texels a side)."});
  cases.push_back({ZTXFile().Header(50, 1, 1, 1, 0).Empty(3),
                   "Invalid ZTX file; the 1 x 1 tiles at offset 9 need at least 12 bytes after offset 18, the file holds 3."});
  // A header alone that claims the largest image (about 90 MB of texels, 340 MB
  // with a device that allows 8192 a side) is refused before the image is made.
  cases.push_back({ZTXFile().Header(50, 256, 256, 9, 0),
                   "Invalid ZTX file; the 256 x 256 tiles at offset 9 need at least 1048572 bytes after offset 18, the "
                   "file holds 0."});
  // With subsampling and alpha a tile needs 10 blocks, so 65536 tiles need at least 655360 bytes.
  // The case above uses 12 blocks for each of its 87381 tiles over nine levels.
  cases.push_back({ZTXFile().Header(50, 256, 256, 1, 6).Empty(100),
                   "Invalid ZTX file; the 256 x 256 tiles at offset 9 need at least 655360 bytes after offset 18, the "
                   "file holds 100."});
  {
    ZTXFile overrun;
    // The count byte is written by hand after one empty block, which puts it at offset 19. All 65
    // coefficients follow, so the file is long enough and only the count is at fault.
    overrun.Header(50, 1, 1, 1, 0).Block().U8(65);
    for (int i = 0; i < 65; ++i) overrun.U16(1);
    cases.push_back({overrun, "Invalid ZTX file; block of 65 coefficients at offset 19 (at most 64)."});
  }
  for (const Case& c : cases) {
    QXZTXDecoder decoder(nullptr);
    EXPECT_EQ(Expand(c.file, decoder), nullptr) << c.text;
    EXPECT_TRUE(decoder.HasError());
    // Converting to std::string compares the text; two plain character pointers would compare
    // addresses.
    EXPECT_EQ(std::string(decoder.GetErrorText()), c.text);
  }
  // Through the texture database's expander: a warning naming the file.
  std::ofstream(m_folder.GetPath() / "bad.ztx", std::ios::binary) << "ZTXG";
  QXResourceStreamReader reader("bad.ztx", m_location);
  EXPECT_EQ(QXZTXDecoder::Expand(reader, nullptr), nullptr);
  // Exactly one warning also shows that the refusals in the loop gave none: the decoder object
  // only keeps its text, and the static function passes it on to the message handler.
  ASSERT_EQ(m_output->m_warnings.size(), 1u);
  EXPECT_NE(m_output->m_warnings[0].find("bad.ztx"), std::string::npos);
  EXPECT_NE(m_output->m_warnings[0].find("Invalid ZTX file; FOURCC code not found."), std::string::npos);
}

class ZTXReadBackTest : public ReadBackTest::ReadBackFixture {};

// Takes the whole path from a file name to the uploaded texture. The file is written when the
// fixture is already running and is asked for without its folder.
TEST_F(ZTXReadBackTest, AOneTileFileOfEmptyBlocksUploadsAsGreyFromTheTextureDatabase) {
  ZTXFile file;
  file.Header(50, 1, 1, 1, 0).Empty(12);
  std::ofstream(m_folder.GetPath() / "data" / "textures" / "grey.ztx", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
  NiPointer<NiTexture> texture;
  // The call returns 0 on success and hands the texture back through the second argument, so both
  // are asserted before use.
  ASSERT_EQ(QXTextureDB::DemandTexture("grey.ztx", texture, true, false, 0, false), 0u);
  ASSERT_NE(texture, nullptr);
  auto* data = static_cast<NiDX9TextureData*>(texture->GetRendererData());
  ASSERT_NE(data, nullptr);
  ASSERT_NE(data->GetD3DTexture(), nullptr);
  const IDirect3DBaseTexture9::Level* level = data->GetD3DTexture()->GetLevel(0, 0);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->width, 16u);
  // The size is asserted first because the four bytes of the first texel are indexed below.
  ASSERT_GE(level->bytes.size(), 4u);
  // Grey has equal colour bytes, so these checks hold whichever order the upload gives red and
  // blue. Only the alpha byte, 255, differs.
  EXPECT_EQ(level->bytes[0], 128);
  EXPECT_EQ(level->bytes[1], 128);
  EXPECT_EQ(level->bytes[2], 128);
  EXPECT_EQ(level->bytes[3], 255);
}

}  // namespace
