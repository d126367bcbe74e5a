/*
 * Implements the cell form: reading and writing its record, holding its references, ordering it in
 * the file, resolving its lighting and placing reference 3D in its scene tree. An interior cell
 * owns a lighting block and an exterior cell a grid block; the flags sub-record decides which, so
 * it has to be read before the sub-records that fill them. References come and go through
 * AddReference and RemoveReference, which keep parent links, base-object use counts, loaded-cell
 * registrations and altered marks in step under one lock shared by all cells. A worldspace's
 * persistent cell can hold a reference whose parent is another cell, so one reference may stand in
 * two arrays. Saving writes the cell record, opens its children group, and then
 * SaveReferenceRecords writes the children.
 */
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/ReferencesOutOfCell.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/Win32/Win32Time.h"
#include "QRNShared/DistantTerrain/TerrainVisibilityData.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/ICellAttachDetachEventSource.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/CellWorldSpaceCache.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLoadedReferenceCollection.h"
#include "QRNShared/QRNForms/World/VLTLightingTemplate.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/LoadedCellData.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXOcclusionBox.h"
#include "QXMain/QXOcclusionPlane.h"
#include "QXMain/QXPortalGraph.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXCore/QXSpinLock.h"
#include "QXMain/MessageHandler.h"

namespace {

// One lock serves all cells, so moving a reference from one cell to another needs no lock order
// between the two. It has to be recursive: AddReference holds it while it calls RemoveReference on
// the former cell, which takes it again.
QXSpinLock g_referenceLock;

// An empty slot and a slot whose child is not a node both give null, as does a null parent.
// NodeOfType and GetCellChildNode rely on this to nest two calls without a test in between.
NiNode* ChildNodeAt(NiNode* parent, uint32_t index) {
  if (parent == nullptr) {
    return nullptr;
  }
  NiAVObject* child = parent->GetAt(index);
  return child != nullptr ? child->IsNode() : nullptr;
}

// The node of a display node type (0-13) under a built root, or null.
NiNode* NodeOfType(NiNode* root, uint32_t nodeType) {
  // Types below kChildNodeCount are slots of the root itself. Types 9 and 10 are slots 0 and 1 of
  // the marker node, and 11 to 13 are slots 0 to 2 of the dynamic node, so type 12 ends at slot 1
  // of the dynamic node.
  if (nodeType < QRNObjectCELL::kChildNodeCount) {
    return ChildNodeAt(root, nodeType);
  }
  if (nodeType == 9 || nodeType == 10) {
    return ChildNodeAt(ChildNodeAt(root, QRNObjectCELL::kMarkerNode), nodeType - 9);
  }
  if (nodeType >= 11 && nodeType <= 13) {
    return ChildNodeAt(ChildNodeAt(root, QRNObjectCELL::kDynamicNode), nodeType - 11);
  }
  return nullptr;
}

}  // namespace

// The flags come as one byte or as two. A single byte is widened as it stands, because a 16-bit
// read would run past its end; for a longer block the first two bytes count. Null or empty data
// means no flags.
uint16_t QRNObjectCELL::ParseCellFlags(const uint8_t* data, uint32_t size, bool swap) {
  if (data == nullptr || size == 0) {
    return 0;
  }
  return size == 1 ? data[0] : QRNRecordBuffer::GetUInt16(data, swap);
}

// Reads x from bytes 0 to 3 and y from bytes 4 to 7. The words are read unsigned and cast, so
// 0xFFFFFFFF becomes -1. With null data or fewer than 8 bytes the outputs are left as they were,
// so the caller must look at the result before using them.
bool QRNObjectCELL::ParseGridCoordinates(const uint8_t* data, uint32_t size, bool swap, int32_t* x, int32_t* y) {
  if (data == nullptr || size < 8) {
    return false;
  }
  *x = int32_t(QRNRecordBuffer::GetUInt32(data, swap));
  *y = int32_t(QRNRecordBuffer::GetUInt32(data + 4, swap));
  return true;
}

// An exterior cell whose worldspace can be found reports the worldspace type, which sorts it among
// the worldspaces. An interior cell, or one whose worldspace is not found, keeps its own type;
// null gives 0.
uint8_t QRNObjectCELL::GetSaveOrderType(const QRNForm* form) {
  if (form == nullptr) {
    return 0;
  }
  // Only a cell (always of the cell type) sorts with a worldspace.
  if (form->GetFormTypeByte() != kFormTypeCELL) return form->GetFormType();
  if (const auto* cell = dynamic_cast<const QRNObjectCELL*>(form); cell != nullptr && cell->GetWorldSpace() != nullptr) {
    return kFormTypeWRLD;
  }
  return form->GetFormType();
}

// The cell first withdraws from the systems that still point at it (loader, grass manager, scene
// parent) and then frees what it owns, which includes the land. The worldspace cache entry goes
// too: it is found by the cell's address, and a later cell created at that address would otherwise
// inherit it.
QRNObjectCELL::~QRNObjectCELL() {
  if (ModelLoader* loader = ModelLoader::GetSingletonOrNull(); loader != nullptr && GetQueuedRefCount() > 0) {
    loader->CancelCellReferences(this);
  }
  // The grass manager must not keep a cell that is gone.
  if (VLTGrassManager* grass = VLTGrassManager::GetSingleton(); grass != nullptr && grass->HasCellGrass(this)) {
    grass->RemoveGrassForCell(this);
    m_extraData.RemoveExtra(kExtraCellGrassData);
  }
  ClearReferences();
  // Dropping m_root alone would leave the node hanging under its scene parent, so it is detached
  // there first.
  if (m_root != nullptr && m_root->GetParent() != nullptr) {
    m_root->GetParent()->DetachChild(m_root);
  }
  m_root = nullptr;
  delete m_land;
  m_land = nullptr;
  SetNavMeshArray(nullptr);
  CellWorldSpaceCache::Remove(this);
  FreeFormData();
}

// The strict form accepts just the attached and active states. The loose form also accepts
// everything from building through detaching, which covers a cell whose 3D is still being built or
// taken down. Null counts as not loaded.
bool QRNObjectCELL::IsLoaded(const QRNObjectCELL* cell, bool strict) {
  if (cell == nullptr) {
    return false;
  }
  const uint8_t state = cell->m_loadState;
  if (state == kLoadStateAttached || state == kLoadStateActive) {
    return true;
  }
  return !strict && state >= kLoadStateBuilding && state <= kLoadStateDetaching;
}

// Indexes above 10 are counted from 11 into the dynamic node, so 11 is its slot 0. An index that
// is neither a root slot nor above 10 gives null; the two marker nodes have getters of their own.
NiNode* QRNObjectCELL::GetCellChildNode(uint32_t index) const {
  if (index < kChildNodeCount) return ChildNodeAt(m_root, index);
  return index > 10 ? ChildNodeAt(ChildNodeAt(m_root, kDynamicNode), index - 11) : nullptr;
}

NiNode* QRNObjectCELL::GetLightMarkerNode() const { return NodeOfType(m_root, 9); }

NiNode* QRNObjectCELL::GetSoundMarkerNode() const { return NodeOfType(m_root, 10); }

namespace {

// The shader flag of a property that takes its emittance from outside (a light or a region).
constexpr uint32_t kExternalEmittanceFlag = 29;
// The light flags of a flickering or pulsing light.
constexpr uint32_t kAnimatedLightFlags = 0x8 | 0x40 | 0x80 | 0x100;

bool IsBuiltIn(const QRNForm* base, BuiltInForm which) { return base != nullptr && base == QRNBuiltInForms::Get(which); }

// Whether a geometry of the tree has a shader property that takes external emittance.
bool SupportsExternalEmittance(NiAVObject* object) {
  // Walks the tree depth first and stops at the first geometry that has the flag. A geometry
  // without a shader property answers false for itself, and the search goes on with its siblings.
  if (object == nullptr) return false;
  if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(object)) {
    auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty());
    return property != nullptr && property->GetFlag(kExternalEmittanceFlag);
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      if (SupportsExternalEmittance(node->GetAt(i))) return true;
    }
  }
  return false;
}

}  // namespace

// Builds the occluder from the marker's primitive, at the reference's present position and
// rotation, and stores it in the reference's extra data. AddReference3D calls this while no shape
// is stored yet, so placing the 3D again keeps the shape already there.
void QRNObjectCELL::CreateOcclusionShape(QRNObjectREFR* reference) {
  const VLTPrimitive* primitive = reference->GetExtraDataList().GetPrimitive();
  if (primitive == nullptr) return;
  // A plane spans the primitive's first and third extent, a box all three;
  // a plane marker of another primitive kind occludes nothing.
  const uint32_t kind = primitive->GetShapeType();
  if (kind != VLTPrimitive::kPlane && kind != VLTPrimitive::kBox) return;
  const QRNPoint3& at = reference->GetPosition();
  const QRNPoint3& angles = reference->GetAngle();
  const NiMatrix3 rotation = reference->GetRotationMatrix();
  // The smart pointer holds the new shape until the extra data has been given it, so the early
  // return below leaks nothing.
  NiPointer<QXOcclusionShape> shape(primitive->CreateOcclusionShape(NiPoint3(angles.x, angles.y, angles.z), rotation));
  if (shape == nullptr) return;
  shape->SetCenter(NiPoint3(at.x, at.y, at.z));
  shape->SetRotation(rotation);
  reference->GetExtraDataList().SetOcclusionShape(shape);
}

