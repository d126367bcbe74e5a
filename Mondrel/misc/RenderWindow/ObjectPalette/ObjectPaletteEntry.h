#pragma once
// ObjectPaletteEntry: one object of the object palette, a base object plus
// the ranges that randomise the scale, sink depth and angles of each
// reference placed from it. Angles are radians (shown in degrees). Its
// record in an .opl file (little-endian, no gaps): u32 name length L, the
// L characters and a zero byte when L > 0, u32 base form ID, u32 flags,
// then the ten floats in field order (48 fixed bytes in all).

#include <cstdint>

#include "QXCore/QXString.h"

class QRNForm;
class QXFile;

class ObjectPaletteEntry {
 public:
  // Flag bit 0: the reference is turned to the slope it lands on.
  static constexpr uint32_t kConformToSlope = 0x1;
  // The record's bytes after the name.
  static constexpr uint32_t kFixedSize = 48;
  // The longest name a file may give (a QXString holds 65,535 bytes with its terminator).
  static constexpr uint32_t kMaxNameLength = 65534;

  QXString name;
  uint32_t baseFormID = 0;
  uint32_t flags = 0;
  float sinkBase = 0.0f;
  float sinkVariance = 0.0f;
  float scaleBase = 1.0f;
  float scaleVariance = 0.0f;
  float angleX = 0.0f;
  float angleXVariance = 0.0f;
  float angleY = 0.0f;
  float angleYVariance = 0.0f;
  float angleZ = 0.0f;
  float angleZVariance = 0.0f;

  // A default entry named after the form's editor ID, for its form ID.
  void InitFromForm(const QRNForm* form);
  // The name and the fixed fields of other.
  void CopyFrom(const ObjectPaletteEntry& other);
  // Writes the record; the individual writes' results are not checked.
  void Write(QXFile& file) const;
  // Reads a record; false on a short read or a name length the file's
  // remaining bytes (or a QXString) cannot hold.
  [[nodiscard]] bool Read(QXFile& file);
};
