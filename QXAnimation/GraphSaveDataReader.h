#pragma once
// GraphSaveDataReader: the stream an animation graph's saved state is read
// from (a saved game's). The game supplies the concrete reader; the graph
// only reads through these operations, each of the stated width. A read
// that would pass the end of the stream returns false and leaves its
// output alone; the counts in the stream are checked against GetBytesLeft.

#include <cstdint>

#include "Platform/Havok/hkQsTransform.h"
#include "QXSystem/QXFixedString.h"

class GraphSaveDataReader {
 public:
  virtual ~GraphSaveDataReader() = default;
  // The stream's format version (8-bit).
  virtual uint8_t GetVersion() const = 0;
  // 48 bytes: translation, rotation quaternion and scale, four floats each.
  virtual bool ReadTransform(hkQsTransform& out) = 0;
  // 16 bytes: four floats.
  virtual bool ReadVector(hkVector4& out) = 0;
  virtual bool ReadFloat(float& out) = 0;
  // 8 bits, non-zero is true.
  virtual bool ReadBool(bool& out) = 0;
  virtual bool ReadU16(uint16_t& out) = 0;
  virtual bool ReadI16(int16_t& out) = 0;
  virtual bool ReadI32(int32_t& out) = 0;
  virtual bool ReadU32(uint32_t& out) = 0;
  virtual bool ReadFixedString(QXFixedString& out) = 0;
  // The bytes the stream still holds.
  virtual uint64_t GetBytesLeft() const = 0;
};
