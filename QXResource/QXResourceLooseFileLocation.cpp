/*
 * Maps relative names to paths below one root folder and carries out the file operations there
 * through Win32 and QXSystemFile. MakeFullPath is the common first step: it joins root and name,
 * unifies the separators and refuses what does not fit. Opening for reading checks that the file
 * exists before a stream object is made, while opening for writing leaves the file system
 * untouched until the stream itself is opened. TraversePrefix checks the start folder, and Walk
 * then recurses through it using one shared path buffer.
 */
#include "QXResource/QXResourceLooseFileLocation.h"

#include "Platform/Win32/Win32.h"
#include "QXCore/QXAssert.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceLooseStream.h"
#include "QXSystem/QXSystemFile.h"

#include <cstring>

#define QX_LOOSE_LOCATION_FILE "QXResource\\QXResourceLooseFileLocation"

namespace QXResource {

namespace {

// Counts the terminating zero, so the longest usable path has 259 characters.
constexpr size_t kLoosePathLimit = 260;

// Goes in two steps, from the Windows error to a QXFileCode and from that to a result code, so
// callers see the same codes as from the streams.
uint32_t MapWin32Error(DWORD error) {
  return MapFileCode(static_cast<uint32_t>(QXSystemFile::MapError(error)));
}

}  // namespace

LooseFileLocation::LooseFileLocation(const char* root, uint32_t packetSize, bool asyncStreamsAllowed)
    : m_packetSize(packetSize), m_asyncStreamsAllowed(asyncStreamsAllowed) {
  NormaliseFolderName(m_root, root);
}

LooseFileLocation::~LooseFileLocation() { UnmountIfMounted(); }

// The buffer at out must hold 260 bytes. With a root of 20 characters a name may have up to 239;
// one more makes the sum 260 and leaves no room for the terminator. The loop runs to nameLength
// inclusive in order to copy that terminator.
bool LooseFileLocation::MakeFullPath(const char* name, char* out) const {
  const size_t rootLength = m_root.GetLength();
  const size_t nameLength = std::strlen(name);
  if (rootLength + nameLength >= kLoosePathLimit) {
    return false;
  }
  std::memcpy(out, m_root.c_str(), rootLength);
  for (size_t i = 0; i <= nameLength; ++i) {
    out[rootLength + i] = name[i] == '/' ? '\\' : name[i];
  }
  return true;
}

bool LooseFileLocation::Split(const char* name, SplitName& out) const {
  char normalised[kLoosePathLimit];
  const size_t length = std::strlen(name);
  if (length >= kLoosePathLimit || !MakeFullPath(name, out.m_fullPath)) {
    return false;
  }
  size_t lastSeparator = 0;
  bool hasSeparator = false;
  for (size_t i = 0; i <= length; ++i) {
    normalised[i] = name[i] == '/' ? '\\' : name[i];
    if (normalised[i] == '\\') {
      lastSeparator = i;
      hasSeparator = true;
    }
  }
  // Cuts the string for a moment behind the last separator to copy the directory, then puts the
  // character back. For "textures/a/b.dds" the last separator is at 10, which gives "textures\a\"
  // and "b.dds". A name ending in a separator gives an empty file part.
  if (hasSeparator) {
    const char saved = normalised[lastSeparator + 1];
    normalised[lastSeparator + 1] = '\0';
    out.m_directory = normalised;
    normalised[lastSeparator + 1] = saved;
    out.m_file = normalised + lastSeparator + 1;
  } else {
    out.m_directory = "";
    out.m_file = normalised;
  }
  return true;
}

bool LooseFileLocation::GetExistingFileSize(const char* path, uint32_t* size, std::string* resolved) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  std::string found;
  if (!Win32GetFileAttributesAndPath(path, &data, resolved != nullptr ? resolved : &found) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  // Sizes are kept in 32 bits, so a file of 4 GiB or more is reported and its size pinned to the
  // largest value.
  if (data.nFileSizeHigh != 0) {
    ReportAssertionFailure(QX_LOOSE_LOCATION_FILE, __LINE__, "Need to move to 64-bit file sizes");
    *size = 0xFFFFFFFFu;
  } else {
    *size = data.nFileSizeLow;
  }
  return true;
}

uint32_t LooseFileLocation::CreateStream(const char* name, StreamPtr& out, Location** outLocation, uint8_t flags) {
  if (name == nullptr) {
    return kResultInvalidPath;
  }
  // The stream keeps the full path; the directory and file parts are only
  // told apart when its name is asked for.
  char path[kLoosePathLimit];
  if (std::strlen(name) >= kLoosePathLimit || !MakeFullPath(name, path)) {
    return kResultNotFound;
  }
  // A file to read is looked up once: its size query finds the spelling on
  // disk, which the stream's first open uses.
  uint32_t size = 0;
  std::string resolved;
  if (flags == 0 && !GetExistingFileSize(path, &size, &resolved)) {
    return kResultNotFound;
  }
  // The root length tells the stream where the relative name starts inside the full path. For
  // writing, size is still 0 here and is filled in when the stream opens.
  Stream* stream = new LooseStream(this, path, m_root.GetLength(), size, flags != 0, resolved.c_str());
  if (stream == nullptr) {
    ReportAssertionFailure(QX_LOOSE_LOCATION_FILE, __LINE__, "Failed allocating stream");
    return kResultFailed;
  }
  out = stream;
  if (outLocation != nullptr) {
    *outLocation = this;
  }
  return kResultSuccess;
}

uint32_t LooseFileLocation::CreateAsyncStream(const char* name, AsyncStreamPtr& out, Location** outLocation,
                                              uint8_t flags) {
  if (!m_asyncStreamsAllowed) {
    return kResultNotSupported;
  }
  if (name == nullptr) {
    return kResultInvalidPath;
  }
  // The asynchronous stream stores root, directory and file separately and joins them again
  // whenever it needs the path.
  SplitName split;
  if (!Split(name, split)) {
    return kResultNotFound;
  }
  uint32_t size = 0;
  if (flags == 0 && !GetExistingFileSize(split.m_fullPath, &size)) {
    return kResultNotFound;
  }
  out = new LooseAsyncStream(this, m_root, split.m_directory, split.m_file, size, flags != 0, m_packetSize);
  if (outLocation != nullptr) {
    *outLocation = this;
  }
  return kResultSuccess;
}

// Opens the file for a moment to query it. A failure of any kind after the null check is answered
// as kResultNotFound, and info is written only on success.
uint32_t LooseFileLocation::GetInfo(const char* name, Info& info) {
  if (name == nullptr) {
    return kResultInvalidPath;
  }
  char path[kLoosePathLimit];
  if (!MakeFullPath(name, path)) {
    return kResultNotFound;
  }
  QXSystemFile file(path, QXSystemFile::kRead, QXSystemFile::kOpenExisting, false);
  QXSystemFileInfo system;
  if (!file.IsOpen() || file.GetInfo(&system) != QXFileCode::Success) {
    return kResultNotFound;
  }
  info.m_lastWriteTime = system.m_lastWriteTime;
  info.m_creationTime = system.m_creationTime;
  info.m_size = system.m_size;
  return kResultSuccess;
}

uint32_t LooseFileLocation::GetInfoWithLocation(const char* name, Info& info, Location** outLocation) {
  const uint32_t result = GetInfo(name, info);
  if (result == kResultSuccess && outLocation != nullptr) {
    *outLocation = this;
  }
  return result;
}

uint32_t LooseFileLocation::Delete(const char* name) {
  if (name == nullptr) {
    return kResultInvalidPath;
  }
  char path[kLoosePathLimit];
  if (!MakeFullPath(name, path)) {
    return kResultNotFound;
  }
  // Passes on the reason for a failure, whereas DeleteFile below reduces it to kResultFailed.
  return DeleteFileA(path) ? kResultSuccess : MapWin32Error(GetLastError());
}

uint32_t LooseFileLocation::DeleteFile(const char* name) {
  char path[kLoosePathLimit];
  if (name == nullptr || !MakeFullPath(name, path)) {
    return kResultFailed;
  }
  return DeleteFileA(path) ? kResultSuccess : kResultFailed;
}

uint32_t LooseFileLocation::RenameFile(const char* from, const char* to) {
  char fromPath[kLoosePathLimit];
  char toPath[kLoosePathLimit];
  if (from == nullptr || to == nullptr || !MakeFullPath(from, fromPath) || !MakeFullPath(to, toPath)) {
    return kResultFailed;
  }
  // Without MOVEFILE_COPY_ALLOWED, a move to another volume fails instead of turning into a copy.
  return MoveFileExA(fromPath, toPath, 0) ? kResultSuccess : kResultFailed;
}

uint32_t LooseFileLocation::ReplaceFile(const char* from, const char* to) {
  char fromPath[kLoosePathLimit];
  char toPath[kLoosePathLimit];
  if (from == nullptr || to == nullptr || !MakeFullPath(from, fromPath) || !MakeFullPath(to, toPath)) {
    return kResultFailed;
  }
  return MoveFileExA(fromPath, toPath, MOVEFILE_REPLACE_EXISTING) ? kResultSuccess : kResultFailed;
}

uint32_t LooseFileLocation::TraversePrefix(const char* prefix, LocationTraverser& traverser) {
  if (prefix == nullptr) {
    return kResultInvalidPath;
  }
  char relative[kLoosePathLimit];
  size_t length = 0;
  // The bound keeps two bytes free, for a separator that may have to be added and for the
  // terminator. An empty prefix gets no separator and so stands for the root itself.
  for (; prefix[length] != '\0' && length + 2 < kLoosePathLimit; ++length) {
    relative[length] = prefix[length] == '/' ? '\\' : prefix[length];
  }
  if (length > 0 && relative[length - 1] != '\\') {
    relative[length++] = '\\';
  }
  relative[length] = '\0';
  char folder[kLoosePathLimit];
  if (!MakeFullPath(relative, folder)) {
    return kResultNotFound;
  }
  const DWORD attributes = GetFileAttributesA(folder);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return kResultNotFound;
  }
  // Success means that the start folder exists; it is also returned when the walk reports no file.
  Walk(relative, length, traverser);
  return kResultSuccess;
}

