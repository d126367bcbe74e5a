/*
 * Builds a kit mouse spring from a record, reads its values back for saving and the viewer, and
 * moves its target while it runs. A spring comes either from the info constructor, which creates
 * the kit action at once, or from the stream and clones, which start empty and fill a record
 * first. After creation the kit action holds the current values, and FillCinfo copies them out.
 */
#include "QXHavok/phxMouseSpringAction.h"

#include <cmath>

#include "Platform/Havok/hkpRigidBody.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxWorld.h"

const NiRTTI phxMouseSpringAction::ms_RTTI("phxMouseSpringAction", &phxUnaryAction::ms_RTTI);

phxMouseSpringAction::phxMouseSpringAction(const phxMouseSpringActionCinfo& info) {
  MemoryContextTracker context(kActionMemoryContext, false, __FILE__, __LINE__);
  // The spring works on its own copy of info, so the caller's record may go away afterwards.
  // Without a record no kit spring is made and GetAction stays null.
  auto* record = static_cast<phxMouseSpringActionCinfo*>(NewCinfo());
  if (record == nullptr) return;
  *record = info;
  m_cinfo = record;
  CreateHavokObject(record);
}

void phxMouseSpringAction::CreateHavokObject(void* cinfo) {
  auto* info = static_cast<phxMouseSpringActionCinfo*>(cinfo);
  if (info != nullptr) {
    hkpMouseSpringActionCinfo kit;
    // An entity that is not a rigid body gives a null body here, which is why SetMousePosition
    // tests the body before waking it.
    kit.m_body = dynamic_cast<hkpRigidBody*>(info->m_entityA);
    kit.m_positionInRbLocal = {info->m_pointOnBody[0], info->m_pointOnBody[1], info->m_pointOnBody[2], info->m_pointOnBody[3]};
    kit.m_mousePositionInWorld = {info->m_pointInWorld[0], info->m_pointInWorld[1], info->m_pointInWorld[2],
                                  info->m_pointInWorld[3]};
    kit.m_springDamping = info->m_springDamping;
    kit.m_springElasticity = info->m_springElasticity;
    kit.m_objectDamping = info->m_objectDamping;
    auto* action = new hkpMouseSpringAction(kit);
    // The force limit is set on the finished action rather than through the kit's info; FillCinfo
    // reads it back from that info.
    action->setMaxRelativeForce(info->m_maxForce);
    SetReferencedObject(action);
    action->removeReference();
  }
  PostCreate(cinfo);
}

// Needs a kit spring, because GetAction is used without a null test.
void phxMouseSpringAction::FillCinfo(phxActionCinfo& base) const {
  FillUnaryCinfo(base);
  auto& info = static_cast<phxMouseSpringActionCinfo&>(base);
  const hkpMouseSpringActionCinfo kit = GetAction()->getCinfo();
  const hkVector4& p = kit.m_positionInRbLocal;
  const hkVector4& m = kit.m_mousePositionInWorld;
  const float body[4] = {p.x, p.y, p.z, p.w}, world[4] = {m.x, m.y, m.z, m.w};
  std::copy(body, body + 4, info.m_pointOnBody);
  std::copy(world, world + 4, info.m_pointInWorld);
  info.m_springDamping = kit.m_springDamping;
  info.m_springElasticity = kit.m_springElasticity;
  info.m_maxForce = kit.m_maxRelativeForce;
  info.m_objectDamping = kit.m_objectDamping;
}

void phxMouseSpringAction::ReadFields(NiStream& stream, phxActionCinfo& base, bool swapped) {
  auto& info = static_cast<phxMouseSpringActionCinfo&>(base);
  phxActionReadFloats(stream, info.m_pointOnBody, 4, swapped);
  phxActionReadFloats(stream, info.m_pointInWorld, 4, swapped);
  // The order is fixed by the record: damping, elasticity, maximum force, object damping. With the
  // two points this makes 16 + 16 + 16 bytes, and the 16-byte header brings it to 64.
  float values[4] = {};
  phxActionReadFloats(stream, values, 4, swapped);
  info.m_springDamping = values[0], info.m_springElasticity = values[1];
  info.m_maxForce = values[2], info.m_objectDamping = values[3];
}

void phxMouseSpringAction::WriteFields(NiStream& stream, const phxActionCinfo& base, bool swapped) const {
  const auto& info = static_cast<const phxMouseSpringActionCinfo&>(base);
  phxActionWriteFloats(stream, info.m_pointOnBody, 4, swapped);
  phxActionWriteFloats(stream, info.m_pointInWorld, 4, swapped);
  const float values[4] = {info.m_springDamping, info.m_springElasticity, info.m_maxForce, info.m_objectDamping};
  phxActionWriteFloats(stream, values, 4, swapped);
}

void phxMouseSpringAction::GetViewerStrings(NiViewerStringsArray* strings) {
  phxUnaryAction::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  bool built = false;
  // Going through the record gives one source for the values; the flag makes sure that only a
  // record built for this call is freed below.
  auto* info = static_cast<phxMouseSpringActionCinfo*>(GetCinfo(built));
  if (info == nullptr) return;
  strings->push_back(NiGetViewerString("Damping", info->m_springDamping));
  strings->push_back(NiGetViewerString("Elasticity", info->m_springElasticity));
  strings->push_back(NiGetViewerString("Object Damping", info->m_objectDamping));
  strings->push_back(NiGetViewerString("Max Force", info->m_maxForce));
  FreeCinfo(built);
}

void phxMouseSpringAction::SetMousePosition(const NiPoint3& worldPoint) {
  hkpMouseSpringAction* action = GetAction();
  if (action == nullptr) return;
  phxWorld* world = GetWorld();
  // Inside a world the wrapper's own conversion is used; otherwise only the units are converted.
  const hkVector4 target = world != nullptr ? world->ToWorldPosition(worldPoint) : ConvertWorldToPhysicsUnits(worldPoint);
  const hkVector4& old = action->getMousePosition();
  // Compares with the previous target, so this must come before setMousePosition. From x 1.0, a
  // target of 1.0005 leaves a sleeping body asleep, while 1.002 wakes it. The target is stored in
  // both cases.
  const bool moved = std::fabs(target.x - old.x) > 0.001f || std::fabs(target.y - old.y) > 0.001f ||
                     std::fabs(target.z - old.z) > 0.001f;
  if (moved && action->getRigidBody() != nullptr) action->getRigidBody()->activate();
  action->setMousePosition(target);
}
