/*
 * Loads distant terrain chunk files into database entries and hands out handles to them.
 * RequestChunk asks for the chunk's diffuse and normal textures, then requests the entry with the
 * node and first cell packed into a ChunkRequest; LoadData passes these to LoadChunkFile and
 * stores the chunk it returns in the entry. CountChunksOf walks the entry table under its read
 * lock. The entry owns its chunk, which is deleted when a new load replaces it or ReleaseData
 * empties the entry.
 */
#include "QRNShared/DistantTerrain/VLTZtrDB.h"

#include <cstring>
#include <new>

#include "QRNShared/DistantTerrain/VLTTerrainChunk.h"
#include "QRNShared/DistantTerrain/VLTTerrainNode.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXResourceNiBinaryStream.h"
#include "QXMain/QXStream.h"
#include "QXMain/QXTextureDB.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceLocation.h"
#include "QXResource/QXResourceSystem.h"

namespace {

// Raw, suitably aligned memory for the single instance. g_database, not this array, tells whether
// an object lives in it.
alignas(VLTZtrDB) unsigned char g_storage[sizeof(VLTZtrDB)];
VLTZtrDB* g_database = nullptr;

uint32_t ZtrExtension() { return VLTZtrDB::GetFileKind().m_ext; }

}  // namespace

VLTZtrDB::VLTZtrDB() : QXLoadingEntryDB(kRecordCount) {}

VLTZtrDB::~VLTZtrDB() { QXLoadingEntryDB::Shutdown(); }

const QXResource::ID& VLTZtrDB::GetFileKind() {
  // A function-local static is initialised once, even with several threads calling, and the
  // reference stays valid until program exit.
  static const QXResource::ID kind = QXResource::ID(0, QXResource::PackExtension("ztr"), 0);
  return kind;
}

void VLTZtrDB::Create() {
  QXResource::Location* root = nullptr;
  QXResource::GetRootLocation(root, false);
  if (root == nullptr) QX_REPORT("No root location!");
  if (g_database == nullptr) __atomic_store_n(&g_database, new (g_storage) VLTZtrDB(), __ATOMIC_SEQ_CST);
  g_database->SetRootLocation(root);
  QXResource::RegisterEntryDB(ZtrExtension(), g_database);
}

void VLTZtrDB::Destroy() {
  VLTZtrDB* database = GetSingletonOrNull();
  if (database == nullptr) return;
  // Unregistering comes first, so the extension no longer leads here while the queues are emptied.
  // The release-all flag is up just for the two passes, and the pointer is cleared after them
  // because the object must still be whole while they run.
  QXResource::UnregisterEntryDB(ZtrExtension());
  database->ProcessQueues(nullptr);
  database->SetThreadReleaseAll(true);
  database->ReleasePass();
  database->ReleasePass();
  database->SetThreadReleaseAll(false);
  __atomic_store_n(&g_database, nullptr, __ATOMIC_SEQ_CST);
  database->~VLTZtrDB();
}

VLTZtrDB* VLTZtrDB::GetSingleton() {
  VLTZtrDB* database = GetSingletonOrNull();
  if (database == nullptr) QX_REPORT("QXTSingletonSDMBase isn't initialized yet.");
  return database;
}

VLTZtrDB* VLTZtrDB::GetSingletonOrNull() { return __atomic_load_n(&g_database, __ATOMIC_SEQ_CST); }

