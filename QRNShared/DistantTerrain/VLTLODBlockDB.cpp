/*
 * Answers block requests over a loading entry database and empties it at shutdown.
 * RequestBlockEntry looks an entry up before requesting it, and the outcome decides the answer,
 * the counter and what the holder keeps.
 */
#include "QRNShared/DistantTerrain/VLTLODBlockDB.h"

#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceSystem.h"

uint32_t VLTLODBlockDB::RequestBlockEntry(QXEntryHandle& holder, const char* path, const void* request) {
  if (GetRootLocation() == nullptr) {
    holder.Release();
    return QXResource::kResultNotFound;
  }
  Entry* known = nullptr;
  // Must come before Request: once that has run, a new entry could not be told from an old one.
  const bool existed = FindEntry(ID(path), known) && known != nullptr;
  QXEntryHandle entry;
  const uint32_t result = Request(ID(path), request, path, 0, true, 0, entry);
  if (existed && !entry.IsEmpty()) {
    m_foundRequests.fetch_add(1);
    holder = entry;
    return QXResource::kResultSuccess;
  }
  m_newRequests.fetch_add(1);
  if (result != QXResource::kResultSuccess && result != QXResource::kResultPending) {
    holder.Release();
    return result;
  }
  holder = entry;
  return result;
}

void VLTLODBlockDB::ReleaseTwice() {
  ReleasePass();
  ReleasePass();
}

void VLTLODBlockDB::FinishForShutdown(uint32_t extension) {
  QXResource::UnregisterEntryDB(extension);
  ProcessQueues(nullptr);
  SetThreadReleaseAll(true);
  ReleaseTwice();
  SetThreadReleaseAll(false);
}
