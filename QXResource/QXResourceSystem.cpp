/*
 * Sets up the shared objects of the resource system and turns names and IDs into streams. A lookup
 * asks the entry database registered for the ID's ext, then the name cache; OpenStream goes on to
 * the locations when both miss, while the ID functions stop there. Registered streams are shared,
 * so callers get a clone. Registration follows the same order: a database if the ext has one,
 * otherwise the cache. g_state has no lock, so Initialize and Shutdown must not overlap with other
 * calls.
 */
#include "QXResource/QXResourceSystem.h"

#include <algorithm>
#include "QXResource/QXResourceListItems.h"

#include "Platform/Win32/Win32.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXResource/QXResourceChainLocation.h"
#include "QXResource/QXResourceEntryDB.h"
#include "QXResource/QXResourceEntryDBRegistry.h"
#include "QXResource/QXResourceEvents.h"
#include "QXResource/QXResourceGlobalPathLocation.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceNameCache.h"
#include "QXResource/QXResourceReadBuffer.h"

#include <cstring>
#include <initializer_list>

#define QX_RESOURCE_SYSTEM_FILE "QXResource\\QXResourceSystem"

namespace QXResource {

namespace {

constexpr int kResourceContext = 8;
constexpr uint32_t kWindowsLocationPriority = 256;

// These objects are owned here and live from Initialize to Shutdown. m_list marks a running
// system: it is set first and cleared last.
struct SystemState {
  LocationList* m_list = nullptr;
  GlobalPathLocation* m_global = nullptr;
  NullLocation* m_null = nullptr;
  ChainLocation* m_fallback = nullptr;
  LooseFileLocation* m_programFolder = nullptr;
  LooseFileLocation* m_currentFolder = nullptr;
};

SystemState g_state;

// Per-thread (ext -> database) cache of RegisterStream and prefix
// registration; refreshed when the ext or the registry changes.
struct EntryDBCache {
  uint32_t m_ext = 0;
  uint32_t m_generation = 0;
  IEntryDB* m_database = nullptr;
};
thread_local EntryDBCache t_entryDBCache;

IEntryDB* FindEntryDBCached(uint32_t ext) {
  EntryDBRegistry* registry = EntryDBRegistry::GetSingletonOrNull();
  if (registry == nullptr) {
    return nullptr;
  }
  EntryDBCache& cache = t_entryDBCache;
  // Read before the lookup: if the registry changes in between, the older number is stored and the
  // next call looks again. A miss is cached as well, as a null database.
  const uint32_t generation = registry->GetGeneration();
  if (cache.m_generation != generation || cache.m_ext != ext) {
    registry->LockForRead();
    cache.m_database = registry->FindLocked(ext);
    registry->UnlockRead();
    cache.m_ext = ext;
    cache.m_generation = generation;
  }
  return cache.m_database;
}

// Cuts the path in place after its last separator: "C:\Game\tool.exe" becomes "C:\Game\", and a
// path without a separator becomes empty.
void FolderOfPath(char* path) {
  char* last = nullptr;
  for (char* at = path; *at != '\0'; ++at) {
    if (*at == '/' || *at == '\\') {
      last = at;
    }
  }
  if (last != nullptr) {
    last[1] = '\0';
  } else {
    path[0] = '\0';
  }
}

// Lets loose files found by a prefix walk take the place of archived ones.
class PrefixTraverser : public LocationTraverser {
 public:
  explicit PrefixTraverser(const char* prefix) : m_prefix(prefix), m_table(GetLowerCaseTable()) {}

