#pragma once
// QRNFile: one master (.qdm) or plugin (.qdp) data file: its name and folder,
// the data of its header record, its masters, its load-order index and state
// flags, a cursor that walks its records and sub-records, and the writer that
// saves a file through a temporary file.
//
// Layout (all little-endian; a file of the other byte order stores every
// number big-endian): a flat run of 24-byte-headed records and groups, the
// "QRN4" header record first. Record header: type, data size, flags, form ID,
// version-control stamp, u16 form version, u16 second stamp byte. Group
// header: "GRUP", size including the header, label, group type, stamp, two
// u16 zeros. Sub-record: u32 type, u16 size, data; "XXXX" with a u32 carries
// the size of a following sub-record of 65,536 bytes or more. A compressed
// record (flag 0x40000) holds a u32 inflated length and a zlib stream.
//
// Reading trusts nothing in the file: every size is checked against the
// file, the enclosing group and the record before it is used; a damaged
// structure is reported with the file and offset, and the walk ends there (the
// user may cut the file at that offset; a copy of the uncut file is kept
// first). Damaged record data (a broken zlib stream, sub-records past the end
// of the record) is reported and the record reads as having no sub-records.
//
// Writing goes to "<name up to its first '.'>.qrn" beside the target; the
// target is replaced only by CloseQRN, after the temporary file is on disk,
// with one atomic rename, and the folder is flushed after it. Until then the
// target is untouched; a failed save leaves it as it was and says so.
//
// UI thread only (all loading and saving of data files runs there).

#include "Platform/Win32/Win32Time.h"
#include "Platform/Zlib/Zlib.h"
#include "QRNShared/FileIO/QRNFileStream.h"
#include "QRNShared/FileIO/QRNRecordHeader.h"
#include "QXCore/QXString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class QRNForm;
class QRNRecordCompressor;
class QRNRecordInflater;

// Writes one sub-record into the record being built (QRNForm::AddChunk). In
// a save in the other byte order nothing is written when skipWhenSwapped is
// set (data the writer cannot reverse field by field).
bool SaveChunkSafe(uint32_t type, const void* data, uint32_t size, bool skipWhenSwapped);

class QRNFile {
 public:
  // Error states (GetErrorState).
  static constexpr int32_t kErrorNone = 0;
  static constexpr int32_t kErrorNotFound = 2;
  static constexpr int32_t kErrorAccessDenied = 9;  // also: the save could not replace the file
  static constexpr int32_t kErrorWrite = 10;
  static constexpr int32_t kErrorNotOpen = 11;  // not open, or not a data file
  static constexpr int32_t kErrorCreate = 13;
  static constexpr uint32_t kWriteError = 10;  // WriteForm's answer on a write error

  // State flag bits (GetStateFlags).
  static constexpr uint32_t kStateMaster = 0x1;
  static constexpr uint32_t kStateSelected = 0x4;
  static constexpr uint32_t kStateActive = 0x8;
  static constexpr uint32_t kStateOptimized = 0x10;
  static constexpr uint32_t kStateNativeByteOrder = 0x40;
  static constexpr uint32_t kStateLocalized = 0x80;

  // Header record flags the file layer interprets.
  static constexpr uint32_t kHeaderFlagMaster = 0x1;
  static constexpr uint32_t kHeaderFlagOptimized = 0x10;
  static constexpr uint32_t kHeaderFlagLocalized = 0x80;
  static constexpr uint32_t kHeaderFlags = 0x91;
  static constexpr uint32_t kRecordFlagDeleted = 0x20;
  static constexpr uint32_t kRecordFlagIgnored = 0x1000;
  static constexpr uint32_t kRecordFlagCompressed = 0x40000;

  static constexpr uint32_t kHeaderVersionBits = 0x3F70A3D7;  // 0.94
  static constexpr float kHeaderVersion = 0.94f;
  static constexpr float kOldHeaderVersion = 0.85f;  // a header without HEDR
  static constexpr uint16_t kFormVersion = 40;
  static constexpr uint32_t kFirstFormID = 0x800;
  static constexpr uint8_t kNoLoadIndex = 255;
  static constexpr uint32_t kTextLimit = 512;  // CNAM and SNAM are read up to this size

