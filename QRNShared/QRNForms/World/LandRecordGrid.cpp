#include "QRNShared/QRNForms/World/LandRecordGrid.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/World/LandData.h"

namespace {

constexpr int kSide = LandData::kSide;
constexpr int kGridSide = LandRecordGrid::kGridSide;

// Calls visit(quad, firstVertex, firstPoint) for every row of the four quads:
// 17 consecutive vertices that are 17 consecutive grid points.
template <class Visit>
void ForEachQuadRow(Visit&& visit) {
  for (int quad = 0; quad < LandData::kQuadCount; ++quad) {
    const int qx = quad & 1;
    const int qy = quad >> 1;
    for (int row = 0; row < kSide; ++row) visit(quad, row * kSide, (16 * qy + row) * kGridSide + 16 * qx);
  }
}

// Calls visit(quad, firstVertex, firstPoint, count) for every run of grid
// points written from consecutive vertices of one quad (GridPointSource): per
// grid row, columns 0-15 from the west quad, 16-32 from the east one.
template <class Visit>
void ForEachSourceRun(Visit&& visit) {
  for (int row = 0; row < kGridSide; ++row) {
    const int qy = row >= 16 ? 1 : 0;
    const int vertexRow = (row - 16 * qy) * kSide;
    visit(2 * qy, vertexRow, row * kGridSide, 16);
    visit(2 * qy + 1, vertexRow, row * kGridSide + 16, 17);
  }
}

// A quad vertex's x and y relative to the land centre.
inline float QuadVertexX(int quad, int column) { return (2048.0f * float(quad & 1) - 2048.0f) + 128.0f * float(column); }
inline float QuadVertexY(int quad, int row) { return (2048.0f * float(quad >> 1) - 2048.0f) + 128.0f * float(row); }

// Truncation toward zero without a library call (the values fit in 32 bits).
inline float Truncated(float value) { return float(int32_t(value)); }

// byte / divisor for every byte value read as signed (normals) or unsigned
// (colours): the same quotients as dividing each time.
struct ByteQuotients {
  float normal[256];
  float colour[256];
  ByteQuotients() {
    for (int byte = 0; byte < 256; ++byte) {
      normal[byte] = float(int8_t(uint8_t(byte))) / 127.0f;
      colour[byte] = float(byte) / 255.0f;
    }
  }
};

const ByteQuotients s_quotients;

// Every quad column's x (QuadVertexX) for the west and the east quads.
struct LandColumnX {
  float x[2][LandData::kSide];
  LandColumnX() {
    for (int east = 0; east < 2; ++east)
      for (int column = 0; column < LandData::kSide; ++column) x[east][column] = QuadVertexX(east, column);
  }
};

const LandColumnX s_landColumnX;

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define LAND_GRID_WIDE_VECTORS 1
// Whether the processor (and the system) can run AVX: asked once.
bool HasWideVectors() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
  }();
  return has;
}

// Eight vectors at a time: the operations of GridVectors::Normalise at twice
// the width, each correctly rounded as well, so the results are the same bits.
__attribute__((target("avx"))) void NormaliseEightAtATime(float* x, float* y, float* z, int count) {
  const __m256 least = _mm256_set1_ps(1e-6f);
  for (int i = 0; i < count; i += 8) {
    const __m256 vx = _mm256_load_ps(x + i);
    const __m256 vy = _mm256_load_ps(y + i);
    const __m256 vz = _mm256_load_ps(z + i);
    const __m256 squares =
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(vx, vx), _mm256_mul_ps(vy, vy)), _mm256_mul_ps(vz, vz));
    const __m256 length = _mm256_sqrt_ps(squares);
    const __m256 zero = _mm256_cmp_ps(length, least, _CMP_LE_OQ);
    _mm256_store_ps(x + i, _mm256_andnot_ps(zero, _mm256_div_ps(vx, length)));
    _mm256_store_ps(y + i, _mm256_andnot_ps(zero, _mm256_div_ps(vy, length)));
    _mm256_store_ps(z + i, _mm256_andnot_ps(zero, _mm256_div_ps(vz, length)));
  }
}
#endif

