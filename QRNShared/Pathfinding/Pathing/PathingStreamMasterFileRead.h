#pragma once
// PathingStreamMasterFileRead: the pathing read stream over the current
// sub-record of a data file: values are little-endian, byte-swapped for a
// file flagged big-endian, and form references are converted to the loaded
// numbering. The loading thread.

#include <cstdint>

#include "QXPathfinding/QXPathingStreamRead.h"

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
