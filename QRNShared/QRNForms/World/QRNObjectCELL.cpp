#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include <cstdio>

#include "QRNShared/FileIO/ICellAttachDetachEventSource.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXSpinLock.h"
#include "QXMain/MessageHandler.h"

namespace {

QXSpinLock g_referenceLock;
int32_t g_referenceLockDepth = 0;

// Names of the root's nine children, in order.
constexpr const char* kChildNames[QRNObjectCELL::kChildNodeCount] = {
    "ActorNode",           "MarkerNode",           "LandNode",
    "StaticNode",          "DynamicNode",          "OcclusionPlane Node",
    "Portal Node",         "MultiBoundNode Node",  "Collision Node"};
constexpr const char* kDynamicChildNames[3] = {"EditorStaticNode", "EditorDynamicNode", "EditorWaterNode"};

NiNode* ChildNodeAt(NiNode* parent, uint32_t index) {
  if (parent == nullptr) {
    return nullptr;
  }
  NiAVObject* child = parent->GetAt(index);
  return child != nullptr ? child->IsNode() : nullptr;
}

// The node of a display node type (0-13) under a built root, or null.
NiNode* NodeOfType(NiNode* root, uint32_t nodeType) {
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

QRNObjectCELL::QRNObjectCELL() : QRNPlaceholderForm(kFormTypeCELL) {}

bool QRNObjectCELL::Load(QRNFile* file) {
  if (!QRNPlaceholderForm::Load(file)) {
    return false;
  }
  const bool swap = file->NeedsByteSwap();
  uint32_t size = 0;
  if (const uint8_t* flags = FindKeptSubRecord(MakeChunkID("DATA"), &size); flags != nullptr && size > 0) {
    m_cellFlags = ParseCellFlags(flags, size, swap);
    if (!IsInterior()) {
      m_cellFlags |= kCellFlagHasWater;
    }
  }
  if (const uint8_t* grid = FindKeptSubRecord(MakeChunkID("XCLC"), &size); grid != nullptr && !IsInterior()) {
    ParseGridCoordinates(grid, size, swap, &m_gridX, &m_gridY);
  }
  return true;
}

uint16_t QRNObjectCELL::ParseCellFlags(const uint8_t* data, uint32_t size, bool swap) {
  if (data == nullptr || size == 0) {
    return 0;
  }
  return size == 1 ? data[0] : QRNRecordBuffer::GetUInt16(data, swap);
}

bool QRNObjectCELL::ParseGridCoordinates(const uint8_t* data, uint32_t size, bool swap, int32_t* x, int32_t* y) {
  if (data == nullptr || size < 8) {
    return false;
  }
  *x = int32_t(QRNRecordBuffer::GetUInt32(data, swap));
  *y = int32_t(QRNRecordBuffer::GetUInt32(data + 4, swap));
  return true;
}

uint8_t QRNObjectCELL::GetSaveOrderType(const QRNForm* form) {
  if (form == nullptr) {
    return 0;
  }
  if (const auto* cell = dynamic_cast<const QRNObjectCELL*>(form); cell != nullptr && cell->GetWorldSpace() != nullptr) {
    return kFormTypeWRLD;
  }
  return form->GetFormType();
}

bool QRNObjectCELL::FormTypeBelow(const QRNForm* other) const {
  return other != nullptr && GetSaveOrderType(this) < GetSaveOrderType(other);
}

QRNObjectCELL::~QRNObjectCELL() {
  if (ModelLoader* loader = ModelLoader::GetSingletonOrNull(); loader != nullptr && GetQueuedReferenceCount() > 0) {
    loader->CancelCellReferences(this);
  }
  // Released from the last to the first: a reference's release never touches the array.
  for (uint32_t i = m_references.GetSize(); i > 0; --i) {
    QRNObjectREFR* reference = m_references[i - 1];
    reference->SetParentCell(nullptr);
    QRNObjectREFR::Release(reference);
  }
  m_references.Clear(true);
  if (m_root != nullptr && m_root->GetParent() != nullptr) {
    m_root->GetParent()->DetachChild(m_root);
  }
  m_root = nullptr;
  delete m_land;
  m_land = nullptr;
}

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

NiNode* QRNObjectCELL::Ensure3D() {
  if (m_root != nullptr) {
    return m_root;
  }
  m_root = new NiNode();
  char name[64];
  std::snprintf(name, sizeof(name), "Cell %08X", GetFormID());
  m_root->SetName(name);
  for (uint32_t index = 0; index < kChildNodeCount; ++index) {
    auto* child = new NiNode();
    child->SetName(kChildNames[index]);
    m_root->SetAt(index, child);
  }
  NiNode* markers = ChildNodeAt(m_root, kMarkerNode);
  auto* lightMarkers = new NiNode();
  lightMarkers->SetName("LightMarker Node");
  markers->SetAt(0, lightMarkers);
  auto* soundMarkers = new NiNode();
  soundMarkers->SetName("SoundMarker Node");
  markers->SetAt(1, soundMarkers);
  NiNode* land = ChildNodeAt(m_root, kLandNode);
  for (uint32_t quad = 0; quad < 4; ++quad) {
    auto* node = new NiNode();
    std::snprintf(name, sizeof(name), "Land %i", int(quad));
    node->SetName(name);
    land->SetAt(quad, node);
  }
  NiNode* dynamic = ChildNodeAt(m_root, kDynamicNode);
  for (uint32_t index = 0; index < 3; ++index) {
    auto* node = new NiNode();
    node->SetName(kDynamicChildNames[index]);
    dynamic->SetAt(index, node);
  }
  // The world's hidden node types and the cell's own record.
  const uint32_t hidden = QRN::GetHiddenNodeTypeMask() | m_hiddenNodeTypes;
  for (uint32_t nodeType = 0; nodeType < 14; ++nodeType) {
    if (NiNode* node = NodeOfType(m_root, nodeType); node != nullptr && (hidden & (1u << nodeType)) != 0) {
      node->SetAppCulled(true);
    }
  }
  return m_root;
}

NiNode* QRNObjectCELL::GetCellChildNode(uint32_t index) const {
  return index < kChildNodeCount ? ChildNodeAt(m_root, index) : nullptr;
}

NiNode* QRNObjectCELL::GetLightMarkerNode() const { return NodeOfType(m_root, 9); }

NiNode* QRNObjectCELL::GetSoundMarkerNode() const { return NodeOfType(m_root, 10); }

void QRNObjectCELL::Attach3D(NiNode* parent) {
  ICellAttachDetachEventSource::Notify(this, CellAttachDetachEvent::kAttached);
  m_loadState = kLoadStateBuilding;
  Ensure3D();
  if (parent != nullptr && m_root->GetParent() != parent) {
    parent->AttachChild(m_root, true);
  }
  m_attached = true;
  m_loadState = kLoadStateAttached;
  // The references that have no 3D yet queue their models.
  QRN* world = QRN::GetSingletonOrNull();
  const uint32_t priority = world != nullptr ? world->GetCellDistanceLevel(this, nullptr) : 3;
  for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
    QRNObjectREFR* reference = m_references[i];
    if (reference->Get3D() == nullptr && reference->WantsLoad3D()) {
      reference->QueueLoad3D(priority);
    }
  }
}

void QRNObjectCELL::Detach3D(bool) {
  if (m_loadState != kLoadStateAttached && m_loadState != kLoadStateActive) {
    return;
  }
  ICellAttachDetachEventSource::Notify(this, CellAttachDetachEvent::kDetaching);
  m_loadState = kLoadStateDetaching;
  if (m_root != nullptr && m_root->GetParent() != nullptr) {
    NiNodePtr hold(m_root);
    m_root->GetParent()->DetachChild(m_root);
  }
  m_attached = false;
  m_loadState = kLoadStateDetached;
  if (QRN* world = QRN::GetSingletonOrNull()) {
    if (IsInterior()) {
      world->AddInteriorCell(this);
    } else {
      world->RequeueDetachedExteriorCell(this);
    }
  }
}

void QRNObjectCELL::Activate(bool) {
  if (m_loadState == kLoadStateAttached) {
    m_loadState = kLoadStateActive;
  }
}

void QRNObjectCELL::UpdateFrame(float seconds) {
  if (m_loadState != kLoadStateActive) {
    return;
  }
  ++m_frameUpdates;
  m_lastFrameSeconds = seconds;
}

void QRNObjectCELL::AddReference3D(QRNObjectREFR* reference) {
  if (reference == nullptr || reference->Get3D() == nullptr) {
    return;
  }
  Ensure3D();
  uint32_t index = kDynamicNode;
  if (reference->HasNPCBase()) {
    index = kActorNode;
  } else if (QRNObjectREFR::IsMarkerBaseObject(reference->GetBaseObject())) {
    index = kMarkerNode;
  } else if (reference->GetBaseObject() != nullptr && reference->GetBaseObject()->GetFormType() == kFormTypeSTAT) {
    index = kStaticNode;
  }
  ChildNodeAt(m_root, index)->AttachChild(reference->Get3D());
}

void QRNObjectCELL::SetNodeTypeVisible(bool visible, uint32_t nodeType) {
  if (nodeType >= 32) {
    return;
  }
  m_hiddenNodeTypes = visible ? (m_hiddenNodeTypes & ~(1u << nodeType)) : (m_hiddenNodeTypes | (1u << nodeType));
}

void QRNObjectCELL::RefreshLighting(bool) { ++m_lightingRefreshes; }

void QRNObjectCELL::SetMarkerReferencesHidden(bool hidden) {
  for (uint32_t i = m_references.GetSize(); i > 0; --i) {
    QRNObjectREFR* reference = m_references[i - 1];
    if (reference->Get3D() != nullptr && QRNObjectREFR::IsMarkerBaseObject(reference->GetBaseObject())) {
      reference->Get3D()->SetAppCulled(hidden || reference->IsEditorHidden());
    }
  }
}

QRNObjectLAND* QRNObjectCELL::EnsureLand() {
  if (m_land == nullptr) {
    m_land = new QRNObjectLAND(this);
  }
  return m_land;
}

QRNObjectLAND* QRNObjectCELL::GetOrCreateLand() {
  if (IsInterior()) {
    return nullptr;
  }
  if (m_land == nullptr) {
    m_land = new QRNObjectLAND(this);
  }
  return m_land;
}

void QRNObjectCELL::EnterReferenceLock() {
  g_referenceLock.Lock("QRNObjectCELL::CellRefLockEnter()");
  ++g_referenceLockDepth;
}

void QRNObjectCELL::LeaveReferenceLock() {
  --g_referenceLockDepth;
  g_referenceLock.Unlock();
}

bool QRNObjectCELL::IsReferenceLockHeld() { return __atomic_load_n(&g_referenceLockDepth, __ATOMIC_SEQ_CST) > 0; }

void QRNObjectCELL::Release3D() {
  if (ModelLoader* loader = ModelLoader::GetSingletonOrNull(); loader != nullptr && GetQueuedReferenceCount() > 0) {
    loader->CancelCellReferences(this);
  }
  // The tree goes first: its nodes let go of the references' 3D as a whole
  // instead of one detach (a search of the node's children) per reference.
  if (m_root != nullptr && m_root->GetParent() != nullptr) {
    NiNodePtr hold(m_root);
    m_root->GetParent()->DetachChild(m_root);
  }
  m_root = nullptr;
  for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
    m_references[i]->Set3D(nullptr, false);
    if (m_references[i]->Get3DState() != ModelLoader::kQueued) {
      m_references[i]->Set3DState(ModelLoader::kNotQueued);
    }
  }
  m_attached = false;
  m_loadState = kLoadStateUnloaded;
}

