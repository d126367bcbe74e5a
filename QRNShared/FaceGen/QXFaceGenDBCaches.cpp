// The TRI and FG caches of QXFaceGenDB: keys under "meshes\", loads through
// the loading entry database, start-up and shutdown.

#include <atomic>
#include <cstring>
#include <new>

#include "QRNShared/FaceGen/QXFaceGenDB.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXEntryHandle.h"
#include "QXResource/QXResourceLocation.h"
#include "QXResource/QXResourceSystem.h"

namespace {

constexpr const char* kFaceGenCacheSource = "QRNShared\\FaceGen\\QXFaceGenDB";

// Each cache lives in static bytes: Init builds it there with placement new and Shutdown calls its
// destructor by hand. No destructor runs by itself at program exit, and a later Init can build
// again in the same bytes.
alignas(QXFaceGenDB::TRI::DBTraits) unsigned char g_triStorage[sizeof(QXFaceGenDB::TRI::DBTraits)];
alignas(QXFaceGenDB::FG::DBTraits) unsigned char g_fgStorage[sizeof(QXFaceGenDB::FG::DBTraits)];
QXFaceGenDB::TRI::DBTraits* g_tri = nullptr;
QXFaceGenDB::FG::DBTraits* g_fg = nullptr;

uint32_t TriExtension() { return QXFaceGenDB::GetTriFileKind().m_ext; }
uint32_t FgExtension() { return QXFaceGenDB::GetFgFileKind().m_ext; }

// The arguments travel in a pending-load record's whole parameter block.
struct TriParameters {
  // The member initialiser zeroes the block before this body runs, so the bytes behind the
  // arguments are zero and not leftover stack contents.
  explicit TriParameters(const QXFaceGenDB::TRI::CArgs& args) { std::memcpy(m_bytes, &args, sizeof args); }
  uint8_t m_bytes[QXLoadingEntryDB::kParameterBytes] = {};
};
static_assert(sizeof(QXFaceGenDB::TRI::CArgs) <= QXLoadingEntryDB::kParameterBytes,
              "TRI arguments travel in a pending-load record");

}  // namespace

// Callers must go on with the returned pointer rather than with buffer, and keep buffer alive as
// long as they use the result.
const char* QXFaceGenDB::MakePath(const char* name, char* buffer) {
  buffer[0] = '\0';
  return QXResource::FindOrAddPathPrefix(buffer, kMaxPath, name, "meshes\\");
}

// The local static is built on the first call, and C++ makes that thread-safe, so the key is ready
// whenever another static or thread asks for it.
const QXResource::ID& QXFaceGenDB::GetTriFileKind() {
  static const QXResource::ID kind = QXResource::ID(0, QXResource::PackExtension("tri"), 0);
  return kind;
}

const QXResource::ID& QXFaceGenDB::GetFgFileKind() {
  static const QXResource::ID kind = QXResource::ID(0, QXResource::PackExtension("fg"), 0);
  return kind;
}

// Each cache gets its root location before it is registered, so a lookup by extension cannot reach
// one without a root. A second call keeps the existing caches and only sets the root and registers
// again.
void QXFaceGenDB::Init() {
  QXResource::Location* root = nullptr;
  QXResource::GetRootLocation(root, false);
  if (root == nullptr) ReportAssertionFailure(kFaceGenCacheSource, __LINE__, "No root location!");
  // The constructor finishes before the pointer is stored, so a thread calling GetDatabase sees
  // either null or a complete cache.
  if (g_tri == nullptr) __atomic_store_n(&g_tri, new (g_triStorage) TRI::DBTraits(), __ATOMIC_SEQ_CST);
  g_tri->SetRootLocation(root);
  QXResource::RegisterEntryDB(TriExtension(), g_tri);
  if (g_fg == nullptr) __atomic_store_n(&g_fg, new (g_fgStorage) FG::DBTraits(), __ATOMIC_SEQ_CST);
  g_fg->SetRootLocation(root);
  QXResource::RegisterEntryDB(FgExtension(), g_fg);
}

