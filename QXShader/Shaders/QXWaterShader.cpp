#include "QXShader/Shaders/QXWaterShader.h"

#include "QXShader/Shaders/QXTechniqueNameBuilder.h"

void QXWaterShader::GetTechniqueName(uint32_t key, char* buffer, size_t size) {
  QXTechniqueNameBuilder name(buffer, size, "QXWater");
  if (key & 0x1) name.Append("Vc");
  if (key & 0x2) name.Append("NTex");
  if (key & 0x80) name.Append("Va");
  if (key & 0x20) name.Append("Int");
  if (key & 0x40) name.Append("Disp");
  if (key & 0x4) name.Append((key & 0x100) ? "Cube" : "Refl");
  if (key & 0x8) name.Append("Refr");
  if (key & 0x10) name.Append("Dpth");
  const uint32_t mode = (key >> 9) & 0xF;
  if (mode >= 1 && mode <= 7) {
    name.Append("Specular");
  } else if (mode == 8) {
    name.Append("Underwater");
  } else if (mode == 9) {
    name.Append("LOD");
  } else if (mode == 10) {
    name.Append("Stencil");
  } else if (mode == 11) {
    name.Append("Simple");
  }
}
