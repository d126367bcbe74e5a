/*
 * Keeps the lights of a scene and decides which of them reach which geometry. AddLight,
 * RemoveLight, MarkLightDirty and RegisterObject fill queues under two spin locks, one for lights
 * and one for geometry, and UpdateLighting works the queues off: it attaches, relights, removes
 * and detaches, then refreshes fades and dynamic lights. Ordinary and shadow lights live in two
 * arrays, told apart by IsShadowLight. Geometry is lit through the light data of its shader
 * property, either piece by piece or, for small nodes, from one sorted list for the whole subtree.
 */
#include "QXShader/ShadowSceneNode.h"

#include <algorithm>
#include <numbers>

#include "Platform/Gamebryo/NiDirectionalLight.h"
#include "Platform/Gamebryo/NiPointLight.h"
#include "Platform/Gamebryo/NiSwitchNode.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXParabolicCullingProcess.h"
#include "QXMain/QXPortalGraphEntry.h"
#include "QXMain/QXPortalGraph.h"
#include "QXMain/QXPortalSharedNode.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/QXShaderPropertyLightData.h"
#include "QXShader/QXShadowFrustumLight.h"
#include "QXShader/QXShadowParabolicLight.h"

const NiRTTI ShadowSceneNode::ms_RTTI("ShadowSceneNode", &NiNode::ms_RTTI);

namespace {

// The main node, held from CreateMain to DestroyMain.
NiPointer<ShadowSceneNode> s_main;

// One set of counters serves all scene nodes. UpdateAllLighting zeroes it and the update of each
// node adds to it.
uint32_t s_statistics[static_cast<uint32_t>(ShadowSceneNode::Statistic::Count)] = {};

void Count(ShadowSceneNode::Statistic statistic) { ++s_statistics[static_cast<uint32_t>(statistic)]; }

// Memory contexts of the node's allocations.
constexpr int kLightContext = 29;
constexpr int kGeometryListContext = 32;
constexpr int kFogContext = 26;
constexpr int kDirtyListContext = 62;

constexpr uint32_t kHiddenBit = 1u << 0;
// Objects with this bit skip the bound and culling tests of the sorted path in
// UpdateObjectLighting. The flags 0x2800 that the constructor sets on the node include it, as 1 <<
// 11 is 0x800.
constexpr uint32_t kAlwaysDrawBit = 1u << 11;
// Set once a geometry has been through a relight, even when no light reached it.
constexpr uint32_t kLitBit = 1u << 22;
constexpr float kFogFar = 500000.0f;
// The kit colour the sun's ambient and diffuse colours start from.
constexpr NiColor kSunColour(1.0f, 1.0f, 1.0f);
// The field-of-view limits of the shadow light kinds: pi and 2 pi as single floats.
const float kHalfTurn = 180.0f * QXMath::kDegreesToRadians;
const float kFullTurn = 360.0f * QXMath::kDegreesToRadians;

bool IsHidden(const NiAVObject* object) { return (object->GetFlags() & kHiddenBit) != 0; }

void SetLitBit(NiAVObject* object) { object->SetFlags(object->GetFlags() | kLitBit); }

// The new light comes back as a plain pointer, so the caller must store it in a counted one.
NiDirectionalLight* NewSunLight() {
  auto* light = new NiDirectionalLight;
  light->SetAmbientColor(kSunColour);
  light->SetDiffuseColor(kSunColour);
  return light;
}

// Null when the property is not a QXShaderProperty or has no light data; callers then leave the
// geometry alone. A water property, for example, registers its own member through SetLightData.
QXShaderPropertyLightData* LightDataOf(NiGeometry* geometry) {
  auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty());
  return property != nullptr ? property->GetLightData() : nullptr;
}

// The light list of a room or shared node, or null for another node.
QXTArray<QXLight*>* SourceLights(NiNode* room, NiNode* sharedNode) {
  // The casts rely on UpdateObjectLighting, which fills these arguments only after a class check
  // and never sets both. An empty list still comes back as non-null, so an object in a room
  // without lights gets none instead of falling back to those of the scene.
  if (room != nullptr) return &static_cast<QXMultiBoundRoom*>(room)->GetLights();
  if (sharedNode != nullptr) return &static_cast<QXPortalSharedNode*>(sharedNode)->GetLights();
  return nullptr;
}

bool ContainsObject(const QXTArray<NiAVObjectPtr>& list, const NiAVObject* object) {
  for (const NiAVObjectPtr& held : list) {
    if (held == object) return true;
  }
  return false;
}

}  // namespace

