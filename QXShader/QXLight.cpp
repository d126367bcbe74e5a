/*
 * Keeps one light linked with the geometry it reaches, and works out whether and how strongly the
 * light counts in the present view. The gathering methods walk the scene graph, prune it by flags,
 * range, shape or portal visibility, and hand what remains to AddGeometry, which updates both the
 * light's list and the geometry's light data. A collection runs InsertUnusedFence, then the
 * gathering, then RemoveUnusedGeom. UpdateFade works apart from that and marks the listed
 * geometry's light data when the light switches on or off. The fade distances and the placeholder
 * geometry are shared by the lights.
 */
#include "QXShader/QXLight.h"

#include <cmath>

#include "Platform/Gamebryo/NiAmbientLight.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiDirectionalLight.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointLight.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXCore/QXAssert.h"
#include "QXMain/QXCompoundFrustum.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXMultiBoundShape.h"
#include "QXMain/QXParabolicCullingProcess.h"
#include "QXMain/QXPortal.h"
#include "QXMain/QXPortalGraphEntry.h"
#include "QXMain/QXPortalSharedNode.h"
#include "QXShader/QXLightLists.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/QXShaderPropertyLightData.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

constexpr const char* kShadowLightGeometry = "Adding Geometry to ShadowLight is incorrect.";
constexpr uint32_t kHiddenBit = 1u << 0;
constexpr uint32_t kAlwaysDrawBit = 1u << 11;
constexpr uint32_t kMovableBit = 1u << 26;

// Counted here and again by the spare node of each light built while it is set, so ShutdownStatics
// drops just this reference.
NiPointer<NiTriShape> s_placeholder;
float s_fadeStartSquared = 0.0f;
// Zero until SetFadeValues runs, which makes UpdateFade give full fade to a light that passes the
// plane test.
float s_fadeEndSquared = 0.0f;

bool IsHidden(const NiAVObject* object) { return (object->GetFlags() & kHiddenBit) != 0; }
bool IsAlwaysDraw(const NiAVObject* object) { return (object->GetFlags() & kAlwaysDrawBit) != 0; }

// Null when the geometry has no QXShaderProperty or the property has no light data, so callers
// test the result before using it.
QXShaderPropertyLightData* LightDataOf(NiGeometry* geometry) {
  auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty());
  return property != nullptr ? property->GetLightData() : nullptr;
}

// The frustum the portal-graph entry of process holds for node, or null.
QXCompoundFrustum* EntryFrustum(NiCullingProcess* process, const NiNode* node) {
  auto* culling = NiDynamicCast<QXCullingProcess>(process);
  QXPortalGraphEntry* entry = culling != nullptr ? culling->GetPortalGraphEntry() : nullptr;
  return entry != nullptr ? entry->LookupRoomFrustum(node) : nullptr;
}

// Stores a new, reset frustum for key in entry, giving any previous one back to the pool.
void StoreFreshFrustum(QXPortalGraphEntry* entry, const NiNode* key) {
  // The old frustum is looked up first because SetRoomFrustum replaces it, and it goes back to the
  // pool last, when the entry no longer refers to it.
  QXCompoundFrustum* previous = entry->LookupRoomFrustum(key);
  QXCompoundFrustum* frustum = QXCompoundFrustum::Acquire();
  if (frustum != nullptr) frustum->Reset();
  entry->SetRoomFrustum(key, frustum);
  QXCompoundFrustum::ReleaseToPool(previous);
}

// A light's world position; render modes 17 and 22 add the main node's origin offset.
NiPoint3 TestPositionOf(const NiLight& light) {
  NiPoint3 position = light.GetWorldTranslate();
  const int32_t mode = QXShaderManager::GetRenderMode();
  if (mode == 17 || mode == 22) {
    if (ShadowSceneNode* main = QXShaderManager::GetShadowSceneNode(0)) position = position + main->GetOriginOffset();
  }
  return position;
}

}  // namespace

using QXLightLists::AddOnce;
using QXLightLists::RemoveValue;

