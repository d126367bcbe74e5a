#pragma once
// A location that asks an ordered list of mounted locations, lowest priority
// number first; among equal priorities the one added last is asked first.
// Locations whose DoMount fails wait on a pending list and are retried at
// the next AddLocation. The list does not own its locations.

#include "QXCore/QXSpinLock.h"
#include "QXResource/QXResourceLocation.h"

namespace QXResource {

class LocationList : public Location {
 public:
  LocationList() = default;
  ~LocationList() override;

  // Adds (or moves) location to priority; mounts it first when needed.
  void AddLocation(Location* location, uint32_t priority);
  // Unlinks location (active or pending) and unmounts it; null when absent.
  Location* RemoveLocation(Location* location);

  uint32_t DoMount() override;
  void DoUnmount() override;
  uint32_t CreateStream(const char* name, StreamPtr& out, Location** outLocation, uint8_t flags) override;
  uint32_t CreateAsyncStream(const char* name, AsyncStreamPtr& out, Location** outLocation, uint8_t flags) override;
  uint32_t TraversePrefix(const char* prefix, LocationTraverser& traverser) override;
  uint32_t GetInfoWithLocation(const char* name, Info& info, Location** outLocation) override;
  uint32_t GetInfo(const char* name, Info& info) override;
  uint32_t Delete(const char* name) override;

  // The active locations in asking order (for tests and diagnostics).
  uint32_t GetActiveLocations(Location** out, uint32_t capacity);
  uint32_t GetPendingCount();

 private:
  struct Node {
    Node* m_next;
    Location* m_location;
    uint32_t m_priority;
  };

  void AddWithoutRetry(Location* location, uint32_t priority);
  Node* TakeNode();
  void RecycleNode(Node* node);
  template <class Ask>
  uint32_t AskEach(Ask ask);

  QXSpinLock m_lock;
  Node* m_active = nullptr;
  Node* m_pending = nullptr;
  Node* m_free = nullptr;
};

}  // namespace QXResource