// Hangs a reference's existing 3D under the child node that fits its base object, then registers
// it with what follows a loaded cell: water, emittance, shadows, occlusion and decals. A reference
// that has no 3D yet is ignored, so its model must be set before this call.
void QRNObjectCELL::AddReference3D(QRNObjectREFR* reference) {
  if (reference == nullptr || reference->Get3D() == nullptr) {
    return;
  }
  // This comes before any child node is looked up: without a root, GetCellChildNode returns null
  // and the model would not be attached to the tree.
  Create3D();
  NiAVObject* model = reference->Get3D();
  const QRNForm* base = reference->GetBaseObject();
  const uint8_t baseType = base != nullptr ? base->GetFormType() : 0;
  // Rooms cull only in a worldspace of fixed dimensions.
  if (IsBuiltIn(base, BuiltInForm::RoomMarker)) {
    const QRNWorldSpace* world = reference->GetWorldSpace();
    if (world != nullptr && (world->GetDataFlags() & QRNWorldSpace::kDataFixedDimensions) == 0) {
      ReportWarning(WarningCategory::Cells,
                    "Room %08X is being added to cell '%s' (%08X), which is in a non-\"fixed dimension\" worldspace. "
                    "This room will not function correctly.",
                    reference->GetFormID(), GetFormEditorID(), GetFormID());
    }
  }
  const bool placeableWater = base != nullptr && base->HasWaterType();
  // The model's fade node knows the cell's water height (none: the lowest value).
  if (QXFadeNode* fade = NiDynamicCast<QXFadeNode>(model)) {
    // A water height of 2^31 or more means that none is set, and the constructor's FLT_MAX falls
    // in that range. Both the flag and a set height are needed; otherwise the node gets -FLT_MAX,
    // a level that no model reaches down to.
    const bool hasWater = (m_cellFlags & kCellFlagHasWater) != 0 && m_waterHeight < 2147483648.0f;
    fade->SetWaterHeightFromCell(hasWater ? m_waterHeight : -FLT_MAX);
  }
  if (placeableWater) {
    if (QRN* world = QRN::GetSingletonOrNull()) world->IncrementPlaceableWaterCount();
    // Placing water in an interior cell without the water flag changes the cell record itself. The
    // flag is therefore set, and the cell marked altered, just when the cell can be checked out.
    if (IsInterior() && (m_cellFlags & kCellFlagHasWater) == 0 && TryCheckOut()) {
      SetCellFlag(kCellFlagHasWater, true);
      SetAltered(true);
    }
  }
  // The parent node by the kind of reference.
  NiNode* parent = nullptr;
  // The order of the tests matters: an NPC goes to its home node before its base is compared with
  // the built-in markers, and whatever matches no marker falls through to the last branch. A
  // temporary portal marker ends there too, because its test also asks for a reference that is not
  // temporary.
  if (reference->HasNPCBase()) {
    parent = GetHomeNodeForReference(reference);
  } else if (IsBuiltIn(base, BuiltInForm::MultiBoundMarker)) {
    parent = GetCellChildNode(kMultiBoundNode);
    // The marker's node joins the multibound maps the first time its 3D is placed.
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    // Temporary references are attached like the others but get no entry in the multibound maps.
    if (!reference->IsTemporary()) GetOrCreateMultiBoundNode(handle, true);
  } else if (IsBuiltIn(base, BuiltInForm::RoomMarker)) {
    PlaceRoomMarker(reference);
    parent = GetCellChildNode(kPortalNode);
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    if (!reference->IsTemporary()) GetOrCreateMultiBoundNode(handle, true);
  } else if (IsBuiltIn(base, BuiltInForm::PortalMarker) && !reference->IsTemporary()) {
    PlacePortalMarker(reference);
    parent = GetCellChildNode(kPortalNode);
  } else if (IsBuiltIn(base, BuiltInForm::PlaneMarker)) {
    parent = GetCellChildNode(kOcclusionPlaneNode);
    if (reference->GetExtraDataList().GetOcclusionShape() == nullptr) CreateOcclusionShape(reference);
  } else if (IsBuiltIn(base, BuiltInForm::CollisionMarker)) {
    parent = GetCellChildNode(kCollisionNode);
  } else {
    parent = GetHomeNodeForReference(reference);
    // A marker light that flickers or pulses is animated with the cell.
    if (baseType == kFormTypeLIGH && QRNObjectREFR::IsMarkerBaseObject(base) &&
        (QRNObjectLIGH::GetLightFlags(base) & kAnimatedLightFlags) != 0) {
      QXPointerHandle<QRNObjectREFR> handle;
      reference->GetHandle(handle);
      AddAttachedAnimatedLight(handle);
    }
  }
  // Emittance: a light with a source, a model that takes external emittance,
  // or a sky static, which the sky tints and shows by the weather.
  QRNForm* source = reference->GetExtraDataList().GetEmittanceSource();
  const bool supportsEmittance = SupportsExternalEmittance(model);
  // Three kinds of reference get an emittance entry. The warning below is for the remaining case,
  // where a source was set on the reference but no geometry of the model can take it up.
  if ((baseType == kFormTypeLIGH && source != nullptr) || supportsEmittance || reference->IsSkyStatic()) {
    AddEmittanceReference(reference);
  } else if (source != nullptr) {
    ReportWarning(WarningCategory::Models,
                  "3D for Ref '%s' (%08X) does not support external emittance but ref has explicit emittance data",
                  reference->GetFormEditorID(), reference->GetFormID());
  }
  if (placeableWater) {
    AddWaterReference(reference);
    // The strict test leaves out a cell that is still building or already detaching; there the
    // reference is listed with the cell but not yet registered as water.
    if (IsLoaded(this, true)) reference->RegisterWater();
  }
  if (parent != nullptr) {
    parent->AttachChild(model, true);
    // Objects under the dynamic node are not assigned to a multibound.
    if (parent != GetCellChildNode(kDynamicNode)) PlaceReferenceInMultibound(reference, false, false);
    // ReleaseReferences3D undoes this registration before it drops the model.
    if (ShadowSceneNode* shadow = ShadowSceneNode::Get(0)) shadow->RegisterObject(model, false);
  }
  // A plane marker's occluder hides what stands behind it: it joins the room
  // of the marker's multibound, else the graph (where its 3D's release takes it from).
  if (IsBuiltIn(base, BuiltInForm::PlaneMarker)) {
    QXOcclusionShape* shape = reference->GetExtraDataList().GetOcclusionShape();
    QRNObjectREFR* marker = reference->GetMultiBoundRef();
    QXMultiBoundRoom* room = marker != nullptr ? marker->GetExtraDataList().GetRoom() : nullptr;
    if (shape != nullptr && room != nullptr) {
      room->AddOccluder(shape);
    } else if (QXPortalGraph* graph = GetPortalGraph(); shape != nullptr && graph != nullptr) {
      graph->AddOccluder(shape);
    }
  }
  // Texture sets place decals.
  if (baseType == kFormTypeTXST) AddDecalReference(reference);
}

// A set bit means hidden, so the mask 0 shows all types. Hiding type 5 sets 0x20 and showing it
// clears that bit again. Types from 32 up are refused because a shift that wide is undefined for a
// 32-bit value.
void QRNObjectCELL::SetNodeTypeVisible(bool visible, uint32_t nodeType) {
  if (nodeType >= 32) {
    return;
  }
  m_hiddenNodeTypes = visible ? (m_hiddenNodeTypes & ~(1u << nodeType)) : (m_hiddenNodeTypes | (1u << nodeType));
}

// Just raises a counter; no lighting is worked out here and the argument has no effect.
void QRNObjectCELL::RefreshLighting(bool) { ++m_lightingRefreshes; }

// Touches references that have 3D and a marker base object. Showing the markers again leaves those
// hidden that were hidden one by one in the editor.
void QRNObjectCELL::SetMarkerReferencesHidden(bool hidden) {
  for (uint32_t i = m_references.GetSize(); i > 0; --i) {
    QRNObjectREFR* reference = m_references[i - 1];
    if (reference->Get3D() != nullptr && QRNObjectREFR::IsMarkerBaseObject(reference->GetBaseObject())) {
      reference->Get3D()->SetAppCulled(hidden || reference->IsEditorHidden());
    }
  }
}

// Creates the land for whatever kind of cell this is; GetOrCreateLand is the variant that refuses
// cells which cannot have any. The cell owns the result and deletes it in its destructor, so
// callers must not.
QRNObjectLAND* QRNObjectCELL::EnsureLand() {
  if (m_land == nullptr) {
    m_land = new QRNObjectLAND(this);
  }
  return m_land;
}

// Interior cells and the persistent cell have no land, so for them the result is null and callers
// have to test it.
QRNObjectLAND* QRNObjectCELL::GetOrCreateLand() {
  if (IsInterior() || IsPersistentCell()) {
    return nullptr;
  }
  if (m_land == nullptr) {
    m_land = new QRNObjectLAND(this);
  }
  return m_land;
}

void QRNObjectCELL::CellRefLockEnter() { g_referenceLock.Lock("QRNObjectCELL::CellRefLockEnter()"); }

void QRNObjectCELL::CellRefLockLeave() { g_referenceLock.Unlock(); }

// Tells whether some thread holds the lock, which need not be the calling one. An owner of 0 means
// that it is free.
bool QRNObjectCELL::IsCellRefLockHeld() { return g_referenceLock.GetOwner() != 0; }

namespace {

// A counter of a loaded cell: raised (interlocked) when the cell has loaded
// data, else the assertion is reported and nothing changes.
void IncrementIfLoaded(const bool* loaded, int32_t* count, const char* message) {
  if (!__atomic_load_n(loaded, __ATOMIC_SEQ_CST)) {
    ReportAssertionFailure(__FILE__, __LINE__, message);
    return;
  }
  __atomic_add_fetch(count, 1, __ATOMIC_SEQ_CST);
}

// An unloaded cell reads as 0 whatever the counter holds. The destructor and Release3D use that to
// skip cancelling loads for a cell that has none.
int32_t ReadIfLoaded(const bool* loaded, const int32_t* count) {
  return __atomic_load_n(loaded, __ATOMIC_SEQ_CST) ? __atomic_load_n(count, __ATOMIC_SEQ_CST) : 0;
}

}  // namespace

void QRNObjectCELL::IncrementQueuedRefCount() {
  IncrementIfLoaded(&m_hasLoadedData, &m_queuedReferences, "Incrementing QueuedRefCount on unloaded cell.");
}

// A decrement on an unloaded cell is dropped silently, whereas an increment there is reported. The
// count also stops at 0, so one decrement too many does not turn it negative.
void QRNObjectCELL::DecrementQueuedRefCount() {
  if (__atomic_load_n(&m_hasLoadedData, __ATOMIC_SEQ_CST)) DecrementNotBelowZero(&m_queuedReferences);
}

int32_t QRNObjectCELL::GetQueuedRefCount() const { return ReadIfLoaded(&m_hasLoadedData, &m_queuedReferences); }

// The critical loads have a counter of their own under the same rules. Neither counter changes the
// other, so a caller that queues a critical load has to raise each count it wants raised.
void QRNObjectCELL::IncrementCriticalQueuedRefCount() {
  IncrementIfLoaded(&m_hasLoadedData, &m_criticalQueuedReferences,
                    "Incrementing CriticalQueuedRefCount on unloaded cell.");
}

void QRNObjectCELL::DecrementCriticalQueuedRefCount() {
  if (__atomic_load_n(&m_hasLoadedData, __ATOMIC_SEQ_CST)) DecrementNotBelowZero(&m_criticalQueuedReferences);
}

int32_t QRNObjectCELL::GetCriticalQueuedRefCount() const {
  return ReadIfLoaded(&m_hasLoadedData, &m_criticalQueuedReferences);
}

// Makes the same check and report as IncrementQueuedRefCount without changing the count.
void QRNObjectCELL::CheckQueuedRefCountAllowed() const {
  if (!__atomic_load_n(&m_hasLoadedData, __ATOMIC_SEQ_CST)) {
    ReportAssertionFailure(__FILE__, __LINE__, "Incrementing QueuedRefCount on unloaded cell.");
  }
}

// A cell without loaded data does not expire, and 0xFFFFFFFF stands for no expiry time. The time
// is in the milliseconds of timeGetTime, and the comparison is strict: in the very millisecond of
// m_expiry the cell is still kept.
bool QRNObjectCELL::IsExpired() const {
  if (m_loadedData == nullptr || m_expiry == 0xFFFFFFFFu) return false;
  return m_expiry < static_cast<uint32_t>(timeGetTime());
}