#if defined(LAND_GRID_WIDE_VECTORS)
// Byte quotients as the nearest float to the byte times the divisor's
// reciprocal in doubles: the exact quotient of a byte by 127 or 255 lies far
// enough from every point halfway between two floats that the product's
// error cannot carry it across one, so these are the quotients of the
// division. Every byte is compared with the division once all the same.
bool HasExactByteProducts() {
  static const bool exact = [] {
    if (!HasWideVectors()) return false;
    const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; };
    for (int byte = 0; byte < 256; ++byte) {
      if (!same(float(double(int8_t(uint8_t(byte))) * (1.0 / 127.0)), s_quotients.normal[byte])) return false;
      if (!same(float(double(byte) * (1.0 / 255.0)), s_quotients.colour[byte])) return false;
    }
    return true;
  }();
  return exact;
}

// Four 32-bit integers times scale, each rounded to the nearest float.
__attribute__((target("avx"))) inline __m128 ScaledFour(__m128i four, __m256d scale) {
  return _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(four), scale));
}

// The normal quotients (byte / 127, signed) of the grid's points, four points
// at a time, into one array per component; sixteen bytes are read for each
// four points' twelve, so the last few points are left: returns how many were done.
__attribute__((target("avx"))) int NormalQuotientsFourAtATime(const uint8_t* data, float* x, float* y, float* z) {
  const __m128i order = _mm_setr_epi8(0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11, -1, -1, -1, -1);
  const __m256d scale = _mm256_set1_pd(1.0 / 127.0);
  int point = 0;
  for (; 3 * point + 16 <= int(LandRecordGrid::kPointBytesSize); point += 4) {
    const __m128i bytes =
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 3 * point)), order);
    _mm_storeu_ps(x + point, ScaledFour(_mm_cvtepi8_epi32(bytes), scale));
    _mm_storeu_ps(y + point, ScaledFour(_mm_cvtepi8_epi32(_mm_srli_si128(bytes, 4)), scale));
    _mm_storeu_ps(z + point, ScaledFour(_mm_cvtepi8_epi32(_mm_srli_si128(bytes, 8)), scale));
  }
  return point;
}

// The colours (byte / 255, alpha 1) of count points from their bytes, four
// points at a time while sixteen bytes can be read (available: the bytes
// from the first point on); returns how many were done.
__attribute__((target("avx"))) int ColourQuotientsFourAtATime(const uint8_t* bytes, int count, int available,
                                                               LandColour* colours) {
  const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
  const __m256d scale = _mm256_set1_pd(1.0 / 255.0);
  int i = 0;
  for (; i + 4 <= count && 3 * i + 16 <= available; i += 4) {
    const __m128i rgba = _mm_or_si128(
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 3 * i)), order), alpha);
    _mm_storeu_ps(&colours[i].r, ScaledFour(_mm_cvtepu8_epi32(rgba), scale));
    _mm_storeu_ps(&colours[i + 1].r, ScaledFour(_mm_cvtepu8_epi32(_mm_srli_si128(rgba, 4)), scale));
    _mm_storeu_ps(&colours[i + 2].r, ScaledFour(_mm_cvtepu8_epi32(_mm_srli_si128(rgba, 8)), scale));
    _mm_storeu_ps(&colours[i + 3].r, ScaledFour(_mm_cvtepu8_epi32(_mm_srli_si128(rgba, 12)), scale));
  }
  return i;
}
#endif

// A grid's worth of vectors, one array per component (padded to whole groups
// of eight), for normalising several at a time.
struct GridVectors {
  static constexpr int kPadded = (LandRecordGrid::kGridPoints + 7) / 8 * 8;
  alignas(32) float x[kPadded];
  alignas(32) float y[kPadded];
  alignas(32) float z[kPadded];
  GridVectors() {
    for (int i = LandRecordGrid::kGridPoints; i < kPadded; ++i) x[i] = y[i] = z[i] = 0.0f;
  }

