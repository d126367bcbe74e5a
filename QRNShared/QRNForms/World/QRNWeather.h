#pragma once
// QRNWeather: a weather, as far as the built-in "DefaultWeather" needs it.
// Its default values (cloud layers, colours) come with the weather class;
// here SetDefaults only records that the defaults were asked for. The record
// is kept as read until the class reads its own sub-records.

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class QRNWeather : public QRNPlaceholderForm {
 public:
  QRNWeather() : QRNPlaceholderForm(kFormTypeWTHR) {}

  void SetDefaults() { m_hasDefaults = true; }
  bool HasDefaults() const { return m_hasDefaults; }

 private:
  bool m_hasDefaults = false;
};
