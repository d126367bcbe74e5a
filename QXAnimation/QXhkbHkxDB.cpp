/*
 * Caches decoded .hkx files in one shared database and hands its callers counted handles to the
 * entries. Requests and demands turn a name into a path and an ID, pack the load arguments into a
 * byte block and pass both to the base database; LoadData later decodes the stream and swaps the
 * result into the entry. Project files carry extra tables, filled in two phases that one caller
 * runs while the others wait on an atomic state. Initialize has to come before any request,
 * because without the singleton requests just report not found.
 */
#include "QXAnimation/QXhkbHkxDB.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Platform/Havok/hkbCharacterSetup.h"
#include "Platform/Havok/hkbProjectData.h"
#include "QXCore/QXAssert.h"
#include "Platform/Win32/Win32Thread.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/QXResourceLocation.h"
#include "QXResource/QXResourceSystem.h"

namespace {

// The entry database copies a whole parameter block into its pending-load
// record; the arguments are smaller, so they travel in a block of that size.
struct LoadParameters {
  // The block is zeroed before the copy, so bytes past the arguments are zero: with 8-byte
  // pointers the packed arguments take 10 bytes. Null args send the defaults, an ordinary file
  // that is not skipped.
  explicit LoadParameters(const QXhkbHkxDB::CArgs* args) {
    const QXhkbHkxDB::CArgs defaults;
    std::memcpy(m_bytes, args != nullptr ? args : &defaults, sizeof(QXhkbHkxDB::CArgs));
  }
  uint8_t m_bytes[QXLoadingEntryDB::kParameterBytes] = {};
};

}  // namespace

#define QX_HKX_DB_FILE "QXAnimation\\QXhkbHkxDB"

namespace {

// Raw storage rather than a static object: Initialize constructs the database in place and
// Shutdown destroys it explicitly, so it can be built again afterwards.
alignas(QXhkbHkxDB) unsigned char g_storage[sizeof(QXhkbHkxDB)];
QXhkbHkxDB* g_singleton = nullptr;
std::atomic<bool> g_stallWarning{true};

uint32_t HkxExtension() { return QXResource::PackExtension("hkx"); }

// fetch_sub returns the count before the subtraction, so the caller that sees 1 held the last
// reference and deletes.
void ReleaseReference(QXhkbHkxDB::DBData* data) {
  if (data != nullptr && data->m_refs.fetch_sub(1) == 1) delete data;
}

}  // namespace

// ---- entry data ----

bool QXhkbHkxDB::DBData::LoadFromStream(QXResource::Stream* stream, const char* path) {
  const char* name = path != nullptr ? path : "(null)";
  // Cleared first and set only at the end, so the accessors return null unless both the packfile
  // and its objects were accepted.
  m_read = false;
  if (stream == nullptr) return false;
  m_streamSize = stream->GetSize();
  std::vector<uint8_t> bytes;
  if (!QXResource::ReadWholeStream(stream, bytes)) {
    ReportWarning(WarningCategory::Animation, "Could not open %s\n", name);
    return false;
  }
  std::string error;
  // Build does not run when Read refuses the bytes, so error holds the reason from the step that
  // failed.
  if (!m_packfile.Read(bytes.data(), bytes.size(), &error) || !m_container.Build(m_packfile, &error)) {
    ReportWarning(WarningCategory::Animation, "Could not read %s: %s\n", name, error.c_str());
    m_packfile = hkx::Packfile();
    return false;
  }
  m_read = true;
  return true;
}

// ---- project setup phases ----

QXhkbHkxDB::ProjectDBData::~ProjectDBData() {
  // This body runs before the base class is destroyed, so these references are dropped while the
  // project's own packfile and container still exist.
  hkAssignReference<hkbAnimationBindingSet>(m_animationBindingSet, nullptr);
  hkAssignReference<hkbCharacterSetup>(m_unlockedSetup, nullptr);
  hkAssignReference<hkbCharacterSetup>(m_lockedSetup, nullptr);
  hkAssignReference<hkbSymbolIdMap>(m_characterPropertyMap, nullptr);
  // The files the project kept loaded are released with it.
  m_animationFiles.clear();
  m_loadedEntries.clear();
}

