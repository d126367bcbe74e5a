/*
 * Loads a skeleton and converts poses between parent-local and model space. Read forces every
 * parent index below its child's, which lets both conversions run as a single forward pass.
 */
#include "Platform/Havok/hkaSkeleton.h"

#include <strings.h>

#include "Platform/Havok/hkQsTransformMath.h"

void hkaSkeleton::Read(hkxMemberReader& reader) {
  reader.String("name", m_name);
  reader.Strings("bones", m_bones);
  reader.Int16s("parentIndices", m_parentIndices);
  // A parent outside the bones (or not before its child) makes the bone a root.
  m_parentIndices.resize(m_bones.size(), -1);
  // Parents of -1, 0, 5 become -1, 0, -1. A bone naming itself also becomes a root.
  for (size_t i = 0; i < m_parentIndices.size(); ++i)
    if (m_parentIndices[i] < -1 || m_parentIndices[i] >= int(i)) m_parentIndices[i] = -1;
  reader.QsTransforms("referencePose", m_referencePose);
  m_referencePose.resize(m_bones.size());
  reader.Strings("floatSlots", m_floatSlots);
}

int hkaSkeleton::FindBone(const std::string& name) const {
  for (size_t i = 0; i < m_bones.size(); ++i)
    if (strcasecmp(m_bones[i].c_str(), name.c_str()) == 0) return int(i);
  return -1;
}

// The parent's model transform is already final when its child is reached: local offsets 1 and 2
// along one axis give 1 and 3.
void hkaSkeleton::localToModel(const std::vector<hkQsTransform>& local, std::vector<hkQsTransform>& model) const {
  model.resize(local.size());
  for (size_t i = 0; i < local.size(); ++i) {
    const int parent = getParent(int(i));
    model[i] = parent >= 0 && size_t(parent) < i ? hkQsMul(model[size_t(parent)], local[i]) : local[i];
  }
}

// The two vectors must be different objects; writing in place would replace a parent's model
// transform before its children have used it.
void hkaSkeleton::modelToLocal(const std::vector<hkQsTransform>& model, std::vector<hkQsTransform>& local) const {
  local.resize(model.size());
  for (size_t i = 0; i < model.size(); ++i) {
    const int parent = getParent(int(i));
    local[i] = parent >= 0 && size_t(parent) < i ? hkQsMul(hkQsInverse(model[size_t(parent)]), model[i]) : model[i];
  }
}