// Lowers the count by one but not past 0, without a lock. A failed exchange puts the current count
// into value, so the loop tests it afresh. With a count of 1 and two threads, one swaps 1 for 0
// and the other fails, sees 0 and stops, where a plain atomic subtraction would have left -1.
void QRNObjectCELL::DecrementNotBelowZero(int32_t* count) {
  int32_t value = __atomic_load_n(count, __ATOMIC_SEQ_CST);
  while (value > 0 && !__atomic_compare_exchange_n(count, &value, value - 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
  }
  // A count found below 0 is brought back to 0 the same way.
  while (value < 0 && !__atomic_compare_exchange_n(count, &value, 0, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
  }
}

// Takes the cell back to the unloaded state in one go: queued loads are cancelled, the scene tree
// goes, then the references let go of their 3D.
void QRNObjectCELL::Release3D() {
  // Cancelling comes before the loaded state is cleared, since the queued count reads as 0 once
  // the cell has no loaded data and the cancel would be skipped.
  if (ModelLoader* loader = ModelLoader::GetSingletonOrNull(); loader != nullptr && GetQueuedRefCount() > 0) {
    loader->CancelCellReferences(this);
  }
  // The tree goes first: its nodes let go of the references' 3D as a whole
  // instead of one detach (a search of the node's children) per reference.
  ClearLoadedState();
  uint32_t next = 0;
  // With the greatest possible deadline the clock never ends the work early, so a single call goes
  // through the whole array.
  ReleaseReferences3D(next, UINT64_MAX);
  m_attached = false;
  m_loadState = kLoadStateUnloaded;
}

// Releases reference 3D in slices, so that a caller can spread the work over several calls. The
// caller starts with next at 0 and passes it back unchanged until the result is true. At least one
// run is done even when the deadline has passed: 70 references with an expired deadline take three
// calls, which leave next at 32, 64 and 70. As next is an array index, the array should stay as it
// is between calls.
bool QRNObjectCELL::ReleaseReferences3D(uint32_t& next, uint64_t deadline) {
  // Runs of this many references between two looks at the clock.
  constexpr uint32_t kReferencesPerRun = 32;
  ShadowSceneNode* shadow = ShadowSceneNode::Get(0);
  while (next < m_references.GetSize()) {
    for (uint32_t run = 0; run < kReferencesPerRun && next < m_references.GetSize(); ++run) {
      QRNObjectREFR* reference = m_references[next++];
      if (reference == nullptr) continue;
      // The object has to be unregistered while the reference still holds it; after Set3D there is
      // no pointer left to name it by.
      if (shadow != nullptr && reference->Get3D() != nullptr) shadow->UnregisterObject(reference->Get3D());
      reference->Set3D(nullptr, false);
      // A reference whose model is still queued keeps that state; the others are reset so that
      // they can be queued again later.
      if (reference->Get3DState() != ModelLoader::kQueued) {
        reference->Set3DState(ModelLoader::kNotQueued);
      }
    }
    if (GetPerformanceCounter() >= deadline) break;
  }
  return next >= m_references.GetSize();
}

void QRNObjectCELL::ReleaseReferencesLoadedData() {}

namespace {

// Whether the calling thread loads or saves data files (nothing is marked altered then).
bool IsThreadLoadingOrSaving() { return FormThreadMarks::Get().m_busy; }

// Whether the reference's first file shares its form IDs (a master file's state flag 0).
bool HasSharedIDFile(const QRNObjectREFR* reference) {
  // A reference that comes from no file yet has no first file and counts as not shared.
  const QRNFile* first = reference->GetFile(0);
  return first != nullptr && first->GetStateFlag0();
}

}  // namespace

// Moves a reference into this cell and out of the one it stood in. The persistent cell just
// records itself as holder and returns early; another cell also becomes the parent, counts a use
// of the base object and brings the 3D up to date. When AppendReference refuses a duplicate, the
// call ends before any of those later steps.
void QRNObjectCELL::AddReference(QRNObjectREFR* reference) {
  // A reference without a base object is taken too (a teleport marker before
  // its door resolves, a reference whose base is missing until it is removed).
  if (reference == nullptr) {
    return;
  }
  ReferencesOutOfCell::Remove(reference);
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  // While the thread loads or saves files, neither altered marks nor 3D are touched: a reference
  // being read from a file is not an edit.
  const bool busy = IsThreadLoadingOrSaving();
  // The worldspace's persistent cell: the reference keeps its parent cell.
  if (IsPersistentCell()) {
    CellRefLockEnter();
    const bool added = AppendReference(reference);
    CellRefLockLeave();
    if (!added) return;
    reference->GetExtraDataList().SetPersistentCell(this);
    if (!busy) SetAltered(true);
    // Notes which cell the reference stood in for a reference that comes from a master file. An
    // entry already there is kept, so after several moves the first noted cell remains.
    if (HasSharedIDFile(reference) && reference->GetMasterFileCell() == nullptr) {
      reference->SetMasterFileCell(reference->GetParentCell());
    }
    return;
  }
  CellRefLockEnter();
  if (QRNObjectCELL* parent = reference->GetParentCell(); parent != nullptr) {
    // It leaves the cell it stands in. A persistent exterior reference stays
    // in its worldspace's persistent cell (which writes it) unless it moves
    // out of that worldspace.
    QRNObjectCELL* previous = reference->GetChildCell();
    // The holding cell was read above because this call clears the parent link.
    if (parent != this) parent->RemoveReference(reference);
    // The persistent cell lets go when the reference moves to another worldspace or indoors. An
    // interior target counts as a null worldspace, which differs from that of the persistent cell.
    // A move between two exterior cells of one worldspace leaves the entry in place.
    if (previous != nullptr && previous != this && previous != parent && previous->IsPersistentCell() &&
        previous->GetWorldSpace() != (IsInterior() ? nullptr : GetWorldSpace())) {
      previous->RemoveReference(reference);
    }
    if (previous != nullptr && previous != this && HasSharedIDFile(reference) &&
        reference->GetMasterFileCell() == nullptr) {
      reference->SetMasterFileCell(previous);
    }
  }
  // The entry and the parent link are set under one hold of the lock, so code that takes the lock
  // does not find the reference listed here with its former parent.
  const bool added = AppendReference(reference);
  if (added) reference->SetParentCell(this);
  CellRefLockLeave();
  if (!added) return;
  if (m_loadState == kLoadStateActive) {
    if (VLTLoadedReferenceCollection* loaded = VLTLoadedReferenceCollection::GetSingleton()) loaded->AddReference(reference);
  }
  reference->AddCollision();
  // A reference that is back in the cell noted as its master-file cell is no longer displaced, so
  // the note is cleared.
  if (reference->GetMasterFileCell() == reference->GetChildCell()) reference->SetMasterFileCell(nullptr);
  // RemoveReference takes this use back when the reference leaves its parent cell; the two have to
  // stay paired or the base object's count drifts.
  if (auto* base = dynamic_cast<QRNBoundObject*>(reference->GetBaseObject())) base->AddCellUse(this, 1);
  // A temporary water activator is made by the water system, not by the user.
  if (!reference->IsTemporary() && !reference->IsPersistent() && !busy && !reference->HasWaterFlag4()) SetAltered(true);
  // A loaded cell places the reference's 3D at once, or queues its model; a
  // cell that is not loaded holds no 3D.
  if (!busy && !reference->IsTemporary() && !reference->IsDeleted()) {
    // Three cases: a cell that is not loaded drops the model, a model already there is placed
    // right away, and a missing one is queued unless it is queued already. The queue priority
    // follows the cell's distance, with level 3 when there is no world to measure in.
    if (!IsLoaded(this, false)) {
      reference->Set3D(nullptr, false);
    } else if (reference->Get3D() != nullptr) {
      AddReference3D(reference);
    } else if (reference->Get3DState() != ModelLoader::kQueued && reference->WantsLoad3D()) {
      QRN* world = QRN::GetSingletonOrNull();
      reference->QueueLoad3D(world != nullptr ? world->GetCellDistanceLevel(this, nullptr) : 3);
    }
  }
  if (!reference->IsDeleted()) reference->RefreshLight();
  // A working copy is left out: its handle goes with the dialog.
  if (!IsInterior() && !reference->IsTemporary() &&
      (reference->GetFlags() & QRNObjectREFR::kFlagAutoWaterReflected) != 0) {
    if (QRNWaterSystem* water = QRNWaterSystem::GetSingletonOrNull())
      water->AddAutoReflectedReference(handle.GetValue());
  }
}

// Both callers hold the reference lock, which covers the duplicate search and the append together;
// without it two threads could each find the reference absent and add it twice.
bool QRNObjectCELL::AppendReference(QRNObjectREFR* reference) {
  // A second entry of one reference would be released twice when the cell
  // goes: reported, and the reference stays in the array once.
  if (m_references.Contains(reference)) {
    ReportAssertionFailure(__FILE__, __LINE__, "Duplicate Ref");
    ReportWarning(WarningCategory::Cells, "Reference (%08X) is already in cell '%s' (%08X).", reference->GetFormID(),
                  GetFormEditorID(), GetFormID());
    return false;
  }
  m_references.Add(reference);
  CountReferenceEntry(reference, 1);
  return true;
}

// Does nothing while counting is off, so the append and remove paths can call it without a test of
// their own.
void QRNObjectCELL::CountReferenceEntry(QRNObjectREFR* reference, int32_t change) const {
  if (m_countsReferenceUses && reference != nullptr) reference->ChangeCountedCellEntries(change);
}

// Turns the counting of array entries on or off and corrects for the entries already held:
// switching on adds 1 for each, switching off takes 1 away for each. Asking for the present
// setting changes nothing, so calling it twice does not count an entry twice.
void QRNObjectCELL::SetCountsReferenceUses(bool counts) {
  CellRefLockEnter();
  if (counts != m_countsReferenceUses) {
    // CountReferenceEntry acts only while this flag is set, so it is held true through the loop
    // even when counting is being switched off; the wanted value is stored afterwards.
    m_countsReferenceUses = true;
    for (uint32_t i = 0; i < m_references.GetSize(); ++i) CountReferenceEntry(m_references[i], counts ? 1 : -1);
    m_countsReferenceUses = counts;
  }
  CellRefLockLeave();
}

// Undoes AddReference. False comes back for null alone: a reference missing from the array still
// has its registrations and parent link cleared, and the result is true.
bool QRNObjectCELL::RemoveReference(QRNObjectREFR* reference) {
  if (reference == nullptr) return false;
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  CellRefLockEnter();
  const uint32_t index = m_references.IndexOf(reference);
  if (index != QXTArrayBase::kInvalidIndex) {
    m_references.RemoveRange(index, 1);
    CountReferenceEntry(reference, -1);
  }
  CellRefLockLeave();
  if (m_loadState == kLoadStateAttached || m_loadState == kLoadStateActive) {
    if (VLTLoadedReferenceCollection* loaded = VLTLoadedReferenceCollection::GetSingleton()) loaded->RemoveReference(reference);
  }
  // Its registrations with the loaded cell go.
  if (m_loadedData != nullptr) {
    // The loaded data knows references by handle, and entries left here would outlive the
    // reference's stay in the cell.
    RemoveAnimatedLight(handle);
    RemoveEmittanceReference(handle);
    RemoveDecalReference(handle);
    RemoveWaterReference(handle);
  }
  // The persistent cell only holds the reference; its parent cell stays.
  if (IsPersistentCell()) {
    // The back link is cleared just when it points here, so a reference already taken over by
    // another persistent cell keeps its new link.
    if (reference->GetExtraDataList().GetPersistentCell() == this) reference->GetExtraDataList().SetPersistentCell(nullptr);
    return true;
  }
  // The base object's use was counted when this cell became the parent, so it is taken back under
  // the same condition.
  if (reference->GetParentCell() == this) {
    reference->SetParentCell(nullptr);
    if (auto* base = dynamic_cast<QRNBoundObject*>(reference->GetBaseObject())) base->RemoveCellUse(this, 1);
  }
  // Linked occlusion planes forget a plane marker; a multibound marker's node leaves the scene.
  if (IsBuiltIn(reference->GetBaseObject(), BuiltInForm::PlaneMarker)) UnlinkOcclusionPlanes(reference);
  if (IsBuiltIn(reference->GetBaseObject(), BuiltInForm::MultiBoundMarker)) DropMultiBound(reference);
  UnlinkRoomOrPortal(reference);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // Marks the cell altered for a removal that changes its saved content. Clearing the data handler
  // and loading or saving files also take references out, but those are not edits.
  if (!reference->IsTemporary() && !reference->IsPersistent() && handler != nullptr && !handler->IsClearing() &&
      !IsThreadLoadingOrSaving()) {
    SetAltered(true);
  }
  return true;
}

// The smart pointer keeps the reference alive through the call. A handle that leads to no
// reference resolves to null, and the result is false.
bool QRNObjectCELL::RemoveReferenceByHandle(const QXPointerHandle<QRNObjectREFR>& handle) {
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  return RemoveReference(reference.Get());
}

// A reference without a base object is possible (see AddReference) and is not counted.
uint32_t QRNObjectCELL::CountLights() const {
  uint32_t count = 0;
  CellRefLockEnter();
  for (uint32_t i = m_references.GetSize(); i > 0; --i) {
    const QRNObjectREFR* reference = m_references[i - 1];
    if (reference != nullptr && reference->GetBaseObject() != nullptr &&
        reference->GetBaseObject()->GetFormType() == kFormTypeLIGH) {
      ++count;
    }
  }
  CellRefLockLeave();
  return count;
}

void QRNObjectCELL::ShowWaterCurrents(bool show) {
  for (uint32_t i = m_references.GetSize(); i > 0; --i) {
    if (QRNObjectREFR* reference = m_references[i - 1]) reference->DrawWaterCurrentGeometry(show);
  }
}

// Visits the references from last to first under the lock until Visit returns something other than
// 1. Going backward, a visitor that removes the current reference shifts just the entries already
// visited. A visitor must not wait for another thread that needs this lock.
void QRNObjectCELL::ForEachReference(IReferenceFunctor& functor) const {
  CellRefLockEnter();
  // If the array holds 5 entries and the first visit removes 3 of them, the size is 2: indexes 4
  // and 3 are skipped and the walk goes on at 2.
  for (uint32_t i = m_references.GetSize(); i > 0; --i) {
    // The functor may remove references (the lock is recursive): the index is checked again.
    if (i > m_references.GetSize()) continue;
    QRNObjectREFR* reference = m_references[i - 1];
    if (reference != nullptr && functor.Visit(reference) != 1) break;
  }
  CellRefLockLeave();
}

// ---- cell data --------------------------------------------------------------------------

ExteriorCellData::ExteriorCellData() = default;
ExteriorCellData::~ExteriorCellData() = default;

namespace {

// Two 4-byte grid coordinates and one byte of hide bits; the three bytes after that are written as
// zero.
constexpr uint32_t kXCLCSize = 12;
constexpr float kWaterHeightNotSet = 2147483648.0f;  // 2^31: this and above mean not set
// Set by SaveData on a record that holds no cell data because the cell belongs to another user.
constexpr uint32_t kRecordFlagOtherUsersCell = 0x4000;

// The four bytes of the code are copied in memory order, and the added terminator makes them
// usable as text in a report.
void ChunkName(uint32_t code, char (&text)[5]) {
  std::memcpy(text, &code, 4);
  text[4] = '\0';
}

// A sub-record longer than its field: the first bytes are read, the rest is reported.
void ReportLongChunk(QRNFile* file, const QRNForm* cell, uint32_t limit) {
  char chunk[5];
  ChunkName(file->GetChunkType(), chunk);
  ReportWarning(WarningCategory::Forms,
                "Chunk size %d too big in chunk %s_ID in form CELL_ID (%08X).\r\nMax size is %d, data truncated.\r\n",
                int(file->GetChunkSize()), chunk, cell->GetFormID(), int(limit));
}

// The grid coordinate of a world coordinate (4096 units a cell); false for
// NaN and values whose cell lies outside the 32-bit range.
bool WorldToGrid(float value, int32_t* grid) {
  // The test is written as a negated range because a comparison with NaN is false, so NaN is
  // refused too. It must come before the cast, which is undefined for a float outside the int
  // range. The shift by 12 divides by 4096 and rounds down: 5000.0 gives 1 and -1.0 gives -1.
  if (!(value >= -2147483648.0f && value < 2147483648.0f)) return false;
  *grid = int32_t(value) >> 12;
  return true;
}

NiColor ColorVector(uint32_t color) { return VLTLightingTemplate::ToVector(color); }

// The packed grid key of a world position; false when either coordinate
// gives no grid cell (NaN, or a grid outside the key's 16 bits, which would
// name another cell).
bool PositionToCellKey(const QRNPoint3& position, uint32_t* key) {
  int32_t x = 0;
  int32_t y = 0;
  if (!WorldToGrid(position.x, &x) || !WorldToGrid(position.y, &y)) return false;
  // A key holds 16 bits for each coordinate. An x of 134217728.0 gives grid 32768, one more than
  // fits; packed, it would read as -32768.
  if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX) return false;
  *key = QRNWorldSpace::PackCoordinates(x, y);
  return true;
}

// A group shares the layout of a record header but gives two fields another meaning: the flags
// field carries the group label and the form ID field the group type. Code that reads such a
// header has to go through IsGroup, GetGroupLabel and GetGroupType.
QRNRecordHeader MakeGroup(uint32_t type, uint32_t label) {
  QRNRecordHeader group;
  group.m_signature = QRNRecordHeader::kGroupSignature;
  group.m_flags = label;
  group.m_formID = type;
  group.m_stamp = GetCurrentUserGroupStamp();
  return group;
}

}  // namespace

// FLT_MAX lies above the 2^31 limit, so a new cell starts with its water height not set.
QRNObjectCELL::QRNObjectCELL() : m_waterHeight(FLT_MAX) {
  SetFormType(kFormTypeCELL);
  SetInitialized(true);
}

// For a reference this is GetChildCell, the cell whose groups hold it in the file, which for a
// persistent exterior reference is the persistent cell and not the one it stands in. Forms that
// are not children of a cell give null.
const QRNObjectCELL* QRNObjectCELL::GetCellOfChild(const QRNForm* form) {
  if (form == nullptr) return nullptr;
  if (const QRNObjectREFR* reference = form->AsReferenceConst()) return reference->GetChildCell();
  if (form->GetFormTypeByte() == kFormTypeLAND) {
    if (const auto* land = dynamic_cast<const QRNObjectLAND*>(form)) return land->GetCell();
  }
  if (form->GetFormTypeByte() == kFormTypeNAVM) {
    if (const auto* navMesh = dynamic_cast<const NavMesh*>(form)) return navMesh->GetParentCell();
  }
  return nullptr;
}

bool QRNObjectCELL::IsCellChildFormType(uint8_t formType) {
  return (formType >= 61 && formType <= 70) || formType == kFormTypeLAND || formType == kFormTypeNAVM;
}

// Leaves the cell with just the block that fits its interior flag. Values held before are lost, so
// this belongs after a change of that flag and before the block is filled.
void QRNObjectCELL::AllocateCellData() {
  m_lighting.reset();
  m_exterior.reset();
  if (IsInterior()) {
    m_lighting = std::make_unique<InteriorLightingData>();
  } else {
    m_exterior = std::make_unique<ExteriorCellData>();
  }
}

void QRNObjectCELL::FreeFormData() {
  m_extraData.RemoveNonPersistentCellData();
  m_lighting.reset();
  m_exterior.reset();
  // The template may be gone already, so the user entry is taken back only if its ID still leads
  // to this very template. A temporary cell is left out because SetLightingTemplate does not
  // register it as a user.
  if (m_lightingTemplate != nullptr && !IsTemporary() &&
      QRNForm::LookupByID(m_lightingTemplate->GetFormID()) == m_lightingTemplate) {
    m_lightingTemplate->RemoveFormUser(this);
  }
  m_lightingTemplate = nullptr;
  m_lightingTemplateID = 0;
}

// Changes the flag alone and leaves the data blocks as they are; AllocateCellData has to follow if
// the kind of cell really changes.
void QRNObjectCELL::SetInterior(bool interior) {
  m_cellFlags = interior ? uint16_t(m_cellFlags | kCellFlagInterior) : uint16_t(m_cellFlags & ~kCellFlagInterior);
}

// The link to the worldspace lives in CellWorldSpaceCache and not in the cell. Giving a cell a
// worldspace also makes it an exterior one.
QRNWorldSpace* QRNObjectCELL::SetWorldSpace(QRNWorldSpace* worldSpace) {
  SetInterior(false);
  CellWorldSpaceCache::Set(this, worldSpace);
  return worldSpace;
}

// Tries the cache first, then for a temporary copy the cell it was made from, and last all loaded
// worldspaces. A worldspace found is cached, so the long search runs once; a failed search is not
// remembered and is repeated on the next call.
QRNWorldSpace* QRNObjectCELL::GetWorldSpace() const {
  if (IsInterior()) return nullptr;
  if (QRNWorldSpace* cached = CellWorldSpaceCache::Find(this)) return cached;
  // A dialog's working copy keeps the form ID of the cell it edits and lies in that cell's worldspace.
  if (IsTemporary()) {
    const auto* edited = dynamic_cast<const QRNObjectCELL*>(QRNForm::LookupByID(GetFormID()));
    // The test against this cell stops an endless recursion when the form ID leads back to the
    // copy itself.
    QRNWorldSpace* world = edited != nullptr && edited != this ? edited->GetWorldSpace() : nullptr;
    if (world != nullptr) CellWorldSpaceCache::Set(this, world);
    return world;
  }
  // Not cached: the worldspace whose cell map or persistent cell holds this cell.
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return nullptr;
  const uint32_t key = QRNWorldSpace::PackCoordinates(GetGridX(), GetGridY());
  for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeWRLD); ++i) {
    auto* world = dynamic_cast<QRNWorldSpace*>(handler->GetFormAt(kFormTypeWRLD, i));
    // Cells are compared by address, so a cell at the same grid position in another worldspace
    // does not match.
    if (world != nullptr && (world->GetPersistentCell() == this || world->GetCellAt(key) == this)) {
      CellWorldSpaceCache::Set(this, world);
      return world;
    }
  }
  return nullptr;
}

