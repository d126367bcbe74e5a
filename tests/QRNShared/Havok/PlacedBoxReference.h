#pragma once
// A placed reference of a base whose 3D holds one box body (half extents in
// metres) at a world point, added to a physics world: for tests and benches
// of what references do in a cell's world.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "QXShader/QXFadeNode.h"

struct PlacedBoxReference {
  QXHandleRefPointer<QRNObjectREFR> reference;
  NiPointer<QXFadeNode> node;
  NiPointer<phxRigidBody> body;
  NiPointer<phxCollisionObject> collision;
};

inline PlacedBoxReference PlaceBoxReference(phxWorld* world, QRNForm* base, const NiPoint3& at, const hkVector4& half,
                                            hkpMotionType motion, float mass, uint32_t filterInfo) {
  PlacedBoxReference placed;
  placed.reference = new QRNObjectREFR();
  placed.reference->SetBaseObject(base);
  placed.node = new QXFadeNode();
  placed.node->SetTranslate(at);
  NiPointer<phxBoxShape> shape = new phxBoxShape(half, 0.0f);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = motion;
  info.m_mass = mass;
  info.m_collisionFilterInfo = filterInfo;
  info.m_position = world->ToWorldPosition(at);
  placed.body = new phxRigidBody(info);
  placed.body->SetShapeWrapper(shape);
  placed.collision = new phxCollisionObject(placed.body);
  placed.node->SetCollisionObject(placed.collision);
  placed.reference->Set3D(placed.node, false);
  world->AddObject(placed.collision);
  return placed;
}
