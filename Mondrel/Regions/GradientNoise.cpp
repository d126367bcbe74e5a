#include "Mondrel/Regions/GradientNoise.h"

#include <cmath>
#include <ctime>
#include <random>

namespace {

struct Tables {
  int32_t permutation[GradientNoise2D::kTableEntries];
  float gradients[GradientNoise2D::kTableEntries][2];
  bool initialised = false;
};

Tables& GetTables() {
  static Tables tables;
  return tables;
}

void BuildTables(uint32_t seed) {
  Tables& tables = GetTables();
  std::mt19937 generator(seed);
  // Non-negative draws of the same width on every platform.
  auto draw = [&generator]() { return int32_t(generator() & 0x7FFFFFFFu); };
  for (int32_t i = 0; i < GradientNoise2D::kTableSize; ++i) {
    tables.permutation[i] = i;
    float gx = float((draw() % 512) - 256) / 256.0f;
    float gy = float((draw() % 512) - 256) / 256.0f;
    const float length = std::sqrt(gx * gx + gy * gy);
    // Both components at 0 is possible: the gradient stays zero rather than dividing by 0.
    if (length > 0.0f) {
      gx /= length;
      gy /= length;
    }
    tables.gradients[i][0] = gx;
    tables.gradients[i][1] = gy;
  }
  for (int32_t i = 0; i < GradientNoise2D::kTableSize; ++i) {
    const int32_t j = draw() % GradientNoise2D::kTableSize;
    const int32_t swap = tables.permutation[i];
    tables.permutation[i] = tables.permutation[j];
    tables.permutation[j] = swap;
  }
  for (int32_t i = 0; i < GradientNoise2D::kTableSize + 2; ++i) {
    tables.permutation[GradientNoise2D::kTableSize + i] = tables.permutation[i];
    tables.gradients[GradientNoise2D::kTableSize + i][0] = tables.gradients[i][0];
    tables.gradients[GradientNoise2D::kTableSize + i][1] = tables.gradients[i][1];
  }
  tables.initialised = true;
}

uint32_t TimeSeed() {
  const uint32_t seconds = uint32_t(std::time(nullptr));
  return seconds != 0 ? seconds : 1u;
}

// The lattice cell of a coordinate. The index is the low 8 bits of the
// truncated value (a remainder would turn negative below -4096 and read
// before the table); for non-negative values both give the same cell.
void Lattice(float value, int32_t& cell0, int32_t& cell1, float& fraction0, float& fraction1) {
  const float shifted = value + 4096.0f;
  float whole = std::trunc(shifted);
  if (!std::isfinite(whole)) whole = 0.0f;
  // Saturate before the integer conversion; the fraction then uses the same whole.
  const double clamped = std::fmax(-2147483520.0, std::fmin(2147483520.0, double(whole)));
  cell0 = int32_t(int64_t(clamped) & 255);
  cell1 = (cell0 + 1) & 255;
  fraction0 = std::isfinite(shifted) ? shifted - float(clamped) : 0.0f;
  if (!(fraction0 > -1.0f && fraction0 < 1.0f)) fraction0 = 0.0f;
  fraction1 = fraction0 - 1.0f;
}

}  // namespace

uint32_t GradientNoise2D::SeedNoise(uint32_t seed) {
  if (seed == 0) seed = TimeSeed();
  BuildTables(seed);
  return seed;
}

bool GradientNoise2D::IsInitialised() { return GetTables().initialised; }

float GradientNoise2D::Noise2(float x, float y) {
  Tables& tables = GetTables();
  if (!tables.initialised) BuildTables(TimeSeed());
  int32_t bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
  float rx0 = 0.0f, rx1 = 0.0f, ry0 = 0.0f, ry1 = 0.0f;
  Lattice(x, bx0, bx1, rx0, rx1);
  Lattice(y, by0, by1, ry0, ry1);
  const int32_t i = tables.permutation[bx0];
  const int32_t j = tables.permutation[bx1];
  const int32_t b00 = tables.permutation[i + by0];
  const int32_t b10 = tables.permutation[j + by0];
  const int32_t b01 = tables.permutation[i + by1];
  const int32_t b11 = tables.permutation[j + by1];
  const float sx = rx0 * rx0 * (3.0f - 2.0f * rx0);
  const float sy = ry0 * ry0 * (3.0f - 2.0f * ry0);
  const float(*g)[2] = tables.gradients;
  float u = rx0 * g[b00][0] + ry0 * g[b00][1];
  float v = rx1 * g[b10][0] + ry0 * g[b10][1];
  const float a = u + sx * (v - u);
  u = rx0 * g[b01][0] + ry1 * g[b01][1];
  v = rx1 * g[b11][0] + ry1 * g[b11][1];
  const float b = u + sx * (v - u);
  return a + sy * (b - a);
}
