/*
 * Turns a game path into an archive entry or a disk file, opens it, and places itself behind the
 * scene-graph kit's file access. The kit's hooks call the static callbacks, which take the current
 * finder and run FindFile; its result decides whether QXArchiveManager or a plain QXFile opens the
 * path. Opening for writing bypasses that lookup.
 */
#include "QXResource/FileFinder.h"

#include "QXResource/QXArchiveManager.h"
#include "QXResource/QXNiFile.h"

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"

#include "Platform/Win32/Win32.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr int kFileSystemContext = 8;  // "File System"
constexpr int kDebuggerOutput = 4;

// Set and cleared by compare-exchange only, so a second finder neither replaces the current one
// nor clears it when destroyed.
std::atomic<FileFinder*> s_current{nullptr};

bool FileExistsOnDisk(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  // A folder of that name does not count as a file.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool EndsWithIgnoringCase(const std::string& text, const char* suffix) {
  const size_t length = std::strlen(suffix);
  return text.size() >= length && strcasecmp(text.c_str() + text.size() - length, suffix) == 0;
}

void CopyOut(char* out, const std::string& text) {
  if (!out) return;
  // Longer text is cut to kMaxPath - 1 characters plus the zero, so out must have room for
  // kMaxPath bytes.
  const size_t count = text.size() < QXFile::kMaxPath - 1 ? text.size() : QXFile::kMaxPath - 1;
  std::memcpy(out, text.data(), count);
  out[count] = '\0';
}

// The kit's file hooks: every file the kit opens or tests by name goes through the current finder.
NiFile* CreateKitFile(const char* path, NiFile::OpenMode mode, uint32_t bufferSize) {
  if (mode == NiFile::WRITE_ONLY) {
    // The engine's write mode keeps the old bytes past the new end; a model
    // saved over a longer one must not keep them, so the kit's own
    // (truncating) file writes.
    auto* file = new NiFile(path, mode, bufferSize);
    if (file->IsValid()) return file;
    delete file;
    return nullptr;
  }
  // The kit's mode number is passed on unchanged, so the values of NiFile::OpenMode have to agree
  // with QXFile's modes.
  std::unique_ptr<QXFile> file = FileFinder::OpenFileCallback(path, static_cast<uint32_t>(mode), bufferSize,
                                                              FileFinder::kAllTypes);
  // A file that was found but could not be opened is dropped here, and the kit sees null just as
  // for a missing one.
  if (!file || !file->IsGood()) return nullptr;
  return new QXNiFile(std::move(file), mode);
}

bool KitFileExists(const char* path, NiFile::OpenMode mode) {
  return FileFinder::FileExistsCallback(path, static_cast<uint32_t>(mode));
}

}  // namespace

FileFinder::FileFinder(bool trace) : m_trace(trace) {
  MemoryContextTracker scope(kFileSystemContext, false, __FILE__, __LINE__);
  FileFinder* expected = nullptr;
  // Only the finder that becomes current installs the hooks, which matches the destructor's test
  // before it removes them.
  if (s_current.compare_exchange_strong(expected, this)) {
    NiFile::SetFileCreateFunction(&CreateKitFile);
    NiFile::SetFileAccessFunction(&KitFileExists);
  }
}

FileFinder::~FileFinder() {
  FileFinder* expected = this;
  if (s_current.compare_exchange_strong(expected, nullptr)) {
    // The kit's own file access again.
    NiFile::SetFileCreateFunction(nullptr);
    NiFile::SetFileAccessFunction(nullptr);
  }
}

FileFinder* FileFinder::GetCurrent() { return s_current.load(std::memory_order_acquire); }

void FileFinder::AddSearchFolder(const char* path) {
  if (!path) return;
  MemoryContextTracker scope(kFileSystemContext, false, __FILE__, __LINE__);
  std::string folder = path;
  // FindFile joins folder and path without adding anything, so the separator must be part of the
  // stored text. It also keeps the prefix test there exact: "Data\" does not match
  // "Database\a.dds".
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  m_searchFolders.Add(QXString(folder.c_str()));
}

const char* FileFinder::GetSearchFolder(uint32_t index) const {
  return index < m_searchFolders.GetSize() ? m_searchFolders[index].c_str() : nullptr;
}

