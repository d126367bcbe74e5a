/*
 * Reads a blender's settings and lists its children's generators.
 */
#include "Platform/Havok/hkbBlenderGenerator.h"

// Counts empty entries too, so it can exceed what GetChildren adds: three children, one without a
// generator, give 3 here and 2 there.
int hkbBlenderGenerator::GetMaxNumChildren(uint32_t /*flags*/) const { return int(m_children.size()); }

void hkbBlenderGenerator::GetChildren(uint32_t /*flags*/, std::vector<hkbNode*>& out) const {
  for (const hkbBlenderGeneratorChild* child : m_children)
    if (child != nullptr && child->m_generator != nullptr) out.push_back(child->m_generator);
}

void hkbBlenderGenerator::Read(hkxMemberReader& reader) {
  hkbGenerator::Read(reader);
  reader.Links("children", m_children);
  reader.Real("referencePoseWeightThreshold", m_referencePoseWeightThreshold);
  reader.Real("blendParameter", m_blendParameter);
  uint32_t flags = 0;
  reader.UInt32("flags", flags);
  m_flags = uint16_t(flags);
}
