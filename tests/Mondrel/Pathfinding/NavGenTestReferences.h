#pragma once
// Cells built in code for the generation tests: box collision shapes and a
// static's reference placed in a cell with one fixed body of a shape.

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXShader/QXFadeNode.h"

namespace navgen_test {

inline constexpr float kMetre = PhysicsGlue::kGameUnitsPerMetre;

inline NiPointer<phxBoxShape> BoxShape(const NiPoint3& half) {
  NiPointer<phxBoxShape> shape = new phxBoxShape();
  bool created = false;
  auto* cinfo = static_cast<phxBoxShapeCinfo*>(shape->GetCinfo(created));
  cinfo->m_halfExtents[0] = half.x / kMetre;
  cinfo->m_halfExtents[1] = half.y / kMetre;
  cinfo->m_halfExtents[2] = half.z / kMetre;
  shape->CreateHavokObject(cinfo);
  return shape;
}

// A static's reference in the cell whose 3D holds one fixed body of the shape at the point.
class PlacedReference {
 public:
  PlacedReference(QRNObjectCELL& cell, phxShape* shape, const NiPoint3& at) : m_cell(cell) {
    NiPointer<phxRigidBody> body = new phxRigidBody();
    body->SetShapeWrapper(shape);
    bool created = false;
    auto* record = static_cast<phxRigidBodyCinfo*>(body->GetCinfo(created));
    record->m_mass = 0.0f, record->m_motionType = 5, record->m_qualityType = 0, record->m_filterInfo = 1;
    body->CreateHavokObject(record);
    NiPointer<QXFadeNode> node = new QXFadeNode();
    node->SetTranslate(at);
    node->SetCollisionObject(new phxCollisionObject(body));
    node->UpdateWorldData();
    m_reference.SetBaseObject(&m_base);
    cell.AddReference(&m_reference);
    m_reference.Set3D(node, false);
  }
  QRNObjectREFR& Reference() { return m_reference; }
  ~PlacedReference() {
    m_cell.RemoveReference(&m_reference);
    m_reference.Set3D(nullptr, false);
    m_reference.SetBaseObject(nullptr);
  }

 private:
  QRNObjectCELL& m_cell;
  QRNObjectSTAT m_base;
  QRNObjectREFR m_reference;
};

}  // namespace navgen_test