// A cell without an exterior block reports 0, which is also a valid coordinate. Where the
// difference matters, test GetExteriorData first.
int32_t QRNObjectCELL::GetGridX() const {
  const ExteriorCellData* data = GetExteriorData();
  return data != nullptr ? data->m_gridX : 0;
}

int32_t QRNObjectCELL::GetGridY() const {
  const ExteriorCellData* data = GetExteriorData();
  return data != nullptr ? data->m_gridY : 0;
}

// Ignored for an interior cell. A cell just turned exterior may have no grid block yet, so one is
// made here.
void QRNObjectCELL::SetGridCoordinates(int32_t x, int32_t y) {
  if (IsInterior()) return;
  if (m_exterior == nullptr) AllocateCellData();
  m_exterior->m_gridX = x;
  m_exterior->m_gridY = y;
}

// The eight bits share one byte: bit 2 is 0x04, and bits from 8 up are ignored. A cell without an
// exterior block has nowhere to keep them.
void QRNObjectCELL::SetLandHideBit(uint32_t bit, bool set) {
  ExteriorCellData* data = GetExteriorData();
  if (data == nullptr || bit >= 8) return;
  data->m_landHideBits = set ? uint8_t(data->m_landHideBits | (1u << bit)) : uint8_t(data->m_landHideBits & ~(1u << bit));
}

bool QRNObjectCELL::IsLandHideBitSet(uint32_t bit) const {
  const ExteriorCellData* data = GetExteriorData();
  return data != nullptr && bit < 8 && (data->m_landHideBits & (1u << bit)) != 0;
}

// An interior cell's block is the last decimal digit of its form ID with the top byte masked off:
// for 0x0100007B that is 123, so block 3. An exterior block is 32 cells wide, with x in the high
// half and y in the low half. Grid (-1, 40) gives -1 and 1, so 0xFFFF0001; the shift rounds down,
// so negative coordinates get blocks of their own.
uint32_t QRNObjectCELL::GetBlockNumber() const {
  if (IsInterior()) return (GetFormID() & 0xFFFFFF) % 10;
  if (GetExteriorData() == nullptr) return 0;
  return (uint32_t(uint16_t(GetGridX() >> 5)) << 16) | uint16_t(GetGridY() >> 5);
}

