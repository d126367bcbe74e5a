#include "QRNShared/FaceGen/QXFaceGenModelExtraData.h"

#include "Platform/Gamebryo/NiGeometry.h"
#include "QRNShared/FaceGen/QXFaceGenMorphDataHead.h"

const NiRTTI QXFaceGenModelExtraData::ms_RTTI("QXFaceGenModelExtraData", &NiExtraData::ms_RTTI);

QXFaceGenModelExtraData::QXFaceGenModelExtraData(QXFaceGenDB::TRI::TriData* tri)
    : NiExtraData(GetModelName()), m_tri(tri) {
  if (m_tri != nullptr) m_tri->IncRef();
}

QXFaceGenModelExtraData::~QXFaceGenModelExtraData() {
  if (m_tri != nullptr) m_tri->DecRef();
}

const QXFixedString& QXFaceGenModelExtraData::GetBoneName(uint32_t index) const {
  static const QXFixedString s_empty;
  return index < kBoneNameCount ? m_boneNames[index] : s_empty;
}

void QXFaceGenModelExtraData::SetBoneName(uint32_t index, const QXFixedString& name) {
  if (index < kBoneNameCount) m_boneNames[index] = name;
}

const NiFixedString& QXFaceGenModelExtraData::GetModelName() {
  static const NiFixedString s_name("FMD");
  return s_name;
}

const NiFixedString& QXFaceGenModelExtraData::GetBaseMorphName() {
  static const NiFixedString s_name("FOD");
  return s_name;
}

QXFaceGenModelExtraData* QXFaceGenModelExtraData::Find(const NiGeometry* geometry) {
  if (geometry == nullptr) return nullptr;
  return NiDynamicCast<QXFaceGenModelExtraData>(geometry->FindExtraData(GetModelName()));
}

const QXFaceGenMorphDataHead* GetHeadMorphData(const NiGeometry* geometry) {
  const QXFaceGenModelExtraData* model = QXFaceGenModelExtraData::Find(geometry);
  if (model == nullptr || model->GetTriData() == nullptr) return nullptr;
  const QXFaceGenMorphData* data = model->GetTriData()->GetMorphData();
  if (data == nullptr || !data->IsHead()) return nullptr;
  return static_cast<const QXFaceGenMorphDataHead*>(data);
}
