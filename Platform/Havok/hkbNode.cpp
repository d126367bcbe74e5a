#include "Platform/Havok/hkbNode.h"

void hkbNode::Read(hkxMemberReader& reader) {
  reader.String("name", m_name);
  reader.UInt32("userData", m_userData);
  reader.Int16("id", m_id);
}
