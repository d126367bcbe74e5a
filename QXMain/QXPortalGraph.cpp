/*
 * Keeps the lists of a portal graph and applies always-render changes in two stages. Attach and
 * detach requests wait in two pending arrays under g_pendingLock until ProcessPendingAlwaysRender
 * drains them into the counted list m_kAlwaysRender. IsAlwaysRendered reads all three arrays, so
 * it answers as if the drain had already happened. RemoveLight differs from the rest: it edits the
 * light lists held by rooms and portal shared nodes, not a list of the graph.
 */
#include "QXMain/QXPortalGraph.h"

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXSpinLock.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXPortal.h"
#include "QXMain/QXPortalSharedNode.h"

#define QX_PORTAL_GRAPH_FILE "QXMain\\QXPortalGraph"

namespace {

// Guards the pending arrays of every graph.
QXSpinLock g_pendingLock;

// Takes out one entry at most and leaves the array alone when value is absent, so callers need no
// check of their own.
template <class T>
void RemoveFirst(QXTArray<T>& array, const T& value) {
  const uint32_t index = array.IndexOf(value);
  if (index != QXTArrayBase::kInvalidIndex) array.RemoveRange(index, 1);
}

}  // namespace

QXPortalGraph::QXPortalGraph() {
  m_kPendingAttaches.SetAllocSize(100);
  m_kPendingDetaches.SetAllocSize(500);
}

QXPortalGraph::~QXPortalGraph() = default;

void QXPortalGraph::AddOccluder(QXOcclusionShape* shape) {
  if (shape && !m_kOccluders.Contains(shape)) m_kOccluders.Add(shape);
}

void QXPortalGraph::RemoveOccluder(QXOcclusionShape* shape) {
  if (shape) RemoveFirst(m_kOccluders, shape);
}

void QXPortalGraph::AddOutsidePortal(QXPortal* portal) {
  if (portal && !m_kOutsidePortals.Contains(portal)) m_kOutsidePortals.Add(portal);
}

void QXPortalGraph::RemoveOutsidePortal(QXPortal* portal) {
  if (portal) RemoveFirst(m_kOutsidePortals, portal);
}

void QXPortalGraph::AddRoom(QXMultiBoundRoom* room) {
  if (room && !m_kRooms.Contains(room)) m_kRooms.Add(room);
}

void QXPortalGraph::RemoveRoom(QXMultiBoundRoom* room) {
  if (room) RemoveFirst(m_kRooms, room);
}

void QXPortalGraph::AddAlwaysRenderObject(NiAVObject* object) {
  MemoryContextTracker context(26, true, QX_PORTAL_GRAPH_FILE, __LINE__);
  if (!object) return;
  for (uint32_t i = 0; i < m_kAlwaysRender.GetSize(); ++i) {
    if (m_kAlwaysRender[i] == object) return;
  }
  m_kAlwaysRender.Add(NiAVObjectPtr(object));
}

void QXPortalGraph::RemoveAlwaysRenderObject(NiAVObject* object) {
  for (uint32_t i = 0; i < m_kAlwaysRender.GetSize(); ++i) {
    if (m_kAlwaysRender[i] != object) continue;
    // Holds a reference across the removal. If the array owned the last one, RemoveRange would
    // destroy the object before SetAppCulled reaches it.
    NiAVObjectPtr keep = m_kAlwaysRender[i];
    m_kAlwaysRender.RemoveRange(i, 1);
    object->SetAppCulled(false);
    return;
  }
}

void QXPortalGraph::AttachAlwaysRenderChild(NiAVObject* object) {
  if (!object) {
    ReportAssertionFailure(QX_PORTAL_GRAPH_FILE, __LINE__, "QXPortalGraph::AttachAlwaysRenderChild : Attaching NULL child.");
    return;
  }
  g_pendingLock.Lock();
  if (!m_kPendingAttaches.Contains(object)) m_kPendingAttaches.Add(object);
  // Detaches are applied after attaches, so a detach left in the queue would undo this request.
  RemoveFirst(m_kPendingDetaches, object);
  g_pendingLock.Unlock();
}