  // ---- construction ------------------------------------------------------------
  // A file of that name (e.g. "Vardel.qdm") in folder ("Data\\" by default);
  // nothing is read (tools and tests).
  explicit QRNFile(const char* fileName, const char* folder = "Data\\");
  // A file of the Data folder as the data handler lists it: folder (ending in
  // a separator) and name; the header is read when the file is not empty
  // ("File '%s' is not a valid QRN file." when it cannot be), then the file is
  // closed again. bufferSize 0 means 65,536.
  QRNFile(const char* folder, const char* fileName, uint32_t bufferSize, bool write);
  ~QRNFile();
  QRNFile(const QRNFile&) = delete;
  QRNFile& operator=(const QRNFile&) = delete;
  // Deletes every file of the list (the data handler's list at shutdown).
  static void DestroyFileList(std::span<QRNFile* const> files);
  // A second file object for the same data file, for writing its records in
  // place, with the header read and the file closed again; the caller owns
  // it. Null when failIfMissing is set and the file is not on disk.
  std::unique_ptr<QRNFile> OpenWorkingFile(bool failIfMissing) const;
  // The same data file in the version-control network folder: a second file
  // object mirroring this one, its header read, its masters resolved against
  // the data handler's files, closed again; the caller owns it. When it
  // cannot be opened: null with giveUp; otherwise, when the network folder
  // has no file of that name, this file is copied there first and the open
  // tried once more (an unreadable network file is never written over).
  // Null without a network folder.
  std::unique_ptr<QRNFile> OpenNetworkCopy(bool giveUp);
  // False for a network copy; else whether the network copy exists with the
  // last-write time of this file.
  bool IsNetworkCopyCurrent();

  const char* GetFileName() const { return m_name; }
  const char* GetFolder() const { return m_folder; }
  // Folder and name.
  const char* GetPath() const { return m_path; }
  int32_t GetErrorState() const { return m_errorState; }
  bool IsOpen() const { return m_stream != nullptr; }

  // ---- header data ----------------------------------------------------------------
  float GetVersion() const { return m_version; }
  uint32_t GetRecordCount() const { return m_recordCount; }
  void SetRecordCount(uint32_t count) { m_recordCount = count; }
  // The stored next form ID (its top byte is the load index).
  uint32_t PeekNextFormID() const { return m_nextFormID; }
  uint32_t GetNextFormID() const { return m_nextFormID; }
  void SetNextFormID(uint32_t id) {
    m_nextFormID = id;
    m_headerNextObjectID = id & 0xFFFFFF;
  }
  const char* GetAuthor() const { return m_author.c_str(); }
  void SetAuthor(const char* author) { m_author = author ? author : ""; }
  const char* GetDescription() const { return m_description.c_str(); }
  void SetDescription(const char* description) { m_description = description ? description : ""; }
  uint32_t GetNextStringID() const { return m_nextStringID; }
  void SetNextStringID(uint32_t id) { m_nextStringID = id; }
  // Overridden forms of masters (ONAM), as stored.
  const std::vector<uint32_t>& GetOverrideList() const { return m_overrides; }
  // Size of the file on disk when it was examined at open (0: empty or missing).
  uint64_t GetFileSize() const { return m_diskFileSize; }
  // Times from the file system at open, as local time.
  SYSTEMTIME GetCreationTime() const;
  SYSTEMTIME GetLastWriteTime() const;
  uint64_t GetLastWriteFileTime() const { return m_lastWriteTime; }
  // The has-groups mark: the record after the header record is a group (or there is none).
  bool HasGroups() const { return m_hasGroups; }

  // (Re)reads the header record: kErrorNone, kErrorNotFound when the file
  // cannot be opened, kErrorNotOpen when the first record is not "QRN4".
  int32_t LoadHeader();
  // True, after the MASTERFILE warning "File %s is a higher version than this
  // EXE can load.", when the header version is above 0.94 (or not a number).
  bool IsTooNew() const;

