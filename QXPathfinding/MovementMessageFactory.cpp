#include "QXPathfinding/MovementMessageFactory.h"

#include <cctype>
#include <mutex>
#include <string>
#include <unordered_map>

#include "QXCore/QXAssert.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/MovementMessageActivateDoor.h"
#include "QXPathfinding/MovementMessageJump.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathingDoor.h"

namespace {

// Names compared as interned, ignoring case like the strings themselves.
std::unordered_map<std::string, MovementMessageFactory::Creator>& MessageCreatorTable() {
  static std::unordered_map<std::string, MovementMessageFactory::Creator> table;
  return table;
}

std::mutex& MessageCreatorLock() {
  static std::mutex lock;
  return lock;
}

std::string MessageKey(const QXFixedString& name) {
  std::string key(name.c_str() != nullptr ? name.c_str() : "");
  for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

MovementMessage* CreateJump() {
  return new MovementMessageJump(QXPathfindingSettings::LedgeJumpHeightBuffer().GetFloat());
}

MovementMessage* CreateActivateDoor() { return new MovementMessageActivateDoor(QXTSmartPointer<QXPathingDoor>()); }

}  // namespace

namespace MovementMessageFactory {

bool Register(const QXFixedString& typeName, Creator creator) {
  if (typeName.IsNull() || typeName.c_str()[0] == '\0') {
    QX_REPORT("PathingFactory - 0 is not a valid type identifier, Objects will not be created properly");
    return false;
  }
  if (creator == nullptr) {
    QX_REPORT("NULL pointer passed in to RegisterFactory()");
    return false;
  }
  std::lock_guard<std::mutex> guard(MessageCreatorLock());
  MessageCreatorTable()[MessageKey(typeName)] = creator;
  return true;
}

bool Unregister(const QXFixedString& typeName) {
  std::lock_guard<std::mutex> guard(MessageCreatorLock());
  return MessageCreatorTable().erase(MessageKey(typeName)) != 0;
}

QXTSmartPointer<MovementMessage> Create(const QXFixedString& typeName) {
  Creator creator = nullptr;
  {
    std::lock_guard<std::mutex> guard(MessageCreatorLock());
    const auto found = MessageCreatorTable().find(MessageKey(typeName));
    if (found != MessageCreatorTable().end()) creator = found->second;
  }
  return QXTSmartPointer<MovementMessage>(creator != nullptr ? creator() : nullptr);
}

void RegisterEngineMessages() {
  Register(MovementMessageJump::GetClassTypeName(), &CreateJump);
  Register(MovementMessageActivateDoor::GetClassTypeName(), &CreateActivateDoor);
}

}  // namespace MovementMessageFactory
