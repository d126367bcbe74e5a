#pragma once
// QXPathingNode: one node of a detailed path: where, what to do there (a
// counted message, may be null) and the path's tangent there. Flag 0x04 of
// the location marks a transition node, which never carries a message.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/MovementMessage.h"
#include "QXPathfinding/QXPathingLocation.h"
#include "QXSystem/QXTSmartPointer.h"

class QXPathingNode {
 public:
  static constexpr uint8_t kTransition = 0x04;

  QXPathingNode() = default;
  explicit QXPathingNode(const QXPathingLocation& location,
                         const QXTSmartPointer<MovementMessage>& message = QXTSmartPointer<MovementMessage>());
  // Replaces the message; reported for a transition node.
  void SetMessage(const QXTSmartPointer<MovementMessage>& message);
  // Its message opens a door.
  bool IsDoorNode() const;
  bool IsTransition() const { return (m_location.m_flags & kTransition) != 0; }

  QXPathingLocation m_location;
  QXTSmartPointer<MovementMessage> m_message;
  NiPoint3 m_tangent;
};
