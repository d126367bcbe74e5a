/*
 * Sets five output flags when the modifier is activated and the opposite values when it is
 * deactivated. Nothing is recomputed in between, so an invert flag changed while active shows only
 * at the next of these two calls.
 */
#include "QXAnimation/QXIsActiveModifier.h"

#include <string>

void QXIsActiveModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  for (int i = 0; i < kPairs; ++i) {
    const std::string pair = std::to_string(i);
    // The members are stored under numbered names, so pair 0 reads bIsActive0 and bInvertActive0.
    reader.Bool(("bIsActive" + pair).c_str(), m_isActive[i]);
    reader.Bool(("bInvertActive" + pair).c_str(), m_invertActive[i]);
  }
  m_userData |= 2;
}

// An invert flag of false gives true here and false in Deactivate; true gives the reverse.
void QXIsActiveModifier::Activate(hkbContext& /*context*/) {
  for (int i = 0; i < kPairs; ++i) m_isActive[i] = !m_invertActive[i];
}

void QXIsActiveModifier::Deactivate(hkbContext& /*context*/) {
  for (int i = 0; i < kPairs; ++i) m_isActive[i] = m_invertActive[i];
}

hkbNode* QXIsActiveModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXIsActiveModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_userData |= 2;
  for (int i = 0; i < kPairs; ++i) {
    copy->m_isActive[i] = m_isActive[i];
    copy->m_invertActive[i] = m_invertActive[i];
  }
  return copy;
}

hkbNode::BoundMember QXIsActiveModifier::FindBoundMember(const std::string& path) {
  for (int i = 0; i < kPairs; ++i) {
    if (path == "bIsActive" + std::to_string(i + 0)) return {&m_isActive[i], BoundMember::BOOL, true};
    if (path == "bInvertActive" + std::to_string(i + 0)) return {&m_invertActive[i], BoundMember::BOOL, false};
  }
  return {};
}
