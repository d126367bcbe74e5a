/*
 * Keeps the local pose as the master copy and a model-space copy that is rebuilt on request after
 * a change. m_modelSynced tells whether that copy is current, so code that changes m_local must
 * also set the flag.
 */
#include "Platform/Havok/hkaPose.h"

hkaPose::hkaPose(const hkaSkeleton* skeleton) : m_skeleton(skeleton) { setToReferencePose(); }

void hkaPose::setToReferencePose() {
  const int count = m_skeleton != nullptr ? m_skeleton->getNumBones() : 0;
  // Reserved in fours as the kit's pose buffers are.
  m_local.reserve(size_t((count + 3) & ~3));
  m_local.resize(size_t(count));
  for (int i = 0; i < count; ++i) m_local[size_t(i)] = m_skeleton->getReferenceTransform(i);
  m_modelSynced = false;
}

// Without a skeleton the result is empty. The reference is to the cache, whose contents change
// with later updates.
const std::vector<hkQsTransform>& hkaPose::getSyncedPoseModelSpace() const {
  if (!m_modelSynced && m_skeleton != nullptr) m_skeleton->localToModel(m_local, m_model);
  m_modelSynced = true;
  return m_model;
}

void hkaPose::setPoseLocalSpace(const std::vector<hkQsTransform>& local) {
  const size_t count = m_local.size();
  // m_local keeps its size; without a skeleton that is 0, so m_skeleton is not touched.
  for (size_t i = 0; i < count; ++i) m_local[i] = i < local.size() ? local[i] : m_skeleton->getReferenceTransform(int(i));
  m_modelSynced = false;
}

void hkaPose::setPoseModelSpace(const std::vector<hkQsTransform>& model) {
  if (m_skeleton == nullptr) return;
  // Built apart from m_model, so a caller may pass this pose's own model-space vector.
  std::vector<hkQsTransform> padded(m_local.size());
  std::vector<hkQsTransform> reference(m_local.size());
  for (size_t i = 0; i < m_local.size(); ++i) reference[i] = m_skeleton->getReferenceTransform(int(i));
  std::vector<hkQsTransform> referenceModel;
  m_skeleton->localToModel(reference, referenceModel);
  for (size_t i = 0; i < padded.size(); ++i) padded[i] = i < model.size() ? model[i] : referenceModel[i];
  m_skeleton->modelToLocal(padded, m_local);
  m_model = padded;
  m_modelSynced = true;
}
