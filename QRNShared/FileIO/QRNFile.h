#pragma once
// QRNFile: a data file as the form model reads and writes it, record by
// record. This is the part the form model needs now: open a file under the
// data folder, step through its records (groups are stepped into) and their
// sub-records, and write record buffers and deleted-form headers. Group
// placement on write, the file header record and the load-order machinery
// beyond the fields below come with the data handler.
//
// Input is never trusted: a record larger than what is left of the file, a
// compressed record that does not inflate to its stated size, or a record
// whose sub-records overrun its data size is reported as a MASTERFILE warning
// naming the file and skipped; nothing is ever read past a record's data.
//
// UI thread only (as are all loads and saves of data files).

#include "QRNShared/FileIO/QRNRecordHeader.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXSystemFile.h"

#include <cstdint>

class QRNForm;

class QRNFile {
 public:
  static constexpr uint32_t kWriteError = 10;  // WriteForm's answer on a write error

  // A file of that name (e.g. "Tarnwick.esm") in folder (the data folder
  // "Data\" by default); nothing is opened yet.
  explicit QRNFile(const char* fileName, const char* folder = "Data\\");
  ~QRNFile();
  QRNFile(const QRNFile&) = delete;
  QRNFile& operator=(const QRNFile&) = delete;

  const char* GetFileName() const { return m_fileName; }
  // Folder and name: the path that is opened.
  const char* GetPath() const { return m_path; }

  // ---- state ------------------------------------------------------------
  // The file's state flags: bit 0 master file, bit 3 the active plugin.
  uint32_t GetStateFlags() const { return m_stateFlags; }
  void SetStateFlags(uint32_t flags) { m_stateFlags = flags; }
  bool GetStateFlag0() const { return (m_stateFlags & 0x1) != 0; }
  bool GetStateFlag3() const { return (m_stateFlags & 0x8) != 0; }
  // Header flag 0x80: strings are stored as string IDs.
  bool IsLocalized() const { return m_localized; }
  void SetLocalized(bool localized) { m_localized = localized; }
  // True when the file stores its numbers in the other byte order.
  bool NeedsByteSwap() const { return m_needsByteSwap; }
  void SetNeedsByteSwap(bool swap) { m_needsByteSwap = swap; }

  // ---- load order -----------------------------------------------------------
  // The high byte of the IDs this file defines (that of the instance that
  // replaced it, when one did).
  uint8_t GetLoadIndex() const { return m_replacedBy ? m_replacedBy->GetLoadIndex() : m_loadIndex; }
  void SetLoadIndex(uint8_t index) { m_loadIndex = index; }
  QRNFile* GetReplacedBy() const { return m_replacedBy; }
  void SetReplacedBy(QRNFile* file) { m_replacedBy = file; }
  // The masters in their order (not owned).
  void AddMaster(QRNFile* master) { m_masters.Add(master); }
  uint32_t GetMasterCount() const { return m_masters.GetSize(); }
  // 0 the file itself, 1 to N its masters, null beyond.
  QRNFile* GetFileByLocalIndex(uint32_t index);
  // True when name is one of the masters, ignoring case.
  bool HasMaster(const char* name) const;
  // The next free form ID of this file and its release (lowered to id when
  // id has the load index in its high byte, is below the counter and has an
  // index part of 2048 or more).
  uint32_t GetNextFormID() const { return m_nextFormID; }
  void SetNextFormID(uint32_t id) { m_nextFormID = id; }
  void ReleaseFormID(uint32_t id);

  // ---- reading ----------------------------------------------------------------
  [[nodiscard]] bool OpenForRead();
  // Moves to the next record, stepping into groups and skipping bad records
  // (reported). False at the end of the file.
  bool ReadNextRecord();
  const QRNRecordHeader& GetRecordHeader() const { return m_header; }
  uint32_t GetRecordSignature() const { return m_header.m_signature; }
  uint32_t GetFormID() const { return m_header.m_formID; }
  // The form version of the record being read.
  uint16_t GetFormVersion() const { return m_header.m_formVersion; }
  // The form type of the current record (from its signature), 0 when unknown.
  uint8_t GetFormType() const;
  // Fills form from the current header: type, flags (keeping the form's bits
  // 14, 21, 22), form ID, stamp, revision; adds this file to its file list.
  void FillFormFromHeader(QRNForm* form);

  // The current sub-record's code; 0 at the end of the record.
  uint32_t GetChunkType() const { return m_chunkCode; }
  // The current sub-record's data size (the "XXXX" escape resolved).
  uint32_t GetChunkSize() const { return m_chunkSize; }
  // The current sub-record's data (null at the end); GetChunkSize bytes.
  const uint8_t* GetChunkPointer() const;
  // Moves to the next sub-record; false when there is none (then GetChunkType is 0).
  bool NextChunk();
  // Copies the current sub-record into buffer, at most size bytes (0: no
  // limit); a longer sub-record is cut with a MASTERFILE warning. Returns the count copied.
  uint32_t GetChunkData(void* buffer, uint32_t size);
  uint32_t GetWholeChunkData(void* buffer);
  // The first 4 (2) bytes of the current sub-record, reversed when the file
  // needs it; false (value 0) when the sub-record is shorter.
  bool GetChunkDataUInt32(uint32_t* value);
  bool ReadUInt16(uint16_t* value);
  // count values, each reversed when needed; false (nothing read) when the
  // sub-record holds fewer.
  bool GetChunkUInt32Array(uint32_t* values, uint32_t count);

  // ---- writing ------------------------------------------------------------------
  [[nodiscard]] bool OpenForWrite();
  // Writes the record buffer (the record of form) and frees it: 0, or
  // kWriteError with the MASTERFILE warning "Write Error in QRN file".
  uint32_t WriteForm(QRNForm* form);
  // A record header of data size 0 for a deleted form, in the save's byte
  // order; false on a write error (reported as above).
  bool WriteDeletedHeader(QRNForm* form);
  // Finishes the record written last (nothing to do without groups).
  void CloseForm() {}
  void CloseQRN();

 private:
  // Sub-record at offset of the record data: its code, data offset and size.
  // False when it does not fit in the record.
  bool ParseChunk(uint32_t offset, uint32_t* code, uint32_t* dataOffset, uint32_t* size) const;
  bool ValidateChunks() const;
  bool ReadRecordData(const QRNRecordHeader& header);
  bool WriteBytes(const void* data, uint32_t count);
  void SkipBytes(uint64_t count);

  char m_fileName[260] = "";
  char m_path[300] = "";
  uint32_t m_stateFlags = 0;
  bool m_localized = false;
  bool m_needsByteSwap = false;
  uint8_t m_loadIndex = 0;
  QRNFile* m_replacedBy = nullptr;
  QXTArray<QRNFile*> m_masters;
  uint32_t m_nextFormID = 0;

  QXSystemFile m_file;
  uint64_t m_fileSize = 0;
  uint64_t m_position = 0;
  QRNRecordHeader m_header;
  QXTArray<uint8_t> m_data;  // the current record's data, inflated
  uint32_t m_chunkOffset = 0;  // of the current sub-record's header in m_data
  uint32_t m_chunkCode = 0;
  uint32_t m_chunkDataOffset = 0;
  uint32_t m_chunkSize = 0;
};