// Yields for the first 10000 polls, then sleeps 1 ms per poll. There is no timeout, so a caller
// that wins a phase must end it on each path, or the waiters stay here.
void QXhkbHkxDB::ProjectDBData::WaitForState(uint32_t state) const {
  for (uint32_t polls = 0; m_setupState.load() < state; ++polls) Sleep(polls < 10000 ? 0 : 1);
}

// Only the exchange from 0 to 1 wins. A caller that arrives at state 2 or later returns false
// without sleeping, since the entries are already collected.
bool QXhkbHkxDB::ProjectDBData::BeginEntryCollection(std::vector<QXEntryHandle>*& out) {
  uint32_t expected = 0;
  if (m_setupState.compare_exchange_strong(expected, 1)) {
    out = &m_loadedEntries;
    return true;
  }
  out = nullptr;
  WaitForState(2);
  return false;
}

// The exchange succeeds only from state 1, so a stray call in another state changes nothing.
void QXhkbHkxDB::ProjectDBData::EndEntryCollection() {
  uint32_t expected = 1;
  m_setupState.compare_exchange_strong(expected, 2);
}

// Needs phase 1 to be over: at state 0 or 1 the exchange fails too, and the caller then waits for
// state 4, which somebody else has to reach.
bool QXhkbHkxDB::ProjectDBData::BeginSharedSetup(SharedSetup& out) {
  out = SharedSetup();
  uint32_t expected = 2;
  if (!m_setupState.compare_exchange_strong(expected, 3)) {
    WaitForState(4);
    return false;
  }
  // The record points straight at the members, so the winner's writes take effect in place and
  // must be finished before EndSharedSetup lets the waiters read.
  out.m_loadedEntries = &m_loadedEntries;
  out.m_animationFiles = &m_animationFiles;
  out.m_loadedAnimationBits = &m_loadedAnimationBits;
  out.m_variableNameMap = &m_variableNameMap;
  out.m_eventNameMap = &m_eventNameMap;
  out.m_eventNames = &m_eventNames;
  out.m_stateNames = &m_stateNames;
  out.m_synchronizedClipMap = &m_synchronizedClipMap;
  out.m_extraBindingSlots = &m_extraBindingSlots;
  out.m_speedTable = &m_speedTable;
  out.m_animationBindingSet = &m_animationBindingSet;
  out.m_characterPropertyMap = &m_characterPropertyMap;
  out.m_lockedSetup = &m_lockedSetup;
  out.m_unlockedSetup = &m_unlockedSetup;
  return true;
}

void QXhkbHkxDB::ProjectDBData::EndSharedSetup() {
  uint32_t expected = 3;
  m_setupState.compare_exchange_strong(expected, 4);
}

void QXhkbHkxDB::SetStallWarning(bool on) { g_stallWarning.store(on); }

// ---- life ----

QXhkbHkxDB::QXhkbHkxDB() = default;

// Shut down here rather than in the base destructor, so that virtual calls made during it still
// reach this class's overrides.
QXhkbHkxDB::~QXhkbHkxDB() { QXLoadingEntryDB::Shutdown(); }

QXhkbHkxDB* QXhkbHkxDB::GetSingleton() { return __atomic_load_n(&g_singleton, __ATOMIC_SEQ_CST); }

