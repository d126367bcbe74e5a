#include "QRNShared/QRNForms/World/LandRecordGrid.h"

#include <cmath>
#include <cstring>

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
    for (int vertex = 0; vertex < LandData::kVertexCount; ++vertex) {
      block.vertices[quad][vertex].x = west + 128.0f * float(vertex % LandData::kSide);
      block.vertices[quad][vertex].y = south + 128.0f * float(vertex / LandData::kSide);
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
  int32_t values[kGridPoints];
  for (int point = 0; point < kGridPoints; ++point) {
    int quad = 0;
    int vertex = 0;
    GridPointSource(point, quad, vertex);
    values[point] = int32_t(block.vertices[quad][vertex].z + block.baseHeight) >> 3;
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
  ForEachQuadVertex([&](int quad, int vertex, int point) {
    const auto* bytes = reinterpret_cast<const int8_t*>(data + 3 * point);
    block.normals[quad][vertex] =
        Normalised(QRNPoint3{float(bytes[0]) / 127.0f, float(bytes[1]) / 127.0f, float(bytes[2]) / 127.0f});
  });
}

void LandRecordGrid::EncodeNormals(const LandData& block, uint8_t* out) {
  for (int point = 0; point < kGridPoints; ++point) {
    int quad = 0;
    int vertex = 0;
    GridPointSource(point, quad, vertex);
    const QRNPoint3 normal = Normalised(block.normals[quad][vertex]);
    out[3 * point] = uint8_t(int8_t(int32_t(normal.x * 127.0f)));
    out[3 * point + 1] = uint8_t(int8_t(int32_t(normal.y * 127.0f)));
    out[3 * point + 2] = uint8_t(int8_t(int32_t(normal.z * 127.0f)));
  }
}

void LandRecordGrid::DecodeColours(const uint8_t* data, LandData& block) {
  ForEachQuadVertex([&](int quad, int vertex, int point) {
    block.colours[quad][vertex] =
        LandColour{float(data[3 * point]) / 255.0f, float(data[3 * point + 1]) / 255.0f, float(data[3 * point + 2]) / 255.0f, 1.0f};
  });
}

void LandRecordGrid::EncodeColours(const LandData& block, uint8_t* out) {
  const auto channel = [](float value) {
    const float scaled = value * 255.0f;
    return uint8_t(scaled < 0.0f ? 0 : (scaled >= 255.0f ? 255 : int32_t(scaled)));
  };
  for (int point = 0; point < kGridPoints; ++point) {
    int quad = 0;
    int vertex = 0;
    GridPointSource(point, quad, vertex);
    const LandColour& colour = block.colours[quad][vertex];
    out[3 * point] = channel(colour.r);
    out[3 * point + 1] = channel(colour.g);
    out[3 * point + 2] = channel(colour.b);
  }
}
