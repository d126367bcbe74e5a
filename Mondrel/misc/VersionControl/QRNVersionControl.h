#pragma once
// QRNVersionControl: the in-place editor of one master data file. It opens
// the master exclusively (no other handle, no other process), maps it with a
// spare buffer beyond its end, walks its records and groups with a cursor
// and inserts, replaces and removes records while keeping the sizes of the
// enclosing groups and the header's counts right. The maintenance commands
// of the file-details window, the check-in and the master-file tools run
// through it. UI thread only.
//
// Safety: the edits go to a working copy beside the master
// ("<name>.vcedit"), mapped in its place; the master's own bytes stay as they
// are until CloseFile has the copy whole on disk, cut to the used size and
// flushed, and then replaces the master with one rename. A failed write or a
// crash leaves the master as it was. A file whose records or groups do not
// fit in it (truncated or damaged) is refused at open with the offset where
// its structure breaks.
//
// Headers are 24 bytes: record {type, data size, flags, form ID, 8 stamp
// bytes}; group {"GRUP", size including the header, label, group type, 8
// stamp bytes}. Every field is byte-swapped when the file is stored in the
// other byte order.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/FileIO/QRNRecordHeader.h"

class QRNFile;
class QRNForm;
class QRNWorldSpace;
struct FileDetailsEntry;

class QRNVersionControl {
 public:
  static constexpr uint32_t kHeaderSize = 24;
  // The spare room the tools map beyond the data (15 MB).
  static constexpr uint32_t kDefaultBufferSize = 15728640;
  static constexpr uint32_t kNoOffset = 0xFFFFFFFFu;
  static constexpr uint32_t kToftSignature = 0x54464F54u;  // "TOFT", allowed anywhere
  static constexpr uint32_t kHedrSignature = 0x52444548u;  // "HEDR"

  // Where a record stood when the tools listed it: its offset in the file,
  // record type and form ID as stored.
  struct RecordLocation {
    uint32_t offset = 0;
    uint32_t type = 0;
    uint32_t formID = 0;
  };

  // file is the master edited (null until OpenFile names one); nothing is
  // opened here.
  explicit QRNVersionControl(QRNFile* file, uint32_t bufferSize = kDefaultBufferSize);
  // Closes the file when it is still open (the edits are written).
  virtual ~QRNVersionControl();
  QRNVersionControl(const QRNVersionControl&) = delete;
  QRNVersionControl& operator=(const QRNVersionControl&) = delete;

  // Only while nothing is mapped (DEFAULT warning otherwise).
  void SetBufferSize(uint32_t bytes);
  uint32_t GetBufferSize() const { return m_bufferSize; }

  // Asks with a file dialog for the master to write into, again until the
  // choice is a master (state flag 0), loading a file the data handler does
  // not hold; the choice becomes this edit's file. False when cancelled.
  [[nodiscard]] bool ChooseMasterFile(bool loadIfMissing);

  // Opens and maps file for in-place edits; false (reported) when version
  // control is off, the file is not at version 0.94 with form groups, it is
  // damaged, or the user cancels the wait for another editor holding it.
  [[nodiscard]] virtual bool OpenFile(QRNFile* file);
  // Writes the header counts, cuts the data to the used size and puts the
  // edits in the master's place (reported when that cannot be done: the
  // master is then left as it was).
  virtual void CloseFile();
  // Remaps at the used size plus one whole buffer; every position kept.
  [[nodiscard]] bool ExpandFileMap();
  bool IsFileOpen() const { return m_open; }
  QRNFile* GetFile() const { return m_file; }
  // True after the last CloseFile wrote the master (or had nothing to write).
  bool WasLastCloseWritten() const { return m_lastCloseWritten; }

  uint8_t* GetView() const { return m_view; }
  uint32_t GetUsedSize() const { return m_usedSize; }
  uint32_t GetMappedSize() const { return m_mappedSize; }
  // The header at an offset of the view, null at or past the used end.
  uint8_t* AtOffset(uint32_t offset) const;
  uint32_t OffsetOf(const uint8_t* header) const;
  QRNRecordHeader ReadHeader(const uint8_t* header) const;
  void WriteHeader(uint8_t* at, const QRNRecordHeader& header);

  // ---- header record -----------------------------------------------------------
  // Record count at offset 34, next object ID at 38, version 0.94 at 30 (when
  // the first sub-record is HEDR).
  void WriteRecordCount();
  void WriteNextObjectID();
  // Adds delta to the file-index byte of every record's form ID (not the
  // header, groups or TOFT); a result below 0 becomes 0.
  void ShiftFileIndices(int32_t delta);

