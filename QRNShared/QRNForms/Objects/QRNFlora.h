#pragma once
// QRNFlora: a harvestable plant (form type 39, record FLOR): an activator
// with a produce component (produce item, harvest sound, the four seasons'
// chances).
//
// Record: the activator's sub-records, then PFIG 4 (produce item), SNAM 4
// (harvest sound) and PFPC 4 (spring, summer, autumn, winter). A flora's SNAM
// is always its harvest sound, never the activator's looping sound. UI thread.

#include "QRNShared/FormComponents/QRNProduceForm.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"

class QRNFlora : public QRNObjectACTI, public QRNProduceForm {
 public:
  QRNFlora();
  ~QRNFlora() override;

  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The activator's references, then the produce item and harvest sound.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
};