  // Normalised exactly as Normalised does each vector: the same sum of
  // squares, square root and quotients (correctly rounded in either width).
  void Normalise() {
#if defined(LAND_GRID_WIDE_VECTORS)
    // The square roots and quotients are most of a grid's encoding and decoding.
    if (HasWideVectors()) {
      NormaliseEightAtATime(x, y, z, kPadded);
      return;
    }
#endif
#if defined(__SSE2__)
    const __m128 least = _mm_set1_ps(1e-6f);
    for (int i = 0; i < kPadded; i += 4) {
      const __m128 vx = _mm_load_ps(x + i);
      const __m128 vy = _mm_load_ps(y + i);
      const __m128 vz = _mm_load_ps(z + i);
      const __m128 squares = _mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vy, vy)), _mm_mul_ps(vz, vz));
      const __m128 length = _mm_sqrt_ps(squares);
      const __m128 zero = _mm_cmple_ps(length, least);
      _mm_store_ps(x + i, _mm_andnot_ps(zero, _mm_div_ps(vx, length)));
      _mm_store_ps(y + i, _mm_andnot_ps(zero, _mm_div_ps(vy, length)));
      _mm_store_ps(z + i, _mm_andnot_ps(zero, _mm_div_ps(vz, length)));
    }
#else
    for (int i = 0; i < kPadded; ++i) {
      const QRNPoint3 normal = LandRecordGrid::Normalised(QRNPoint3{x[i], y[i], z[i]});
      x[i] = normal.x, y[i] = normal.y, z[i] = normal.z;
    }
#endif
  }
};

#if defined(__SSE2__)
static_assert(sizeof(QRNPoint3) == 12, "vertices are packed x, y, z");

// Four consecutive points (x, y, z each) as their components, and back.
inline void LoadFourPoints(const QRNPoint3* points, __m128& x, __m128& y, __m128& z) {
  const float* at = &points->x;
  const __m128 in0 = _mm_loadu_ps(at), in1 = _mm_loadu_ps(at + 4), in2 = _mm_loadu_ps(at + 8);
  x = _mm_shuffle_ps(in0, _mm_shuffle_ps(in1, in2, _MM_SHUFFLE(1, 1, 2, 2)), _MM_SHUFFLE(2, 0, 3, 0));
  y = _mm_shuffle_ps(_mm_shuffle_ps(in0, in1, _MM_SHUFFLE(0, 0, 1, 1)), _mm_shuffle_ps(in1, in2, _MM_SHUFFLE(2, 2, 3, 3)),
                     _MM_SHUFFLE(2, 0, 2, 0));
  z = _mm_shuffle_ps(_mm_shuffle_ps(in0, in1, _MM_SHUFFLE(1, 1, 2, 2)), _mm_shuffle_ps(in2, in2, _MM_SHUFFLE(3, 3, 0, 0)),
                     _MM_SHUFFLE(2, 0, 2, 0));
}

// x0 y0 z0 x1, y1 z1 x2 y2 and z2 x3 y3 z3 from the components of four points.
inline void InterleaveFourPoints(__m128 x, __m128 y, __m128 z, __m128& first, __m128& second, __m128& third) {
  const __m128 low = _mm_unpacklo_ps(x, y), high = _mm_unpackhi_ps(x, y);
  first = _mm_shuffle_ps(low, _mm_shuffle_ps(z, x, _MM_SHUFFLE(1, 1, 0, 0)), _MM_SHUFFLE(2, 0, 1, 0));
  second = _mm_shuffle_ps(_mm_shuffle_ps(y, z, _MM_SHUFFLE(1, 1, 1, 1)), high, _MM_SHUFFLE(1, 0, 2, 0));
  const __m128 last = _mm_shuffle_ps(z, high, _MM_SHUFFLE(3, 2, 3, 2));
  third = _mm_shuffle_ps(last, last, _MM_SHUFFLE(1, 3, 2, 0));
}

inline void StoreFourPoints(__m128 x, __m128 y, __m128 z, QRNPoint3* points) {
  float* at = &points->x;
  __m128 first, second, third;
  InterleaveFourPoints(x, y, z, first, second, third);
  _mm_storeu_ps(at, first);
  _mm_storeu_ps(at + 4, second);
  _mm_storeu_ps(at + 8, third);
}
#endif

