#pragma once
// VLTAddonNode: an addon node form (type 94), as far as the data handler's
// index table needs it: its addon index (-1 for none). The record is kept as
// read until the class reads its own sub-records.

#include <cstdint>

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class VLTAddonNode : public QRNPlaceholderForm {
 public:
  VLTAddonNode() : QRNPlaceholderForm(kFormTypeADDN) {}

  int32_t GetAddonIndex() const { return m_addonIndex; }
  void SetAddonIndex(int32_t index) { m_addonIndex = index; }

 private:
  int32_t m_addonIndex = -1;
};