  // ---- state ------------------------------------------------------------------------
  uint32_t GetStateFlags() const { return m_stateFlags; }
  void SetStateFlags(uint32_t flags) { m_stateFlags = flags; }
  bool GetStateFlag0() const { return (m_stateFlags & kStateMaster) != 0; }
  void SetStateFlag0(bool master) { SetStateBit(kStateMaster, master); }
  bool IsSelected() const { return (m_stateFlags & kStateSelected) != 0; }
  // An optimised copy cannot be selected; clearing the selection also clears active.
  void SetSelected(bool selected);
  bool GetStateFlag3() const { return (m_stateFlags & kStateActive) != 0; }
  void SetActive(bool active) { SetStateBit(kStateActive, active); }
  bool IsOptimized() const { return (m_stateFlags & kStateOptimized) != 0; }
  void SetOptimized(bool optimized) { SetStateBit(kStateOptimized, optimized); }
  bool IsLocalized() const { return (m_stateFlags & kStateLocalized) != 0; }
  void SetLocalized(bool localized) { SetStateBit(kStateLocalized, localized); }
  bool IsNativeByteOrder() const { return (m_stateFlags & kStateNativeByteOrder) != 0; }
  void SetNativeByteOrder(bool native) { SetStateBit(kStateNativeByteOrder, native); }
  // True when the file stores its numbers in the other byte order.
  bool NeedsByteSwap() const { return !IsNativeByteOrder(); }
  void SetNeedsByteSwap(bool swap) { SetNativeByteOrder(!swap); }

  // ---- masters -----------------------------------------------------------------------
  uint32_t GetMasterCount() const { return static_cast<uint32_t>(m_masterNames.size()); }
  // 1-based; null past the end.
  const char* GetMasterName(uint32_t index) const;
  uint64_t GetMasterSize(uint32_t index) const;  // 1-based; 0 past the end
  // Case-insensitive.
  bool HasMaster(const char* name) const;
  // Appends name with the current size of that file on disk, unless it is
  // this file's own name or already a master.
  void AddMaster(const char* name);
  // Appends a master that is already resolved (its name, size 0).
  void AddMaster(QRNFile* master);
  // Adds every master-flagged file of the list that is neither this file nor
  // already a master; true when any was added.
  bool AddLoadedMasters(std::span<QRNFile* const> files);
  void RemoveMaster(uint32_t index);  // 1-based
  void ClearMasterList();
  // Fills the resolved masters from the list (case-insensitive names); a
  // missing one is null and, with warn, "Missing Masterfile: %s"
  // (MASTERFILE, once per name). True when all were found.
  bool ResolveMasters(std::span<QRNFile* const> files, bool warn);
  bool AreMastersResolved() const { return m_mastersResolved; }
  // True when a master on disk (by its bare name, beside this file) has
  // another size than the recorded one (a missing file counts as 0).
  bool MastersChanged() const;
  // 0 this file, 1 to N the resolved masters, null beyond or before resolution.
  QRNFile* GetFileByLocalIndex(uint32_t index);
  // 1-based position of file among the resolved masters, 0 when absent.
  uint32_t GetMasterLocalIndex(const QRNFile* file) const;
  static bool IsNameInFileList(const char* name, std::span<QRNFile* const> files);

  // ---- load order and form IDs ------------------------------------------------------
  // Stores the index and puts it in the top byte of the next form ID.
  void SetLoadIndex(uint8_t index);
  // The load index (that of the mirrored file when there is one).
  uint8_t GetLoadIndex() const { return m_mirroredFile ? m_mirroredFile->GetLoadIndex() : m_loadIndex; }
  // The local file a network copy mirrors (null for an ordinary file).
  QRNFile* GetMirroredFile() const { return m_mirroredFile; }
  void SetMirroredFile(QRNFile* file) { m_mirroredFile = file; }
  QRNFile* GetReplacedBy() const { return m_mirroredFile; }
  void SetReplacedBy(QRNFile* file) { m_mirroredFile = file; }
  // The ID for a new form; the stored next form ID advances. usedIDs (master
  // files: the used-ID bits of the version-control tools) answers whether an
  // ID is taken; null: none are.
  uint32_t AllocateFormID(const std::function<bool(uint32_t)>* usedIDs = nullptr);
  // A freed ID of this file below the next form ID becomes the next form ID.
  void LowerNextFormID(uint32_t id);
  void ReleaseFormID(uint32_t id) { LowerNextFormID(id); }