// The heights of VHGT (trunc(v) x 8 of the running value v). While every
// running value is a whole number below 2^24 the float sums are exact, so a
// whole offset of at most 2^22 (the deltas add at most 1089 x 128) is summed
// in integers: the same values without the float adds' latency chain.
void DecodeGridHeights(float offset, const int8_t* deltas, float* heights) {
  if (offset == float(int32_t(offset)) && offset <= 4194304.0f && offset >= -4194304.0f) {
    int32_t rowStart = int32_t(offset);
    for (int row = 0; row < kGridSide; ++row) {
      const int8_t* rowDeltas = deltas + row * kGridSide;
      float* rowHeights = heights + row * kGridSide;
      int32_t value = rowStart + rowDeltas[0];
      rowStart = value;
      rowHeights[0] = float(value) * 8.0f;
#if defined(__SSE2__)
      // The other 32 points four at a time: each group's running sums by
      // two shifted adds, carried on from the group before.
      __m128i carry = _mm_set1_epi32(value);
      const __m128 eight = _mm_set1_ps(8.0f);
      for (int column = 1; column < kGridSide; column += 4) {
        int32_t packed;
        std::memcpy(&packed, rowDeltas + column, 4);
        __m128i steps = _mm_cvtsi32_si128(packed);
        steps = _mm_unpacklo_epi8(steps, steps);
        steps = _mm_srai_epi32(_mm_unpacklo_epi16(steps, steps), 24);  // the four deltas, signed
        steps = _mm_add_epi32(steps, _mm_slli_si128(steps, 4));
        steps = _mm_add_epi32(steps, _mm_slli_si128(steps, 8));
        const __m128i values = _mm_add_epi32(steps, carry);
        carry = _mm_shuffle_epi32(values, _MM_SHUFFLE(3, 3, 3, 3));
        _mm_storeu_ps(rowHeights + column, _mm_mul_ps(_mm_cvtepi32_ps(values), eight));
      }
#else
      for (int column = 1; column < kGridSide; ++column) {
        value += rowDeltas[column];
        rowHeights[column] = float(value) * 8.0f;
      }
#endif
    }
    return;
  }
  float rowStart = offset;
  for (int row = 0; row < kGridSide; ++row) {
    float value = rowStart + float(deltas[row * kGridSide]);
    rowStart = value;
    heights[row * kGridSide] = Truncated(value) * 8.0f;
    for (int column = 1; column < kGridSide; ++column) {
      value += float(deltas[row * kGridSide + column]);
      heights[row * kGridSide + column] = Truncated(value) * 8.0f;
    }
  }
}

// The smallest and largest height, skipping NaN as the comparisons "h < min"
// and "h > max" do (the heights hold no negative zero: trunc gives +0).
void HeightBounds(const float* heights, float& minimum, float& maximum) {
#if defined(__SSE2__)
  __m128 low = _mm_set1_ps(FLT_MAX);
  __m128 high = _mm_set1_ps(-FLT_MAX);
  int point = 0;
  for (; point + 4 <= LandRecordGrid::kGridPoints; point += 4) {
    const __m128 value = _mm_loadu_ps(heights + point);
    low = _mm_min_ps(value, low);  // the second operand where either is NaN
    high = _mm_max_ps(value, high);
  }
  alignas(16) float lows[4];
  alignas(16) float highs[4];
  _mm_store_ps(lows, low);
  _mm_store_ps(highs, high);
  minimum = lows[0];
  maximum = highs[0];
  for (int lane = 1; lane < 4; ++lane) {
    if (lows[lane] < minimum) minimum = lows[lane];
    if (highs[lane] > maximum) maximum = highs[lane];
  }
#else
  minimum = FLT_MAX;
  maximum = -FLT_MAX;
  int point = 0;
#endif
  for (; point < LandRecordGrid::kGridPoints; ++point) {
    if (heights[point] < minimum) minimum = heights[point];
    if (heights[point] > maximum) maximum = heights[point];
  }
}