// A second call keeps the existing instance and only sets the root location and the registration
// again.
void QXhkbHkxDB::Initialize() {
  QXResource::Location* root = nullptr;
  QXResource::GetRootLocation(root, false);
  if (root == nullptr) ReportAssertionFailure(QX_HKX_DB_FILE, 1, "No root location!");
  if (GetSingleton() == nullptr) {
    QXhkbHkxDB* database = new (g_storage) QXhkbHkxDB();
    // Published after construction, so another thread sees either null or a complete database.
    __atomic_store_n(&g_singleton, database, __ATOMIC_SEQ_CST);
  }
  QXhkbHkxDB* database = GetSingleton();
  database->SetRootLocation(root);
  QXResource::RegisterEntryDB(HkxExtension(), database);
}

// The order matters: unregistering and cancelling come before the release passes, and the pointer
// is cleared before the destructor runs, so GetSingleton does not return a database under
// destruction.
void QXhkbHkxDB::Shutdown() {
  QXhkbHkxDB* database = GetSingleton();
  if (database == nullptr) return;
  QXResource::UnregisterEntryDB(HkxExtension());
  database->CancelQueuedLoads();
  database->SetThreadReleaseAll(true);
  // One pass handles just the current release queue, so two are needed to cover both.
  database->ReleasePass();
  database->ReleasePass();
  database->SetThreadReleaseAll(false);
  __atomic_store_n(&g_singleton, nullptr, __ATOMIC_SEQ_CST);
  database->~QXhkbHkxDB();
}

void QXhkbHkxDB::FlushReleasedEntries(bool both) {
  QXhkbHkxDB* database = GetSingleton();
  if (database == nullptr) {
    ReportAssertionFailure(QX_HKX_DB_FILE, 2, "The behaviour file database does not exist.");
    return;
  }
  database->ReleasePass();
  if (both) database->ReleasePass();
}

// ---- the loader ----

void QXhkbHkxDB::LoadData(Entry* entry, QXResource::Stream* stream, const char* path, const void* parameters) {
  CArgs args;
  // Copied bytewise because the parameter block is a plain byte array with no alignment promised
  // for the pointer inside.
  if (parameters != nullptr) std::memcpy(&args, parameters, sizeof(args));
  // A skipped load returns before anything is allocated and leaves the caller's flag untouched.
  if (args.m_skip) return;
  DBData* data = args.m_isProject ? new ProjectDBData() : new DBData();
  if (!data->LoadFromStream(stream, path)) {
    // The entry stays without data: callers see a missing file.
    delete data;
    return;
  }
  // Every project runs with events from generators ignored, whatever its file says.
  if (args.m_isProject)
    if (const hkRootLevelContainer* root = data->GetRootContainer())
      if (hkbProjectData* project = root->Find<hkbProjectData>("hkbProjectData"))
        project->m_defaultEventMode = kProjectEventMode;
  // The exchange publishes data that is already fully loaded and gives up the entry's reference to
  // what it replaces. Old data with a count of 2 drops to 1 and lives on until its other holder
  // lets go.
  ReleaseReference(static_cast<DBData*>(__atomic_exchange_n(&entry->m_data, static_cast<void*>(data), __ATOMIC_SEQ_CST)));
  if (args.m_loadedFlag != nullptr) *args.m_loadedFlag = 1;
}

void QXhkbHkxDB::ReleaseData(Entry* entry) {
  ReleaseReference(static_cast<DBData*>(__atomic_exchange_n(&entry->m_data, nullptr, __ATOMIC_SEQ_CST)));
}

// A count of 1 is the entry's own reference, so nobody else uses the data; an entry without data
// counts as unshared too.
bool QXhkbHkxDB::IsDataUnshared(Entry* entry) {
  const DBData* data = static_cast<const DBData*>(entry->m_data);
  return data == nullptr || data->m_refs.load() == 1;
}

// Adds no reference: the caller has to keep its entry handle for as long as it uses the pointer.
QXhkbHkxDB::DBData* QXhkbHkxDB::GetData(const QXResource::Entry* entry) {
  if (!QXResource::Entry::IsAvailable(entry)) return nullptr;
  return static_cast<DBData*>(entry->m_data);
}