  // ---- opening ---------------------------------------------------------------------------
  // Opens the file (folder and name as stored). Reading: detects the byte
  // order and reads the first record header. Writing: the file is changed in
  // place (RewriteHeaderData) and flushed to disk when closed. Errors:
  // kErrorNotFound, kErrorAccessDenied. takeOwnership forces write mode.
  bool OpenQRN(bool write = false, bool takeOwnership = false);
  bool OpenQRN(const char* folder, const char* fileName, bool write, bool takeOwnership);
  // Closes; a file created by CreateQRN replaces its target here (see the
  // writing section). True for a file opened for reading.
  bool CloseQRN();

  // ---- record walking ------------------------------------------------------------------
  // Back to offset 0; with readFirst the first record header is read.
  void Rewind(bool readFirst);
  // Steps to the next record or group header (into groups, not over them).
  // False at the end, and on a damaged structure (reported; see the top).
  // Record form IDs get the load index of the file their file byte names;
  // a file outside the load order (load index 255) keeps them as stored.
  bool NextForm();
  // NextForm; with skip, records with the ignored flag 0x1000 are passed over.
  bool NextFormSkippingIgnored(bool skip);
  // The current header is a group: steps past all of it (false otherwise).
  bool SkipGroup();
  // Reads the record or group header at offset; false at or past the end.
  bool SetOffset(uint32_t offset);
  // Rewinds and finds the record of form (entering the groups it belongs in).
  bool SeekToForm(QRNForm* form);
  // The form type of the current record (0: none, a group, or no form type).
  uint8_t GetFormType();
  uint8_t GetCurrentFormType() const;
  const QRNRecordHeader& GetCurrentHeader() const { return m_header; }
  const QRNRecordHeader& GetRecordHeader() const { return m_header; }
  bool HasCurrentHeader() const { return m_hasHeader; }
  // False once LoadHeader found a file whose first record is not the file
  // header: such a file is never made active nor written over.
  bool HasValidHeader() const { return m_validHeader; }
  uint32_t GetRecordSignature() const { return m_header.m_signature; }
  uint32_t GetFormID() const { return m_header.m_formID; }
  uint16_t GetFormVersion() const { return m_header.m_formVersion; }
  uint32_t GetFormOffset() const { return m_formOffset; }
  // Fills form from the current header: form type, flags (the form's own
  // 0x4000, 0x200000 and 0x400000 kept), form ID, stamp, second stamp byte;
  // then this file joins the form's file list. A plugin's stamp naming a
  // user other than the current one or the region system leaves the form's
  // holder byte as it was.
  void ReadFormHeaderInto(QRNForm* form);
  void FillFormFromHeader(QRNForm* form) { ReadFormHeaderInto(form); }
  // The stamp a form takes from a record of this file (see ReadFormHeaderInto).
  uint32_t KeptUserStamp(const QRNForm* form, uint32_t stamp) const;
  // Change the current record header in memory before a form reads it (a
  // duplicate record given a new ID; an erroneous partial flag cleared).
  void SetCurrentFormID(uint32_t formID) { m_header.m_formID = formID; }
  void ClearCurrentFlags(uint32_t bits) { m_header.m_flags &= ~bits; }
  // Reads (and inflates) the current record's data and checks its
  // sub-records. False, reported once, when they are damaged: the record then
  // has no sub-records and should be skipped.
  bool LoadRecordData();

  // Opens for reading without the header (records only; tests and tools).
  [[nodiscard]] bool OpenForRead();
  // Steps to the next record that is not a group, entering groups and
  // passing over records with damaged data (reported). The current
  // sub-record is the first one. False at the end.
  bool ReadNextRecord();

  // Process-wide count of records stepped to; the loader resets it per file.
  static uint32_t GetGlobalFormCounter() { return s_globalFormCounter; }
  static void ResetGlobalFormCounter() { s_globalFormCounter = 0; }