ShadowSceneNode::ShadowSceneNode(uint32_t additions, uint32_t removals, uint32_t dirty, uint32_t detach,
                                 uint32_t relight, uint32_t dynamicRelight) {
  // The six arrays get their capacities.
  m_kQueuedAdditions.SetAllocSize(additions);
  m_kQueuedRemovals.SetAllocSize(removals);
  m_kDirtyLights.SetAllocSize(dirty);
  m_kDetachList.SetAllocSize(detach);
  m_kRelightList.SetAllocSize(relight);
  m_kDynamicRelightList.SetAllocSize(dynamicRelight);
  SetName("shadow scene node");
  // The fog: start and end 0, the further distances far out, grey colours.
  QXFogPropertyPtr fog = new QXFogProperty;
  fog->SetStartDistance(0.0f);
  fog->SetEndDistance(0.0f);
  fog->SetFurtherDistance(0, kFogFar);
  fog->SetFurtherDistance(1, kFogFar);
  fog->SetFogColor(NiColor(0.5f, 0.5f, 0.5f));
  fog->SetFarColor(NiColor(0.5f, 0.5f, 0.5f));
  fog->SetExtraColor(NiColor(0.5f, 0.5f, 0.5f));
  m_spFogProperty = fog;
  // The hidden debug-geometry node is child 0.
  m_spDebugGeometry = new NiNode;
  m_spDebugGeometry->SetName("DebugGeometry");
  m_spDebugGeometry->SetAppCulled(true);
  SetAt(0, m_spDebugGeometry);
  // The sun and its two-split shadow light over the same directional light.
  NiPointer<NiDirectionalLight> sun = NewSunLight();
  m_spSunLight = new QXLight;
  m_spSunLight->SetLight(sun);
  m_spSunShadowLight = new QXShadowDirectionalLight(2);
  m_spSunShadowLight->SetLight(sun);
  // The shadow slots, all empty.
  m_kShadowSlots.SetSize(kShadowSlotCount);
  m_kShadowSlots.FillRange(0, kShadowSlotCount, nullptr);
  // Always drawn, fixed bound.
  SetFlags(GetFlags() | 0x2800u);
  NiBound bound = GetWorldBound();
  bound.SetRadius(1.0f);
  SetWorldBound(bound);
}

ShadowSceneNode::~ShadowSceneNode() {
  // The entry is cleared only if it still names this node. CreateMain registers a new main node
  // before it drops the old one, and the destructor of the old one must not wipe out the new
  // entry.
  if (QXShaderManager::GetShadowSceneNode(m_ucSceneIndex) == this) {
    QXShaderManager::SetShadowSceneNode(m_ucSceneIndex, nullptr);
  }
  // Must run before the arrays are cleared, because it takes the ordinary lights out of the portal
  // graph through their records.
  RemoveAllLights();
  m_spSunLight = nullptr;
  m_spSunShadowLight = nullptr;
  m_spDebugGeometry = nullptr;
  m_spFogProperty = nullptr;
  m_kLights.Clear(true);
  m_kShadowLights.Clear(true);
  m_kQueuedAdditions.Clear(true);
  m_kQueuedRemovals.Clear(true);
  m_kDirtyLights.Clear(true);
  m_kDetachList.Clear(true);
  m_kRelightList.Clear(true);
  m_kDynamicRelightList.Clear(true);
  m_kShadowSlots.Clear(true);
}

ShadowSceneNode* ShadowSceneNode::CreateMain() {
  NiPointer<ShadowSceneNode> node = new ShadowSceneNode(0, 0, 0, 0, 0, 0);
  node->SetSceneIndex(0);
  QXShaderManager::SetShadowSceneNode(0, node);
  // s_main takes its reference before the local pointer lets go, which keeps the returned plain
  // pointer valid until DestroyMain or another CreateMain.
  s_main = node;
  return node;
}

void ShadowSceneNode::DestroyMain() {
  if (s_main == nullptr) return;
  // Done before the release, since another holder may keep the node alive and its destructor would
  // then not yet have cleared the entry.
  if (QXShaderManager::GetShadowSceneNode(0) == s_main) QXShaderManager::SetShadowSceneNode(0, nullptr);
  s_main = nullptr;
}

ShadowSceneNode* ShadowSceneNode::Get(uint32_t index) { return QXShaderManager::GetShadowSceneNode(index); }

// Only attached lights count. One that AddLight has just queued shows up after the next
// UpdateLighting.
bool ShadowSceneNode::HasLights() const {
  QXSpinLockGuard guard(&m_kLightsLock);
  return !m_kLights.IsEmpty() || !m_kShadowLights.IsEmpty();
}

void ShadowSceneNode::AddEffectLitGeometry(NiGeometry* geometry) {
  if (geometry == nullptr) return;
  // Each geometry is held at most once, which lets RemoveEffectLitGeometry stop at its first
  // match.
  for (const NiPointer<NiGeometry>& held : m_effectLit) {
    if (held == geometry) return;
  }
  m_effectLit.push_back(geometry);
}

void ShadowSceneNode::RemoveEffectLitGeometry(NiGeometry* geometry) {
  for (auto it = m_effectLit.begin(); it != m_effectLit.end(); ++it) {
    if (*it == geometry) {
      m_effectLit.erase(it);
      return;
    }
  }
}

// --- Relight lists -----------------------------------------------------------------

void ShadowSceneNode::RegisterObject(NiAVObject* root, bool dynamicOnly) {
  if (root == nullptr) return;
  MemoryContextTracker context(kGeometryListContext, true, __FILE__, __LINE__);
  // The list takes a counted pointer, so the object lives at least until the list is cleared.
  // Nothing checks for duplicates: an object registered twice before an update is relit twice.
  QXSpinLockGuard guard(&m_kGeometryLock);
  (dynamicOnly ? m_kDynamicRelightList : m_kRelightList).Add(NiAVObjectPtr(root));
}

void ShadowSceneNode::UnregisterObject(NiAVObject* root) {
  if (root == nullptr) return;
  {
    // The guard must end with this block, as QueueGeometryDetach takes the same lock itself.
    QXSpinLockGuard guard(&m_kGeometryLock);
    RemoveFromObjectList(m_kRelightList, root);
    RemoveFromObjectList(m_kDynamicRelightList, root);
  }
  QueueGeometryDetach(root, true, true);
}

