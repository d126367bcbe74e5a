/*
 * Runs a whole modifier life cycle at the moment this node is activated or deactivated, and does
 * nothing in the frames between. Both paths go through RunModifierOnce, which leaves the child
 * deactivated again, so no child stays active across frames.
 */
#include "QXAnimation/QXModifyOnceModifier.h"

namespace {

// Activate, Update and Deactivate come in this order, so the child is active when updated. A null
// modifier is skipped.
void RunModifierOnce(hkbContext& context, hkbModifier* modifier) {
  if (modifier == nullptr) return;
  modifier->Activate(context);
  modifier->Update(context, 0.0f);
  modifier->Deactivate(context);
}

}  // namespace

void QXModifyOnceModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  m_pOnActivateModifier = reader.Link<hkbModifier>("pOnActivateModifier");
  m_pOnDeactivateModifier = reader.Link<hkbModifier>("pOnDeactivateModifier");
  m_userData |= 3;
}

void QXModifyOnceModifier::Activate(hkbContext& context) {
  if (m_enable) RunModifierOnce(context, m_pOnActivateModifier);
}

void QXModifyOnceModifier::Deactivate(hkbContext& context) { RunModifierOnce(context, m_pOnDeactivateModifier); }

int QXModifyOnceModifier::GetMaxNumChildren(uint32_t flags) const {
  // A copy, or a query for active nodes, reports no children, as they are active only inside
  // RunModifierOnce. GetChildren must apply the same condition.
  return IsClone() || (flags & FLAG_ACTIVE_ONLY) != 0 ? 0 : 2;
}

void QXModifyOnceModifier::GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const {
  if (IsClone() || (flags & FLAG_ACTIVE_ONLY) != 0) return;
  if (m_pOnActivateModifier != nullptr) out.push_back(m_pOnActivateModifier);
  if (m_pOnDeactivateModifier != nullptr) out.push_back(m_pOnDeactivateModifier);
}

bool QXModifyOnceModifier::IsValid(const hkbCharacter* /*character*/, std::string& error) const {
  // One of the two is enough, because RunModifierOnce accepts null for the other.
  if (m_pOnActivateModifier != nullptr || m_pOnDeactivateModifier != nullptr) return true;
  error = "Need to provide a activate or deactivate modifier";
  return false;
}

hkbNode* QXModifyOnceModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXModifyOnceModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_userData |= 3;
  // The graph owns the children's copies along with this one.
  copy->m_pOnActivateModifier = static_cast<hkbModifier*>(cloner.CloneChild(m_pOnActivateModifier));
  copy->m_pOnDeactivateModifier = static_cast<hkbModifier*>(cloner.CloneChild(m_pOnDeactivateModifier));
  return copy;
}
