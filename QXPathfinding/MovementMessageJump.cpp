#include "QXPathfinding/MovementMessageJump.h"

const QXFixedString& MovementMessageJump::GetClassTypeName() {
  // Interned once.
  static const QXFixedString name("MovementMessageJump");
  return name;
}
