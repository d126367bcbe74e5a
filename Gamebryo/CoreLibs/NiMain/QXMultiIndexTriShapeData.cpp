#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShapeData.h"

#include "QXCore/Memory/MemoryContextTracker.h"

namespace {
constexpr int kMemoryContextGeometry = 58;
}  // namespace

// The kit layer keeps vertex arrays by value, so the wrapped data's arrays
// are copied here; the wrapped data stays referenced as the source of truth.
QXMultiIndexTriShapeData::QXMultiIndexTriShapeData(NiGeometryData* data) : m_spWrappedData(data) {
  MemoryContextTracker tracker(kMemoryContextGeometry, false, __FILE__, __LINE__);
  m_pkLists = std::make_unique<QXAdditionalTriList>();
  if (!data) return;
  const uint16_t sets = data->GetTextureSets();
  SetData(data->GetVertexCount(), data->GetVertices(), data->GetNormals(), data->GetColors(),
          sets ? data->GetTextureSet(0) : nullptr, sets);
  SetBound(data->GetBound());
  if (auto* shapeData = NiDynamicCast<NiTriShapeData>(data)) {
    SetTriangles(shapeData->GetTriangleCount(), shapeData->GetTriList());
  }
}

QXMultiIndexTriShapeData::~QXMultiIndexTriShapeData() {
  if (m_pkLists) m_pkLists->DecRefAll();
}

int32_t QXMultiIndexTriShapeData::AddTriList(uint32_t key, uint32_t triangleCount, IDirect3DIndexBuffer9* indexBuffer) {
  return m_pkLists->Add(key, triangleCount, indexBuffer);
}

void QXMultiIndexTriShapeData::ReleaseTriList(int32_t index) { m_pkLists->DecRefCount(index); }
