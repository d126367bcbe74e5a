/*
 * Turns requests for distant object block files into shared database entries and fills each entry
 * when its file is loaded. RequestObjectBlock names the file, asks for the two atlas textures and
 * sends the asking node along; LoadData gets that request back, waits for the same textures, reads
 * the model and swaps the resulting block into the entry's m_data. GetBlock reads that pointer and
 * ReleaseData deletes what it points to. Requests, dumps and drains find the database through
 * g_ztoDatabase, which is null before Create and after Destroy.
 */
#include "QRNShared/DistantTerrain/VLTZtoDB.h"

#include <cstring>
#include <new>

#include "QRNShared/DistantTerrain/VLTDistantObjectBlock.h"
#include "QRNShared/DistantTerrain/VLTObjectBlockFile.h"
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/DistantTerrain/VLTTerrainNode.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXTextureDB.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceLocation.h"
#include "QXResource/QXResourceSystem.h"

namespace {

// Create builds the one instance in this storage with placement new, so Destroy must end it with
// an explicit destructor call; delete must not be used on it.
alignas(VLTZtoDB) unsigned char g_ztoStorage[sizeof(VLTZtoDB)];
VLTZtoDB* g_ztoDatabase = nullptr;

uint32_t ZtoExtension() { return VLTZtoDB::GetFileKind().m_ext; }

// A null node, manager or worldspace gives an empty name instead of a null dereference. The node
// is read when the block loads, not when it was requested, so it must still be alive then.
const char* BlockWorldName(const VLTTerrainNode* node) {
  const VLTTerrainManager* manager = node != nullptr ? node->GetManager() : nullptr;
  const QRNWorldSpace* worldSpace = manager != nullptr ? manager->GetWorldSpace() : nullptr;
  return worldSpace != nullptr ? worldSpace->GetFormEditorID() : "";
}

// Loads a texture the block draws with before the block is read.
void WaitForAtlas(const char* name) {
  if (QXTextureDB::GetSingleton() == nullptr) return;
  NiPointer<NiTexture> texture;
  // The reference taken here is dropped on return: the call makes the texture load but keeps
  // nothing alive for the block.
  QXTextureDB::DemandTexture(VLTTerrainUtils::BelowData(name), texture, true, false, 0, false);
}

}  // namespace

VLTZtoDB::VLTZtoDB() : VLTLODBlockDB(kRecordCount) {}

// Shutdown is called while the object is still a VLTZtoDB, so any virtual call it makes reaches
// this class's overrides; from the base destructor it would not.
VLTZtoDB::~VLTZtoDB() { QXLoadingEntryDB::Shutdown(); }

const QXResource::ID& VLTZtoDB::GetFileKind() {
  static const QXResource::ID kind = QXResource::ID(0, QXResource::PackExtension("zto"), 0);
  return kind;
}

void VLTZtoDB::Create() {
  QXResource::Location* root = nullptr;
  QXResource::GetRootLocation(root, false);
  if (root == nullptr) QX_REPORT("No root location!");
  if (g_ztoDatabase == nullptr) __atomic_store_n(&g_ztoDatabase, new (g_ztoStorage) VLTZtoDB(), __ATOMIC_SEQ_CST);
  // The root goes in before registration makes the database reachable by extension. A second
  // Create keeps the existing object and repeats just these two steps.
  g_ztoDatabase->SetRootLocation(root);
  QXResource::RegisterEntryDB(ZtoExtension(), g_ztoDatabase);
}

void VLTZtoDB::Destroy() {
  VLTZtoDB* database = GetSingletonOrNull();
  if (database == nullptr) return;
  database->FinishForShutdown(ZtoExtension());
  // Cleared before the destructor runs, so later lookups get null and not a destroyed object. The
  // storage remains, and Create can build in it again.
  __atomic_store_n(&g_ztoDatabase, nullptr, __ATOMIC_SEQ_CST);
  database->~VLTZtoDB();
}

VLTZtoDB* VLTZtoDB::GetSingleton() {
  VLTZtoDB* database = GetSingletonOrNull();
  if (database == nullptr) QX_REPORT("QXTSingletonSDMBase isn't initialized yet.");
  return database;
}

VLTZtoDB* VLTZtoDB::GetSingletonOrNull() { return __atomic_load_n(&g_ztoDatabase, __ATOMIC_SEQ_CST); }

