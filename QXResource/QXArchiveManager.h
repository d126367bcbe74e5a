#pragma once
// The archive manager: opens the game's .qxa archives at start-up (the
// configured list plus one archive per active plugin), answers whether an
// archive holds a path and opens such a file, and lets loose files in the
// data folder override archived ones (invalidation).
//
// Options are set once by the shell in this order: SetArchiveOptions,
// SetCheckRuntimeCollisions, SetNameRetention, SetInvalidation; then
// OpenArchives; CloseArchives at exit. The archive list and the type slots
// change only then; lookups and reads may come from any thread.
//
// The files an archive keeps sorted by name hash (QXArchiveHash) are found by
// binary search, retrying the last folder and file found first.

#include "QXResource/QXArchiveHash.h"
#include "QXResource/Archive.h"
#include "QXResource/ArchiveFile.h"

#include "QXCore/QXTArray.h"
#include "QXSystem/QXTSmartPointer.h"

#include <cstdint>
#include <memory>

class QXArchiveManager {
 public:
  static constexpr int kTypeCount = 9;
  static constexpr uint32_t kAllTypes = 0xFFFF;  // type filter: the type of the path itself
  static constexpr uint32_t kListBufferSize = 32768;

  // Use archives at all, the data folder ("Data\"), the comma-separated
  // archive list, the largest buffer of an in-archive file (bytes).
  static void SetArchiveOptions(bool useArchives, const char* dataFolder, const char* archiveList,
                                uint32_t largestBuffer);
  static void SetCheckRuntimeCollisions(bool check);
  // Each rule: 0 never, 1 when the archive's flag asks, anything else always.
  static void SetNameRetention(int32_t directoryRule, int32_t fileNameRule, int32_t offsetRule);
  // Invalidation on or off, and the name of the invalidation file.
  static void SetInvalidation(bool on, const char* invalidationFile);

  // Opens the archives of the list and of "Plugins.txt". True when every
  // listed archive opened (and when archives are off).
  static bool OpenArchives();
  // Opens one archive found through the file finder (archives skipped).
  // types: replaces the archive's file flags when not 0; overrides: its files
  // invalidate the same files of archives already open. Null on failure.
  static Archive* OpenArchive(const char* name, uint32_t types, bool overrides);
  // Releases the list, the invalidation lists and the type slots.
  static void CloseArchives();

  // The archive holding path (a type of filter), or null.
  static Archive* FindInArchives(const char* path, uint32_t filter);
  // Opens path from the archive that holds it; the caller owns the file.
  static std::unique_ptr<QXFile> OpenFile(const char* path, uint32_t bufferSize, uint32_t filter);
  // Look only in the archive of type index typeIndex (0..8).
  static bool FindFileInTypeArchive(int typeIndex, QXArchiveHash folder, QXArchiveHash file, const char* name,
                                    int32_t* folderIndex, int32_t* fileIndex);
  static std::unique_ptr<QXFile> OpenFileInTypeArchive(int typeIndex, int32_t folderIndex, int32_t fileIndex,
                                                       uint32_t bufferSize, const char* name);
  // Invalidates the file in every open archive holding one of the types.
  static void OverrideFile(QXArchiveHash folder, QXArchiveHash file, uint32_t types);

  // The type bit of a path from its extension (256 "other" when unknown).
  static uint32_t GetFileType(const char* path);
  // The in-archive buffer size of a type's archive.
  static uint32_t GetTypeBufferSize(int typeIndex);

  // State the archives consult.
  static bool UseArchives();
  static bool IsInvalidationOn();
  static bool CheckRuntimeCollisions();
  static bool RetainNames(uint32_t archiveFlags);
  static const char* GetDataFolder();
  static uint32_t GetLargestBuffer();
  static bool IsFolderInvalidated(QXArchiveHash folder);
  static bool IsFileInvalidated(QXArchiveHash file);

  // For tests and diagnostics.
  static uint32_t GetArchiveCount();
  static Archive* GetArchive(uint32_t index);
  static Archive* GetTypeArchive(int typeIndex);
};
