/*
 * Serves distant tree block files as database entries whose data is a VLTDistantTreeBlock.
 * RequestTreeBlock builds the path and sends the node and dimension with the request, asking for
 * no textures itself; LoadData gathers the whole file in memory, lets a new block parse it and
 * stores the block in the entry. GetBlock then gives access to it through an available handle, and
 * ReleaseData takes it out and deletes it.
 */
#include "QRNShared/DistantTerrain/VLTZttDB.h"

#include <cstring>
#include <new>
#include <vector>

#include "QRNShared/DistantTerrain/VLTDistantTreeBlock.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QXCore/QXAssert.h"
#include "QXMain/QXResourceStreamReader.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceLocation.h"
#include "QXResource/QXResourceSystem.h"

namespace {

// Static memory for the one instance, so its address is the same after each Create and nothing is
// freed in Destroy.
alignas(VLTZttDB) unsigned char g_zttStorage[sizeof(VLTZttDB)];
VLTZttDB* g_zttDatabase = nullptr;

uint32_t ZttExtension() { return VLTZttDB::GetFileKind().m_ext; }

}  // namespace

VLTZttDB::VLTZttDB() : VLTLODBlockDB(kRecordCount) {}

VLTZttDB::~VLTZttDB() { QXLoadingEntryDB::Shutdown(); }

const QXResource::ID& VLTZttDB::GetFileKind() {
  static const QXResource::ID kind = QXResource::ID(0, QXResource::PackExtension("ztt"), 0);
  return kind;
}

void VLTZttDB::Create() {
  QXResource::Location* root = nullptr;
  QXResource::GetRootLocation(root, false);
  if (root == nullptr) QX_REPORT("No root location!");
  if (g_zttDatabase == nullptr) __atomic_store_n(&g_zttDatabase, new (g_zttStorage) VLTZttDB(), __ATOMIC_SEQ_CST);
  // Also runs when the database already exists, so calling Create again binds it to the current
  // root location.
  g_zttDatabase->SetRootLocation(root);
  QXResource::RegisterEntryDB(ZttExtension(), g_zttDatabase);
}

void VLTZttDB::Destroy() {
  VLTZttDB* database = GetSingletonOrNull();
  if (database == nullptr) return;
  database->FinishForShutdown(ZttExtension());
  __atomic_store_n(&g_zttDatabase, nullptr, __ATOMIC_SEQ_CST);
  database->~VLTZttDB();
}

VLTZttDB* VLTZttDB::GetSingleton() {
  VLTZttDB* database = GetSingletonOrNull();
  if (database == nullptr) QX_REPORT("QXTSingletonSDMBase isn't initialized yet.");
  return database;
}

VLTZttDB* VLTZttDB::GetSingletonOrNull() { return __atomic_load_n(&g_zttDatabase, __ATOMIC_SEQ_CST); }

uint32_t VLTZttDB::RequestTreeBlock(QXEntryHandle& holder, VLTTerrainNode* node, const char* worldSpace,
                                    uint32_t dimension, int16_t x, int16_t y) {
  VLTZttDB* database = GetSingletonOrNull();
  if (database == nullptr) {
    // The holder is emptied here so that a failed request does not leave the caller with the block
    // of an earlier one.
    holder.Release();
    return QXResource::kResultNotFound;
  }
  char name[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::TreeBlockName(name, sizeof name, worldSpace, x, y, static_cast<int>(dimension));
  const char* path = VLTTerrainUtils::BelowData(name);
  TreeRequest request;
  request.m_node = node;
  // Carried in the request because the block's constructor takes it; LoadData does not ask the
  // node for its level.
  request.m_dimension = dimension;
  return database->RequestBlockEntry(holder, path, &request);
}

void VLTZttDB::SetTreeHandle(QXEntryHandle& holder, const QXEntryHandle& entry) { holder = entry; }

VLTDistantTreeBlock* VLTZttDB::GetBlock(const QXEntryHandle& handle) {
  if (handle.IsEmpty() || !handle.IsAvailable()) return nullptr;
  return static_cast<VLTDistantTreeBlock*>(handle.Get()->m_data);
}

void VLTZttDB::DrainReleases() {
  if (VLTZttDB* database = GetSingletonOrNull()) database->ReleaseTwice();
}

void VLTZttDB::LoadData(Entry* entry, QXResource::Stream* stream, const char* path, const void* parameters) {
  TreeRequest request;
  if (parameters != nullptr) std::memcpy(&request, parameters, sizeof request);
  VLTDistantTreeBlock* block = nullptr;
  if (stream != nullptr) {
    std::vector<uint8_t> bytes;
    {
      QXResourceStreamReader reader(stream);
      uint8_t buffer[4096];
      // Reads until the reader returns 0 and appends just the bytes received. With full reads, a
      // 10,000-byte file arrives as 4,096, 4,096 and 1,808 bytes.
      for (uint32_t read = 0; (read = reader.Read(buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + read);
    }
    // A block is made for any stream given, even an empty one, and the result of ReadTreeBlock
    // does not change what is stored. A null m_data thus means no stream, not a failed parse.
    block = new VLTDistantTreeBlock(request.m_node, request.m_dimension);
    (void)block->ReadTreeBlock(bytes.data(), bytes.size(), path);
    block->MarkLoaded();
  }
  auto* old = static_cast<VLTDistantTreeBlock*>(__atomic_exchange_n(&entry->m_data, static_cast<void*>(block), __ATOMIC_SEQ_CST));
  delete old;
}

void VLTZttDB::ReleaseData(Entry* entry) {
  // The entry is emptied before the delete, so m_data does not point to a block being destroyed.
  auto* old = static_cast<VLTDistantTreeBlock*>(__atomic_exchange_n(&entry->m_data, nullptr, __ATOMIC_SEQ_CST));
  delete old;
}

bool VLTZttDB::IsDataUnshared(Entry*) { return true; }
