#pragma once
// QRNClimate: a climate, as far as the built-in "DefaultClimate" needs it:
// its sun, sun glare and sky model paths and the form IDs of its weathers.
// The record is kept as read until the class reads its own sub-records.

#include <cstdint>

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXFixedString.h"

class QRNClimate : public QRNPlaceholderForm {
 public:
  static constexpr uint32_t kDefaultWeatherID = 0x15E;

  QRNClimate() : QRNPlaceholderForm(kFormTypeCLMT) {}

  // "Sky\Sun.dds", "Sky\SunGlare.dds", "Sky\Stars.nif" and the default weather in the weather list.
  void SetDefaults() {
    m_sunTexture.AssignCaseSensitive("Sky\\Sun.dds");
    m_sunGlareTexture.AssignCaseSensitive("Sky\\SunGlare.dds");
    m_skyModel.AssignCaseSensitive("Sky\\Stars.nif");
    m_weatherIDs.Clear(true);
    m_weatherIDs.Add(kDefaultWeatherID);
  }
  const char* GetSunTexture() const { return m_sunTexture.c_str(); }
  const char* GetSunGlareTexture() const { return m_sunGlareTexture.c_str(); }
  const char* GetSkyModel() const { return m_skyModel.c_str(); }
  const QXTArray<uint32_t>& GetWeatherIDs() const { return m_weatherIDs; }

 private:
  QXFixedString m_sunTexture;
  QXFixedString m_sunGlareTexture;
  QXFixedString m_skyModel;
  QXTArray<uint32_t> m_weatherIDs;
};
