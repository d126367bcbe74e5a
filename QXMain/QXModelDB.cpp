/*
 * Loads model files into cached entries and hands them out through handles; each entry holds one
 * counted root node in m_data. A request turns the path into an id, asks the base database for the
 * entry, falls back to an error marker when nothing is found, and runs Prepare once the entry is
 * available. LoadData and ReleaseData fill and empty an entry through StoreRoot. The entry's
 * pending-load field doubles as its prepare state, so it may be read as a state only while the
 * entry is available. Initialize has to run before the first request; without a database, requests
 * answer not found.
 */
#include "QXMain/QXModelDB.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiTimeController.h"
#include "Platform/Win32/Win32.h"
#include "QXCore/QXAssert.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXResourceNiBinaryStream.h"
#include "QXMain/QXStream.h"
#include "QXResource/QXResourceLocation.h"
#include "QXResource/QXResourceSystem.h"

#define QX_MODEL_DB_FILE "QXMain\\QXModelDB"

namespace {

constexpr int kModelContext = 13;  // "File Model Database"
// An entry moves from none through preparing to prepared. None has to be 0, because a null
// pending-load field is read as this state.
constexpr uint32_t kPrepareNone = 0;
constexpr uint32_t kPreparing = 1;
constexpr uint32_t kPrepared = 2;

// The database is built in this static block with placement new, so Shutdown ends it with an
// explicit destructor call and never with delete.
alignas(QXModelDB) unsigned char g_storage[sizeof(QXModelDB)];
QXModelDB* g_singleton = nullptr;

std::mutex g_markerLock;
QXFixedString g_errorMarker("Meshes\\Marker_Error.NIF");
bool g_byName = false;
QXModelDB::PrepareFunction g_prepare = nullptr;
// One value per thread, so models loading on different threads do not disturb each other's
// setting.
thread_local uint32_t t_loaderValue = 0;

// The prepare state lives in the entry's pending-load field once it is loaded.
uint32_t LoadPrepareState(const QXResource::Entry* entry) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(__atomic_load_n(&entry->m_pendingLoad, __ATOMIC_SEQ_CST)));
}
// The exchange succeeds only if the field still holds expected. When several threads try the same
// step, exactly one gets true and owns the work that follows.
bool ExchangePrepareState(QXResource::Entry* entry, uint32_t expected, uint32_t desired) {
  void* expect = reinterpret_cast<void*>(static_cast<uintptr_t>(expected));
  return __atomic_compare_exchange_n(&entry->m_pendingLoad, &expect,
                                     reinterpret_cast<void*>(static_cast<uintptr_t>(desired)), false,
                                     __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

// Compares class names up the whole RTTI chain, so classes derived from the morph controller match
// too.
bool IsMorphController(const NiTimeController* controller) {
  for (const NiRTTI* rtti = controller->GetRTTI(); rtti != nullptr; rtti = rtti->GetBaseRTTI()) {
    if (std::strcmp(rtti->GetName(), "NiGeomMorpherController") == 0) return true;
  }
  return false;
}

uint32_t ModelExtension() { return QXResource::PackExtension("nif"); }

}  // namespace

// ---- hooks and switches ----

void QXModelDB::QXModelProcessor::ProcessModel(const Parameters&, const char*, NiPointer<NiNode>&, void*) {}

QXModelDB::DemandArguments::DemandArguments() {
  m_requestWord = 0;
  m_loaderValue = 3;
  m_prepare = true;
  m_prepareAsMorphing = false;
  m_useErrorMarker = true;
  m_process = true;
}

// An empty path turns the marker off, since both places that open it test for that first.
void QXModelDB::SetErrorMarkerPath(const char* path) {
  std::lock_guard<std::mutex> guard(g_markerLock);
  g_errorMarker = path;
}

// Returns a copy made under the lock, so the caller can go on using it while another thread sets a
// new path.
QXFixedString QXModelDB::GetErrorMarkerPath() {
  std::lock_guard<std::mutex> guard(g_markerLock);
  return g_errorMarker;
}

void QXModelDB::SetByName(bool byName) { __atomic_store_n(&g_byName, byName, __ATOMIC_SEQ_CST); }
bool QXModelDB::GetByName() { return __atomic_load_n(&g_byName, __ATOMIC_SEQ_CST); }
void QXModelDB::SetPrepareFunction(PrepareFunction function) { __atomic_store_n(&g_prepare, function, __ATOMIC_SEQ_CST); }
uint32_t QXModelDB::GetThreadLoaderValue() { return t_loaderValue; }
// Returns the previous value so that a load can put it back when it ends, even when it runs inside
// another load.
uint32_t QXModelDB::SetThreadLoaderValue(uint32_t value) {
  const uint32_t previous = t_loaderValue;
  t_loaderValue = value;
  return previous;
}

// The buffer must hold kMaxPath characters. Callers keep it alive as long as they use the returned
// path, which may lie inside it.
const char* QXModelDB::MakeModelPath(const char* path, char* buffer) {
  buffer[0] = '\0';
  return QXResource::FindOrAddPathPrefix(buffer, kMaxPath, path, "meshes\\");
}

// The pointer is borrowed: no reference is added, so the caller must keep the entry held while
// using the node.
NiNode* QXModelDB::GetRoot(const QXResource::Entry* entry) {
  if (!QXResource::Entry::IsAvailable(entry)) return nullptr;
  return static_cast<NiNode*>(entry->m_data);
}

// Searches the object's own controllers before its children and stops at the first match. Null
// children are allowed and count as having none.
bool QXModelDB::HasMorphController(NiAVObject* object) {
  if (object == nullptr) return false;
  for (NiTimeController* controller = object->GetControllers(); controller != nullptr;
       controller = controller->GetNext()) {
    if (IsMorphController(controller)) return true;
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      if (HasMorphController(node->GetAt(i))) return true;
    }
  }
  return false;
}

