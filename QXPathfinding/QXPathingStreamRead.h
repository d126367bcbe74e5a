#pragma once
// QXPathingStreamRead: where pathing data is read from, value by value, into
// the pointed-to value. Every operation answers true on success; a value the
// stream cannot deliver whole answers false and reads as 0. The three typed
// slots after the form reference report "Unsupported data type on this
// stream" (PATHFINDING) and answer false.

#include <cstdint>

class NiPoint3;
class QXFixedString;

class QXPathingStreamRead {
 public:
  virtual bool ReadString(QXFixedString* value) = 0;
  virtual bool ReadFloat(float* value) = 0;
  virtual bool ReadDouble(double* value) = 0;
  virtual bool ReadUInt32(uint32_t* value) = 0;
  virtual bool ReadInt32(int32_t* value) = 0;
  virtual bool ReadUInt16(uint16_t* value) = 0;
  virtual bool ReadInt16(int16_t* value) = 0;
  virtual bool ReadUInt8(uint8_t* value) = 0;
  virtual bool ReadInt8(int8_t* value) = 0;
  virtual bool ReadBool(bool* value) = 0;
  // A form identifier, converted to the loaded numbering where the stream knows one.
  virtual bool ReadFormRef(uint32_t* formID) = 0;
  virtual bool ReadTypedValue1(void* value);
  virtual bool ReadTypedValue2(void* value);
  virtual bool ReadTypedValue3(void* value);
  virtual ~QXPathingStreamRead() = default;
  virtual uint32_t GetStreamTypeKey() const = 0;
  // The version of the data being read.
  virtual uint32_t GetDataVersion() const = 0;
  virtual uint32_t GetDynamicVersion() const = 0;
  // How many bytes are left to read; counts read from the data are checked
  // against it before anything is allocated for them.
  virtual uint64_t GetBytesLeft() const = 0;
  // Whether the data comes from a master or plugin file.
  virtual bool IsMasterFileStream() const { return false; }
};

// Whether count stored elements of at least elementBytes each fit the bytes
// left; else the PATHFINDING warning "<owner> <ID>: <field> count <count> is
// more than the data holds" (the ID left out when 0), and false.
bool CheckStoredCount(QXPathingStreamRead& stream, const char* owner, uint32_t ownerID, const char* field,
                      uint32_t count, uint32_t elementBytes);
// A point as three floats.
bool ReadPathingPoint(QXPathingStreamRead& stream, NiPoint3& point);