  // ---- cursor (each returns the header it stops on, or null) ------------------
  uint8_t* Rewind();
  uint8_t* GetCursor() const { return AtOffset(m_cursor); }
  uint8_t* GetPrevious() const { return AtOffset(m_previous); }
  // One step: into a group, over a record. A filter form type ends the walk
  // at a header of a later type (the cell, world and topic families kept).
  uint8_t* NextRecord(uint8_t filterFormType = 0);
  // Over the whole group the cursor stands on.
  uint8_t* SkipGroup();
  uint8_t* SeekFormType(uint8_t formType);
  uint8_t* FindRecordByID(uint32_t loadedFormID, uint8_t formType, uint8_t* start, bool anyType);
  virtual uint8_t* FindRecordAt(const RecordLocation& location);
  uint8_t* FindRecordAt(const FileDetailsEntry& entry);
  virtual uint8_t* FindForm(QRNForm* form);
  uint8_t* FindInsertPoint(QRNForm* form);

  // ---- edits (false, nothing changed, without a view) --------------------------
  [[nodiscard]] bool InsertRecord(const uint8_t* record, uint8_t* at);
  [[nodiscard]] bool InsertForm(QRNForm* form, uint8_t* at);
  [[nodiscard]] bool ReplaceRecord(const uint8_t* record, uint8_t* old);
  [[nodiscard]] bool RemoveRecord(uint8_t* at, bool updateCounts);
  [[nodiscard]] bool ReplaceFormRun(QRNForm* form, const uint8_t* block, uint32_t length, int32_t recordCountChange);
  // Writes the record just saved for form (the record buffer) into the open
  // master: replaced where it stands, inserted where its type and parent
  // put it, removed for a deleted form. A child of a cell whose cell is not
  // in the master, or a topic info whose topic is not, is refused with its
  // warning. The record buffer is freed in every case.
  [[nodiscard]] virtual bool CheckInForm(QRNForm* form);
  // Visits the sub-records of the record at `at` of a file image (code, the
  // sub-record with its header, the header's and the data's length); false
  // for a group, a compressed or a damaged record.
  static bool ForEachSubRecord(const uint8_t* bytes, uint32_t used, bool swapped, uint32_t at,
                               const std::function<void(uint32_t, const uint8_t*, uint64_t, uint64_t)>& visit);
  // The record at `at` of a file image with its sub-records of one code
  // replaced by one holding payload (in the image's byte order; none when it
  // is empty): where the first sub-record of code `before` stands, else at the
  // end. adjust may change each kept sub-record's data. False for a group, a
  // compressed or a damaged record.
  static bool RewriteSubRecord(const uint8_t* bytes, uint32_t used, bool swapped, uint32_t at, uint32_t code,
                               const std::vector<uint8_t>& payload, uint32_t before,
                               const std::function<void(uint32_t, uint8_t*, uint64_t)>& adjust,
                               std::vector<uint8_t>& record);
  // The header record gets the owned-ID list (ONAM) of a master that has
  // masters: the list as read with the forms of the check-in that it now
  // owns (references, landscapes, navmeshes of its masters). True without
  // masters (nothing to write).
  [[nodiscard]] bool CheckInFileHeader(const std::vector<QRNForm*>& forms);
  void ShiftPointers(int32_t delta, uint32_t at);
  void WriteOpenGroupHeaders(bool write);
  // The open groups of the last search or edit (innermost last).
  void PushOpenGroup(const uint8_t* group);
  uint32_t GetOpenGroupCount() const { return uint32_t(m_openGroups.size()); }

  // ---- group rules -------------------------------------------------------------
  bool IsAllowedInGroup(const uint8_t* group, const uint8_t* header, bool currentOnly) const;
  bool CanGroupEndAt(const uint8_t* group, const uint8_t* header) const;
  // 1: top CELL/WRLD/DIAL and types 1, 2, 3, 6, 7; 2: types 4, 5, 9; else 0.
  int GetGroupClass(const uint8_t* header) const;
  bool IsChildRunOf(const uint8_t* header, uint8_t formType) const;
  // The pure tables behind the rules (header values already decoded).
  static bool IsGroupTypeAllowedIn(const QRNRecordHeader& outer, uint32_t innerType);
  static bool CanGroupTypeEndBefore(uint32_t groupType, const QRNRecordHeader& next);