  // ---- sub-records of the current record ----------------------------------------------
  // The current sub-record's type; 0 at the end of the record.
  uint32_t GetChunkType();
  uint32_t GetCurrentChunkType() const { return m_chunkType; }
  // Its data size (the "XXXX" value when one preceded it).
  uint32_t GetChunkSize();
  // Its data (null at the end); GetChunkSize bytes, valid until the cursor moves on.
  const uint8_t* GetChunkPointer();
  bool NextChunk();
  // The type of the sub-record after the current one without moving there; 0
  // at the end. Readers of sub-record groups look ahead so that a group cut
  // short leaves the foreign sub-record to the record's own loader.
  uint32_t PeekNextChunkType();
  void FirstChunk();
  // Copies the sub-record's data; size 0 means no limit. A sub-record larger
  // than a non-zero size gets size - 1 bytes and a zero (FORMS warning).
  bool GetChunkData(void* buffer, uint32_t size);
  bool GetWholeChunkData(void* buffer) { return GetChunkData(buffer, 0); }
  // 4 (2) bytes, byte-swapped when the file needs it. False when the
  // sub-record has another size: a shorter one gives 0 in the missing bytes,
  // a longer one its first bytes whole with a FORMS warning.
  bool GetChunkDataUInt32(uint32_t* value);
  // 8 bytes as two u32, each byte-swapped when the file needs it (the
  // GetChunkDataUInt32 rules for other sizes).
  bool GetChunkDataTwoUInt32(uint32_t (&values)[2]);
  bool ReadUInt16(uint16_t* value);
  bool GetChunkUInt32Array(uint32_t* values, uint32_t count);
  // Reverse a 24-byte record header and a 6-byte sub-record header in place.
  static void SwapFormHeader(uint8_t* header);
  // Length of the current record's sub-records (inflated for a compressed record).
  uint32_t GetRecordDataLength() {
    LoadRecordData();
    return m_dataLength;
  }
  static void SwapChunkHeader(uint8_t* header);

  // ---- writing ----------------------------------------------------------------------------
  // Prepares a save: opens (or creates) the target and holds it, creates the
  // temporary file beside it. Error state 0, or 13 (reported) on failure.
  bool CreateQRN();
  bool CreateQRN(const char* folder, const char* fileName);
  // Builds the header record in the record buffer (QRNRecordBuffer) and
  // writes it. Answers the error state.
  int32_t WriteHeaderRecord();
  void BuildHeaderRecord();
  // Rewrites the file's header record on disk with the current author,
  // description and masters; every other byte of the file stays as it is.
  // The file must be closed. False (with a warning naming the file) when it
  // cannot be read, is not a data file, or cannot be replaced.
  bool UpdateHeaderInPlace();
  // The header-refresh mode (process-wide, on while a header is rewritten in
  // place): a header read then takes the version, counts, overrides and
  // string ID from the file but keeps the author, description and masters
  // held in memory, which are the ones being written.
  static bool IsHeaderRefreshMode() { return s_headerRefresh; }
  static void SetHeaderRefreshMode(bool on) { s_headerRefresh = on; }
  // Opens the groups the form needs, then writes the record buffer (the
  // form's record) and frees it. Answers the error state (10: reported).
  int32_t WriteFormRecord(QRNForm* form);
  uint32_t WriteForm(QRNForm* form) { return static_cast<uint32_t>(WriteFormRecord(form)); }
  // A record header of data size 0 for a deleted form (OpenForm) and its
  // patch (CloseForm).
  int32_t OpenForm(QRNForm* form);
  int32_t CloseForm();
  bool WriteDeletedHeader(QRNForm* form) { return OpenForm(form) == kErrorNone; }
  bool WriteFormHeaderAt(const QRNRecordHeader& header, uint32_t offset);
  // Closes the open groups the form does not lie in and opens the ones it
  // needs; false (FORMS warning) when the form names no group it can stand in.
  bool CreateGroupData(QRNForm* form);
  void OpenGroup(const QRNRecordHeader& group);
  // True while a file made by CreateQRN is written (records go into groups).
  bool IsWritingGroups() const { return m_writingGroups; }
  void CloseGroup();
  // Closes every open group (dropped unpatched unless the calling thread is
  // busy saving or loading).
  void CloseAllGroups();
  void PushGroup(const QRNRecordHeader& group, uint32_t offset);
  void PopGroup();
  uint32_t GetGroupDepth() const { return static_cast<uint32_t>(m_groupStack.size()); }
  // The innermost open group, null when none is open.
  const QRNRecordHeader* GetInnermostGroup() const;
  // Writes through the stream: error state 0, or 10 with the MASTERFILE
  // warning "Write Error in QRN file".
  int32_t Write(const void* data, uint32_t count);
  // Rewrites HEDR at offset 24 (version, record count, next form ID without
  // its top byte). Answers the error state.
  int32_t RewriteHeaderData();
  // Drops a save that cannot be completed: the temporary file is deleted and
  // the target left as it was.
  void DiscardWrite();
  // Copies the file to "<folder>..\Backup\<name>.<n>.bak", n the process-wide
  // counter 0-9 (wrapping).
  bool MakeBackup();
  // Rebuilds the override list (ONAM) from forms: every form that this file
  // (or the file it mirrors) changes and that an earlier file defined, of
  // form types REFR, 63-70 (not persistent), LAND or NAVM.
  void CollectOverriddenForms(std::span<QRNForm* const> forms);
  // Opens for writing bare records (no header record, no groups, no
  // temporary file): record-level tools and tests.
  [[nodiscard]] bool OpenForWrite();
  // The temporary path of a save of this file.
  void GetTempPath(char* buffer, uint32_t size) const;

