#pragma once
// QXFaceGenModel: a head part's geometry loaded once (cached by the FaceGen
// manager by model path) and copied into every head that uses it. Its model
// data (loaded node, its first geometry, the morph TRI read for that
// geometry's vertex count, the TRI whose named morph was applied last) is
// shared with the model's copies; a busy flag taken by compare-and-exchange
// guards it, and a caller that does not get the flag gives up. Copies carry
// "FMD" (back to this model) and "FOD" (their own base shape).

#include <cstdint>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "QRNShared/FaceGen/QXFaceGenDB.h"

class QXFaceGenMorphData;
class QXFixedString;

class QXFaceGenModel : public NiRefObject {
 public:
  // Shared by a model and the models made from it; own count.
  class ModelData {
   public:
    ModelData() = default;
    ~ModelData();
    ModelData(const ModelData&) = delete;
    ModelData& operator=(const ModelData&) = delete;
    void IncRef() { __atomic_add_fetch(&m_refCount, 1, __ATOMIC_SEQ_CST); }
    void DecRef();

    NiPointer<NiNode> m_node;
    NiPointer<NiGeometry> m_geometry;
    QXFaceGenDB::TRI::TriData* m_tri = nullptr;        // counted
    QXFaceGenDB::TRI::TriData* m_lastMorphs = nullptr;  // counted: the TRI of the last named morph

   private:
    uint32_t m_refCount = 0;
  };

  QXFaceGenModel() = default;
  // A model sharing other's model data (the manager stores such a copy).
  explicit QXFaceGenModel(const QXFaceGenModel& other);
  ~QXFaceGenModel() override;
  QXFaceGenModel& operator=(const QXFaceGenModel&) = delete;

  bool HasModelData() const { return m_data != nullptr; }
  bool HasMesh() const { return m_data != nullptr && m_data->m_geometry != nullptr; }
  NiGeometry* GetGeometry() const { return m_data != nullptr ? static_cast<NiGeometry*>(m_data->m_geometry) : nullptr; }
  QXFaceGenDB::TRI::TriData* GetTriData() const { return m_data != nullptr ? m_data->m_tri : nullptr; }
  // Gives the model data this TRI entry (counted; a model without data gets empty data first).
  void SetTriData(QXFaceGenDB::TRI::TriData* tri);

  // Loads "Meshes\" + modelPath through the model database, takes its first
  // geometry child and, with a TRI path, the TRI for that geometry's vertex
  // count. True at once when the model already has a mesh; false (reported)
  // when the model cannot be loaded or holds no geometry.
  [[nodiscard]] bool LoadModelMesh(const char* modelPath, const char* triPath, bool hair);
  // A clone of the model's geometry with its own geometry data, skin data and
  // material, "FOD" when the model has a TRI, and "FMD" for this model.
  [[nodiscard]] bool CopyToNode(NiPointer<NiGeometry>& out);
  // Applies the morph of that name from triPath (read for geometry's vertex
  // count) to geometry's base shape or displayed vertices. True when found.
  bool ApplyMorphByName(const QXFixedString& name, const char* triPath, NiGeometry* geometry, float weight,
                        bool toBase);
  // CopyToNode, then with a TRI path the named morph applied to the base.
  bool CopyToNodeAndApplyMorph(const QXFixedString& name, const char* triPath, NiPointer<NiGeometry>& out,
                               float weight);
  // The morph data of the model's TRI; null when there is none or the model is busy.
  const QXFaceGenMorphData* GetMorphData();
  // Drops the model data (loaded again on next use) unless the model is busy.
  void ReleaseMeshData();

 private:
  bool TryTake() {
    uint32_t expected = 0;
    return __atomic_compare_exchange_n(&m_busy, &expected, 1u, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED);
  }
  void Free() { __atomic_store_n(&m_busy, 0u, __ATOMIC_RELEASE); }
  void Replace(ModelData* data);

  ModelData* m_data = nullptr;  // counted
  uint32_t m_busy = 0;
};

using QXFaceGenModelPtr = NiPointer<QXFaceGenModel>;
