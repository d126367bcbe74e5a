/*
 * Fills the four name lists from the reader; a name's position in its list is its index.
 */
#include "Platform/Havok/hkbBehaviorGraphStringData.h"

void hkbBehaviorGraphStringData::Read(hkxMemberReader& reader) {
  reader.Strings("eventNames", m_eventNames);
  reader.Strings("attributeNames", m_attributeNames);
  reader.Strings("variableNames", m_variableNames);
  reader.Strings("characterPropertyNames", m_characterPropertyNames);
}