  // Set when a save could not replace its target (read by the data handler's save).
  static bool IsSaveFailed() { return s_saveFailed; }
  static void SetSaveFailed(bool failed) { s_saveFailed = failed; }
  // The process-wide backup counter (0-9).
  static uint32_t GetBackupCounter() { return s_backupCounter; }

  // Gives the file to the current user where the platform knows owners
  // (network shares); answers whether the file may be changed.
  static bool TakeOwnership(const char* path);

  // Writes every record still being compressed for this save, in order
  // (see QRNRecordCompressor); false, with the error state 10, when any
  // record of the save could not be written.
  bool WriteQueuedRecords();
  // The form whose record could not be written while queued (null when none).
  QRNForm* GetUnwrittenForm() const;

 private:
  struct GroupEntry {
    QRNRecordHeader m_header;
    uint32_t m_offset;
    uint64_t m_key;  // GroupKey of the group within the groups around it
  };
  // A key for a group (its type and label) inside the group of key outer (0
  // at file level), the same for reading and writing.
  static uint64_t GroupKey(uint64_t outer, const QRNRecordHeader& group);
  // A buffer that keeps its largest size.
  struct ByteBuffer {
    std::unique_ptr<uint8_t[]> m_data;
    uint32_t m_capacity = 0;
    bool Reserve(uint32_t size);
  };

