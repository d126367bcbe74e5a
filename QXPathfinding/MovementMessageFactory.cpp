/*
 * Ties message type keys to creators in the shared pathing factory. RegisterEngineMessages has to
 * run before Create can make any of these classes.
 */
#include "QXPathfinding/MovementMessageFactory.h"

#include "QXPathfinding/MovementMessageActivateDoor.h"
#include "QXPathfinding/MovementMessageBlocked.h"
#include "QXPathfinding/MovementMessageJump.h"
#include "QXPathfinding/MovementMessageNewPath.h"
#include "QXPathfinding/MovementMessagePathComplete.h"
#include "QXPathfinding/MovementMessagePathFailed.h"
#include "QXPathfinding/MovementMessageSetStaticPath.h"
#include "QXPathfinding/QXTPathingFactory.h"

namespace {

using MessageManager = QXTSmartPointerPathingFactoryManager<MovementMessage>;

template <class Message>
void RegisterMessage() {
  // Static because the manager is given only the address; each message class has its own creator.
  static const QXTDerivedCreator<Message, MovementMessage> creator;
  MessageManager::GetSingleton().Register(Message::GetClassTypeKey(), &creator);
}

}  // namespace

namespace MovementMessageFactory {

// Only the class is chosen here; the message's stored data is read separately through its Load.
// The returned pointer holds the new object from the start.
QXTSmartPointer<MovementMessage> Create(uint32_t typeKey) {
  return QXTSmartPointer<MovementMessage>(QXTPathingFactory<MovementMessage>::Create(typeKey));
}

void RegisterEngineMessages() {
  RegisterMessage<MovementMessageJump>();
  RegisterMessage<MovementMessageBlocked>();
  RegisterMessage<MovementMessageActivateDoor>();
  RegisterMessage<MovementMessageNewPath>();
  RegisterMessage<MovementMessagePathComplete>();
  RegisterMessage<MovementMessagePathFailed>();
  RegisterMessage<MovementMessageSetStaticPath>();
}

}  // namespace MovementMessageFactory
