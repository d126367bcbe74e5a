#pragma once
// QXPortal: an occlusion plane in a wall through which one room sees another
// (a null room is the outside). Objects straddling it hang under its shared node.

#include "QXMain/QXOcclusionPlane.h"

class QXMultiBoundRoom;
class QXPortalSharedNode;

class QXPortal : public QXOcclusionPlane {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  QXPortal();
  QXPortal(const NiPoint3& center, float halfWidth, float halfHeight, const NiMatrix3& rotation);
  ~QXPortal() override;

  bool IsPortal() const override { return true; }
  QXMultiBoundRoom* GetRoom(uint32_t side) const { return side == 0 ? m_pkRoom0 : m_pkRoom1; }
  void SetRooms(QXMultiBoundRoom* room0, QXMultiBoundRoom* room1) {
    m_pkRoom0 = room0;
    m_pkRoom1 = room1;
  }
  QXPortalSharedNode* GetSharedNode() const;
  void SetSharedNode(QXPortalSharedNode* node);

  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  QXMultiBoundRoom* m_pkRoom0 = nullptr;
  QXMultiBoundRoom* m_pkRoom1 = nullptr;
  NiPointer<QXPortalSharedNode> m_spSharedNode;
};

using QXPortalPtr = NiPointer<QXPortal>;