// Within its block an interior cell is sorted by the tens digit of the same number, so 123 gives
// 2. Exterior sub-blocks are 8 cells wide: grid (-1, 40) gives -1 and 5, so 0xFFFF0005.
uint32_t QRNObjectCELL::GetSubBlockNumber() const {
  if (IsInterior()) return ((GetFormID() & 0xFFFFFF) % 100) / 10;
  if (GetExteriorData() == nullptr) return 0;
  return (uint32_t(uint16_t(GetGridX() >> 3)) << 16) | uint16_t(GetGridY() >> 3);
}

// Brings a height to a whole number: 10.4 becomes 10 and 10.5 becomes 11. A negative height loses
// its fraction, so -10.7 becomes -10. The value for not set is returned unchanged, because
// rounding it would serve nothing.
float QRNObjectCELL::RoundWaterHeight(float value) {
  if (!(value < kWaterHeightNotSet)) return value;  // not set (NaN included)
  const float whole = std::trunc(value);
  return value - whole < 0.5f ? whole : whole + 1.0f;
}

// Grid cells are half open: x 4096.0 belongs to grid 1, not 0. A cell without an exterior block,
// and a coordinate that gives no grid number, answer false.
bool QRNObjectCELL::IsPointInCell(float x, float y) const {
  int32_t gridX = 0;
  int32_t gridY = 0;
  return GetExteriorData() != nullptr && WorldToGrid(x, &gridX) && WorldToGrid(y, &gridY) && gridX == GetGridX() &&
         gridY == GetGridY();
}

// The result says whether the cell has max-height data at all, not whether the point lies in it;
// that is what inside is for. For a point outside, the result is still true and height is left
// unset, so check inside before reading it.
bool QRNObjectCELL::GetMaxHeightAt(float x, float y, float* height, bool* inside) const {
  if (inside != nullptr) *inside = false;
  const ExteriorCellData* data = GetExteriorData();
  if (data == nullptr || data->m_maxHeight == nullptr) return false;
  if (!(x >= -2147483648.0f && x < 2147483648.0f && y >= -2147483648.0f && y < 2147483648.0f)) return true;
  // Worked out in 64 bits, since a grid coordinate times 4096 can exceed 32 bits.
  const int64_t dx = int64_t(int32_t(x)) - int64_t(data->m_gridX) * 4096;
  const int64_t dy = int64_t(int32_t(y)) - int64_t(data->m_gridY) * 4096;
  if (dx < 0 || dy < 0 || dx >= 4096 || dy >= 4096) return true;
  if (inside != nullptr) *inside = true;
  // The cell is split into 32 by 32 squares of 128 units, with x choosing the row. An offset of
  // (300, 130) gives 2 and 1, so index 65, and the height is the base plus 128 times that entry.
  if (height != nullptr) {
    *height = data->m_maxHeight->m_baseHeight + 128.0f * float(data->m_maxHeight->m_heights[(dx >> 7) * 32 + (dy >> 7)]);
  }
  return true;
}

// An exterior cell without a name of its own is called Wilderness; an unnamed interior cell gives
// an empty string. The result is not null, so it can go straight into a formatted message.
const char* QRNObjectCELL::GetFormEditorID() const {
  const char* editorID = QRNForm::GetFormEditorID();
  if (IsInterior() || (editorID != nullptr && editorID[0] != '\0')) return editorID != nullptr ? editorID : "";
  return "Wilderness";
}

void QRNObjectCELL::GetDescription(char* buffer, uint32_t size) const {
  if (buffer == nullptr || size == 0) return;
  if (IsInterior()) {
    std::snprintf(buffer, size, "'%s' (%08X)", GetFormEditorID(), GetFormID());
    return;
  }
  const QRNWorldSpace* world = GetWorldSpace();
  if (world == nullptr) {
    std::snprintf(buffer, size, "'%s' (%08X) Invalid WorldSpace", GetFormEditorID(), GetFormID());
    return;
  }
  std::snprintf(buffer, size, "%s'%s' (%08X) (%i, %i) in WorldSpace '%s' (%08X)",
                IsPersistentCell() ? "Persistent cell " : "", GetFormEditorID(), GetFormID(), int(GetGridX()),
                int(GetGridY()), world->GetFormEditorID(), world->GetFormID());
}

// An altered exterior cell also marks its worldspace as altered, since it is written inside the
// worldspace's groups. IsAltered is asked after the base call, so a mark that did not take is not
// passed on. Clearing the mark does not reach the worldspace.
void QRNObjectCELL::SetAltered(bool altered) {
  QRNForm::SetAltered(altered);
  if (altered && IsAltered() && !IsTemporary() && !IsInterior()) {
    if (QRNWorldSpace* world = GetWorldSpace(); world != nullptr && !world->IsAltered()) world->SetAltered(true);
  }
}

// A null navmesh, or one the array does not take, is left alone. A navmesh that already names a
// pathing cell keeps it.
void QRNObjectCELL::AddNavMesh(const QXTSmartPointer<NavMesh>& navMesh) {
  if (!navMesh || !m_navMeshes.AddNavMesh(navMesh)) return;
  if (!navMesh->HasPathingCell()) navMesh->SetPathingCellFromCell(this);
}

// ---- loading ----------------------------------------------------------------------------

void QRNObjectCELL::LoadDataFlags(QRNFile* file) {
  const uint32_t size = file->GetChunkSize();
  const uint8_t* data = file->GetChunkPointer();
  if (size == 1) {
    m_cellFlags = data[0];
  } else {
    if (size != 2) ReportAssertionFailure(__FILE__, __LINE__, "Cell flag data is not a short or char");
    // Two bytes, never more than the sub-record holds.
    m_cellFlags = size >= 2 ? QRNRecordBuffer::GetUInt16(data, file->NeedsByteSwap()) : 0;
  }
  // Exterior cells get the water flag whatever the file says.
  if (!IsInterior()) m_cellFlags |= kCellFlagHasWater;
  // The blocks are made here from the interior flag just read. The grid, lighting, height and
  // visibility sub-records are skipped while their block is missing, and a later flags sub-record
  // would discard what they had filled in.
  AllocateCellData();
}

void QRNObjectCELL::LoadMaxHeightData(QRNFile* file) {
  const uint32_t size = file->GetChunkSize();
  // Only a whole block is usable: the height lookup reads all 1028 bytes.
  if (size != MaxHeightData::kSize) {
    ReportWarning(WarningCategory::MasterFile,
                  "Max height data of cell '%s' (%08X) in file '%s' is %u bytes instead of %u. The data was dropped.",
                  GetFormEditorID(), GetFormID(), file->GetFileName(), size, MaxHeightData::kSize);
    return;
  }
  const uint8_t* data = file->GetChunkPointer();
  auto block = std::make_unique<MaxHeightData>();
  block->m_baseHeight = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data, file->NeedsByteSwap()));
  // The heights are single bytes, so unlike the base height before them they need no swap.
  std::memcpy(block->m_heights, data + 4, sizeof(block->m_heights));
  m_exterior->m_maxHeight = std::move(block);
}

// Reads sub-records until the type code is 0. A code without a case of its own goes to the extra
// data if it belongs there and is passed over otherwise. A null file or a record of another type
// gives false before the cell is changed.
bool QRNObjectCELL::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeCELL) return false;
  ReadRecordHeader(file);
  const bool swap = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint32_t size = file->GetChunkSize();
    const uint8_t* data = file->GetChunkPointer();
    switch (code) {
      case kDATA: LoadDataFlags(file); break;
      case kXCLC:
        if (ExteriorCellData* exterior = GetExteriorData()) {
          if (size > kXCLCSize) ReportLongChunk(file, this, kXCLCSize);
          // Each field is read if the sub-record is long enough to hold it. A sub-record of 8
          // bytes sets both coordinates and leaves the hide bits as they were.
          if (size >= 4) exterior->m_gridX = int32_t(QRNRecordBuffer::GetUInt32(data, swap));
          if (size >= 8) exterior->m_gridY = int32_t(QRNRecordBuffer::GetUInt32(data + 4, swap));
          if (size >= 9) exterior->m_landHideBits = data[8];
        }
        break;
      case kXCLL:
        if (InteriorLightingData* lighting = GetLightingData()) {
          if (size > InteriorLightingData::kSize) ReportLongChunk(file, this, InteriorLightingData::kSize);
          lighting->ReadFrom(data, size, swap);
          // A far colour of 0 counts as absent and takes the near colour, so the fog has one
          // colour throughout.
          if (lighting->m_fogFarColor == 0) lighting->m_fogFarColor = lighting->m_fogNearColor;
        }
        break;
      case kLNAM:
        if (InteriorLightingData* lighting = GetLightingData(); lighting != nullptr && size >= 4) {
          lighting->m_inheritFlags = QRNRecordBuffer::GetUInt32(data, swap);
        }
        break;
      case kLTMP:
        // Just the ID is kept here, as the template form need not be loaded yet;
        // GetLightingTemplateID falls back on it.
        if (size >= 4) m_lightingTemplateID = QRNRecordBuffer::GetUInt32(data, swap);
        break;
      case kMHDT:
        if (GetExteriorData() != nullptr) LoadMaxHeightData(file);
        break;
      case kTVDT:
        if (ExteriorCellData* exterior = GetExteriorData()) {
          if (exterior->m_terrainVisibility == nullptr) exterior->m_terrainVisibility = std::make_unique<TerrainVisibilityData>();
          exterior->m_terrainVisibility->Load(file);
        }
        break;
      case kXCLW:
        if (size >= 4) m_waterHeight = RoundWaterHeight(QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data, swap)));
        break;
      case kEDID: LoadEditorIDChunk(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kFULL: LoadFullName(file); break;
      default:
        if (ExtraDataList::IsListSubRecord(code)) m_extraData.LoadChunk(file, this);
        break;
    }
  }
  // The constructor marks a cell as initialized; one read from a file is not, as it still names
  // its lighting template by ID alone.
  SetInitialized(false);
  return true;
}

// The linked template decides when there is one. Otherwise the ID from the file is returned, so
// that saving a cell whose template was not linked keeps the ID.
uint32_t QRNObjectCELL::GetLightingTemplateID() const {
  return m_lightingTemplate != nullptr ? m_lightingTemplate->GetFormID() : m_lightingTemplateID;
}

// ---- saving -----------------------------------------------------------------------------

bool QRNObjectCELL::WritesOnlyHeader() const {
  // Another user's interior cell under version control: only its header and EDID.
  QRNVersionControlServices* services = QRNVersionControlServices::Get();
  // The top byte of the stamp names the user who holds the form. A byte-swapped save and a running
  // check-in write the whole cell all the same.
  return QRNVersionControlServices::IsVersionControlOn() && services != nullptr && !IsByteSwappedSave() &&
         IsInterior() && (GetFlags() & kFlagMasterFile) != 0 && (GetStamp() >> 24) != services->GetCurrentUser() &&
         services->GetCheckInMasterFile() == nullptr;
}

