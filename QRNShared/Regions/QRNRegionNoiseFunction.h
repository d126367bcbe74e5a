#pragma once
// QRNRegionNoiseFunction: the fractal value noise that drives the clustering
// of region objects: up to four octaves (octave 0 contributes nothing; 1 to 3
// use three integer hashes), optionally smoothed over the neighbours or
// cosine-interpolated between 64-unit cells, summed and divided by the
// octave count. The persistence always ends as 1.

#include <cstdint>

class QRNRegionNoiseFunction {
 public:
  static constexpr uint16_t kMaxOctaves = 4;

  QRNRegionNoiseFunction(uint16_t persistence, uint16_t octaves);
  virtual ~QRNRegionNoiseFunction() = default;

  // In [0, 1.5); 0 without octaves.
  float Evaluate(float x, float y, bool interpolate, bool smooth) const;
  // Evaluate at (x / z, y / z), or (x, y) when z is 0.
  float EvaluatePoint(const float (&point)[3], bool interpolate, bool smooth) const;
  uint16_t GetPersistence() const { return m_persistence; }
  uint16_t GetOctaves() const { return m_octaves; }

  // Hash 1, 2 or 3 of an integer point, in [0, 2).
  static float Hash(uint32_t which, int32_t x, int32_t y);
  // The point's hash a quarter, its side neighbours' an eighth, its diagonal ones' a sixteenth.
  static float Smoothed(int32_t x, int32_t y, uint32_t which);
  // Cosine blend of the smoothed values of the 64-unit cell corners around (x, y).
  static float Interpolated(float x, float y, uint32_t which);
  // a at t <= 0, b at t >= 1, a cosine blend between.
  static float CosineBlend(float a, float b, float t);

 private:
  uint16_t m_persistence;
  uint16_t m_octaves;
};
