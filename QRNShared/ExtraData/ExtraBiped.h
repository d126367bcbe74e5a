#pragma once
// ExtraBiped (extra type 17): the biped object of an actor reference, held
// with a count. The count is taken at construction and released with the
// extra. Two extras never count as different.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QRNShared/misc/BipedAnim.h"

class ExtraBiped : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraBiped;
  explicit ExtraBiped(const BipedAnimPtr& biped = BipedAnimPtr()) : QXExtraData(kExtraBiped), m_biped(biped) {}
  ~ExtraBiped() override { m_biped.Release(); }

  BipedAnimPtr& GetBiped() { return m_biped; }
  const BipedAnimPtr& GetBiped() const { return m_biped; }

 private:
  BipedAnimPtr m_biped;
};
