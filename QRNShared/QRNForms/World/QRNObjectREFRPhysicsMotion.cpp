// The physics motion of a reference's 3D while the editor shows it (see QRNObjectREFR.h).

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiRTTI.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"

namespace {

// References that never move by simulation in the editor.
constexpr uint32_t kFlagKeptKeyframed = 0x20000000;

}  // namespace

void QRNObjectREFR::SetPhysicsKeyframed(bool keyframed) {
  NiAVObject* node = Get3D();
  if (node == nullptr) return;
  const QRNForm* base = GetBaseObject();
  const bool wanted = keyframed || (base != nullptr && base->GetFormType() == kFormTypeSTAT) ||
                      (GetFlags() & kFlagKeptKeyframed) != 0;
  auto* collision = NiDynamicCast<phxCollisionObject>(node->GetCollisionObject());
  phxRigidBody* body = collision != nullptr ? collision->GetRigidBody() : nullptr;
  if (body == nullptr) return;
  body->SetMotionType(wanted ? hkpMotionType::MOTION_KEYFRAMED : hkpMotionType::MOTION_DYNAMIC);
}