void QXPortalGraph::DetachAlwaysRenderChild(NiAVObject* object) {
  g_pendingLock.Lock();
  // Queued even when the object is not in the always-render list yet; a detach that finds no entry
  // does nothing when it is applied.
  m_kPendingDetaches.Add(object);
  RemoveFirst(m_kPendingAttaches, object);
  g_pendingLock.Unlock();
}

// Holds the lock over both passes, so requests from other threads land wholly before or after the
// drain. With A queued for attaching and B for detaching, A is added, B is removed and both queues
// end up empty.
void QXPortalGraph::ProcessPendingAlwaysRender() {
  g_pendingLock.Lock();
  for (uint32_t i = 0; i < m_kPendingAttaches.GetSize(); ++i) {
    if (m_kPendingAttaches[i]) AddAlwaysRenderObject(m_kPendingAttaches[i]);
  }
  m_kPendingAttaches.SetSize(0);
  for (uint32_t i = 0; i < m_kPendingDetaches.GetSize(); ++i) {
    // Null entries are skipped here because DetachAlwaysRenderChild queues its argument unchecked.
    if (m_kPendingDetaches[i]) RemoveAlwaysRenderObject(m_kPendingDetaches[i]);
  }
  m_kPendingDetaches.SetSize(0);
  g_pendingLock.Unlock();
}

void QXPortalGraph::RemoveCellNode(NiNode* node) {
  RemoveFirst(m_kCellNodes, node);
  RemoveFirst(m_kStaticNodes, node);
}

namespace {

// Removes the first entry of light; true when another one is left.
bool RemoveOnce(QXTArray<QXLight*>& lights, QXLight* light) {
  const uint32_t index = lights.IndexOf(light);
  if (index != QXTArrayBase::kInvalidIndex) lights.RemoveRange(index, 1);
  return lights.Contains(light);
}

}  // namespace

void QXPortalGraph::RemoveLight(QXLight* light, const QXTArray<QXMultiBoundRoom*>& lightRooms,
                                const QXTArray<QXPortal*>& lightPortals) {
  if (m_kRooms.IsEmpty()) return;
  for (QXMultiBoundRoom* room : lightRooms) {
    if (room && RemoveOnce(room->GetLights(), light)) {
      ReportAssertionFailure(QX_PORTAL_GRAPH_FILE, __LINE__, "QXPortalGraph::RemoveLight : light was in room more than once");
    }
  }
  // Checks the graph's own rooms against the light's list. A room still holding the light here is
  // only reported, its entry stays; a duplicate left by the loop above is therefore reported a
  // second time if its room belongs to the graph.
  for (QXMultiBoundRoom* room : m_kRooms) {
    if (room && room->GetLights().Contains(light)) {
      ReportAssertionFailure(QX_PORTAL_GRAPH_FILE, __LINE__,
                             "QXPortalGraph::RemoveLight : light was in room that wasn't in its light list");
    }
  }
  for (QXPortal* portal : lightPortals) {
    // A portal without a shared node has no light list to clear.
    QXPortalSharedNode* shared = portal ? portal->GetSharedNode() : nullptr;
    if (shared && RemoveOnce(shared->GetLights(), light)) {
      ReportAssertionFailure(QX_PORTAL_GRAPH_FILE, __LINE__, "QXPortalGraph::RemoveLight : light was in portal more than once");
    }
  }
}

void QXPortalGraph::AddStaticNode(NiNode* node) {
  if (node != nullptr && !m_kStaticNodes.Contains(node)) m_kStaticNodes.Add(node);
}

bool QXPortalGraph::IsAlwaysRendered(const NiAVObject* object) const {
  if (object == nullptr) return false;
  auto* key = const_cast<NiAVObject*>(object);
  g_pendingLock.Lock();
  // A queued attach decides at once. Otherwise a queued detach hides current membership: an object
  // still in m_kAlwaysRender but queued for detaching gives false.
  bool rendered = m_kPendingAttaches.Contains(key);
  if (!rendered && !m_kPendingDetaches.Contains(key)) {
    for (uint32_t i = 0; i < m_kAlwaysRender.GetSize() && !rendered; ++i) rendered = m_kAlwaysRender[i] == object;
  }
  g_pendingLock.Unlock();
  return rendered;
}