// ---- life ----

QXModelDB::QXModelDB() = default;

// The base shutdown runs here, while virtual calls still reach this class; in the base destructor
// they no longer would.
QXModelDB::~QXModelDB() { QXLoadingEntryDB::Shutdown(); }

QXModelDB* QXModelDB::GetSingleton() { return __atomic_load_n(&g_singleton, __ATOMIC_SEQ_CST); }

void QXModelDB::Initialize() {
  QXResource::Location* root = nullptr;
  QXResource::GetRootLocation(root, false);
  if (root == nullptr) ReportAssertionFailure(QX_MODEL_DB_FILE, 251, "No root location!");
  // A repeated call keeps the existing database and only sets its root location and registers it
  // again.
  if (GetSingleton() == nullptr) {
    QXModelDB* database = new (g_storage) QXModelDB();
    __atomic_store_n(&g_singleton, database, __ATOMIC_SEQ_CST);
  }
  QXModelDB* database = GetSingleton();
  database->SetRootLocation(root);
  QXResource::RegisterEntryDB(ModelExtension(), database);
}

void QXModelDB::Shutdown() {
  QXModelDB* database = GetSingleton();
  if (database == nullptr) return;
  // Unregistering comes first and cancelling second, so that the release passes work on a table
  // that queued loads no longer fill.
  QXResource::UnregisterEntryDB(ModelExtension());
  database->CancelQueuedLoads();
  database->SetThreadReleaseAll(true);
  database->ReleasePass();
  database->ReleasePass();
  database->SetThreadReleaseAll(false);
  database->m_tableLock.EnterRead();
  // Whatever still has a model after the release passes is logged by name, which helps to find the
  // code that kept it.
  for (auto it = database->m_table.Begin(); !it.IsEnd(); it.Next()) {
    const Entry* entry = *it.GetValue();
    const NiNode* node = entry != nullptr ? static_cast<const NiNode*>(entry->m_data) : nullptr;
    if (node == nullptr) continue;  // entries without a model hold nothing
    const char* name = node != nullptr && node->GetName().Exists() ? node->GetName().c_str() : "(null)";
    char line[256];
    std::snprintf(line, sizeof(line), "Still in cache: %s\n", name);
    LogMessage("%s", line);
  }
  database->m_tableLock.LeaveRead();
  // The pointer is cleared before the destructor runs, so later callers of GetSingleton see null
  // and not a destroyed database.
  __atomic_store_n(&g_singleton, nullptr, __ATOMIC_SEQ_CST);
  database->~QXModelDB();
}

// ---- the loader ----

void QXModelDB::StoreRoot(Entry* entry, NiNode* root) {
  // The new root is counted before the old one is let go. Storing the same root again takes its
  // count from 1 to 2 and back to 1; the other order would delete it on the way. The atomic
  // exchange hands each old root to one caller only, so it is released once.
  if (root != nullptr) root->IncRefCount();
  NiNode* old = static_cast<NiNode*>(__atomic_exchange_n(&entry->m_data, static_cast<void*>(root), __ATOMIC_SEQ_CST));
  if (old != nullptr) old->DecRefCount();
}