QXLight::QXLight() {
  // Allocated once and reused as the fence of each collection. List code recognises it by its
  // address, not by its geometry, and leaves it out of the geometry count.
  m_pSpareNode = new GeometryNode;
  m_pSpareNode->m_spGeometry = s_placeholder;
}

QXLight::~QXLight() {
  // Must come before the spare node is deleted: it takes an active fence out of the list and makes
  // each geometry's light data forget this light while the object is still whole.
  ClearGeometry();
  m_spLight = nullptr;
  m_uiVisibilityState = kVisible;
  m_pFence = nullptr;
  m_spRestrictingNode = nullptr;
  m_kRooms.Clear(true);
  m_kPortals.Clear(true);
  m_kVisitedSharedNodes.Clear(true);
  SetCullingProcess(nullptr);
  delete m_pSpareNode;
}

// m_bDynamic is read here, so SetDynamic has to run first if a point light's position is to be
// recorded. A point light keeps its present fade, 0.0 in a new record, until UpdateFade or SetFade
// changes it.
void QXLight::SetLight(NiLight* light) {
  if (light != m_spLight) m_spLight = light;
  m_bPointLight = NiIsKindOf(&NiPointLight::ms_RTTI, light);
  if (m_bPointLight && m_bDynamic) m_kPosition = light->GetWorldTranslate();
  if (!m_bPointLight) m_fFade = 1.0f;
  m_bAmbientLight = NiIsKindOf(&NiAmbientLight::ms_RTTI, light);
}

void QXLight::InitStatics() {
  NiPointer<NiTriShape> placeholder = new NiTriShape;
  placeholder->SetName("fence");
  s_placeholder = placeholder;
}

void QXLight::ShutdownStatics() { s_placeholder = nullptr; }

void QXLight::SetFadeValues(float startSquared, float endSquared) {
  s_fadeStartSquared = startSquared;
  s_fadeEndSquared = endSquared;
}

float QXLight::GetFadeStartSquared() { return s_fadeStartSquared; }
float QXLight::GetFadeEndSquared() { return s_fadeEndSquared; }

// --- Geometry list ------------------------------------------------------------

void QXLight::PushFront(GeometryNode* node) {
  node->m_pPrevious = nullptr;
  node->m_pNext = m_pHead;
  if (m_pHead != nullptr) m_pHead->m_pPrevious = node;
  m_pHead = node;
  // In an empty list the new node is the tail as well as the head.
  if (m_pTail == nullptr) m_pTail = node;
  if (node != m_pSpareNode) ++m_uiGeometryCount;
}

void QXLight::InsertBefore(GeometryNode* node, GeometryNode* before) {
  // The head has no previous node to relink, so this case goes through PushFront, which also moves
  // m_pHead.
  if (before == m_pHead) {
    PushFront(node);
    return;
  }
  node->m_pNext = before;
  node->m_pPrevious = before->m_pPrevious;
  before->m_pPrevious->m_pNext = node;
  before->m_pPrevious = node;
  if (node != m_pSpareNode) ++m_uiGeometryCount;
}

// The node must be in the list. One with both links null is taken for the sole entry, so head and
// tail both become null. Ownership stays with the caller.
void QXLight::Unlink(GeometryNode* node) {
  if (node->m_pPrevious != nullptr) {
    node->m_pPrevious->m_pNext = node->m_pNext;
  } else {
    m_pHead = node->m_pNext;
  }
  if (node->m_pNext != nullptr) {
    node->m_pNext->m_pPrevious = node->m_pPrevious;
  } else {
    m_pTail = node->m_pPrevious;
  }
  // Cleared links mean that a caller walking the list has to read m_pNext before calling this.
  node->m_pNext = nullptr;
  node->m_pPrevious = nullptr;
  if (node != m_pSpareNode) --m_uiGeometryCount;
}

void QXLight::EraseWithLightData(GeometryNode* node) {
  // Unlinking comes first so that, when the light data's removal calls back into
  // RemoveGeometryNode, this node is no longer found and is not deleted twice. The node's counted
  // pointer keeps the geometry alive until the delete below.
  Unlink(node);
  if (NiGeometry* geometry = node->m_spGeometry) {
    if (QXShaderPropertyLightData* data = LightDataOf(geometry)) data->RemoveLight(this);
  }
  delete node;
}