uint32_t VLTZtrDB::RequestChunk(QXEntryHandle& holder, VLTTerrainNode* node, const char* worldSpace,
                                uint32_t dimension, int16_t x, int16_t y) {
  VLTZtrDB* database = GetSingletonOrNull();
  // Tested before any name is built, so without a database or root location no texture is asked
  // for either.
  if (database == nullptr || database->GetRootLocation() == nullptr) return QXResource::kResultNotFound;
  char name[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::TerrainMeshName(name, sizeof name, worldSpace, x, y, static_cast<int>(dimension));
  char texture[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::TerrainDiffuseTextureName(texture, sizeof texture, worldSpace, x, y, static_cast<int>(dimension));
  VLTTerrainUtils::AskForTexture(texture);
  VLTTerrainUtils::TerrainNormalTextureName(texture, sizeof texture, worldSpace, x, y, static_cast<int>(dimension));
  VLTTerrainUtils::AskForTexture(texture);
  ChunkRequest request;
  request.m_node = node;
  request.m_x = x;
  request.m_y = y;
  const char* path = VLTTerrainUtils::BelowData(name);
  // The result arrives in a local handle, so the caller's holder keeps its old entry until the
  // outcome is known.
  QXEntryHandle entry;
  const uint32_t result = database->Request(ID(path), &request, path, 0, true, 0, entry);
  // Both a found entry and a queued one count as success, and the caller sees kResultSuccess for
  // either. The chunk may therefore still be loading; GetChunk gives null until the entry is
  // available.
  if (result != QXResource::kResultSuccess && result != QXResource::kResultPending) {
    holder.Release();
    return QXResource::kResultNotFound;
  }
  SetZtrEntry(holder, entry);
  return QXResource::kResultSuccess;
}

void VLTZtrDB::SetZtrEntry(QXEntryHandle& holder, const QXEntryHandle& entry) { holder = entry; }

uint32_t VLTZtrDB::CountChunksOf(const VLTTerrainManager* manager) {
  VLTZtrDB* database = GetSingletonOrNull();
  if (database == nullptr) return 0;
  uint32_t count = 0;
  database->m_tableLock.EnterRead();
  for (auto it = database->m_table.Begin(); !it.IsEnd(); it.Next()) {
    const Entry* entry = *it.GetValue();
    if (entry == nullptr || !Entry::IsAvailable(entry)) continue;
    const auto* chunk = static_cast<const VLTTerrainChunk*>(entry->m_data);
    // Chunks without a node are left out. Of three available entries, two with nodes of this
    // manager and one with a null node, the count is 2.
    if (chunk != nullptr && chunk->GetNode() != nullptr && chunk->GetNode()->GetManager() == manager) ++count;
  }
  database->m_tableLock.LeaveRead();
  return count;
}

VLTTerrainChunk* VLTZtrDB::GetChunk(const QXEntryHandle& handle) {
  if (handle.IsEmpty() || !handle.IsAvailable()) return nullptr;
  return static_cast<VLTTerrainChunk*>(handle.Get()->m_data);
}

void VLTZtrDB::LoadData(Entry* entry, QXResource::Stream* stream, const char* path, const void* parameters) {
  ChunkRequest request;
  if (parameters != nullptr) std::memcpy(&request, parameters, sizeof request);
  // A null stream gives a null chunk with no warning from here; OnStreamMissing holds the warning
  // for that case.
  VLTTerrainChunk* chunk = stream != nullptr ? LoadChunkFile(stream, path, request) : nullptr;
  auto* old = static_cast<VLTTerrainChunk*>(__atomic_exchange_n(&entry->m_data, static_cast<void*>(chunk), __ATOMIC_SEQ_CST));
  delete old;
}

void VLTZtrDB::ReleaseData(Entry* entry) {
  auto* old = static_cast<VLTTerrainChunk*>(__atomic_exchange_n(&entry->m_data, nullptr, __ATOMIC_SEQ_CST));
  delete old;
}

bool VLTZtrDB::IsDataUnshared(Entry*) { return true; }

void VLTZtrDB::OnStreamMissing(const char* path) {
  // The text matches the one in LoadChunkFile, so a missing file and an unreadable one look alike
  // in the log. A null path is replaced because %s must not be given a null pointer.
  ReportWarning(WarningCategory::Models, "Couldn't load VLTTerrainChunk model %s\n", path != nullptr ? path : "(null)");
}

VLTTerrainChunk* VLTZtrDB::LoadChunkFile(QXResource::Stream* stream, const char* path, const ChunkRequest& request) {
  QXStream modelStream;
  bool loaded = false;
  {
    // The inner scope ends the binary stream right after the load; modelStream outlives it and
    // still holds the objects read.
    QXResourceNiBinaryStream binary(QXResource::StreamPtr(stream), true, true);
    loaded = modelStream.Load(&binary);
  }
  // A file that loads but contains no object also fails, since the chunk is built from object 0.
  if (!loaded || modelStream.GetObjectCount() == 0) {
    ReportWarning(WarningCategory::Models, "Couldn't load VLTTerrainChunk model %s\n", path != nullptr ? path : "(null)");
    return nullptr;
  }
  // The level is taken from the node at load time, so the node must outlive the pending request. A
  // request without a node gives dimension 0.
  const uint32_t dimension = request.m_node != nullptr ? request.m_node->GetLevel() : 0;
  auto* chunk = new VLTTerrainChunk(request.m_node, request.m_x, request.m_y, dimension, modelStream.GetObjectAt(0));
  chunk->SetLoaded();
  return chunk;
}
