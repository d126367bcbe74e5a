#pragma once
// LandRecordGrid: the 33 x 33 point grid of a LAND record (row-major from the
// cell's south-west corner) and the four 17 x 17 quads of LandData. Quad q's
// vertex (row r, column c) is grid point (16 qy + r, 16 qx + c); the points on
// the middle row and column belong to two quads, the centre to all four.
// Plain functions on caller data; any thread.

#include <cstdint>

#include "QRNShared/QRNForms/World/QRNPoint3.h"

struct LandData;

class LandRecordGrid {
 public:
  static constexpr int kGridSide = 33;
  static constexpr int kGridPoints = 1089;
  static constexpr uint32_t kHeightsSize = 1096;  // VHGT: f32 offset, 1089 deltas, 3 unused
  static constexpr uint32_t kPointBytesSize = 3267;  // VNML and VCLR: 3 bytes per point

  // Every vertex's x and y from the quad layout (relative to the land centre).
  static void SetQuadLayout(LandData& block);
  // VHGT: heights trunc(v) x 8 of the running value v; the bounds and base
  // height follow, each vertex z is its height minus the base height.
  static void DecodeHeights(const uint8_t* data, bool swap, LandData& block);
  // VHGT from the vertices: H = trunc(z + base) >> 3. Deltas follow the
  // decoder's running values, so every point whose delta fits decodes back
  // exactly; one that does not fit is written as +-127 (true when that happened).
  static bool EncodeHeights(const LandData& block, bool swap, uint8_t* out);
  // VNML: component / 127, normalised (a vector of length 1e-6 or less becomes zero).
  static void DecodeNormals(const uint8_t* data, LandData& block);
  // VNML: each normal normalised and each component written as trunc(component x 127).
  static void EncodeNormals(const LandData& block, uint8_t* out);
  // VCLR: byte / 255 with alpha 1.
  static void DecodeColours(const uint8_t* data, LandData& block);
  // VCLR: trunc(component x 255).
  static void EncodeColours(const LandData& block, uint8_t* out);

  // The vector scaled to length 1; one of length 1e-6 or less becomes zero.
  static QRNPoint3 Normalised(const QRNPoint3& vector);
  // The quad and vertex a grid point is written from.
  static void GridPointSource(int gridPoint, int& quad, int& vertex);
};
