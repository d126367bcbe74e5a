#pragma once
// InteriorLightingData: the lighting values of an interior cell (its XCLL
// sub-record) and of a lighting template (its DATA sub-record): 92 bytes of
// 23 little-endian words, read and written word by word. Colours are
// 0x00BBGGRR; distances in world units; rotations in degrees.
//
// Offsets: 0 ambient, 4 directional, 8 fog near colour, 12 fog near, 16 fog
// far, 20 rotation XY, 24 rotation Z, 28 directional fade, 32 fog clip
// distance, 36 fog power, 40 the directional-ambient block (32), 72 fog far
// colour, 76 fog max, 80 light fade begin, 84 light fade end, 88 inherit flags.

#include <cstdint>

#include "QRNShared/QRNForms/World/DirectionalAmbientColors.h"

struct InteriorLightingData {
  static constexpr uint32_t kSize = 92;
  static constexpr uint32_t kWordCount = 23;
  // The inherit groups: a cell with a lighting template takes a group from
  // the template while its bit is set.
  static constexpr uint32_t kInheritAmbient = 0x001;  // ambient colour and the directional-ambient block
  static constexpr uint32_t kInheritDirectional = 0x002;
  static constexpr uint32_t kInheritFogColor = 0x004;  // fog near and fog far colour
  static constexpr uint32_t kInheritFogNear = 0x008;
  static constexpr uint32_t kInheritFogFar = 0x010;
  static constexpr uint32_t kInheritRotation = 0x020;
  static constexpr uint32_t kInheritDirectionalFade = 0x040;
  static constexpr uint32_t kInheritClipDistance = 0x080;
  static constexpr uint32_t kInheritFogPower = 0x100;
  static constexpr uint32_t kInheritFogMax = 0x200;
  static constexpr uint32_t kInheritLightFade = 0x400;
  static constexpr uint32_t kDefaultInheritFlags = 0x79F;

  // All 0 except directional fade, fog power and fog max 1.0, the
  // directional-ambient default and inherit flags 0x79F.
  InteriorLightingData();
  // Every word 0 (the lighting template's own start: then fog max 1.0).
  static InteriorLightingData Zeroed();

  // Word index 0-22 in file order (the embedded block's eight words are 10-17).
  uint32_t GetWord(uint32_t index) const;
  void SetWord(uint32_t index, uint32_t value);
  bool operator==(const InteriorLightingData& other) const;
  bool operator!=(const InteriorLightingData& other) const { return !(*this == other); }

  // Reads the whole words among the first 92 bytes of data, swapped when swap
  // is set; the fields past the data keep their values.
  void ReadFrom(const uint8_t* data, uint32_t size, bool swap);
  // Writes the 92 bytes, swapped when swap is set.
  void WriteTo(uint8_t* out, bool swap) const;

  // Rotations are stored as min(value taken unsigned, 360).
  static int32_t ClampRotation(int32_t degrees) { return uint32_t(degrees) > 360u ? 360 : degrees; }

  uint32_t m_ambientColor = 0;
  uint32_t m_directionalColor = 0;
  uint32_t m_fogNearColor = 0;
  float m_fogNear = 0.0f;
  float m_fogFar = 0.0f;
  int32_t m_directionalRotationXY = 0;
  int32_t m_directionalRotationZ = 0;
  float m_directionalFade = 1.0f;
  float m_fogClipDistance = 0.0f;
  float m_fogPower = 1.0f;
  DirectionalAmbientColors m_directionalAmbient;
  uint32_t m_fogFarColor = 0;
  float m_fogMax = 1.0f;
  float m_lightFadeBegin = 0.0f;
  float m_lightFadeEnd = 0.0f;
  uint32_t m_inheritFlags = kDefaultInheritFlags;
};
