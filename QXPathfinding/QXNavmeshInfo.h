#pragma once
// QXNavmeshInfo: the small, always-resident summary of one navmesh that the
// high-level search works on: its ID, centre, adjacent navmeshes (a standard
// run, then a preferred run), doors out, preferred fraction, parent cell and
// optional bounds. Held by the navmesh info map, which renumbers, saves and
// loads it; the caller's thread rules apply.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTSmallArray.h"
#include "QXPathfinding/QXNavmeshBounds.h"
#include "QXPathfinding/QXPathingCell.h"
#include "QXPathfinding/QXPathingDoor.h"
#include "QXSystem/QXTSmartPointer.h"

class QXNavmesh;
class QXNavmeshExpandedBounds;
class QXPathingNumericIDVisitor;
class QXPathingStreamRead;
class QXPathingStreamWrite;

class QXNavmeshInfo {
 public:
  static constexpr uint8_t kFlagEmpty = 0x08;
  static constexpr uint8_t kFlagBounds = 0x20;
  static constexpr uint8_t kFlagRoad = 0x40;
  // Door and adjacency counts stay below 65,535.
  static constexpr uint32_t kMaxCount = 65534;

  QXNavmeshInfo();
  ~QXNavmeshInfo();
  QXNavmeshInfo(const QXNavmeshInfo&) = delete;
  QXNavmeshInfo& operator=(const QXNavmeshInfo&) = delete;

  // A counted reference to the loaded navmesh (or null) into out; whether one is loaded.
  bool GetNavmesh(QXTSmartPointer<QXNavmesh>& out) const;
  // The loaded navmesh as a plain pointer (no reference taken) into out; whether it is not null.
  bool PeekNavmesh(QXNavmesh*& out) const {
    out = m_navmesh;
    return out != nullptr;
  }
  // A stored reference to an info: its navmesh ID as a form reference, 0 for
  // none. Loading looks the ID up in the navmesh info map (null when unknown)
  // and answers what the read answered.
  static bool LoadReference(QXPathingStreamRead& stream, QXNavmeshInfo*& out);
  static bool SaveReference(QXPathingStreamWrite& stream, const QXNavmeshInfo* info);
  // Replaces the bounds with a compact copy of expanded (flag 0x20), or with none for null.
  void SetBounds(const QXNavmeshExpandedBounds* expanded);
  // Expands the bounds into out; false (out untouched) without bounds.
  bool GetBounds(QXNavmeshExpandedBounds& out) const;
  // Removes one adjacent navmesh ID; a bad index is reported and changes nothing.
  void RemoveAdjacency(uint16_t index);
  void VisitNumericIDs(QXPathingNumericIDVisitor& visitor);
  // "0x%08x (%s)" with the cell's name, or "<Unknown Cell>" without a cell.
  void GetDescription(char* buffer, size_t size) const;
  // The parent cell's name, or unknown without a cell.
  void GetCellName(char* buffer, size_t size, const char* unknown) const;

  bool Save(QXPathingStreamWrite& stream) const;
  // False, with a PATHFINDING warning naming the info, field and count, for a
  // count more than the bytes left hold (nothing allocated for it); false
  // after the report for 65,535 or more adjacencies or doors, and for an
  // unknown factory key. The info keeps what it had read until then.
  bool Load(QXPathingStreamRead& stream);

  // Replaces the adjacency runs (standard first).
  void SetAdjacency(const uint32_t* standard, uint16_t standardCount, const uint32_t* preferred, uint16_t preferredCount);
  // Replaces the doors.
  void SetDoors(const QXTSmartPointer<QXPathingDoor>* doors, uint16_t count);

  uint32_t m_navmeshID = 0;
  NiPoint3 m_centre;
  std::unique_ptr<QXTSmartPointer<QXPathingDoor>[]> m_doors;
  std::unique_ptr<uint32_t[]> m_adjacent;
  uint16_t m_doorCount = 0;
  uint16_t m_adjacencyCount = 0;
  float m_preferredFraction = 0.0f;
  QXNavmesh* m_navmesh = nullptr;
  std::unique_ptr<QXNavmeshBounds> m_bounds;
  QXTSmartPointer<QXPathingCell> m_parentCell;
  uint16_t m_standardAdjacencyCount = 0;
  uint8_t m_flags = 0;
  // Changed since the info map was last saved (not stored).
  bool m_modified = false;
};

// Room for 32 navmesh references before the array goes to the heap.
using QXLoadedNavmeshArray = QXTArray<QXTSmartPointer<QXNavmesh>, QXTSmallArrayHeapAllocator<32 * sizeof(void*)>>;
// Appends the loaded navmesh (null while not loaded) of each non-null info, in order.
void AddLoadedNavmeshesToMap(const QXTArray<QXNavmeshInfo*>& infos, QXLoadedNavmeshArray& out);

// A triangle of a navmesh named by ID: stored as the ID (a form reference),
// then the triangle index.
struct QXNavmeshTriangleReference {
  uint32_t navmeshID = 0;
  uint16_t triangle = 0xFFFF;

  bool IsValid() const { return navmeshID != 0 && triangle != 0xFFFF; }
  bool Save(QXPathingStreamWrite& stream) const;
  bool Load(QXPathingStreamRead& stream);
};
