#pragma once
// QXLightingShader: the shader of lit passes (technique IDs 0x4800002D to
// 0x4A80002C, the ID less 0x4800002D being a 27-bit technique). Here its
// technique names.

#include <cstddef>
#include <cstdint>

#include "QXShader/QXShader.h"

class QXLightingShader : public QXShader {
 public:
  // "QXLighting%dSh%d" (point and shadow-light counts), the bit parts, the feature's part.
  static void GetTechniqueName(uint32_t technique, char* buffer, size_t size);
  // The feature's name part ("?" for 10, 17 and above 19; "" for 0).
  static const char* GetFeatureName(uint32_t feature);
};
