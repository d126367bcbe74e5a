#pragma once
// MovementMessageFactory: new movement messages by their type name. Each
// message class registers once from start-up; lookups from any thread after.

#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXTSmartPointer.h"

class MovementMessage;

namespace MovementMessageFactory {

using Creator = MovementMessage* (*)();

// Reported and refused for a null or empty name or a null creator; a name
// already registered takes the new creator.
bool Register(const QXFixedString& typeName, Creator creator);
bool Unregister(const QXFixedString& typeName);
// Null when the name is not registered.
QXTSmartPointer<MovementMessage> Create(const QXFixedString& typeName);
// The engine's messages: "MovementMessageJump" and "MovementMessageActivateDoor".
void RegisterEngineMessages();

}  // namespace MovementMessageFactory
