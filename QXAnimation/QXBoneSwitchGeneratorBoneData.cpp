/*
 * Links a bone switch child to its generator and counted weights; the destructor releases the
 * weights.
 */
#include "QXAnimation/QXBoneSwitchGeneratorBoneData.h"

QXBoneSwitchGeneratorBoneData::~QXBoneSwitchGeneratorBoneData() { SetBoneWeight(nullptr); }

void QXBoneSwitchGeneratorBoneData::Read(hkxMemberReader& reader) {
  m_pGenerator = reader.Link<hkbGenerator>("pGenerator");
  SetBoneWeight(reader.Link<hkbBoneWeightArray>("spBoneWeight"));
}
