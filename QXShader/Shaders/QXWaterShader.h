#pragma once
// QXWaterShader: the shader of water passes (technique IDs 0x4A800072 to
// 0x4A801871, the ID less 0x4A800072 being the program key). Here its
// technique names.

#include <cstddef>
#include <cstdint>

#include "QXShader/QXShader.h"

class QXWaterShader : public QXShader {
 public:
  // "QXWater", Vc, NTex, Va, Int, Disp, Cube or Refl, Refr, Dpth and the mode part.
  static void GetTechniqueName(uint32_t key, char* buffer, size_t size);
};
