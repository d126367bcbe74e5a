/*
 * Reads one blender input: the link to its generator and two weights.
 */
#include "Platform/Havok/hkbBlenderGeneratorChild.h"

void hkbBlenderGeneratorChild::Read(hkxMemberReader& reader) {
  m_generator = reader.Link<hkbGenerator>("generator");
  reader.Real("weight", m_weight);
  reader.Real("worldFromModelWeight", m_worldFromModelWeight);
}
