#pragma once
// DirectionalAmbientColors: the ambient colour seen along each of the six axes
// (X+, X-, Y+, Y-, Z+, Z-), a reflection colour and a Fresnel power; 32 bytes
// in files (the DALC sub-record, and inside a cell's or lighting template's
// lighting data), read and written word by word. Colours are 0x00BBGGRR.

#include <cstdint>

class QRNFile;

struct DirectionalAmbientColors {
  static constexpr uint32_t kSize = 32;
  static constexpr uint32_t kWordCount = 8;
  static constexpr uint32_t kDALC = 0x434C4144u;  // "DALC"

  // The default: six white colours, no reflection colour, Fresnel power 1.0.
  DirectionalAmbientColors();
  // Back to the default above.
  void Initialize();
  // True when any of the 32 bytes differ.
  bool IsDifferent(const DirectionalAmbientColors& other) const { return *this != other; }
  // Takes the first 28 bytes of source (the six colours and the reflection
  // colour); the Fresnel power keeps its value.
  void Copy(const DirectionalAmbientColors& source);

  // Reads up to 32 bytes (whole words only) of data, swapped when swap is set;
  // the words past the data keep their values.
  void ReadFrom(const uint8_t* data, uint32_t size, bool swap);
  // Writes the 32 bytes, swapped when swap is set.
  void WriteTo(uint8_t* out, bool swap) const;
  // The block from the file's current sub-record (ReadFrom over its data).
  void Load(QRNFile* file);
  // Appends a 32-byte sub-record with the given signature to the record being
  // saved, in the save's byte order; in a byte-swapped save nothing is
  // written when skipInSwappedSave is set.
  void Save(uint32_t signature, bool skipInSwappedSave) const;
  // Save(DALC, false).
  void SaveDALC() const { Save(kDALC, false); }

  // Word index 0-7 (six colours, reflection colour, Fresnel power bits).
  uint32_t GetWord(uint32_t index) const;
  void SetWord(uint32_t index, uint32_t value);
  bool operator==(const DirectionalAmbientColors& other) const;
  bool operator!=(const DirectionalAmbientColors& other) const { return !(*this == other); }

  // Fills the six colours from an ambient colour (channels 0 to 1): each
  // channel is weighted per axis and clamped to 255; the reflection colour
  // becomes 0 and the Fresnel power 2.0.
  static void SetFromAmbient(DirectionalAmbientColors& block, float red, float green, float blue);

  uint32_t m_colors[6];
  uint32_t m_reflectionColor;
  float m_fresnelPower;
};

// Word-by-word reading, writing and comparison of the lighting blocks (any
// type with kWordCount, GetWord and SetWord).
namespace LightingWords {
uint32_t Get(const uint8_t* in, bool swap);
void Put(uint8_t* out, uint32_t value, bool swap);
// The whole words among the first size bytes; the others keep their values.
template <class Block>
void Read(Block& block, const uint8_t* data, uint32_t size, bool swap) {
  if (data == nullptr) return;
  for (uint32_t i = 0; i < Block::kWordCount && (i + 1) * 4 <= size; ++i) block.SetWord(i, Get(data + i * 4, swap));
}
template <class Block>
void Write(const Block& block, uint8_t* out, bool swap) {
  for (uint32_t i = 0; i < Block::kWordCount; ++i) Put(out + i * 4, block.GetWord(i), swap);
}
template <class Block>
bool Equal(const Block& first, const Block& second) {
  for (uint32_t i = 0; i < Block::kWordCount; ++i) {
    if (first.GetWord(i) != second.GetWord(i)) return false;
  }
  return true;
}
}  // namespace LightingWords

// The four bytes of a value from the top one down (bits 24-31, 16-23, 8-15, 0-7).
void UnpackColorBytes(uint32_t value, int32_t* byte3, int32_t* byte2, int32_t* byte1, int32_t* byte0);
