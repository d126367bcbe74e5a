#include "QXShader/Shaders/QXUtilityShader.h"

#include "QXShader/Shaders/QXTechniqueNameBuilder.h"

void QXUtilityShader::GetTechniqueName(uint32_t descriptor, char* buffer, size_t size) {
  static constexpr const char* kParts[30] = {
      "Vc",   "T",     "Sk",     "N",      "BT",    "Pt",      "L",           "",          "At",        "Llod",
      "Norm", "NFall", "NClamp", "NClear", "Depth", "Sm",      "Smclamp",     "Smpb",      "DbgCol",    "Pssm",
      "SilCol", "GryMsk", "Shdwmsk", "ShdwmskSpot", "ShdwmskPb", "ShdwmskDpb", "BaseTex", "", "", "FogOfWar"};
  QXTechniqueNameBuilder name(buffer, size, "QXUtility");
  for (uint32_t bit = 0; bit < 30; ++bit) {
    if (descriptor & (1u << bit)) name.Append(kParts[bit]);
  }
}
