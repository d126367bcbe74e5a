/*
 * Maps fixed-size binary files into memory and reads or writes them as arrays of bits, nibbles or
 * bytes. OpenSideFile returns the cached object for a master and kind, or names, opens, maps and
 * caches a new one. Callers get raw pointers, and closing or destroying an object takes it out of
 * the cache. Close can replace the mapped view with a heap copy, so the accessors work from m_data
 * and not from the handles.
 */
#include "Mondrel/misc/VersionControl/QRNBitArrayFile.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/VersionControl/CheckInRecords.h"
#include "Mondrel/misc/VersionControl/VersionControlReports.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QXMain/MessageHandler.h"

namespace {

// The open side files of each master, by master and kind.
std::map<std::pair<const QRNFile*, uint32_t>, QRNBitArrayFile*>& Cache() {
  // The map is never deleted, so a side file destroyed late in process exit can still look itself
  // up in it.
  static auto* cache = new std::map<std::pair<const QRNFile*, uint32_t>, QRNBitArrayFile*>;
  return *cache;
}

// A separator is added only where the folder lacks one. With an empty folder setting the bare name
// is used, which the system resolves against the current directory.
std::string SideFilePath(const char* name) {
  std::string folder = EditorShellSettings::sNetworkMasterPath.GetString();
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder + name;
}

void ShowMappingFailure(const char* call, const char* name) {
  char text[1024];
  std::snprintf(text, sizeof(text),
                "This operation was not completed because %s failed to open file \"%s\" with error:\n%s\n\nExit "
                "other applications, restart the Mondrel, and try again.",
                call, name, VersionControlReports::SystemErrorText().c_str());
  MessageBoxA(nullptr, text, "Error", MB_OK | MB_TOPMOST | MB_TASKMODAL | MB_ICONERROR);
  VersionControlReports::SuppressBoxes suppress;
  // The text goes through "%s" because the file name or system error in it could contain percent
  // signs.
  ReportWarning(WarningCategory::Default, "%s", text);
}

struct SideFileKind {
  const char* extension;
  uint32_t size;
};

// The size is also the check on the file: OpenAndMapBitArrayFile turns away an existing file of
// another length.
SideFileKind KindOf(QRNSideFile which) {
  switch (which) {
    case QRNSideFile::kCheckOut:
      return {".fud", QRNBitArrayFile::kUserFileSize};
    case QRNSideFile::kVersion:
      return {".fvd", QRNBitArrayFile::kVersionFileSize};
    default:
      return {".fid", QRNBitArrayFile::kIDFileSize};
  }
}

}  // namespace

QRNBitArrayFile::QRNBitArrayFile(const char* name, uint32_t size, QRNFile* owner) : m_owner(owner), m_size(size) {
  std::snprintf(m_name, sizeof(m_name), "%s", name != nullptr ? name : "");
}

QRNBitArrayFile::~QRNBitArrayFile() {
  Close(false);
  // Close(false) releases a mapped view but leaves a heap copy alone, so the copy is freed here.
  // The flag tells which of the two m_data points to.
  if (m_isHeapCopy) delete[] m_data;
  m_data = nullptr;
  Forget();
}

// Searches by pointer, not by key, so it also works for an object that was never cached. The loop
// must end after erase, which invalidates the iterator.
void QRNBitArrayFile::Forget() {
  for (auto entry = Cache().begin(); entry != Cache().end(); ++entry) {
    if (entry->second == this) {
      Cache().erase(entry);
      break;
    }
  }
  m_owner = nullptr;
}

