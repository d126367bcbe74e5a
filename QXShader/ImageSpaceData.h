#pragma once
// ImageSpaceData: the frame's image-space values, 40 floats. Words 0-19 are
// the base block, 80 bytes laid out as the image-space form's HNAM (9
// floats), CNAM (3), TNAM (4) and DNAM (4) sub-records; words 20-39 are
// per-frame accumulators of the modifiers (fade, blur, double vision,
// radial blur, depth of field, the largest tint and fade amounts).
// Render thread only.

#include <cstdint>

class ImageSpaceData {
 public:
  static constexpr uint32_t kWordCount = 40;
  static constexpr uint32_t kBaseWords = 20;

  // The defaults of the base block (w20-w39 are set by ResetAccumulators before use).
  ImageSpaceData();

  // w0-w19 from the base block; w38 = w12; w13-w15 premultiplied by w12.
  void CopyBase(const float base[kBaseWords]);
  // w20-w26, w33, w37 and w39 to 0.
  void ResetAccumulators();
  // Blends w0-w11 by x towards w * multiply + add; accumulates the tint (multiply 12-15).
  void ApplyModifierValues(const float multiply[16], const float add[12], float x);
  // Fade, blur, double vision, radial blur and depth-of-field from a modifier's 18 extra values.
  void AccumulateModifierExtras(const float extra[18]);
  // Divides the accumulated tint and fade colours by their amounts, takes the
  // largest single amounts, and falls back to the base depth of field when no modifier set one.
  void Normalize();
  // w0-w18 += x * other; the flags word w19 weighs its count (bits 3-6, 0..15) and ORs the other bits.
  void Accumulate(const ImageSpaceData& other, float x);
  // Byte order of one sub-record: words 0-8, 9-11, 12-15 or 16-19.
  void SwapByteOrderHNAM();
  void SwapByteOrderCNAM();
  void SwapByteOrderTNAM();
  void SwapByteOrderDNAM();

  float m_afData[kWordCount];
};
