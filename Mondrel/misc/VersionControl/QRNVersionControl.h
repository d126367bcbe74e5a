#pragma once
// QRNVersionControl: the version-control file editor, which maps a master
// file and edits its records and groups where they stand. The maintenance
// commands of the file-details window, the exterior cell move and the
// console optimisation run their work through it.
//
// In-place editing of masters is not part of this editor yet: OpenFile
// reports that it cannot edit the file and answers false, and every
// operation on a file that is not open answers its failure value and changes
// nothing. The operations are virtual so the in-place editor can take their
// place without touching the callers. UI thread only.

#include <cstdint>
#include <memory>

class QRNFile;
class QRNForm;
class QRNWorldSpace;
struct FileDetailsEntry;

class QRNVersionControl {
 public:
  // Progress of a long operation: the text and a percentage 0 to 100.
  using ProgressCallback = void (*)(const char* text, int percent);

  // file is the master the editor works on (the check-in passes the first
  // file of the load order); null until OpenFile names one.
  explicit QRNVersionControl(QRNFile* file, ProgressCallback progress = nullptr);
  // An in-place edit that keeps spareSize bytes free behind the mapped file
  // for records that grow (the heightmap write-back passes 0xF00000).
  QRNVersionControl(QRNFile* file, uint32_t spareSize);
  // Closes the file when it is still open.
  virtual ~QRNVersionControl();
  QRNVersionControl(const QRNVersionControl&) = delete;
  QRNVersionControl& operator=(const QRNVersionControl&) = delete;

  // Opens and maps file for in-place edits; false when it cannot (reported
  // here as a warning naming the file).
  [[nodiscard]] virtual bool OpenFile(QRNFile* file);
  // Writes the header's next object ID and record count, unmaps and closes.
  virtual void CloseFile();
  // Asks with a file dialog for the master to write into, again until the
  // choice is a master (state flag 0), loading a file the data handler does
  // not hold; the choice becomes this edit's file. False when cancelled.
  [[nodiscard]] bool ChooseMasterFile(bool loadIfMissing);
  uint32_t GetSpareSize() const { return m_spareSize; }
  bool IsFileOpen() const { return m_open; }
  QRNFile* GetFile() const { return m_file; }

  // The entry's record (its bytes in the mapped file), or null.
  virtual uint8_t* FindEntryRecord(const FileDetailsEntry& entry);
  // The form's record in the mapped file, or null.
  virtual uint8_t* FindForm(QRNForm* form);

  // Record and group operations on the mapped master; each answers whether it succeeded.
  [[nodiscard]] virtual bool RemoveForm(const FileDetailsEntry& entry);
  // The new form ID, or 0.
  [[nodiscard]] virtual uint32_t UpdateFormID(const FileDetailsEntry& entry);
  [[nodiscard]] virtual bool ChangeFormType(const FileDetailsEntry& entry, uint32_t typeCode);
  [[nodiscard]] virtual bool UpdateGroupSize(uint8_t* group);
  [[nodiscard]] virtual bool UpdateChildGroup(uint8_t* record);
  [[nodiscard]] virtual bool UpdateFormSize(uint8_t* record);
  // Removes count bytes of a record's data from the mapped file.
  [[nodiscard]] virtual bool RemoveFormData(uint8_t* record, uint32_t count);
  [[nodiscard]] virtual bool CheckInForm(QRNForm* form);
  [[nodiscard]] virtual bool UpdateWorldSpaceOffsets(QRNWorldSpace* worldSpace);

  // Whole-file operations.
  [[nodiscard]] virtual bool UpdateFileVersion();
  [[nodiscard]] virtual bool RemoveVisibleDistantGroups();  // writes "%sNO_VD.qdm"
  [[nodiscard]] virtual bool UpdateFormGroups();
  [[nodiscard]] virtual bool ValidateLoadedForms();
  // True when any empty group was removed.
  [[nodiscard]] virtual bool RemoveEmptyGroups();
  [[nodiscard]] virtual bool CreateMainWorldLandCopy();  // writes "%sIlvarisLand.qdm"
  [[nodiscard]] virtual bool SortChildGroups();
  [[nodiscard]] virtual bool ConvertByteOrder();  // writes "%sENDIAN.qdm"
  [[nodiscard]] virtual bool Optimize();          // writes "%sOPT.qdm"

 protected:
  QRNFile* m_file = nullptr;
  ProgressCallback m_progress = nullptr;
  bool m_open = false;
  uint32_t m_spareSize = 0;
  // A master that ChooseMasterFile loaded itself.
  std::unique_ptr<QRNFile> m_chosenFile;
};

// Creates or updates the ".fud", ".fvd" and ".fid" side files of a master;
// false when they cannot be written (reported).
bool UpdateBitArrayFiles(QRNFile* file);
// Validates the side bit arrays of a master against the loaded forms; false
// when they do not match or cannot be read (reported).
bool ValidateBitArrayFiles(QRNFile* file);