#if !defined(__SSE2__)
// One colour channel as its byte: trunc(value x 255) within 0..255; NaN gives 0.
inline uint8_t ColourByte(float value) {
  const float scaled = value * 255.0f;
  return uint8_t(scaled < 0.0f ? 0 : (scaled >= 255.0f ? 255 : int32_t(scaled)));
}
#endif

}  // namespace

QRNPoint3 LandRecordGrid::Normalised(const QRNPoint3& vector) {
  const float length = std::sqrt(vector.x * vector.x + vector.y * vector.y + vector.z * vector.z);
  if (length <= 1e-6f) return QRNPoint3{};
  return QRNPoint3{vector.x / length, vector.y / length, vector.z / length};
}

void LandRecordGrid::GridPointSource(int gridPoint, int& quad, int& vertex) {
  const int gridRow = gridPoint / kGridSide;
  const int gridColumn = gridPoint % kGridSide;
  const int qx = gridColumn >= 16 ? 1 : 0;
  const int qy = gridRow >= 16 ? 1 : 0;
  quad = qx + 2 * qy;
  vertex = (gridRow - 16 * qy) * LandData::kSide + gridColumn - 16 * qx;
}

void LandRecordGrid::SetQuadLayout(LandData& block) {
  for (int quad = 0; quad < LandData::kQuadCount; ++quad) {
    for (int row = 0; row < LandData::kSide; ++row) {
      const float y = QuadVertexY(quad, row);
      for (int column = 0; column < LandData::kSide; ++column) {
        QRNPoint3& vertex = block.vertices[quad][row * LandData::kSide + column];
        vertex.x = QuadVertexX(quad, column);
        vertex.y = y;
      }
    }
  }
}

void LandRecordGrid::DecodeHeights(const uint8_t* data, bool swap, LandData& block) {
  float heights[kGridPoints];
  const float offset = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data, swap));
  DecodeGridHeights(offset, reinterpret_cast<const int8_t*>(data + 4), heights);
  float minimum = FLT_MAX;
  float maximum = -FLT_MAX;
  HeightBounds(heights, minimum, maximum);
  block.minimumHeight = minimum;
  block.maximumHeight = maximum;
  block.baseHeight = (minimum + maximum) / 2.0f;
  const float base = block.baseHeight;
  // The layout and the heights in one pass over the vertices.
  ForEachQuadRow([&](int quad, int firstVertex, int firstPoint) {
    QRNPoint3* vertices = block.vertices[quad] + firstVertex;
    const float* rowHeights = heights + firstPoint;
    const float* columnX = s_landColumnX.x[quad & 1];
    const float y = QuadVertexY(quad, firstVertex / kSide);
    int column = 0;
#if defined(__SSE2__)
    for (; column + 4 <= kSide; column += 4) {
      StoreFourPoints(_mm_loadu_ps(columnX + column), _mm_set1_ps(y),
                      _mm_sub_ps(_mm_loadu_ps(rowHeights + column), _mm_set1_ps(base)), vertices + column);
    }
#endif
    for (; column < kSide; ++column) vertices[column] = QRNPoint3{columnX[column], y, rowHeights[column] - base};
  });
}

