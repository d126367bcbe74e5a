/*
 * Writes to speedOut the output value that the speed database gives for the node's state,
 * direction and goal speed. Update does the lookup under the character's name, and the inputs and
 * the result are exposed by path for variable binding. It only queries and never loads, so a
 * project whose table is not yet stored gets its goal speed back.
 */
#include "QXAnimation/QXSpeedSamplerModifier.h"

#include "Platform/Havok/hkMonitorStream.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbContext.h"
#include "QXAnimation/QXSpeedSamplerDBManager.h"

void QXSpeedSamplerModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  reader.Int32("state", m_state);
  reader.Real("direction", m_direction);
  reader.Real("goalSpeed", m_goalSpeed);
  reader.Real("speedOut", m_speedOut);
  // Set after the base class has read, so the bit holds whatever that call left in m_userData;
  // Clone does the same after its base copy.
  m_userData |= 2;
}

void QXSpeedSamplerModifier::Update(hkbContext& context, float /*timestep*/) {
  hkMonitorStream::TimerScope timer("TtQXSpeedSamplerModifier");
  const QXSpeedSamplerDBManager* database = QXSpeedSamplerDBManager::GetSingleton();
  if (database == nullptr || context.m_character == nullptr) {
    m_speedOut = m_goalSpeed;
    return;
  }
  m_speedOut = database->Query(context.m_character->m_name.c_str(), m_state, m_direction, m_goalSpeed);
}

hkbNode* QXSpeedSamplerModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXSpeedSamplerModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_userData |= 2;
  copy->m_state = m_state;
  copy->m_direction = m_direction;
  copy->m_goalSpeed = m_goalSpeed;
  copy->m_speedOut = m_speedOut;
  return copy;
}

hkbNode::BoundMember QXSpeedSamplerModifier::FindBoundMember(const std::string& path) {
  if (path == "state") return {&m_state, BoundMember::INT32, false};
  if (path == "direction") return {&m_direction, BoundMember::REAL, false};
  if (path == "goalSpeed") return {&m_goalSpeed, BoundMember::REAL, false};
  // The only entry whose last field is true, and the only one of the four that Update writes. The
  // pointers lead into this node and are valid only while it lives.
  if (path == "speedOut") return {&m_speedOut, BoundMember::REAL, true};
  return {};
}
