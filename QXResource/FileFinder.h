#pragma once
// FileFinder resolves a relative game-file path to where the file really is:
// first in the open .qxa archives (QXArchiveManager), then on disk at the
// path itself, then under each registered search folder. The first finder
// constructed is the process-wide current one; its callbacks are what the
// scene-graph kit calls to open files and to test whether one exists.
//
// The search folders are filled at start-up and then only read, so lookups
// may run on any thread.

#include "QXCore/QXString.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXFile.h"

#include <cstdint>
#include <memory>

class FileFinder {
 public:
  // Results of FindFile.
  enum Result : uint32_t { kNotFound = 0, kLoose = 1, kArchive = 2 };
  // Lookup flags.
  enum Flags : uint32_t { kSkipArchives = 1, kSkipPath = 2, kSkipSearchFolders = 4 };
  static constexpr uint32_t kAllTypes = 0xFFFF;  // type filter; -1 means the same
  static constexpr uint32_t kMaxTraceLine = 800;

  // trace: report one line per file opened through OpenFileCallback (the
  // setting "iFileLogging:MESSAGES"). Becomes the current finder when there
  // is none, and then installs the kit's file-creation and file-exists hooks
  // (NiFile), so the kit opens its files through OpenFileCallback.
  explicit FileFinder(bool trace);
  // Stops being the current finder (and gives the kit its own file access back).
  ~FileFinder();
  FileFinder(const FileFinder&) = delete;
  FileFinder& operator=(const FileFinder&) = delete;

  // Appends a copy of path with a trailing "\" (a null path adds nothing).
  void AddSearchFolder(const char* path);
  uint32_t GetSearchFolderCount() const { return m_searchFolders.GetSize(); }
  const char* GetSearchFolder(uint32_t index) const;

  // Finds path (see the file's top); out (260 bytes, may be null) receives the
  // resolved path, "" when not found. Answers a Result.
  uint32_t FindFile(const char* path, char* out, uint32_t flags, uint32_t typeFilter);

  // The current finder, or null.
  static FileFinder* GetCurrent();
  // Opens a file the way the kit asks for one: mode 1 creates a write file;
  // otherwise the file is found and opened from its archive or from disk.
  // Null when it is not found. The caller owns the file.
  static std::unique_ptr<QXFile> OpenFileCallback(const char* path, uint32_t mode, uint32_t bufferSize,
                                                  uint32_t typeFilter);
  // Mode 0: whether FindFile finds it; other modes: whether the file opens in
  // that mode (opening for writing creates it).
  static bool FileExistsCallback(const char* path, uint32_t mode);
  // Model paths: "...spt" gets "Trees" in front, a path not beginning with
  // "meshes\" gets "meshes\" in front; out holds size bytes.
  static void MeshPath(const char* path, char* out, uint32_t size);

 private:
  void Trace(uint32_t result, const char* path) const;

  QXTArray<QXString> m_searchFolders;
  bool m_trace;
};
