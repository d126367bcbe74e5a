#pragma once
// The 24-byte header of a record or a group in a data file, as typed fields.
// In the file it is little-endian (or fully byte-reversed in a save in the
// other byte order); Encode and Decode convert field by field.
//
// Record: signature, data size (bytes after the header), flags, form ID,
// version-control stamp, form version (u16), revision (u16).
// Group: "GRUP", total size (header included), label, group type, stamp, two
// u16 zeros: the label sits where a record keeps its flags and the group
// type where it keeps its form ID.

#include <cstdint>

struct QRNRecordHeader {
  static constexpr uint32_t kSize = 24;
  static constexpr uint32_t kGroupSignature = 0x50555247u;  // "GRUP"

  uint32_t m_signature = 0;
  uint32_t m_dataSize = 0;
  uint32_t m_flags = 0;   // a group's label
  uint32_t m_formID = 0;  // a group's type
  uint32_t m_stamp = 0;
  uint16_t m_formVersion = 0;
  uint16_t m_revision = 0;

  bool IsGroup() const { return m_signature == kGroupSignature; }
  uint32_t GetGroupLabel() const { return m_flags; }
  uint32_t GetGroupType() const { return m_formID; }

  // Writes the 24 bytes to out, every field reversed when swapped.
  void Encode(uint8_t* out, bool swapped) const;
  // Reads 24 bytes from in, every field reversed when swapped.
  static QRNRecordHeader Decode(const uint8_t* in, bool swapped);
};
