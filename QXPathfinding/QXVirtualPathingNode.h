#pragma once
// QXVirtualPathingNode: a node of the coarse path over navmesh infos: a
// location with node flags (kept in its owner byte) and an optional counted
// message (a door to open).

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/MovementMessage.h"
#include "QXPathfinding/QXPathingLocation.h"
#include "QXSystem/QXTSmartPointer.h"

class QXNavmeshInfo;
class QXPathingDoor;

class QXVirtualPathingNode {
 public:
  static constexpr uint8_t kInfoKnown = 0x01;
  static constexpr uint8_t kExactPosition = 0x02;
  static constexpr uint8_t kHasMessage = 0x04;

  QXVirtualPathingNode() = default;
  // A copy; exact, and info known when the copy resolves its triangle.
  explicit QXVirtualPathingNode(const QXPathingLocation& location);
  // At the info's centre.
  explicit QXVirtualPathingNode(QXNavmeshInfo* info);
  QXVirtualPathingNode(QXNavmeshInfo* info, const NiPoint3& position);
  // With a message to open the door.
  QXVirtualPathingNode(QXNavmeshInfo* info, const NiPoint3& position, const QXTSmartPointer<QXPathingDoor>& door);
  QXVirtualPathingNode& operator=(const QXPathingLocation& location);

  uint8_t GetFlags() const { return m_location.m_ownerByte; }
  // Whether its message is a door's.
  bool IsDoorNode() const;

  QXPathingLocation m_location;
  QXTSmartPointer<MovementMessage> m_message;

 private:
  void SetInfo(QXNavmeshInfo* info, const NiPoint3& position, uint8_t flags);
};