bool ShadowSceneNode::IsObjectRegistered(const NiAVObject* root, bool dynamicOnly) const {
  QXSpinLockGuard guard(&m_kGeometryLock);
  return ContainsObject(dynamicOnly ? m_kDynamicRelightList : m_kRelightList, root);
}

uint32_t ShadowSceneNode::GetRegisteredObjectCount(bool dynamicOnly) const {
  QXSpinLockGuard guard(&m_kGeometryLock);
  return (dynamicOnly ? m_kDynamicRelightList : m_kRelightList).GetSize();
}

void ShadowSceneNode::RemoveFromObjectList(QXTArray<NiAVObjectPtr>& list, const NiAVObject* object) {
  // Walks from the end so that a removal shifts only entries already checked. The walk does not
  // stop at a match, because repeated registering can leave several. The caller must hold the
  // geometry lock.
  for (uint32_t i = list.GetSize(); i > 0; --i) {
    if (list[i - 1] == object) list.RemoveRange(i - 1, 1);
  }
}

void ShadowSceneNode::RegisterObjectIfShown(NiAVObject* object) {
  // Only the hidden bit of the object itself is tested, not that of its parents.
  if (object == nullptr || IsHidden(object)) return;
  MemoryContextTracker context(kGeometryListContext, true, __FILE__, __LINE__);
  QXSpinLockGuard guard(&m_kGeometryLock);
  m_kRelightList.Add(NiAVObjectPtr(object));
}

void ShadowSceneNode::QueueGeometryDetach(NiAVObject* object, bool portalGraph, bool deferDetach) {
  QXSpinLockGuard guard(&m_kGeometryLock);
  if (object == nullptr) return;
  MemoryContextTracker context(kGeometryListContext, true, __FILE__, __LINE__);
  // The render passes go at once, while the detaching from the lights waits in the queue. For a
  // water property this call also frees the LOD list and the stencil template.
  ForEachGeometry(object, [](NiGeometry* geometry) {
    if (auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty())) property->ClearRenderPasses();
  });
  // The counted pointer keeps the object alive until UpdateLighting or ProcessQueuedRemovals has
  // detached it, even if its owner lets go of it before then.
  m_kDetachList.Add(NiAVObjectPtr(object));
  if (portalGraph && m_pPortalGraph != nullptr) {
    if (deferDetach) {
      m_pPortalGraph->DetachAlwaysRenderChild(object);
    } else {
      m_pPortalGraph->RemoveAlwaysRenderObject(object);
    }
  }
}

// --- Queries -------------------------------------------------------------------------

void ShadowSceneNode::GetViewerStrings(NiViewerStringsArray* strings) {
  NiNode::GetViewerStrings(strings);
  strings->push_back(NiGetViewerString("ShadowSceneNode", ""));
  strings->push_back(NiGetViewerString("light count", GetLightCount()));
}

// Compares the NiLight inside each record, not the record itself, and returns the first match or
// -1. It takes no lock, so the caller must hold the lights lock.
int32_t ShadowSceneNode::FindIn(const LightArray& array, const NiLight* light) {
  for (uint32_t i = 0; i < array.GetSize(); ++i) {
    if (array[i] != nullptr && array[i]->GetLight() == light) return static_cast<int32_t>(i);
  }
  return -1;
}

// Searches the two attached arrays, ordinary lights first. A light still waiting in the addition
// queue is not found.
QXLight* ShadowSceneNode::FindLight(const NiLight* light) const {
  QXSpinLockGuard guard(&m_kLightsLock);
  int32_t index = FindIn(m_kLights, light);
  if (index >= 0) return m_kLights[static_cast<uint32_t>(index)];
  index = FindIn(m_kShadowLights, light);
  return index >= 0 ? static_cast<QXLight*>(m_kShadowLights[static_cast<uint32_t>(index)]) : nullptr;
}

// An index past the end gives null. The lock covers just the lookup, and the pointer comes back
// uncounted, so it lasts only as long as the node or someone else holds the light. The same goes
// for GetLightAt.
QXLight* ShadowSceneNode::GetShadowLight(uint32_t index) const {
  QXSpinLockGuard guard(&m_kLightsLock);
  return index < m_kShadowLights.GetSize() ? static_cast<QXLight*>(m_kShadowLights[index]) : nullptr;
}

uint32_t ShadowSceneNode::GetLightCount() const {
  QXSpinLockGuard guard(&m_kLightsLock);
  return m_kLights.GetSize();
}

uint32_t ShadowSceneNode::GetShadowLightCount() const {
  QXSpinLockGuard guard(&m_kLightsLock);
  return m_kShadowLights.GetSize();
}

QXLight* ShadowSceneNode::GetLightAt(uint32_t index) const {
  QXSpinLockGuard guard(&m_kLightsLock);
  return index < m_kLights.GetSize() ? static_cast<QXLight*>(m_kLights[index]) : nullptr;
}

// Shadow lights are not part of this count.
uint16_t ShadowSceneNode::CountVisibleLights() const {
  QXSpinLockGuard guard(&m_kLightsLock);
  uint16_t count = 0;
  for (const QXLightPtr& light : m_kLights) {
    if (light->GetVisibilityState() != QXLight::kCulled) ++count;
  }
  return count;
}