bool QXLight::RemoveGeometryNode(NiGeometry* geometry) {
  for (GeometryNode* node = m_pHead; node != nullptr; node = node->m_pNext) {
    if (node != m_pSpareNode && node->m_spGeometry == geometry) {
      Unlink(node);
      delete node;
      return true;
    }
  }
  return false;
}

bool QXLight::HasGeometry(const NiGeometry* geometry) const {
  for (GeometryNode* node = m_pHead; node != nullptr; node = node->m_pNext) {
    if (node != m_pSpareNode && node->m_spGeometry == geometry) return true;
  }
  return false;
}

// With geometry A, B, C listed, the fence gives fence, A, B, C. Finding B again and then adding a
// new D gives D, B, fence, A, C, and RemoveUnusedGeom leaves D, B.
void QXLight::InsertUnusedFence() {
  if (IsShadowLight()) {
    QX_REPORT(kShadowLightGeometry);
    return;
  }
  if (m_pFence != nullptr) {
    // Collections do not nest: the running one starts over, and the spare
    // node is moved rather than linked a second time.
    QX_REPORT("QXLight::InsertUnusedFence when fence iter already exists.");
    Unlink(m_pFence);
  }
  PushFront(m_pSpareNode);
  m_pFence = m_pSpareNode;
}

void QXLight::AddGeometry(NiGeometry* geometry) {
  if (IsShadowLight()) {
    QX_REPORT(kShadowLightGeometry);
    return;
  }
  if (geometry == nullptr) return;
  auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty());
  QXShaderPropertyLightData* data = property != nullptr ? property->GetLightData() : nullptr;
  // Leaving here during a collection keeps listed geometry behind the fence, so geometry whose
  // property no longer accepts the light is dropped by RemoveUnusedGeom.
  if (data == nullptr || !property->AcceptsLight(this)) return;
  GeometryNode* found = nullptr;
  // With a fence the search covers just the unconfirmed nodes behind it; without one it covers the
  // whole list.
  for (GeometryNode* node = m_pFence != nullptr ? m_pFence : m_pHead; node != nullptr; node = node->m_pNext) {
    if (node != m_pSpareNode && node->m_spGeometry == geometry) {
      found = node;
      break;
    }
  }
  // Outside a collection a listed node keeps its place, since order matters only relative to a
  // fence.
  if (found != nullptr && m_pFence != nullptr) {
    Unlink(found);
    InsertBefore(found, m_pFence);
  }
  // Runs for geometry already listed too, so the light data is told of the light on each
  // successful call.
  data->AddLight(this);
  if (found == nullptr) {
    auto* node = new GeometryNode;
    node->m_spGeometry = geometry;
    PushFront(node);
  }
}

void QXLight::RemoveUnusedGeom() {
  if (m_pFence == nullptr) {
    // Without a fence nothing tells confirmed geometry from the rest: keep it all.
    QX_REPORT("QXLight::RemoveUnusedGeom missing fence");
    return;
  }
  if (m_pFence != m_pSpareNode) QX_REPORT("Deleting after fence but iterator isn't at fence");
  // Read before Unlink clears the fence's links, otherwise the unconfirmed part of the list could
  // not be reached.
  GeometryNode* node = m_pFence->m_pNext;
  Unlink(m_pFence);
  m_pFence = nullptr;
  while (node != nullptr) {
    GeometryNode* next = node->m_pNext;
    EraseWithLightData(node);
    node = next;
  }
}

void QXLight::ClearGeometry() {
  // The loop below deletes each node it finds at the head. The spare node belongs to the light for
  // its whole life, so it has to leave the list first.
  if (m_pFence != nullptr) {
    Unlink(m_pFence);
    m_pFence = nullptr;
  }
  while (m_pHead != nullptr) EraseWithLightData(m_pHead);
}

