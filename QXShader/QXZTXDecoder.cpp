/*
 * Turns a ZTX stream into a texture in one forward pass. Expand makes a decoder on the stack and
 * calls ExpandZTX, which checks the header, has BuildTables scale the two quantisation tables by
 * the quality just read, and then takes each coded block through ReadBlock and InverseDCT. The
 * samples gather in 16 x 16 planes of luma, two chroma channels and alpha, and are turned into
 * RGBA texels tile by tile. A fault in the input sets the error text and returns null at once, and
 * Expand reports it as a warning.
 */
#include "QXShader/QXZTXDecoder.h"

#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXResourceStreamReader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Texels along a tile's side; four 8 x 8 blocks fill one plane of a tile.
constexpr uint32_t kTileSize = 16;
constexpr uint32_t kLargestTextureWithoutDevice = 4096;

// The natural (row-major) index of each zig-zag position.
constexpr uint8_t kNaturalOrder[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                       12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                       35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                       58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The standard luminance and chrominance quantisation tables, row-major.
constexpr uint16_t kLuminanceTable[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                          14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                          18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                          49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr uint16_t kChrominanceTable[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                            24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                            99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                            99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// The AAN inverse DCT's scale factors.
constexpr double kAAN[8] = {1.0, 1.387039845, 1.306562965, 1.175875602, 1.0, 0.785694958, 0.541196100, 0.275899379};

int32_t Clamp255(int32_t value) { return std::clamp<int32_t>(value, 0, 255); }

// One 8-point AAN pass over in[0], in[stride], ..., writing out the same way.
void InversePass(const double* in, size_t stride, double* out) {
  // Even part: leaves four sums in tmp0 to tmp3. With in[0] = 8 and the other inputs zero, all
  // four are 8 and so is each output: the pass does not scale down, which is left to InverseDCT's
  // final shift.
  double tmp0 = in[0 * stride], tmp1 = in[2 * stride], tmp2 = in[4 * stride], tmp3 = in[6 * stride];
  double tmp10 = tmp0 + tmp2;
  double tmp11 = tmp0 - tmp2;
  double tmp13 = tmp1 + tmp3;
  double tmp12 = (tmp1 - tmp3) * 1.414213562 - tmp13;
  tmp0 = tmp10 + tmp13;
  tmp3 = tmp10 - tmp13;
  tmp1 = tmp11 + tmp12;
  tmp2 = tmp11 - tmp12;
  // Odd part.
  double tmp4 = in[1 * stride], tmp5 = in[3 * stride], tmp6 = in[5 * stride], tmp7 = in[7 * stride];
  // tmp10 to tmp12 are used again as scratch from here on, so the even sums must already sit in
  // tmp0 to tmp3.
  const double z13 = tmp6 + tmp5;
  const double z10 = tmp6 - tmp5;
  const double z11 = tmp4 + tmp7;
  const double z12 = tmp4 - tmp7;
  tmp7 = z11 + z13;
  tmp11 = (z11 - z13) * 1.414213562;
  const double z5 = (z10 + z12) * 1.847759065;
  tmp10 = 1.082392200 * z12 - z5;
  tmp12 = -2.613125930 * z10 + z5;
  // Each of these three needs the one before it, so their order is fixed.
  tmp6 = tmp12 - tmp7;
  tmp5 = tmp11 - tmp6;
  tmp4 = tmp10 + tmp5;
  // Outputs k and 7 - k share an even sum and an odd term, one adding and the other subtracting.
  // The last pair is turned round, with 4 taking the sum and 3 the difference, because tmp4
  // carries the opposite sign.
  out[0 * stride] = tmp0 + tmp7;
  out[7 * stride] = tmp0 - tmp7;
  out[1 * stride] = tmp1 + tmp6;
  out[6 * stride] = tmp1 - tmp6;
  out[2 * stride] = tmp2 + tmp5;
  out[5 * stride] = tmp2 - tmp5;
  out[4 * stride] = tmp3 + tmp4;
  out[3 * stride] = tmp3 - tmp4;
}

// coefficients (natural order) times table, to 64 samples of 0-255.
void InverseDCT(const int16_t* coefficients, const double* table, int16_t* samples) {
  double dequantized[64];
  // The table entries already hold the AAN scale factors, so this one product both dequantises and
  // prescales.
  for (int i = 0; i < 64; ++i) dequantized[i] = coefficients[i] * table[i];
  double workspace[64];
  for (int column = 0; column < 8; ++column) {
    const double* in = dequantized + column;
    // A column with nothing below its first coefficient comes out of the pass as that value eight
    // times, so it is copied and the arithmetic skipped.
    bool acZero = true;
    for (int row = 1; row < 8 && acZero; ++row) acZero = in[row * 8] == 0.0;
    if (acZero) {
      for (int row = 0; row < 8; ++row) workspace[row * 8 + column] = in[0];
      continue;
    }
    InversePass(in, 8, workspace + column);
  }
  double rows[64];
  for (int row = 0; row < 8; ++row) InversePass(workspace + row * 8, 1, rows + row * 8);
  // The two passes leave samples 8 times too large: 4 is added for rounding, the shift divides by
  // 8, and 128 moves the signed result into the 0-255 range. A lone first coefficient of 10 with a
  // table entry of 16 gives 160 everywhere, (160 + 4) >> 3 = 20, and so samples of 148.
  for (int i = 0; i < 64; ++i) samples[i] = static_cast<int16_t>(Clamp255(((static_cast<int32_t>(rows[i]) + 4) >> 3) + 128));
}

// Bytes from the reader's position to the end of its stream, by the size the
// stream knows (a compressed archive stream cannot seek to its end).
uint64_t ZTXBytesLeft(QXResourceStreamReader& reader) {
  const QXResource::Stream* stream = reader.GetStream();
  if (stream == nullptr) return 0;
  // A move of zero from the current position only asks where the reader stands.
  const uint32_t position = reader.Seek(0, 1);
  if (!reader.Succeeded()) return 0;
  // Compared before subtracting, so a position at or past the size gives 0 and not an unsigned
  // wrap-around.
  return stream->GetSize() > position ? stream->GetSize() - position : 0;
}

}  // namespace

// The stream with the offset reached, so that faults can say where they are.
struct QXZTXDecoder::Input {
  QXResourceStreamReader& reader;
  // Counts from where the decoder began reading, not from the start of the stream, and takes in
  // the bytes of a short read.
  uint32_t offset = 0;

  bool Read(void* buffer, uint32_t count) {
    if (count == 0) return true;
    const uint32_t read = reader.Read(buffer, count);
    offset += read;
    return read == count;
  }
  template <typename T>
  bool ReadValue(T& value) {
    // Values are little-endian and joined byte by byte, so the host's byte order plays no part:
    // bytes 34 12 (hex) make 0x1234. A short read leaves value as it was, though the offset has
    // moved.
    uint8_t bytes[sizeof(T)];
    if (!Read(bytes, sizeof(T))) return false;
    uint64_t word = 0;
    for (size_t i = 0; i < sizeof(T); ++i) word |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    value = static_cast<T>(word);
    return true;
  }
};

QXZTXDecoder::QXZTXDecoder(IDirect3DDevice9* device) : m_device(device) {}

double QXZTXDecoder::GetDequantization(bool chrominance, uint32_t index) const {
  // An entry is the scaled quantiser step times its AAN factors, not the bare step: at quality 50,
  // luminance entry 1 is 11 * 1.387, about 15.26.
  if (index >= 64) return 0.0;
  return chrominance ? m_chrominance[index] : m_luminance[index];
}

void QXZTXDecoder::SetError(const char* format, ...) {
  m_error = 1;
  va_list arguments;
  va_start(arguments, format);
  // Text longer than the buffer is cut short but still ends in a null.
  std::vsnprintf(m_errorText, sizeof(m_errorText), format, arguments);
  va_end(arguments);
}

void QXZTXDecoder::BuildTables() {
  const int32_t quality = m_quality;
  // A percentage for the standard tables: quality 25 gives 200 (steps doubled), 50 gives 100
  // (unchanged) and 75 gives 50 (halved). The quality must not be 0 here, which ExpandZTX checks
  // before the call.
  const int32_t scale = quality >= 50 ? 200 - 2 * quality : 5000 / quality;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      const int index = row * 8 + column;
      const double factor = kAAN[row] * kAAN[column];
      // The step is rounded as an integer first and only then multiplied by the AAN factors.
      // Luminance entry 1 at quality 75: (11 * 50 + 50) / 100 = 6, then 6 * 1.387, about 8.32.
      m_luminance[index] = ((kLuminanceTable[index] * scale + 50) / 100) * factor;
      m_chrominance[index] = ((kChrominanceTable[index] * scale + 50) / 100) * factor;
    }
  }
}

