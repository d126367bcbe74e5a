#pragma once
// QXPathingLocation: a point of the world with what is known of the navmesh
// under it: the navmesh info that holds it, or while that is open the
// candidate infos of its cell (the navmesh info map's array, never owned or
// changed), the pathing cell it lies in and the triangle under it. Built
// cheaply from what the caller knows and resolved lazily. A value owned by
// its holder and used on that holder's thread; takes no lock.
//
// At most one of info and candidates is set; a triangle is held only with
// an info. Flag 0x02 freezes the location: every resolve answers false.

#include <cstddef>
#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXPathingCell.h"
#include "QXSystem/QXTSmartPointer.h"

class FindTriangleForLocationFilter;
class QXNavmesh;
class QXNavmeshInfo;
class QXPathingStreamRead;
class QXPathingStreamWrite;
struct QXFastNavmeshEdgeLocation;
struct QXFastNavmeshTriLocation;

class QXPathingLocation {
 public:
  static constexpr uint8_t kResolved = 0x01;
  static constexpr uint8_t kNoFixedPlace = 0x02;
  static constexpr uint16_t kNoTriangle = 0xFFFF;
  using InfoArray = QXTArray<QXNavmeshInfo*>;

  QXPathingLocation();
  explicit QXPathingLocation(const QXFastNavmeshTriLocation& location);
  explicit QXPathingLocation(const QXFastNavmeshEdgeLocation& location);
  QXPathingLocation(const NiPoint3& position, QXNavmeshInfo* info);
  QXPathingLocation(const NiPoint3& position, QXNavmeshInfo* info, uint16_t triangle);
  // The cell's candidates; a single one places the location at once.
  QXPathingLocation(const NiPoint3& position, const QXTSmartPointer<QXPathingCell>& cell);
  // On the hint's navmesh when a triangle lies under position there, else in
  // the pathing cell the hint's cell leads to.
  QXPathingLocation(const NiPoint3& position, const QXPathingLocation& hint);
  QXPathingLocation(const QXPathingLocation&) = default;
  QXPathingLocation& operator=(const QXPathingLocation&) = default;
  ~QXPathingLocation() = default;

  // The info, or the first candidate of a connected group, or null.
  QXNavmeshInfo* GetBestNavMeshInfo() const;
  // Empties out, then the info or every candidate; whether any.
  bool GetNavMeshInfos(InfoArray& out) const;
  bool GetNavmesh(QXTSmartPointer<QXNavmesh>& out) const;
  bool GetNavmeshAndTriangle(QXTSmartPointer<QXNavmesh>& navmesh, uint16_t& triangle) const;
  bool GetNavmeshAndTriangleRaw(QXNavmesh*& navmesh, uint16_t& triangle) const;
  bool HasLoadedTriangle() const;
  bool GetFastNavmeshTriLocation(QXFastNavmeshTriLocation& out) const;
  bool IsWithinDistance(const QXPathingLocation& other, float distance) const;
  // "<ID>, Tri <t>, x y z", "<ID>, x y z", "x y z [<ID>, ...]" (20 IDs at
  // most), "<Cell name has no navmesh>" or "<Unknown Pathing Location>".
  void GetDescription(char* buffer, size_t size) const;

  // Moves the location and follows its cell.
  void SetLocation(const NiPoint3& position);
  void ClearTriangle() { m_triangle = kNoTriangle; }
  void SetNavMeshInfo(QXNavmeshInfo* info);
  // Takes from's position and cell; clears the flags and the triangle and
  // promotes a single candidate.
  void SetPositionAndCell(const QXPathingLocation& from, const QXTSmartPointer<QXPathingCell>& cell);

  bool ResolveTriangle(const FindTriangleForLocationFilter& filter);
  bool ResolveTriangleDefault();
  // The nearest triangle, moving the position onto it.
  bool ResolveTriangleNearest(const FindTriangleForLocationFilter& filter);
  bool ResolveTriangleNearestDefault();
  // The info by bounds alone.
  bool ResolveNavMeshInfo();
  // Whether the candidates form one group through their adjacencies.
  bool AreCandidatesConnected() const;

  // 3 f32, the cell (key and data), the info as its navmesh ID, u16
  // triangle, u8 flags, u8 owner byte.
  bool Save(QXPathingStreamWrite& stream) const;
  bool Load(QXPathingStreamRead& stream);

  NiPoint3 m_position;
  QXNavmeshInfo* m_navmeshInfo = nullptr;
  const InfoArray* m_candidates = nullptr;
  QXTSmartPointer<QXPathingCell> m_cell;
  uint16_t m_triangle = kNoTriangle;
  uint8_t m_flags = 0;
  // Belongs to the record holding the location; only copied, saved and loaded.
  uint8_t m_ownerByte = 0;

 private:
  // Info set, candidates null, cell from the info (reported when it has none).
  void Place(QXNavmeshInfo* info, const char* noCellMessage);
  // The navmesh's info (reported when there is none) and its cell.
  void PlaceOnNavmesh(const QXNavmesh* navmesh, const char* noNavmeshMessage);
  // A single candidate becomes the info.
  void PromoteSingleCandidate();
  void CellName(char* buffer, size_t size) const;
};
