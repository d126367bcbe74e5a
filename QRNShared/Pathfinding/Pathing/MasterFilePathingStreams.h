#pragma once
// The pathing streams over a data file's sub-record data. Values are
// little-endian, byte-swapped for a file flagged big-endian.
// - PathingStreamMasterFileRead reads the current sub-record of a QRNFile,
//   converting form references to the loaded numbering;
// - MasterFilePathingStreamWriteToBuffer writes into a caller's buffer;
// - MasterFilePathingStreamGetSize only counts the bytes a write would take.
// One thread at a time (the loading or saving thread).

#include <cstdint>

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

class QRNFile;

class PathingStreamMasterFileRead : public QXPathingStreamRead {
 public:
  // Reads the file's current sub-record from its start.
  explicit PathingStreamMasterFileRead(QRNFile* file);

  bool ReadString(QXFixedString* value) override;
  bool ReadFloat(float* value) override { return ReadValue(value, 4); }
  bool ReadDouble(double* value) override { return ReadValue(value, 8); }
  bool ReadUInt32(uint32_t* value) override { return ReadValue(value, 4); }
  bool ReadInt32(int32_t* value) override { return ReadValue(value, 4); }
  bool ReadUInt16(uint16_t* value) override { return ReadValue(value, 2); }
  bool ReadInt16(int16_t* value) override { return ReadValue(value, 2); }
  bool ReadUInt8(uint8_t* value) override { return ReadValue(value, 1); }
  bool ReadInt8(int8_t* value) override { return ReadValue(value, 1); }
  bool ReadBool(bool* value) override;
  bool ReadFormRef(uint32_t* formID) override;
  uint32_t GetStreamTypeKey() const override;
  uint32_t GetDataVersion() const override;
  // Reported: this stream has none; 0.
  uint32_t GetDynamicVersion() const override;
  uint64_t GetBytesLeft() const override { return m_size - m_position; }
  bool IsMasterFileStream() const override { return true; }

 private:
  // size bytes into value, swapped when the file needs it; zero and false past the end.
  bool ReadValue(void* value, uint32_t size);

  QRNFile* m_file;
  const uint8_t* m_data;
  uint32_t m_size;
  uint32_t m_position = 0;
};

// The write side shared by the buffer and the counting stream: every value
// goes through Put(bytes, size).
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

class MasterFilePathingStreamWriteToBuffer : public MasterFilePathingStreamWriter {
 public:
  // Writes into buffer (size bytes); swap for a big-endian target file.
  MasterFilePathingStreamWriteToBuffer(uint8_t* buffer, uint32_t size, bool swap)
      : MasterFilePathingStreamWriter(swap), m_buffer(buffer), m_size(size) {}
  uint32_t GetStreamTypeKey() const override;
  uint32_t GetPosition() const { return m_position; }

 protected:
  // False, nothing written, past the buffer's end.
  bool Put(const void* bytes, uint32_t size) override;

 private:
  uint8_t* m_buffer;
  uint32_t m_size;
  uint32_t m_position = 0;
};

class MasterFilePathingStreamGetSize : public MasterFilePathingStreamWriter {
 public:
  MasterFilePathingStreamGetSize() : MasterFilePathingStreamWriter(false) {}
  uint32_t GetStreamTypeKey() const override;
  uint32_t GetSize() const { return m_count; }

 protected:
  bool Put(const void*, uint32_t size) override {
    m_count += size;
    return true;
  }

 private:
  uint32_t m_count = 0;
};
