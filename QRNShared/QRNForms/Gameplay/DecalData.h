#pragma once
// DecalData: the 36-byte decal data record (DODT) of texture sets and impact
// data: the size range of the projected decal, its depth, shininess,
// parallax and colour. Read and written field by field; in a file of the
// other byte order the seven floats and the colour are byte-reversed, the
// passes and flags bytes (and the two padding bytes) are not.

#include <cstdint>

struct DecalData {
  static constexpr uint32_t kSize = 36;
  static constexpr uint8_t kFlagParallax = 0x1;
  static constexpr uint8_t kFlagAlphaBlending = 0x2;
  static constexpr uint8_t kFlagAlphaTesting = 0x4;
  static constexpr uint8_t kFlagNoSubTextures = 0x8;  // not shown at random on four sub-textures

  float m_minWidth = 8.0f;    // world units
  float m_maxWidth = 32.0f;
  float m_minHeight = 8.0f;
  float m_maxHeight = 32.0f;
  float m_depth = 32.0f;
  float m_shininess = 4.0f;
  float m_parallaxScale = 1.0f;
  uint8_t m_parallaxPasses = 4;
  uint8_t m_flags = 0;
  uint8_t m_padding[2] = {};
  uint32_t m_color = 0xFFFFFFFF;  // 0x00BBGGRR

  // The record with the defaults, for a form without decal data.
  static const DecalData& GetDefault();

  // Reads the fields that size bytes cover whole; the rest keep their values.
  void Read(const uint8_t* data, uint32_t size, bool swapped);
  // Writes the 36 bytes.
  void Write(uint8_t (&out)[kSize], bool swapped) const;
  bool operator==(const DecalData& other) const;
};
