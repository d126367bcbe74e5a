// A reference in water (see QRNObjectREFR.h): the water data the water
// collision keeps for it and its bodies' part in the water's forces. UI thread.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <cfloat>

#include "Platform/Havok/hkpRigidBody.h"
#include "QRNShared/QRNForms/World/LoadedReferenceData.h"
#include "QRNShared/Water/VLTWaterCollisionManager.h"

float QRNObjectREFR::GetInWaterHeight() const { return m_loadedData != nullptr ? m_loadedData->m_waterHeight : -FLT_MAX; }

QRNForm* QRNObjectREFR::GetInWaterType() const { return m_loadedData != nullptr ? m_loadedData->m_waterType : nullptr; }

void QRNObjectREFR::SetInWaterData(float height, QRNForm* waterType) {
  if (m_loadedData == nullptr) return;
  m_loadedData->m_waterHeight = height;
  m_loadedData->m_waterType = waterType;
}

bool QRNObjectREFR::ProcessInWater(const hkpEntity* collidable, float waterHeight, float dt) {
  auto* body = const_cast<hkpRigidBody*>(dynamic_cast<const hkpRigidBody*>(collidable));
  if (body == nullptr || VLTWaterCollisionManager::WrapperOf(body) == nullptr) return false;
  const uint32_t result = VLTWaterCollisionManager::ApplyWaterForces(body, dt, waterHeight);
  return result == VLTWaterCollisionManager::kEnteredWater || result == VLTWaterCollisionManager::kStayedInWater;
}

bool QRNObjectREFR::ApplyCurrent(const hkVector4&, const hkVector4&, float) { return false; }
