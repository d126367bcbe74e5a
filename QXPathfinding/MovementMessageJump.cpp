#include "QXPathfinding/MovementMessageJump.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

uint32_t MovementMessageJump::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("MovementMessageJump");
  return key;
}

bool MovementMessageJump::Save(QXPathingStreamWrite& stream) const { return stream.WriteFloat(m_height); }

bool MovementMessageJump::Load(QXPathingStreamRead& stream) { return stream.ReadFloat(&m_height); }