  // ---- structure tools ---------------------------------------------------------
  [[nodiscard]] bool CheckGroupLengths();
  [[nodiscard]] virtual bool ValidateFile();
  // True when groups were removed.
  [[nodiscard]] virtual bool RemoveEmptyGroups();
  [[nodiscard]] virtual bool UpdateGroupSize(uint8_t* group);
  [[nodiscard]] virtual bool SortChildGroups();
  bool SortChildGroup(uint8_t* group);
  [[nodiscard]] virtual bool UpdateFormGroups();
  [[nodiscard]] static bool RemoveFileIndex(QRNFile* file, uint32_t removedMaster);
  // Per-record repairs (false or 0 when the record is not found).
  [[nodiscard]] virtual bool RemoveFormAt(const FileDetailsEntry& entry);
  [[nodiscard]] virtual uint32_t ChangeFormID(const FileDetailsEntry& entry);
  [[nodiscard]] virtual bool ChangeRecordType(const FileDetailsEntry& entry, uint32_t typeCode);
  [[nodiscard]] virtual bool FixChildGroupLabels(uint8_t* record);
  // Recomputes a record's data size: the first position after its header
  // where a known record type stands whose follower is known too.
  [[nodiscard]] virtual bool UpdateFormSize(uint8_t* record);
  [[nodiscard]] virtual bool SetFileVersion();
  // The worldspace's cell offset table for this file as it stands (the
  // distances counted as if the record already held the table); false with
  // its CELLS warning for a rectangle of 0 or 1,000 cells or more, a cell not
  // loaded or out of the bounds.
  [[nodiscard]] bool BuildWorldOffsetArray(QRNWorldSpace* worldSpace, std::vector<uint32_t>& offsets);
  // Saves the worldspace again with its offset table and puts the record in
  // place of the one in the file.
  [[nodiscard]] virtual bool UpdateWorldOffsets(QRNWorldSpace* worldSpace);
  // Rewrites only the table of the worldspace's record as it stands in the
  // file (a worldspace whose contents changed while its own data did not go
  // in: its record keeps the file's bytes).
  [[nodiscard]] bool UpdateWorldOffsetTable(QRNWorldSpace* worldSpace);
  // Every worldspace of the data handler held by this file (CELLS warning
  // for each one that fails; the others go on).
  void UpdateAllWorldOffsets();
  // Whether the form's file list holds file / the file edited.
  static bool IsFormInFile(const QRNForm* form, const QRNFile* file);
  bool IsFormInThisFile(const QRNForm* form) const;

  // ---- derived copies -----------------------------------------------------------
  // Each writes a new master beside the open one ("<name>IlvarisLand.qdm",
  // "<name>NO_VD.qdm", "<name>ENDIAN.qdm", "<name>OPT.qdm", name the master's
  // up to its last '.'), read from this editor's mapped copy, so the master is
  // never touched. The copy is built in memory, written to "<output>.tmp" and
  // renamed to its name only when it is whole; a failure (reported) leaves
  // no file of either name. True when the copy was written.
  [[nodiscard]] virtual bool CreateLandOnlyCopy();    // the main world's cells and land only
  [[nodiscard]] virtual bool RemoveDistantGroups();   // visible-distant groups become temporary ones
  [[nodiscard]] virtual bool ConvertByteOrder();      // every record saved in the other byte order
  [[nodiscard]] virtual bool CreateOptimizedCopy();   // temporary data moved behind the persistent data

  // The new file a copy is built in: its bytes and its open groups (innermost
  // last), each with its header position in the copy and the source offset
  // where the group it copies ends.
  struct CopyTarget {
    struct Group {
      QRNRecordHeader header;
      uint32_t position;
      uint64_t sourceEnd;
    };
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t capacity = 0;
    uint32_t size = 0;
    bool swapped = false;  // the copy's byte order is the other one
    bool failed = false;   // a write did not fit the buffer
    std::vector<Group> groups;
    // Appends count bytes; false (and failed) when they do not fit.
    bool Append(const void* data, uint32_t count);
    void AppendHeader(const QRNRecordHeader& header);
    void PutHeader(uint32_t position, const QRNRecordHeader& header);
  };
  // Ends the open groups of target whose source group ended at or before
  // sourcePosition (every one with force): each one's size becomes position -
  // its header position, a position before the header gives the FORMS warning
  // "Trying to close group with invalid length..." and the size 24.
  static void CloseGroups(CopyTarget& target, uint32_t position, uint64_t sourcePosition, bool force);

 protected:
  struct OpenGroup {
    QRNRecordHeader header;
    uint32_t offset;
  };

  bool Swapped() const;
  // The derived copies' common parts: a target buffer of the source's size
  // plus bufferSize (DEFAULT warning when it cannot be had), its end (the
  // open groups closed, the file written), a source range copied as it is
  // (FORMS warning when it runs past the data), a group header copied and
  // opened.
  bool BeginCopy(const char* status, CopyTarget& target, uint32_t bufferSize, bool swapped);
  bool FinishCopy(CopyTarget& target, const std::string& path);
  bool CopySourceBytes(CopyTarget& target, uint32_t offset, uint64_t length);
  void OpenCopiedGroup(CopyTarget& target, QRNRecordHeader header, uint32_t sourceOffset);
  // A topic info's sub-records split into those that stay in its record and
  // the voice and script data that the optimised copy moves; voice is set when
  // the moved part holds voice data.
  enum class InfoSplit { Split, Whole, Damaged };
  InfoSplit SplitTopicInfo(uint32_t offset, std::vector<uint8_t>& kept, std::vector<uint8_t>& moved, bool& voice) const;
  // Lets go of the exclusive hold on the master for a scope that only reads
  // it and takes it again after (the hold is gone when that fails).
  class MasterHoldRelease {
   public:
    explicit MasterHoldRelease(QRNVersionControl& editor);
    ~MasterHoldRelease();
    MasterHoldRelease(const MasterHoldRelease&) = delete;
    MasterHoldRelease& operator=(const MasterHoldRelease&) = delete;

