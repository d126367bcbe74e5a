/*
 * Produces a model between two others by cloning the first and walking both trees side by side.
 * InterpObject pairs the children by index until it meets two geometries, and InterpGeometry gives
 * the first its own data before handing over to the skinned or unskinned blend. That order
 * matters, because the clone's shapes can still share their data with the source model. The two
 * blend functions make no copy themselves: called directly, they write into whatever data the
 * first geometry holds.
 */
#include "Gamebryo/CoreLibs/NiAnimation/QXBodyMorph.h"

#include <algorithm>

#include "Platform/Gamebryo/NiAdditionalGeometryData.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiSkinPartition.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/MessageHandler.h"

namespace {

// A deep copy of data made by saving it to memory and loading it back; the
// in-memory additional streams (not part of model files) are shared. Null on failure.
NiGeometryDataPtr CopyGeometryData(NiGeometryData* data) {
  NiStream out;
  out.InsertObject(data);
  char* buffer = nullptr;
  uint32_t size = 0;
  if (!out.SaveToBuffer(buffer, size)) return nullptr;
  NiStream in;
  bool loaded = in.LoadFromBuffer(buffer, size);
  // The buffer is no longer needed once loading has ended, so it is freed before the result is
  // checked and no return below can leak it.
  NiFree(buffer);
  if (!loaded || in.GetObjectCount() != 1) return nullptr;
  // The counted pointer keeps the copy alive after the stream that loaded it is gone.
  NiGeometryDataPtr copy = NiDynamicCast<NiGeometryData>(in.GetObjectAt(0));
  if (copy) copy->SetAdditionalGeometryData(data->GetAdditionalGeometryData());
  return copy;
}

// The weight is the share of a: with weight 0.25, 4 and 8 give 1 + 6 = 7, and weight 1 gives a
// itself.
NiPoint3 Blend(const NiPoint3& a, const NiPoint3& b, float weight) { return a * weight + b * (1.0f - weight); }

}  // namespace

bool QXBodyMorph::CloneWithBodyMorph(NiAVObject* first, NiAVObject* second, float weight, NiAVObjectPtr& result) {
  NiAVObject* clone = nullptr;
  if (first) {
    NiCloningProcess process;  // scale (1, 1, 1)
    NiObject* copy = first->Clone(process);
    clone = copy ? copy->IsAVObject() : nullptr;
  }
  // The new clone has no owner yet. This reference keeps a counted pointer that is taken and
  // dropped during the blend from deleting it before result holds it. With a null first, result
  // becomes null and the answer is still true.
  NiAVObjectPtr keep = clone;
  InterpObject(clone, second, weight);
  result = clone;
  return true;
}

bool QXBodyMorph::InterpObject(NiAVObject* a, NiAVObject* b, float weight) {
  if (!a || !b) return true;
  NiGeometry* geometryA = a->IsGeometry();
  NiGeometry* geometryB = b->IsGeometry();
  if (geometryA && geometryB) {
    InterpGeometry(geometryA, geometryB, weight);
    return true;
  }
  NiNode* nodeA = a->IsNode();
  NiNode* nodeB = b->IsNode();
  // A geometry paired with a node, or a pair of some other kind, leaves the object in a as it is.
  if (!nodeA || !nodeB) return true;
  const uint32_t countA = nodeA->GetArrayCount();
  const uint32_t countB = nodeB->GetArrayCount();
  if (countA != countB) {
    ReportWarning(WarningCategory::Models,
                  "QXBodyMorph::InterpObject() Node Array sizes between morph models don't match. '%s' (%d), '%s' (%d)",
                  a->GetName().c_str() ? a->GetName().c_str() : "", static_cast<int>(countA),
                  b->GetName().c_str() ? b->GetName().c_str() : "", static_cast<int>(countB));
  }
  const uint32_t common = std::min(countA, countB);
  // Children are matched by slot, not by name. An empty slot on either side is handled by the null
  // test at the top, and children of a beyond the common count stay unblended.
  for (uint32_t i = 0; i < common; ++i) InterpObject(nodeA->GetAt(i), nodeB->GetAt(i), weight);
  return true;
}

void QXBodyMorph::InterpGeometry(NiGeometry* a, NiGeometry* b, float weight) {
  if (!a) return;
  NiGeometryData* data = a->GetModelData();
  if (!data) return;
  NiSkinInstance* skin = a->GetSkinInstance();
  // A skin without partitions counts as unskinned here, and its vertices are blended by plain
  // index.
  const bool skinned = skin && skin->GetSkinPartition();
  NiAdditionalGeometryData* additional = data->GetAdditionalGeometryData();
  // Packed data holds the vertices in the renderer's own form: such a shape is left alone.
  if (skinned && additional && additional->IsPacked()) return;

  // The copy must be in place before any vertex is written, or other models using the same data
  // would change too. If copying fails, the shape keeps its shared data and is not blended.
  NiGeometryDataPtr copy = CopyGeometryData(data);
  if (!copy) return;
  a->SetModelData(copy);

  if (skinned) {
    NiCloningProcess process;
    NiPointer<NiObject> skinClone = skin->CreateClone(process);
    auto* newSkin = NiDynamicCast<NiSkinInstance>(static_cast<NiObject*>(skinClone));
    NiPointer<NiObject> partition = skin->GetSkinPartition()->CreateClone(process);
    // Skin instance and partition are replaced together or not at all. If one clone is missing, a
    // keeps its old skin and the vertices are still blended.
    if (newSkin && partition) {
      newSkin->SetSkinPartition(static_cast<NiSkinPartition*>(static_cast<NiObject*>(partition)));
      a->SetSkinInstance(newSkin);
    }
    InterpSkinnedGeometryUnPacked(a, b, weight);
    return;
  }
  InterpUnskinnedGeometry(a, b, weight);
}