// ---- requests ----

const char* QXhkbHkxDB::MakePath(const char* name, char* buffer) {
  buffer[0] = '\0';
  return QXResource::FindOrAddPathPrefix(buffer, kMaxPath, name, "meshes\\");
}

// An ID equal to the default one counts as no file. No path is passed on, as only the ID is known
// here. The queue is relative to the next stripe: next stripe 6 with stripe 3 gives 9 % 8 = 1.
uint32_t QXhkbHkxDB::RequestEntryByID(const ID& id, QXEntryHandle& handle, bool create, uint32_t stripe,
                                      const CArgs* args) {
  QXhkbHkxDB* database = GetSingleton();
  const ID none;
  if (database == nullptr || std::memcmp(&id, &none, sizeof(ID)) == 0) {
    handle.Release();
    return QXResource::kResultNotFound;
  }
  const LoadParameters parameters(args);
  const uint32_t code =
      database->Request(id, parameters.m_bytes, nullptr, (database->GetNextStripe() + stripe) % 8,
                        create, 0, handle);
  // A pending request keeps its handle so the caller can wait on it; any result other than success
  // or pending empties the handle.
  if (code == QXResource::kResultPending) QXResource::WakeIOThread();
  else if (code != QXResource::kResultSuccess) handle.Release();
  return code;
}

uint32_t QXhkbHkxDB::RequestEntry(const char* name, QXEntryHandle& handle, bool create, uint32_t stripe,
                                  const CArgs* args) {
  QXhkbHkxDB* database = GetSingleton();
  if (database == nullptr || name == nullptr || name[0] == '\0') {
    handle.Release();
    return QXResource::kResultNotFound;
  }
  char buffer[kMaxPath];
  const char* path = MakePath(name, buffer);
  const LoadParameters parameters(args);
  // The ID is made from the prefixed path, so a request by ID finds this entry only if its ID came
  // from MakePath as well.
  const uint32_t code = database->Request(ID(path), parameters.m_bytes, path,
                                          (database->GetNextStripe() + stripe) % 8, create, 0, handle);
  if (code == QXResource::kResultPending) QXResource::WakeIOThread();
  else if (code != QXResource::kResultSuccess) handle.Release();
  return code;
}

// Picks between queueing and loading directly by whether the I/O manager is active on another
// thread. On both ways success is turned into not found when the entry ended up without data,
// unless the caller asked for the load to be skipped.
uint32_t QXhkbHkxDB::DemandEntry(const char* name, QXEntryHandle& handle, bool create, const CArgs* args) {
  QXhkbHkxDB* database = GetSingleton();
  if (database == nullptr || name == nullptr || name[0] == '\0') {
    handle.Release();
    return QXResource::kResultNotFound;
  }
  uint32_t code;
  if (QXResource::IOManagerActiveOnOtherThread()) {
    // The worker owns the load queues: queue the file and wait for it.
    code = RequestEntry(name, handle, create, 1, args);
    if (code == QXResource::kResultPending) {
      if (g_stallWarning.load())
        ReportWarning(WarningCategory::Animation, "%s Demanded and busy while IOManager active. Stall hazard.\n", name);
      // Replaces the pending code with the final one, so the checks below treat both branches
      // alike.
      code = database->WaitForEntry(handle, true);
    }
  } else {
    char buffer[kMaxPath];
    const char* path = MakePath(name, buffer);
    const LoadParameters parameters(args);
    code = database->Demand(ID(path), parameters.m_bytes, path, create, 0, handle);
  }
  // A file that could not be read is an entry without data: missing.
  if (code == QXResource::kResultSuccess && handle.Get() != nullptr && handle.Get()->m_data == nullptr &&
      (args == nullptr || !args->m_skip))
    code = QXResource::kResultNotFound;
  if (code != QXResource::kResultSuccess) handle.Release();
  return code;
}