// The order matters: unregistering stops lookups by extension, cancelling drops loads still
// queued, and only then do the two passes empty both release queues. A cache that was not made, or
// is already gone, is skipped, so a repeated call does nothing.
void QXFaceGenDB::Shutdown() {
  if (TRI::DBTraits* tri = g_tri) {
    QXResource::UnregisterEntryDB(TriExtension());
    tri->CancelQueuedLoads();
    tri->SetThreadReleaseAll(true);
    tri->ReleasePass();
    tri->ReleasePass();
    tri->SetThreadReleaseAll(false);
    // Cleared before the destructor runs, so GetDatabase returns null from here on instead of a
    // cache being torn down.
    __atomic_store_n(&g_tri, nullptr, __ATOMIC_SEQ_CST);
    tri->~DBTraits();
  }
  if (FG::DBTraits* fg = g_fg) {
    QXResource::UnregisterEntryDB(FgExtension());
    fg->CancelQueuedLoads();
    fg->SetThreadReleaseAll(true);
    fg->ReleasePass();
    fg->ReleasePass();
    fg->SetThreadReleaseAll(false);
    __atomic_store_n(&g_fg, nullptr, __ATOMIC_SEQ_CST);
    fg->~DBTraits();
  }
}

// One ReleasePass handles one of a cache's two queues, so both needs a second pass. Either pointer
// is null before Init and after Shutdown.
void QXFaceGenDB::ProcessReleaseQueues(bool both) {
  for (QXLoadingEntryDB* database : {static_cast<QXLoadingEntryDB*>(g_tri), static_cast<QXLoadingEntryDB*>(g_fg)}) {
    if (database == nullptr) continue;
    database->ReleasePass();
    if (both) database->ReleasePass();
  }
}

// ---------------------------------------------------------------- TRI

QXFaceGenDB::TRI::DBTraits::DBTraits() : QXLoadingEntryDB(kRecordCount) {}

// Shutting down here, not in the base destructor, matters because virtual calls still reach this
// class's ReleaseData. Once the base destructor runs, the overrides are gone.
QXFaceGenDB::TRI::DBTraits::~DBTraits() { QXLoadingEntryDB::Shutdown(); }

QXFaceGenDB::TRI::DBTraits* QXFaceGenDB::TRI::GetDatabase() { return __atomic_load_n(&g_tri, __ATOMIC_SEQ_CST); }

void QXFaceGenDB::TRI::DBTraits::LoadData(Entry* entry, QXResource::Stream* stream, const char* path,
                                          const void* parameters) {
  MemoryContextTracker context(79, true, __FILE__, __LINE__);
  CArgs args;
  // Copied bytewise because the block is a plain byte array with no promised alignment for CArgs.
  // Without parameters the arguments stay all zero.
  if (parameters != nullptr) std::memcpy(&args, parameters, sizeof args);
  QXResource::StreamPtr held(stream);
  TriData* data = LoadTriData(held, path, args);
  // This is the cache's own reference. It must be taken before the exchange: once the entry shows
  // the data, another holder could add and drop a reference and destroy it at zero.
  if (data != nullptr) data->IncRef();
  // The exchange hands the old pointer to exactly one caller, so it is released once. A failed
  // load stores null and still drops the previous data.
  auto* old = static_cast<TriData*>(__atomic_exchange_n(&entry->m_data, static_cast<void*>(data), __ATOMIC_SEQ_CST));
  if (old != nullptr) old->DecRef();
}

// Gives up the cache's reference only; a TriData that someone else still holds lives on until its
// last DecRef. A second call finds null and does nothing.
void QXFaceGenDB::TRI::DBTraits::ReleaseData(Entry* entry) {
  auto* old = static_cast<TriData*>(__atomic_exchange_n(&entry->m_data, nullptr, __ATOMIC_SEQ_CST));
  if (old != nullptr) old->DecRef();
}

// A count of 1 is the reference LoadData took. One successful Demand still holding the data makes
// it 2, and the answer is false.
bool QXFaceGenDB::TRI::DBTraits::IsDataUnshared(Entry* entry) {
  const auto* data = static_cast<const TriData*>(entry->m_data);
  return data == nullptr || data->GetRefCount() == 1;
}

