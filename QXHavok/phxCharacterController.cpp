/*
 * Swaps a character's collision between two prepared shapes and keeps a debug display of the shape
 * in use. SwitchShape drives the rest: it takes the display down, changes the index, passes the
 * shape to the world object through SetShape and rebuilds the display. A flag bit remembers that a
 * display was built, and FindDebugDisplayNode checks that bit against the scene graph. The scene
 * node and the world object are plain pointers, so whoever sets them must keep them alive or reset
 * them.
 */
#include "QXHavok/phxCharacterController.h"

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "Platform/Havok/hkpSimpleShapePhantom.h"
#include "QXCore/QXCRC32.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxPhantom.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

const char* const phxCharacterController::kNoCollidableMessage =
    "World object w/ no collidable encountered during phxCharacterController::SetShape operation.";
const char* const phxCharacterController::kUnknownCollidableMessage = "WHAT ARE YOU?";

void phxCharacterController::RegisterCharacterBumperHash() {
  CalculateCRC32ForString(s_bumperHash, "CharacterBumper", CRC32StringMode::Lower);
}

void phxCharacterController::GetPosition(hkVector4& out, bool) const { out = m_positionOffset; }

// The index is a public field, so it is range-checked at each use; a negative value gives null
// just as 2 does.
phxShape* phxCharacterController::GetCurrentShape() const {
  return m_currentShapeIndex >= 0 && m_currentShapeIndex < 2 ? static_cast<phxShape*>(m_shapes[m_currentShapeIndex]) : nullptr;
}

bool phxCharacterController::SetShape(phxShape* shape, const hkVector4&) {
  // 1. The world object and its collidable.
  phxWorldObject* object = GetWorldObject();
  if (object == nullptr || shape == nullptr) return false;
  // The object may be either kind. From here on a non-null kitBody selects the rigid body path,
  // and otherwise kitPhantom is known to be set.
  auto* body = NiDynamicCast<phxRigidBody>(object);
  auto* phantom = NiDynamicCast<phxPhantom>(object);
  hkpRigidBody* kitBody = body != nullptr ? body->GetBody() : nullptr;
  hkpSimpleShapePhantom* kitPhantom = phantom != nullptr ? phantom->GetPhantom() : nullptr;
  if (kitBody == nullptr && kitPhantom == nullptr) {
    NiAssert::Report(__FILE__, __LINE__, kNoCollidableMessage);
    return false;
  }
  // 2. The same kit shape is no change.
  std::shared_ptr<hkpShape> next = shape->GetKitShape();
  const hkpShape* current = kitBody != nullptr ? kitBody->getShape() : kitPhantom->getShape();
  // Kit shapes are compared, not wrappers: a second wrapper around the kit shape in use counts as
  // no change, and the object then keeps its old wrapper. A false return leaves the world
  // untouched.
  if (next == nullptr || next.get() == current) return false;
  // 3. Out of the world, the new shape, back in.
  hkpWorld* kitWorld = kitBody != nullptr ? kitBody->getWorld() : kitPhantom->getWorld();
  // The kit world's user data must hold its phxWorld, since the cast is unchecked. An object
  // outside any world is changed without a lock.
  auto* world = kitWorld != nullptr ? reinterpret_cast<phxWorld*>(kitWorld->m_userData) : nullptr;
  if (world != nullptr) world->LockForWrite();
  if (kitBody != nullptr) {
    // The body leaves the world before its shape changes and returns afterwards, so the world adds
    // it with the new shape. It is then activated explicitly; the phantom path has no such step.
    if (kitWorld != nullptr) kitWorld->removeEntity(kitBody);
    kitBody->setShape(next);
    if (kitWorld != nullptr) {
      kitWorld->addEntity(kitBody);
      kitBody->activate();
    }
  } else {
    if (kitWorld != nullptr) kitWorld->removePhantom(kitPhantom);
    kitPhantom->setShape(next);
    if (kitWorld != nullptr) kitWorld->addPhantom(kitPhantom);
  }
  // 4. The wrapper holds the new shape.
  object->SetShapeWrapper(shape);
  // Unlocking comes after the wrapper is set, so another holder of the world's lock finds the kit
  // shape and the wrapper in agreement.
  if (world != nullptr) world->UnlockWrite();
  return true;
}

void phxCharacterController::SwitchShape(int32_t index) {
  if (index == m_currentShapeIndex || index < 0 || index >= 2 || m_shapes[index] == nullptr) return;
  // Asked before anything changes, because the old display has to be removed first and the answer
  // decides whether a new one is built at the end.
  const bool displayed = FindDebugDisplayNode() != nullptr;
  if (displayed) RemoveDebugDisplayNode();
  // The index must change before the calls below: GetCurrentShape reads it for SetShape and again
  // for the new display.
  m_currentShapeIndex = index;
  hkVector4 position;
  GetPosition(position, false);
  SetShape(GetCurrentShape(), position);
  if (displayed) CreateDebugDisplayNode(nullptr);
}

