#pragma once
// hkaPose: a pose over a skeleton: one local transform per bone (the kit's
// units), with the model-space pose computed from it on request.

#include <vector>

#include "Platform/Havok/hkaSkeleton.h"

class hkaPose {
 public:
  // The skeleton must outlive the pose.
  explicit hkaPose(const hkaSkeleton* skeleton);
  const hkaSkeleton* getSkeleton() const { return m_skeleton; }
  void setToReferencePose();
  const std::vector<hkQsTransform>& getSyncedPoseLocalSpace() const { return m_local; }
  const std::vector<hkQsTransform>& getSyncedPoseModelSpace() const;
  // Sizes other than the bone count are cut or padded with the reference pose.
  void setPoseLocalSpace(const std::vector<hkQsTransform>& local);
  void setPoseModelSpace(const std::vector<hkQsTransform>& model);

 private:
  const hkaSkeleton* m_skeleton;
  std::vector<hkQsTransform> m_local;
  mutable std::vector<hkQsTransform> m_model;
  mutable bool m_modelSynced = false;
};
