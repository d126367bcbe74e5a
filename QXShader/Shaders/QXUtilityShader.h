#pragma once
// QXUtilityShader: the shader of depth, shadow-map, shadow-mask, normal and
// debug passes (technique ID = descriptor + 43). Here its technique names.

#include <cstddef>
#include <cstdint>

#include "QXShader/QXShader.h"

class QXUtilityShader : public QXShader {
 public:
  // "QXUtility" and the name parts of the descriptor's set bits, in bit order.
  static void GetTechniqueName(uint32_t descriptor, char* buffer, size_t size);
};
