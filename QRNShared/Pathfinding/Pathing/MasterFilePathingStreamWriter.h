#pragma once
// MasterFilePathingStreamWriter: the write side of the data-file pathing
// streams: values little-endian, byte-swapped for a big-endian target file,
// strings as a u32 length and the bytes, form references as 4 bytes. The
// saving thread.

#include <cstdint>

#include "QXPathfinding/QXPathingStreamWrite.h"

// Every value goes through Put(bytes, size).
class MasterFilePathingStreamWriter : public QXPathingStreamWrite {
 public:
  bool WriteString(const QXFixedString& value) override;
  bool WriteFloat(float value) override { return PutValue(&value, 4); }
  bool WriteDouble(double value) override { return PutValue(&value, 8); }
  bool WriteUInt32(uint32_t value) override { return PutValue(&value, 4); }
  bool WriteInt32(int32_t value) override { return PutValue(&value, 4); }
  bool WriteUInt16(uint16_t value) override { return PutValue(&value, 2); }
  bool WriteInt16(int16_t value) override { return PutValue(&value, 2); }
  bool WriteUInt8(uint8_t value) override { return PutValue(&value, 1); }
  bool WriteInt8(int8_t value) override { return PutValue(&value, 1); }
  bool WriteBool(bool value) override {
    const uint8_t byte = value ? 1 : 0;
    return PutValue(&byte, 1);
  }
  bool WriteFormRef(uint32_t formID) override { return PutValue(&formID, 4); }

 protected:
  explicit MasterFilePathingStreamWriter(bool swap) : m_swap(swap) {}
  virtual bool Put(const void* bytes, uint32_t size) = 0;

 private:
  bool PutValue(const void* value, uint32_t size);
  bool m_swap;
};