// Calling this on a mapped file does nothing and returns true. A heap copy left by Close(true) is
// thrown away, with any changes made to it, before the file is opened again.
bool QRNBitArrayFile::OpenAndMapBitArrayFile(bool mustExist) {
  if (m_name[0] == '\0') return false;
  if (m_fileHandle != INVALID_HANDLE_VALUE && m_mappingHandle != nullptr && m_data != nullptr && !m_isHeapCopy) {
    return true;
  }
  if (!QRNLoadSettings::bUseVersionControl.GetBool()) return false;
  if (m_isHeapCopy) {
    delete[] m_data;
    m_data = nullptr;
    m_isHeapCopy = false;
  }
  const std::string path = SideFilePath(m_name);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            mustExist ? OPEN_EXISTING : OPEN_ALWAYS, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      ReportWarning(WarningCategory::Default, "QRNBitArrayFile::OpenAndMapBitArrayFile could not find file '%s'.",
                    m_name);
      return false;
    }
    // Another editor holds it: wait (an existing file, so must-exist or not the same).
    file = WaitForFileInUse(path.c_str());
    // Both values are tested because CreateFileA signals failure with INVALID_HANDLE_VALUE, while
    // other handle calls use null.
    if (file == INVALID_HANDLE_VALUE || file == nullptr) return false;
  }
  m_fileHandle = file;
  DWORD returned = 0;
  // Marked sparse before mapping, so that on a file system that supports it the long runs of zeros
  // in a new file need not take up disk space.
  if (!DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr)) {
    ReportWarning(WarningCategory::Default,
                  "DeviceIoControl failed to open \"%s\" in QRNBitArrayFile::OpenAndMapBitArrayFile\n%s", m_name,
                  VersionControlReports::SystemErrorText().c_str());
    Close(false);
    return false;
  }
  LARGE_INTEGER size = {};
  GetFileSizeEx(file, &size);
  // A file of another size is not a side file of this kind: never grown or cut here.
  if ((mustExist || size.QuadPart != 0) && uint64_t(size.QuadPart) != m_size) {
    ReportWarning(WarningCategory::Default, "File %s is an invalid size for a bit array file.", m_name);
    Close(false);
    return false;
  }
  // Mapping an empty file with this size extends it to m_size bytes, which is how a new side file
  // gets its full length.
  m_mappingHandle = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, m_size, nullptr);
  if (m_mappingHandle == nullptr) {
    ShowMappingFailure("CreateFileMapping", m_name);
    Close(false);
    return false;
  }
  m_data = static_cast<uint8_t*>(MapViewOfFile(m_mappingHandle, FILE_MAP_WRITE, 0, 0, 0));
  m_isHeapCopy = false;
  if (m_data == nullptr) {
    ShowMappingFailure("MapViewOfFile", m_name);
    Close(false);
    return false;
  }
  return true;
}

// n = 13 reads bit 5 of byte 1. Dividing first keeps the range check right for each n.
bool QRNBitArrayFile::GetBit(uint32_t n) const {
  if (m_data == nullptr || m_size == 0 || n / 8 >= m_size) return false;
  return (m_data[n / 8] >> (n % 8)) & 1;
}

void QRNBitArrayFile::SetBit(uint32_t n, bool value) {
  if (m_data == nullptr || m_size == 0 || m_isHeapCopy || n / 8 >= m_size) return;
  const uint8_t mask = uint8_t(1u << (n % 8));
  m_data[n / 8] = value ? uint8_t(m_data[n / 8] | mask) : uint8_t(m_data[n / 8] & ~mask);
}

uint8_t QRNBitArrayFile::GetByte(uint32_t n) const { return m_data != nullptr && n < m_size ? m_data[n] : 0; }

void QRNBitArrayFile::SetByte(uint32_t n, uint8_t value) {
  if (m_data != nullptr && n < m_size) m_data[n] = value;
}

// n = 6 is the high half of byte 3 and n = 7 its low half.
uint8_t QRNBitArrayFile::GetNibble(uint32_t n) const {
  if (m_data == nullptr || n / 2 >= m_size) return 0;
  return (n & 1) ? (m_data[n / 2] & 0x0F) : (m_data[n / 2] >> 4);
}

// The other half of the byte is kept: writing 9 at an even n turns 0x35 into 0x95. Only the low
// four bits of value are stored, so 0x1A is written as 0xA.
void QRNBitArrayFile::SetNibble(uint32_t n, uint8_t value) {
  if (m_data == nullptr || n / 2 >= m_size) return;
  uint8_t& byte = m_data[n / 2];
  byte = (n & 1) ? uint8_t((byte & 0xF0) | (value & 0x0F)) : uint8_t((byte & 0x0F) | ((value & 0x0F) << 4));
}