// --- Range, sort key and fade ---------------------------------------------------

NiPoint3 QXLight::GetTestPosition() const { return m_spLight != nullptr ? TestPositionOf(*m_spLight) : NiPoint3(); }

float QXLight::GetRadius() const { return m_spLight != nullptr ? m_spLight->GetSpecularColor().r : 0.0f; }

bool QXLight::AffectsBound(const NiBound& bound, const NiLight* light, float factor) const {
  if (light == nullptr) light = m_spLight;
  if (light == nullptr) return false;
  // An exact class test: a class derived from the directional light goes through the distance test
  // below.
  if (NiIsExactKindOf(&NiDirectionalLight::ms_RTTI, light)) return true;
  const NiPoint3 position = TestPositionOf(*light);
  const float radius = light->GetSpecularColor().r;
  // With light radius 100, distance 120 and bound radius 30, factor 1 gives 100 > 90 and the bound
  // is reached, while factor 0.5 gives 100 > 105 and it is not. Spheres that just touch do not
  // count.
  return radius > (position - bound.GetCenter()).Length() - bound.GetRadius() * factor;
}

// With distance 120, bound radius 30 and light radius 100 the key is 0.9. For a positive radius, a
// key below 1 means the light reaches the bound, and a negative key means its position lies inside
// the bound. The radius must not be zero.
float QXLight::ComputeSortKey(const NiBound& bound) {
  const float distance = (GetTestPosition() - bound.GetCenter()).Length();
  m_fSortKey = (distance - bound.GetRadius()) / GetRadius();
  return m_fSortKey;
}

void QXLight::UpdateFade(NiCullingProcess* process) {
  if (process == nullptr || m_spLight == nullptr || QXShaderManager::GetFrozen()) return;
  // This is the plain world translation, without the origin offset that GetTestPosition adds in
  // some render modes.
  const NiPoint3 centre = m_spLight->GetWorldTranslate();
  const float radius = GetRadius();
  uint32_t state = kVisible;
  const NiFrustumPlanes& planes = process->GetFrustumPlanes();
  for (uint32_t i = 0; i < 6; ++i) {
    if (!planes.IsPlaneActive(i)) continue;
    // The planes' normals point into the view volume.
    if (planes.GetPlane(i).Distance(centre) < -radius) {
      state = kCulled;
      break;
    }
  }
  // A light rejected by the planes keeps its last fade; only its state becomes culled.
  float fade = m_fFade;
  if (state != kCulled) {
    if (!m_bFadesWithDistance) {
      fade = 1.0f;
    } else {
      const NiCamera* camera = process->GetCamera();
      const NiPoint3 eye = camera != nullptr ? camera->GetWorldTranslate() : NiPoint3();
      // Squared distance less squared radius, so a larger light starts fading farther away. With
      // distance 500 and radius 300, m is 160000; a start of 90000 and an end of 250000 then give
      // 1 - 70000/160000 = 0.5625. Inside the radius m is negative.
      const float m = (centre - eye).SqrLength() - radius * radius;
      const float start = s_fadeStartSquared;
      const float end = s_fadeEndSquared;
      // An end of zero is caught here, before the division by end - start.
      if (start > m || end == 0.0f) {
        fade = 1.0f;
      } else if (m > end) {
        state = kCulled;
        fade = 0.0f;
      } else {
        fade = 1.0f - (m - start) / (end - start);
      }
    }
  }
  // Both comparisons need the old state and fade, so the fields are overwritten only at the end.
  // Just a switch between lit and unlit counts: a fade going from 0.8 to 0.6 marks nothing, one
  // going from 0.2 to 0 does.
  const bool visibilityChanged = (state == kCulled) != (m_uiVisibilityState == kCulled);
  const bool fadeChanged = (fade == 0.0f) != (m_fFade == 0.0f);
  if (visibilityChanged || fadeChanged) {
    for (GeometryNode* node = m_pHead; node != nullptr; node = node->m_pNext) {
      if (node == m_pSpareNode || node->m_spGeometry == nullptr) continue;
      if (QXShaderPropertyLightData* data = LightDataOf(node->m_spGeometry)) data->SetChanged(true);
    }
  }
  m_uiVisibilityState = state;
  m_fFade = fade;
}