   private:
    QRNVersionControl& m_editor;
  };
  // The cells of a worldspace's offset table: its saved bounds in cells.
  struct WorldCellRectangle {
    int32_t minX = 0;
    int32_t minY = 0;
    uint32_t width = 0;
    uint32_t height = 0;
  };
  static bool GetWorldCellRectangle(QRNWorldSpace* world, WorldCellRectangle& rectangle);
  // Fills the table from the records after the WRLD record at worldAt of a
  // file image; lengthChange is what the record's length will change by.
  bool FillWorldOffsets(const uint8_t* bytes, uint32_t used, bool swapped, uint32_t worldAt, int64_t lengthChange,
                        QRNWorldSpace* world, const WorldCellRectangle& rectangle,
                        std::vector<uint32_t>& offsets) const;
  // The worldspace's record saved in the image's byte order with its table.
  bool BuildWorldRecordWithOffsets(QRNWorldSpace* world, const uint8_t* bytes, uint32_t used, bool swapped,
                                   uint32_t worldAt, std::vector<uint8_t>& record, std::vector<uint32_t>& offsets,
                                   bool keepRecord) const;
  bool WriteWorldOffsets(QRNWorldSpace* world, bool keepRecord);
  // Each WRLD record of a finished copy (its groups closed) gets its table.
  void UpdateCopiedWorldOffsets(CopyTarget& target);
  // The child groups of an optimised copy sorted as SortChildGroups sorts a master's.
  void SortCopiedChildGroups(CopyTarget& target);
  uint32_t ReadU32(uint32_t offset) const;
  void WriteU32(uint32_t offset, uint32_t value);
  // Size of the record or group at offset: 24 for a group header, data size + 24 for a record.
  uint64_t StepLength(uint32_t offset) const;
  // A record type this editor knows (every form type, "GRUP", "TOFT").
  static bool IsKnownType(uint32_t code);
  uint32_t ToLoadedID(uint32_t storedID) const;
  QRNForm* FormOfRecord(const uint8_t* header) const;
  // Whether the file's top level holds: the header record first, then
  // records and groups of known types that each fit before end (a group at
  // least its header). Reports the first fault. Faults inside groups are
  // left to the repair tools.
  bool CheckStructure(uint32_t begin, uint32_t end) const;
  bool MapFile();
  void UnmapFile();
  void MoveData(uint32_t from, uint32_t to, uint32_t count);
  uint32_t RunLength(uint32_t at, bool updateCounts, uint32_t* headers);
  void PopGroupsEndingAt(uint32_t offset);
  void ClearFields();

  QRNFile* m_file = nullptr;
  void* m_fileHandle = nullptr;     // the master, held exclusively
  void* m_workHandle = nullptr;     // the working copy
  void* m_mappingHandle = nullptr;  // the mapping of the working copy
  uint32_t m_usedSize = 0;
  uint32_t m_mappedSize = 0;
  uint8_t* m_view = nullptr;
  uint32_t m_cursor = kNoOffset;
  uint32_t m_previous = kNoOffset;
  uint32_t m_lastWorldRecord = kNoOffset;
  uint32_t m_lastCellRecord = kNoOffset;
  uint32_t m_lastTopicRecord = kNoOffset;
  uint32_t m_bufferSize = kDefaultBufferSize;
  // A master that ChooseMasterFile loaded itself.
  std::unique_ptr<QRNFile> m_chosenFile;
  std::vector<OpenGroup> m_openGroups;
  std::string m_masterPath;
  std::string m_workPath;
  bool m_open = false;
  bool m_dirty = false;
  bool m_lastCloseWritten = true;
  bool m_rebuildingGroups = false;
  // While a master is open, forms save in its byte order (what was set before is put back at the close).
  bool m_saveOrderSet = false;
  bool m_saveOrderWas = false;
};

// Creates or updates the ".fud", ".fvd" and ".fid" side files of a master
// from the loaded forms; false when they cannot be written (reported).
bool RebuildBitArrays(QRNFile* file);
// Validates ".fud" and ".fid" of a master against the loaded forms; false
// when they do not match or cannot be read (reported).
bool ValidateBitArrays(QRNFile* file);
