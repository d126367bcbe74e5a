#include "QRNShared/TempEffects/QXTempEffectGeometryDecal.h"

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/TempEffects/QXTempEffectSimpleDecal.h"

QXTempEffectGeometryDecal::QXTempEffectGeometryDecal(NiGeometry* geometry, float lifetime, const DecalRequest& request)
    : QXTempEffect(lifetime, 0), m_target(geometry), m_request(request) {}

QXTempEffectGeometryDecal::~QXTempEffectGeometryDecal() = default;

uint32_t QXTempEffectGeometryDecal::GetTriangleCount() const {
  return m_geometry != nullptr ? m_geometry->GetTriangleCount() : 0;
}

void QXTempEffectGeometryDecal::Initialize() {
  auto* geometry = m_target != nullptr ? NiDynamicCast<NiGeometry>(static_cast<NiAVObject*>(m_target)) : nullptr;
  NiNode* parent = geometry != nullptr ? geometry->GetParent() : nullptr;
  if (parent != nullptr) {
    m_geometry = QXTempEffectSimpleDecal::BuildDecalShape(geometry, geometry->GetWorldTransform(),
                                                          parent->GetWorldTransform(), m_request);
    QXTempEffectSimpleDecal::ApplyTextures(m_geometry, m_request);
  }
  SetInitialized(true);
}