void QXModelDB::LoadData(Entry* entry, QXResource::Stream* stream, const char* path, const void* parameters) {
  Parameters values;
  // Copies the raw bytes of the request's parameters; with none given, the default-constructed
  // values stay in force.
  if (parameters != nullptr) std::memcpy(&values, parameters, sizeof(values));
  NiPointer<NiNode> root;
  LoadModel(stream, path, values, root, nullptr);
  // StoreRoot takes a reference for the entry before the local pointer gives up its own, so the
  // node survives the end of this function. A load without a result stores null.
  StoreRoot(entry, root);
}

void QXModelDB::LoadModel(QXResource::Stream* stream, const char* path, const Parameters& parameters,
                          NiPointer<NiNode>& root, void* extra) {
  MemoryContextTracker scope(kModelContext, true, QX_MODEL_DB_FILE, 145);
  root = nullptr;
  // Returns before the thread's loader value is changed, so there is nothing to restore on this
  // path.
  if (stream == nullptr) return;
  QXStream modelStream;
  // Set around the whole load, marker included, so code running on this thread can read it through
  // GetThreadLoaderValue.
  const uint32_t previousValue = SetThreadLoaderValue(parameters.m_loaderValue);
  bool loaded = false;
  {
    QXResourceNiBinaryStream binary(QXResource::StreamPtr(stream), true, true);
    loaded = modelStream.Load(&binary);
  }
  if (!loaded) {
    ReportWarning(WarningCategory::MasterFile, "(QXStream Error) %s in %s.\r\n", modelStream.GetLastErrorMessage(),
                  path != nullptr ? path : "(null)");
  }
  const QXFixedString marker = GetErrorMarkerPath();
  // The object count decides here: a file that yields no objects is replaced by the marker model.
  // If the marker cannot be opened, root stays null. The parameters' m_useErrorMarker plays no
  // part; it governs the case where no entry is found.
  if (modelStream.GetObjectCount() == 0 && marker.c_str() != nullptr && marker.c_str()[0] != '\0') {
    QXResource::StreamPtr markerStream;
    if (QXResource::OpenStream(marker.c_str(), markerStream, 0) == QXResource::kResultSuccess && markerStream) {
      modelStream.ClearObjects();
      QXResourceNiBinaryStream binary(markerStream, true, true);
      loaded = modelStream.Load(&binary);
    }
  }
  // After a failed load root stays null, even if some objects were read.
  if (loaded && modelStream.GetObjectCount() > 0) {
    // The first object is the root when it is a node and the only scene
    // object of the file; several nodes or shapes go below a new node.
    uint32_t sceneObjects = 0;
    for (uint32_t i = 0; i < modelStream.GetObjectCount(); ++i) {
      NiObject* object = modelStream.GetObjectAt(i);
      // Adds 1 for a node or a shape and 0 for anything else, including null entries.
      sceneObjects += object != nullptr && (object->IsNode() != nullptr || object->IsGeometry() != nullptr);
    }
    NiObject* first = modelStream.GetObjectAt(0);
    // A file with one top-level node uses that node directly. One node beside two shapes counts 3
    // and gets a new parent, and so does a single shape, because the root has to be a node.
    if (first != nullptr && first->IsNode() != nullptr && sceneObjects == 1) {
      root = first->IsNode();
    } else {
      root = new NiNode;
      for (uint32_t i = 0; i < modelStream.GetObjectCount(); ++i) {
        NiObject* object = modelStream.GetObjectAt(i);
        if (object == nullptr) continue;
        if (object->IsNode() != nullptr || object->IsGeometry() != nullptr) {
          root->AttachChild(static_cast<NiAVObject*>(object));
        }
      }
    }
    QXModelProcessor* processor = QXModelProcessor::GetSingletonOrNull();
    // The processor receives root by reference, so it may put another node in its place before the
    // entry stores it.
    if (parameters.m_process && processor != nullptr) processor->ProcessModel(parameters, path, root, extra);
  }
  SetThreadLoaderValue(previousValue);
}

// The state must be reset along with the model, or a later load of the same entry would pass for
// prepared and Prepare would skip it.
void QXModelDB::ReleaseData(Entry* entry) {
  StoreRoot(entry, nullptr);
  __atomic_store_n(&entry->m_pendingLoad, nullptr, __ATOMIC_SEQ_CST);  // prepare state back to 0
}