uint32_t VLTZtoDB::RequestObjectBlock(QXEntryHandle& holder, VLTTerrainNode* node, const char* worldSpace,
                                      uint32_t dimension, int16_t x, int16_t y) {
  VLTZtoDB* database = GetSingletonOrNull();
  if (database == nullptr) {
    holder.Release();
    return QXResource::kResultNotFound;
  }
  char name[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::ObjectBlockName(name, sizeof name, worldSpace, x, y, static_cast<int>(dimension));
  char texture[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::ObjectAtlasName(texture, sizeof texture, worldSpace);
  VLTTerrainUtils::AskForTexture(texture);
  VLTTerrainUtils::ObjectAtlasNormalsName(texture, sizeof texture, worldSpace);
  VLTTerrainUtils::AskForTexture(texture);
  const char* path = VLTTerrainUtils::BelowData(name);
  BlockRequest request;
  request.m_node = node;
  request.m_x = x;
  request.m_y = y;
  return database->RequestBlockEntry(holder, path, &request);
}

void VLTZtoDB::SetBlockHandle(QXEntryHandle& holder, const QXEntryHandle& entry) { holder = entry; }

VLTDistantObjectBlock* VLTZtoDB::GetBlock(const QXEntryHandle& handle) {
  // The empty test comes first because the entry behind the handle is dereferenced below. The
  // block returned still belongs to the entry, so callers must not delete it.
  if (handle.IsEmpty() || !handle.IsAvailable()) return nullptr;
  return static_cast<VLTDistantObjectBlock*>(handle.Get()->m_data);
}

void VLTZtoDB::DrainReleases() {
  if (VLTZtoDB* database = GetSingletonOrNull()) database->ReleaseTwice();
}

bool VLTZtoDB::DumpBlocks(const VLTTerrainManager* manager) {
  VLTZtoDB* database = GetSingletonOrNull();
  if (database == nullptr) return false;
  uint32_t blocks[5] = {};
  uint32_t vertices[5] = {};
  bool found = false;
  database->m_tableLock.EnterRead();
  for (auto it = database->m_table.Begin(); !it.IsEnd(); it.Next()) {
    Entry* entry = *it.GetValue();
    if (entry == nullptr || !Entry::IsAvailable(entry)) continue;
    const auto* block = static_cast<const VLTDistantObjectBlock*>(entry->m_data);
    const VLTTerrainNode* node = block != nullptr ? block->GetNode() : nullptr;
    if (node == nullptr || node->GetManager() != manager) continue;
    found = true;
    // A block counts under its level just when its node's handle still points to this very entry;
    // otherwise it goes to slot 4, "(map level)". Two held blocks that map to slot 1, with 300 and
    // 200 vertices, print as 2 blocks at level 8 with 500 vertices.
    const bool held = node->GetBlockHandle().Get() == entry && node->GetBlockHandle().IsAvailable();
    const uint32_t index = held ? VLTTerrainUtils::QObjectDetailLevelForDimension(node->GetLevel()) : 4;
    blocks[index] += 1;
    vertices[index] += block->GetVertexCount();
    PrintProgramFlow("Block %i, %i (0x%p): Level %i.", int(node->GetX()), int(node->GetY()),
                     static_cast<const void*>(block), int(node->GetLevel()));
  }
  database->m_tableLock.LeaveRead();
  if (!found) return false;
  static const char* const kLabels[5] = {"4", "8", "16", "32", "(map level)"};
  PrintProgramFlow("Dumping loaded block information...");
  for (uint32_t i = 0; i < 5; ++i) {
    PrintProgramFlow("--- %i total blocks at level %s   (%i vertices)", int(blocks[i]), kLabels[i], int(vertices[i]));
  }
  PrintProgramFlow("完成.");
  return true;
}

void VLTZtoDB::LoadData(Entry* entry, QXResource::Stream* stream, const char* path, const void* parameters) {
  BlockRequest request;
  // Copied byte by byte because the packed request need not be aligned for a pointer. Without
  // parameters the node stays null.
  if (parameters != nullptr) std::memcpy(&request, parameters, sizeof request);
  VLTDistantObjectBlock* block = nullptr;
  if (stream != nullptr) {
    // 1. The atlas textures first.
    char texture[VLTTerrainUtils::kPathSize];
    VLTTerrainUtils::ObjectAtlasName(texture, sizeof texture, BlockWorldName(request.m_node));
    WaitForAtlas(texture);
    VLTTerrainUtils::ObjectAtlasNormalsName(texture, sizeof texture, BlockWorldName(request.m_node));
    WaitForAtlas(texture);
    // 2. The model stream.
    NiPointer<NiObject> top = VLTObjectBlockFile::Read(stream);
    if (top != nullptr) {
      block = new VLTDistantObjectBlock(request.m_node, top);
      block->SetLoaded();
    } else {
      ReportWarning(WarningCategory::Cells, "Couldn't load VLTDistantObjectBlock model %s\n", path != nullptr ? path : "(null)");
    }
  }
  // The block is complete before this single atomic swap, and the old one is deleted after it has
  // left the entry. With no stream or no readable model the swap stores null; deleting a null old
  // pointer does nothing.
  auto* old = static_cast<VLTDistantObjectBlock*>(__atomic_exchange_n(&entry->m_data, static_cast<void*>(block), __ATOMIC_SEQ_CST));
  delete old;
}

void VLTZtoDB::ReleaseData(Entry* entry) {
  auto* old = static_cast<VLTDistantObjectBlock*>(__atomic_exchange_n(&entry->m_data, nullptr, __ATOMIC_SEQ_CST));
  delete old;
}

bool VLTZtoDB::IsDataUnshared(Entry*) { return true; }