// Fills the shared record buffer between BeginRecord and EndRecord; the caller then hands it to
// the file with WriteForm. The flags go out before the grid and lighting blocks, because Load
// needs them first to choose which block to make.
void QRNObjectCELL::SaveData() {
  if (IsTemporary()) return;
  const bool swap = IsByteSwappedSave();
  BeginRecord();
  if (WritesOnlyHeader()) {
    QRNRecordBuffer::SetHeaderFlags(kRecordFlagOtherUsersCell);
    EndRecord();
    return;
  }
  SaveFullName();
  AddShortChunk(kDATA, m_cellFlags, false);
  if (IsInterior()) {
    // A missing block is replaced by a default one, so an interior record has its lighting
    // sub-record in any case.
    const InteriorLightingData lighting = m_lighting != nullptr ? *m_lighting : InteriorLightingData();
    uint8_t bytes[InteriorLightingData::kSize];
    lighting.WriteTo(bytes, swap);
    AddChunk(kXCLL, bytes, sizeof(bytes));
  } else {
    // Zeroed first, so the three bytes after the hide bits do not carry stack contents into the
    // file.
    uint8_t bytes[kXCLCSize] = {};
    QRNRecordBuffer::PutUInt32(bytes, uint32_t(GetGridX()), swap);
    QRNRecordBuffer::PutUInt32(bytes + 4, uint32_t(GetGridY()), swap);
    bytes[8] = m_exterior != nullptr ? m_exterior->m_landHideBits : 0;
    AddChunk(kXCLC, bytes, sizeof(bytes));
    if (m_exterior != nullptr && m_exterior->m_terrainVisibility != nullptr) m_exterior->m_terrainVisibility->Save();
    if (m_exterior != nullptr && m_exterior->m_maxHeight != nullptr) {
      uint8_t block[MaxHeightData::kSize];
      // The float goes out as its bit pattern, which lets it take the same byte swap as an
      // integer.
      QRNRecordBuffer::PutUInt32(block, QRNRecordBuffer::FloatBits(m_exterior->m_maxHeight->m_baseHeight), swap);
      std::memcpy(block + 4, m_exterior->m_maxHeight->m_heights, sizeof(m_exterior->m_maxHeight->m_heights));
      AddChunk(kMHDT, block, sizeof(block));
    }
    if (swap) SaveCellGrassCache(this);
  }
  AddUInt32Chunk(kLTMP, GetLightingTemplateID(), false);
  AddUInt32Chunk(kXCLW, QRNRecordBuffer::FloatBits(m_waterHeight), false);
  m_extraData.SaveChunks();
  EndRecord();
  CompressRecord();
}

void QRNObjectCELL::OpenChildrenGroup(QRNFile* file) const {
  // The group is labelled with the cell's form ID, by which PrecedesGroup finds the cell again.
  if (file->IsWritingGroups()) file->OpenGroup(MakeGroup(kGroupCellChildren, GetFormID()));
}

// True means that the record was written and, in a file that takes groups, the children group is
// open, so the references can follow. After false no group was opened.
bool QRNObjectCELL::SaveRecord(QRNFile* file) {
  if (file == nullptr || IsDeleted() || IsTemporary()) return false;
  bool write = file->GetStateFlag0() || IsAltered();
  if (!write) {
    CellRefLockEnter();
    // The children groups need their cell record before them, so an unaltered cell is written as
    // well if one of its references belongs to this file, comes from no file yet or was altered.
    for (uint32_t i = 0; i < m_references.GetSize() && !write; ++i) {
      QRNObjectREFR* reference = m_references[i];
      QRNFile* last = reference->GetLastFile();
      write = last == file || last == nullptr || reference->IsAltered();
    }
    CellRefLockLeave();
  }
  if (!write) return false;
  SaveData();
  // WriteForm returns 0 on success. After a failure no children group is opened.
  if (file->WriteForm(this) != 0) return false;
  OpenChildrenGroup(file);
  return true;
}

// Writes the cell without asking whether that is needed, which is where it differs from
// SaveRecord. A deleted cell goes through the base class and gets no children group.
bool QRNObjectCELL::SaveForm(QRNFile* file) {
  if (file == nullptr || IsTemporary()) return false;
  if (IsDeleted()) return QRNForm::SaveForm(file);
  SaveData();
  if (file->WriteForm(this) != 0) return false;
  OpenChildrenGroup(file);
  return true;
}

namespace {

// Whether the form's version-control user is the current user or nobody (255).
bool IsOwnedByCurrentUser(const QRNForm* form) {
  // The top byte of the stamp is the user. Without version control nobody else can own a form, so
  // the answer is yes.
  const uint32_t user = form->GetStamp() >> 24;
  QRNVersionControlServices* services = QRNVersionControlServices::Get();
  return user == 0xFF || services == nullptr || !QRNVersionControlServices::IsVersionControlOn() ||
         user == services->GetCurrentUser();
}

}  // namespace

void QRNObjectCELL::SaveReferenceRecords(QRNFile* file) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (file == nullptr || handler == nullptr) return;
  // The references that belong in the file, persistent ones apart.
  QXTArray<QRNObjectREFR*> persistent;
  QXTArray<QRNObjectREFR*> temporary;
  CellRefLockEnter();
  for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
    QRNObjectREFR* reference = m_references[i];
    if (reference == nullptr || reference->IsTemporary()) continue;
    // A deleted reference needs a record only to cancel the one in a master file. If its first
    // file is not a master, leaving it out is enough.
    if (reference->IsDeleted()) {
      const QRNFile* first = reference->GetFile(0);
      if (first != nullptr && !first->GetStateFlag0()) continue;
    }
    // Takes references last saved in this file and those altered by the current user. One altered
    // but held by another user stays out, so that this save does not overwrite their work.
    if (reference->GetLastFile() != file && !(reference->IsAltered() && IsOwnedByCurrentUser(reference))) continue;
    // Each reference is written once, by the cell whose groups hold it: a
    // persistent exterior one by the persistent cell, one placed in an
    // exterior cell by that cell.
    if (reference->GetChildCell() != this) continue;
    (reference->IsPersistent() ? persistent : temporary).Add(reference);
  }
  // The lock covers the collecting alone; writing works on the two lists.
  CellRefLockLeave();
  // The order of the children groups: persistent references (group 8),
  // then land, navmeshes and temporary references (group 9), each kind in
  // the order the cell holds it.
  // A reference through its own SaveRecord (a deleted one keeps its NAME).
  for (QRNObjectREFR* reference : persistent) reference->SaveRecord(file);
  // The land read for the cell; an exterior cell without land gets an empty one.
  if (QRNObjectLAND* land = m_land != nullptr ? m_land : GetOrCreateLand()) handler->SaveFormToActiveFile(land);
  for (uint32_t i = 0; i < m_navMeshes.GetCount(); ++i) handler->SaveFormToActiveFile(m_navMeshes.PeekNavMesh(i));
  for (QRNObjectREFR* reference : temporary) reference->SaveRecord(file);
}

// Also enters the persistent references in the exterior cells they stand over, by position: (5000,
// -1) falls in grid (1, -1). They stay in this cell's array as well, since AddReference keeps them
// here within one worldspace. A reference over a grid square without a cell is held here alone.
void QRNObjectCELL::DistributePersistentReferences(QRNWorldSpace* worldSpace) {
  if (worldSpace == nullptr || !IsPersistentCell()) return;
  CellRefLockEnter();
  for (uint32_t i = m_references.GetSize(); i > 0; --i) {
    if (i > m_references.GetSize()) continue;
    QRNObjectREFR* reference = m_references[i - 1];
    uint32_t key = 0;
    if (reference == nullptr || !PositionToCellKey(reference->GetPosition(), &key)) continue;
    QRNObjectCELL* cell = worldSpace->GetCellAt(key);
    // A reference read in its exterior cell's own group already stands there.
    if (cell != nullptr && cell != this && cell != reference->GetParentCell()) cell->AddReference(reference);
  }
  CellRefLockLeave();
}

// The counterpart of DistributePersistentReferences for a single exterior cell that arrives later.
// It takes the references that have no parent cell yet and whose position falls on that cell's
// grid square.
void QRNObjectCELL::CollectPersistentReferences(QRNObjectCELL* exteriorCell) {
  if (exteriorCell == nullptr || exteriorCell == this || !IsPersistentCell()) return;
  const uint32_t cellKey = QRNWorldSpace::PackCoordinates(exteriorCell->GetGridX(), exteriorCell->GetGridY());
  CellRefLockEnter();
  for (uint32_t i = m_references.GetSize(); i > 0; --i) {
    if (i > m_references.GetSize()) continue;
    QRNObjectREFR* reference = m_references[i - 1];
    uint32_t key = 0;
    // Having no parent means that no exterior cell has taken the reference so far; one that stands
    // in a cell is not pulled out of it.
    if (reference == nullptr || reference->GetParentCell() != nullptr ||
        !PositionToCellKey(reference->GetPosition(), &key) || key != cellKey) {
      continue;
    }
    exteriorCell->AddReference(reference);
  }
  CellRefLockLeave();
}

// ---- placement in the file ------------------------------------------------------------

bool QRNObjectCELL::FormTypeBelow(const QRNForm* other) const {
  // Gives the order in the file: interior cells first, then by worldspace, with the persistent
  // cell ahead of the others, then by block, sub-block and form ID. A cell comes before its own
  // children, and the child of another cell is placed as that cell is. Types outside the range
  // from cell to navmesh follow the base class.
  if (other == nullptr) return false;
  const uint8_t type = other->GetFormType();
  if (type < kFormTypeCELL || type > kFormTypeNAVM) return QRNForm::FormTypeBelow(other);
  if (const auto* cell = dynamic_cast<const QRNObjectCELL*>(other)) {
    // If one cell is interior and the other is not, the interior one is lower, which is just what
    // IsInterior answers for this cell.
    if (IsInterior() != cell->IsInterior()) return IsInterior();
    if (!IsInterior()) {
      const QRNWorldSpace* world = GetWorldSpace();
      const QRNWorldSpace* otherWorld = cell->GetWorldSpace();
      if (world != otherWorld) return world != nullptr && world->FormTypeBelow(otherWorld);
      if (IsPersistentCell() != cell->IsPersistentCell()) return IsPersistentCell();
    }
    // The block counts before the form ID, so interior cell 130 (block 0) comes before cell 123
    // (block 3).
    if (GetBlockNumber() != cell->GetBlockNumber()) return GetBlockNumber() < cell->GetBlockNumber();
    if (GetSubBlockNumber() != cell->GetSubBlockNumber()) return GetSubBlockNumber() < cell->GetSubBlockNumber();
    return GetFormID() < cell->GetFormID();
  }
  if (type == kFormTypeWRLD) {
    if (IsInterior()) return true;
    const QRNWorldSpace* world = GetWorldSpace();
    return world != nullptr && world->FormTypeBelow(other);
  }
  const QRNObjectCELL* parent = GetCellOfChild(other);
  if (parent == this) return true;
  return parent != nullptr ? FormTypeBelow(parent) : QRNForm::FormTypeBelow(other);
}

// Tells whether the cell has to be written before a given group. What the label means depends on
// the group type: a form ID for the children groups, a number for blocks and sub-blocks.
bool QRNObjectCELL::PrecedesGroup(const QRNRecordHeader* groupHeader) const {
  if (groupHeader == nullptr || !groupHeader->IsGroup()) return false;
  const uint32_t label = groupHeader->GetGroupLabel();
  switch (groupHeader->GetGroupType()) {
    case kGroupTop: return QRNForm::PrecedesGroup(groupHeader);
    case kGroupWorldChildren: {
      if (IsInterior()) return true;
      const QRNForm* world = dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(label));
      return world != nullptr && FormTypeBelow(world);
    }
    case 7: return true;
    case kGroupInteriorBlock: return IsInterior() && GetBlockNumber() < label;
    case kGroupInteriorSubBlock: return IsInterior() && GetSubBlockNumber() < label;
    // Interior cells come before all worldspace content, and the persistent cell comes before the
    // exterior blocks, so for them the number is not compared.
    case kGroupExteriorBlock: return IsInterior() || IsPersistentCell() || GetBlockNumber() < label;
    case kGroupExteriorSubBlock: return IsInterior() || IsPersistentCell() || GetSubBlockNumber() < label;
    case kGroupCellChildren:
    case kGroupPersistentChildren:
    case kGroupTemporaryChildren: {
      // The label leads to the cell that owns the group, and the question becomes whether this
      // cell sorts before that one. A label that finds no cell gives false.
      const QRNForm* cell = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(label));
      return cell != nullptr && FormTypeBelow(cell);
    }
    default: return false;
  }
}

