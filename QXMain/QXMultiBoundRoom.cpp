/*
 * Extends the multibound node to a volume made of several shapes whose contents are seen through
 * portals. The point, sphere and containment queries combine the room's own shape with the child
 * multibounds. In culling, OnVisible does not test the shape: it looks up the frustum that the
 * portal graph entry holds for this room, installs it for the children and restores the earlier
 * state afterwards. Joined rooms are kept in two lists, one holding references and the child list
 * that the queries read, and both must change together.
 */
#include "QXMain/QXMultiBoundRoom.h"

#include "QXCore/QXAssert.h"
#include "QXMain/QXCompoundFrustum.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXPortalGraphEntry.h"

#define QX_MULTIBOUND_ROOM_FILE "QXMain\\QXMultiBoundRoom"

// The record names the kit object class as its parent.
const NiRTTI QXMultiBoundRoom::ms_RTTI("QXMultiBoundRoom", &QXMultiBoundNode::ms_RTTI);

namespace {

template <class T>
void AddUnique(QXTArray<T>& array, const T& value) {
  // Null and duplicates are dropped here, which is why the loops over the child multibounds
  // dereference entries without a check.
  if (value && !array.Contains(value)) array.Add(value);
}

template <class T>
void RemoveValue(QXTArray<T>& array, const T& value) {
  // Entries are unique, so removing the first match is enough; a value that is not in the array
  // changes nothing.
  const uint32_t index = array.IndexOf(value);
  if (index != QXTArrayBase::kInvalidIndex) array.RemoveRange(index, 1);
}

}  // namespace

QXMultiBoundRoom::QXMultiBoundRoom() { SetAlwaysDraw(true); }

QXMultiBoundRoom::~QXMultiBoundRoom() = default;

void QXMultiBoundRoom::AddPortal(QXPortal* portal) { AddUnique(m_kPortals, portal); }
void QXMultiBoundRoom::RemovePortal(QXPortal* portal) { RemoveValue(m_kPortals, portal); }
void QXMultiBoundRoom::AddOccluder(QXOcclusionShape* shape) { AddUnique(m_kOccluders, shape); }
void QXMultiBoundRoom::RemoveOccluder(QXOcclusionShape* shape) {
  if (shape) RemoveValue(m_kOccluders, shape);
}
void QXMultiBoundRoom::AddChildMultiBound(QXMultiBound* multiBound) { AddUnique(m_kChildMultiBounds, multiBound); }

bool QXMultiBoundRoom::ContainsPoint(const NiPoint3& point) const {
  if (QXMultiBoundShape* shape = GetShape()) {
    if (shape->ContainsPoint(point)) return true;
  }
  for (uint32_t i = 0; i < m_kChildMultiBounds.GetSize(); ++i) {
    if (m_kChildMultiBounds[i]->ContainsPoint(point)) return true;
  }
  return false;
}

uint32_t QXMultiBoundRoom::TestSphere(const NiBound& bound) const {
  uint32_t result = GetShape() ? GetShape()->TestSphere(bound) : QXMultiBoundShape::OUTSIDE;
  // INTERSECTS ends the search, whereas INSIDE does not and can still be replaced by a later
  // INTERSECTS. OUTSIDE never overwrites an earlier answer: own shape OUTSIDE, first child INSIDE,
  // second child OUTSIDE gives INSIDE.
  for (uint32_t i = 0; result != QXMultiBoundShape::INTERSECTS && i < m_kChildMultiBounds.GetSize(); ++i) {
    QXMultiBoundShape* child = m_kChildMultiBounds[i]->GetShape();
    const uint32_t answer = child ? child->TestSphere(bound) : QXMultiBoundShape::OUTSIDE;
    if (answer != QXMultiBoundShape::OUTSIDE) result = answer;
  }
  return result;
}

uint32_t QXMultiBoundRoom::ContainsMultiBound(const QXMultiBound& multiBound) const {
  const QXMultiBoundShape* other = multiBound.GetShape();
  if (!other) return QXMultiBoundShape::OUTSIDE;
  uint32_t result = GetShape() ? GetShape()->ContainsShape(*other) : QXMultiBoundShape::OUTSIDE;
  // Combines answers as TestSphere does. Each shape is asked about the whole of the other one, so
  // a box lying half in one child and half in the next is not recognised as contained by the two
  // together.
  for (uint32_t i = 0; result != QXMultiBoundShape::INTERSECTS && i < m_kChildMultiBounds.GetSize(); ++i) {
    QXMultiBoundShape* child = m_kChildMultiBounds[i]->GetShape();
    const uint32_t answer = child ? child->ContainsShape(*other) : QXMultiBoundShape::OUTSIDE;
    if (answer != QXMultiBoundShape::OUTSIDE) result = answer;
  }
  return result;
}

