#pragma once
// QXFaceGenMorphDataHair: hair follows the head through its first
// differential morph; the slot is 0 when there is one, else 255.

#include "QRNShared/FaceGen/QXFaceGenMorphData.h"

class QXFaceGenMorphDataHair : public QXFaceGenMorphData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  explicit QXFaceGenMorphDataHair(const QXFaceGenDB::TRI::Arrays& arrays);
  uint8_t GetMorph() const { return m_morph; }
  void Apply(FaceGenMorphTarget& target, float weight, bool toBase) const {
    ApplySlot(m_morph, target, weight, toBase);
  }

 private:
  uint8_t m_morph = kNoMorph;
};
