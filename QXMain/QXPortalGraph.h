#pragma once
// QXPortalGraph: the rooms, portals and occluders of an interior cell or a
// worldspace, plus the objects drawn whatever rooms are visible (always-render
// objects). Always-render attaches and detaches may be requested from any
// thread (under one process-wide recursive spin lock) and take effect at the
// next ProcessPendingAlwaysRender; everything else is used by the render thread.

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "QXCore/QXTArray.h"

class QXLight;
class QXMultiBoundRoom;
class QXOcclusionShape;
class QXPortal;

class QXPortalGraph : public NiRefObject {
 public:
  QXPortalGraph();
  ~QXPortalGraph() override;

  // Each list holds an item at most once; null is ignored.
  void AddOccluder(QXOcclusionShape* shape);
  void RemoveOccluder(QXOcclusionShape* shape);
  uint32_t GetOccluderCount() const { return m_kOccluders.GetSize(); }
  QXOcclusionShape* GetOccluder(uint32_t index) const { return m_kOccluders[index]; }
  void AddOutsidePortal(QXPortal* portal);
  void RemoveOutsidePortal(QXPortal* portal);
  uint32_t GetOutsidePortalCount() const { return m_kOutsidePortals.GetSize(); }
  QXPortal* GetOutsidePortal(uint32_t index) const { return m_kOutsidePortals[index]; }
  void AddRoom(QXMultiBoundRoom* room);
  void RemoveRoom(QXMultiBoundRoom* room);
  uint32_t GetRoomCount() const { return m_kRooms.GetSize(); }
  QXMultiBoundRoom* GetRoom(uint32_t index) const { return m_kRooms[index]; }

  // Takes light out of the light lists of the rooms and portal shared nodes
  // it was entered in (lightRooms and lightPortals, the light's own lists,
  // kept by the renderer's light); asserts where the lists disagree with the
  // rooms'. Nothing happens when the graph has no rooms.
  void RemoveLight(QXLight* light, const QXTArray<QXMultiBoundRoom*>& lightRooms,
                   const QXTArray<QXPortal*>& lightPortals);

  // Always-render objects (counted; render thread).
  void AddAlwaysRenderObject(NiAVObject* object);
  // Removes the object's entry and clears its app-culled flag; nothing when absent.
  void RemoveAlwaysRenderObject(NiAVObject* object);
  uint32_t GetAlwaysRenderCount() const { return m_kAlwaysRender.GetSize(); }
  NiAVObject* GetAlwaysRenderObject(uint32_t index) const { return m_kAlwaysRender[index]; }
  // Queue an attach or detach (any thread).
  void AttachAlwaysRenderChild(NiAVObject* object);
  void DetachAlwaysRenderChild(NiAVObject* object);
  // Applies the queued attaches, then the queued detaches.
  void ProcessPendingAlwaysRender();

  void AddCellNode(NiNode* node) { m_kCellNodes.Add(node); }
  void RemoveCellNode(NiNode* node);
  uint32_t GetCellNodeCount() const { return m_kCellNodes.GetSize(); }
  NiNode* GetCellNode(uint32_t index) const { return m_kCellNodes[index]; }

  NiNode* GetPortalGeometryRoot() const { return m_spPortalGeometryRoot; }
  void SetPortalGeometryRoot(NiNode* root) { m_spPortalGeometryRoot = root; }
  uint32_t GetOwnerID() const { return m_uiOwnerID; }
  void SetOwnerID(uint32_t id) { m_uiOwnerID = id; }

 private:
  QXTArray<QXOcclusionShape*> m_kOccluders;
  QXTArray<QXPortal*> m_kOutsidePortals;
  QXTArray<QXMultiBoundRoom*> m_kRooms;
  QXTArray<NiAVObjectPtr> m_kAlwaysRender;
  NiNodePtr m_spPortalGeometryRoot;
  QXTArray<NiAVObject*> m_kPendingAttaches;
  QXTArray<NiAVObject*> m_kPendingDetaches;
  QXTArray<NiNode*> m_kCellNodes;
  uint32_t m_uiOwnerID = 0;

 public:
  // The cells' static nodes (each once; null ignored). RemoveCellNode takes
  // a node out of these too.
  void AddStaticNode(NiNode* node);
  uint32_t GetStaticNodeCount() const { return m_kStaticNodes.GetSize(); }
  NiNode* GetStaticNode(uint32_t index) const { return m_kStaticNodes[index]; }
  bool HasCellNode(const NiNode* node) const { return m_kCellNodes.Contains(const_cast<NiNode*>(node)); }
  // Whether object is drawn always once the queued changes are applied: it
  // is an always-render object not queued for detaching, or queued for
  // attaching (any thread).
  bool IsAlwaysRendered(const NiAVObject* object) const;

 private:
  QXTArray<NiNode*> m_kStaticNodes;
};

using QXPortalGraphPtr = NiPointer<QXPortalGraph>;
