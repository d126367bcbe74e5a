/*
 * Almost everything here is passed on to the single child wrapper in m_child. LoadBinary only
 * reads the child's link id, and LinkObject turns it into a pointer, so there is no child to use
 * between those two steps.
 */
#include "QXHavok/phxBvTreeShape.h"

const NiRTTI phxBvTreeShape::ms_RTTI("phxBvTreeShape", &phxShape::ms_RTTI);

void phxBvTreeShape::LoadBinary(NiStream& stream) {
  stream.ReadLinkID();
  phxSerializable::LoadBinary(stream);
}

void phxBvTreeShape::LinkObject(NiStream& stream) {
  // Link ids are handed out in the order they were read, so the child must be fetched before the
  // base class links its own.
  m_child = stream.GetObjectFromLinkIDAs<phxShape>();
  phxSerializable::LinkObject(stream);
}

bool phxBvTreeShape::RegisterStreamables(NiStream& stream) {
  if (m_child != nullptr) m_child->RegisterStreamables(stream);
  return phxShape::RegisterStreamables(stream);
}

bool phxBvTreeShape::IsUnscaled(const NiCloningProcess& process) const {
  return phxShape::IsUnscaled(process) && (m_child == nullptr || m_child->IsUnscaled(process));
}

phxShape* phxBvTreeShape::CloneChild(NiCloningProcess& process) const {
  // An unscaled child is shared by the original and the clone.
  if (m_child == nullptr || m_child->IsUnscaled(process)) return m_child;
  return static_cast<phxShape*>(m_child->CreateClone(process));
}

void phxBvTreeShape::BuildDisplayGeometry(NiNode* node, const NiColorA& colour) {
  if (m_child != nullptr) m_child->BuildDisplayGeometry(node, colour);
}

void phxBvTreeShape::ReleaseDisplayGeometry() {
  if (m_child != nullptr) m_child->ReleaseDisplayGeometry();
}

void phxBvTreeShape::ReleaseHavokObject() {
  m_child = nullptr;
  phxShape::ReleaseHavokObject();
}
