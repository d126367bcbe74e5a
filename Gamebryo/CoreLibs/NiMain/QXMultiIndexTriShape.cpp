/*
 * Lets a shape select one entry of the additional triangle lists kept in its geometry data and
 * manages the counted reference to that entry. The selection is a slot index, with -1 for none;
 * selecting, clearing, cloning and destroying keep the entry's count in step with the shapes that
 * use it. Access to the lists goes through GetMultiIndexData, which answers null once the shape's
 * model data is no longer the one it remembers. The directional material's projection and values
 * are stored beside this and are copied to clones.
 */
#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShape.h"

#include <cstring>
#include <string>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXCore/Memory/MemoryContextTracker.h"

const NiRTTI QXMultiIndexTriShape::ms_RTTI("QXMultiIndexTriShape", &NiTriShape::ms_RTTI);

namespace {
constexpr int kMemoryContextGeometry = 58;
}  // namespace

QXMultiIndexTriShape::QXMultiIndexTriShape(NiTriShape* source) { TakeMembersOf(source); }

// The skin instance is shared with source, not cloned, while the geometry data is wrapped in a new
// object. With a null source the shape keeps no multi-index data, and its additional-list methods
// then do nothing or answer null and 0.
void QXMultiIndexTriShape::TakeMembersOf(NiTriShape* source) {
  if (!source) return;
  MemoryContextTracker tracker(kMemoryContextGeometry, false, __FILE__, __LINE__);
  NiCloningProcess process(NiCloningProcess::CLONE_COPY_EXACT, '$');
  NiAVObject::CopySceneObjectMembers(source, this, process);
  SetSkinInstance(source->GetSkinInstance());
  m_pkMultiData = new QXMultiIndexTriShapeData(source->GetModelData());
  SetModelData(m_pkMultiData);
}

// The body runs before the base destructor, so the model data is still attached when the entry is
// released.
QXMultiIndexTriShape::~QXMultiIndexTriShape() { ClearAdditionalTriList(); }

QXMultiIndexTriShapeData* QXMultiIndexTriShape::GetMultiIndexData() const {
  // The data's run-time type is NiTriShapeData's, so the shape remembers which data it made.
  return m_pkMultiData && GetModelData() == m_pkMultiData ? m_pkMultiData : nullptr;
}

void QXMultiIndexTriShape::SetAdditionalTriList(uint32_t key, uint32_t triangleCount,
                                                IDirect3DIndexBuffer9* indexBuffer) {
  QXMultiIndexTriShapeData* data = GetMultiIndexData();
  if (!data) return;
  const int32_t index = data->AddTriList(key, triangleCount, indexBuffer);
  // The shape already holds its one reference to this entry; counting it again would keep the
  // entry alive after the shape lets go.
  if (index == m_iAdditionalIndex) return;
  // The old entry can be released before the new one is counted because the two slots differ. A
  // negative index also ends the old selection and leaves none.
  ClearAdditionalTriList();
  m_iAdditionalIndex = index;
  if (index >= 0) data->GetAdditionalLists().IncRefCount(index);
}

// Resetting the index makes a second call harmless, which the destructor relies on after an
// explicit clear. If the data has been replaced, only the index is forgotten.
void QXMultiIndexTriShape::ClearAdditionalTriList() {
  if (m_iAdditionalIndex < 0) return;
  if (QXMultiIndexTriShapeData* data = GetMultiIndexData()) data->ReleaseTriList(m_iAdditionalIndex);
  m_iAdditionalIndex = -1;
}

IDirect3DIndexBuffer9* QXMultiIndexTriShape::GetAdditionalIndexBuffer() const {
  QXMultiIndexTriShapeData* data = GetMultiIndexData();
  return data && m_iAdditionalIndex >= 0 ? data->GetAdditionalLists().GetIndexBuffer(m_iAdditionalIndex) : nullptr;
}

uint32_t QXMultiIndexTriShape::GetAdditionalTriangleCount() const {
  QXMultiIndexTriShapeData* data = GetMultiIndexData();
  return data && m_iAdditionalIndex >= 0 ? data->GetAdditionalLists().GetTriangleCount(m_iAdditionalIndex) : 0;
}

void QXMultiIndexTriShape::CopyMembers(QXMultiIndexTriShape* clone, NiCloningProcess& process) {
  NiTriShape::CopyMembers(clone, process);
  clone->m_pkMultiData = m_pkMultiData;
  clone->m_iAdditionalIndex = m_iAdditionalIndex;
  // The clone will release this entry in its own destructor, so it needs its own reference.
  // Without it, destroying either shape could empty the slot the other still uses.
  if (m_iAdditionalIndex >= 0) {
    if (QXMultiIndexTriShapeData* data = GetMultiIndexData()) data->GetAdditionalLists().IncRefCount(m_iAdditionalIndex);
  }
  for (int i = 0; i < 4; ++i) clone->m_afAdditionalParameters[i] = m_afAdditionalParameters[i];
  CopyMaterialMembers(clone);
}

NiObject* QXMultiIndexTriShape::CreateClone(NiCloningProcess& process) {
  MemoryContextTracker tracker(kMemoryContextGeometry, false, __FILE__, __LINE__);
  auto* clone = new QXMultiIndexTriShape;
  CopyMembers(clone, process);
  return clone;
}

void QXMultiIndexTriShape::GetViewerStrings(NiViewerStringsArray* strings) {
  NiTriShape::GetViewerStrings(strings);
  if (strings) strings->push_back(std::string("--- ") + ms_RTTI.GetName() + " ---");
}

// The caller must supply 16 readable floats, 64 bytes. Null keeps the earlier projection and its
// flag.
void QXMultiIndexTriShape::SetMaterialProjection(const float* projection) {
  if (!projection) return;
  std::memcpy(m_afMaterialProjection, projection, sizeof(m_afMaterialProjection));
  m_bHasMaterialProjection = true;
}

// CopyMembers calls this, so clones of derived shapes that use it get the material data too.
void QXMultiIndexTriShape::CopyMaterialMembers(QXMultiIndexTriShape* clone) const {
  std::memcpy(clone->m_afMaterialProjection, m_afMaterialProjection, sizeof(m_afMaterialProjection));
  clone->m_bHasMaterialProjection = m_bHasMaterialProjection;
  std::memcpy(clone->m_afMaterialValues, m_afMaterialValues, sizeof(m_afMaterialValues));
}
