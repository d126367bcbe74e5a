#pragma once
// MovementHandlerDefaults: a handler object the movement manager shares with
// every movement agent. The movement code gives it its role; here it is only
// made, held and released.

#include "QXSystem/QXIntrusiveRefCounted.h"

class MovementHandlerDefaults : public QXIntrusiveRefCounted {};