// A count of 1 is the entry's own reference. An entry without a model counts as unshared too.
bool QXModelDB::IsDataUnshared(Entry* entry) {
  const NiNode* root = static_cast<const NiNode*>(entry->m_data);
  return root == nullptr || root->GetRefCount() == 1;
}

bool QXModelDB::GiveErrorMarker(const ID& id) {
  const QXFixedString marker = GetErrorMarkerPath();
  if (marker.c_str() == nullptr || marker.c_str()[0] == '\0') return false;
  QXResource::StreamPtr stream;
  if (QXResource::OpenStream(marker.c_str(), stream, 0) != QXResource::kResultSuccess || !stream) return false;
  // The marker's stream is added under the id of the missing model, so the caller's second request
  // for that id can find it.
  return AddStream(id, stream.Get()) == QXResource::kResultSuccess;
}

// ---- requests ----

uint32_t QXModelDB::RequestEntry(const char* path, QXEntryHandle& handle, const Parameters& parameters,
                                 uint32_t priority) {
  QXModelDB* database = GetSingleton();
  if (database == nullptr || path == nullptr || path[0] == '\0') return QXResource::kResultNotFound;
  char buffer[kMaxPath];
  const char* modelPath = MakeModelPath(path, buffer);
  const ID id(modelPath);
  uint32_t code = database->Request(id, &parameters, modelPath, priority, GetByName(), 0, handle);
  if (code == QXResource::kResultNotFound) {
    ReportWarning(WarningCategory::Models, "Could not find model %s\n", path);
    // The second attempt passes true in place of the by-name switch. If it finds nothing either,
    // the handle is released and the caller gets not found.
    if (parameters.m_useErrorMarker && database->GiveErrorMarker(id)) {
      code = database->Request(id, &parameters, modelPath, priority, true, 0, handle);
    }
    if (code == QXResource::kResultNotFound) {
      handle.Release();
      return code;
    }
  }
  // A pending model is not prepared here: whoever waits for it has to call Prepare, as DemandEntry
  // does below.
  if (code == QXResource::kResultPending) QXResource::WakeIOThread();
  if (code == QXResource::kResultSuccess) Prepare(handle, parameters);
  return code;
}

uint32_t QXModelDB::DemandEntry(const char* path, QXEntryHandle& handle, const Parameters& parameters) {
  MemoryContextTracker scope(kModelContext, true, QX_MODEL_DB_FILE, 393);
  QXModelDB* database = GetSingleton();
  if (database == nullptr || path == nullptr || path[0] == '\0') return QXResource::kResultNotFound;
  // With the I/O manager active on another thread, the model is requested and waited for;
  // otherwise the base class's Demand is called directly. Both ways end with Prepare on success.
  if (QXResource::IOManagerActiveOnOtherThread()) {
    uint32_t code = RequestEntry(path, handle, parameters, 1);
    if (code == QXResource::kResultPending) {
      code = database->WaitForEntry(handle, true);
      if (code == QXResource::kResultSuccess) Prepare(handle, parameters);
    }
    return code;
  }
  char buffer[kMaxPath];
  const char* modelPath = MakeModelPath(path, buffer);
  const ID id(modelPath);
  // The base class has to be named, because this class's own Demand hides the inherited one.
  uint32_t code = database->QXLoadingEntryDB::Demand(id, &parameters, modelPath, GetByName(), 0, handle);
  if (code == QXResource::kResultNotFound) {
    ReportWarning(WarningCategory::Models, "Could not find model %s\n", path);
    if (parameters.m_useErrorMarker && database->GiveErrorMarker(id)) {
      code = database->QXLoadingEntryDB::Demand(id, &parameters, modelPath, true, 0, handle);
    }
    if (code == QXResource::kResultNotFound) handle.Release();
  }
  if (code == QXResource::kResultSuccess) Prepare(handle, parameters);
  return code;
}

uint32_t QXModelDB::Demand(const char* path, NiPointer<NiNode>& root, const Parameters& parameters) {
  QXEntryHandle handle;
  const uint32_t code = DemandEntry(path, handle, parameters);
  if (code != QXResource::kResultSuccess) {
    root = nullptr;
  } else {
    Prepare(handle, parameters);
    // root takes its own reference before the handle is released, so the caller's model no longer
    // depends on the cache entry.
    root = static_cast<NiNode*>(handle.Get()->GetData());
  }
  handle.Release();
  return code;
}

