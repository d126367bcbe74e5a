/*
 * Gives the static-path message its type key and its stored form. Save and Load handle the same
 * single flag, so they must change together.
 */
#include "QXPathfinding/MovementMessageSetStaticPath.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

uint32_t MovementMessageSetStaticPath::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("MovementMessageSetStaticPath");
  return key;
}

bool MovementMessageSetStaticPath::Save(QXPathingStreamWrite& stream) const { return stream.WriteBool(m_staticPath); }

bool MovementMessageSetStaticPath::Load(QXPathingStreamRead& stream) { return stream.ReadBool(&m_staticPath); }
