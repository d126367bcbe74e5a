#include "QXPathfinding/MovementMessageActivateDoor.h"

const QXFixedString& MovementMessageActivateDoor::GetClassTypeName() {
  static const QXFixedString name("MovementMessageActivateDoor");
  return name;
}
