#pragma once
// VLTLODBlockDB: what the object block and tree block databases share over
// the loading entry database: a request that answers 0 for an entry the
// database already had (whatever its load state), 6 for a new entry queued
// for loading and otherwise clears the holder; the two release passes; the
// shutdown sequence; and the request counters.

#include <atomic>
#include <cstdint>

#include "QXMain/QXEntryHandle.h"
#include "QXMain/QXLoadingEntryDB.h"

class VLTLODBlockDB : public QXLoadingEntryDB {
 public:
  explicit VLTLODBlockDB(uint32_t recordCount) : QXLoadingEntryDB(recordCount) {}

  // Requests the entry of path (below "Data\") with the request's 12 bytes
  // into holder (the old one released); the answers above.
  uint32_t RequestBlockEntry(QXEntryHandle& holder, const char* path, const void* request);
  // Runs the release queues twice.
  void ReleaseTwice();
  // Unregisters extension, finishes the pending work and frees every entry
  // nobody else holds (the caller destroys the database next).
  void FinishForShutdown(uint32_t extension);

  // Requests answered from an entry the database had, and requests that made a new entry.
  uint32_t GetFoundRequestCount() const { return m_foundRequests.load(); }
  uint32_t GetNewRequestCount() const { return m_newRequests.load(); }

 private:
  std::atomic<uint32_t> m_foundRequests{0};
  std::atomic<uint32_t> m_newRequests{0};
};