bool LandRecordGrid::EncodeHeights(const LandData& block, bool swap, uint8_t* out) {
  int32_t values[kGridPoints];
  const float base = block.baseHeight;
  ForEachSourceRun([&](int quad, int firstVertex, int firstPoint, int count) {
    const QRNPoint3* vertices = block.vertices[quad] + firstVertex;
    for (int i = 0; i < count; ++i) values[firstPoint + i] = int32_t(vertices[i].z + base) >> 3;
  });
  QRNRecordBuffer::PutUInt32(out, QRNRecordBuffer::FloatBits(float(values[0])), swap);
  std::memset(out + 4 + kGridPoints, 0, 3);
  // While every step fits, each running value is the point's own value and
  // the deltas are plain differences (a row's first point from the row
  // below's first); the first step that does not fit sends the whole grid
  // through the running sums. Differences wrap as the sums below do.
  const auto step = [&](int point, int from) { return int32_t(uint32_t(values[point]) - uint32_t(values[from])); };
  uint32_t outside = 0;
  out[4] = 0;
  for (int row = 0; row < kGridSide; ++row) {
    const int first = row * kGridSide;
    if (row > 0) {
      const int32_t delta = step(first, first - kGridSide);
      outside |= uint32_t(uint32_t(delta) + 127u > 254u);
      out[4 + first] = uint8_t(delta);
    }
    for (int column = 1; column < kGridSide; ++column) {
      const int32_t delta = step(first + column, first + column - 1);
      outside |= uint32_t(uint32_t(delta) + 127u > 254u);  // only -127..127 is written as it is
      out[4 + first + column] = uint8_t(delta);
    }
  }
  if (outside == 0) return false;
  // Each delta is taken from the value the decoder will hold before it (the
  // previous point of the row, or the previous row's first point), so a
  // clamped delta spoils only its own point.
  int32_t rowStart = values[0];
  int32_t running = values[0];
  bool corrected = false;
  for (int point = 0; point < kGridPoints; ++point) {
    const bool startsRow = point % kGridSide == 0;
    const int32_t previous = startsRow ? rowStart : running;
    const int32_t value = values[point];
    int32_t delta = int32_t(uint32_t(value) - uint32_t(previous));
    if (delta >= 128 || delta <= -128) {
      delta = value > previous ? 127 : -127;
      corrected = true;
    }
    out[4 + point] = uint8_t(int8_t(delta));
    running = int32_t(uint32_t(previous) + uint32_t(delta));
    if (startsRow) rowStart = running;
  }
  return corrected;
}

void LandRecordGrid::DecodeNormals(const uint8_t* data, LandData& block) {
  const float* quotient = s_quotients.normal;
  GridVectors grid;
  int point = 0;
#if defined(LAND_GRID_WIDE_VECTORS)
  if (HasExactByteProducts()) point = NormalQuotientsFourAtATime(data, grid.x, grid.y, grid.z);
#endif
  for (; point < kGridPoints; ++point) {
    grid.x[point] = quotient[data[3 * point]];
    grid.y[point] = quotient[data[3 * point + 1]];
    grid.z[point] = quotient[data[3 * point + 2]];
  }
  grid.Normalise();
  ForEachQuadRow([&](int quad, int firstVertex, int firstPoint) {
    QRNPoint3* normals = block.normals[quad] + firstVertex;
    int column = 0;
#if defined(__SSE2__)
    for (; column + 4 <= kSide; column += 4) {
      const int point = firstPoint + column;
      StoreFourPoints(_mm_loadu_ps(grid.x + point), _mm_loadu_ps(grid.y + point), _mm_loadu_ps(grid.z + point),
                      normals + column);
    }
#endif
    for (; column < kSide; ++column) {
      const int point = firstPoint + column;
      normals[column] = QRNPoint3{grid.x[point], grid.y[point], grid.z[point]};
    }
  });
}

void LandRecordGrid::EncodeNormals(const LandData& block, uint8_t* out) {
  GridVectors grid;
  ForEachSourceRun([&](int quad, int firstVertex, int firstPoint, int count) {
    const QRNPoint3* normals = block.normals[quad] + firstVertex;
    float* x = grid.x + firstPoint;
    float* y = grid.y + firstPoint;
    float* z = grid.z + firstPoint;
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
      __m128 fourX, fourY, fourZ;
      LoadFourPoints(normals + i, fourX, fourY, fourZ);
      _mm_storeu_ps(x + i, fourX);
      _mm_storeu_ps(y + i, fourY);
      _mm_storeu_ps(z + i, fourZ);
    }
#endif
    for (; i < count; ++i) x[i] = normals[i].x, y[i] = normals[i].y, z[i] = normals[i].z;
  });
  grid.Normalise();
  int point = 0;
