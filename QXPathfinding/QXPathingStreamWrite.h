#pragma once
// QXPathingStreamWrite: where pathing data is written, value by value. Every
// operation answers true on success. The three typed slots after the form
// reference are not supported by any stream of this program: they report
// "Unsupported data type on this stream" (PATHFINDING) and answer false.

#include <cstdint>

class NiPoint3;
class QXFixedString;

class QXPathingStreamWrite {
 public:
  virtual bool WriteString(const QXFixedString& value) = 0;
  virtual bool WriteFloat(float value) = 0;
  virtual bool WriteDouble(double value) = 0;
  virtual bool WriteUInt32(uint32_t value) = 0;
  virtual bool WriteInt32(int32_t value) = 0;
  virtual bool WriteUInt16(uint16_t value) = 0;
  virtual bool WriteInt16(int16_t value) = 0;
  virtual bool WriteUInt8(uint8_t value) = 0;
  virtual bool WriteInt8(int8_t value) = 0;
  virtual bool WriteBool(bool value) = 0;
  // A form identifier (4 bytes).
  virtual bool WriteFormRef(uint32_t formID) = 0;
  virtual bool WriteTypedValue1(const void* value);
  virtual bool WriteTypedValue2(const void* value);
  virtual bool WriteTypedValue3(const void* value);
  virtual ~QXPathingStreamWrite() = default;
  // The CRC-32 of the stream class's name.
  virtual uint32_t GetStreamTypeKey() const = 0;
};

// The CRC-32 (as is) of a class name, for the type keys of streams and factory classes.
uint32_t CalculatePathingTypeKey(const char* className);
// A point as three floats.
bool WritePathingPoint(QXPathingStreamWrite& stream, const NiPoint3& point);