void ShadowSceneNode::SetFogProperty(QXFogProperty* fog) {
  if (fog != nullptr) {
    m_spFogProperty = fog;
    return;
  }
  MemoryContextTracker context(kFogContext, true, __FILE__, __LINE__);
  // Null does not leave the node without fog. A fresh property takes its place with all its
  // distances at 500000, whereas the one from the constructor starts and ends at 0.
  QXFogPropertyPtr fresh = new QXFogProperty;
  fresh->SetStartDistance(kFogFar);
  fresh->SetEndDistance(kFogFar);
  fresh->SetFurtherDistance(0, kFogFar);
  fresh->SetFurtherDistance(1, kFogFar);
  fresh->SetFactor(0, 1.0f);
  fresh->SetFactor(1, 1.0f);
  fresh->SetFogColor(NiColor(0.5f, 0.5f, 0.5f));
  fresh->SetFarColor(NiColor(0.5f, 0.5f, 0.5f));
  fresh->SetExtraColor(NiColor(0.5f, 0.5f, 0.5f));
  m_spFogProperty = fresh;
}

// --- Lights ---------------------------------------------------------------------------

QXLight* ShadowSceneNode::AddLight(NiLight* light, const LightParams& params) {
  // The class must match exactly, so a light of a class derived from either one is turned away
  // with null.
  if (!NiIsExactKindOf(&NiDirectionalLight::ms_RTTI, light) && !NiIsExactKindOf(&NiPointLight::ms_RTTI, light)) {
    return nullptr;
  }
  MemoryContextTracker context(kLightContext, true, __FILE__, __LINE__);
  QXSpinLockGuard guard(&m_kLightsLock);
  const int32_t queued = FindIn(m_kQueuedRemovals, light);
  QXLight* record = nullptr;
  if (queued >= 0) {
    QX_REPORT("Attempting to add a light that is also queued to be removed.");
    record = m_kQueuedRemovals[static_cast<uint32_t>(queued)];
  } else {
    if (!params.m_bCastsShadow) {
      record = new QXLight;
    } else {
      QXShadowLight* shadow = nullptr;
      // Picks the shadow light kind by angle: 90 degrees gives a frustum light, 180 a parabolic
      // one built with false, and 360 a parabolic one built with true. The limits are products of
      // the same conversion constant, so a caller that converts the same way lands exactly on
      // them.
      if (params.m_fFieldOfView < kHalfTurn) {
        shadow = new QXShadowFrustumLight(params.m_fFieldOfView, params.m_fSpotParameter, params.m_fNearDistance, 0.0f);
      } else {
        shadow = new QXShadowParabolicLight(params.m_fFieldOfView >= kFullTurn);
      }
      shadow->SetShadowBias(params.m_fShadowBias);
      record = shadow;
    }
    // The switches first: SetLight reads the dynamic one.
    record->SetDynamic(params.m_bDynamic);
    record->SetLight(light);
    record->SetPortalStrict(params.m_bPortalStrict);
    record->SetLightsLandscape(params.m_bLightsLandscape);
    record->SetLightsWater(params.m_bLightsWater);
    record->SetRestrictingNode(params.m_pRestrictingNode);
    record->SetFadesWithDistance(params.m_bFadesWithDistance);
    // The light is in neither array yet; UpdateLighting passes it to AttachLight. Until then the
    // queue holds the counted reference behind the plain pointer returned here.
    m_kQueuedAdditions.Add(QXLightPtr(record));
  }
  record->SetPortalGraph(m_pPortalGraph);
  return record;
}

QXLight* ShadowSceneNode::AddLight(NiLight* light, bool dynamic) {
  LightParams params;
  params.m_bDynamic = dynamic;
  return AddLight(light, params);
}

// FindLight gives null for a light that is not attached, and QueueLightRemoval ignores null, so
// removing an unknown light does nothing. The two calls take the lights lock one after the other.
void ShadowSceneNode::RemoveLight(NiLight* light) { QueueLightRemoval(FindLight(light)); }

void ShadowSceneNode::QueueLightRemoval(QXLight* light) {
  if (light == nullptr) return;
  QXSpinLockGuard guard(&m_kLightsLock);
  // While this is false the request is dropped without a report. UpdateLighting sets it to true.
  if (!m_bAccepting) return;
  m_kQueuedRemovals.Add(QXLightPtr(light));
}

void ShadowSceneNode::RemoveAllLights() {
  QXSpinLockGuard guard(&m_kLightsLock);
  while (!m_kLights.IsEmpty()) {
    // The array may own the last reference, so the local pointer keeps the record alive until
    // RemoveLightImmediate is done with it. AttachLight puts no shadow lights into this array, so
    // each round shortens it and the loop ends.
    QXLightPtr hold = m_kLights[m_kLights.GetSize() - 1];
    RemoveLightImmediate(hold);
  }
  // Shadow lights are queued instead of being removed here. They stay in their array until the
  // next UpdateLighting or ProcessQueuedRemovals.
  if (m_bAccepting) {
    for (const QXLightPtr& light : m_kShadowLights) m_kQueuedRemovals.Add(light);
  }
  ClearShadowSlots();
}

void ShadowSceneNode::MarkLightDirty(QXLight* light) {
  if (light == nullptr) return;
  MemoryContextTracker context(kDirtyListContext, true, __FILE__, __LINE__);
  QXSpinLockGuard guard(&m_kLightsLock);
  m_kDirtyLights.Add(light);
}

void ShadowSceneNode::MarkLightDirty(NiLight* light) { MarkLightDirty(FindLight(light)); }

