#pragma once
// hkaAnimationBinding: binds an animation's tracks to the bones of the
// skeleton it was made for. The animation's length and annotations travel
// with the binding; its sampled tracks, when the file has them, are the
// animation it points at (owned by the file's container).

#include <string>
#include <vector>

#include "Platform/Havok/hkaInterleavedUncompressedAnimation.h"
#include "Platform/Havok/hkxMemberReader.h"

class hkaAnimationBinding : public hkReferencedObject {
 public:
  void Read(hkxMemberReader& reader);

  std::string m_originalSkeletonName;
  std::vector<int16_t> m_transformTrackToBoneIndices;
  float m_duration = 0;
  // Annotations {time, text} in time order.
  std::vector<float> m_annotationTimes;
  std::vector<std::string> m_annotationTexts;
  // How the animation is blended: its transforms replace the pose (NORMAL)
  // or are added on top of it (the additive hints).
  enum BlendHint : int8_t { NORMAL = 0, ADDITIVE_DEPRECATED = 1, ADDITIVE = 2 };
  bool IsAdditive() const { return m_blendHint != NORMAL; }
  int8_t m_blendHint = NORMAL;
  hkaInterleavedUncompressedAnimation* m_animation = nullptr;  // null: no sampled tracks
  // The name of each transform track's annotation track (paired animations
  // name them role prefix + bone name); empty when the file gives none.
  std::vector<std::string> m_annotationTrackNames;
};
