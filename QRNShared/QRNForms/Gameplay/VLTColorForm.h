#pragma once
// VLTColorForm: a colour form (form type 133, record CLFM) as far as the
// NPCs' faces need it: its colour. The record is kept as read until the
// class reads its own sub-records, so the colour is read from the kept CNAM
// sub-record (one u32, bytes R, G, B, A from the lowest). UI thread.

#include <cstdint>

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class VLTColorForm : public QRNPlaceholderForm {
 public:
  VLTColorForm() : QRNPlaceholderForm(kFormTypeCLFM) {}

  // The colour of a colour form; false (color untouched) for anything else or
  // a colour form without a whole CNAM.
  static bool GetColor(const QRNForm* form, uint32_t* color);
  // The colour, or fallback when there is none.
  static uint32_t GetColorOr(const QRNForm* form, uint32_t fallback);
};
