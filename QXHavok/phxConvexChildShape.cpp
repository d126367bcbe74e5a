/*
 * Handles the one child wrapper of a placing shape through linking, registration, cloning, release
 * and display. The child arrives from the link step or SetChild and is held by a counted pointer
 * until ReleaseHavokObject drops it. Subclasses supply the placement, as a translation to scale
 * when cloning or as kit values to display.
 */
#include "QXHavok/phxConvexChildShape.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxTransformRecord.h"

void phxConvexChildShape::LinkObject(NiStream& stream) {
  // Link ids are taken in order, so the child's comes before those the base consumes.
  m_child = stream.GetObjectFromLinkIDAs<phxShape>();
  phxSerializable::LinkObject(stream);
}

bool phxConvexChildShape::RegisterStreamables(NiStream& stream) {
  if (m_child != nullptr) m_child->RegisterStreamables(stream);
  return phxShape::RegisterStreamables(stream);
}

bool phxConvexChildShape::IsUnscaled(const NiCloningProcess& process) const {
  if (!phxShape::IsUnscaled(process)) return false;
  return m_child == nullptr || m_child->IsUnscaled(process);
}

void phxConvexChildShape::ReleaseHavokObject() {
  m_child = nullptr;
  phxShape::ReleaseHavokObject();
}

// The translation is scaled in place, so the caller's array changes: at scale 2, (1, 0, 3, 0)
// becomes (2, 0, 6, 0). At scale 1 with an unscaled child, both shapes share the same child.
void phxConvexChildShape::CloneChildInto(phxConvexChildShape* clone, NiCloningProcess& process,
                                         float* translation) const {
  const float scale = process.m_afScale[0];
  clone->m_child = m_child;
  if (scale != 1.0f || (m_child != nullptr && !m_child->IsUnscaled(process))) {
    if (scale != 1.0f)
      for (int i = 0; i < 4; ++i) translation[i] *= scale;
    if (m_child != nullptr) clone->m_child = static_cast<phxShape*>(m_child->CreateClone(process));
  }
}

void phxConvexChildShape::AttachPlacedChildDisplay(NiNode* node, const NiColorA& colour, const char* name,
                                                   const hkVector4* translation, const hkRotation* rotation) {
  if (node == nullptr) return;
  NiPointer<NiNode> placed = new NiNode();
  placed->SetName(name);
  node->AttachChild(placed);
  NiPoint3 t;
  if (translation != nullptr) ConvertPhysicsToWorldUnits(t, *translation);
  if (rotation != nullptr) placed->SetRotate(phxRotationToMatrix(*rotation));
  placed->SetTranslate(t);
  if (m_child != nullptr) m_child->BuildDisplayGeometry(placed, colour);
}