// Without anywhere, just the group that directly holds the cell counts: the sub-block, or the
// world children group for the persistent cell. With anywhere, the groups around that one count
// too.
bool QRNObjectCELL::IsInTopGroup(const QRNRecordHeader* groupHeader, bool anywhere, bool currentOnly) const {
  if (groupHeader == nullptr || !groupHeader->IsGroup()) return false;
  const uint32_t label = groupHeader->GetGroupLabel();
  switch (groupHeader->GetGroupType()) {
    case kGroupTop: {
      if (!anywhere) return false;
      if (IsInterior()) return QRNForm::IsInTopGroup(groupHeader, anywhere, currentOnly);
      const QRNWorldSpace* world = GetWorldSpace();
      return world != nullptr && world->IsInTopGroup(groupHeader, anywhere, currentOnly);
    }
    case kGroupWorldChildren: {
      const QRNWorldSpace* world = IsInterior() ? nullptr : GetWorldSpace();
      if (world == nullptr || !world->HasSameFormIndex(label)) return false;
      return anywhere || IsPersistentCell();
    }
    case kGroupInteriorSubBlock:
      return IsInterior() && !IsPersistentCell() && GetSubBlockNumber() == label;
    case kGroupExteriorSubBlock:
      return !IsInterior() && !IsPersistentCell() && GetSubBlockNumber() == label;
    case kGroupInteriorBlock:
      return anywhere && IsInterior() && !IsPersistentCell() && GetBlockNumber() == label;
    case kGroupExteriorBlock:
      return anywhere && !IsInterior() && !IsPersistentCell() && GetBlockNumber() == label;
    default: return false;
  }
}

// Names the next group to open inside the given parent. A caller goes down by passing each result
// back as the parent: interior cell 123 gets the top group, then block 3, then sub-block 2. A
// header left in its reset state means that there is nothing further to open.
void QRNObjectCELL::FillTopGroupHeader(QRNRecordHeader* header, const QRNRecordHeader* parent) const {
  if (header == nullptr) return;
  *header = QRNRecordHeader();
  const bool hasParent = parent != nullptr && parent->IsGroup();
  const uint32_t parentType = hasParent ? parent->GetGroupType() : 0;
  const uint32_t parentLabel = hasParent ? parent->GetGroupLabel() : 0;
  if (IsInterior()) {
    if (!hasParent) {
      *header = MakeGroup(kGroupTop, GetFormTypeSignature(kFormTypeCELL));
    } else if (parentType == kGroupTop && parentLabel == GetFormTypeSignature(kFormTypeCELL)) {
      *header = MakeGroup(kGroupInteriorBlock, GetBlockNumber());
    } else if (parentType == kGroupInteriorBlock && parentLabel == GetBlockNumber()) {
      *header = MakeGroup(kGroupInteriorSubBlock, GetSubBlockNumber());
    }
    return;
  }
  const QRNWorldSpace* world = GetWorldSpace();
  // The top group of an exterior cell belongs to the worldspace, so without a parent nothing is
  // filled in.
  if (!hasParent || world == nullptr) return;
  if (parentType == kGroupTop && parentLabel == GetFormTypeSignature(kFormTypeWRLD)) {
    *header = MakeGroup(kGroupWorldChildren, world->GetFormID());
  } else if (parentType == kGroupWorldChildren && parentLabel == world->GetFormID() && !IsPersistentCell()) {
    *header = MakeGroup(kGroupExteriorBlock, GetBlockNumber());
  } else if (parentType == kGroupExteriorBlock && parentLabel == GetBlockNumber() && !IsPersistentCell()) {
    *header = MakeGroup(kGroupExteriorSubBlock, GetSubBlockNumber());
  }
}

bool QRNObjectCELL::IsDifferentForm(QRNForm* other) {
  auto* cell = dynamic_cast<QRNObjectCELL*>(other);
  if (cell == nullptr || CompareComponents(cell)) return true;
  if (m_cellFlags != cell->m_cellFlags || GetLightingTemplateID() != cell->GetLightingTemplateID()) return true;
  // Two heights that are not set count as equal even if their bits differ, as FLT_MAX and 2^31 do.
  const bool unset = !(m_waterHeight < kWaterHeightNotSet) && !(cell->m_waterHeight < kWaterHeightNotSet);
  // Heights are compared by bit pattern, so the test means an exact match with what would be
  // written, and 0.0 differs from -0.0.
  if (!unset && QRNRecordBuffer::FloatBits(m_waterHeight) != QRNRecordBuffer::FloatBits(cell->m_waterHeight)) return true;
  if (GetLightingData() != nullptr && cell->GetLightingData() != nullptr && *GetLightingData() != *cell->GetLightingData()) {
    return true;
  }
  const ExteriorCellData* mine = GetExteriorData();
  const ExteriorCellData* theirs = cell->GetExteriorData();
  // A temporary copy never holds the max-height and visibility data of the
  // cell it was copied from: those count only between two stored cells.
  const bool comparePointers = !IsTemporary() && !cell->IsTemporary();
  if (mine != nullptr && theirs != nullptr &&
      (mine->m_gridX != theirs->m_gridX || mine->m_gridY != theirs->m_gridY ||
       (comparePointers && (mine->m_maxHeight != theirs->m_maxHeight ||
                            mine->m_terrainVisibility != theirs->m_terrainVisibility)) ||
       mine->m_landHideBits != theirs->m_landHideBits)) {
    return true;
  }
  return m_extraData.CompareList(&cell->m_extraData);
}

// ---- lighting ---------------------------------------------------------------------------

void QRNObjectCELL::SetLightingTemplate(VLTLightingTemplate* lightingTemplate) {
  if (lightingTemplate == m_lightingTemplate) return;
  // A temporary copy does not count as a user of the template; FreeFormData makes the same
  // exception, which keeps the two balanced.
  if (!IsTemporary()) {
    if (m_lightingTemplate != nullptr) m_lightingTemplate->RemoveFormUser(this);
    if (lightingTemplate != nullptr) lightingTemplate->AddFormUser(this);
  }
  m_lightingTemplate = lightingTemplate;
  m_lightingTemplateID = lightingTemplate != nullptr ? lightingTemplate->GetFormID() : 0;
}

// A set bit means that the value comes from the template. The mask may cover several bits at once,
// and bits outside it stay unchanged. A cell without a lighting block ignores the call.
void QRNObjectCELL::SetLightingInheritFlags(uint32_t mask, bool set) {
  if (InteriorLightingData* lighting = GetLightingData()) {
    lighting->m_inheritFlags = set ? (lighting->m_inheritFlags | mask) : (lighting->m_inheritFlags & ~mask);
  }
}

bool QRNObjectCELL::IsLightingInherited(uint32_t mask) const {
  const InteriorLightingData* lighting = GetLightingData();
  return lighting != nullptr && (lighting->m_inheritFlags & mask) != 0;
}

// Both are needed: with the inherit bit set but no template linked, the cell's own value is used.
bool QRNObjectCELL::LightingFromTemplate(uint32_t mask) const {
  return m_lightingTemplate != nullptr && IsLightingInherited(mask);
}

// Each getter tries the template if the inherit bit asks for it, then the cell's own block, then
// the default. The default is what an exterior cell without a template returns, such as 1.0 for
// the fog power.
#define QRN_CELL_LIGHTING_GETTER(Type, Name, Mask, Field, TemplateGetter, Default)         \
  Type QRNObjectCELL::Get##Name() const {                                                    \
    if (LightingFromTemplate(InteriorLightingData::Mask)) return m_lightingTemplate->TemplateGetter(); \
    const InteriorLightingData* lighting = GetLightingData();                                \
    return lighting != nullptr ? lighting->Field : Default;                                  \
  }
// Related values share one inherit bit and cannot be inherited apart: the two fog colours, the two
// rotations, and the begin and end of the light fade.
QRN_CELL_LIGHTING_GETTER(uint32_t, AmbientColor, kInheritAmbient, m_ambientColor, GetAmbientColor, 0u)
QRN_CELL_LIGHTING_GETTER(uint32_t, DirectionalColor, kInheritDirectional, m_directionalColor, GetDirectionalColor, 0u)
QRN_CELL_LIGHTING_GETTER(uint32_t, FogNearColor, kInheritFogColor, m_fogNearColor, GetFogNearColor, 0u)
QRN_CELL_LIGHTING_GETTER(uint32_t, FogFarColor, kInheritFogColor, m_fogFarColor, GetFogFarColor, 0u)
QRN_CELL_LIGHTING_GETTER(float, FogNear, kInheritFogNear, m_fogNear, GetFogNear, 0.0f)
QRN_CELL_LIGHTING_GETTER(float, FogFar, kInheritFogFar, m_fogFar, GetFogFar, 0.0f)
QRN_CELL_LIGHTING_GETTER(int32_t, DirectionalRotationXY, kInheritRotation, m_directionalRotationXY, GetDirectionalRotationXY, 0)
QRN_CELL_LIGHTING_GETTER(int32_t, DirectionalRotationZ, kInheritRotation, m_directionalRotationZ, GetDirectionalRotationZ, 0)
QRN_CELL_LIGHTING_GETTER(float, DirectionalFade, kInheritDirectionalFade, m_directionalFade, GetDirectionalFade, 1.0f)
QRN_CELL_LIGHTING_GETTER(float, FogClipDistance, kInheritClipDistance, m_fogClipDistance, GetFogClipDistance, 0.0f)
QRN_CELL_LIGHTING_GETTER(float, FogPower, kInheritFogPower, m_fogPower, GetFogPower, 1.0f)
QRN_CELL_LIGHTING_GETTER(float, FogMax, kInheritFogMax, m_fogMax, GetFogMax, 1.0f)
QRN_CELL_LIGHTING_GETTER(float, LightFadeBegin, kInheritLightFade, m_lightFadeBegin, GetLightFadeStart, 0.0f)
QRN_CELL_LIGHTING_GETTER(float, LightFadeEnd, kInheritLightFade, m_lightFadeEnd, GetLightFadeEnd, 0.0f)
#undef QRN_CELL_LIGHTING_GETTER

NiColor QRNObjectCELL::GetAmbientColorVector() const { return ColorVector(GetAmbientColor()); }
NiColor QRNObjectCELL::GetDirectionalColorVector() const { return ColorVector(GetDirectionalColor()); }
NiColor QRNObjectCELL::GetFogNearColorVector() const { return ColorVector(GetFogNearColor()); }
NiColor QRNObjectCELL::GetFogFarColorVector() const { return ColorVector(GetFogFarColor()); }

DirectionalAmbientColors QRNObjectCELL::GetDirectionalAmbientColors() const {
  if (LightingFromTemplate(InteriorLightingData::kInheritAmbient)) return m_lightingTemplate->GetDirectionalAmbientColors();
  const InteriorLightingData* lighting = GetLightingData();
  return lighting != nullptr ? lighting->m_directionalAmbient : DirectionalAmbientColors();
}

