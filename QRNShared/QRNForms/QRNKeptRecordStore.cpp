#include "QRNShared/QRNForms/QRNKeptRecordStore.h"

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/PackedBlockStore.h"

namespace {

constexpr const char* kFile = "QRNShared\\QRNForms\\QRNKeptRecordStore";

// Constant-initialised and never emptied at exit: forms freed by the last
// static destructors still find their chunks.
constinit PackedBlockStore g_store(QRNKeptRecordStore::kChunkSize);

}  // namespace

void* QRNKeptRecordStore::Allocate(uint32_t size, uint32_t alignment) { return g_store.Allocate(size, alignment); }

void QRNKeptRecordStore::Free(void* block) {
  if (block != nullptr && !g_store.FreeIfStored(block)) {
    ReportAssertionFailure(kFile, __LINE__, "Block not in the kept record store.");
  }
}

bool QRNKeptRecordStore::FreeIfStored(void* block) { return g_store.FreeIfStored(block); }

uint32_t QRNKeptRecordStore::GetChunkCount() { return g_store.GetChunkCount(); }

uint32_t QRNKeptRecordStore::GetBlockCount() { return g_store.GetBlockCount(); }
