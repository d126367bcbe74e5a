/*
 * Answers size queries from the renderer's data, so both dimensions are 0 until SetRendererData
 * supplies some, and provides one shared set of default preferences.
 */
#include "Platform/Gamebryo/NiTexture.h"

const NiRTTI NiTexture::ms_RTTI("NiTexture", &NiObjectNET::ms_RTTI);

const NiTexture::FormatPrefs& NiTexture::GetDefaultFormatPrefs() {
  static const FormatPrefs s_defaults;
  return s_defaults;
}

uint32_t NiTexture::GetWidth() const { return m_pkRendererData ? m_pkRendererData->GetWidth() : 0; }

uint32_t NiTexture::GetHeight() const { return m_pkRendererData ? m_pkRendererData->GetHeight() : 0; }