void QXMultiBoundRoom::UpdateWorldBound() {
  QXMultiBoundShape* shape = GetShape();
  // Without a shape of its own the room falls back to its scene children, and the child
  // multibounds do not contribute.
  if (!shape) {
    UpdateChildrenBound();
    return;
  }
  NiBound bound;
  shape->GetBound(bound);
  for (uint32_t i = 0; i < m_kChildMultiBounds.GetSize(); ++i) {
    if (QXMultiBoundShape* child = m_kChildMultiBounds[i]->GetShape()) {
      NiBound childBound;
      child->GetBound(childBound);
      bound.Merge(childBound);
    }
  }
  SetWorldBound(bound);
}

void QXMultiBoundRoom::OnVisible(NiCullingProcess& process) {
  // A room without children still goes on if it has portals.
  if (GetChildCount() == 0 && m_kPortals.GetSize() == 0) return;
  QXCullingProcess* culling = NiDynamicCast<QXCullingProcess>(&process);
  if (!culling) {
    ReportAssertionFailure(QX_MULTIBOUND_ROOM_FILE, __LINE__, "QXMultiBoundNode::OnVisible called with a non QXCullingProcess");
    return;
  }
  QXPortalGraphEntry* entry = culling->GetPortalGraphEntry();
  // Stays null if the pass has no portal graph entry or the entry knows no frustum for this room.
  QXCompoundFrustum* frustum = entry ? entry->LookupRoomFrustum(this) : nullptr;
  QXCompoundFrustum* saved = culling->GetCompoundFrustum();
  const int32_t mode = culling->GetCullingMode();
  const bool bypass = QXCullingProcess::CompoundFrustumsDisabled();
  const bool modeSkipsRooms = mode == QXCullingProcess::CULL_ALLPASS || mode == QXCullingProcess::CULL_FRUSTUM_ONLY;
  // No portal leads into the room in this pass.
  if (!frustum && !modeSkipsRooms && !bypass) return;
  const int32_t roomMode = GetCullingMode();
  // Depends on the room's own mode, not on the mode of the pass. In an all-pass or frustum-only
  // pass the looked-up frustum may be null, and then null is what gets installed for the children.
  const bool replaced =
      !bypass && roomMode != QXCullingProcess::CULL_ALLPASS && roomMode != QXCullingProcess::CULL_FRUSTUM_ONLY;
  if (replaced) {
    if (frustum) frustum->PrethreadOps();
    culling->SetCompoundFrustum(frustum);
  }
  // A frustum-only pass keeps its mode throughout the subtree; otherwise the room's mode governs
  // the children until the saved one is put back.
  if (mode != QXCullingProcess::CULL_FRUSTUM_ONLY) culling->SetCullingMode(roomMode);
  CullChildren(process);
  culling->SetCullingMode(mode);
  // The frustum is put back whenever it was replaced, so a pass of mode 1 or 3
  // leaves the process's compound frustum as it found it.
  if (replaced) culling->SetCompoundFrustum(saved);
}

void QXMultiBoundRoom::GetViewerStrings(NiViewerStringsArray* strings) {
  QXMultiBoundNode::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back("--- QXMultiBoundRoom ---");
  if (m_kChildMultiBounds.GetSize() > 0) {
    strings->push_back(NiGetViewerString("Multibound children", m_kChildMultiBounds.GetSize()));
  }
  for (uint32_t i = 0; i < m_kChildMultiBounds.GetSize(); ++i) {
    if (QXMultiBoundShape* shape = m_kChildMultiBounds[i]->GetShape()) {
      strings->push_back("=== Child MultiBound ===");
      shape->GetViewerStrings(strings);
    }
  }
}

void QXMultiBoundRoom::AddJoinedRoom(QXMultiBound* multiBound) {
  if (multiBound == nullptr) return;
  // This list holds a counted reference and accepts duplicates, while the child list takes the
  // same multibound only once.
  m_kJoinedRooms.Add(NiPointer<QXMultiBound>(multiBound));
  AddChildMultiBound(multiBound);
}

void QXMultiBoundRoom::RemoveJoinedRoom(QXMultiBound* multiBound) {
  if (multiBound == nullptr) return;
  // Runs backwards so that a removal does not shift entries still to be checked. With [A, B, A],
  // removing A drops index 2, passes B and drops index 0, leaving [B].
  for (uint32_t i = m_kJoinedRooms.GetSize(); i > 0; --i) {
    if (m_kJoinedRooms[i - 1] == multiBound) m_kJoinedRooms.RemoveRange(i - 1, 1);
  }
  // One removal is enough however often the multibound was joined. It also leaves the child list
  // if it had been added there directly by AddChildMultiBound.
  RemoveValue(m_kChildMultiBounds, multiBound);
}

bool QXMultiBoundRoom::HasJoinedRoom(const QXMultiBound* multiBound) const {
  for (uint32_t i = 0; i < m_kJoinedRooms.GetSize(); ++i) {
    if (m_kJoinedRooms[i] == multiBound) return true;
  }
  return false;
}
