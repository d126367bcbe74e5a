/*
 * Derives a fog property's default distances from the kit's depth, clones it, and lists both
 * distances for the viewer.
 */
#include "QXShader/QXFogProperty.h"

#include "Platform/Gamebryo/NiViewerStrings.h"

const NiRTTI QXFogProperty::ms_RTTI("QXFogProperty", &NiFogProperty::ms_RTTI);

namespace {

constexpr float kFogRange = 163840.0f;
constexpr float kDepthFactor = 0.83f;

}  // namespace

// The kit's constructor has already run, so depth is readable here: 0.5 gives a start of (1 -
// 0.415) * 163840 = 95846.4.
QXFogProperty::QXFogProperty()
    : m_fStartDistance((1.0f - GetDepth() * kDepthFactor) * kFogRange), m_fEndDistance(kFogRange) {}

NiObject* QXFogProperty::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXFogProperty;
  CopyMembers(clone, process);
  return clone;
}

void QXFogProperty::GetViewerStrings(NiViewerStringsArray* strings) {
  NiFogProperty::GetViewerStrings(strings);
  strings->push_back(NiGetViewerString("fog start distance", m_fStartDistance));
  strings->push_back(NiGetViewerString("fog end distance", m_fEndDistance));
}