bool QXZTXDecoder::ReadBlock(Input& input, const double* table, int16_t* samples) {
  // Kept from before the count byte is read, so that the message points at the block's start.
  const uint32_t blockOffset = input.offset;
  uint8_t count = 0;
  if (!input.ReadValue(count)) {
    SetError("Invalid ZTX file; the file ends at offset %u.", input.offset);
    return false;
  }
  // A block holds at most 64 coefficients; more would run past the block.
  if (count > 64) {
    SetError("Invalid ZTX file; block of %u coefficients at offset %u (at most 64).", count, blockOffset);
    return false;
  }
  // The file leaves out the coefficients after the count, so they must start as zero. A count of 0
  // is valid and gives a flat block of 128s.
  int16_t coefficients[64] = {};
  for (uint32_t k = 0; k < count; ++k) {
    int16_t value = 0;
    if (!input.ReadValue(value)) {
      SetError("Invalid ZTX file; the file ends at offset %u.", input.offset);
      return false;
    }
    // File order is zig-zag: the third value (k = 2) belongs at natural index 8, the start of the
    // second row.
    coefficients[kNaturalOrder[k]] = value;
  }
  InverseDCT(coefficients, table, samples);
  return true;
}

NiTexture* QXZTXDecoder::ExpandZTX(QXResourceStreamReader& reader) {
  // Cleared first, so a second call on the same decoder does not show the last call's error.
  m_error = 0;
  m_errorText[0] = '\0';
  Input input{reader};
  // Signature and version.
  char signature[4] = {};
  if (!input.Read(signature, 4) || std::memcmp(signature, "ZTXF", 4) != 0) {
    SetError("Invalid ZTX file; FOURCC code not found.");
    return nullptr;
  }
  uint32_t version = 0;
  if (!input.ReadValue(version)) {
    SetError("Invalid ZTX file; the file ends at offset %u.", input.offset);
    return nullptr;
  }
  // The high half is the major version and the low half the minor: 0x00010002 is 1.2. Only the
  // major version is checked.
  m_majorVersion = static_cast<uint16_t>(version >> 16);
  m_minorVersion = static_cast<uint16_t>(version & 0xFFFFu);
  if (m_majorVersion != 1) {
    SetError("Invalid ZTX file; unsupported format version.  Re-export the file.");
    return nullptr;
  }
  // The rest of the header.
  uint16_t tilesWide = 0, tilesHigh = 0;
  uint8_t levelCount = 0;
  uint32_t flags = 0;
  // The reads run left to right and stop at the first that falls short. Quality sits at offset 8,
  // the tile counts at 9 and 11, the level count at 13 and the flags at 14, so the first block
  // starts at offset 18.
  if (!input.ReadValue(m_quality) || !input.ReadValue(tilesWide) || !input.ReadValue(tilesHigh) ||
      !input.ReadValue(levelCount) || !input.ReadValue(flags)) {
    SetError("Invalid ZTX file; the file ends at offset %u.", input.offset);
    return nullptr;
  }
  // The quality divides the table scale below 50.
  if (m_quality == 0) {
    SetError("Invalid ZTX file; quality 0 at offset 8.");
    return nullptr;
  }
  // Only these two flag bits are looked at; the others are ignored.
  m_subsampled = (flags & 2u) != 0 ? 1 : 0;
  m_alpha = (flags & 4u) != 0 ? 1 : 0;
  BuildTables();
  LogMessage("ExpandZTX: File is %i tiles wide by %i tiles high, quality=%i.", tilesWide, tilesHigh, m_quality);
  uint32_t largest = kLargestTextureWithoutDevice;
  if (m_device != nullptr) {
    D3DCAPS9 caps = {};
    // If the device cannot give its caps, the limit for use without a device stands.
    if (SUCCEEDED(m_device->GetDeviceCaps(&caps))) largest = std::min(caps.MaxTextureWidth, caps.MaxTextureHeight);
  }
  const uint32_t width = tilesWide * kTileSize;
  const uint32_t height = tilesHigh * kTileSize;
  if (width == 0 || height == 0 || width > largest || height > largest) {
    SetError("Invalid ZTX file; %u x %u tiles at offset 9 do not make a texture (at most %u texels a side).",
             tilesWide, tilesHigh, largest);
    return nullptr;
  }
  // Every block takes at least its count byte: a file too short for the
  // tiles its header claims is refused before the image is allocated.
  const uint64_t blocksPerTile = m_subsampled != 0 ? 6u + (m_alpha != 0 ? 4u : 0u) : (m_alpha != 0 ? 16u : 12u);
  // A tile has four blocks for each full-size plane: 12 for three planes, 16 with alpha.
  // Subsampling leaves one block per chroma plane: 6, or 10 with alpha.
  uint64_t leastBytes = 0;
  for (uint32_t level = 0; level < levelCount; ++level) {
    // The level count can reach 255, and shifting a 32-bit value by 32 or more is undefined, so
    // the divisor stops growing at level 31.
    const uint32_t reduction = level < 31 ? 1u << level : 0x80000000u;
    // A level whose shorter side is under 16 texels is stored as a single tile. For 4 x 2 tiles
    // (64 x 32 texels) the first three levels take 8, 2 and 1 tiles, which at 12 blocks a tile is
    // at least 132 bytes. This sum must follow the same layout as the decoding loop below.
    const bool tiled = std::min(width / reduction, height / reduction) >= kTileSize;
    const uint64_t tiles = tiled ? static_cast<uint64_t>(tilesWide / reduction) * (tilesHigh / reduction) : 1u;
    leastBytes += tiles * blocksPerTile;
  }
  const uint64_t bytesLeft = ZTXBytesLeft(reader);
  if (bytesLeft < leastBytes) {
    SetError("Invalid ZTX file; the %u x %u tiles at offset 9 need at least %llu bytes after offset %u, the file holds %llu.",
             tilesWide, tilesHigh, static_cast<unsigned long long>(leastBytes), input.offset,
             static_cast<unsigned long long>(bytesLeft));
    return nullptr;
  }
  // The image: one mip level per file level, as far as the chain goes.
  uint32_t chainLength = 1;
  // Halves both sides, neither going below 1, until both are 1: 64 x 32 gives 7 levels.
  for (uint32_t w = width, h = height; w > 1 || h > 1; w = std::max(w / 2, 1u), h = std::max(h / 2, 1u)) ++chainLength;
  // A level count of 0 still makes an image of one level, and levels past the end of the chain get
  // no place in it.
  const uint32_t imageLevels = std::clamp<uint32_t>(levelCount, 1, chainLength);
  NiPointer<NiPixelData> pixels = new NiPixelData(width, height, NiPixelData::kRGBA32, imageLevels);
  if (!pixels->IsValid()) {
    SetError("Invalid ZTX file; no image of %u x %u texels.", width, height);
    return nullptr;
  }
  // Every level's tiles (all are read to keep the stream position).
  int16_t y[256], co[256], cg[256], alpha[256], block[64];
  for (uint32_t level = 0; level < levelCount; ++level) {
    const uint32_t reduction = level < 31 ? 1u << level : 0x80000000u;
    const uint32_t levelWidth = width / reduction;
    const uint32_t levelHeight = height / reduction;
    // The same rule as in the size estimate; if the two differed, the estimate would no longer fit
    // what is read.
    const bool tiled = std::min(levelWidth, levelHeight) >= kTileSize;
    const uint32_t columns = tiled ? tilesWide / reduction : 1;
    const uint32_t rows = tiled ? tilesHigh / reduction : 1;
    // A single-tile level uses only the tile's top left corner, as a 16 x 8 level uses its upper
    // half. Sides that have been halved to 0 count as 1.
    const uint32_t usedWidth = tiled ? kTileSize : std::max(levelWidth, 1u);
    const uint32_t usedHeight = tiled ? kTileSize : std::max(levelHeight, 1u);
    // Null marks a level past the end of the chain: its blocks are decoded but stored nowhere.
    uint8_t* target = level < imageLevels ? pixels->GetPixels(level) : nullptr;
    const uint32_t targetWidth = pixels->GetWidth(level);
    const uint32_t targetHeight = pixels->GetHeight(level);
    for (uint32_t row = 0; row < rows; ++row) {
      for (uint32_t column = 0; column < columns; ++column) {
        // Texels are opaque unless the file brings alpha blocks to overwrite this.
        std::fill(std::begin(alpha), std::end(alpha), int16_t{255});
        const auto place = [](const int16_t* source, int16_t* plane, uint32_t quadrant) {
          // Bit 0 of the quadrant picks the right half and bit 1 the lower half, so quadrant 3
          // starts at plane[8 * 16 + 8] = plane[136].
          const uint32_t left = (quadrant & 1u) * 8, top = (quadrant >> 1) * 8;
          for (uint32_t i = 0; i < 64; ++i) plane[(top + i / 8) * kTileSize + left + i % 8] = source[i];
        };
        // Without subsampling the planes' blocks take turns within each quadrant. The reads must
        // keep the file's order exactly, since nothing in a block says which plane it belongs to.
        if (m_subsampled == 0) {
          for (uint32_t quadrant = 0; quadrant < 4; ++quadrant) {
            if (!ReadBlock(input, m_luminance, block)) return nullptr;
            place(block, y, quadrant);
            if (!ReadBlock(input, m_chrominance, block)) return nullptr;
            place(block, co, quadrant);
            if (!ReadBlock(input, m_chrominance, block)) return nullptr;
            place(block, cg, quadrant);
            if (m_alpha != 0) {
              if (!ReadBlock(input, m_luminance, block)) return nullptr;
              place(block, alpha, quadrant);
            }
          }
        } else {
          // With subsampling the order is by plane: four luma blocks, one for each chroma plane,
          // then four for alpha if there is any.
          for (uint32_t quadrant = 0; quadrant < 4; ++quadrant) {
            if (!ReadBlock(input, m_luminance, block)) return nullptr;
            place(block, y, quadrant);
          }
          // Pixel 35 (row 2, column 3) takes block sample 1 * 8 + 1 = 9.
          for (int16_t* plane : {co, cg}) {
            if (!ReadBlock(input, m_chrominance, block)) return nullptr;
            // Each chroma sample covers a 2 x 2 pixel square.
            for (uint32_t i = 0; i < 256; ++i) plane[i] = block[(i / kTileSize / 2) * 8 + (i % kTileSize) / 2];
          }
          if (m_alpha != 0) {
            for (uint32_t quadrant = 0; quadrant < 4; ++quadrant) {
              if (!ReadBlock(input, m_luminance, block)) return nullptr;
              place(block, alpha, quadrant);
            }
          }
        }
        // The skip comes only after the tile's blocks are read, so the stream already stands at
        // the next tile.
        if (target == nullptr) continue;
        const uint32_t left = tiled ? column * kTileSize : 0;
        const uint32_t top = tiled ? row * kTileSize : 0;
        // Both loops also stop at the level's edge, so a tile never writes outside the image.
        for (uint32_t py = 0; py < usedHeight && top + py < targetHeight; ++py) {
          for (uint32_t px = 0; px < usedWidth && left + px < targetWidth; ++px) {
            const uint32_t i = py * kTileSize + px;
            // Chroma samples are stored around 128, so taking that off gives back their sign.
            const int32_t luma = y[i], chromaOrange = co[i] - 128, chromaGreen = cg[i] - 128;
            uint8_t* texel = target + (static_cast<size_t>(top + py) * targetWidth + left + px) * 4;
            // Luma 100 with chroma samples 148 and 118 gives differences of 20 and -10, and so red
            // 130, green 90 and blue 90. The sums can leave 0-255, hence the clamps before the
            // casts to bytes.
            texel[0] = static_cast<uint8_t>(Clamp255(luma + chromaOrange - chromaGreen));
            texel[1] = static_cast<uint8_t>(Clamp255(luma + chromaGreen));
            texel[2] = static_cast<uint8_t>(Clamp255(luma - chromaOrange - chromaGreen));
            texel[3] = static_cast<uint8_t>(Clamp255(alpha[i]));
          }
        }
      }
    }
  }
  // The texture.
  return NiSourceTexture::CreateFromPixelData(pixels, reader.GetPath(), NiTexture::GetDefaultFormatPrefs());
}

NiTexture* QXZTXDecoder::Expand(QXResourceStreamReader& reader, IDirect3DDevice9* device) {
  QXZTXDecoder decoder(device);
  NiTexture* texture = decoder.ExpandZTX(reader);
  // The decoder can finish without an error and the texture still be null, when
  // CreateFromPixelData gives none; the error flag is then clear and the second text is used.
  if (texture == nullptr) {
    ReportWarning(WarningCategory::Textures, "Could not load texture %s: %s\n", reader.GetPath(),
                  decoder.HasError() ? decoder.GetErrorText() : "the renderer refused it");
  }
  return texture;
}
