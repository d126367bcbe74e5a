#pragma once
// QXNavmeshLOSTarget: what a line-of-sight request wants to see: a position
// and the way it marks the triangles of navmeshes from which it is seen.
// Counted; the request holds it. FillTable runs on the searching thread.
//
// QXNavmeshLOSTable: per covered navmesh a signed byte per triangle:
// negative in sight, 0 to 126 not in sight, 127 not determined (also the
// answer for a navmesh or triangle it does not cover). Filled by the target,
// then only read.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class QXNavmesh;

class QXNavmeshLOSTable : public QXIntrusiveRefCounted {
 public:
  static constexpr int8_t kUndetermined = 127;

  explicit QXNavmeshLOSTable(const NiPoint3& targetPosition) : m_targetPosition(targetPosition) {}
  ~QXNavmeshLOSTable() override;

  // Covers the navmesh, every triangle undetermined (again when covered already).
  void AddNavmesh(QXNavmesh* navmesh);
  bool Covers(uint32_t navmeshID) const { return Find(navmeshID) != nullptr; }
  int8_t GetValue(uint32_t navmeshID, uint32_t triangle) const;
  // Ignored outside the covered triangles.
  void SetValue(uint32_t navmeshID, uint32_t triangle, int8_t value);
  const NiPoint3& GetTargetPosition() const { return m_targetPosition; }
  // The first entry in table order of value 0 or below; false when none.
  bool FindFirstVisible(QXNavmesh*& navmesh, uint16_t& triangle) const;

 private:
  struct Entry {
    QXNavmesh* navmesh = nullptr;
    uint32_t navmeshID = 0;
    QXTArray<int8_t>* values = nullptr;
  };
  const Entry* Find(uint32_t navmeshID) const;

  NiPoint3 m_targetPosition;
  QXTArray<Entry> m_entries;
};

class QXNavmeshLOSTarget : public QXIntrusiveRefCounted {
 public:
  explicit QXNavmeshLOSTarget(const NiPoint3& position) : m_position(position) {}

  // A table of this target's position, filled.
  QXTSmartPointer<QXNavmeshLOSTable> CreateTable() const;
  const NiPoint3& GetPosition() const { return m_position; }

 protected:
  // Covers the navmeshes the target can be seen from and marks their triangles.
  virtual void FillTable(QXNavmeshLOSTable& table) const = 0;

 private:
  NiPoint3 m_position;
};