// On entry relative holds the folder path with its terminator at length. The buffer is shared by
// all levels of the recursion, so each level puts that terminator back before going on. Example:
// in "meshes\" (length 7) the subfolder "armor" is written at 7, its separator at 12, and the
// recursion continues with length 13.
void LooseFileLocation::Walk(char* relative, size_t length, LocationTraverser& traverser) {
  char pattern[kLoosePathLimit];
  if (length + 1 >= kLoosePathLimit) {
    return;
  }
  relative[length] = '*';
  relative[length + 1] = '\0';
  const bool fits = MakeFullPath(relative, pattern);
  // The wildcard is needed just for the pattern; it is removed before any return so that the
  // caller gets its path back.
  relative[length] = '\0';
  if (!fits) {
    return;
  }
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) {
    return;
  }
  do {
    const size_t nameLength = std::strlen(data.cFileName);
    // Folders are entered and files reported, the latter only with the archive or normal attribute
    // set. A continue in this loop jumps to the FindNextFileA test, so a skipped entry still
    // advances the search.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) {
        continue;
      }
      // An entry whose path would not fit is left out, and the rest of the folder is still walked.
      if (length + nameLength + 2 >= kLoosePathLimit) {
        continue;
      }
      std::memcpy(relative + length, data.cFileName, nameLength);
      relative[length + nameLength] = '\\';
      relative[length + nameLength + 1] = '\0';
      Walk(relative, length + nameLength + 1, traverser);
      relative[length] = '\0';
    } else if ((data.dwFileAttributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL)) != 0) {
      if (length + nameLength + 1 >= kLoosePathLimit) {
        continue;
      }
      std::memcpy(relative + length, data.cFileName, nameLength + 1);
      // The traverser's result is not looked at, so it cannot stop the walk.
      traverser.ProcessName(relative, this);
      relative[length] = '\0';
    }
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

}  // namespace QXResource