bool QXModelDB::FindLoadedEntry(const char* path, QXEntryHandle& handle) {
  QXModelDB* database = GetSingleton();
  if (database == nullptr || path == nullptr || path[0] == '\0') return false;
  char buffer[kMaxPath];
  return database->QXLoadingEntryDB::FindLoadedEntry(ID(MakeModelPath(path, buffer)), handle);
}

// Does not run Prepare, so the model may still be unprepared. On false, root keeps its old value.
bool QXModelDB::GetLoadedModel(const char* path, NiPointer<NiNode>& root) {
  QXEntryHandle handle;
  if (!FindLoadedEntry(path, handle)) return false;
  root = static_cast<NiNode*>(handle.Get()->GetData());
  handle.Release();
  return true;
}

uint32_t QXModelDB::AddModel(const char* path, NiNode* root, QXEntryHandle& handle, uint32_t requestFlags) {
  QXModelDB* database = GetSingleton();
  if (database == nullptr || path == nullptr || path[0] == '\0') return QXResource::kResultNotFound;
  char buffer[kMaxPath];
  const ID id(MakeModelPath(path, buffer));
  // Holds the node for the whole call. A node that arrives without references is deleted at the
  // end if no path below stores it.
  NiPointer<NiNode> held(root);
  Entry* entry = database->FindOrCreateEntry(id);
  bool claimed = false;
  const uint32_t code = database->BeginEntryLoad(entry, claimed, requestFlags);
  handle.Adopt(database, entry);
  // This call won the right to load the entry, so it must mark it loaded, or others would go on
  // waiting for it.
  if (claimed) {
    StoreRoot(entry, root);
    database->MarkLoaded(entry);
    return QXResource::kResultSuccess;
  }
  if (code == QXResource::kResultSuccess) {
    StoreRoot(entry, root);
    return QXResource::kResultSuccess;
  }
  if (code == QXResource::kResultPending) {
    // Someone else is loading the entry. The loop waits without a time limit until that load ends,
    // and the given root then replaces its result. If the load ended without data, this call
    // supplies the root and marks the entry loaded itself.
    for (;;) {
      const uint32_t state = entry->GetState();
      if (state == Entry::kLoaded || state == Entry::kUnreferenced) break;
      if (state == Entry::kNoData) {
        StoreRoot(entry, root);
        database->MarkLoaded(entry);
        return QXResource::kResultSuccess;
      }
      // Uses the wait to run a flush pass and gives up the time slice only when the pass returns
      // 0.
      if (database->FlushPass(nullptr) == 0) Sleep(0);
    }
    StoreRoot(entry, root);
    return QXResource::kResultSuccess;
  }
  return QXResource::kResultNotFound;
}

// Runs the prepare function at most once per loaded model, however many threads ask: one wins the
// exchange to preparing, and the others wait until it is done.
void QXModelDB::Prepare(const QXEntryHandle& handle, const Parameters& parameters) {
  if (!parameters.m_prepare) return;
  Entry* entry = handle.Get();
  if (!Entry::IsAvailable(entry)) {
    ReportAssertionFailure(QX_MODEL_DB_FILE, 284, "Calling prepare while load in progress.");
    return;
  }
  uint32_t attempt = 0;
  for (;;) {
    const uint32_t state = LoadPrepareState(entry);
    if (state == kPrepareNone) {
      // Checked again because in an entry being loaded the field holds the pending load, and a
      // null there would not mean unprepared.
      if (!Entry::IsAvailable(entry)) return;
      if (ExchangePrepareState(entry, kPrepareNone, kPreparing)) break;
      // Another thread was faster; the next round reads the state it set.
      continue;
    }
    if (state == kPreparing) {
      // Yields for the first 10000 attempts, then sleeps a millisecond each time, so a long
      // preparation does not keep the waiting threads busy.
      Sleep(attempt < 10000 ? 0 : 1);
      ++attempt;
      continue;
    }
    if (state == kPrepared) return;
    ReportAssertionFailure(QX_MODEL_DB_FILE, 313, "Invalid prepare state");
    return;
  }
  NiNode* root = static_cast<NiNode*>(entry->m_data);
  // The caller can force morphing; otherwise the tree is searched for a morph controller.
  const bool morphing = parameters.m_prepareAsMorphing || HasMorphController(root);
  PrepareFunction prepare = __atomic_load_n(&g_prepare, __ATOMIC_SEQ_CST);
  if (prepare != nullptr && root != nullptr) prepare(root, morphing);
  // The state moves on even when there was no function or no root, since waiting threads would
  // otherwise never leave their loop. The exchange leaves the field alone if it no longer says
  // preparing.
  if (Entry::IsAvailable(entry)) ExchangePrepareState(entry, kPreparing, kPrepared);
}

