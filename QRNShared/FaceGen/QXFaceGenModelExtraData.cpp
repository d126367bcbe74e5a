/*
 * Ties a geometry in a head to its source model and gathers what a morph needs to write to it.
 * Both extra data items are looked up by names held in one shared pair, so SetExtraDataNames(true)
 * has to run before items are created or searched for. GetHeadMorphData follows the link to the
 * morphs, and DescribeFaceGenTarget supplies the arrays they change.
 */
#include "QRNShared/FaceGen/QXFaceGenModelExtraData.h"

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "QRNShared/FaceGen/QXFaceGenBaseMorphExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenMorphDataHead.h"

const NiRTTI QXFaceGenModelExtraData::ms_RTTI("QXFaceGenModelExtraData", &NiExtraData::ms_RTTI);

// The name is read at construction, so an item made before the names are set does not get "FMD".
QXFaceGenModelExtraData::QXFaceGenModelExtraData(QXFaceGenModel* model)
    : NiExtraData(GetModelName()), m_model(model) {}

QXFaceGenModelExtraData::~QXFaceGenModelExtraData() = default;

const QXFixedString& QXFaceGenModelExtraData::GetBoneName(uint32_t index) const {
  // A static empty name, because the function returns a reference that must outlive the call.
  static const QXFixedString s_empty;
  return index < kBoneNameCount ? m_boneNames[index] : s_empty;
}

void QXFaceGenModelExtraData::SetBoneName(uint32_t index, const QXFixedString& name) {
  if (index < kBoneNameCount) m_boneNames[index] = name;
}

namespace {

NiFixedString& FaceGenExtraDataName(int which) {
  // Built on first use, so the names do not depend on the order in which static objects are
  // initialised.
  static NiFixedString s_names[2];
  return s_names[which];
}

}  // namespace

void QXFaceGenModelExtraData::SetExtraDataNames(bool set) {
  FaceGenExtraDataName(0) = set ? NiFixedString("FMD") : NiFixedString();
  FaceGenExtraDataName(1) = set ? NiFixedString("FOD") : NiFixedString();
}

const NiFixedString& QXFaceGenModelExtraData::GetModelName() { return FaceGenExtraDataName(0); }

const NiFixedString& QXFaceGenModelExtraData::GetBaseMorphName() { return FaceGenExtraDataName(1); }

QXFaceGenModelExtraData* QXFaceGenModelExtraData::Find(const NiGeometry* geometry) {
  if (geometry == nullptr) return nullptr;
  return NiDynamicCast<QXFaceGenModelExtraData>(geometry->FindExtraData(GetModelName()));
}

// Null can also mean that the model is busy at the moment, not just that it lacks head morphs.
const QXFaceGenMorphDataHead* GetHeadMorphData(const NiGeometry* geometry) {
  const QXFaceGenModelExtraData* model = QXFaceGenModelExtraData::Find(geometry);
  if (model == nullptr || model->GetModel() == nullptr) return nullptr;
  const QXFaceGenMorphData* data = model->GetModel()->GetMorphData();
  if (data == nullptr || !data->IsHead()) return nullptr;
  return static_cast<const QXFaceGenMorphDataHead*>(data);
}

// A geometry without "FOD" still succeeds, with a null base and zero counts, which the morph
// functions check. The pointers refer to the live arrays, so use the target only while the
// geometry data stays locked and in place.
bool DescribeFaceGenTarget(NiGeometry* geometry, FaceGenMorphTarget& target) {
  NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
  if (data == nullptr) return false;
  QXFaceGenBaseMorphExtraData* base = QXFaceGenBaseMorphExtraData::Find(geometry);
  NiPoint3* positions = data->GetVertices();
  target.m_positions = positions != nullptr ? &positions->x : nullptr;
  // The stride counts floats, not bytes: three packed floats of 4 bytes give 12 / 4 = 3.
  target.m_stride = sizeof(NiPoint3) / sizeof(float);
  target.m_vertexCount = positions != nullptr ? data->GetVertexCount() : 0;
  target.m_base = base != nullptr ? base->GetVertices() : nullptr;
  target.m_baseCount = base != nullptr ? base->GetBaseCount() : 0;
  target.m_totalCount = base != nullptr ? base->GetTotalCount() : 0;
  return true;
}
