/*
 * Casts rays for limb IK against a physics world, converting from game units to physics units on
 * the way in. CastRay needs a cast info of this file's own type with a world in it; CreateCastInfo
 * makes the object but puts no world in it and answers false.
 */
#include "QRNShared/Animation/QXLimbIKModifierUtility.h"

#include <cmath>
#include <cstdlib>

#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkpAllRayHitCollector.h"
#include "QXCore/QXMathConstants.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"

namespace {


}  // namespace

QXLimbIKModifierUtilityCastInfo::~QXLimbIKModifierUtilityCastInfo() {
  // The cache must come from the malloc family, or be null, to match this free.
  std::free(m_cache);
  m_cache = nullptr;
  m_cacheSize = 0;
}

float QXLimbIKModifierUtility::GetPhysicsToWorldScale() { return QXMath::kGameUnitsPerMetre; }

bool QXLimbIKModifierUtility::CreateCastInfo(QXLimbIKModifierCastInfo*& castInfo, const hkbContext& context,
                                             const hkVector4& /*boxMin*/, const hkVector4& /*boxMax*/) {
  castInfo = new QXLimbIKModifierUtilityCastInfo();
  const hkbBehaviorGraph* graph = context.m_character != nullptr ? context.m_character->GetBehavior() : nullptr;
  // A missing graph or owner only adds a warning; the result is false either way.
  if (graph == nullptr || graph->m_owner == nullptr)
    ReportWarning(WarningCategory::Animation, "Limb IK Modifier.  Animation graph pointer is NULL.");
  // No world or group is found for the casts: the limb stays as animated.
  return false;
}

bool QXLimbIKModifierUtility::CastRay(QXLimbIKModifierCastInfo* castInfo, const hkVector4& start, const hkVector4& end,
                                      float& hitFraction, hkVector4& normal) {
  // A cast info of another type, or a null one, becomes null here and ends the cast. On each false
  // return hitFraction and normal keep the caller's values.
  auto* info = dynamic_cast<QXLimbIKModifierUtilityCastInfo*>(castInfo);
  if (info == nullptr || info->m_world == nullptr) return false;
  if (phxCollisionFilter* filter = phxCollisionFilter::GetSingletonOrNull())
    filter->SetLayerCollidesWith(kIkCastLayer, kIkCastLayerMask);
  const float toPhysics = 1.0f / QXMath::kGameUnitsPerMetre;
  phxPickData pick;
  pick.m_from = {start.x * toPhysics, start.y * toPhysics, start.z * toPhysics, 0};
  pick.m_to = {end.x * toPhysics, end.y * toPhysics, end.z * toPhysics, 0};
  // The group goes into bits 16 and up, the layer into the bits below: group 5 gives 327680 plus
  // kIkCastLayer.
  pick.m_filterInfo = (info->m_group << 16) + kIkCastLayer;
  hkpAllRayHitCollector hits;
  pick.m_allHitsCollector = &hits;
  // A fraction of 1 or more means nothing was hit before the end point. The fraction is relative
  // to the ray, so 0.25 is a quarter of the way in either unit and needs no scaling back.
  if (!info->m_world->PickObject(pick) || pick.m_hitFraction >= 1.0f) return false;
  hitFraction = pick.m_hitFraction;
  const float length = std::sqrt(pick.m_normal.x * pick.m_normal.x + pick.m_normal.y * pick.m_normal.y +
                                 pick.m_normal.z * pick.m_normal.z);
  // Scales the normal to length 1, so (0, 0, 2) becomes (0, 0, 1). A zero normal is passed on
  // unchanged to avoid dividing by zero.
  normal = length > 0.0f ? hkVector4{pick.m_normal.x / length, pick.m_normal.y / length, pick.m_normal.z / length, 0}
                         : pick.m_normal;
  return true;
}
