#pragma once
// MovementMessageFactory: new movement messages by their type key, so that
// stored messages are made again. The message classes register once from
// start-up, in the movement-message family of the pathing factory; lookups
// from any thread after.

#include <cstdint>

#include "QXSystem/QXTSmartPointer.h"

class MovementMessage;

namespace MovementMessageFactory {

// Null when the key is not registered.
QXTSmartPointer<MovementMessage> Create(uint32_t typeKey);
// Jump, Blocked, ActivateDoor, NewPath, PathComplete, PathFailed and
// SetStaticPath; approaching a door is only ever sent.
void RegisterEngineMessages();

}  // namespace MovementMessageFactory
