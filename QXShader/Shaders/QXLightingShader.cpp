#include "QXShader/Shaders/QXLightingShader.h"

#include <cstdio>

#include "QXShader/Shaders/QXTechniqueNameBuilder.h"

const char* QXLightingShader::GetFeatureName(uint32_t feature) {
  // Feature 12 is the two-character tree word shared with the tree form's type name.
  static constexpr const char* kFeatures[20] = {
      "",       "Envmap",  "Glowmap",   "Parallax", "Facegen", "FacegenRGBTint",         "Hair",
      "ParallaxOcc", "MTLand", "LODLand", "?",      "MultiLayerParallax", "树木", "LODObj", "MultiIndexTriShapeSnow",
      "LODObjHD", "Eye",   "?",         "LODLandNoise", "MTLandLODBlend"};
  return feature < 20 ? kFeatures[feature] : "?";
}

void QXLightingShader::GetTechniqueName(uint32_t technique, char* buffer, size_t size) {
  char start[32];
  std::snprintf(start, sizeof(start), "QXLighting%dSh%d", static_cast<int>((technique >> 4) & 7),
                static_cast<int>((technique >> 7) & 7));
  QXTechniqueNameBuilder name(buffer, size, start);
  struct Part {
    uint32_t m_bit;
    const char* m_name;
  };
  static constexpr Part kParts[] = {{0x1, "Vc"},      {0x2, "Sk"},    {0x4, "Msn"},      {0x8, "Pt"},
                                    {0x400, "Spc"},   {0x800, "Sss"}, {0x4000, "Shd"},   {0x8000, "DfSh"},
                                    {0x1000, "Rim"},  {0x2000, "Bk"}, {0x10000, "Projuv"}, {0x40000, "Aspc"},
                                    {0x80000, "Wmap"}, {0x100000, "Msnspu"}};
  for (const Part& part : kParts) {
    if (technique & part.m_bit) name.Append(part.m_name);
  }
  name.Append(GetFeatureName((technique >> 21) & 0x3F));
}