// --- Gathering geometry ---------------------------------------------------------

bool QXLight::PassesFilter(const NiAVObject* object, bool dynamicOnly) const {
  // A restricting node switches the flag filter off, even when dynamicOnly is set.
  if (!dynamicOnly || m_spRestrictingNode != nullptr) return true;
  return (object->GetFlags() & (kMovableBit | kAlwaysDrawBit)) != 0;
}

// A geometry passed in directly goes to AddGeometry with no range or hidden test. Those tests
// apply to nodes and to what lies beneath them.
void QXLight::AddGeometryForObject(NiAVObject* object, NiCullingProcess* process, bool dynamicOnly) {
  if (IsShadowLight() || object == nullptr) return;
  if (!PassesFilter(object, dynamicOnly)) return;
  if (NiNode* node = object->IsNode()) {
    if (!IsHidden(node) && node->GetWorldBound().GetRadius() != 0.0f) AddGeometryInNode(node, process, dynamicOnly);
  } else if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    AddGeometry(geometry);
  }
}

void QXLight::AddGeometryInNode(NiNode* node, NiCullingProcess* process, bool dynamicOnly) {
  if (node == nullptr) return;
  // Only a direct child of a ShadowSceneNode gets the two-level walk below; other nodes go
  // straight to the recursive one.
  if (!NiIsExactKindOf(&ShadowSceneNode::ms_RTTI, node->GetParent())) {
    AddGeometryInSubtree(node, process, dynamicOnly);
    return;
  }
  // A scene root: its direct children, multibound nodes only when their shape meets the light.
  const NiBound sphere(GetTestPosition(), GetRadius());
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    if (child == nullptr) continue;
    if (auto* geometry = NiDynamicCast<NiGeometry>(child)) {
      // Geometry directly under the scene root is added without a range or flag test.
      AddGeometry(geometry);
      continue;
    }
    NiNode* childNode = child->IsNode();
    if (childNode == nullptr) continue;
    auto* multiBound = NiDynamicCast<QXMultiBoundNode>(childNode);
    // A child that fails the flag filter is still entered, because a movable object may sit under
    // a node that is not flagged. Its own children are filtered one by one below.
    bool enter = IsAlwaysDraw(childNode) || multiBound == nullptr || !PassesFilter(childNode, dynamicOnly);
    if (!enter) {
      QXMultiBoundShape* shape = multiBound->GetShape();
      // A multibound node without a shape cannot be ruled out, so it is entered.
      enter = shape == nullptr || shape->TestSphere(sphere) != QXMultiBoundShape::OUTSIDE;
    }
    if (!enter) continue;
    for (uint32_t j = 0; j < childNode->GetArrayCount(); ++j) {
      NiAVObject* grandchild = childNode->GetAt(j);
      if (grandchild != nullptr && PassesFilter(grandchild, dynamicOnly)) {
        AddGeometryInSubtree(grandchild, process, dynamicOnly);
      }
    }
  }
}

void QXLight::AddGeometryInSubtree(NiAVObject* object, NiCullingProcess* process, bool dynamicOnly) {
  if (object == nullptr) return;
  // A node whose bound is out of range cuts off its whole subtree. An always-draw node skips this
  // test, but its children are still tested on their own.
  if (!IsAlwaysDraw(object) && !AffectsBound(object->GetWorldBound(), nullptr, 1.0f)) return;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    AddGeometry(geometry);
    return;
  }
  NiNode* node = object->IsNode();
  if (node == nullptr) return;
  const bool portalNode = NiIsExactKindOf(&QXMultiBoundRoom::ms_RTTI, node) ||
                          NiIsKindOf(&QXPortalSharedNode::ms_RTTI, node);
  // For a portal-strict light, a room or shared node without a frustum in the portal-graph entry
  // is skipped with all its contents. A null process turns this check off, whereas a process that
  // has no such entry makes it reject the node.
  if (portalNode && process != nullptr && m_bPortalStrict && EntryFrustum(process, node) == nullptr) return;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    if (child == nullptr) continue;
    // A zero radius is taken as nothing to light, unless the child is flagged always-draw.
    if (!IsAlwaysDraw(child) && child->GetWorldBound().GetRadius() == 0.0f) continue;
    if (IsHidden(child) || !PassesFilter(child, dynamicOnly)) continue;
    AddGeometryInSubtree(child, process, dynamicOnly);
  }
}