uint32_t FileFinder::FindFile(const char* path, char* out, uint32_t flags, uint32_t typeFilter) {
  // Cleared before any early return, so each failure leaves an empty string.
  if (out) out[0] = '\0';
  // Nothing to find.
  if (!path || !*path) return kNotFound;
  if (typeFilter == 0xFFFFFFFFu) typeFilter = kAllTypes;
  // A drive is looked up only where it points; ".\" skips the search folders.
  if (path[0] != '\0' && path[1] == ':') flags |= kSkipArchives | kSkipSearchFolders;
  if (path[0] == '.' && (path[1] == '\\' || path[1] == '/')) {
    path += 2;
    flags |= kSkipSearchFolders;
  }
  // One leading backslash is dropped to keep the path relative: "\textures\a.dds" is looked up as
  // "textures\a.dds".
  if (path[0] == '\\') ++path;
  // Measured after the prefixes are gone, so they do not count towards the limit. Equal to
  // kMaxPath is already too long, because the zero needs a place.
  if (std::strlen(path) >= QXFile::kMaxPath) return kNotFound;
  std::string lookup = path;
  // These texture types are never loaded by name.
  if (EndsWithIgnoringCase(lookup, ".tga") || EndsWithIgnoringCase(lookup, ".bmp")) return kNotFound;
  // The archives.
  if (!(flags & kSkipArchives) && QXArchiveManager::FindInArchives(lookup.c_str(), typeFilter)) {
    // An archive hit resolves to the lookup path itself, with no folder in front, because
    // OpenFileCallback passes it back to the archive manager as the name to open.
    CopyOut(out, lookup);
    return kArchive;
  }
  // With invalidation (or without archives) every place on disk counts.
  if (!QXArchiveManager::UseArchives() || QXArchiveManager::IsInvalidationOn()) {
    flags &= ~uint32_t(kSkipPath | kSkipSearchFolders);
  }
  // The path itself.
  if (!(flags & kSkipPath) && FileExistsOnDisk(lookup.c_str())) {
    CopyOut(out, lookup);
    return kLoose;
  }
  // Each search folder, unless the path already begins with it.
  if (!(flags & kSkipSearchFolders)) {
    // Folders are tried in the order they were added and the first hit wins.
    for (uint32_t index = 0; index < m_searchFolders.GetSize(); ++index) {
      const QXString& folder = m_searchFolders[index];
      // With the folder "Data\", the path "data\a.dds" is passed over here, as joining would give
      // "Data\data\a.dds".
      if (strncasecmp(lookup.c_str(), folder.c_str(), folder.GetLength()) == 0) continue;
      const std::string candidate = std::string(folder.c_str()) + lookup;
      // A joined path that is too long only rules out this folder; the search goes on with the
      // next.
      if (candidate.size() >= QXFile::kMaxPath || !FileExistsOnDisk(candidate.c_str())) continue;
      CopyOut(out, candidate);
      return kLoose;
    }
  }
  return kNotFound;
}

void FileFinder::Trace(uint32_t result, const char* path) const {
  if (!m_trace) return;
  char line[kMaxTraceLine];
  const unsigned thread = unsigned(GetCurrentThreadId());
  const char mark = ' ';
  switch (result) {
    case kNotFound:
      std::snprintf(line, sizeof(line), "GetFile %08X Failed:%s\r\n", thread, path);
      break;
    case kLoose:
      std::snprintf(line, sizeof(line), "GetFile %08X %cHD:%s\r\n", thread, mark, path);
      break;
    case kArchive:
      std::snprintf(line, sizeof(line), "GetFile %08X %cARCHIVE:%s\r\n", thread, mark, path);
      break;
    default:
      std::snprintf(line, sizeof(line), "GetFile %08X %cUnknown Loc:%s\r\n", thread, mark, path);
      break;
  }
  // The line is complete even for a very long path, since snprintf cuts it to the buffer and ends
  // it with a zero. In that case the closing line break is lost.
  GetAssertionHandler()->Message(kDebuggerOutput, line, 0, 0, 0);
}

std::unique_ptr<QXFile> FileFinder::OpenFileCallback(const char* path, uint32_t mode, uint32_t bufferSize,
                                                     uint32_t typeFilter) {
  FileFinder* finder = GetCurrent();
  if (!finder || !path) return nullptr;
  // A file to be written need not exist yet, so the path is used as given, with neither lookup nor
  // trace.
  if (mode == QXFile::kWrite) return std::make_unique<QXFile>(path, QXFile::kWrite, bufferSize, false);
  char resolved[QXFile::kMaxPath] = "";
  const uint32_t result = finder->FindFile(path, resolved, 0, typeFilter);
  std::unique_ptr<QXFile> file;
  if (result == kArchive) {
    file = QXArchiveManager::OpenFile(resolved, bufferSize, typeFilter);
  } else if (result == kLoose) {
    file = std::make_unique<QXFile>(resolved, mode, bufferSize, false);
    // The result of opening is not checked here: the caller receives the object either way and has
    // to ask IsGood, as CreateKitFile does.
    file->Open(0, false);
  }
  // resolved is empty after a failed lookup, so the trace names the requested path instead.
  finder->Trace(result, result == kNotFound ? path : resolved);
  return file;
}

bool FileFinder::FileExistsCallback(const char* path, uint32_t mode) {
  if (mode == QXFile::kRead) {
    FileFinder* finder = GetCurrent();
    // Only the result matters, so no buffer is passed. Without a current finder no file exists for
    // the kit.
    return finder && finder->FindFile(path, nullptr, 0, kAllTypes) != kNotFound;
  }
  QXFile file(path, mode, 0, false);
  return file.Open(0, false);
}

void FileFinder::MeshPath(const char* path, char* out, uint32_t size) {
  if (!out || size == 0) return;
  std::string text = path ? path : "";
  // The test is on the last three letters, without a dot. No separator is put in between, so
  // "\oak.spt" gives "Trees\oak.spt".
  if (EndsWithIgnoringCase(text, "spt")) {
    text = "Trees" + text;
  } else if (strncasecmp(text.c_str(), "meshes\\", 7) != 0) {
    text = "meshes\\" + text;
  }
  // size is at least 1 here, so size - 1 cannot wrap. A longer path is cut to fit with its zero.
  const size_t count = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), count);
  out[count] = '\0';
}