  void SetStateBit(uint32_t bit, bool on) { m_stateFlags = on ? (m_stateFlags | bit) : (m_stateFlags & ~bit); }
  void SetNames(const char* folder, const char* fileName);
  void ExamineFileOnDisk();
  void ReleaseStreams();
  void ClearCursor();
  // Reads the header at offset: false at the end; on damage false, and with
  // report the damage is reported and the cut offered.
  bool ReadHeaderAt(uint32_t offset, bool report);
  bool ReportBadStructure(uint32_t offset, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void OfferTruncation(uint32_t offset);
  // Puts the load index of the file that owns a record's form ID into its
  // top byte; false, with the ID left as stored, when the ID's file byte
  // names neither a master nor this file.
  [[nodiscard]] bool RemapHeaderFormID(QRNRecordHeader& header);
  // Parses the sub-record header at offset of the record data.
  bool ParseChunkAt(uint32_t offset);
  // Copies a number of size bytes from the current sub-record (see GetChunkDataUInt32).
  bool GetChunkNumbers(void* buffer, uint32_t size);
  bool InflateRecord(const uint8_t* raw, uint32_t size);
  // The MASTERFILE warning of a compressed record that does not inflate.
  void ReportInflateFailure(const char* problem);
  // Checks the sub-records of the record data read (ok: read and inflated)
  // and puts the cursor on the first; false, reported, when damaged.
  bool FinishRecordData(bool ok);
  void ReadHeaderRecordChunks();
  // Seeks to the end and writes the bytes (Write's error state).
  int32_t Append(const void* data, uint32_t count);
  bool WriteHeaderAt(const QRNRecordHeader& header, uint32_t offset);
  bool BeginSave(bool writeGroups);
  void ReportDirectories();
  void RemoveCreatedTarget();
  // Hands the finished record buffer to the compressor (write order kept).
  int32_t QueueFormRecord(QRNForm* form);
  // Write without writing the queued records first.
  int32_t WriteBytes(const void* data, uint32_t count);
  // Writes one record handed back by the compressor at the end of the file.
  bool WriteQueuedRecord(const uint8_t* data, uint32_t length);
  // Ends the deferred compression of a save and drops what was not written.
  void StopRecordCompression();

  int32_t m_errorState = kErrorNone;
  std::unique_ptr<QRNFileStream> m_stream;
  std::unique_ptr<QRNFileStream> m_targetStream;
  char m_name[260] = "";
  char m_folder[260] = "";
  char m_path[520] = "";
  uint32_t m_bufferSize = QRNFileStream::kDefaultBufferSize;

  // Cursor.
  QRNRecordHeader m_header;
  bool m_hasHeader = false;
  bool m_validHeader = true;
  uint32_t m_formOffset = 0;
  uint32_t m_nextOffset = 0;  // where NextForm reads the next header
  uint32_t m_fileSize = 0;
  std::vector<uint32_t> m_containerEnds;  // end offsets of the groups the cursor is in, innermost last
  std::vector<uint64_t> m_containerKeys;  // their GroupKeys, in the same order
  // The stamps of the groups read from this file, by GroupKey: a save of the
  // file writes the same groups with the same stamps.
  std::unordered_map<uint64_t, uint32_t> m_groupStamps;
  bool m_dataLoaded = false;
  bool m_dataDamaged = false;
  ByteBuffer m_recordData;  // the current record's sub-records (inflated)
  uint32_t m_dataLength = 0;
  uint32_t m_chunkType = 0;
  uint32_t m_chunkSize = 0;
  uint32_t m_chunkOffset = 0;      // of the sub-record header in the data
  uint32_t m_chunkDataOffset = 0;  // of its data
  ByteBuffer m_rawData;            // compressed bytes of the current record

  // Writing.
  QRNRecordHeader m_formBeingWritten;
  uint32_t m_saveFormOffset = 0;
  uint32_t m_formBytesWritten = 0;
  std::vector<GroupEntry> m_groupStack;
  bool m_writingGroups = false;  // CreateQRN: groups and the header record; OpenForWrite: bare records
  bool m_createdTarget = false;
  bool m_writing = false;       // the stream is a file being written (CreateQRN or OpenForWrite)
  bool m_writeFailed = false;   // a write of this save failed: the target must not be replaced
  char m_tempPath[520] = "";

  bool m_hasGroups = false;
  bool m_closing = false;
  uint64_t m_creationTime = 0;
  uint64_t m_lastWriteTime = 0;
  uint64_t m_diskFileSize = 0;

  float m_version = kHeaderVersion;
  uint32_t m_recordCount = 0;
  uint32_t m_nextFormID = kFirstFormID;
  // The next object ID a save writes into the header: the file's as read (or
  // as last saved), raised past every record of the file's own the save
  // writes. IDs that forms never saved took (cells and land made for empty
  // squares of a shown worldspace, dialogs' working copies) do not count.
  uint32_t m_headerNextObjectID = kFirstFormID;
  uint32_t m_writtenNextObjectID = kFirstFormID;  // during a save
  uint32_t m_stateFlags = kStateNativeByteOrder;
  std::vector<std::string> m_masterNames;
  std::vector<uint64_t> m_masterSizes;
  std::vector<QRNFile*> m_resolvedMasters;
  bool m_mastersResolved = false;
  uint8_t m_loadIndex = kNoLoadIndex;
  QXString m_author;
  QXString m_description;
  QRNFile* m_mirroredFile = nullptr;
  static inline bool s_headerRefresh = false;
  uint32_t m_nextStringID = 1;
  std::vector<uint32_t> m_overrides;

  // The inflate stream of the compressed records read, started with the first
  // and reset for each next one.
  Zlib::InflateStream m_inflate;

  // While a save writes: the records queued for compression on other
  // threads, written in order before anything else reaches the stream.
  std::unique_ptr<QRNRecordCompressor> m_compressor;
  bool m_deferringCompression = false;  // this file turned on the record buffer's deferred compression

  // While a file is read in order: the compressed records read ahead and
  // inflated on other threads (made with the first compressed record
  // reached by NextForm).
  std::unique_ptr<QRNRecordInflater> m_inflater;
  bool m_headerInOrder = false;  // the current header was reached by NextForm

  static inline uint32_t s_globalFormCounter = 0;
  static inline bool s_saveFailed = false;
  static inline uint32_t s_backupCounter = 0;

 public:
  // ---- records built on the save's workers (UI thread) ----
  // While allowed (the data handler's save, around each form of its list),
  // a form that builds its record from its own data only is built by the
  // compressor's workers; its groups are opened now and its record is
  // written in its place among the others.
  void SetRecordBuildsAllowed(bool allowed) { m_recordBuildsAllowed = allowed; }
  // True when form's record would be built on a worker now.
  bool CanBuildRecordOnWorker(const QRNForm* form) const;
  // Opens the form's groups and queues the build of its record (error state
  // as WriteFormRecord).
  int32_t QueueFormBuild(QRNForm* form);
  // Writes every queued record when a record is still being built (the
  // forms being built are then no longer read by the workers).
  void WaitForRecordBuilds();

 private:
  // Makes the save's compressor when it is not there yet.
  void EnsureCompressor();
  // Checks that the file is open for writing and opens the groups the form's
  // record goes in.
  int32_t OpenFormGroups(QRNForm* form);
  // After a record was queued: counts it, or takes the compressor's write
  // failure as the error state.
  int32_t CountQueuedRecord();
  // Raises the header's next object ID of this save past a record of the
  // file's own being written.
  void NoteWrittenForm(const QRNForm* form);
  // The header's next object ID: a save's, or (a file changed in place) the counter's.
  uint32_t SavedNextObjectID() const { return m_targetStream ? m_writtenNextObjectID : m_nextFormID & 0xFFFFFF; }

  bool m_recordBuildsAllowed = false;

 public:
  // While the records are read in order (the data handler's load, UI
  // thread): hints for the records a few ahead of the current one that the
  // read window already holds: their form-ID map slots and, for plain
  // records that begin with their editor ID, the interned-string table's
  // slots. Changes nothing that the reading sees.
  void PrefetchRecordsAhead();

 private:
  struct PrefetchedRecord {
    uint32_t m_offset;  // of the record header
    uint32_t m_bucket;  // the editor ID's string-table bucket; UINT32_MAX when none
    bool m_bucketFetched;
  };
  static constexpr uint32_t kPrefetchDistance = 8;  // records ahead
  static constexpr uint32_t kBucketDistance = 3;    // records ahead whose bucket is fetched
  static constexpr uint32_t kPrefetchRefill = 4;     // the ring is refilled when it holds this many or fewer
  // Steps the prefetch cursor over one record or group header; false when
  // the window does not hold it. A record's form ID (remapped) goes to formID,
  // 0 for a group.
  bool PrefetchNextRecord(uint32_t* formID);
  PrefetchedRecord m_prefetched[kPrefetchDistance] = {};
  uint32_t m_prefetchedFirst = 0;  // ring index of the nearest record
  uint32_t m_prefetchedCount = 0;
  uint32_t m_prefetchOffset = 0;  // the next header the prefetch cursor looks at

 public:
  // ---- the backup of a save (UI thread) ----
  // MakeBackup for a file that a save is about to replace: the same backup
  // name and counter step, but the backup is the file itself under a second
  // name where the file system allows it (no bytes copied: once the save's
  // rename puts the new file in its place, the old file lives on only as the
  // backup), else a copy. path receives the backup's name, "" when none was
  // made; *linked whether it still is the file itself (see SeparateBackup).
  bool MakeBackupForSave(char* path, uint32_t size, bool* linked);
  // Makes a backup of MakeBackupForSave that still is the file itself (the
  // save did not replace the file) a copy of its own, so that a later change
  // of the file in place leaves the backup as it was.
  bool SeparateBackup(const char* path) const;

 private:
  // The name of the next backup ("<folder>..\Backup\<name>.<n>.bak"), its
  // folder made; the counter steps on (0-9, wrapping).
  void NextBackupPath(char* path, uint32_t size) const;
};