void QXBodyMorph::InterpUnskinnedGeometry(NiGeometry* a, NiGeometry* b, float weight) {
  // A weight that is not a number fails this test as well, so it cannot spread into the vertices.
  if (!a || !b || !IsUsableWeight(weight)) return;
  NiGeometryData* dataA = a->GetModelData();
  NiGeometryData* dataB = b->GetModelData();
  // With one data object on both sides there is nothing to blend, and the write and read locks
  // below would fall on the same object.
  if (!dataA || !dataB || dataA == dataB) return;
  if (!dataA->LockData(true)) return;
  if (!dataB->LockData(false)) {
    // The write lock on the first data is already held here and has to be given back, with the
    // same argument it was taken with.
    dataA->UnlockData(true);
    return;
  }
  NiPoint3* verticesA = dataA->GetVertices();
  // Going through a const pointer selects the const accessor for the data that is only read.
  const NiPoint3* verticesB = static_cast<const NiGeometryData*>(dataB)->GetVertices();
  // If a has 100 vertices and b has 80, the last 20 of a keep their positions.
  const uint32_t common = std::min<uint32_t>(dataA->GetVertexCount(), dataB->GetVertexCount());
  if (verticesA && verticesB) {
    for (uint32_t i = 0; i < common; ++i) verticesA[i] = Blend(verticesA[i], verticesB[i], weight);
  }
  dataB->UnlockData(false);
  dataA->UnlockData(true);
}

void QXBodyMorph::InterpSkinnedGeometryUnPacked(NiGeometry* a, NiGeometry* b, float weight, uint32_t partitionMask) {
  if (!a || !b || !IsUsableWeight(weight)) return;
  NiGeometryData* dataA = a->GetModelData();
  NiGeometryData* dataB = b->GetModelData();
  if (!dataA || !dataB || dataA == dataB) return;
  NiPoint3* verticesA = dataA->GetVertices();
  const NiPoint3* verticesB = static_cast<const NiGeometryData*>(dataB)->GetVertices();
  if (!verticesA || !verticesB) return;
  const uint32_t vertexCountA = dataA->GetVertexCount();
  const uint32_t vertexCountB = dataB->GetVertexCount();
  if (vertexCountA != vertexCountB) {
    ReportWarning(WarningCategory::Models,
                  "QXBodyMorph::InterpSkinnedGeometryUnPacked() Model vertex counts between morph models don't match. "
                  "'%s' (%d), '%s' (%d)",
                  a->GetName().c_str() ? a->GetName().c_str() : "", static_cast<int>(vertexCountA),
                  b->GetName().c_str() ? b->GetName().c_str() : "", static_cast<int>(vertexCountB));
  }
  NiSkinInstance* skinA = a->GetSkinInstance();
  NiSkinInstance* skinB = b->GetSkinInstance();
  NiSkinPartition* partitionsA = skinA ? skinA->GetSkinPartition() : nullptr;
  NiSkinPartition* partitionsB = skinB ? skinB->GetSkinPartition() : nullptr;
  if (!partitionsA || !partitionsB) return;
  const uint32_t countA = partitionsA->GetPartitionCount();
  const uint32_t countB = partitionsB->GetPartitionCount();
  if (countA != countB) {
    ReportWarning(WarningCategory::Models,
                  "QXBodyMorph::InterpSkinnedGeometryUnPacked() Skin partition counts between morph models don't "
                  "match. '%s' (%d), '%s' (%d)",
                  a->GetName().c_str() ? a->GetName().c_str() : "", static_cast<int>(countA),
                  b->GetName().c_str() ? b->GetName().c_str() : "", static_cast<int>(countB));
  }
  if (!dataA->LockData(true)) return;
  if (!dataB->LockData(false)) {
    dataA->UnlockData(true);
    return;
  }
  const uint32_t common = std::min(countA, countB);
  for (uint32_t p = 0; p < common; ++p) {
    // The mask has 32 bits, and shifting by 32 or more is undefined, so partitions from 32 on are
    // blended whatever the mask says. Mask 0x5 selects partitions 0 and 2 among the first 32.
    if (p < 32 && !(partitionMask & (1u << p))) continue;
    const NiSkinPartition::Partition* partA = partitionsA->GetPartition(p);
    const NiSkinPartition::Partition* partB = partitionsB->GetPartition(p);
    // Only the vertices both partitions map, inside both vertex arrays.
    const uint32_t mapped = std::min<uint32_t>(partA->GetVertexCount(), partB->GetVertexCount());
    for (uint32_t j = 0; j < mapped; ++j) {
      // Vertices are paired by their place in the partition maps, not by their index in the data:
      // if entry 0 is 4 in one map and 5 in the other, vertex 4 of a blends with vertex 5 of b.
      const uint16_t indexA = partA->m_pusVertexMap[j];
      const uint16_t indexB = partB->m_pusVertexMap[j];
      // The vertex counts may differ after the warning above, so each index is checked against its
      // own array.
      if (indexA >= vertexCountA || indexB >= vertexCountB) continue;
      verticesA[indexA] = Blend(verticesA[indexA], verticesB[indexB], weight);
    }
  }
  dataB->UnlockData(false);
  dataA->UnlockData(true);
}
