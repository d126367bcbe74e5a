#pragma once
// ExtraEditorRefMoveData (extra type 75): the editor's record of a move in
// progress: rotation, position and a second position. Two extras never count
// as different.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraEditorRefMoveData : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraEditorRefMoveData;
  // From a reference, the rotation and both positions are copied; from null nothing is set.
  explicit ExtraEditorRefMoveData(const QRNObjectREFR* reference) : QXExtraData(kExtraEditorRefMoveData) {
    if (reference != nullptr) {
      m_rotation = reference->GetAngle();
      m_position = reference->GetPosition();
      m_secondPosition = reference->GetPosition();
    }
  }
  QRNPoint3 m_rotation;
  QRNPoint3 m_position;
  QRNPoint3 m_secondPosition;
};