  uint32_t ProcessName(const char* name, Location* location) override {
    const ID id(StripPrefix(name, m_prefix, m_table));
    IEntryDB* database = FindEntryDBCached(id.m_ext);
    NameCache* cache = NameCache::GetSingletonOrNull();
    // A stream is made only for a name that has a taker. A database is offered any ID of its ext,
    // while the cache only has an ID replaced that it already holds.
    if (database != nullptr || (cache != nullptr && cache->Contains(id))) {
      StreamPtr loose;
      if (location->CreateStream(name, loose, nullptr, 0) == kResultSuccess) {
        if (database != nullptr) {
          database->AddStream(id, loose.Get());
        } else {
          cache->Insert(id, loose.Get());
        }
      }
    }
    // Sent for names without a taker as well. The event is a local, so a sink must not keep its
    // address.
    if (EventHub* hub = EventHub::GetSingletonOrNull()) {
      const NameFoundEvent event{name, id, location};
      hub->m_nameFound.SendEvent(&event);
    }
    return kResultSuccess;
  }

 private:
  const char* m_prefix;
  const uint8_t* m_table;
};

}  // namespace

void Initialize() {
  if (g_state.m_list != nullptr) {
    ReportAssertionFailure(QX_RESOURCE_SYSTEM_FILE, __LINE__, "QXTSingletonSDMBase is already initialized");
    return;
  }
  MemoryContextTracker context(kResourceContext, true, __FILE__, __LINE__);
  // The order follows the dependencies: the global location is given the list, and the fallback
  // chain is given the global and null locations.
  g_state.m_list = new LocationList();
  g_state.m_list->SetMounted(true);
  EntryDBRegistry::Create();
  QXResourceReadBuffer::Create();

  // The program's folder and the current directory; added in that order
  // with equal priority, so the current directory is asked first.
  char folder[MAX_PATH];
  const DWORD moduleLength = GetModuleFileNameA(nullptr, folder, MAX_PATH);
  // A path that does not fit returns MAX_PATH and is ended at the buffer's last character; a
  // failure returns 0 and gives an empty path.
  folder[moduleLength < MAX_PATH ? moduleLength : MAX_PATH - 1] = '\0';
  FolderOfPath(folder);
  g_state.m_programFolder = new LooseFileLocation(folder);
  const DWORD currentLength = GetCurrentDirectoryA(MAX_PATH, folder);
  // GetCurrentDirectoryA returns the size it needs when the buffer is too small, so no usable path
  // is there and the folder becomes empty, as after a failure.
  folder[currentLength < MAX_PATH ? currentLength : 0] = '\0';
  g_state.m_currentFolder = new LooseFileLocation(folder);
  g_state.m_list->AddLocation(g_state.m_programFolder, kWindowsLocationPriority);
  g_state.m_list->AddLocation(g_state.m_currentFolder, kWindowsLocationPriority);

  g_state.m_global = new GlobalPathLocation(g_state.m_list);
  g_state.m_null = new NullLocation();
  g_state.m_fallback = new ChainLocation(g_state.m_global, g_state.m_null);
  NameCache::Create();
  EventHub::Create();
}

void Shutdown() {
  if (g_state.m_list == nullptr) {
    ReportAssertionFailure(QX_RESOURCE_SYSTEM_FILE, __LINE__, "QXTSingletonSDMBase isn't initialized yet.");
    return;
  }
  EventHub::Destroy();
  NameCache::Destroy();
  // The chain was given the null and global locations, so it goes before them; the global location
  // goes before the list it was given.
  delete g_state.m_fallback;
  delete g_state.m_null;
  delete g_state.m_global;
  g_state.m_fallback = nullptr;
  g_state.m_null = nullptr;
  g_state.m_global = nullptr;
  QXResourceReadBuffer::Destroy();
  // The loop runs over the addresses of the members, so that the null reaches g_state. Each
  // location leaves the list before it is deleted.
  for (LooseFileLocation** location : {&g_state.m_programFolder, &g_state.m_currentFolder}) {
    g_state.m_list->RemoveLocation(*location);
    delete *location;
    *location = nullptr;
  }
  EntryDBRegistry::Destroy();
  delete g_state.m_list;
  g_state.m_list = nullptr;
  t_entryDBCache = EntryDBCache();
}

bool IsInitialized() { return g_state.m_list != nullptr; }

LocationList* GetLocationList() { return g_state.m_list; }

void GetRootLocation(Location*& out, bool withFallback) {
  out = withFallback ? static_cast<Location*>(g_state.m_fallback) : g_state.m_global;
}

void AddGlobalPath(const char* folder) {
  if (g_state.m_global == nullptr) {
    ReportAssertionFailure(QX_RESOURCE_SYSTEM_FILE, __LINE__, "QXTSingletonSDMBase isn't initialized yet.");
    return;
  }
  g_state.m_global->AddGlobalPath(folder);
}

uint32_t OpenStream(const char* name, StreamPtr& out, uint8_t flags, Location* location) {
  ChainLocation chain(location, g_state.m_global);
  // Any flag bypasses the registered streams and goes straight to the locations.
  if (flags == 0 && name != nullptr) {
    const ID id(name);
    StreamPtr found;
    if (EntryDBRegistry* registry = EntryDBRegistry::GetSingletonOrNull()) {
      registry->LockForRead();
      // FindStream runs under the registry's read lock. The clone is made after the lock is
      // released, which works because found holds a reference of its own.
      if (IEntryDB* database = registry->FindLocked(id.m_ext)) {
        if (database->FindStream(name, &chain, found) != kResultSuccess) {
          found.Release();
        }
      }
      registry->UnlockRead();
    }
    if (!found) {
      if (NameCache* cache = NameCache::GetSingletonOrNull()) {
        cache->Find(id, found);
      }
    }
    if (found) {
      found->DoClone(out);
      return kResultSuccess;
    }
  }
  return chain.CreateStream(name, out, nullptr, flags);
}

namespace {

// There is no name to hand to a location here, so an ID that neither the database nor the cache
// knows is not found. The result is the shared stream itself, so callers clone it before use.
bool FindByID(const ID& id, StreamPtr& found) {
  if (EntryDBRegistry* registry = EntryDBRegistry::GetSingletonOrNull()) {
    registry->LockForRead();
    if (IEntryDB* database = registry->FindLocked(id.m_ext)) {
      if (database->FindStreamByID(id, found) != kResultSuccess) {
        found.Release();
      }
    }
    registry->UnlockRead();
  }
  if (!found) {
    if (NameCache* cache = NameCache::GetSingletonOrNull()) {
      cache->Find(id, found);
    }
  }
  return static_cast<bool>(found);
}

}  // namespace

// Opens and closes the stream itself, so pass one that nobody else is using.
bool ReadWholeStream(Stream* stream, std::vector<uint8_t>& out) {
  out.clear();
  if (stream == nullptr || stream->Open(0) != kResultSuccess) return false;
  // Read to the end in blocks; the size value only sizes the first block.
  std::vector<uint8_t> block(65536);
  for (;;) {
    uint64_t read = 0;
    // A short block does not end the loop, only an empty or failed read. With full reads, 200,000
    // bytes come as three blocks of 65,536, one of 3,392 and a last empty read.
    if (stream->DoRead(block.data(), block.size(), &read) != kResultSuccess || read == 0) break;
    out.insert(out.end(), block.begin(), block.begin() + std::ptrdiff_t(std::min<uint64_t>(read, block.size())));
  }
  stream->Close();
  return true;
}

bool ReadWholeResourceFile(const char* name, std::vector<uint8_t>& out) {
  out.clear();
  StreamPtr stream;
  if (OpenStream(name, stream, 0) != kResultSuccess || stream == nullptr) return false;
  return ReadWholeStream(stream.Get(), out);
}

uint32_t OpenStreamByID(const ID& id, StreamPtr& out) {
  StreamPtr found;
  if (!FindByID(id, found)) {
    return kResultNotFound;
  }
  found->DoClone(out);
  return kResultSuccess;
}

// Each failure is answered with kResultNotFound, even when the stream exists but gives no async
// version. The async stream is made from a clone, so the registered one is left alone.
uint32_t OpenAsyncStreamByID(const ID& id, AsyncStreamPtr& out) {
  StreamPtr found;
  if (!FindByID(id, found)) {
    return kResultNotFound;
  }
  StreamPtr clone;
  found->DoClone(clone);
  if (!clone || clone->DoCreateAsync(out) != kResultSuccess) {
    return kResultNotFound;
  }
  return kResultSuccess;
}

// An answer of true means that a database took the stream; one inserted into the name cache is
// answered with false.
bool RegisterStream(const char* name, Stream* stream) {
  if (name == nullptr || stream == nullptr) {
    return false;
  }
  const ID id(name);
  if (IEntryDB* database = FindEntryDBCached(id.m_ext)) {
    return database->AddStream(id, stream) == kResultSuccess;
  }
  if (NameCache* cache = NameCache::GetSingletonOrNull()) {
    cache->Insert(id, stream);
  }
  return false;
}

void RegisterEntryDB(uint32_t ext, IEntryDB* database) {
  EntryDBRegistry* registry = EntryDBRegistry::GetSingleton();
  if (registry == nullptr || database == nullptr) {
    return;
  }
  // Set before Register, so that no lookup through the registry reaches the database without its
  // root location. Initialize must have run, as m_global is null until then.
  database->SetRootLocation(g_state.m_global);
  registry->Register(ext, database);
}

void UnregisterEntryDB(uint32_t ext) {
  if (EntryDBRegistry* registry = EntryDBRegistry::GetSingleton()) {
    registry->Unregister(ext);
  }
}

// The lock covers the lookup, not the later use of the pointer.
IEntryDB* FindEntryDB(uint32_t ext) {
  EntryDBRegistry* registry = EntryDBRegistry::GetSingletonOrNull();
  if (registry == nullptr) {
    return nullptr;
  }
  registry->LockForRead();
  IEntryDB* database = registry->FindLocked(ext);
  registry->UnlockRead();
  return database;
}

// The whole walk happens inside this call. The traverser keeps prefix as a pointer, so the text
// must stay unchanged until the return.
void RegisterPrefix(const char* folder, const char* prefix, Location* location) {
  if (folder == nullptr) {
    return;
  }
  ChainLocation chain(location, g_state.m_global);
  PrefixTraverser traverser(prefix);
  chain.TraversePrefix(folder, traverser);
}

void RegisterPrefixList(const char* folders, const char* prefix, Location* location) {
  ForEachListItem(folders, [&](const char* item) { RegisterPrefix(item, prefix, location); });
}

uint32_t GetNameCacheFileCount() {
  NameCache* cache = NameCache::GetSingletonOrNull();
  return cache != nullptr ? cache->GetFileCount() : 0;
}

// Without an event hub this does nothing, so a sink has to be added after Initialize.
void AddNameFoundSink(QXTEventSink<NameFoundEvent>* sink) {
  if (EventHub* hub = EventHub::GetSingletonOrNull()) {
    hub->m_nameFound.AddEventSink(sink);
  }
}

void RemoveNameFoundSink(QXTEventSink<NameFoundEvent>* sink) {
  if (EventHub* hub = EventHub::GetSingletonOrNull()) {
    hub->m_nameFound.UnregisterSink(sink);
  }
}

void AddArchiveStreamOpenedSink(QXTEventSink<ArchiveStreamOpenedEvent>* sink) {
  if (EventHub* hub = EventHub::GetSingletonOrNull()) {
    hub->m_archiveStreamOpened.AddEventSink(sink);
  }
}

// Does nothing once Shutdown has destroyed the hub, so a sink may also be removed late.
void RemoveArchiveStreamOpenedSink(QXTEventSink<ArchiveStreamOpenedEvent>* sink) {
  if (EventHub* hub = EventHub::GetSingletonOrNull()) {
    hub->m_archiveStreamOpened.UnregisterSink(sink);
  }
}

}  // namespace QXResource