void ShadowSceneNode::MarkAllLightsDirty(bool enable, bool keepLights) {
  if (!enable) return;
  {
    QXSpinLockGuard guard(&m_kLightsLock);
    for (const QXLightPtr& light : m_kLights) m_kDirtyLights.Add(light);
  }
  if (!keepLights) RemoveAllLights();
}

void ShadowSceneNode::ReleaseAllShadowMaps() {
  QXSpinLockGuard guard(&m_kLightsLock);
  if (m_spSunShadowLight != nullptr) m_spSunShadowLight->ReleaseShadowMaps();
  // The cast holds because AttachLight lets only records with IsShadowLight into this array.
  for (const QXLightPtr& light : m_kShadowLights) static_cast<QXShadowLight*>(static_cast<QXLight*>(light))->ReleaseShadowMaps();
}

void ShadowSceneNode::SetSunLight(NiDirectionalLight* light) {
  m_spSunLight = nullptr;
  QXLightPtr sun = new QXLight;
  if (light != nullptr) {
    sun->SetLight(light);
    if (m_spSunShadowLight != nullptr) m_spSunShadowLight->SetLight(light);
  } else {
    // Without a light from the caller the sun record gets a new white one, so that code reading it
    // still finds a light.
    NiPointer<NiDirectionalLight> own = NewSunLight();
    sun->SetLight(own);
  }
  m_spSunLight = sun;
}

// --- Shadow slots ------------------------------------------------------------------------

void ShadowSceneNode::AssignShadowSlots(QXLight* light, uint32_t first, uint32_t count) {
  // Covers the slots from first to first + count - 1: first 2 with count 3 fills 2, 3 and 4. An
  // index past the array ends the loop with a report, and slots filled before it stay assigned.
  for (uint32_t slot = first; slot < first + count; ++slot) {
    if (slot >= m_kShadowSlots.GetSize()) {
      QX_REPORT("Shadow slot index out of range");
      return;
    }
    QXLight* held = m_kShadowSlots[slot];
    // A different shadow light that is pushed out loses its mask index, so it does not keep one
    // for a slot now given to another light. A light assigned again to its own slot keeps the
    // index.
    if (held != nullptr && held != light && held->IsShadowLight()) {
      static_cast<QXShadowLight*>(held)->SetMaskIndex(QXShadowLight::kNoMaskIndex);
    }
    m_kShadowSlots[slot] = light;
  }
}

QXLight* ShadowSceneNode::GetShadowSlotLight(uint32_t index) const {
  if (index >= m_kShadowSlots.GetSize()) {
    QX_REPORT("Shadow slot index out of range");
    return nullptr;
  }
  return m_kShadowSlots[index];
}

void ShadowSceneNode::ClearShadowSlots() {
  // The slots hold plain pointers and own nothing, so emptying them frees no light.
  for (QXLight*& slot : m_kShadowSlots) {
    if (slot != nullptr && slot->IsShadowLight()) {
      static_cast<QXShadowLight*>(slot)->SetMaskIndex(QXShadowLight::kNoMaskIndex);
    }
    slot = nullptr;
  }
}

bool ShadowSceneNode::IsLightInShadowSlots(const NiLight* light) const {
  for (QXLight* slot : m_kShadowSlots) {
    if (slot != nullptr && slot->GetLight() == light) return true;
  }
  return false;
}

// --- Per-frame update ---------------------------------------------------------------------

uint32_t ShadowSceneNode::GetStatistic(Statistic statistic) { return s_statistics[static_cast<uint32_t>(statistic)]; }

void ShadowSceneNode::UpdateAllLighting(NiCullingProcess* process) {
  // Reset once before the loop, so the numbers read afterwards are totals over the nodes updated
  // here.
  std::fill(std::begin(s_statistics), std::end(s_statistics), 0u);
  for (uint32_t i = 0; i < kMaxNodes; ++i) {
    if (ShadowSceneNode* node = QXShaderManager::GetShadowSceneNode(i)) node->UpdateLighting(process);
  }
}

void ShadowSceneNode::AttachLight(QXLight* light) {
  LightArray& target = light->IsShadowLight() ? m_kShadowLights : m_kLights;
  const int32_t existing = FindIn(target, light->GetLight());
  // A second record for the same NiLight is not added. The held one takes over the dynamic switch,
  // while the other settings of the new record have no effect.
  if (existing >= 0) {
    QXLight* held = target[static_cast<uint32_t>(existing)];
    held->SetDynamic(light->IsDynamic());
    UpdateLightGeometry(held);
    return;
  }
  target.Add(QXLightPtr(light));
  UpdateLightGeometry(light);
}

// The caller must hold the lights lock and its own reference to the light, as taking it out of the
// array may drop the last other one.
void ShadowSceneNode::RemoveLightImmediate(QXLight* light) {
  LightArray* list = &m_kLights;
  if (light->IsShadowLight()) {
    // A slot has no count on its light, so an entry left here would point to freed memory once the
    // record is gone.
    for (QXLight*& slot : m_kShadowSlots) {
      if (slot == light) slot = nullptr;
    }
    list = &m_kShadowLights;
  }
  // Only the graph the light was registered with is asked to drop it, with the rooms and portals
  // the light itself has noted.
  if (m_pPortalGraph != nullptr && light->GetPortalGraph() == m_pPortalGraph) {
    m_pPortalGraph->RemoveLight(light, light->GetRooms(), light->GetPortals());
  }
  bool removed = false;
  for (uint32_t i = 0; i < list->GetSize(); ++i) {
    if ((*list)[i] != light) continue;
    if (!removed) {
      list->RemoveRange(i, 1);
      removed = true;
      // The removal moves the next entry to this index, so the index steps back. At 0 the unsigned
      // value wraps around and the loop increment brings it back to 0. The walk goes on only to
      // report a duplicate.
      --i;
    } else {
      QX_REPORT("Removing queued light found a second instance in the list");
      break;
    }
  }
}

