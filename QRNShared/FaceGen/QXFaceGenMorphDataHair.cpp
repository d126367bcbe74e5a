/*
 * Hair takes differential morph 0 by position, whatever its name; statistical morphs are not
 * looked at.
 */
#include "QRNShared/FaceGen/QXFaceGenMorphDataHair.h"

const NiRTTI QXFaceGenMorphDataHair::ms_RTTI("QXFaceGenMorphDataHair", &QXFaceGenMorphData::ms_RTTI);

QXFaceGenMorphDataHair::QXFaceGenMorphDataHair(const QXFaceGenDB::TRI::Arrays& arrays) : QXFaceGenMorphData(arrays) {
  if (arrays.m_diffMorphs.GetSize() != 0) m_morph = 0;
}
