/*
 * Builds, clones and links portals on top of the occlusion plane they derive from.
 */
#include "QXMain/QXPortal.h"

#include "QXMain/QXPortalSharedNode.h"

const NiRTTI QXPortal::ms_RTTI("QXPortal", &QXOcclusionPlane::ms_RTTI);

QXPortal::QXPortal() = default;

QXPortal::QXPortal(const NiPoint3& center, float halfWidth, float halfHeight, const NiMatrix3& rotation)
    : QXOcclusionPlane(center, halfWidth, halfHeight, rotation) {}

QXPortal::~QXPortal() = default;

QXPortalSharedNode* QXPortal::GetSharedNode() const { return m_spSharedNode; }

// Takes a counted reference, letting go of the node held before; null just unlinks.
void QXPortal::SetSharedNode(QXPortalSharedNode* node) { m_spSharedNode = node; }

NiObject* QXPortal::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXPortal;
  CopyMembers(clone, process);
  // The clone refers to the same rooms as its source, uncounted. The shared node is not carried
  // over, so GetSharedNode gives null until one is set.
  clone->m_pkRoom0 = m_pkRoom0;
  clone->m_pkRoom1 = m_pkRoom1;
  return clone;
}