void ShadowSceneNode::UpdateLighting(NiCullingProcess* process) {
  // Lights lock first, geometry lock second, both to the end.
  QXSpinLockGuard lightsGuard(&m_kLightsLock);
  // Additions come before removals, so a light found in both queues ends up removed. Dirty lights
  // are handled in between, while the arrays still hold those about to go.
  for (uint32_t i = 0; i < m_kQueuedAdditions.GetSize(); ++i) AttachLight(m_kQueuedAdditions[i]);
  for (uint32_t i = 0; i < m_kDirtyLights.GetSize(); ++i) UpdateLightGeometry(m_kDirtyLights[i]);
  for (uint32_t i = 0; i < m_kQueuedRemovals.GetSize(); ++i) {
    QXLightPtr hold = m_kQueuedRemovals[i];
    RemoveLightImmediate(hold);
  }
  // Taken while the lights lock is held. Code that holds the geometry lock must therefore not wait
  // for the lights lock, or two threads could block each other.
  QXSpinLockGuard geometryGuard(&m_kGeometryLock);
  for (const NiAVObjectPtr& object : m_kDynamicRelightList) {
    // A node with a small bound gets one light list, chosen by that bound, for all its geometry.
    // In a large one the pieces may lie far apart, so each is tested by itself. A lone geometry is
    // never sorted, as IsNode gives null for it.
    const bool sorted = object->IsNode() != nullptr && object->GetWorldBound().GetRadius() < kSortedLightingRadius;
    UpdateObjectLighting(object, this, true, sorted);
    Count(sorted ? Statistic::DynamicSorted : Statistic::DynamicUnsorted);
  }
  for (const NiAVObjectPtr& object : m_kRelightList) {
    const bool sorted = object->IsNode() != nullptr && object->GetWorldBound().GetRadius() < kSortedLightingRadius;
    UpdateObjectLighting(object, this, false, sorted);
    Count(sorted ? Statistic::PlainSorted : Statistic::PlainUnsorted);
  }
  // Comes after the relighting, so an object that is in a relight list as well ends up detached.
  for (const NiAVObjectPtr& object : m_kDetachList) DetachObjectFromLights(object);
  // The queues are emptied under the same locks they were worked through with. An entry another
  // thread wants to add waits for the lock and is kept for the next update.
  m_kQueuedAdditions.Clear(false);
  m_kQueuedRemovals.Clear(false);
  m_kDirtyLights.Clear(false);
  m_kDynamicRelightList.Clear(false);
  m_kRelightList.Clear(false);
  m_kDetachList.Clear(false);
  m_bAccepting = true;
  if (!m_bSkipLightRefresh) RefreshLights(process);
}

// Takes lights and objects out without relighting anything. The two locks are taken one after the
// other, not nested as in UpdateLighting.
void ShadowSceneNode::ProcessQueuedRemovals() {
  {
    QXSpinLockGuard guard(&m_kLightsLock);
    for (uint32_t i = 0; i < m_kQueuedRemovals.GetSize(); ++i) {
      QXLightPtr hold = m_kQueuedRemovals[i];
      RemoveLightImmediate(hold);
      // Dropped from the dirty list too, so that the next UpdateLighting does not collect geometry
      // for a light that has already left.
      const uint32_t dirty = m_kDirtyLights.IndexOf(static_cast<QXLight*>(hold));
      if (dirty != QXTArrayBase::kInvalidIndex) m_kDirtyLights.RemoveRange(dirty, 1);
    }
    m_kQueuedRemovals.Clear(false);
  }
  {
    QXSpinLockGuard guard(&m_kGeometryLock);
    for (const NiAVObjectPtr& object : m_kDetachList) {
      DetachObjectFromLights(object);
      RemoveFromObjectList(m_kRelightList, object);
    }
    m_kDetachList.Clear(false);
  }
  // Runs after both locks have been released.
  if (m_pPortalGraph != nullptr) m_pPortalGraph->ProcessPendingAlwaysRender();
}

void ShadowSceneNode::DetachObjectFromLights(NiAVObject* object) {
  // A single geometry is handled here because DetachSubtreeFromLights looks only at the children
  // of a node and would return at once for it.
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    if (QXShaderPropertyLightData* data = LightDataOf(geometry)) data->DetachGeometry(geometry);
  } else {
    DetachSubtreeFromLights(object);
  }
}

void ShadowSceneNode::DetachSubtreeFromLights(NiAVObject* object) {
  NiNode* node = object != nullptr ? object->IsNode() : nullptr;
  if (node == nullptr) return;
  // Unlike the relight walks, this one enters hidden nodes and the inactive children of switch
  // nodes, since their geometry may still be attached to lights from a time when it was shown.
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    if (auto* geometry = NiDynamicCast<NiGeometry>(child)) {
      if (QXShaderPropertyLightData* data = LightDataOf(geometry)) data->DetachGeometry(geometry);
    } else if (child != nullptr) {
      DetachSubtreeFromLights(child);
    }
  }
}