#if defined(__SSE2__)
  // Four points' twelve bytes at a time: each component scaled and
  // truncated, its low byte kept (as the narrowing below keeps it), packed
  // in the file's order.
  const __m128 scale = _mm_set1_ps(127.0f);
  const __m128i lowByte = _mm_set1_epi32(0xFF);
  for (; point + 4 <= kGridPoints; point += 4) {
    __m128 first, second, third;
    InterleaveFourPoints(_mm_mul_ps(_mm_load_ps(grid.x + point), scale), _mm_mul_ps(_mm_load_ps(grid.y + point), scale),
                         _mm_mul_ps(_mm_load_ps(grid.z + point), scale), first, second, third);
    const auto bytes = [&](__m128 values) { return _mm_and_si128(_mm_cvttps_epi32(values), lowByte); };
    const __m128i words = _mm_packs_epi32(bytes(first), bytes(second));
    const __m128i packed = _mm_packus_epi16(words, _mm_packs_epi32(bytes(third), bytes(third)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 3 * point), packed);
    const uint32_t last = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(packed, 8)));
    std::memcpy(out + 3 * point + 8, &last, 4);
  }
#endif
  for (; point < kGridPoints; ++point) {
    out[3 * point] = uint8_t(int8_t(int32_t(grid.x[point] * 127.0f)));
    out[3 * point + 1] = uint8_t(int8_t(int32_t(grid.y[point] * 127.0f)));
    out[3 * point + 2] = uint8_t(int8_t(int32_t(grid.z[point] * 127.0f)));
  }
}

void LandRecordGrid::DecodeColours(const uint8_t* data, LandData& block) {
  const float* quotient = s_quotients.colour;
  ForEachQuadRow([&](int quad, int firstVertex, int firstPoint) {
    LandColour* colours = block.colours[quad] + firstVertex;
    const uint8_t* bytes = data + 3 * firstPoint;
    int column = 0;
#if defined(LAND_GRID_WIDE_VECTORS)
    if (HasExactByteProducts())
      column = ColourQuotientsFourAtATime(bytes, kSide, int(kPointBytesSize) - 3 * firstPoint, colours);
#endif
    for (; column < kSide; ++column) {
      colours[column] = LandColour{quotient[bytes[3 * column]], quotient[bytes[3 * column + 1]],
                                   quotient[bytes[3 * column + 2]], 1.0f};
    }
  });
}

void LandRecordGrid::EncodeColours(const LandData& block, uint8_t* out) {
  ForEachSourceRun([&](int quad, int firstVertex, int firstPoint, int count) {
    const LandColour* colours = block.colours[quad] + firstVertex;
    uint8_t* bytes = out + 3 * firstPoint;
    int i = 0;
#if defined(__SSE2__)
    // Each channel scaled and clamped (max/min put 0 in place of NaN, as the
    // comparisons do) and truncated; four points' r, g, b, a packed in 16
    // bytes, written as their 12 bytes of r, g, b.
    const __m128 scale = _mm_set1_ps(255.0f);
    const auto whole = [&](const LandColour& colour) {
      const __m128 scaled = _mm_mul_ps(_mm_loadu_ps(&colour.r), scale);
      return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(scaled, _mm_setzero_ps()), scale));
    };
    for (; i + 4 <= count; i += 4) {
      const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(whole(colours[i]), whole(colours[i + 1])),
                                              _mm_packs_epi32(whole(colours[i + 2]), whole(colours[i + 3])));
      uint64_t halves[2];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), packed);
      const auto rgb = [](uint64_t two) { return (two & 0xFFFFFFu) | ((two >> 8) & 0xFFFFFF000000u); };
      const uint64_t first = rgb(halves[0]);
      const uint64_t second = rgb(halves[1]);
      const uint64_t front = first | (second << 48);
      const uint32_t back = uint32_t(second >> 16);
      std::memcpy(bytes + 3 * i, &front, 8);
      std::memcpy(bytes + 3 * i + 8, &back, 4);
    }
    for (uint8_t* at = bytes + 3 * i; i < count; ++i, at += 3) {
      const __m128i words = _mm_packs_epi32(whole(colours[i]), whole(colours[i]));
      const uint32_t rgba = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
      at[0] = uint8_t(rgba);
      at[1] = uint8_t(rgba >> 8);
      at[2] = uint8_t(rgba >> 16);
    }
#else
    for (; i < count; ++i) {
      bytes[3 * i] = ColourByte(colours[i].r);
      bytes[3 * i + 1] = ColourByte(colours[i].g);
      bytes[3 * i + 2] = ColourByte(colours[i].b);
    }
#endif
  });
}
