#pragma once
// EffectSetting (form type 18, record MGEF): a magic effect with its full
// name. This is the part the editor shell's lists read; the effect's data
// comes with the magic module. UI thread.

#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class EffectSetting : public QRNPlaceholderForm, public QRNFullName {
 public:
  EffectSetting() : QRNPlaceholderForm(kFormTypeMGEF) {}
  // The full-name component's name.
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
};
