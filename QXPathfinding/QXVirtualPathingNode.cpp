/*
 * Builds a path node by filling a location and storing the node's flags in that location's owner
 * byte. The info constructors go through SetInfo, which replaces the flags, while assignment from
 * a location adds to the flags already there.
 */
#include "QXPathfinding/QXVirtualPathingNode.h"

#include "QXMain/MessageHandler.h"
#include "QXPathfinding/MovementMessageActivateDoor.h"
#include "QXPathfinding/QXNavmeshInfo.h"

QXVirtualPathingNode::QXVirtualPathingNode(const QXPathingLocation& location) { *this = location; }

QXVirtualPathingNode::QXVirtualPathingNode(QXNavmeshInfo* info) {
  // With a null info the node's own position is passed back in, so nothing is read through the
  // pointer.
  SetInfo(info, info != nullptr ? info->m_centre : m_location.m_position, kInfoKnown);
}

QXVirtualPathingNode::QXVirtualPathingNode(QXNavmeshInfo* info, const NiPoint3& position) {
  SetInfo(info, position, kInfoKnown | kExactPosition);
}

QXVirtualPathingNode::QXVirtualPathingNode(QXNavmeshInfo* info, const NiPoint3& position,
                                           const QXTSmartPointer<QXPathingDoor>& door) {
  SetInfo(info, position, kInfoKnown | kExactPosition | kHasMessage);
  m_message = new MovementMessageActivateDoor(door);
}

void QXVirtualPathingNode::SetInfo(QXNavmeshInfo* info, const NiPoint3& position, uint8_t flags) {
  if (info == nullptr) {
    ReportWarning(WarningCategory::Pathfinding, "NULL NavmeshInfo passed in to QXVirtualPathingNode");
    // Flags of 0x07 become 0x06 here: position and message still count, the info does not.
    flags &= uint8_t(~kInfoKnown);
  } else {
    m_location.SetNavMeshInfo(info);
  }
  m_location.m_position = position;
  m_location.m_ownerByte = flags;
}

QXVirtualPathingNode& QXVirtualPathingNode::operator=(const QXPathingLocation& location) {
  // Read first, since the copy below may replace the owner byte along with the rest of the
  // location.
  const uint8_t kept = m_location.m_ownerByte;
  m_location = location;
  uint8_t flags = uint8_t(kept | kExactPosition);
  if (m_location.ResolveTriangleDefault()) flags |= kInfoKnown;
  m_location.m_ownerByte = flags;
  return *this;
}

bool QXVirtualPathingNode::IsDoorNode() const {
  return m_message && m_message->GetTypeKey() == MovementMessageActivateDoor::GetClassTypeKey();
}
