#include "QRNShared/QRNForms/World/LandRecordGrid.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/World/LandData.h"

namespace {

// Calls visit(quad, vertex, gridPoint) for every vertex of the four quads.
template <class Visit>
void ForEachQuadVertex(Visit&& visit) {
  for (int quad = 0; quad < LandData::kQuadCount; ++quad) {
    const int qx = quad & 1;
    const int qy = quad >> 1;
    for (int row = 0; row < LandData::kSide; ++row) {
      for (int column = 0; column < LandData::kSide; ++column) {
        visit(quad, row * LandData::kSide + column,
              (16 * qy + row) * LandRecordGrid::kGridSide + 16 * qx + column);
      }
    }
  }
}

// Truncation toward zero without a library call (the values fit in 32 bits).
inline float Truncated(float value) { return float(int32_t(value)); }

// The quad and vertex every grid point is written from (GridPointSource),
// worked out once.
struct GridSources {
  uint8_t quad[LandRecordGrid::kGridPoints];
  uint16_t vertex[LandRecordGrid::kGridPoints];
  GridSources() {
    for (int point = 0; point < LandRecordGrid::kGridPoints; ++point) {
      int q = 0;
      int v = 0;
      LandRecordGrid::GridPointSource(point, q, v);
      quad[point] = uint8_t(q);
      vertex[point] = uint16_t(v);
    }
  }
};

const GridSources& Sources() {
  static const GridSources s_sources;
  return s_sources;
}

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

const ByteQuotients& Quotients() {
  static const ByteQuotients s_quotients;
  return s_quotients;
}

// A grid's worth of vectors, one array per component (padded to whole groups
// of four), for normalising four at a time.
struct GridVectors {
  static constexpr int kPadded = (LandRecordGrid::kGridPoints + 3) / 4 * 4;
  alignas(16) float x[kPadded];
  alignas(16) float y[kPadded];
  alignas(16) float z[kPadded];
  GridVectors() {
    for (int i = LandRecordGrid::kGridPoints; i < kPadded; ++i) x[i] = y[i] = z[i] = 0.0f;
  }

  // Normalised exactly as Normalised does each vector: the same sum of
  // squares, square root and quotients (correctly rounded in either width).
  void Normalise() {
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
    const float west = 2048.0f * float(quad & 1) - 2048.0f;
    const float south = 2048.0f * float(quad >> 1) - 2048.0f;
    for (int row = 0; row < LandData::kSide; ++row) {
      const float y = south + 128.0f * float(row);
      for (int column = 0; column < LandData::kSide; ++column) {
        QRNPoint3& vertex = block.vertices[quad][row * LandData::kSide + column];
        vertex.x = west + 128.0f * float(column);
        vertex.y = y;
      }
    }
  }
}

void LandRecordGrid::DecodeHeights(const uint8_t* data, bool swap, LandData& block) {
  float heights[kGridPoints];
  const float offset = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data, swap));
  const auto* deltas = reinterpret_cast<const int8_t*>(data + 4);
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
  float minimum = FLT_MAX;
  float maximum = -FLT_MAX;
  ForEachQuadVertex([&](int, int, int point) {
    if (heights[point] < minimum) minimum = heights[point];
    if (heights[point] > maximum) maximum = heights[point];
  });
  block.minimumHeight = minimum;
  block.maximumHeight = maximum;
  block.baseHeight = (minimum + maximum) / 2.0f;
  ForEachQuadVertex([&](int quad, int vertex, int point) { block.vertices[quad][vertex].z = heights[point] - block.baseHeight; });
  SetQuadLayout(block);
}

bool LandRecordGrid::EncodeHeights(const LandData& block, bool swap, uint8_t* out) {
  const GridSources& sources = Sources();
  int32_t values[kGridPoints];
  for (int point = 0; point < kGridPoints; ++point) {
    values[point] = int32_t(block.vertices[sources.quad[point]][sources.vertex[point]].z + block.baseHeight) >> 3;
  }
  QRNRecordBuffer::PutUInt32(out, QRNRecordBuffer::FloatBits(float(values[0])), swap);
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
    int32_t delta = value - previous;
    if (delta >= 128 || delta <= -128) {
      delta = value > previous ? 127 : -127;
      corrected = true;
    }
    out[4 + point] = uint8_t(int8_t(delta));
    running = previous + delta;
    if (startsRow) rowStart = running;
  }
  std::memset(out + 4 + kGridPoints, 0, 3);
  return corrected;
}

void LandRecordGrid::DecodeNormals(const uint8_t* data, LandData& block) {
  const ByteQuotients& quotients = Quotients();
  GridVectors grid;
  for (int point = 0; point < kGridPoints; ++point) {
    grid.x[point] = quotients.normal[data[3 * point]];
    grid.y[point] = quotients.normal[data[3 * point + 1]];
    grid.z[point] = quotients.normal[data[3 * point + 2]];
  }
  grid.Normalise();
  ForEachQuadVertex([&](int quad, int vertex, int point) {
    block.normals[quad][vertex] = QRNPoint3{grid.x[point], grid.y[point], grid.z[point]};
  });
}

void LandRecordGrid::EncodeNormals(const LandData& block, uint8_t* out) {
  const GridSources& sources = Sources();
  GridVectors grid;
  for (int point = 0; point < kGridPoints; ++point) {
    const QRNPoint3& normal = block.normals[sources.quad[point]][sources.vertex[point]];
    grid.x[point] = normal.x;
    grid.y[point] = normal.y;
    grid.z[point] = normal.z;
  }
  grid.Normalise();
  for (int point = 0; point < kGridPoints; ++point) {
    out[3 * point] = uint8_t(int8_t(int32_t(grid.x[point] * 127.0f)));
    out[3 * point + 1] = uint8_t(int8_t(int32_t(grid.y[point] * 127.0f)));
    out[3 * point + 2] = uint8_t(int8_t(int32_t(grid.z[point] * 127.0f)));
  }
}

void LandRecordGrid::DecodeColours(const uint8_t* data, LandData& block) {
  const float* quotient = Quotients().colour;
  ForEachQuadVertex([&](int quad, int vertex, int point) {
    block.colours[quad][vertex] =
        LandColour{quotient[data[3 * point]], quotient[data[3 * point + 1]], quotient[data[3 * point + 2]], 1.0f};
  });
}

void LandRecordGrid::EncodeColours(const LandData& block, uint8_t* out) {
  const auto channel = [](float value) {
    const float scaled = value * 255.0f;
    return uint8_t(scaled < 0.0f ? 0 : (scaled >= 255.0f ? 255 : int32_t(scaled)));
  };
  const GridSources& sources = Sources();
  for (int point = 0; point < kGridPoints; ++point) {
    const LandColour& colour = block.colours[sources.quad[point]][sources.vertex[point]];
    out[3 * point] = channel(colour.r);
    out[3 * point + 1] = channel(colour.g);
    out[3 * point + 2] = channel(colour.b);
  }
}
