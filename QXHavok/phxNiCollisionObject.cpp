#include "QXHavok/phxNiCollisionObject.h"

#include <string>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXHavok/phxRigidBody.h"

const NiRTTI phxNiCollisionObject::ms_RTTI("phxNiCollisionObject", &NiCollisionObject::ms_RTTI);

bool phxNiCollisionObject::IsFixedOrKeyframed() const {
  auto* body = NiDynamicCast<phxRigidBody>(GetWorldObject());
  if (body == nullptr || body->GetBody() == nullptr) return true;
  const hkpMotionType motion = body->GetMotionType();
  return motion == hkpMotionType::MOTION_KEYFRAMED || motion == hkpMotionType::MOTION_FIXED;
}

void phxNiCollisionObject::LoadBinary(NiStream& stream) {
  NiCollisionObject::LoadBinary(stream);
  stream.Read(m_flags);
  stream.ReadLinkID();
  m_flags |= kSyncOnUpdateFlag;
}

bool phxNiCollisionObject::RegisterStreamables(NiStream& stream) {
  if (phxWorldObject* object = GetWorldObject()) object->RegisterStreamables(stream);
  return NiCollisionObject::RegisterStreamables(stream);
}

void phxNiCollisionObject::SaveBinary(NiStream& stream) {
  NiCollisionObject::SaveBinary(stream);
  stream.Write(m_flags);
  stream.SaveLinkID(GetWorldObject());
}

bool phxNiCollisionObject::IsEqual(NiObject* other) {
  if (!NiCollisionObject::IsEqual(other)) return false;
  auto* object = static_cast<phxNiCollisionObject*>(other);
  if (object->m_flags != m_flags) return false;
  phxWorldObject* mine = GetWorldObject();
  phxWorldObject* theirs = object->GetWorldObject();
  if (mine == nullptr || theirs == nullptr) return mine == theirs;
  return mine->IsEqual(theirs);
}

void phxNiCollisionObject::GetViewerStrings(NiViewerStringsArray* strings) {
  MemoryContextTracker memoryContext(66, true, __FILE__, __LINE__);
  NiCollisionObject::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  strings->push_back(NiGetViewerString(
      "phxWorldObject",
      NiFormatViewerString("0x%08llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(GetWorldObject())))
          .c_str()));
  const struct {
    const char* name;
    uint16_t bit;
  } bits[] = {{"bActive", kActiveFlag},           {"bReset", kResetFlag},   {"bSyncOnUpdate", kSyncOnUpdateFlag},
              {"bAnimTargeted", kAnimTargetedFlag}, {"bNotify", kNotifyFlag}, {"bSetLocal", kSetLocalFlag}};
  for (const auto& bit : bits) strings->push_back(NiGetViewerString(bit.name, (m_flags & bit.bit) != 0));
  strings->push_back(NiGetViewerString("bKeyframe", IsFixedOrKeyframed()));
  const NiAVObject* node = GetSceneObject();
  strings->push_back(NiGetViewerString("bFaceDown", node != nullptr && node->GetWorldRotate().GetEntry(2, 0) < 0.0f));
}