uint32_t QXModelDB::AddResourceEntry(const ID& key, const QXResource::StreamPtr& stream) {
  QXModelDB* database = GetSingleton();
  if (database == nullptr || !stream) return QXResource::kResultNotFound;
  return database->AddStream(key, stream.Get());
}

// The conversion functions use the same field as Prepare. An entry that is not available reports
// unconverted, though a claim on it fails.
uint32_t QXModelDB::GetConversionState(const QXEntryHandle& handle) {
  Entry* entry = handle.Get();
  return Entry::IsAvailable(entry) ? LoadPrepareState(entry) : kUnconverted;
}

// Of several callers only one gets true, and that one has to call FinishConversion afterwards.
bool QXModelDB::ClaimConversion(const QXEntryHandle& handle) {
  Entry* entry = handle.Get();
  return Entry::IsAvailable(entry) && ExchangePrepareState(entry, kUnconverted, kConversionClaimed);
}

bool QXModelDB::FinishConversion(const QXEntryHandle& handle) {
  Entry* entry = handle.Get();
  return Entry::IsAvailable(entry) && ExchangePrepareState(entry, kConversionClaimed, kConverted);
}

void QXModelDB::DumpModelCounts(DumpRecord& record) {
  QXModelDB* database = GetSingleton();
  if (database == nullptr) return;
  database->m_tableLock.EnterRead();
  for (auto it = database->m_table.Begin(); !it.IsEnd(); it.Next()) {
    Entry* entry = *it.GetValue();
    if (!Entry::IsAvailable(entry)) continue;
    NiPointer<NiNode> root = static_cast<NiNode*>(entry->m_data);
    if (!root) {
      ReportAssertionFailure(QX_MODEL_DB_FILE, __LINE__, "Cached Model should exist!");
      continue;
    }
    // The local pointer is counted as well: a model held only by its entry shows 2 here, so a
    // threshold of 2 lists just the models that something else uses.
    const int32_t count = static_cast<int32_t>(root->GetRefCount());
    if (count <= record.m_threshold) continue;
    char line[388];
    std::snprintf(line, sizeof(line), "\t%4d\t%s\t%.02f\r\n", count,
                  root->GetName().Exists() ? root->GetName().c_str() : "unnamed node",
                  static_cast<double>(root->GetScale()));
    ReportWarning(WarningCategory::Models, "%s", line);
    if (record.m_output != nullptr) record.m_output->append(line);
  }
  database->m_tableLock.LeaveRead();
}

// ---- queued handles ----

QXModelDB::QueuedHandles::QueuedHandles(uint32_t priority, QueuedFile* parent)
    : QXQueuedResourceCollection<QXModelDB>(QXModelDB::GetSingleton(), priority, parent) {}

void QXModelDB::QueuedHandles::AssignSequence() { AssignSequenceWithClass(kTaskClass); }

void QXModelDB::QueuedHandles::OnLoadFailed(const char* path) {
  ReportWarning(WarningCategory::Models, "Could not load model %s\n", path != nullptr && path[0] ? path : "(null)");
}

void QXModelDB::QueuedHandles::QueueModel(const char* path, const Parameters& parameters) {
  QXModelDB* database = GetDatabase();
  // Does nothing once the collection has stopped queueing.
  if (database == nullptr || path == nullptr || path[0] == '\0' || !IsQueueing()) return;
  char buffer[kMaxPath];
  const char* modelPath = MakeModelPath(path, buffer);
  const ID id(modelPath);
  const uint32_t priority = GetPriority();
  QXEntryHandle handle;
  uint32_t code = database->Request(id, &parameters, modelPath, priority, GetByName(), 0, handle);
  if (code == QXResource::kResultNotFound) {
    if (GetReportFailures()) ReportWarning(WarningCategory::Models, "Could not queue model %s\n", path);
    if (parameters.m_useErrorMarker && database->GiveErrorMarker(id)) {
      code = database->Request(id, &parameters, modelPath, priority, true, 0, handle);
    }
  }
  if (code == QXResource::kResultPending) QXResource::WakeIOThread();
  // A model that is already loaded is added just like a pending one, with its code telling them
  // apart. It is not prepared here.
  if (code == QXResource::kResultSuccess || code == QXResource::kResultPending) {
    AddRequest(handle, path, code);
  }
  handle.Release();
}