// A cell without a lighting block gets mid grey in all seven vectors and a fresnel power of 1. The
// power is optional: a null pointer skips it.
void QRNObjectCELL::GetDirectionalAmbientColorVectors(NiColor (&colors)[7], float* fresnelPower) const {
  if (GetLightingData() == nullptr) {
    for (NiColor& color : colors) color = NiColor(0.5f, 0.5f, 0.5f);
    if (fresnelPower != nullptr) *fresnelPower = 1.0f;
    return;
  }
  const DirectionalAmbientColors block = GetDirectionalAmbientColors();
  for (uint32_t i = 0; i < 7; ++i) colors[i] = ColorVector(block.GetWord(i));
  if (fresnelPower != nullptr) *fresnelPower = block.m_fresnelPower;
}

// The setters do nothing in a cell without a lighting block or in one lit by the sky. They change
// the cell's own value and leave the inherit flags alone, so while a value is inherited the getter
// still returns the template's. They do not mark the cell altered either; that is left to the
// caller.
#define QRN_CELL_LIGHTING_SETTER(Name, Type, Expression)                                              \
  void QRNObjectCELL::Set##Name(Type value) {                                                            \
    InteriorLightingData* lighting = GetLightingData();                                                  \
    if (lighting == nullptr || (m_cellFlags & kCellFlagUseSkyLighting) != 0) return;                     \
    Expression;                                                                                          \
  }
// The two rotations pass through ClampRotation on the way in; the other values are stored as
// given.
QRN_CELL_LIGHTING_SETTER(AmbientColor, uint32_t, lighting->m_ambientColor = value)
QRN_CELL_LIGHTING_SETTER(DirectionalColor, uint32_t, lighting->m_directionalColor = value)
QRN_CELL_LIGHTING_SETTER(FogNearColor, uint32_t, lighting->m_fogNearColor = value)
QRN_CELL_LIGHTING_SETTER(FogFarColor, uint32_t, lighting->m_fogFarColor = value)
QRN_CELL_LIGHTING_SETTER(FogNear, float, lighting->m_fogNear = value)
QRN_CELL_LIGHTING_SETTER(FogFar, float, lighting->m_fogFar = value)
QRN_CELL_LIGHTING_SETTER(DirectionalRotationXY, int32_t, lighting->m_directionalRotationXY = InteriorLightingData::ClampRotation(value))
QRN_CELL_LIGHTING_SETTER(DirectionalRotationZ, int32_t, lighting->m_directionalRotationZ = InteriorLightingData::ClampRotation(value))
QRN_CELL_LIGHTING_SETTER(DirectionalFade, float, lighting->m_directionalFade = value)
QRN_CELL_LIGHTING_SETTER(FogClipDistance, float, lighting->m_fogClipDistance = value)
QRN_CELL_LIGHTING_SETTER(FogPower, float, lighting->m_fogPower = value)
QRN_CELL_LIGHTING_SETTER(FogMax, float, lighting->m_fogMax = value)
#undef QRN_CELL_LIGHTING_SETTER

void QRNObjectCELL::SetLightFade(float begin, float end) {
  InteriorLightingData* lighting = GetLightingData();
  // The same two conditions as in the other setters. Begin and end are set together because they
  // share one inherit bit; their order is not checked.
  if (lighting == nullptr || (m_cellFlags & kCellFlagUseSkyLighting) != 0) return;
  lighting->m_lightFadeBegin = begin;
  lighting->m_lightFadeEnd = end;
}

// ---- registrations of the loaded cell ---------------------------------------------------

namespace {

QXPointerHandle<QRNObjectREFR> HandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle;
}

// An animated light's 3D must be there, with a node at its root.
bool HasNodeRoot(const QRNObjectREFR* reference) {
  if (reference != nullptr && reference->Get3D() != nullptr && reference->Get3D()->IsNode() != nullptr) return true;
  ReportAssertionFailure(__FILE__, __LINE__, "Anim ref being added too soon, or ref is invalid");
  return false;
}

}  // namespace

// Ignored when the cell has no loaded data. The light must already have 3D with a node at its
// root, else an assertion is reported and nothing is added.
void QRNObjectCELL::AddAnimatedLight(const QXPointerHandle<QRNObjectREFR>& handle) {
  if (m_loadedData == nullptr) return;
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  if (!HasNodeRoot(reference.Get())) return;
  const QRNBoundObject* base = reference->GetBoundBaseObject();
  // Lights beyond the radius limit are listed as large; one exactly at the limit is not. A
  // reference without a bound base counts as not large.
  const bool large = base != nullptr && base->GetBoundRadius() > LoadedCellData::kLargeLightRadius;
  m_loadedData->AddAnimatedLight(handle.GetValue(), large);
}

void QRNObjectCELL::AddAttachedAnimatedLight(const QXPointerHandle<QRNObjectREFR>& handle) {
  if (m_loadedData == nullptr) return;
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  if (!HasNodeRoot(reference.Get())) return;
  m_loadedData->AddAttachedAnimatedLight(handle.GetValue());
}

// Enters the reference both as an animated and as an attached light. The attached list is searched
// first, so a second call does not add a second entry there.
void QRNObjectCELL::AddAnimatedReference(const QXPointerHandle<QRNObjectREFR>& handle) {
  if (m_loadedData == nullptr) return;
  AddAnimatedLight(handle);
  const std::vector<uint32_t>& attached = m_loadedData->GetAttachedAnimatedLights();
  if (std::find(attached.begin(), attached.end(), handle.GetValue()) != attached.end()) return;
  AddAttachedAnimatedLight(handle);
}

void QRNObjectCELL::RemoveAnimatedLight(const QXPointerHandle<QRNObjectREFR>& handle) {
  if (m_loadedData != nullptr) m_loadedData->RemoveAnimatedLight(handle.GetValue());
}

void QRNObjectCELL::AddEmittanceReference(const QXPointerHandle<QRNObjectREFR>& handle) {
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  if (reference.Get() != nullptr) AddEmittanceReference(reference.Get());
}

// The kind of reference decides where the entry goes: a light's node is stored under its handle, a
// sky static is handed to the sky, and another model is stored under its emittance source. A model
// that could take emittance but has no source gets no entry.
void QRNObjectCELL::AddEmittanceReference(QRNObjectREFR* reference) {
  if (m_loadedData == nullptr || reference->Get3D() == nullptr) return;
  const QRNForm* base = reference->GetBaseObject();
  const uint32_t handle = HandleOf(reference).GetValue();
  if (base != nullptr && base->GetFormType() == kFormTypeLIGH) {
    m_loadedData->SetLightNode(handle, reference->Get3D());
  } else if (reference->IsSkyStatic()) {
    // Tinted by the sky's live Sky Statics colour and kept by the sky, not the map.
    Sky* sky = Sky::GetSingleton();
    QXShaderManager::SetExternalEmittanceOnSubtree(reference->Get3D(), &sky->GetColor(QRNWeather::kSkyStatics).r);
    sky->AddSkyStatic(HandleOf(reference));
  } else if (QRNForm* source = reference->GetExtraDataList().GetEmittanceSource()) {
    m_loadedData->SetEmittanceReference(source, handle);
  }
}

void QRNObjectCELL::RemoveEmittanceReference(const QXPointerHandle<QRNObjectREFR>& handle) {
  if (m_loadedData == nullptr) return;
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  if (reference.Get() == nullptr) return;
  const QRNForm* base = reference->GetBaseObject();
  // Goes through the kinds in the same order as AddEmittanceReference, so that the entry is looked
  // for where it was put. The base object and source must therefore still be the ones it was added
  // with.
  if (base != nullptr && base->GetFormType() == kFormTypeLIGH) {
    m_loadedData->RemoveLightNode(handle.GetValue());
  } else if (reference->IsSkyStatic()) {
    if (Sky* sky = Sky::GetSingletonOrNull()) sky->RemoveSkyStatic(handle);
  } else if (QRNForm* source = reference->GetExtraDataList().GetEmittanceSource()) {
    m_loadedData->RemoveEmittanceSource(source);
  }
}

void QRNObjectCELL::AddWaterReference(const QXPointerHandle<QRNObjectREFR>& handle) {
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  if (reference.Get() != nullptr) AddWaterReference(reference.Get());
}

void QRNObjectCELL::AddWaterReference(QRNObjectREFR* reference) {
  if (m_loadedData != nullptr) m_loadedData->AddWaterReference(HandleOf(reference).GetValue());
}

void QRNObjectCELL::RemoveWaterReference(const QXPointerHandle<QRNObjectREFR>& handle) {
  if (m_loadedData != nullptr) m_loadedData->RemoveWaterReference(handle.GetValue());
}

// True means that the decal was registered. A cell without loaded data, a handle that leads
// nowhere or a reference without 3D gives false; the overload that takes a pointer drops this
// result.
bool QRNObjectCELL::AddDecalReference(const QXPointerHandle<QRNObjectREFR>& handle) {
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  if (m_loadedData == nullptr || reference.Get() == nullptr || reference->Get3D() == nullptr) return false;
  m_loadedData->AddDecalReference(handle.GetValue());
  return true;
}

void QRNObjectCELL::AddDecalReference(QRNObjectREFR* reference) { AddDecalReference(HandleOf(reference)); }

void QRNObjectCELL::RemoveDecalReference(const QXPointerHandle<QRNObjectREFR>& handle) {
  if (m_loadedData != nullptr) m_loadedData->RemoveDecalReference(handle.GetValue());
}

void QRNObjectCELL::UpdateReferenceDisplay(QRNObjectREFR* reference) {
  NiAVObject* node = reference != nullptr ? reference->Get3D() : nullptr;
  if (node == nullptr) return;
  // Either reason hides the model, and it shows again when neither holds, so this has to be called
  // after a change of either one.
  node->SetAppCulled(reference->IsHiddenInEditorView() || (reference->GetFlags() & kFlagIgnored) != 0);
}

// The exterior block keeps ownership. The pointer is valid until that block is replaced or freed,
// as AllocateCellData and FreeFormData do; null means that the cell has no such data.
const TerrainVisibilityData* QRNObjectCELL::GetLODVisibilityData() const {
  return m_exterior != nullptr ? m_exterior->m_terrainVisibility.get() : nullptr;
}

namespace {

// Cells: the default name, the seen-data radius, respawn and corpse hours, sky-cell reference distance.
constexpr GameSettingTableEntry kCellGameSettings[] = {
    TextGameSetting("sDefaultCellName", "Wilderness"),
    FloatGameSetting("fSeenDataUpdateRadius", 1024.0f),
    IntGameSetting("iHoursToClearCorpses", 24),
    IntGameSetting("iHoursToRespawnCell", 72),
    IntGameSetting("iHoursToRespawnCellCleared", 144),
    FloatGameSetting("fSkyCellRefProcessDistanceMult", 10.0f),
};
// Checked while compiling, so a malformed table stops the build instead of failing at run time.
static_assert(IsGameSettingTableSound(kCellGameSettings));

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const GameSettingTableEntry> CellGameSettings() { return kCellGameSettings; }

namespace {

// Cells: background loads, multibounds, flickering lights and portals.
SettingT<INISettingCollection> bBackgroundCellLoads(true, "bBackgroundCellLoads:BackgroundLoad");
// The first argument is the default value; the text names the setting and, after the colon, its
// INI section.
SettingT<INISettingCollection> bUseMultibounds(true, "bUseMultibounds:General");
SettingT<INISettingCollection> fFlickeringLightDistance(1024.0f, "fFlickeringLightDistance:General");
SettingT<INISettingCollection> fPortalTolerance(0.1f, "fPortalTolerance:General");

}  // namespace