namespace {
std::atomic<bool> g_faceGenStallWarning{true};
}  // namespace

void QXFaceGenDB::SetStallWarning(bool on) { g_faceGenStallWarning.store(on); }

bool QXFaceGenDB::GetStallWarning() { return g_faceGenStallWarning.load(); }

int QXFaceGenDB::TRI::Demand(const char* path, TriData*& data, const CArgs& args) {
  if (path == nullptr || path[0] == '\0') return 1;
  DBTraits* database = GetDatabase();
  // The new reference is taken before the old one is dropped. If data already points to the same
  // object, a count of 1 goes to 2 and back; the other order would destroy it at 0.
  auto assign = [&data](TriData* value) {
    if (value != nullptr) value->IncRef();
    if (data != nullptr) data->DecRef();
    data = value;
  };
  if (database == nullptr) {
    assign(nullptr);
    return 1;
  }
  char buffer[kMaxPath];
  const char* key = MakePath(path, buffer);
  const TriParameters parameters(args);
  QXEntryHandle handle;
  uint32_t code;
  if (QXResource::IOManagerActiveOnOtherThread()) {
    // The worker owns the load queues: queue the file, then wait for it
    // (also when another request already queued it).
    code = database->Request(QXResource::ID(key), parameters.m_bytes, key, 1, true,
                             0, handle);
    // Any other result is final, whether the file was already there or the request failed, and
    // needs no wait.
    if (code == QXResource::kResultPending) {
      QXResource::WakeIOThread();
      if (GetStallWarning()) {
        ReportWarning(WarningCategory::FaceGen, "%s Demanded and busy while IOManager active. Stall hazard.", path);
      }
      code = database->WaitForEntry(handle, false);
    }
  } else {
    // With no I/O manager active on another thread there is nobody to wait for, so the load is
    // done through the database on this thread.
    code = database->Demand(QXResource::ID(key), parameters.m_bytes, key, true, 0, handle);
  }
  // Success without an entry would return 0, so it is turned into 1; a real error code is passed
  // on unchanged.
  if (code != QXResource::kResultSuccess || handle.Get() == nullptr) {
    assign(nullptr);
    return code != QXResource::kResultSuccess ? static_cast<int>(code) : 1;
  }
  // The handle still names the entry here, so the caller's reference is added before the handle
  // goes away. The data may be null even though the result is 0.
  assign(static_cast<TriData*>(handle.Get()->m_data));
  return 0;
}

// Builds the key the same way Demand does, so the answer is about the file Demand would ask for.
bool QXFaceGenDB::TRI::HasFile(const char* path) {
  DBTraits* database = GetDatabase();
  if (database == nullptr || path == nullptr || path[0] == '\0') return false;
  char buffer[kMaxPath];
  const char* key = MakePath(path, buffer);
  return database->ContainsID(QXResource::ID(key));
}

QXFaceGenDB::TRI::QueuedHandles::QueuedHandles(uint32_t priority, QueuedFile* parent)
    : QXQueuedResourceCollection<DBTraits>(TRI::GetDatabase(), priority, parent) {
  // Failures are reported by QueueTRI and OnLoadFailed under the warnings flag alone.
  SetReportFailures(false);
}

void QXFaceGenDB::TRI::QueuedHandles::AssignSequence() { AssignSequenceWithClass(kTaskClass); }

void QXFaceGenDB::TRI::QueuedHandles::OnLoadFailed(const char* path) {
  if (m_warnings) {
    ReportWarning(WarningCategory::FaceGen, "Could not load TRI %s", path != nullptr && path[0] ? path : "(null)");
  }
}

// Goes through OnLoadFailed, so it stays silent unless warnings are set. Requests whose handle is
// empty are passed over.
void QXFaceGenDB::TRI::QueuedHandles::OnCollectionComplete() {
  for (uint32_t i = 0; i < GetRequestCount(); ++i) {
    const Request& request = GetRequest(i);
    const QXResource::Entry* entry = request.m_handle.Get();
    if (entry != nullptr && entry->GetState() == QXResource::Entry::kNoData) OnLoadFailed(request.m_path.c_str());
  }
}

