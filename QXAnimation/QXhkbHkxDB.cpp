#include "QXAnimation/QXhkbHkxDB.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/QXResourceLocation.h"
#include "QXResource/QXResourceSystem.h"

namespace {

// The entry database copies a whole parameter block into its pending-load
// record; the arguments are smaller, so they travel in a block of that size.
struct LoadParameters {
  explicit LoadParameters(const QXhkbHkxDB::CArgs* args) {
    const QXhkbHkxDB::CArgs defaults;
    std::memcpy(m_bytes, args != nullptr ? args : &defaults, sizeof(QXhkbHkxDB::CArgs));
  }
  uint8_t m_bytes[QXLoadingEntryDB::kParameterBytes] = {};
};

}  // namespace

#define QX_HKX_DB_FILE "QXAnimation\\QXhkbHkxDB"

namespace {

alignas(QXhkbHkxDB) unsigned char g_storage[sizeof(QXhkbHkxDB)];
QXhkbHkxDB* g_singleton = nullptr;

uint32_t HkxExtension() { return QXResource::PackExtension("hkx"); }

void ReleaseReference(QXhkbHkxDB::DBData* data) {
  if (data != nullptr && data->m_refs.fetch_sub(1) == 1) delete data;
}

}  // namespace

// ---- entry data ----

bool QXhkbHkxDB::DBData::LoadFromStream(QXResource::Stream* stream, const char* path) {
  const char* name = path != nullptr ? path : "(null)";
  m_read = false;
  if (stream == nullptr) return false;
  m_streamSize = stream->GetSize();
  std::vector<uint8_t> bytes;
  if (stream->Open(0) != QXResource::kResultSuccess) {
    ReportWarning(WarningCategory::Animation, "Could not open %s\n", name);
    return false;
  }
  // Read to the end in blocks; the size value only sizes the first block.
  uint8_t block[65536];
  for (;;) {
    uint64_t read = 0;
    if (stream->DoRead(block, sizeof(block), &read) != QXResource::kResultSuccess || read == 0) break;
    bytes.insert(bytes.end(), block, block + read);
  }
  stream->Close();
  std::string error;
  if (!m_packfile.Read(bytes.data(), bytes.size(), &error)) {
    ReportWarning(WarningCategory::Animation, "Could not read %s: %s\n", name, error.c_str());
    return false;
  }
  m_read = true;
  return true;
}

// ---- life ----

QXhkbHkxDB::QXhkbHkxDB() = default;

QXhkbHkxDB::~QXhkbHkxDB() { QXLoadingEntryDB::Shutdown(); }

QXhkbHkxDB* QXhkbHkxDB::GetSingleton() { return __atomic_load_n(&g_singleton, __ATOMIC_SEQ_CST); }

void QXhkbHkxDB::Initialize() {
  QXResource::Location* root = nullptr;
  QXResource::GetRootLocation(root, false);
  if (root == nullptr) ReportAssertionFailure(QX_HKX_DB_FILE, 1, "No root location!");
  if (GetSingleton() == nullptr) {
    QXhkbHkxDB* database = new (g_storage) QXhkbHkxDB();
    __atomic_store_n(&g_singleton, database, __ATOMIC_SEQ_CST);
  }
  QXhkbHkxDB* database = GetSingleton();
  database->SetRootLocation(root);
  QXResource::RegisterEntryDB(HkxExtension(), database);
}

void QXhkbHkxDB::Shutdown() {
  QXhkbHkxDB* database = GetSingleton();
  if (database == nullptr) return;
  QXResource::UnregisterEntryDB(HkxExtension());
  database->CancelQueuedLoads();
  database->SetThreadReleaseAll(true);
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
  if (parameters != nullptr) std::memcpy(&args, parameters, sizeof(args));
  if (args.m_skip) return;
  DBData* data = args.m_isProject ? new ProjectDBData() : new DBData();
  if (!data->LoadFromStream(stream, path)) {
    // The entry stays without data: callers see a missing file.
    delete data;
    return;
  }
  ReleaseReference(static_cast<DBData*>(__atomic_exchange_n(&entry->m_data, static_cast<void*>(data), __ATOMIC_SEQ_CST)));
  if (args.m_loadedFlag != nullptr) *args.m_loadedFlag = 1;
}

void QXhkbHkxDB::ReleaseData(Entry* entry) {
  ReleaseReference(static_cast<DBData*>(__atomic_exchange_n(&entry->m_data, nullptr, __ATOMIC_SEQ_CST)));
}

bool QXhkbHkxDB::IsDataUnshared(Entry* entry) {
  const DBData* data = static_cast<const DBData*>(entry->m_data);
  return data == nullptr || data->m_refs.load() == 1;
}

QXhkbHkxDB::DBData* QXhkbHkxDB::GetData(const QXResource::Entry* entry) {
  if (!QXResource::Entry::IsAvailable(entry)) return nullptr;
  return static_cast<DBData*>(entry->m_data);
}

// ---- requests ----

const char* QXhkbHkxDB::MakePath(const char* name, char* buffer) {
  buffer[0] = '\0';
  return QXResource::FindOrAddPathPrefix(buffer, kMaxPath, name, "meshes\\");
}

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
  const uint32_t code = database->Request(ID(path), parameters.m_bytes, path,
                                          (database->GetNextStripe() + stripe) % 8, create, 0, handle);
  if (code == QXResource::kResultPending) QXResource::WakeIOThread();
  else if (code != QXResource::kResultSuccess) handle.Release();
  return code;
}

uint32_t QXhkbHkxDB::DemandEntry(const char* name, QXEntryHandle& handle, bool create, const CArgs* args) {
  QXhkbHkxDB* database = GetSingleton();
  if (database == nullptr || name == nullptr || name[0] == '\0') {
    handle.Release();
    return QXResource::kResultNotFound;
  }
  uint32_t code;
  if (QXResource::IOManagerActiveOnOtherThread()) {
    // The worker owns the load queues: queue the file and wait for it.
    code = RequestEntry(name, handle, create, 0, args);
    if (code == QXResource::kResultPending) code = database->WaitForEntry(handle, true);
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
