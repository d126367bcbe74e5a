#pragma once
// VLTApparatus: an alchemy apparatus (form type 33, record APPA): a misc
// item with a quality and a description and no keywords.
//
// Record, after EDID, VMAD and OBND: FULL; MODL, MODT, MODS; ICON; MICO; the
// destruction sub-records; YNAM, ZNAM; QUAL 4 (always); DESC; DATA 8 (value,
// weight). UI thread.

#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/FormComponents/QRNQualityForm.h"
#include "QRNShared/QRNForms/Objects/QRNObjectMISC.h"

class VLTApparatus : public QRNObjectMISC, public QRNQualityForm, public QRNDescription {
 public:
  VLTApparatus();

  // Keywords in the record are skipped: an apparatus keeps none.
  bool Load(QRNFile* file) override;
  void SaveData() override;
};
