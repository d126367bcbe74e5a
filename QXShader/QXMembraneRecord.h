#pragma once
// QXMembraneRecord: a shader property's auxiliary record, the membrane
// effect's values (the effect shader's membrane set-up reads them; the
// lighting property draws a membrane overlay when one is set). Reference
// counted by hand: the property holds one reference and releases it on
// destruction. Render thread, or the thread that sets it before the model
// is shown.

#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTexture.h"

struct QXMembraneRecord {
  uint32_t m_uiRefCount = 0;
  uint32_t m_uiReserved0 = 0;
  NiPointer<NiTexture> m_spFillTexture;
  NiPointer<NiTexture> m_spGrayscaleTexture;
  // Non-zero: the model's own passes become overlays under the membrane
  // (and it casts and receives no shadow).
  uint32_t m_uiCounter = 0;
  uint32_t m_uiReserved1 = 0;
  float m_afFillColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float m_afRimColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float m_fColorScale = 1.0f;
  uint32_t m_auiReserved2[2] = {0, 0};
  float m_afTexcoordOffset[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  float m_fMembraneValue = 0.0f;
  uint32_t m_auiReserved3[2] = {0, 0};
  // The kit's alpha-function numbers; a source blend of 0 draws additively.
  int32_t m_iSourceBlend = 6;
  int32_t m_iDestinationBlend = 7;
  // Greyscale to colour, greyscale to alpha, ignore the texture's alpha,
  // projected texture coordinates, alpha test off (0: on where the data
  // asks for it), lighting.
  uint8_t m_aucSwitches[6] = {0, 0, 0, 0, 1, 0};
  // The alpha-test reference of the membrane's utility passes (0-255).
  uint8_t m_ucAlphaReference = 0;

  void AddRef() { ++m_uiRefCount; }
  // Asserts "Bad refcount" for a record whose count is already 0; frees it at 0.
  void Release();
};
