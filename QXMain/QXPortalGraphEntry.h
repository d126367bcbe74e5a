#pragma once
// QXPortalGraphEntry: what one culling process knows about a portal graph in
// the current pass: the visible rooms, the room that held the viewpoint, and
// the compound frustum through which each room (or portal shared node) is
// seen. One per culling process, owned by it. The room-frustum tables of all
// entries are guarded by one process-wide read-write lock (any thread).

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"
#include "QXMain/QXCompoundFrustum.h"

class QXPortalGraph;

class QXPortalGraphEntry {
 public:
  // The record (of a cell or worldspace) whose first field is its portal graph.
  struct GraphHolder {
    QXPortalGraph* m_pkGraph = nullptr;
  };

  QXPortalGraphEntry();
  ~QXPortalGraphEntry();
  QXPortalGraphEntry(const QXPortalGraphEntry&) = delete;
  QXPortalGraphEntry& operator=(const QXPortalGraphEntry&) = delete;

  // Releases every room frustum to the pool and empties the table; releases the start room.
  void Clear();
  // Whether the entry was last filled for graph (same graph and owner id).
  bool IsFor(const QXPortalGraph* graph) const;
  // Stores holder (not owned) and releases the start room.
  void SetGraph(GraphHolder* holder);
  GraphHolder* GetGraphHolder() const { return m_pkGraphHolder; }
  void SetOwnerID(uint32_t id) { m_uiOwnerID = id; }
  uint32_t GetOwnerID() const { return m_uiOwnerID; }

  // Appends a room (counted) unless present.
  void AddVisibleRoom(NiNode* room);
  uint32_t GetVisibleRoomCount() const { return m_kVisibleRooms.GetSize(); }
  NiNode* GetVisibleRoom(uint32_t index) const { return m_kVisibleRooms[index]; }
  void ClearVisibleRooms() { m_kVisibleRooms.SetSize(0); }
  NiNode* GetStartRoom() const { return m_spStartRoom; }
  void SetStartRoom(NiNode* room) { m_spStartRoom = room; }

  // Inserts or replaces the frustum of a room or shared node (write lock).
  void SetRoomFrustum(const NiNode* key, QXCompoundFrustum* frustum);
  // The frustum of key, or null (read lock).
  QXCompoundFrustum* LookupRoomFrustum(const NiNode* key) const;

  QXCompoundFrustum& GetOutsideFrustum() { return m_kFrustum; }
  bool m_bEverythingVisible = true;
  bool m_bOutsideVisible = true;

 private:
  GraphHolder* m_pkGraphHolder = nullptr;
  QXTArray<NiNodePtr> m_kVisibleRooms;
  NiNodePtr m_spStartRoom;
  QXTScatterTable<const NiNode*, QXCompoundFrustum*> m_kRoomFrustums;
  QXCompoundFrustum m_kFrustum;
  uint32_t m_uiOwnerID = 0;
};
