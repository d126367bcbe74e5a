/*
 * Reads the modifier's enable flag after the node base's members.
 */
#include "Platform/Havok/hkbModifier.h"

void hkbModifier::Read(hkxMemberReader& reader) {
  hkbNode::Read(reader);
  reader.Bool("enable", m_enable);
}
