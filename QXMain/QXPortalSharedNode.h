#pragma once
// QXPortalSharedNode: the node of the objects that straddle a portal
// ("Portal Shared Geometry"); culled once per pass through the frustum the
// portal traversal stored for it. Constructed with AlwaysDraw set.

#include "QXCore/QXTArray.h"
#include "QXMain/QXNiNode.h"

class QXLight;
class QXPortal;

class QXPortalSharedNode : public NiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  explicit QXPortalSharedNode(QXPortal* portal);
  ~QXPortalSharedNode() override;

  QXPortal* GetPortal() const { return m_pkPortal; }
  QXTArray<QXLight*>& GetLights() { return m_kLights; }

  void OnVisible(NiCullingProcess& process) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  QXTArray<QXLight*> m_kLights;
  QXPortal* m_pkPortal;
};
