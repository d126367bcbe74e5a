#pragma once
// QRNBitArrayFile: one of the three side files beside a master on the
// network share, a raw array mapped into memory and held with no sharing
// while open. Per 24-bit form ID n: ".fud" 16,777,215 bytes, byte n the user
// slot that has the form checked out (0 nobody, 255 the Region system);
// ".fvd" 8,388,607 bytes, the last checked-in version in byte n/2 (high
// nibble for even n, low for odd); ".fid" 2,097,151 bytes, bit n%8 (from the
// least significant) of byte n/8 set while the ID is used. Past the end reads
// give 0 and writes are ignored. The master's open side files are cached per
// master until destroyed. UI thread only.

#include <cstdint>
#include <memory>

#include "Platform/Win32/Win32Types.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"

class QRNFile;



class QRNBitArrayFile {
 public:
  static constexpr uint32_t kUserFileSize = 0xFFFFFF;   // ".fud"
  static constexpr uint32_t kVersionFileSize = 0x7FFFFF;  // ".fvd"
  static constexpr uint32_t kIDFileSize = 0x1FFFFF;     // ".fid"

  // name without a folder (null: empty), size in bytes, the master it
  // belongs to (its cache slot is cleared when this closes). Nothing opened.
  QRNBitArrayFile(const char* name, uint32_t size, QRNFile* owner);
  // Closes without a copy; frees a heap copy.
  ~QRNBitArrayFile();
  QRNBitArrayFile(const QRNBitArrayFile&) = delete;
  QRNBitArrayFile& operator=(const QRNBitArrayFile&) = delete;

  // Opens and maps the file in the network master folder; with mustExist
  // the file must be there and of the right size, otherwise it is created
  // at its full size. False (reported) on failure, nothing left open.
  [[nodiscard]] bool OpenAndMapBitArrayFile(bool mustExist);
  bool GetBit(uint32_t n) const;
  void SetBit(uint32_t n, bool value);
  uint8_t GetByte(uint32_t n) const;
  void SetByte(uint32_t n, uint8_t value);
  uint8_t GetNibble(uint32_t n) const;
  void SetNibble(uint32_t n, uint8_t value);
  void ClearAll();
  // With keepCopy the bytes stay readable from a private copy (SetBit is
  // then refused; SetByte and SetNibble change only the copy).
  void Close(bool keepCopy);

  const char* GetName() const { return m_name; }
  uint32_t GetSize() const { return m_size; }
  QRNFile* GetOwner() const { return m_owner; }
  bool IsOpen() const { return m_data != nullptr && !m_isHeapCopy; }
  bool IsHeapCopy() const { return m_isHeapCopy; }

  // "<name up to its first '.'><extension>" of a master into out.
  static void MakeSideFileName(const QRNFile* master, const char* extension, char* out, uint32_t size);
  // The master's side file, cached; opened tells whether this call opened
  // it. Null without version control, for a file that is not a
  // version-controlled master, or when it cannot be opened.
  static QRNBitArrayFile* OpenFudSideFile(QRNFile* file, bool* opened);
  static QRNBitArrayFile* OpenFvdSideFile(QRNFile* file, bool* opened);
  static QRNBitArrayFile* OpenFidSideFile(QRNFile* file, bool* opened);
  static QRNBitArrayFile* OpenSideFile(QRNFile* file, QRNSideFile which, bool* opened, bool mustExist = true);
  // The cached side file of a master (null when none is open).
  static QRNBitArrayFile* GetCached(const QRNFile* file, QRNSideFile which);

 private:
  void Forget();

  QRNFile* m_owner = nullptr;
  char m_name[260] = "";
  HANDLE m_fileHandle = INVALID_HANDLE_VALUE;
  HANDLE m_mappingHandle = nullptr;
  uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
  bool m_isHeapCopy = false;
};