void ShadowSceneNode::RefreshLights(NiCullingProcess* process) {
  // Runs backwards so that removing an entry does not make the walk skip its neighbour.
  for (uint32_t i = m_kLights.GetSize(); i > 0; --i) {
    QXLight* light = m_kLights[i - 1];
    NiLight* kitLight = light->GetLight();
    if (kitLight == nullptr || kitLight->GetRefCount() == 1) {
      // Nobody but this light holds its NiLight any more: the light goes.
      if (m_pPortalGraph != nullptr && light->GetPortalGraph() == m_pPortalGraph) {
        m_pPortalGraph->RemoveLight(light, light->GetRooms(), light->GetPortals());
      }
      m_kLights.RemoveRange(i - 1, 1);
      continue;
    }
    if (light->IsDynamic()) UpdateDynamicLight(light);
    // A null process leaves the fades as they are; dynamic lights are still moved.
    if (process != nullptr) light->UpdateFade(process);
  }
}

void ShadowSceneNode::UpdateDynamicLight(QXLight* light) {
  // Other kinds of dynamic light keep the geometry they were given when attached or marked dirty.
  if (!light->IsPointLight()) return;
  NiLight* kitLight = light->GetLight();
  if (kitLight->GetAppCulled()) {
    light->ClearGeometry();
  } else if (light->GetVisibilityState() != QXLight::kCulled) {
    // The position is set before the geometry is collected, so that the collecting works with
    // where the light is now. A light whose visibility state is culled gets neither step and keeps
    // its old geometry.
    light->SetPosition(kitLight->GetWorldTranslate());
    UpdateLightGeometry(light);
  }
}

// --- Object lighting ---------------------------------------------------------------------

bool ShadowSceneNode::UpdateObjectLighting(NiAVObject* object, ShadowSceneNode* node, bool dynamicOnly, bool sorted) {
  if (object == nullptr) return true;
  NiNode* parent = object->GetParent();
  // Only the direct parent is looked at. At most one of the two pointers is set, and with both
  // null the object takes its lights from the scene node.
  NiNode* room = NiIsExactKindOf(&QXMultiBoundRoom::ms_RTTI, parent) ? parent : nullptr;
  NiNode* sharedNode = room == nullptr && NiIsKindOf(&QXPortalSharedNode::ms_RTTI, parent) ? parent : nullptr;
  Count(room != nullptr ? Statistic::RoomObjects
                        : (sharedNode != nullptr ? Statistic::SharedNodeObjects : Statistic::OtherObjects));
  // Here the lights are tested against the bound of each geometry, not against that of the whole
  // object.
  if (!sorted) {
    if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
      return UpdateGeometryLighting(geometry, node, dynamicOnly, room, sharedNode);
    }
    return UpdateSubtreeLighting(object, node, dynamicOnly, room, sharedNode);
  }
  ShadowSceneNode* scene = node != nullptr ? node : QXShaderManager::GetShadowSceneNode(0);
  QXTArray<QXLight*>* roomLights = SourceLights(room, sharedNode);
  const uint32_t sourceCount = roomLights != nullptr ? roomLights->GetSize() : (scene != nullptr ? scene->m_kLights.GetSize() : 0);
  // The extra place is for the null that ends the list. The caller must hold the lights lock,
  // since the light array is read here without taking it.
  QXTArray<QXLight*, QXScrapArrayAllocator> candidates(sourceCount + 1);
  const NiBound& bound = object->GetWorldBound();
  const bool alwaysDraw = (object->GetFlags() & kAlwaysDrawBit) != 0;
  for (uint32_t i = 0; i < sourceCount; ++i) {
    QXLight* light = roomLights != nullptr ? (*roomLights)[i] : static_cast<QXLight*>(scene->m_kLights[i]);
    if (light == nullptr || light->IsShadowLight()) continue;
    if (dynamicOnly && light->GetVisibilityState() == QXLight::kCulled) continue;
    if (roomLights != nullptr) {
      // Lights reached through portals: their own culling decides, and a
      // portal-strict light must have seen this room or shared node.
      auto* culling = light->GetCullingProcess();
      if (!alwaysDraw && (culling == nullptr || !culling->TestBaseVisibility(bound))) continue;
      if (light->IsPortalStrict()) {
        NiNode* key = room != nullptr ? room : sharedNode;
        QXPortalGraphEntry* entry = culling != nullptr ? culling->GetPortalGraphEntry() : nullptr;
        if (entry == nullptr || entry->LookupRoomFrustum(key) == nullptr) continue;
      }
    } else {
      if (!alwaysDraw && !light->AffectsBound(bound, light->GetLight(), 1.0f)) continue;
      // Lights restricted to a node are left out when an object is lit from the scene list, as
      // they are in UpdateGeometryLighting.
      if (light->GetRestrictingNode() != nullptr) continue;
    }
    // The key is stored in the light and holds for this bound only; the next object overwrites it.
    // The sorting must therefore follow before another object is handled.
    light->ComputeSortKey(bound);
    candidates.Add(light);
  }
  if (!candidates.IsEmpty()) {
    // Higher keys come first, and ApplyLightList adds the lights to each geometry in this order.
    std::sort(candidates.begin(), candidates.end(),
              [](const QXLight* a, const QXLight* b) { return a->GetSortKey() > b->GetSortKey(); });
  }
  // Added even when no light qualified, so ApplyLightList gets a valid empty list and still
  // refreshes the geometry.
  candidates.Add(nullptr);
  ApplyLightList(object, candidates.GetData());
  return true;
}