void QRNBitArrayFile::ClearAll() {
  if (m_data != nullptr) std::memset(m_data, 0, m_size);
}

// The copy must be taken before the view is unmapped, as m_data is invalid afterwards. View,
// mapping and file are released in that order, each only if present, so a half-finished open or a
// second call is handled too. The object leaves the cache even when it keeps a copy.
void QRNBitArrayFile::Close(bool keepCopy) {
  if (m_data != nullptr && !m_isHeapCopy) {
    if (keepCopy && m_size != 0) {
      auto* copy = new uint8_t[m_size];
      std::memcpy(copy, m_data, m_size);
      FlushViewOfFile(m_data, 0);
      UnmapViewOfFile(m_data);
      m_data = copy;
      m_isHeapCopy = true;
    } else {
      FlushViewOfFile(m_data, 0);
      UnmapViewOfFile(m_data);
      m_data = nullptr;
    }
  }
  if (m_mappingHandle != nullptr) CloseHandle(m_mappingHandle);
  m_mappingHandle = nullptr;
  if (m_fileHandle != INVALID_HANDLE_VALUE) {
    FlushFileBuffers(m_fileHandle);
    CloseHandle(m_fileHandle);
  }
  m_fileHandle = INVALID_HANDLE_VALUE;
  Forget();
}

void QRNBitArrayFile::MakeSideFileName(const QRNFile* master, const char* extension, char* out, uint32_t size) {
  if (out == nullptr || size == 0) return;
  const char* name = master != nullptr ? master->GetFileName() : "";
  // Cuts at the first dot, not the last: "Base.old.esm" with ".fud" gives "Base.fud".
  const char* dot = std::strchr(name, '.');
  const int length = dot != nullptr ? int(dot - name) : int(std::strlen(name));
  std::snprintf(out, size, "%.*s%s", length, name, extension);
}

QRNBitArrayFile* QRNBitArrayFile::GetCached(const QRNFile* file, QRNSideFile which) {
  auto found = Cache().find({file, uint32_t(which)});
  return found != Cache().end() ? found->second : nullptr;
}

// opened is true only for a newly opened file, which tells the caller whether it is the one to
// delete it. A cached object is returned without looking at mustExist.
QRNBitArrayFile* QRNBitArrayFile::OpenSideFile(QRNFile* file, QRNSideFile which, bool* opened, bool mustExist) {
  if (opened != nullptr) *opened = false;
  if (file == nullptr || !QRNLoadSettings::bUseVersionControl.GetBool() || !file->GetStateFlag0()) return nullptr;
  if (QRNBitArrayFile* cached = GetCached(file, which)) return cached;
  const SideFileKind kind = KindOf(which);
  char name[260];
  MakeSideFileName(file, kind.extension, name, sizeof(name));
  auto* sideFile = new QRNBitArrayFile(name, kind.size, file);
  if (!sideFile->OpenAndMapBitArrayFile(mustExist)) {
    delete sideFile;
    return nullptr;
  }
  sideFile->m_owner = file;
  // Cached only after a successful open, so an entry is never made for a file that failed to map.
  Cache()[{file, uint32_t(which)}] = sideFile;
  if (opened != nullptr) *opened = true;
  return sideFile;
}

QRNBitArrayFile* QRNBitArrayFile::OpenFudSideFile(QRNFile* file, bool* opened) {
  return OpenSideFile(file, QRNSideFile::kCheckOut, opened);
}
QRNBitArrayFile* QRNBitArrayFile::OpenFvdSideFile(QRNFile* file, bool* opened) {
  return OpenSideFile(file, QRNSideFile::kVersion, opened);
}
QRNBitArrayFile* QRNBitArrayFile::OpenFidSideFile(QRNFile* file, bool* opened) {
  return OpenSideFile(file, QRNSideFile::kID, opened);
}
