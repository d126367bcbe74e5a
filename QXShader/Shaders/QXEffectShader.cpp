#include "QXShader/Shaders/QXEffectShader.h"

#include "QXShader/Shaders/QXTechniqueNameBuilder.h"

void QXEffectShader::GetTechniqueName(uint32_t bits, char* buffer, size_t size) {
  struct Part {
    uint32_t m_bit;
    const char* m_name;
  };
  // The BLOOD part is the two-character word the effect name table uses.
  static constexpr Part kFirst[] = {{0x1, "Vc"},     {0x100, "I"},     {0x80, "Tex"},     {0x8, "Sk"},
                                    {0x10, "N"},     {0x20, "BT"},     {0x40, "Pt"},      {0x200, "Fo"},
                                    {0x800, "Ab"},   {0x1000, "Mb"},   {0x2000, "Ptcl"},  {0x4000, "Sptcl"},
                                    {0x8000, "血液"}, {0x10000, "Mem"}, {0x20000, "Lit"},  {0x40000, "Projuv"},
                                    {0x80000, "Soft"}};
  static constexpr Part kLast[] = {{0x400000, "Notexa"}, {0x800000, "Mbdecal"}, {0x1000000, "At"}, {0x2000000, "Sky"}};
  QXTechniqueNameBuilder name(buffer, size, "QXEffect");
  for (const Part& part : kFirst) {
    if (bits & part.m_bit) name.Append(part.m_name);
  }
  const bool color = (bits & 0x100000) != 0, alpha = (bits & 0x200000) != 0;
  if (color && alpha) {
    name.Append("Grayca");
  } else if (color) {
    name.Append("Grayc");
  } else if (alpha) {
    name.Append("Graya");
  }
  for (const Part& part : kLast) {
    if (bits & part.m_bit) name.Append(part.m_name);
  }
}
