#pragma once
// QXMultiBoundRoom: a room of a portal graph, a multibound node whose shape
// (plus its child multibounds) encloses a space and whose children are the
// objects placed in it. A room does not test its own shape when culled: the
// portal traversal decides which rooms are visible and through which
// compound frustum (the process's portal graph entry). Not streamed.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXMain/QXMultiBoundNode.h"

class QXLight;
class QXOcclusionShape;
class QXPortal;

class QXMultiBoundRoom : public QXMultiBoundNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Constructed with AlwaysDraw set.
  QXMultiBoundRoom();
  ~QXMultiBoundRoom() override;

  void AddPortal(QXPortal* portal);
  void RemovePortal(QXPortal* portal);
  uint32_t GetPortalCount() const { return m_kPortals.GetSize(); }
  QXPortal* GetPortal(uint32_t index) const { return m_kPortals[index]; }
  void AddOccluder(QXOcclusionShape* shape);
  void RemoveOccluder(QXOcclusionShape* shape);
  uint32_t GetOccluderCount() const { return m_kOccluders.GetSize(); }
  QXOcclusionShape* GetOccluder(uint32_t index) const { return m_kOccluders[index]; }
  // Child multibounds extend the room's space (not counted).
  void AddChildMultiBound(QXMultiBound* multiBound);
  uint32_t GetChildMultiBoundCount() const { return m_kChildMultiBounds.GetSize(); }
  // The renderer's lights in the room (not owned).
  QXTArray<QXLight*>& GetLights() { return m_kLights; }

  QXMultiBoundRoom* GetMultiBoundRoom() override { return this; }
  bool ContainsPoint(const NiPoint3& point) const override;
  uint32_t ContainsMultiBound(const QXMultiBound& multiBound) const override;
  uint32_t TestSphere(const NiBound& bound) const override;
  void UpdateWorldBound() override;
  void OnVisible(NiCullingProcess& process) override;

  void LoadBinary(NiStream&) override {}
  void LinkObject(NiStream&) override {}
  bool RegisterStreamables(NiStream&) override { return true; }
  void SaveBinary(NiStream&) override {}
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess&) override { return nullptr; }

 private:
  QXTArray<QXPortal*> m_kPortals;
  QXTArray<QXOcclusionShape*> m_kOccluders;
  QXTArray<QXMultiBound*> m_kChildMultiBounds;
  QXTArray<QXLight*> m_kLights;

 public:
  // The multibounds of the rooms joined to this master room (counted; one
  // appended twice is held twice). Each also extends the room's space.
  void AddJoinedRoom(QXMultiBound* multiBound);
  uint32_t GetJoinedRoomCount() const { return m_kJoinedRooms.GetSize(); }
  QXMultiBound* GetJoinedRoom(uint32_t index) const { return m_kJoinedRooms[index]; }
  bool HasJoinedRoom(const QXMultiBound* multiBound) const;
  // Takes a joined room's multibound out of the room's space (every time it is held).
  void RemoveJoinedRoom(QXMultiBound* multiBound);

 private:
  QXTArray<NiPointer<QXMultiBound>> m_kJoinedRooms;
};

using QXMultiBoundRoomPtr = NiPointer<QXMultiBoundRoom>;
