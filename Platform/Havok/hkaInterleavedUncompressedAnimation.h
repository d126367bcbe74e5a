#pragma once
// hkaInterleavedUncompressedAnimation: an animation's sampled tracks, frame
// by frame: each frame holds one local transform per transform track, then
// the float tracks' values. Frames are evenly spaced over the duration.

#include <vector>

#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkxMemberReader.h"

class hkaInterleavedUncompressedAnimation : public hkReferencedObject {
 public:
  void Read(hkxMemberReader& reader);

  // The number of whole frames the tracks hold (0 without tracks).
  int32_t GetNumFrames() const;
  // Samples every track at time (seconds, clamped to the duration),
  // blending the two nearest frames. transforms receives
  // m_numberOfTransformTracks entries, floats m_numberOfFloatTracks.
  void SampleTracks(float time, std::vector<hkQsTransform>& transforms, std::vector<float>& floats) const;

  float m_duration = 0;
  int32_t m_numberOfTransformTracks = 0;
  int32_t m_numberOfFloatTracks = 0;
  std::vector<hkQsTransform> m_transforms;  // frame-major
  std::vector<float> m_floats;              // frame-major
};
