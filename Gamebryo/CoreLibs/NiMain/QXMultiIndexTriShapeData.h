#pragma once
// QXMultiIndexTriShapeData: the data of a multi-index shape: the source
// shape's triangle data (kept alive by a reference) plus the additional
// triangle lists drawn over the same vertices. Its run-time type is the
// kit's NiTriShapeData.

#include <memory>

#include "Gamebryo/CoreLibs/NiMain/QXAdditionalTriList.h"
#include "Platform/Gamebryo/NiTriShapeData.h"

class QXMultiIndexTriShapeData : public NiTriShapeData {
 public:
  // Wraps data (a reference is taken): its vertices, bound and triangles become this data's.
  explicit QXMultiIndexTriShapeData(NiGeometryData* data);
  // Gives one reference back from every live list entry, then frees the lists.
  ~QXMultiIndexTriShapeData() override;

  NiGeometryData* GetWrappedData() const { return m_spWrappedData; }
  QXAdditionalTriList& GetAdditionalLists() { return *m_pkLists; }
  // QXAdditionalTriList::Add and DecRefCount.
  int32_t AddTriList(uint32_t key, uint32_t triangleCount, IDirect3DIndexBuffer9* indexBuffer);
  void ReleaseTriList(int32_t index);

 private:
  NiGeometryDataPtr m_spWrappedData;
  std::unique_ptr<QXAdditionalTriList> m_pkLists;
};

using QXMultiIndexTriShapeDataPtr = NiPointer<QXMultiIndexTriShapeData>;