bool ShadowSceneNode::UpdateGeometryLighting(NiGeometry* geometry, ShadowSceneNode* node, bool, NiNode* room,
                                             NiNode* sharedNode) {
  QXShaderPropertyLightData* data = LightDataOf(geometry);
  if (data == nullptr) return true;
  if (node == nullptr) {
    QX_REPORT("LIGHTING ERROR : Trying to update object lighting on object not in any shader scene node");
    node = QXShaderManager::GetShadowSceneNode(0);
  }
  // The lights added between BeginRefresh and EndRefresh are the ones found by this pass, so both
  // calls are made even when no light reaches the bound.
  data->BeginRefresh();
  const NiBound& bound = geometry->GetWorldBound();
  // The list of a room or shared node replaces that of the scene; the two are never mixed.
  if (QXTArray<QXLight*>* lights = SourceLights(room, sharedNode)) {
    for (QXLight* light : *lights) {
      if (light != nullptr && !light->IsShadowLight() && light->AffectsBound(bound, nullptr, 1.0f)) {
        light->AddGeometry(geometry);
      }
    }
  } else if (node != nullptr) {
    for (const QXLightPtr& light : node->m_kLights) {
      if (light->IsShadowLight() || light->GetRestrictingNode() != nullptr) continue;
      if (light->AffectsBound(bound, nullptr, 1.0f)) light->AddGeometry(geometry);
    }
  }
  data->EndRefresh(geometry);
  SetLitBit(geometry);
  return true;
}

bool ShadowSceneNode::UpdateSubtreeLighting(NiAVObject* object, ShadowSceneNode* node, bool dynamicOnly,
                                            NiNode* room, NiNode* sharedNode) {
  if (object == nullptr) return true;
  NiNode* subtree = object->IsNode();
  // A node that is hidden or has a bound of radius 0 is skipped with everything below it. Its
  // geometry keeps the lights it had, and the false result travels up to the caller.
  if (subtree == nullptr || subtree->GetWorldBound().GetRadius() == 0.0f || IsHidden(subtree)) return false;
  bool result = true;
  auto visit = [&](NiAVObject* child) {
    if (child == nullptr) return;
    if (auto* geometry = NiDynamicCast<NiGeometry>(child)) {
      // The call stands before the && on purpose: with the operands swapped, one false result
      // would stop the remaining children from being lit.
      result = UpdateGeometryLighting(geometry, node, dynamicOnly, room, sharedNode) && result;
    } else if (child->IsNode() != nullptr) {
      result = UpdateSubtreeLighting(child, node, dynamicOnly, room, sharedNode) && result;
    }
  };
  if (auto* switchNode = NiDynamicCast<NiSwitchNode>(subtree)) {
    // Only the active child of a switch node is lit, so a child that is switched in later needs a
    // relight of its own.
    visit(switchNode->GetActiveChild());
  } else {
    for (uint32_t i = 0; i < subtree->GetArrayCount(); ++i) visit(subtree->GetAt(i));
  }
  return result;
}

// The list must not be null and must end with a null entry, as the loop has no other end. Each
// geometry below the object receives the whole list without a bound test of its own.
void ShadowSceneNode::ApplyLightList(NiAVObject* object, QXLight* const* list) {
  if (object == nullptr) return;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    QXShaderPropertyLightData* data = LightDataOf(geometry);
    if (data == nullptr) return;
    data->BeginRefresh();
    for (QXLight* const* light = list; *light != nullptr; ++light) (*light)->AddGeometry(geometry);
    data->EndRefresh(geometry);
    SetLitBit(geometry);
    return;
  }
  NiNode* node = object->IsNode();
  // The same nodes are passed over as in UpdateSubtreeLighting, so both paths light the same parts
  // of a subtree.
  if (node == nullptr || node->GetWorldBound().GetRadius() == 0.0f || IsHidden(node)) return;
  if (auto* switchNode = NiDynamicCast<NiSwitchNode>(node)) {
    ApplyLightList(switchNode->GetActiveChild(), list);
    return;
  }
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ApplyLightList(node->GetAt(i), list);
}

// --- Light geometry ------------------------------------------------------------------------

void ShadowSceneNode::UpdateLightGeometry(QXLight* light) {
  if (light == nullptr) return;
  const bool rooms = m_pPortalGraph != nullptr && m_pPortalGraph->GetRoomCount() > 0;
  // A shadow light outside rooms renders the whole scene.
  if (light->IsShadowLight() && !rooms) return;
  NiLight* kitLight = light->GetLight();
  // A light that is switched off or almost dark gives up its geometry: a dimmer of 0.04 clears it,
  // one of 0.05 does not. Its record stays attached and can collect again once it is brighter.
  if (kitLight == nullptr || kitLight->GetAppCulled() || kitLight->GetDimmer() < 0.05f) {
    light->ClearGeometry();
    return;
  }
  light->SetPortalGraph(m_pPortalGraph);
  // The limit to dynamic objects applies only in scene node 0; in other nodes a dynamic light
  // collects like any other.
  const bool dynamicOnly = light->IsDynamic() && QXShaderManager::GetShadowSceneNode(0) == this;
  // A shadow light also passes its extra render list to be filled. Only shadow lights in a scene
  // with rooms get this far, and ordinary lights pass null.
  QXTArray<NiAVObjectPtr>* collector =
      light->IsShadowLight() ? &static_cast<QXShadowLight*>(light)->GetExtraRenderList() : nullptr;
  CollectLightGeometry(light, collector, dynamicOnly);
}
