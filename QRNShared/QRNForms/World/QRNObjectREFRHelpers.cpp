// Small helpers of a placed reference: its angles from a rotation matrix,
// the test of a bit of its body-part flags and its well-known nodes.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/ExtraData/ExtraBodyPartFlags.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/FixedStrings.h"
#include "QXMain/MatrixToAngles.h"

void QRNObjectREFR::SetAngleFromMatrix(const NiMatrix3& rotation) {
  NiPoint3 angles;
  MatrixToAngles(rotation, angles);
  m_angle = QRNPoint3{angles.x, angles.y, angles.z};
}

bool QRNObjectREFR::HasExtra92Bit(uint32_t bit) const {
  const ExtraBodyPartFlags* flags = m_extraData->Find<ExtraBodyPartFlags>();
  return flags != nullptr && bit < 16 && (flags->GetValue() & (1u << bit)) != 0;
}

NiAVObject* QRNObjectREFR::FindNamed3DNode(uint32_t nameIndex) const {
  return FixedStrings::GetSingleton().FindNode(Get3D(), nameIndex);
}