namespace {

// The character controller's INI settings, registered for the INI files that
// set them (the controller here does not read them).
using phxCharacterControllerINI = SettingT<INISettingCollection>;
phxCharacterControllerINI fCharControllerWarpDistSqr(6000000.0f, "fCharControllerWarpDistSqr:HAVOK");  // squared
phxCharacterControllerINI bAllowCharacterBumper(true, "bAllowCharacterBumper:HAVOK");
phxCharacterControllerINI bUseCharacterRB(true, "bUseCharacterRB:HAVOK");
phxCharacterControllerINI fGoodPosCheckDepth(0.1f, "fGoodPosCheckDepth:HAVOK");
phxCharacterControllerINI fGoodPosCastCheckDepth(0.1f, "fGoodPosCastCheckDepth:HAVOK");
phxCharacterControllerINI fInAirFallingCharGravityMult(1.35f, "fInAirFallingCharGravityMult:Havok");
phxCharacterControllerINI bUseUnsupportedCast(true, "bUseUnsupportedCast:HAVOK");
phxCharacterControllerINI fUnsupportedGravMult(4.0f, "fUnsupportedGravMult:HAVOK");
phxCharacterControllerINI fUnsupportCastLength(1.0f, "fUnsupportCastLength:HAVOK");

}  // namespace

namespace {
// The first child of node that is a node, or null.
NiNode* phxCharacterFirstChildNode(NiNode* node) {
  if (node == nullptr) return nullptr;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
    if (NiAVObject* child = node->GetAt(i))
      if (NiNode* childNode = child->IsNode()) return childNode;
  return nullptr;
}
}  // namespace

NiNode* phxCharacterController::FindDebugDisplayNode() {
  if ((m_flags & kDisplayNodeFlag) == 0) return nullptr;
  if (NiNode* first = phxCharacterFirstChildNode(m_sceneNode)) {
    for (uint32_t i = 0; i < first->GetArrayCount(); ++i) {
      NiAVObject* child = first->GetAt(i);
      if (child != nullptr && child->IsNode() != nullptr && child->GetName() == NiFixedString(kDisplayNodeName)) return child->IsNode();
    }
  }
  // The flag was set but the node is no longer there, so the flag is dropped and later calls
  // return early without a search.
  m_flags &= ~kDisplayNodeFlag;
  return nullptr;
}

void phxCharacterController::CreateDebugDisplayNode(NiNode* target) {
  if (FindDebugDisplayNode() != nullptr) return;
  if (target == nullptr) target = phxCharacterFirstChildNode(m_sceneNode);
  phxShape* shape = GetCurrentShape();
  if (target == nullptr || shape == nullptr) return;
  NiPointer<NiNode> node = new NiNode();
  node->SetName(kDisplayNodeName);
  target->AttachChild(node);
  NiPoint3 offset;
  ConvertPhysicsToWorldUnits(offset, m_positionOffset);
  const float scale = target->GetScale();
  // A target of scale 0 would divide by zero: the node keeps the offset and scale 1.
  if (scale != 0.0f) {
    // The target's scale multiplies both the child's offset and its size, so both are divided by
    // it here. With a target scale of 2, an offset of 10 becomes 5 and the node's scale 0.5, which
    // the target brings back to 10 and 1.
    offset = offset * (1.0f / scale);
    node->SetScale(1.0f / scale);
  }
  node->SetTranslate(offset);
  shape->BuildDisplayGeometry(node, phxWorld::kDebugDisplayColour);
  m_flags |= kDisplayNodeFlag;
}

void phxCharacterController::RemoveDebugDisplayNode() {
  NiNode* node = FindDebugDisplayNode();
  if (node != nullptr && node->GetParent() != nullptr) node->GetParent()->DetachChild(node);
  m_flags &= ~kDisplayNodeFlag;
}

hkVector4 phxCharacterController::ToControllerFrame(const hkVector4& v) const {
  // The conjugate of the orientation turns world vectors into the frame.
  const float x = -m_orientation[0], y = -m_orientation[1], z = -m_orientation[2], w = m_orientation[3];
  // Rotation by a unit quaternion without building a matrix: t = 2(u x v), then v + w t + u x t,
  // with u the negated vector part. For a quarter turn about z, (0, 0, 0.7071, 0.7071), the world
  // vector (1, 0, 0) gives t = (0, -1.414, 0) and comes out as (0, -1, 0).
  const float tx = 2 * (y * v.z - z * v.y), ty = 2 * (z * v.x - x * v.z), tz = 2 * (x * v.y - y * v.x);
  return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz), v.z + w * tz + (x * ty - y * tx), 0.0f};
}