void QXLight::AddGeometryIfVisible(NiAVObject* object, NiCullingProcess* process, bool dynamicOnly) {
  if (object == nullptr || !PassesFilter(object, dynamicOnly)) return;
  NiNode* node = object->IsNode();
  if (node == nullptr) return;
  auto* culling = NiDynamicCast<QXCullingProcess>(process);
  // Visibility to the culling process takes the place of the light's range test here. Any other
  // kind of process, or null, gathers nothing.
  if (culling == nullptr || !culling->TestBaseVisibility(node->GetWorldBound())) return;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    if (child == nullptr) continue;
    if (auto* geometry = NiDynamicCast<NiGeometry>(child)) {
      // Geometry under a visible node is added on the strength of that node's bound; its own bound
      // and flags are not looked at.
      AddGeometry(geometry);
    } else if (child->IsNode() != nullptr) {
      AddGeometryIfVisible(child, process, dynamicOnly);
    }
  }
}

// --- Rooms ------------------------------------------------------------------------

void QXLight::AddToRoom(QXPortalGraphEntry* entry, QXMultiBoundRoom* room, bool fresh) {
  if (room == nullptr) return;
  // A fresh call gives the room a new frustum in the entry and makes it visible there, leaving the
  // room's light list alone. Otherwise the light and the room are entered in each other's lists.
  if (fresh) {
    if (entry != nullptr) {
      StoreFreshFrustum(entry, room);
      entry->AddVisibleRoom(room);
    }
  } else {
    if (room->GetLights().Contains(this)) QX_REPORT("Adding light to a room that is already in its list");
    m_kRooms.Add(room);
    room->GetLights().Add(this);
  }
  for (uint32_t i = 0; i < room->GetPortalCount(); ++i) {
    QXPortal* portal = room->GetPortal(i);
    QXPortalSharedNode* shared = portal != nullptr ? portal->GetSharedNode() : nullptr;
    if (shared == nullptr) continue;
    // A fresh call renews the frustum of a shared node the entry already knows. In the other cases
    // the light is tied to the shared node and the portal, and AddOnce keeps a portal met again
    // from being listed twice.
    if (fresh && entry != nullptr && entry->LookupRoomFrustum(shared) != nullptr) {
      StoreFreshFrustum(entry, shared);
    } else {
      AddOnce(shared->GetLights(), this);
      AddOnce(m_kPortals, portal);
    }
  }
}

void QXLight::RemoveFromRoom(QXPortalGraphEntry* entry, QXMultiBoundRoom* room) {
  if (room == nullptr) return;
  RemoveValue(room->GetLights(), this);
  RemoveValue(m_kRooms, room);
  for (uint32_t i = 0; i < room->GetPortalCount(); ++i) {
    QXPortal* portal = room->GetPortal(i);
    QXPortalSharedNode* shared = portal != nullptr ? portal->GetSharedNode() : nullptr;
    if (shared == nullptr) continue;
    // A shared node that still has a frustum in the entry keeps its tie to the light, and its
    // portal stays listed. A null entry lets all of the room's ties go.
    if (entry != nullptr && entry->LookupRoomFrustum(shared) != nullptr) continue;
    RemoveValue(shared->GetLights(), this);
    RemoveValue(m_kPortals, portal);
  }
}

void QXLight::SetCullingProcess(QXParabolicCullingProcess* process) {
  if (process != m_spCullingProcess) m_spCullingProcess = process;
}

void QXLight::SetRestrictingNode(NiAVObject* node) { m_spRestrictingNode = node; }
