#pragma once
// QXEffectShader: the shader of effect passes (technique IDs 0x4000002C to
// 0x4800002B, the ID less 0x4000002C being the technique bits). Here its
// technique names.

#include <cstddef>
#include <cstdint>

#include "QXShader/QXShader.h"

class QXEffectShader : public QXShader {
 public:
  // "QXEffect" and the name parts of the set bits in display order.
  static void GetTechniqueName(uint32_t bits, char* buffer, size_t size);
};
