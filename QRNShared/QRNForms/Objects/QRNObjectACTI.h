#pragma once
// QRNObjectACTI: an activator. This is the part the built-in forms and the
// editor's water geometry check need; the record is kept as read until the
// class reads its own sub-records.

#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

class QRNObjectACTI : public QRNBoundObject {
 public:
  QRNObjectACTI() : QRNBoundObject(kFormTypeACTI) {}

  // The water form the activator names (not owned); null without one. Set
  // by code until the activator reads its record.
  QRNForm* GetWaterForm() const { return m_waterForm; }
  void SetWaterForm(QRNForm* water) { m_waterForm = water; }

 private:
  QRNForm* m_waterForm = nullptr;
};