void QXFaceGenDB::TRI::QueuedHandles::QueueTRI(const QRNModel* source, const CArgs& args) {
  const char* path = source != nullptr ? source->GetModelPath() : nullptr;
  DBTraits* database = GetDatabase();
  if (path == nullptr || path[0] == '\0' || database == nullptr || !IsQueueing()) return;
  char prefixed[kMaxPath];
  const char* meshPath = MakePath(path, prefixed);
  // The extension becomes ".tri"; a path without one names no TRI file.
  char key[kMaxPath];
  const char* dot = std::strrchr(meshPath, '.');
  const size_t stem = dot != nullptr ? static_cast<size_t>(dot - meshPath) : 0;
  // The 5 is ".tri" plus its terminator. "meshes\hair\a.nif" has a stem of 13 and needs 18 bytes;
  // the longest stem that fits is 255.
  if (dot == nullptr || stem + 5 > sizeof key) {
    // No TRI path can be made: the model's path is all that names it.
    if (m_warnings) ReportWarning(WarningCategory::FaceGen, "Could not queue TRI file %s\n", path);
    return;
  }
  std::memcpy(key, meshPath, stem);
  // Copies five bytes so that the terminator comes along; key is not initialised beforehand.
  std::memcpy(key + stem, ".tri", 5);
  const TriParameters parameters(args);
  QXEntryHandle handle;
  const uint32_t code =
      database->Request(QXResource::ID(key), parameters.m_bytes, key, GetPriority(), true, 0, handle);
  if (code == QXResource::kResultPending) QXResource::WakeIOThread();
  // Files that are already loaded are recorded as well as pending ones, so the collection lists
  // each accepted request and OnCollectionComplete can check it.
  if (code == QXResource::kResultSuccess || code == QXResource::kResultPending) {
    AddRequest(handle, key, code);
  } else if (m_warnings) {
    ReportWarning(WarningCategory::FaceGen, "Could not queue TRI file %s\n", key);
  }
  handle.Release();
}

// ---------------------------------------------------------------- FG

QXFaceGenDB::FG::DBTraits::DBTraits() : QXLoadingEntryDB(kRecordCount) {}

// Shut down here for the same reason as the TRI cache: the FG overrides must still be in place.
QXFaceGenDB::FG::DBTraits::~DBTraits() { QXLoadingEntryDB::Shutdown(); }

QXFaceGenDB::FG::DBTraits* QXFaceGenDB::FG::GetDatabase() { return __atomic_load_n(&g_fg, __ATOMIC_SEQ_CST); }

// Works like the TRI version, with the reference taken before the exchange, but ignores the
// parameters because an FG file is read without arguments.
void QXFaceGenDB::FG::DBTraits::LoadData(Entry* entry, QXResource::Stream* stream, const char* path, const void*) {
  MemoryContextTracker context(79, true, __FILE__, __LINE__);
  QXResource::StreamPtr held(stream);
  CoordData* data = LoadCoordData(held, path);
  if (data != nullptr) data->IncRef();
  auto* old = static_cast<CoordData*>(__atomic_exchange_n(&entry->m_data, static_cast<void*>(data), __ATOMIC_SEQ_CST));
  if (old != nullptr) old->DecRef();
}

void QXFaceGenDB::FG::DBTraits::ReleaseData(Entry* entry) {
  auto* old = static_cast<CoordData*>(__atomic_exchange_n(&entry->m_data, nullptr, __ATOMIC_SEQ_CST));
  if (old != nullptr) old->DecRef();
}

// As for TRI, a count of 1 means only the cache holds the data, and an entry without data counts
// as unshared.
bool QXFaceGenDB::FG::DBTraits::IsDataUnshared(Entry* entry) {
  const auto* data = static_cast<const CoordData*>(entry->m_data);
  return data == nullptr || data->GetRefCount() == 1;
}
