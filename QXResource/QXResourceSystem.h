#pragma once
#include <vector>
// The resource system's entry points. Every file that engine code reads goes
// through OpenStream: the entry database of the file's extension first, then
// the name cache (files of registered archives and registered streams), then
// the loose-file locations under the global paths. Writing always goes to
// disk through the locations. Any thread may open files once Initialize ran.

#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceResult.h"
#include "QXResource/QXResourceStream.h"

#include <cstdint>

namespace QXResource {

class IEntryDB;
class Location;
class LocationList;

// Start-up (before anything opens a file) and shutdown. Initialize creates
// the location list with the program folder and the current directory
// (priority 256 each; the current directory is asked first).
void Initialize();
void Shutdown();
bool IsInitialized();

// The root location list (null before Initialize).
LocationList* GetLocationList();
// Without fallback the global path location; with it a chain of that and the
// null location, so that opening never fails.
void GetRootLocation(Location*& out, bool withFallback);
// Adds a global path (the program adds "Data").
void AddGlobalPath(const char* folder);

// flags 0 reads, non-zero writes. location (may be null) is asked before the
// global path location. The stream is a fresh clone for the caller, closed.
uint32_t OpenStream(const char* name, StreamPtr& out, uint8_t flags, Location* location = nullptr);
// Opens stream, reads it to its end in blocks into out and closes it; false
// when it does not open (out is then empty).
bool ReadWholeStream(Stream* stream, std::vector<uint8_t>& out);
// OpenStream (reading) and ReadWholeStream; false when the file cannot be opened.
bool ReadWholeResourceFile(const char* name, std::vector<uint8_t>& out);
// 0 or 1.
uint32_t OpenStreamByID(const ID& id, StreamPtr& out);
uint32_t OpenAsyncStreamByID(const ID& id, AsyncStreamPtr& out);

// Puts stream under name: into the extension's entry database (true when it
// took it) or into the name cache (false).
bool RegisterStream(const char* name, Stream* stream);

void RegisterEntryDB(uint32_t ext, IEntryDB* database);
void UnregisterEntryDB(uint32_t ext);
// The database of ext or null (diagnostics and tests).
IEntryDB* FindEntryDB(uint32_t ext);

// Walks folder (under location, then the global paths) and lets every loose
// file found replace an archived file of the same name (prefix stripped).
void RegisterPrefix(const char* folder, const char* prefix, Location* location = nullptr);
// Comma-separated folders; leading blanks and tabs of each item are skipped.
void RegisterPrefixList(const char* folders, const char* prefix, Location* location = nullptr);

// The registered archive files of the name cache hold this many streams.
uint32_t GetNameCacheFileCount();

}  // namespace QXResource