void QRNObjectCELL::ReleaseReferencesLoadedData() {}

void QRNObjectCELL::SetInterior(bool interior) {
  m_cellFlags = interior ? uint16_t(m_cellFlags | kCellFlagInterior) : uint16_t(m_cellFlags & ~kCellFlagInterior);
}

void QRNObjectCELL::SetWorldSpace(QRNWorldSpace* worldSpace) {
  SetInterior(false);
  m_worldSpace = worldSpace;
}

void QRNObjectCELL::SetGridCoordinates(int32_t x, int32_t y) {
  if (IsInterior()) {
    return;
  }
  m_gridX = x;
  m_gridY = y;
}

void QRNObjectCELL::InitCellData() {
  m_gridX = 0;
  m_gridY = 0;
}

void QRNObjectCELL::AddReference(QRNObjectREFR* reference) {
  if (reference == nullptr) {
    return;
  }
  if (m_references.Contains(reference)) {
    ReportWarning(WarningCategory::Cells, "Reference (%08X) is already in cell '%s' (%08X).", reference->GetFormID(),
                  GetFormEditorID(), GetFormID());
    return;
  }
  if (QRNObjectCELL* previous = reference->GetParentCell(); previous != nullptr && previous != this) {
    previous->RemoveReference(reference);
  }
  m_references.Add(reference);
  reference->SetParentCell(this);
  if (auto* base = dynamic_cast<QRNBoundObject*>(reference->GetBaseObject())) base->AddCellUse(this, 1);
}

void QRNObjectCELL::RemoveReference(QRNObjectREFR* reference) {
  const uint32_t index = m_references.IndexOf(reference);
  if (index == QXTArrayBase::kInvalidIndex) {
    return;
  }
  m_references.RemoveRange(index, 1);
  reference->SetParentCell(nullptr);
  if (auto* base = dynamic_cast<QRNBoundObject*>(reference->GetBaseObject())) base->RemoveCellUse(this, 1);
}
